// The action bar over a real configuration: the toll-restriction program it writes itself,
// the record selector following the numbering programs, record changes reaching the pages
// (and a page whose record is missing), and the bar's following of the application state.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FrameTestPages.h"
#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"

namespace zvk {
namespace {

using test::FrameTestPage;
using test::FrameTestTabSet;
using test::PageTestBench;

// The 3501 fragment the bar writes for a type index and the emergency digits (hex).
QByteArray tollFragment(const char* type, const char* digits) {
  // Neither argument is checked or padded. The type must be two hex digits and the digits sixteen,
  // or the fragment contradicts its own lengths of 1 and 8. Element order, attribute order and the
  // absence of white space matter too, because the cases expect exactly these bytes.
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Toll Restriction" length="1">)"
                    R"(<Prog-item name="3501" length="1"><Prog-entry name="0000" length="2">)"
                    R"(<Prog-data name="01" length="1">)") +
         type + R"(</Prog-data><Prog-data name="02" length="8">)" + digits +
         "</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>";
}

// A 1311 fragment giving stations 1..n the extensions and names (extension -1: none).
QByteArray stations(const QList<std::pair<int, QString>>& records) {
  // The item's length attribute is the number of records, so a case decides how many stations
  // exist simply by the list it passes.
  QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length="1">)";
  out += R"(<Prog-item name="1311" length=")" + QByteArray::number(records.size()) + R"(">)";
  for (int i = 0; i < records.size(); ++i) {
    const auto& [ext, name] = records.at(i);
    // A name fills a fixed 18 bytes: "Front" gives 5 characters and 13 zero bytes. Names must not
    // be longer than 18 characters, since nothing here cuts them and the entry would then exceed
    // its declared length.
    QByteArray nameBytes = name.toLatin1();
    nameBytes.append(QByteArray(18 - nameBytes.size(), '\0'));
    // Entry names count from 0 in four hex digits, while the bar counts stations from 1: station 1
    // is entry 0000, station 2 is 0001, and a 17th record would be 0010.
    out += R"(<Prog-entry name=")" + QString("%1").arg(i, 4, 16, QChar('0')).toLatin1() + R"(" length="2">)";
    // The extension is a two-byte number in hex, so 100 becomes 0064 and 101 becomes 0065. A
    // negative one becomes ffff, the mark for a station without an extension.
    out += R"(<Prog-data name="01" length="2">)" +
           (ext < 0 ? QByteArray("ffff") : QString("%1").arg(ext, 4, 16, QChar('0')).toLatin1()) + "</Prog-data>";
    out += R"(<Prog-data name="02" length="18">)" + nameBytes.toHex() + "</Prog-data></Prog-entry>";
  }
  out += "</Prog-item></Prog-group></Data-file>";
  return out;
}

class ZVKActionAreaTest : public ::testing::Test {
 protected:
  ZVKActionArea* bar() { return bench.area().getActionArea(); }
  // Puts a small two-page tab set in place of the group's real one. Call it before navigating to
  // "Station Config", so that the page navigate returns is a FrameTestPage and the casts in the
  // cases succeed. The numbering is emptied first, so the stations a case loads afterwards are the
  // ones the selector steps through.
  FrameTestTabSet* installStations() {
    bench.emptyNumbering();  // the cases number their own stations
    // The pages read different programs, 2101 and 2102, so a case can check that a record change
    // also reaches the page that is not on show.
    auto* set = new FrameTestTabSet(&bench.area(), "Station Config", {"DefaultBtn", "CopyBtn"},
                                    ZVKTabbedPane::RecordSelector::Station,
                                    {{"2101", {"01", "03"}, "Setup"}, {"2102", {"01"}, "Other"}});
    bench.area().getTabbedPanel()->setTabSet("Station Config", set);
    return set;
  }
  PageTestBench bench;
};

