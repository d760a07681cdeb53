// The station speed-dial page on the page test bench: the shared speed-dial record fixture
// loaded into the rows and written back, edits through the cells saved as records of the
// right length, the type rules of a row, the lines of each system, a missing field leaving
// its row, station changes, and Default emptying the list.
#include <gtest/gtest.h>

#include <QTest>

#include "view/panes/stn/config/StnConfigSpeedDialsPage.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialTestSupport.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;
using R = SpeedDialRecord;

// Cells are read through the table model and edited through the table, so an edit passes through
// the cell editors while a check sees what the model holds.
class StnConfigSpeedDialsPageTest : public ::testing::Test {
 protected:
  explicit StnConfigSpeedDialsPageTest(const char* type = "ZVK-80/160") : bench{QString::fromLatin1(type)} {}
  StnConfigSpeedDialsPage* show() {
    auto* page = bench.showPage<StnConfigSpeedDialsPage>("Station Config", "Speed Dials");
    EXPECT_NE(page, nullptr);
    return page;
  }
  static QString cell(StnConfigSpeedDialsPage* page, int row, int column) {
    return page->tableModel()->getValueAt(row, column).toString();
  }
  static void chooseType(StnConfigSpeedDialsPage* page, int row, const char* type) {
    test::speeddial::chooseType(page->table(), row, QString::fromLatin1(type));
  }
  static void typeInCell(StnConfigSpeedDialsPage* page, int row, int column, const char* text) {
    test::speeddial::typeInCell(page->table(), row, column, QString::fromLatin1(text));
  }
  PageTestBench bench;
};

class StnConfigSpeedDialsPage40Test : public StnConfigSpeedDialsPageTest {
 protected:
  StnConfigSpeedDialsPage40Test() : StnConfigSpeedDialsPageTest("ZVK-40") {}
};

// The fragment of station 1's list: the given records, "None" records elsewhere.
QByteArray listFragment(const QMap<int, QByteArray>& records, const char* entry = "0000") {
  QByteArray fields;
  // The page saves the full list of 20, so rows that a test did not touch are expected too, as
  // four zero bytes.
  for (int n = 1; n <= 20; ++n) {
    const QByteArray hex = records.value(n, "00000000");
    // The length is derived from the record, two hex digits to a byte: a record of 24 digits gets
    // length 0c.
    fields += QStringLiteral(R"(<Prog-data name="%1" length="%2">)")
                  .arg(n, 2, 16, QLatin1Char('0'))
                  .arg(hex.size() / 2, 2, 16, QLatin1Char('0'))
                  .toUtf8() +
              hex + "</Prog-data>";
  }
  // The entry length 14 is hexadecimal for the 20 fields.
  return groupFragment("Station Config", 1,
                       QByteArray(R"(<Prog-item name="2151" length="1"><Prog-entry name=")") + entry +
                           R"(" length="14">)" + fields + "</Prog-entry></Prog-item>");
}

TEST_F(StnConfigSpeedDialsPageTest, FixtureRecordsShowInTheirRowsAndSoundOnesSaveBackUnchanged) {
  const auto records = test::speeddial::fixtureRecords();
  ASSERT_GE(records.size(), 10);
  // Each record with its declared length, as the system sends it.
  QByteArray fields;
  // The fields are put together by hand so that the length sent can differ from the number of
  // bytes that follow it.
  for (int i = 0; i < records.size(); ++i)
    fields += QStringLiteral(R"(<Prog-data name="%1" length="%2">)")
                  .arg(i + 1, 2, 16, QLatin1Char('0'))
                  .arg(records[i].declared, 2, 16, QLatin1Char('0'))
                  .toUtf8() +
              records[i].bytes.toHex() + "</Prog-data>";
  putConfig(bench, "Station Config", {"2151"},
            R"(<Prog-item name="2151"><Prog-entry name="0000">)" + fields + "</Prog-entry></Prog-item>");
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  shoot(page, "stn-speed-dials");
  QMap<int, QByteArray> expected;
  for (int i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    SCOPED_TRACE(r.label.toStdString());
    const R& e = r.expected;
    // A negative type in the fixture means that the type cell stays blank.
    EXPECT_EQ(cell(page, i, R::ColType), e.type >= 0 ? R::typeNames()[e.type] : QString());
    EXPECT_EQ(cell(page, i, R::ColLineGroup), e.lineGroup > 0 ? QString::number(e.lineGroup) : QString());
    EXPECT_EQ(cell(page, i, R::ColNumber), e.number);
    EXPECT_EQ(cell(page, i, R::ColName), e.name);
    // A record that round-trips must come back byte for byte. For the others the expected bytes
    // are the encoding of what the row shows.
    expected.insert(i + 1, r.roundTrip ? r.bytes.toHex() : e.encode().toHex());
  }
  // Filling the rows from stored records does not count as an edit.
  EXPECT_FALSE(page->isModified());
  // An edit in the last row, made so that leaving the tab saves the whole list, the loaded rows
  // with it.
  chooseType(page, 19, "Intercom");
  typeInCell(page, 19, R::ColNumber, "101");
  // The record is type 01, a zero line byte, the digits 101, a zero that ends the number and a
  // zero that ends the empty name.
  expected.insert(20, "0100" + QByteArray("101").toHex() + "0000");
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(listFragment(expected)));
}

