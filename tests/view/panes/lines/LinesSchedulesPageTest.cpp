// The schedule pages (3800 to 3802) through the page test bench: the table a load shows, the
// fragment a save writes after edits through the entry dialog and the action-bar commands
// (Clear, Move Up, Move Dn), the highlighted active entry, and the stored ports that the
// numbering cannot show, which a save keeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/lines/LinesScheduleTestSupport.h"
#include "view/panes/lines/schedules/LinesSchedulesTabbedPane.h"
#include "view/panes/tables/ReadOnlyTableModels.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::scheduleRecord;

// The 19 bytes that follow the 24-byte name in a record. Read against the row text the load test
// expects: activation 01 is Auto, type 01 with day bits 3E is every weekday, 09 00 is 9:00 AM and
// 11 1E is 17:30, 00 is Off, FFFB 0004 is an extension by its port, and FFFC FFFF is None. The
// record holds port 0004 and not the number 305, so it depends on the numbering each test sets up.
const char* const kAutoWeekdays = "01 01 3E FFFFFF 09 00 11 1E 00 FFFB 0004 FFFC FFFF";  // extension 305

// The fragment of a schedule: its 20 records (empty where none is given) and four names.
QByteArray scheduleFragment(const QString& entry, const QMap<int, QString>& records, const QStringList& names = {}) {
  // Lengths in the fragment are hexadecimal: 14 is 20 records, 2b is 43 bytes (24 of name and 19
  // of codes), and 18 is the 24 bytes of a manual-mode name. The entry is the schedule's index
  // from zero, in four digits.
  QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Schedules" length="2">)"
                                R"(<Prog-item name="3801" length="1"><Prog-entry name="%1" length="14">)")
                     .arg(entry);
  // Row keys count from zero and field names from one, so row 0 becomes field 01 and row 19
  // becomes field 14. A row that is not in the map gets the empty record, so a case lists just the
  // rows it expects to be filled.
  for (int row = 0; row < 20; ++row)
    text += test::dataElement(ZVKMsg::int2hex2(row + 1), "2b", records.value(row, test::emptyScheduleRecord()));
  // The entry is put into this piece before it is appended, so arg() never scans the record data
  // already in the text.
  text += QStringLiteral(R"(</Prog-entry></Prog-item><Prog-item name="3802" length="1"><Prog-entry name="%1" length="4">)").arg(entry);
  // A list shorter than four is allowed: value() gives an empty string past its end, which
  // ascii2hex pads to the full 24 bytes of zeros.
  for (int k = 0; k < 4; ++k) text += test::dataElement(ZVKMsg::int2hex2(k + 1), "18", ZVKMsg::ascii2hex(names.value(k), 24));
  text += QStringLiteral("</Prog-entry></Prog-item></Prog-group></Data-file>");
  return text.toUtf8();
}