TEST_F(ZVKActionAreaTest, TollTypeWritesProgram3501ByteForByte) {
  bench.navigate("Toll Restriction");
  QComboBox* type = bar()->tollTypeBox();
  ASSERT_TRUE(type->isVisible());
  EXPECT_EQ(bar()->titleLabel()->text(), "Toll Restriction");

  // Choosing the type saves at once, without leaving the field. No digits have been entered for
  // this type yet, so all eight bytes go out as zero, and the emergency field opens for typing.
  ASSERT_TRUE(PageTestBench::choose(type, "Int'l"));
  EXPECT_TRUE(bench.lastFragmentIs(tollFragment("02", "0000000000000000")));
  EXPECT_FALSE(bar()->emergencyField()->isReadOnly());

  // Star and hash are written as their bytes when the field is left.
  PageTestBench::typeInto(bar()->emergencyField(), "*9#");
  // Leaving the field is what triggers the save. The three characters become 2a, 39 and 23, and
  // five zero bytes fill the rest of the eight.
  PageTestBench::tabAway(bar()->emergencyField());
  EXPECT_TRUE(bench.lastFragmentIs(tollFragment("02", "2a39230000000000")));

  // This type brings its own digits: the typed "*9#" is replaced by 911, bytes 39 31 31, and the
  // field is locked against typing.
  ASSERT_TRUE(PageTestBench::choose(type, "US"));
  EXPECT_TRUE(bench.lastFragmentIs(tollFragment("01", "3931310000000000")));
  EXPECT_TRUE(bar()->emergencyField()->isReadOnly());
  EXPECT_EQ(bar()->emergencyField()->text(), "911");
  // Reading the fields back from the configuration shows that the write arrived there, beyond the
  // fragment having been sent.
  EXPECT_EQ(bench.fieldHex("3501", "0000", "02"), "3931310000000000");
  EXPECT_EQ(bench.fieldHex("3501", "0000", "01"), "01");
  // The saved item came back to the bar without a further save.
  EXPECT_EQ(bench.fragments().size(), 3);
}

TEST_F(ZVKActionAreaTest, InvalidTollTypeIsLoggedAndLeavesTheSelector) {
  bench.navigate("Toll Restriction");
  // Gives the selector a valid choice first, so that there is something to keep when the bad index
  // comes in.
  ASSERT_TRUE(PageTestBench::choose(bar()->tollTypeBox(), "Int'l"));
  test::LogCapture log;
  // Type 00 matches no choice, yet the update itself succeeds. The bar logs the index and leaves
  // the selector alone, but still takes the digits: 31 31 32 shows as 112.
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"3501"}, tollFragment("00", "3131320000000000")));
  bench.settle();
  EXPECT_TRUE(log.contains("Toll Restriction Type from ZVK is invalid = index:  0"));
  EXPECT_EQ(bar()->tollTypeBox()->currentText(), "Int'l");
  EXPECT_EQ(bar()->emergencyField()->text(), "112");
}