TEST_F(StnConfigSpeedDialsPageTest, EditedRowsAreWrittenAsRecordsOfTheirLength) {
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  // Saved as 02 for the type, 05 for the line, three digits, a zero, the five letters of the name
  // and a zero: 12 bytes, hence the length 0c checked below.
  chooseType(page, 0, "Line");
  typeInCell(page, 0, R::ColLineGroup, "5");
  typeInCell(page, 0, R::ColNumber, "123");
  typeInCell(page, 0, R::ColName, "Alice");
  chooseType(page, 1, "Prime Line");
  // A number of 16 characters and a name of 18 fill their places, so neither has a closing zero in
  // the expected record: 2 + 16 + 18 = 36 bytes.
  typeInCell(page, 1, R::ColNumber, "1234567890123456");
  typeInCell(page, 1, R::ColName, "ABCDEFGHIJKLMNOPQR");
  // No group is typed. The row takes 90 by itself, which is the 5a in the expected record.
  chooseType(page, 2, "Line Group");
  typeInCell(page, 2, R::ColNumber, "*9#FWP");
  chooseType(page, 19, "Extend");
  typeInCell(page, 19, R::ColNumber, "7");
  // The editors took the long texts and the characters *, #, F, W and P without an error box.
  EXPECT_EQ(bench.errorBoxes(), QStringList());
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(listFragment({
      {1, "0205" + QByteArray("123").toHex() + "00" + QByteArray("Alice").toHex() + "00"},
      {2, "0500" + QByteArray("1234567890123456").toHex() + QByteArray("ABCDEFGHIJKLMNOPQR").toHex()},
      {3, "035a" + QByteArray("*9#FWP").toHex() + "0000"},
      {20, "0400" + QByteArray("7").toHex() + "0000"},
  })));
  EXPECT_EQ(bench.fieldHex("2151", "0000", "01").size(), 0x0c * 2);
  // Read back, the long texts come whole.
  EXPECT_EQ(cell(page, 1, R::ColNumber), "1234567890123456");
  EXPECT_EQ(cell(page, 1, R::ColName), "ABCDEFGHIJKLMNOPQR");
}

TEST_F(StnConfigSpeedDialsPageTest, ATypeDecidesWhatTheRowMayHold) {
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  UndoableTableModel* model = page->tableModel();
  // Row 5 still has the type None, which leaves only its type cell open to editing.
  for (int c = R::ColLineGroup; c <= R::ColName; ++c) EXPECT_FALSE(model->isCellEditable(4, c)) << c;
  EXPECT_TRUE(model->isCellEditable(4, R::ColType));
  EXPECT_FALSE(model->isCellEditable(4, R::ColSpeedDial));
  chooseType(page, 4, "Line");
  typeInCell(page, 4, R::ColNumber, "555");
  typeInCell(page, 4, R::ColName, "Bob");
  // Extend takes neither a line nor a name, so both are cleared by the change of type, while the
  // number stays.
  chooseType(page, 4, "Extend");
  EXPECT_EQ(cell(page, 4, R::ColLineGroup), "");
  EXPECT_EQ(cell(page, 4, R::ColName), "");
  EXPECT_EQ(cell(page, 4, R::ColNumber), "555");
  EXPECT_FALSE(model->isCellEditable(4, R::ColName));
  chooseType(page, 4, "Line Group");
  EXPECT_EQ(cell(page, 4, R::ColLineGroup), "90");
  EXPECT_TRUE(model->isCellEditable(4, R::ColName));
  // Tab from the last name goes round to the first type; Shift+Tab back to the last
  // editable cell of row 20.
  chooseType(page, 19, "Extend");
  EditCellTable* table = page->table();
  EXPECT_EQ(table->nextEditableCell(model->index(19, R::ColName), true), model->index(0, R::ColType));
  // An Extend row has no editable name, so its number is the last cell that can be edited.
  EXPECT_EQ(table->nextEditableCell(model->index(0, R::ColType), false), model->index(19, R::ColNumber));
}

