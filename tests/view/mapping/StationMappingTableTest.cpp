// Ports and extensions of the numbering programs: the logical-port vectors, the rebuild
// from a program item, and lookups both ways.
#include <gtest/gtest.h>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/mapping/StationMappingTable.h"
#include "view/mapping/WindowStationMapping.h"

namespace zvk {
namespace {

// An entry with field 01 holding the given hexadecimal bytes and field 02 the name.
void addEntry(const ZVKProgItemPtr& item, int index, const QString& extHex, const QString& name) {
  // Entry names are four lower-case hexadecimal digits, so index 10 would become "000a".
  auto entry = ZVKProgEntry::create(QStringLiteral("%1").arg(index, 4, 16, QLatin1Char('0')));
  auto ext = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("02"));
  ext->addData(extHex);
  entry->addDataField(ext);
  auto text = ZVKDataField::create(QStringLiteral("02"), QStringLiteral("10"));
  // The name goes in as plain text, whereas addData above takes hexadecimal digits.
  text->addAsciiData(name);
  entry->addDataField(text);
  item->addProgEntry(entry);
}

TEST(StationMappingTableTest, LogicalPortsFollowEachProgramsOffset) {
  struct Case {
    const char* prog;
    int number;
    int port;
  };
  // In 1311 number 1 has port 0, and 1312 starts at 200. Number 5 of 1313 is 236, four above a
  // start of 232. Program 1315 has two ranges: 1 to 14 run from 344 to 357, and 15 jumps back to
  // 328. Number 0, an unknown program and an empty one give -1.
  const Case cases[] = {{"1311", 1, 0},    {"1312", 1, 200},  {"1313", 5, 236},  {"1315", 0, -1},
                        {"1315", 1, 344},  {"1315", 14, 357}, {"1315", 15, 328}, {"1316", 1, 192},
                        {"1317", 12, 371}, {"1318", 1, 358},  {"1399", 1, -1},   {"", 1, -1}};
  // The extension is 100 in each row, so the differences come from program and number alone.
  for (const Case& c : cases)
    EXPECT_EQ(StationMappingInfo(c.number, 100, QString(), QString::fromLatin1(c.prog)).getLogicalPort(), c.port)
        << c.prog << " " << c.number;
}

TEST(StationMappingTableTest, RebuildFromAProgramMapsExtensionsToPorts) {
  auto item = ZVKProgItem::create(QStringLiteral("1313"));
  // The decimal numbers 10 to 13 are pasted in as digits but read as hexadecimal: "0010" is
  // extension 16, which is the minimum expected below.
  for (int i = 0; i < 4; ++i) addEntry(item, i, QStringLiteral("00%1").arg(10 + i), QStringLiteral("Line"));
  // Hexadecimal 012C is 300, and entry index 4 is station number 5, since numbers count from 1.
  addEntry(item, 4, QStringLiteral("012C"), QStringLiteral("Front"));
  addEntry(item, 5, QStringLiteral("FFFF"), QStringLiteral("None"));
  // Index 6 is left out on purpose, so this entry with extension 400 (hexadecimal 0190) must not
  // be reached.
  addEntry(item, 7, QStringLiteral("0190"), QStringLiteral("Beyond a gap"));
  StationMappingTable table;
  table.updateStationMappings(item);

  const auto front = table.getStationMappingByExtProgItem(300, QStringLiteral("1313"));
  ASSERT_TRUE(front);
  EXPECT_EQ(front->getNumber(), 5);
  EXPECT_EQ(front->getStationName(), QStringLiteral("Front"));
  // Number 5 of 1313 has port 232 + 4 = 236, written as four lower-case hexadecimal digits; the
  // lookup the other way also takes upper case.
  EXPECT_EQ(table.getPortForExtension(QStringLiteral("300"), {QStringLiteral("1313")}), QStringLiteral("00ec"));
  EXPECT_EQ(table.getExtByLogicalPort(QStringLiteral("00EC"), {QStringLiteral("1313")}), QStringLiteral("300"));
  // FF FF is an entry without an extension: an empty text, not none.
  EXPECT_EQ(table.getExtByLogicalPort(QStringLiteral("00ED"), {QStringLiteral("1313")}), QString());
  // No port at all gives an empty optional, which callers must keep apart from the empty text
  // above.
  EXPECT_FALSE(table.getExtByLogicalPort(QStringLiteral("ffff"), {QStringLiteral("1313")}));
  // The rebuild stops at the first missing entry.
  EXPECT_FALSE(table.getStationMappingByExtProgItem(400, QStringLiteral("1313")));
  // Indexes 0 to 5 make six records. The FFFF entry is one of them, but it does not count towards
  // the maximum below.
  EXPECT_EQ(table.getStationMappingByProgItemNum(QStringLiteral("1313")).size(), 6u);
  EXPECT_EQ(table.getExtMax(QStringLiteral("1313")), 300);
  EXPECT_EQ(table.getExtMin(QStringLiteral("1313")), 16);
  // Program 1317 falls back to its fixed offset.
  EXPECT_EQ(table.getExtByLogicalPort(QStringLiteral("173"), {QStringLiteral("1317")}), QStringLiteral("12"));
  EXPECT_EQ(table.getPortForExtension(QStringLiteral("12"), {QStringLiteral("1317")}), QStringLiteral("0173"));
}

TEST(StationMappingTableTest, DuplicateExtensionsNeedForce) {
  StationMappingTable table;
  ASSERT_TRUE(table.addStationMapping(7, 100, QStringLiteral("Line 7"), QStringLiteral("1313"), false));
  // Extension 100 already belongs to a record of 1313, and the refusal reaches across programs.
  // The earlier record stays as it was.
  EXPECT_FALSE(table.addStationMapping(3, 100, QStringLiteral("Station 3"), QStringLiteral("1311"), false));
  EXPECT_EQ(table.getStationMappingByExt(100)->getProgItemNumber(), QStringLiteral("1313"));
  // Force adds the second record beside the first and does not replace it, so afterwards the
  // program is needed to tell the two apart.
  EXPECT_TRUE(table.addStationMapping(3, 100, QStringLiteral("Station 3"), QStringLiteral("1311"), true));
  EXPECT_TRUE(table.getStationMappingByExtProgItem(100, QStringLiteral("1311")));
  EXPECT_TRUE(table.getStationMappingByExtProgItem(100, QStringLiteral("1313")));
  // The same record again only renames it.
  EXPECT_TRUE(table.addStationMapping(7, 100, QStringLiteral("Renamed"), QStringLiteral("1313"), false));
  EXPECT_EQ(table.getStationMappingByNumber(7, QStringLiteral("1313"))->getStationName(), QStringLiteral("Renamed"));
  // 0 and 1000 are refused although no other record uses them: they lie outside the extensions the
  // table accepts.
  EXPECT_FALSE(table.addStationMapping(8, 0, QString(), QStringLiteral("1313"), false));
  EXPECT_FALSE(table.addStationMapping(8, 1000, QString(), QStringLiteral("1313"), false));
  // Stepping by number wraps from the last record to the first.
  EXPECT_EQ(table.getNextStationByNumProgItem(7, QStringLiteral("1313"))->getNumber(), 7);
  EXPECT_EQ(table.getExtMax(QStringLiteral("1399")), -1);
}

TEST(StationMappingTableTest, SteppingByExtensionSkipsGapsWithinTheBounds) {
  StationMappingTable table;
  // Stations 1-4 with extensions 100, 103, 101, 110; a line with 102 is another program's.
  const int exts[] = {100, 103, 101, 110};
  // Numbers count from 1 and the array from 0, so station 2 gets 103 and station 3 gets 101;
  // number order and extension order differ on purpose.
  for (int n = 1; n <= 4; ++n) table.addStationMapping(n, exts[n - 1], QString(), QStringLiteral("1311"), false);
  table.addStationMapping(1, 102, QString(), QStringLiteral("1313"), false);
  const QString stations = QStringLiteral("1311");
  struct Case {
    int current, bound;
    int expected;  // the record's number, 0 for none
  };
  // From 100 the next is 101, station 3. From 101 it is 103, station 2, because 102 belongs to
  // 1313. From 103 a bound of 109 stops short of 110, while a bound of 110 includes it and gives
  // station 4. Nothing follows 110.
  for (const Case& c : {Case{100, 999, 3}, Case{101, 999, 2}, Case{103, 109, 0}, Case{103, 110, 4}, Case{110, 999, 0}})
    EXPECT_EQ(table.getNextStationByExtProgItem(c.current, 0, 0, c.bound, stations).value_or(
                  StationMappingInfo(0, 0, QString(), QString())).getNumber(), c.expected)
        << c.current;
  // With -1 as the current extension the search begins at the second argument and may return it:
  // 103 itself is station 2.
  EXPECT_EQ(table.getNextStationByExtProgItem(-1, 103, 0, 999, stations)->getNumber(), 2);
  EXPECT_FALSE(table.getNextStationByExtProgItem(100, QString()));
  // Going down from 110 passes over the unused 109 to 104 and finds 103.
  EXPECT_EQ(table.getPrevStationByExtProgItem(110, 1, 100, stations)->getStationExt(), 103);
  // The next lower station has 101, which is under the bound of 102, and 102 itself belongs to the
  // other program.
  EXPECT_EQ(table.getPrevStationByExtProgItem(103, 1, 102, stations), std::nullopt);
  EXPECT_EQ(table.getPrevStationByExtProgItem(-1, 1, 101, stations)->getNumber(), 3);
  // The same step with 1 as second argument found 103; with 0 it finds nothing.
  EXPECT_FALSE(table.getPrevStationByExtProgItem(110, 0, 100, stations));
  EXPECT_EQ(table.getPortByIntExtension(QStringLiteral("100"), {stations}), -1);

  // The controller's entry-index forms: entry index = number - 1, stepping by extension.
  WindowStationMapping window(table, nullptr);
  EXPECT_EQ(window.entryIndexByExt(101, stations), 2);
  // 102 is in the table, but as a record of 1313, so asking for it under 1311 gives -1.
  EXPECT_EQ(window.entryIndexByExt(102, stations), -1);
  EXPECT_EQ(window.nextEntryIndexByExt(0, stations), 2);  // 100 -> 101
  EXPECT_EQ(window.nextEntryIndexByExt(2, stations), 1);  // 101 -> 103
  // Index 3 is station 4 with 110, the highest extension, and this form does not wrap round.
  EXPECT_EQ(window.nextEntryIndexByExt(3, stations), -1);
  EXPECT_EQ(window.stationExtOfEntryIndex(3), 110);
  const auto ref = window.getStationMappingByExtProgItem(103, stations);
  ASSERT_TRUE(ref);
  // 103 is station 2, and ports of 1311 are the number less one.
  EXPECT_EQ(window.logicalPort(*ref), 1);
  // The table holds four records of 1311 and the answer is still false, so records alone do not
  // make a program item present.
  EXPECT_FALSE(window.hasProgItem(stations));
}

}  // namespace
}  // namespace zvk