TEST_F(ZVKActionAreaTest, SelectorFollows1311AndStepsByExtension) {
  installStations();
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1311"},
                                         stations({{100, "Front"}, {101, "Back"}, {-1, "Spare"}})));
  bench.navigate("Station Config", "Setup");
  EXPECT_EQ(bar()->extensionField()->text(), "100");
  EXPECT_EQ(bar()->nameField()->text(), "Front");
  EXPECT_EQ(bar()->numberField()->text(), "1");
  EXPECT_FALSE(bar()->button("PrevBtn")->isEnabled());
  EXPECT_TRUE(bar()->button("NextBtn")->isEnabled());
  test::saveScreenshot(&bench.window(), "action-bar-stations");

  PageTestBench::click(bar()->button("NextBtn"));
  EXPECT_EQ(bar()->getStnIndex(), 2);
  EXPECT_EQ(bar()->extensionField()->text(), "101");
  EXPECT_EQ(bar()->nameField()->text(), "Back");
  EXPECT_TRUE(bar()->button("PrevBtn")->isEnabled());
  // Next is off at station 2 although a third record exists: stepping goes by extension, and
  // station 3 has none.
  EXPECT_FALSE(bar()->button("NextBtn")->isEnabled());

  // Capturing starts here because the message expected at the end is logged when station 3 is
  // selected.
  test::LogCapture log;
  PageTestBench::click(bar()->button("PrevBtn"));
  EXPECT_EQ(bar()->getStnIndex(), 1);
  bar()->setStnIndex(2);
  PageTestBench::click(bar()->button("NextBtn"));  // disabled: nothing happens
  EXPECT_EQ(bar()->getStnIndex(), 2);

  // A station without extension: the extension field is emptied and disabled.
  bar()->setStnIndex(3);
  // Stepping does not get to this station, but selecting it by number does, so the bar has to cope
  // with a record that has no extension to show.
  EXPECT_TRUE(bar()->extensionField()->text().isEmpty());
  EXPECT_FALSE(bar()->extensionField()->isEnabled());
  EXPECT_TRUE(log.contains("No extension for this station"));
}

TEST_F(ZVKActionAreaTest, TypedExtensionSelectsItsStation) {
  installStations();
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1311"}, stations({{100, "Front"}, {101, "Back"}})));
  bench.navigate("Station Config", "Setup");
  PageTestBench::typeInto(bar()->extensionField(), "101");
  PageTestBench::pressEnter(bar()->extensionField());
  bench.settle();
  // Extension 101 belongs to the second record, hence station 2. Number and name must follow the
  // typed extension.
  EXPECT_EQ(bar()->getStnIndex(), 2);
  EXPECT_EQ(bar()->numberField()->text(), "2");
  EXPECT_EQ(bar()->nameField()->text(), "Back");

  test::LogCapture log;
  // An extension that no station has is refused with false and a log line, and the selection stays
  // where it was.
  EXPECT_FALSE(bar()->setNewExtField(555));
  EXPECT_TRUE(log.contains("No mapping for this extension 555"));
  EXPECT_EQ(bar()->getStnIndex(), 2);
}

TEST_F(ZVKActionAreaTest, RecordChangeReloadsEveryPageForTheNewEntry) {
  FrameTestTabSet* set = installStations();
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1311"}, stations({{100, "Front"}, {101, "Back"}})));
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("Station Config", "Setup"));
  ASSERT_NE(page, nullptr);
  // The edit is left unsaved on purpose, so that the click on Next has to save it before the pages
  // change record.
  PageTestBench::typeInto(page->field("03"), "07");
  PageTestBench::click(bar()->button("NextBtn"));

  // The edited page was saved into its own record before the move.
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_TRUE(bench.fragments().last().text.contains(R"(<Prog-entry name="0000" length="2">)"));
  EXPECT_EQ(bench.fieldHex("2101", "0000", "03"), "07");
  // The page counts entries from 0 and the bar stations from 1, so station 2 is entry index 1.
  EXPECT_EQ(page->getEntryIndex(), 1);
  EXPECT_EQ(set->testPage(1)->getEntryIndex(), 1);
  // The expected text is read from the configuration instead of being a constant. The check after
  // it makes sure that station 1's 07 was not carried over to station 2.
  EXPECT_EQ(page->field("03")->text(), bench.fieldHex("2101", "0001", "03"));
  EXPECT_NE(page->field("03")->text(), "07");
}

TEST_F(ZVKActionAreaTest, RefusedSaveKeepsTheRecordOnPageAndSelector) {
  installStations();
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1311"}, stations({{100, "Front"}, {101, "Back"}})));
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("Station Config", "Setup"));
  ASSERT_NE(page, nullptr);
  // The page refuses to save an empty field, so the move must be dropped as a whole: page and
  // selector stay on station 1 and no fragment is written.
  PageTestBench::typeInto(page->field("03"), "");
  PageTestBench::click(bar()->button("NextBtn"));
  EXPECT_EQ(page->getEntryIndex(), 0);
  EXPECT_EQ(bar()->getStnIndex(), 1);
  EXPECT_EQ(bar()->numberField()->text(), "1");
  EXPECT_TRUE(bench.fragments().isEmpty());
}

