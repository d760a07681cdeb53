// On line without "Retrieve All", every tab set with a record selector, on both models, and
// the sets whose tabs are their records (DSS consoles, line groups, schedules, the ZVK-80/160
// slots); the mailbox pages with the built-in voice mail. The scripted system holds distinct
// values in records 1 and N of every program; the set is opened through the menu and record N
// chosen in the action bar (or by its tab) before its entries were read. Once the pages are
// enabled each shows what the same set shows of record N off line, with every entry held;
// one edit, a move to another record and Apply write nothing but the edited field (and what
// the edit takes with it: a card its ports).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>

#include "EndToEndPeerFixture.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "view/bars/ZVKToolbar.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/lines/LinesScheduleTestSupport.h"

namespace zvk {
namespace {

using test::FieldMap;
using test::PageTestBench;

// Fields that are written copies of another field, never read: they hold the same text.
const QMap<QString, QString> kMirrors{{QStringLiteral("2301/01"), QStringLiteral("1315/02")}};

// The model's template with records 1 and `record` (1-based) of every program made
// recognisable: a zero text field (ten bytes or more) holds digits naming the record, the
// program and the field (a mirror those of the field it copies); in record `record` a
// one-byte flag is turned over (00 <-> 01). `fixed` ("prog/entry/field" -> hex) holds fields
// set as they are, after that.
QByteArray systemWithRecords(const QString& templatePath, int record, const QMap<QString, QString>& fixed) {
  QFile file(templatePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression item(QStringLiteral(R"re(<Prog-item name="([0-9A-Fa-f]{4})")re"));
  static const QRegularExpression entry(QStringLiteral(R"re(<Prog-entry name="([0-9A-Fa-f]{4})")re"));
  static const QRegularExpression data(QStringLiteral(
      R"re(^(<Prog-data name="([0-9A-Fa-f]{2})" length="([0-9A-Fa-f]+)">)([0-9A-Fa-f]*)(</Prog-data>.*)$)re"));
  QByteArray out;
  QString prog;
  int index = -1;
  while (!file.atEnd()) {
    QString line = QString::fromUtf8(file.readLine());
    if (const auto m = item.match(line); m.hasMatch()) prog = m.captured(1);
    if (const auto m = entry.match(line); m.hasMatch()) index = m.captured(1).toInt(nullptr, 16);
    const auto m = data.match(line);
    const bool first = index == 0, other = index == record - 1;
    if (m.hasMatch() && (first || other)) {
      const int length = m.captured(3).toInt(nullptr, 16);
      QByteArray bytes = QByteArray::fromHex(m.captured(4).toLatin1());
      if (length >= 10 && bytes == QByteArray(length, '\0')) {
        const QString named =
            kMirrors.value(prog + u'/' + m.captured(2), prog + u'/' + m.captured(2)).remove(u'/');
        const QByteArray text = (QString::number(first ? 1 : record) + named).toLatin1();
        bytes = text + QByteArray(length - text.size(), '\0');
      } else if (length == 1 && other && (bytes == "\x00" || bytes == "\x01")) {
        bytes[0] = static_cast<char>(bytes[0] ^ 1);
      }
      line = m.captured(1) + QString::fromLatin1(bytes.toHex()) + m.captured(5);
    }
    if (m.hasMatch()) {
      const QString at = prog + u'/' + ZVKProgGroup::entryNumberText(index) + u'/' + m.captured(2);
      if (fixed.contains(at)) line = m.captured(1) + fixed.value(at) + m.captured(5);
    }
    out += line.toUtf8();
  }
  return out;
}

// What a page shows, control by control ("name: value"), in the order the controls were made.
QStringList shownValues(QWidget* page) {
  QStringList out;
  int n = 0;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    ++n;
    const QString name = (w->objectName().isEmpty() ? QString::number(n) : w->objectName()) + u' ' +
                         QLatin1String(w->metaObject()->className()) + QStringLiteral(": ");
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
      if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        continue;
      out << name + field->text();
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      out << name + box->currentText();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
      out << name + (button->isChecked() ? u'x' : u'-');
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      out << name + spin->text();
    } else if (auto* key = qobject_cast<KeyPanel*>(w)) {
      out << name + key->getLabel1String();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
      const QAbstractItemModel* model = view->model();
      for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
          const QModelIndex at = model->index(r, c);
          cells << at.data(Qt::DisplayRole).toString() + at.data(Qt::CheckStateRole).toString();
        }
        out << name + QString::number(r) + u'|' + cells.join(u'|');
      }
    }
  }
  return out;
}