// Selects exactly the given rows, counted from zero. The old selection has to go first, because
// the Select flag adds to what is there; without the clear, a second call would leave two entries
// selected and turn an edit or a move into a multiple selection.
void selectRows(LinesSchedulesPage* p, std::initializer_list<int> rows) {
  p->table()->clearSelection();
  for (int r : rows)
    p->table()->selectionModel()->select(p->tableModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Gives each test its own bench with a small numbering and Schedule 1 on show. Tests put data in
// through store(), change it through the page or the action bar, and then read the table, the
// buttons or the fragments the bench collected.
class LinesSchedulesPageTest : public ::testing::Test {
 protected:
  // The numbers are set before the page is shown, so the destinations of the first load can
  // already be resolved. A failed assertion here keeps the test body from running, so the tests
  // may use the page without checking it for null.
  void SetUp() override {
    test::setNumber(bench, "1311", 4, 305);  // port 0004
    test::setNumber(bench, "1311", 5, 306);  // port 0005
    test::setNumber(bench, "1317", 0, 801);  // port 0168
    page = show(0);
    ASSERT_NE(page, nullptr);
  }
  // Takes the index from zero, while the tab title counts from one: show(3) opens "Schedule 4",
  // whose data is under entry 0003. The result is null if the page is not found, which the caller
  // has to check.
  LinesSchedulesPage* show(int schedule) {
    auto* p = bench.showPage<LinesSchedulesPage>("Schedules", QStringLiteral("Schedule %1").arg(schedule + 1));
    return p;
  }
  // Stores records in the configuration and has the page load them.
  void store(LinesSchedulesPage* p, const QMap<int, QString>& records, const QStringList& names = {}) {
    // Writing a field changes only the configuration; the page sees it through the two load calls
    // at the end. Records left out of the map keep what the configuration held before, so a second
    // store() adds to the first.
    const QString entry = ZVKMsg::int2hex4(p->scheduleIndex());
    for (auto it = records.begin(); it != records.end(); ++it)
      test::setField(bench, "3801", entry, ZVKMsg::int2hex2(it.key() + 1), it.value());
    for (int k = 0; k < names.size(); ++k) test::setField(bench, "3802", entry, ZVKMsg::int2hex2(k + 1), ZVKMsg::ascii2hex(names[k], 24));
    // Names are loaded ahead of the records, so a row in a manual mode finds its name when the
    // records fill the table. Neither load counts as an edit, and the tests rely on the page
    // staying unmodified.
    p->invokeLoadValues(bench.app().getProgItem("3802"));
    p->invokeLoadValues(bench.app().getProgItem("3801"));
  }
  QPushButton* button(const char* command) { return bench.area().getActionArea()->button(QString::fromLatin1(command)); }
  PageTestBench bench;
  LinesSchedulesPage* page = nullptr;
};

TEST_F(LinesSchedulesPageTest, NewConfigurationShowsTwentyNumberedEmptyRows) {
  auto* tabs = qobject_cast<LinesSchedulesTabbedPane*>(page->tabSet());
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 8);
  EXPECT_EQ(tabs->tabText(0), "Schedule 1");
  EXPECT_EQ(tabs->tabText(7), "Schedule 8");
  ASSERT_EQ(page->tableModel()->rowCount(), 20);
  EXPECT_EQ(page->rowTexts(0), (QStringList{"1", "", "", "", "", "", ""}));
  EXPECT_EQ(page->rowTexts(19).first(), "20");
  EXPECT_EQ(page->tableModel()->horizontalHeaderItem(3)->text(), "Occurrence");
  EXPECT_FALSE(page->isModified());
  // The buttons are read only after the bench has settled, since the action bar has to catch up
  // with the page's first selection.
  bench.settle();
  // The first row is selected and empty: a new entry can be made there, nothing else.
  EXPECT_EQ(button("EditBtn")->text(), "New");
  EXPECT_TRUE(button("EditBtn")->isEnabled());
  EXPECT_FALSE(button("DeleteBtn")->isEnabled());
  EXPECT_FALSE(button("MoveUpBtn")->isEnabled());
  test::shoot(page, "LinesSchedulesPage-empty");
}

TEST_F(LinesSchedulesPageTest, LoadShowsTextsDestinationsAndManualNames) {
  // The capture has to exist before the store, because the message about the missing port is
  // written during the load.
  test::LogCapture log;
  store(page,
        {{0, scheduleRecord("Day shift", kAutoWeekdays)},
         {1, scheduleRecord("Holiday", "03 04 FFFFFFFF FFFFFFFF 01 FFFD 0168 FFFC FFFF")},
         {2, scheduleRecord("Night", "02 01 41 FFFFFF 16 00 06 00 01 FFFE 0168 FFFE 0168")},
         {3, scheduleRecord("Range", "01 02 02 06 FFFF 08 00 12 00 00 FFFF FFFF FFFB 0005")},
         {4, scheduleRecord("Lost", "01 04 FFFFFFFF FFFFFFFF 00 FFFB 0130 FFFC FFFF")}},
        {"", "Vacation"});
  test::shoot(page, "LinesSchedulesPage");
  // The columns are number, name, activation, occurrence, destination, second destination and the
  // on/off flag. Port 0004 shows as 305 because the fixture gave it that number.
  EXPECT_EQ(page->rowTexts(0), (QStringList{"1", "Day shift", "Auto", "Every weekday from 9:00 AM to 5:30 PM",
                                            "Extension 305", "None", "Off"}));
  // Activation 03 is Manual 2, so the row shows the second stored name, "Vacation". Type 04 has no
  // times and reads as "Always", and FFFD with port 0168 is mailbox 801.
  EXPECT_EQ(page->rowTexts(1), (QStringList{"2", "Holiday", "Vacation", "Always", "Mailbox 801", "None", "On"}));
  // Activation 02 is Manual 1, whose stored name is empty, so the standard text stays. Day bits 41
  // are Saturday and Sunday. The time runs from hex 16 (22:00) to 06:00, and as the end lies
  // before the start the text adds "(next day)".
  EXPECT_EQ(page->rowTexts(2), (QStringList{"3", "Night", "Manual 1", "Every Sat and Sun from 10:00 PM to 6:00 AM (next day)",
                                            "Line (Mailbox 801)", "Line (Mailbox 801)", "On"}));
  // Type 02 is one span and not a daily repeat: the bytes 02 and 06 are its first and last day,
  // Monday and Friday, with 08 00 and 12 00 (hex 12 is 18:00) as the times on those days. FFFF
  // FFFF is the key ring.
  EXPECT_EQ(page->rowTexts(3), (QStringList{"4", "Range", "Auto", "Every Monday 8:00 AM through Friday 6:00 PM", "Key Ring",
                                            "Extension 306", "Off"}));
  // A port the numbering does not hold shows no number and is logged.
  EXPECT_EQ(page->rowTexts(4)[4], "Extension ");
  EXPECT_TRUE(log.contains("Item 3801 Default port not found "));
  EXPECT_FALSE(page->isModified());
}

TEST_F(LinesSchedulesPageTest, GoldenFragments) {
  // One golden case: what the configuration holds first, what the user does, and what the save
  // must write. Schedule and row keys count from zero. Rows missing from the saved map must come
  // out empty, and names missing from the list must come out as zeros.
  struct Case {
    const char* name;
    int schedule;
    QMap<int, QString> stored;
    std::function<void(LinesSchedulesPage*)> act;
    QMap<int, QString> saved;
    QStringList names;
  };
  const QString dayShift = scheduleRecord("Day shift", kAutoWeekdays);
  const QString always = scheduleRecord("A", "01 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF");
  const QString manual3 = scheduleRecord("Closed", "04 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF");
  const Case cases[] = {
      {"NewEntryFromTheDialogOnRowFive", 0, {},
       [](LinesSchedulesPage* p) {
         selectRows(p, {4});
         // The script must be in place before editEntry() opens the dialog, since it is what works
         // the dialog's controls while that call is running.
         test::ScheduleDialogScript script([](ScheduleEntryDlg& d) {
           PageTestBench::typeInto(test::dialogChild<QLineEdit>(d, "Name"), "Day shift");
           PageTestBench::choose(test::dialogChild<QComboBox>(d, "Activation"), "Auto");
           test::dialogChild<QCheckBox>(d, "AllWeekdays")->click();
           // Only the end time is set. The start of 9:00 in the expected record (09 00) is the one
           // the dialog offers for a new entry, so the case also pins that default.
           test::dialogChild<QTimeEdit>(d, "EndTime")->setTime(QTime(17, 30));
           PageTestBench::choose(test::dialogChild<QComboBox>(d, "Destination"), "Extension");
           PageTestBench::typeInto(test::dialogChild<QLineEdit>(d, "DestinationNumber"), "305");
           test::clickSave(d);
         });
         p->editEntry(true);
       },
       {{4, scheduleRecord("Day shift", kAutoWeekdays)}},
       {}},
      {"ManualModeNameFromTheDialog", 0, {},
       [](LinesSchedulesPage* p) {
         selectRows(p, {0});
         test::ScheduleDialogScript script([](ScheduleEntryDlg& d) {
           PageTestBench::typeInto(test::dialogChild<QLineEdit>(d, "Name"), "Closed");
           // Manual 2 is stored as activation 03. The typed name does not go into the record: it
           // is the second of the schedule's four names in 3802, shared by every entry of the
           // schedule that uses this mode.
           PageTestBench::choose(test::dialogChild<QComboBox>(d, "Activation"), "Manual 2");
           PageTestBench::typeInto(test::dialogChild<QLineEdit>(d, "ManualName"), "Holiday");
           test::chooseType(d, "Always");
           test::clickSave(d);
         });
         p->editEntry(false);
       },
       {{0, scheduleRecord("Closed", "03 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF")}},
       {"", "Holiday"}},
      // Enter in the Manual Name field stores the name at once: the entry cancelled after it
      // leaves the name on the page, shown in the table and written by the save.
      {"ManualModeNameStoredByEnterThenCancel", 0, {{0, manual3}},
       [](LinesSchedulesPage* p) {
         // The stored entry has activation 04, which is Manual 3, so the name belongs in third
         // place. The record itself must come back unchanged, while the page still counts as
         // modified because of the name.
         selectRows(p, {0});
         test::ScheduleDialogScript script([](ScheduleEntryDlg& d) {
           auto* field = test::dialogChild<QLineEdit>(d, "ManualName");
           PageTestBench::typeInto(field, "Storm");
           PageTestBench::pressEnter(field);
           PageTestBench::click(test::dialogChild<QAbstractButton>(d, "Cancel"));
         });
         p->editEntry(false);
         EXPECT_EQ(p->rowTexts(0)[2], "Storm");
       },
       {{0, manual3}},
       {"", "", "Storm"}},
      {"ClearTwoOfThreeRows", 2, {{0, dayShift}, {1, always}, {2, dayShift}},
       [](LinesSchedulesPage* p) {
         // Rows are numbered places and not a list that closes up: with the first and third
         // cleared, the second entry stays in row 1 and is saved in field 02.
         selectRows(p, {0, 2});
         p->deleteEntry();
       },
       {{1, always}},
       {}},
      {"MoveDownSwapsWithTheEmptyRowBelow", 7, {{6, dayShift}},
       [](LinesSchedulesPage* p) {
         // The empty row below is swapped like any other entry. The selection goes with the moved
         // entry, so it now has number 8, and pressing Move Dn again would carry on with the same
         // entry.
         selectRows(p, {6});
         p->moveEntryDown();
         EXPECT_EQ(p->getSelectedEntry()->getNumber(), "8");
       },
       {{7, dayShift}},
       {}},
      {"MoveUpSwapsTwoEntries", 1, {{0, dayShift}, {1, always}},
       [](LinesSchedulesPage* p) {
         selectRows(p, {1});
         p->moveEntryUp();
       },
       {{0, always}, {1, dayShift}},
       {}},
      {"UnknownPortsAreWrittenBack", 0,
       {{0, scheduleRecord("Lost", "01 04 FFFFFFFF FFFFFFFF 00 FFFB 0150 FFFB 0151")}, {1, always}},
       [](LinesSchedulesPage* p) {
         // Clearing the other row gives the page a change to save. The first entry is not touched,
         // yet the save writes it too, and its ports 0150 and 0151, which have no number here,
         // must not be lost on the way.
         selectRows(p, {1});
         p->deleteEntry();
       },
       {{0, scheduleRecord("Lost", "01 04 FFFFFFFF FFFFFFFF 00 FFFB 0150 FFFB 0151").toLower()}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a bench of its own, so no stored record, fragment or selection carries over
    // from the case before. The fixture's bench and page are not used here.
    PageTestBench b;
    test::setNumber(b, "1311", 4, 305);
    auto* p = b.showPage<LinesSchedulesPage>("Schedules", QStringLiteral("Schedule %1").arg(c.schedule + 1));
    ASSERT_NE(p, nullptr);
    const QString entry = ZVKMsg::int2hex4(c.schedule);
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
      test::setField(b, "3801", entry, ZVKMsg::int2hex2(it.key() + 1), it.value());
    p->invokeLoadValues(b.app().getProgItem("3801"));
    // Both checks around the action are needed: if the load alone marked the page as modified, the
    // check after the action would pass even when the action did nothing.
    ASSERT_FALSE(p->isModified());
    c.act(p);
    ASSERT_TRUE(p->isModified());
    ASSERT_TRUE(p->saveValues());
    ASSERT_FALSE(b.fragments().isEmpty());
    // The save sends records and names together, even where a case changes just one of them.
    EXPECT_EQ(b.fragments().last().programs, (QStringList{"3801", "3802"}));
    // Computed digits are small letters, the fixed codes capitals: compare both ways.
    const QByteArray want = scheduleFragment(entry, c.saved, c.names);
    EXPECT_TRUE(PageTestBench::sameFragment(want.toLower(), b.lastFragment().toLower()));
    EXPECT_FALSE(p->isModified());
  }
}

TEST_F(LinesSchedulesPageTest, SaveWritesFixedCodesInCapitals) {
  store(page, {{0, scheduleRecord("A", "01 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF")}});
  // Row 1 is empty and so is the row below it, so the move leaves the contents as they were and
  // the save shows how untouched records are written. Unlike the golden cases, the comparison here
  // respects capitals.
  selectRows(page, {1});
  page->moveEntryDown();
  ASSERT_TRUE(page->saveValues());
  const QString f = QString::fromUtf8(bench.lastFragment());
  EXPECT_TRUE(f.contains(QStringLiteral(R"(<Prog-data name="02" length="2b">)") + test::emptyScheduleRecord() + "</Prog-data>"));
  // The 24 name bytes are followed directly by the 19 code bytes, without the spaces used in the
  // test's own notation.
  EXPECT_TRUE(f.contains(ZVKMsg::ascii2hex("A", 24) + "0104FFFFFFFFFFFFFFFF00FFFFFFFFFFFCFFFF"));
}

// The status as the system reports it (3800, which a new configuration does not hold).
ZVKProgItemPtr status(const char* entry, const char* active) {
  ZVKProgItemPtr item = ZVKProgItem::create("3800");
  ZVKProgEntryPtr e = ZVKProgEntry::create(QString::fromLatin1(entry));
  // Only field 01 carries the active entry number, one byte in hex; the other two are filled with
  // 00. The item is handed straight to the page and is not put into the configuration.
  for (const char* f : {"01", "02", "03"}) {
    ZVKDataFieldPtr field = ZVKDataField::create(QString::fromLatin1(f), "1");
    field->addData(QString::fromLatin1(f) == QLatin1String("01") ? QString::fromLatin1(active) : QStringLiteral("00"));
    e->addDataField(field);
  }
  item->addProgEntry(e);
  return item;
}

TEST_F(LinesSchedulesPageTest, ActiveEntryIsHighlightedUntilTheScheduleChanges) {
  test::LogCapture log;
  // Hex 0f is entry 15, and the table counts rows from zero, so row 14 is highlighted. Hex 15 is
  // 21, past the 20 entries: it is logged and the earlier highlight stays. With no active entry,
  // the number is 0 and the row is -1.
  page->invokeLoadValues(status("0000", "0f"));
  EXPECT_EQ(page->tableModel()->getHilitedRow(), 14);
  EXPECT_EQ(page->scheduleData().getActiveEntry(), 15);
  page->invokeLoadValues(status("0000", "15"));
  EXPECT_TRUE(log.contains("Active Schedule Entry invalid value: 21"));
  EXPECT_EQ(page->tableModel()->getHilitedRow(), 14);
  // A change on the page: no entry is active until the system says so again.
  store(page, {{0, scheduleRecord("A", "01 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF")}});
  selectRows(page, {0});
  page->deleteEntry();
  EXPECT_EQ(page->tableModel()->getHilitedRow(), -1);
  EXPECT_EQ(page->scheduleData().getActiveEntry(), 0);
}

TEST_F(LinesSchedulesPageTest, MovesAtTheEndsStayAndActionButtonsFollowTheSelection) {
  store(page, {{0, scheduleRecord("First", kAutoWeekdays)}, {19, scheduleRecord("Last", kAutoWeekdays)}});
  selectRows(page, {0});
  EXPECT_EQ(button("EditBtn")->text(), "Edit");
  EXPECT_TRUE(button("DeleteBtn")->isEnabled());
  EXPECT_FALSE(button("MoveUpBtn")->isEnabled());
  EXPECT_TRUE(button("MoveDownBtn")->isEnabled());
  // The disabled button does not guard the method itself, so it has to cope with the first row.
  // The entry stays put and keeps its selection, but the page still becomes modified.
  page->moveEntryUp();  // run anyway: nothing moves, the table is redrawn
  EXPECT_EQ(page->rowTexts(0)[1], "First");
  EXPECT_TRUE(page->isModified());
  EXPECT_EQ(page->getSelectedEntry()->getNumber(), "1");
  selectRows(page, {19});
  EXPECT_FALSE(button("MoveDownBtn")->isEnabled());
  page->moveEntryDown();
  EXPECT_EQ(page->rowTexts(19)[1], "Last");
  // With two rows selected, only Clear makes sense: editing and moving need a single entry.
  selectRows(page, {0, 19});
  EXPECT_FALSE(button("EditBtn")->isEnabled());
  EXPECT_TRUE(button("DeleteBtn")->isEnabled());
  EXPECT_FALSE(button("MoveDownBtn")->isEnabled());
  selectRows(page, {5});
  EXPECT_EQ(button("EditBtn")->text(), "New");
  EXPECT_FALSE(button("DeleteBtn")->isEnabled());
}

// The schedules are built one by one as their tabs are first picked: one picked after the
// set was shown shows what was stored for it meanwhile, offers its first row, and the action
// bar follows it, as the one shown first does.
TEST_F(LinesSchedulesPageTest, ASchedulePickedLaterShowsItsDataAndOffersItsFirstRow) {
  auto* tabs = qobject_cast<LinesSchedulesTabbedPane*>(page->tabSet());
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(page->table()->selectionModel()->isRowSelected(0, QModelIndex()));
  for (int i = 1; i < LinesSchedulesTabbedPane::kSchedules; ++i) EXPECT_FALSE(tabs->schedulePage(i)->isBuilt()) << i;
  // The record goes into the configuration only, with no load call for the page, so the later
  // check proves that building the page reads the current data.
  test::setField(bench, "3801", ZVKMsg::int2hex4(3), "01", scheduleRecord("Night", kAutoWeekdays));
  PageTestBench::selectTab(tabs, 3);
  bench.settle();
  LinesSchedulesPage* fourth = tabs->schedulePage(3);
  ASSERT_TRUE(fourth->isBuilt());
  EXPECT_EQ(tabs->getSelectedPage(), fourth);
  EXPECT_EQ(fourth->rowTexts(0)[1], "Night");
  EXPECT_FALSE(fourth->isModified());
  EXPECT_TRUE(fourth->table()->selectionModel()->isRowSelected(0, QModelIndex()));
  EXPECT_EQ(button("EditBtn")->text(), "Edit");
  EXPECT_TRUE(button("DeleteBtn")->isEnabled());
  EXPECT_FALSE(tabs->schedulePage(2)->isBuilt());
}

TEST_F(LinesSchedulesPageTest, ClearCommandAsksFirstAndKeepsNumbers) {
  store(page, {{2, scheduleRecord("C", kAutoWeekdays)}, {3, scheduleRecord("D", kAutoWeekdays)}});
  selectRows(page, {2});
  bench.answerQuestions(false);
  ZVKActionArea* bar = bench.area().getActionArea();
  bar->setCommand("DeleteBtn");
  page->tabSet()->stateChanged(ChangeEvent(bar));
  EXPECT_EQ(page->rowTexts(2)[1], "C");
  bench.answerQuestions(true);
  // The command is set again for the second try, because the bar goes back to "None" once a
  // command has been handled. Each try asks its own question, which makes two in all.
  bar->setCommand("DeleteBtn");
  page->tabSet()->stateChanged(ChangeEvent(bar));
  EXPECT_EQ(bench.questions().size(), 2);
  EXPECT_EQ(bench.questions().last(),
            "Action Not Undoable|This action is not undoable.  All undo history will be lost.  Continue?");
  EXPECT_EQ(page->rowTexts(2), (QStringList{"3", "", "", "", "", "", ""}));
  EXPECT_EQ(page->rowTexts(3)[1], "D");
  EXPECT_EQ(bar->getCommand(), "None");
}

TEST_F(LinesSchedulesPageTest, CancelledDialogChangesNothing) {
  LinesSchedulesPage* second = show(1);
  ASSERT_NE(second, nullptr);
  selectRows(second, {3});
  test::ScheduleDialogScript script([](ScheduleEntryDlg& d) {
    PageTestBench::typeInto(test::dialogChild<QLineEdit>(d, "Name"), "Never");
    PageTestBench::click(test::dialogChild<QAbstractButton>(d, "Cancel"));
  });
  second->editEntry(false);
  // The title counts both from one: row 3 of the page with index 1 is entry 4 on schedule 2. "New"
  // is used because the row is empty.
  EXPECT_EQ(script.titles, QStringList{"New Entry #4 on Schedule #2"});
  EXPECT_EQ(second->rowTexts(3), (QStringList{"4", "", "", "", "", "", ""}));
  EXPECT_FALSE(second->isModified());
  // The action bar's Edit opens a used entry for editing.
  store(second, {{3, scheduleRecord("Kept", kAutoWeekdays)}});
  ASSERT_EQ(second->rowTexts(3)[1], "Kept");
  selectRows(second, {3});
  ZVKActionArea* bar = bench.area().getActionArea();
  // The script from above is still alive and also answers this dialog, typing a name and
  // cancelling, so the call returns; here only the title matters.
  bar->setCommand("EditBtn");
  second->tabSet()->stateChanged(ChangeEvent(bar));
  EXPECT_EQ(script.titles.last(), "Edit Entry #4 on Schedule #2");
}

TEST_F(LinesSchedulesPageTest, MissingEntryEmptiesTheScheduleAndRenumberingRefreshesNumbers) {
  LinesSchedulesPage* fourth = show(3);
  store(fourth, {{0, scheduleRecord("A", kAutoWeekdays)}});
  EXPECT_EQ(fourth->rowTexts(0)[4], "Extension 305");
  // Extension 305 becomes 315: the table follows without a change to the schedule.
  test::setNumber(bench, "1311", 4, 315);
  // Loading the numbering item redraws the destinations from the ports the entries keep. The
  // record still says 0004, so there is nothing to save.
  fourth->invokeLoadValues(bench.app().getProgItem("1311"));
  EXPECT_EQ(fourth->rowTexts(0)[4], "Extension 315");
  EXPECT_FALSE(fourth->isModified());
  EXPECT_EQ(fourth->scheduleData().findEntry("1")->getDestPort(), "0004");
  ZVKProgItemPtr item = bench.app().getProgItem("3801");
  // An entry that is missing from the item is loaded as an empty schedule; the rows shown before
  // must not stay behind.
  item->removeProgEntry(QStringLiteral("0003"));
  fourth->invokeLoadValues(item);
  EXPECT_EQ(fourth->rowTexts(0), (QStringList{"1", "", "", "", "", "", ""}));
}

// Default on any schedule puts all eight back as the template holds them, records and
// manual-mode names, and every schedule page already built shows them.
TEST_F(LinesSchedulesPageTest, DefaultRestoresEveryScheduleWhole) {
  store(page, {{0, scheduleRecord("Other", kAutoWeekdays)}}, {"Day", "Night"});
  LinesSchedulesPage* second = show(1);
  store(second, {{0, scheduleRecord("Mine", kAutoWeekdays)}, {19, scheduleRecord("Last", kAutoWeekdays)}});
  // Schedule 8 has no built page in this test, so its record exists in the configuration alone. It
  // shows that Default resets the stored data and not just the pages on show.
  test::setField(bench, "3801", "0007", "05", scheduleRecord("Eighth", kAutoWeekdays));
  EXPECT_EQ(second->rowTexts(0)[1], "Mine");
  second->loadDefaults();
  bench.settle();
  EXPECT_FALSE(second->isModified());
  EXPECT_EQ(second->rowTexts(0)[1], "");
  EXPECT_EQ(page->rowTexts(0)[1], "");
  EXPECT_EQ(page->getManName(0), "");
  // The chosen fields cover the filled ones: 01 in the first two schedules, 14 (row 20) in the
  // second and 05 in the eighth.
  for (const char* entry : {"0000", "0001", "0007"})
    for (const char* field : {"01", "05", "14"})
      EXPECT_EQ(bench.fieldHex("3801", entry, field), test::emptyScheduleRecord().toLower()) << entry << "/" << field;
  EXPECT_EQ(bench.fieldHex("3802", "0000", "01"), QString(48, u'0'));
  EXPECT_EQ(bench.fieldHex("3802", "0000", "02"), QString(48, u'0'));
}

}  // namespace
}  // namespace zvk