TEST_F(ZVKActionAreaTest, PageWhoseEntryIsMissingIsClearedAndDisabledUntilItArrives) {
  installStations();
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1311"}, stations({{100, "Front"}, {101, "Back"}})));
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("Station Config", "Setup"));
  ASSERT_NE(page, nullptr);
  const QString entry1 = bench.fieldHex("2101", "0001", "01");
  // Station 2 keeps its extension in 1311 but loses its entry in 2101, so the bar can still step
  // to it while the page finds nothing to load.
  ASSERT_TRUE(bench.app().getProgItem("2101")->removeProgEntry("0001"));
  // The field must hold station 1's value now, or finding it empty after the move would prove
  // nothing.
  ASSERT_FALSE(page->field("01")->text().isEmpty());

  PageTestBench::click(bar()->button("NextBtn"));
  EXPECT_TRUE(page->isEntryMissing());
  EXPECT_TRUE(page->field("01")->text().isEmpty());
  EXPECT_TRUE(page->field("03")->text().isEmpty());
  EXPECT_FALSE(page->isEnabled());
  // Emptying the fields must not count as a user's edit, or the blanks could be saved.
  EXPECT_FALSE(page->isModified());
  // Nothing of station 1 can be written into station 2.
  EXPECT_TRUE(page->saveValues());
  // The save reports success and yet writes nothing.
  EXPECT_TRUE(bench.fragments().isEmpty());

  // The entry arrives: the page loads it and can be edited again.
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"2101"},
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Station Config" length="1">)"
      R"(<Prog-item name="2101" length="1"><Prog-entry name="0001" length="2"><Prog-data name="01" length="1">05</Prog-data>)"
      R"(<Prog-data name="03" length="1">02</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)"));
  bench.settle();
  EXPECT_FALSE(page->isEntryMissing());
  EXPECT_TRUE(page->isEnabled());
  EXPECT_EQ(page->field("01")->text(), "05");
  EXPECT_EQ(page->field("03")->text(), "02");
  (void)entry1;
}

TEST_F(ZVKActionAreaTest, LayoutPerGroupAndTheSameGroupTwiceChangesNothing) {
  bench.navigate("System Slots");
  EXPECT_EQ(bar()->titleLabel()->text(), "System Ports");
  QStringList shown;
  for (QWidget* w : bar()->commandWidgets()) shown << w->objectName();
  EXPECT_EQ(shown, (QStringList{"InitBtn", "AutoIdBtn", "DefaultBtn"}));
  // These are widget pointers, so the comparison also fails if the bar swaps in different widgets
  // that look the same.
  const auto before = bar()->selectorWidgets();
  bar()->setGroup("System Slots");
  EXPECT_EQ(bar()->selectorWidgets(), before);

  bench.navigate("Dial Actions");
  shown.clear();
  // The label has no object name, so its text stands in for it, including the trailing space
  // expected below.
  for (QWidget* w : bar()->selectorWidgets()) shown << (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName());
  EXPECT_EQ(shown, (QStringList{"Dial Action Table ", "NumberField", "PrevBtn", "NextBtn"}));
  EXPECT_EQ(bar()->button("PrevBtn")->toolTip(), "Previous Dial Action Table");
}