struct WalkCase {
  const char* model;    // the file's and the login's system type
  const char* systype;  // the login answer's code
  const char* group;
  QStringList menu;  // the set's first page in the Program menu
  int record;        // N, chosen in the action bar, or the tab of record N (byTab)
  bool byTab = false;
  // Fields the system holds besides the records ("prog/entry/field" -> hex).
  QMap<QString, QString> fixed = {};
  // The one edit on record N's page (the dialogs it opens answered through the guard);
  // none: editOneField.
  std::function<void(ZVKPage*, test::ModalGuard&)> edit = {};
  // Fields the edit changes besides the one it makes ("prog/entry/" prefixes, entry N):
  // none, the edit changes exactly one field.
  QStringList touched = {};
  // Controls that show the system's live state, which off line has no value for.
  QStringList live = {};
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.model << ' ' << c.group << (c.fixed.isEmpty() ? "" : " +");
}

const QStringList kStations{"Program", "Stations", "Config", "Setup"};
const QStringList kDepartments{"Program", "Stations", "Department Groups", "Setup"};
const QStringList kLines{"Program", "Lines", "Config", "Setup"};
const QStringList kToll{"Program", "Lines", "Toll Restriction", "Options"};
const QStringList kRouting{"Program", "Voice Mail", "Routing Mailboxes", "Routing Mailbox"};
const QStringList kDialActions{"Program", "Voice Mail", "Dial Actions", "Dial Action Table"};
const QStringList kDSS{"Program", "Stations", "DSS Consoles", "DSS 1"};
const QStringList kLineGroups{"Program", "Lines", "Groups", "Group 90"};
const QStringList kSchedules{"Program", "Lines", "Schedules", "Schedule 1"};
const QStringList kSlots{"Program", "System", "Ports", "Slot 1"};
// The schedule's first entry named through its entry dialog, opened by the action bar's
// New with the entry's row selected.
void nameFirstEntry(ZVKPage* page, test::ModalGuard& modals) {
  auto* schedule = qobject_cast<LinesSchedulesPage*>(page);
  ASSERT_NE(schedule, nullptr);
  schedule->table()->selectRow(0);
  QCoreApplication::processEvents();
  QPushButton* edit = schedule->configArea()->getActionArea()->button(QStringLiteral("EditBtn"));
  ASSERT_TRUE(edit && edit->isVisible() && edit->isEnabled());
  modals.expect([](QWidget* w) {
    auto* dialog = qobject_cast<ScheduleEntryDlg*>(w);
    if (!dialog) return false;
    PageTestBench::typeInto(test::dialogChild<QLineEdit>(*dialog, "Name"), "Lunch");
    test::chooseType(*dialog, "Always");
    test::clickSave(*dialog);
    return true;
  });
  QTest::mouseClick(edit, Qt::LeftButton);
  ASSERT_TRUE(modals.allAnswered());
}
// A card put in slot N takes its ports.
void nextCard(ZVKPage* page, test::ModalGuard&) {
  auto* box = page->findChild<QComboBox*>(QStringLiteral("CardTypeOps"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEnabled() && box->count() > 1);
  PageTestBench::choose(box, box->itemText((box->currentIndex() + 1) % box->count()));
}
// A console's save needs an owner: station 2 answers at 101, and the edit makes it the owner.
const QMap<QString, QString> kStationTwoAt101{{QStringLiteral("1311/0001/01"), QStringLiteral("0065")}};
void ownedBy101(ZVKPage* page, test::ModalGuard&) {
  auto* owner = page->findChild<QLineEdit*>(QStringLiteral("DSSOwner"));
  ASSERT_NE(owner, nullptr);
  PageTestBench::typeInto(owner, QStringLiteral("101"));
  PageTestBench::tabAway(owner);
}
// The built-in voice mail: the stations' and groups' mailbox pages are offered.
const QMap<QString, QString> kVellora{{QStringLiteral("4101/0000/01"), QStringLiteral("02")}};

const WalkCase kCases[] = {
    {"ZVK-80/160", "10", "Station Config", kStations, 5},
    {"ZVK-80/160", "10", "Line Config", kLines, 5},
    {"ZVK-80/160", "10", "Department Groups", kDepartments, 3},
    {"ZVK-80/160", "10", "Toll Restriction", kToll, 3},
    {"ZVK-80/160", "10", "Routing Mailboxes", kRouting, 3},
    {"ZVK-80/160", "10", "Dial Actions", kDialActions, 3},
    {"ZVK-80/160", "10", "Station Config", kStations, 5, false, kVellora},
    {"ZVK-80/160", "10", "Department Groups", kDepartments, 3, false, kVellora},
    {"ZVK-80/160", "10", "DSS Consoles", kDSS, 3, true, kStationTwoAt101, ownedBy101},
    {"ZVK-80/160", "10", "Line Groups", kLineGroups, 3, true},
    {"ZVK-80/160", "10", "Schedules", kSchedules, 3, true, {}, nameFirstEntry},
    {"ZVK-80/160", "10", "System Slots", kSlots, 3, true, {}, nextCard, {"1201/0002/", "1202/0002/", "1203/0002/"},
     {"Status"}},
    {"ZVK-40", "00", "Station Config", kStations, 5},
    {"ZVK-40", "00", "Line Config", kLines, 5},
    {"ZVK-40", "00", "Department Groups", kDepartments, 3},
    {"ZVK-40", "00", "Toll Restriction", kToll, 3},
    {"ZVK-40", "00", "Routing Mailboxes", kRouting, 3},
    {"ZVK-40", "00", "Dial Actions", kDialActions, 3},
    {"ZVK-40", "00", "Station Config", kStations, 5, false, kVellora},
    {"ZVK-40", "00", "Department Groups", kDepartments, 3, false, kVellora},
    {"ZVK-40", "00", "DSS Consoles", kDSS, 3, true, kStationTwoAt101, ownedBy101},
    {"ZVK-40", "00", "Line Groups", kLineGroups, 3, true},
    {"ZVK-40", "00", "Schedules", kSchedules, 3, true, {}, nameFirstEntry},
};

class RecordWalkPeerTest : public test::EndToEndPeerFixture, public ::testing::WithParamInterface<WalkCase> {
 protected:
  ZVKTabbedPane* set() const { return gui->getConfigArea()->getPane(QLatin1String(GetParam().group)); }
  ZVKActionArea* bar() const { return gui->getConfigArea()->getActionArea(); }
  // The record typed into the action bar's number field, and Enter; or its tab clicked.
  void chooseRecord(int record) {
    if (GetParam().byTab) {
      PageTestBench::selectTab(set(), record - 1);
      settle();
      ASSERT_EQ(set()->currentIndex(), record - 1) << errorBoxes.join(u'\n').toStdString();
      return;
    }
    QLineEdit* number = bar()->numberField();
    ASSERT_TRUE(number->isVisible() && number->isEnabled());
    PageTestBench::typeInto(number, QString::number(record));
    QTest::keyClick(number, Qt::Key_Return);
    settle();
    ASSERT_EQ(set()->pagesRecord(), record - 1);
  }
  // What each enabled tab of the set shows, by tab title; each tab picked with the mouse.
  QMap<QString, QStringList> shownTabs() {
    QMap<QString, QStringList> out;
    ZVKTabbedPane* tabs = set();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabEnabled(i) || !tabs->tabBar()->isTabVisible(i)) continue;
      PageTestBench::selectTab(tabs, i);
      settle();
      if (tabs->currentIndex() != i) continue;
      out.insert(tabs->tabText(i), shownValues(tabs->pageAt(i)));
    }
    if (tabs->count() > 0) PageTestBench::selectTab(tabs, 0);
    settle();
    return out;
  }
  // Every read answered and loaded, the set's pages enabled and the shown page's record whole.
  bool settled() {
    const int state = app->getZVKAppState()->getAppState();
    if (state != ZVKAppState::APP_ONLINE_NODATA && state != ZVKAppState::APP_ONLINE_PARTDATA) return false;
    if (!app->getZVKData()->getReceiveQ()->isQueueEmpty()) return false;
    for (const QString& name : gui->getConfigArea()->getReceiveList())
      if (ZVKProgGroupPtr g = app->getProgGroup(name); g && g->isReceivePending()) return false;
    ZVKPage* page = set()->getSelectedPage();
    return set()->isPagesEnabled() && page && page->isEnabled() && !page->isEntryMissing();
  }
  ::testing::AssertionResult apply() {
    QToolButton* send = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
    if (!waitFor([&] { return send->isEnabled(); }, 10000))
      return ::testing::AssertionFailure() << "Apply is disabled";
    QTest::mouseClick(send, Qt::LeftButton);
    if (!waitFor(
            [&] {
              const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
              return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() &&
                     app->isZVKup2date() && settled();
            },
            30000))
      return ::testing::AssertionFailure()
             << "apply did not end; state " << app->getZVKAppState()->getAppState();
    return ::testing::AssertionSuccess();
  }
};