TEST_F(StnConfigSpeedDialsPageTest, LineSixtyFourIsTheLastLine) {
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  chooseType(page, 0, "Line");
  typeInCell(page, 0, R::ColLineGroup, "17");
  EXPECT_EQ(cell(page, 0, R::ColLineGroup), "17");
  typeInCell(page, 0, R::ColLineGroup, "65");
  // Fatal on a wrong count, because the next line reads the first box by index.
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0], "Error|Invalid input:  Invalid value: 65.  Range is 1 - 64");
  // The refused value never reaches the row: the cell's old line is saved.
  EXPECT_EQ(cell(page, 0, R::ColLineGroup), "17");
  EXPECT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("2151", "0000", "01"), "02110000");
}

TEST_F(StnConfigSpeedDialsPage40Test, LineSixteenIsTheLastLine) {
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  // The limit of 16 in the message below is the page's own line count.
  EXPECT_EQ(page->lineCount(), 16);
  chooseType(page, 0, "Line");
  typeInCell(page, 0, R::ColLineGroup, "17");
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0], "Error|Invalid input:  Invalid value: 17.  Range is 1 - 16");
}

TEST_F(StnConfigSpeedDialsPageTest, AMissingFieldLeavesItsRowAndTheNextStillFills) {
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  // Fills row 3 while the page is open. The check after it is fatal, since an empty row would make
  // the later comparison pointless.
  putConfig(bench, "Station Config", {"2151"},
            stationItem("2151", "0000", {{"03", "0100" + QByteArray("333").toHex() + "00" + "4300"}}));
  ASSERT_EQ(cell(page, 2, R::ColNumber), "333");
  const QString four = "0100" + QByteArray("444").toHex() + "00" + "4400";
  // Fields 02 and 03 are left out of this item. Row 3 must keep its 333, and row 4 must still
  // fill: a load that stopped at the first gap would never reach field 04.
  page->invokeLoadValues(looseItem("2151", "0000", {{"01", "00000000"}, {"04", four}}));
  EXPECT_EQ(cell(page, 2, R::ColNumber), "333");
  EXPECT_EQ(cell(page, 3, R::ColNumber), "444");
  EXPECT_EQ(cell(page, 3, R::ColName), "D");
}

TEST_F(StnConfigSpeedDialsPageTest, ChoosingAStationShowsItsList) {
  // Gives station 5, which is entry 0004, the extension 104 (hex 0068).
  putConfig(bench, "System Numbering", {"1311"}, stationItem("1311", "0004", {{"01", "0068"}}));
  putConfig(bench, "Station Config", {"2151"},
            stationItem("2151", "0004", {{"02", "0100" + QByteArray("55").toHex() + "00" + "5a00"}}));
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  // Station 1 has nothing in row 2, so the Intercom record seen after the change can only come
  // from station 5's list.
  EXPECT_EQ(cell(page, 1, R::ColType), "None");
  chooseStation(bench, 5);
  EXPECT_EQ(page->entryNumber(), "0004");
  EXPECT_EQ(cell(page, 1, R::ColType), "Intercom");
  EXPECT_EQ(cell(page, 1, R::ColName), "Z");
  // The only record of the station goes, so the save is 20 empty records, and it has to go to
  // entry 0004 and not to the entry shown first.
  chooseType(page, 1, "None");
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(listFragment({}, "0004")));
}

TEST_F(StnConfigSpeedDialsPageTest, DefaultEmptiesEveryRowAndLeavingSavesIt) {
  // The first and the last row are filled, 14 being hexadecimal for 20, so a reset that missed
  // either end would show.
  putConfig(bench, "Station Config", {"2151"},
            stationItem("2151", "0000",
                        {{"01", "0205" + QByteArray("1").toHex() + "00" + "4100"},
                         {"14", "0500" + QByteArray("2").toHex() + "00" + "4200"}}));
  StnConfigSpeedDialsPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(cell(page, 19, R::ColType), "Prime Line");
  // The answer has to be in place before the button is pressed.
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  for (int r = 0; r < 20; ++r) {
    EXPECT_EQ(cell(page, r, R::ColType), "None") << r;
    for (int c = R::ColLineGroup; c <= R::ColName; ++c) EXPECT_EQ(cell(page, r, c), "") << r << "/" << c;
  }
  // Default only empties the rows on the page. The stored list is replaced when the tab is left,
  // so the page stays modified until then.
  EXPECT_TRUE(page->isModified());
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(listFragment({})));
  EXPECT_FALSE(page->isModified());
}

}  // namespace
}  // namespace zvk