TEST_F(ZVKActionAreaTest, LineNumbersOfASmallSystemStopAt16) {
  PageTestBench small("ZVK-40");
  ZVKActionArea* bar = small.area().getActionArea();
  bar->setLineIndex(20);
  small.navigate("Line Config");
  EXPECT_EQ(bar->getLineCount(), 16);
  EXPECT_EQ(bar->getLineIndex(), 1);
  EXPECT_EQ(bar->numberField()->text(), "1");
  // 17 is the first number out of range: an error box names the range and the record stays at 1.
  // 16, tried next, is the last one accepted.
  PageTestBench::typeInto(bar->numberField(), "17");
  PageTestBench::pressEnter(bar->numberField());
  small.settle();
  EXPECT_EQ(bar->getLineIndex(), 1);
  ASSERT_FALSE(small.errorBoxes().isEmpty());
  EXPECT_TRUE(small.errorBoxes().last().startsWith("Error|Line Invalid value: 17.  Range is 1 - 16"))
      << small.errorBoxes().last().toStdString();
  PageTestBench::typeInto(bar->numberField(), "16");
  PageTestBench::pressEnter(bar->numberField());
  EXPECT_EQ(bar->getLineIndex(), 16);
  EXPECT_FALSE(bar->button("NextBtn")->isEnabled());
}

TEST_F(ZVKActionAreaTest, StateEventsSetInitAutoIdAndResetTheRecords) {
  bench.navigate("System Slots");
  test::LogCapture log;
  bar()->applyState(ZVKAppState::APP_ONLINE_ALLDATA);
  EXPECT_TRUE(bar()->button("InitBtn")->isEnabled());
  EXPECT_TRUE(bar()->button("AutoIdBtn")->isEnabled());
  bar()->applyState(ZVKAppState::APP_OFFLINE);
  EXPECT_FALSE(bar()->button("InitBtn")->isEnabled());
  EXPECT_FALSE(bar()->button("AutoIdBtn")->isEnabled());
  // The bar has no case for this state and logs it by its number.
  bar()->applyState(ZVKAppState::APP_FILE_SAVING);
  EXPECT_TRUE(log.contains("DXActionArea:  unknown appstate: 23"));

  // No session and no file, or a connection being made: neither button, whatever came before.
  for (const int state : {ZVKAppState::APP_NOACTIVE, ZVKAppState::APP_CONNECT_START}) {
    SCOPED_TRACE(state);
    // Goes on line first so that both buttons are enabled, which makes it the next state that
    // turns them off.
    bar()->applyState(ZVKAppState::APP_ONLINE_ALLDATA);
    bar()->applyState(state);
    EXPECT_FALSE(bar()->button("InitBtn")->isEnabled());
    EXPECT_FALSE(bar()->button("AutoIdBtn")->isEnabled());
  }

  // Moves three different records away from 1, so that the reset to 1 can be seen for each.
  bar()->setStnIndex(5);
  bar()->setDATableIndex(20);
  bar()->setTollLevelIndex(3);
  bar()->applyState(ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(bar()->getStnIndex(), 1);
  EXPECT_EQ(bar()->getDATableIndex(), 1);
  EXPECT_EQ(bar()->getTollLevelIndex(), 1);

  // Old system software has 16 dial-action tables: a table above is brought back.
  bench.navigate("Dial Actions");
  // Unlike the line number above, a table out of range goes to the last valid one: 20 becomes 16,
  // not 1.
  bar()->setDATableIndex(20);
  bar()->applyState(ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(bar()->getDATableCount(), 16);
  EXPECT_EQ(bar()->getDATableIndex(), 16);
}

TEST_F(ZVKActionAreaTest, SmallSystemOnLineHasInitButNoAutoId) {
  PageTestBench small("ZVK-40");
  small.navigate("System Slots");
  ZVKActionArea* bar = small.area().getActionArea();
  // The same state enables both buttons on the fixture's default system, so the difference here
  // comes from the model.
  bar->applyState(ZVKAppState::APP_ONLINE_ALLDATA);
  EXPECT_TRUE(bar->button("InitBtn")->isEnabled());
  EXPECT_FALSE(bar->button("AutoIdBtn")->isEnabled());
}

}  // namespace
}  // namespace zvk