// One field changed as a user changes it: a click on the page's first check box that takes
// it, else the next entry of its first list that moves, else a digit typed into its first
// text field.
void editOneField(ZVKPage* page) {
  const auto usable = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
  for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
    if (!usable(box)) continue;
    const bool was = box->isChecked();
    PageTestBench::click(box);
    QCoreApplication::processEvents();
    if (box->isChecked() != was && page->isModified()) return;
    if (box->isChecked() != was) PageTestBench::click(box);  // back as it was
  }
  for (QComboBox* box : page->findChildren<QComboBox*>()) {
    if (!usable(box) || box->count() < 2) continue;
    const int was = box->currentIndex();
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, was + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
    if (box->currentIndex() != was && page->isModified()) return;
  }
  for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
    if (!usable(field) || field->isReadOnly() || qobject_cast<QComboBox*>(field->parentWidget())) continue;
    PageTestBench::typeInto(field, QStringLiteral("7"));
    PageTestBench::tabAway(field);
    if (page->isModified()) return;
  }
  ADD_FAILURE() << "no field takes an edit on " << page->className().toStdString();
}

TEST_P(RecordWalkPeerTest, ARecordChosenBeforeItIsReadShowsAndKeepsWhatTheSystemHolds) {
  const WalkCase& c = GetParam();
  const QString model = QLatin1String(c.model);
  const QString templateName =
      model == u"ZVK-40" ? QStringLiteral("ZVK40Template.zvt") : QStringLiteral("ZVKDefaultTemplate.zvt");
  const QString systemFile = work.file(QStringLiteral("system.zvk"));
  {
    const QByteArray system = systemWithRecords(install.file(templateName), c.record, c.fixed);
    ASSERT_FALSE(system.isEmpty());
    QFile out(systemFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(system);
  }
  const FieldMap held = test::fieldsOfFile(systemFile);

  // Off line, every entry held: what the set shows of record N.
  startProgram(systemFile);
  ASSERT_TRUE(chooseMenu(c.menu));
  chooseRecord(c.record);
  const QMap<QString, QStringList> offLine = shownTabs();
  ASSERT_FALSE(offLine.isEmpty());
  if (c.fixed == kVellora)
    EXPECT_TRUE(offLine.contains(QStringLiteral("Vellora"))) << offLine.keys().join(u',').toStdString();
  closeProgram();

  // On line: the set opened and record N chosen while the system is still answering (each
  // read is answered after a moment).
  ASSERT_TRUE(startPeer(
      systemFile, {test::peerLogin("login", c.systype), test::peerSubscribe(), test::kPeerTerminate}, 0.2));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu(c.menu));
  chooseRecord(c.record);
  {
    ZVKProgGroupPtr group = app->getProgGroup(QLatin1String(c.group));
    ASSERT_FALSE(group && group->isEntryInAllItems(c.record - 1))
        << "record " << c.record << " was read before it was chosen";
  }
  ASSERT_TRUE(waitFor([&] { return settled(); }, 20000))
      << "state " << app->getZVKAppState()->getAppState() << "; pages enabled " << set()->isPagesEnabled();

  const QMap<QString, QStringList> onLine = shownTabs();
  for (auto it = offLine.begin(); it != offLine.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    if (!onLine.contains(it.key())) continue;  // a tab the reported version leaves out
    const QStringList& shown = onLine[it.key()];
    QStringList differ;
    for (qsizetype i = 0; i < std::max(shown.size(), it.value().size()); ++i)
      if (shown.value(i) != it.value().value(i) && !c.live.contains(shown.value(i).section(u' ', 0, 0)))
        differ << it.value().value(i) + QStringLiteral("  on line: ") + shown.value(i);
    EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
  }

  // One edit on record N's page, another record, Apply.
  if (c.byTab) chooseRecord(c.record);
  ZVKPage* page = set()->getSelectedPage();
  ASSERT_NE(page, nullptr);
  if (c.edit)
    c.edit(page, modals);
  else
    editOneField(page);
  ASSERT_TRUE(page->isModified());
  chooseRecord(c.record == 1 ? 2 : 1);
  ASSERT_TRUE(waitFor([&] { return settled(); }, 20000));
  ASSERT_TRUE(apply());

  FieldMap written;
  for (const FieldMap& request : test::peerWrites(dir.path())) written.insert(request);
  ASSERT_FALSE(written.isEmpty());
  // A text compares without its zero filling: the mirrors are written without it.
  const auto comparable = [](QString hex) {
    while (hex.size() >= 8 && hex.endsWith(QLatin1String("00"))) hex.chop(2);
    return hex;
  };
  QStringList changed, touched;
  for (auto it = written.begin(); it != written.end(); ++it) {
    if (comparable(held.value(it.key())) == comparable(it.value())) continue;
    const QString line = it.key() + u'=' + it.value() + QStringLiteral(" held ") + held.value(it.key());
    const bool follows = std::any_of(c.touched.begin(), c.touched.end(),
                                     [&](const QString& prefix) { return it.key().startsWith(prefix); });
    (follows ? touched : changed) << line;
  }
  // An edit that takes other fields with it (a card its ports) changes at least one of them.
  EXPECT_EQ(changed.size() + (touched.isEmpty() ? 0 : 1), 1)
      << changed.join(u'\n').toStdString() << '\n' << touched.join(u'\n').toStdString();
  changed << touched;
  const QString entry = ZVKProgGroup::entryNumberText(c.record - 1).toLower();
  for (const QString& line : changed) EXPECT_EQ(line.section(u'/', 1, 1), entry) << line.toStdString();

  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryRecordSet, RecordWalkPeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                           QString name =
                               QString::fromLatin1(info.param.model) + QString::fromLatin1(info.param.group) +
                               (info.param.fixed == kVellora ? QStringLiteral("WithVellora") : QString());
                           name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace zvk
