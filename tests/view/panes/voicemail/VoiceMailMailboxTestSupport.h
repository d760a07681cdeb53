#pragma once
// What the mailbox page tests (stations and department groups) share: the voice-mail type and
// routing-mailbox numbering put into the configuration, golden fragments of the basic and the
// "Vellora Pro" pages built from their values, stored rows, and table cells driven as a user
// drives them (a click on a tick cell, a choice in an hour list).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "model/ZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"

namespace zvk::test::mb {

using namespace vm;

// 4101: the voice-mail type (2 the built-in voice mail).
inline void putVoiceMailType(PageTestBench& bench, const char* type) {
  put(bench, "Voice Mail", {"4101"}, item("4101", entry("0000", {type, "ffff"})));
}

// Routing mailbox `number` gets extension `ext` in 1317.
inline void putRoutingExtension(PageTestBench& bench, int number, int ext) {
  const QByteArray entryNo = QStringLiteral("%1").arg(number - 1, 4, 16, QLatin1Char('0')).toLatin1();
  put(bench, "System Numbering", {"1317"},
      item("1317", entry(entryNo.constData(),
                         {QStringLiteral("%1").arg(ext, 4, 16, QLatin1Char('0')), padded("", 18)})));
}

// Connected software of this version text (digits as the system sends them).
inline void setSoftware(PageTestBench& bench, const char* version) {
  SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
  support.setSystemVersion(QLatin1String(version));
  support.createProgsNotSupported(QLatin1String(version));
}

// Data elements "01", "02" ... of one byte each.
inline QString bytes(const QStringList& values, int firstField = 1) {
  QString out;
  for (int i = 0; i < values.size(); ++i)
    out += data(QStringLiteral("%1").arg(firstField + i, 2, 16, QLatin1Char('0')), "1", values[i]);
  return out;
}

inline QString itemOpen(const QString& prog, const char* entryNo, int fields) {
  return QStringLiteral(R"(<Prog-item name="%1" length="1"><Prog-entry name="%2" length="%3">)")
      .arg(prog, QLatin1String(entryNo))
      .arg(fields);
}

inline const char* itemClose() { return "</Prog-entry></Prog-item>"; }

// The basic page's values, as the template holds them.
struct Basic {
  QString type = "00";
  QString routing;  // department groups only
  QStringList setup{"01", "00", "00", "01", "01"};
  QStringList options{"01", "01", "00", "00", "00", "01", "00"};
  QStringList attendant{"00", "00", "00", "00", "00", "00", "00"};
  QStringList rows{"000000000000000000", "000000000000000000", "000000000000000000"};
  QString greeting = "00";
};

// progs: type, set-up, options, auto attendant, greetings.
inline QByteArray basicFragment(const char* group, const QStringList& progs, const char* entryNo,
                                const Basic& v) {
  QString text = groupOpen(group, 5);
  const bool routing = !v.routing.isNull();
  text += itemOpen(progs[0], entryNo, routing ? 2 : 1) + bytes({v.type}) +
          (routing ? bytes({v.routing}, 2) : QString()) + itemClose();
  text += itemOpen(progs[1], entryNo, 5) + bytes(v.setup) + itemClose();
  text += itemOpen(progs[2], entryNo, 7) + bytes(v.options) + itemClose();
  text += itemOpen(progs[3], entryNo, 7) + bytes(v.attendant) + itemClose();
  text += itemOpen(progs[4], entryNo, 4);
  for (int r = 0; r < 3; ++r) text += data(QStringLiteral("0%1").arg(r + 1), "9", v.rows[r]);
  text += data("04", "1", v.greeting) + itemClose();
  return (text + groupClose()).toUtf8();
}

// A stored notification row (30 bytes).
inline QString notifyRow(const char* enable, const char* type, const char* start, const char* end,
                         const QByteArray& phone, const char* busy, const char* rna, const char* security,
                         const char* days) {
  return QLatin1String(enable) + type + start + end + padded(phone, 16) + busy + rna + security + days;
}

// A stored find-me row (26 bytes).
inline QString findMeRow(const char* enable, const char* start, const char* end, const QByteArray& phone,
                         const char* days) {
  return QLatin1String(enable) + start + end + padded(phone, 16) + days;
}

// The "Vellora Pro" page's values; the template's rows come back with the type Voice.
struct Pro {
  QStringList email{"00", padded("", 48), "00", "01", "01"};
  QStringList notify =
      QStringList(5, notifyRow("00", "01", "00", "00", "", "00", "00", "00", "00000000000000"));
  QString allow = "00", queue = "00";
  QStringList findMe = QStringList(3, findMeRow("00", "00", "00", "", "00000000000000"));
  QString allowFindMe = "00";
};

// progs: phone/pager notification, e-mail, find me follow me.
inline QByteArray proFragment(const char* group, const QStringList& progs, const char* entryNo,
                              const Pro& v) {
  QString text = groupOpen(group, 3);
  text += itemOpen(progs[1], entryNo, 5) + data("01", "1", v.email[0]) + data("02", "30", v.email[1]) +
          bytes(v.email.mid(2), 3) + itemClose();
  text += itemOpen(progs[0], entryNo, 7);
  for (int r = 0; r < 5; ++r) text += data(QStringLiteral("0%1").arg(r + 1), "1e", v.notify[r]);
  text += bytes({v.allow, v.queue}, 6) + itemClose();
  text += itemOpen(progs[2], entryNo, 4);
  for (int r = 0; r < 3; ++r) text += data(QStringLiteral("0%1").arg(r + 1), "1a", v.findMe[r]);
  text += data("04", "1", v.allowFindMe) + itemClose();
  return (text + groupClose()).toUtf8();
}

// Each kind of page (a station's, a department group's) on a fresh bench: `before` fills the
// configuration, `check` runs on the page the kit shows.
template <class Kit, class Page>
void onEachKit(const QList<Kit>& kits, const std::function<void(const Kit&, PageTestBench&)>& before,
               const std::function<void(const Kit&, PageTestBench&, Page*)>& check) {
  for (const Kit& kit : kits) {
    SCOPED_TRACE(kit.name);
    PageTestBench bench;
    if (before) before(kit, bench);
    Page* page = kit.show(bench);
    ASSERT_NE(page, nullptr);
    check(kit, bench, page);
  }
}

inline QString cell(QAbstractItemView* table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}

// A click on a tick cell, as the user turns it over.
inline void clickCell(QAbstractItemView* table, int row, int column) {
  const QModelIndex index = table->model()->index(row, column);
  table->scrollTo(index);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

// Opens the cell's editor (a list or a text field) and returns it.
inline QWidget* openCell(QAbstractItemView* table, int row, int column) {
  const QModelIndex index = table->model()->index(row, column);
  table->setCurrentIndex(index);
  table->edit(index);
  return table->indexWidget(index);
}

// Chooses a text in a list cell and leaves the cell with Enter.
inline void chooseInCell(QAbstractItemView* table, int row, int column, const QString& text) {
  auto* box = qobject_cast<QComboBox*>(openCell(table, row, column));
  ASSERT_NE(box, nullptr) << row << "," << column;
  ASSERT_TRUE(PageTestBench::choose(box, text));
  QTest::keyClick(box, Qt::Key_Return);
}

// Types into a text cell and leaves it with Enter.
inline void typeInCell(QAbstractItemView* table, int row, int column, const QString& text) {
  auto* field = qobject_cast<QLineEdit*>(openCell(table, row, column));
  ASSERT_NE(field, nullptr) << row << "," << column;
  PageTestBench::typeInto(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace zvk::test::mb
