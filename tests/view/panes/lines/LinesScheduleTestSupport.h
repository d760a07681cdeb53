#pragma once
// What the schedule tests share: stored 3801 records, numbering that maps extensions and
// mailboxes to ports, and a scripted entry dialog in place of the modal window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QString>
#include <functional>

#include "model/messages/ZVKMsg.h"
#include "support/PageTestBench.h"
#include "view/dialogs/ScheduleEntryDlg.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/schedules/LinesSchedulesPage.h"

namespace zvk::test {

// An empty 3801 record as the page writes it.
inline QString emptyScheduleRecord() {
  return QString(48, u'0') + QStringLiteral("0000000000000000000000FFFCFFFFFFFCFFFF");
}

// A 3801 record: the name padded to 24 bytes, then bytes 24 to 42 (blanks ignored).
inline QString scheduleRecord(const char* name, const char* tail) {
  return ZVKMsg::ascii2hex(QString::fromLatin1(name), 24) + QString::fromLatin1(tail).remove(u' ');
}

// Gives entry `index` of a numbering program the number and renews the station mapping, as
// a retrieve does.
inline void setNumber(PageTestBench& bench, const char* prog, int index, int number) {
  setField(bench, prog, ZVKMsg::int2hex4(index), "01", ZVKMsg::int2hex4(number));
  bench.area().getStationMappingTable()->updateStationMappings(bench.app().getProgItem(prog));
}

// While it lives, the page's entry dialog runs the script instead of waiting for a user.
class ScheduleDialogScript {
 public:
  explicit ScheduleDialogScript(std::function<void(ScheduleEntryDlg&)> script) {
    LinesSchedulesPage::setDialogRunner([this, script](ScheduleEntryDlg& dlg) {
      titles << dlg.windowTitle();
      dlg.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
      script(dlg);
      dlg.hide();
    });
  }
  ~ScheduleDialogScript() { LinesSchedulesPage::setDialogRunner({}); }
  QStringList titles;
};

template <class W>
W* dialogChild(ScheduleEntryDlg& dlg, const char* name) {
  W* w = dlg.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Chooses a schedule type with the keyboard; each step rebuilds the section, so every key
// goes to the type box shown at that moment.
inline void chooseType(ScheduleEntryDlg& dlg, const QString& type) {
  for (int step = 0; step < 4; ++step) {
    auto* box = dlg.findChild<QComboBox*>(QStringLiteral("Type"));
    ASSERT_NE(box, nullptr);
    const int target = box->findText(type);
    if (box->currentIndex() == target) return;
    box->setFocus();
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  ADD_FAILURE() << "type not chosen: " << type.toStdString();
}

inline void clickSave(ScheduleEntryDlg& dlg) { PageTestBench::click(dialogChild<QAbstractButton>(dlg, "Save")); }

// Renames the first schedule entry through the entry dialog, as the page's Edit opens it.
inline void renameFirstSchedule(ZVKPage* page) {
  auto* schedule = qobject_cast<LinesSchedulesPage*>(page);
  ASSERT_NE(schedule, nullptr);
  schedule->table()->selectRow(0);
  ScheduleDialogScript script([](ScheduleEntryDlg& d) {
    PageTestBench::typeInto(dialogChild<QLineEdit>(d, "Name"), "Lunch");
    chooseType(d, "Always");
    clickSave(d);
  });
  schedule->editEntry(false);
}

}  // namespace zvk::test
