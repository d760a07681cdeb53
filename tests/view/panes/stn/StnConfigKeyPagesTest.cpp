// The DSS-keys and key-ring pages: DSS keys assigned by extension with the field stepping on,
// keys keeping their station's port through a renumbering, unreadable stored values kept; key
// ring types offered only for keys that ring, a stored ring type past the list kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "support/LogCapture.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/stn/config/StnConfigDSSKeysPage.h"
#include "view/panes/stn/config/StnConfigKeyRingPage.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Builds program 1311 with one entry per list position, so the position is the port: index 3
// holding 103 is entry 0003 with data 0067. A -1 writes ffff, which takes the extension away from
// that port.
QByteArray extensions(const QList<int>& exts) {
  QByteArray items = R"(<Prog-item name="1311">)";
  for (int i = 0; i < exts.size(); ++i)
    items += QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01">%2</Prog-data></Prog-entry>)")
                 .arg(i, 4, 16, QLatin1Char('0'))
                 .arg(exts[i] < 0 ? QStringLiteral("ffff") : QStringLiteral("%1").arg(exts[i], 4, 16, QLatin1Char('0')))
                 .toUtf8();
  return items + "</Prog-item>";
}

// The 24 fields of one key program, `other` for the keys not listed.
QByteArray fields24(const QMap<int, QString>& keys, const char* length, const QString& other) {
  // The field width is passed in because the two pages differ: DSS keys store two bytes each, ring
  // types one.
  return numberedFields(24, length, [&](int n) { return keys.value(n, other); });
}

QByteArray keyFragment(const char* prog, const char* entry, const QByteArray& fields) {
  return groupFragment("Station Config", 1,
                       QByteArray(R"(<Prog-item name=")") + prog + R"(" length="1"><Prog-entry name=")" + entry +
                           R"(" length="18">)" + fields + "</Prog-entry></Prog-item>");
}

class StnConfigDSSKeysPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.emptyNumbering();  // only the eight stations below are numbered
    putConfig(bench, "System Numbering", {"1311"}, extensions({100, 101, 102, 103, 104, 105, 106, 107}));
  }
  StnConfigDSSKeysPage* show() {
    auto* page = bench.showPage<StnConfigDSSKeysPage>("Station Config", "DSS Keys");
    // The failure is recorded without stopping, as a function with a return value cannot use
    // ASSERT. Callers check for null themselves.
    EXPECT_NE(page, nullptr);
    return page;
  }
  static void click(StnConfigDSSKeysPage* page, int key) {
    PageTestBench::click(page->keyGrid()->key(key)->getKeyBtn());
  }
  PageTestBench bench;
};

TEST_F(StnConfigDSSKeysPageTest, ClickingKeysAssignsStationsInExtensionOrder) {
  StnConfigDSSKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->extensionField(), "100");
  // Keys 1 to 3 take 100, 101 and 102, and the field moves on after each click, ending at 103.
  for (int k = 1; k <= 3; ++k) click(page, k);
  EXPECT_EQ(page->keyGrid()->keyText(3), "102");
  EXPECT_EQ(page->extensionField()->text(), "103");
  // At the highest extension the field stays.
  PageTestBench::typeInto(page->extensionField(), "107");
  click(page, 11);
  EXPECT_EQ(page->extensionField()->text(), "107");
  // An empty field clears the key.
  page->extensionField()->clear();
  // Key 2 held 101 from the loop above, so this clears an assigned key and not one that was
  // already empty. That is why it is absent from the expected map and falls back to FFFF.
  click(page, 2);
  EXPECT_EQ(page->keyGrid()->keyText(2), "Undefined");
  leaveTab(bench, page);
  // Keys store ports and not extensions: 100, 102 and 107 are saved as 0000, 0002 and 0007.
  EXPECT_TRUE(bench.lastFragmentIs(
      keyFragment("2123", "0000", fields24({{1, "0000"}, {3, "0002"}, {11, "0007"}}, "2", "FFFF"))));
}

TEST_F(StnConfigDSSKeysPageTest, KeysFollowARenumberingAndKeepUnreadableValues) {
  putConfig(bench, "Station Config", {"2123"},
            stationItem("2123", "0000", {{"01", "0003"}, {"02", "ffff"}, {"03", "0001"}}));
  StnConfigDSSKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->keyGrid()->keyText(1), "103");
  EXPECT_EQ(page->keyGrid()->keyText(2), "Undefined");
  // Station 4 becomes 203; station 2 loses its extension.
  putConfig(bench, "System Numbering", {"1311"}, extensions({100, -1, 102, 203, 104, 105, 106, 107}));
  EXPECT_EQ(page->keyGrid()->keyText(1), "203");
  // Port 1 has no extension left to show, but the key still holds it. The fragment below must
  // contain 0001 for key 3, so that the key works again if the station gets a number back.
  EXPECT_EQ(page->keyGrid()->keyText(3), "Undefined");
  PageTestBench::typeInto(page->extensionField(), "104");
  // A new assignment on another key gives the page a change to save; 104 is port 4, hence 0004.
  click(page, 24);
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(
      keyFragment("2123", "0000", fields24({{1, "0003"}, {3, "0001"}, {24, "0004"}}, "2", "FFFF"))));
}

TEST_F(StnConfigDSSKeysPageTest, AShortOrLongStoredValueIsKeptAndTheOthersLoad) {
  StnConfigDSSKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  // The capture has to exist before the load, since it is the load that writes the message.
  test::LogCapture log;
  // Key 1 has three bytes where a DSS key takes two. It shows "Undefined" and its text is held in
  // keptHex, while key 2 after it still loads as port 5, extension 105.
  page->invokeLoadValues(looseItem("2123", "0000", {{"01", "000102"}, {"02", "0005"}, {"05", "ffff"}}));
  EXPECT_TRUE(log.contains("ProgItem 2123:  not enough data fields"));
  EXPECT_EQ(page->keyGrid()->keyText(1), "Undefined");
  EXPECT_EQ(page->keyGrid()->keyText(2), "105");
  EXPECT_EQ(page->keyAt(1).keptHex, "000102");
}

TEST_F(StnConfigDSSKeysPageTest, StationTypeDrawsTheUsableKeys) {
  StnConfigDSSKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* code;
    int usable;
  };
  // The page is already on show when each type arrives, so this checks that it redraws on the new
  // data. The codes cover no keys, 8, 12 and the full 24.
  for (const Case& c : {Case{"08", 8}, Case{"09", 0}, Case{"05", 12}, Case{"07", 24}}) {
    putConfig(bench, "Station Config", {"2101"}, stationItem("2101", "0000", {{"01", c.code}}));
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(page->keyGrid()->key(k)->isActive(), k <= c.usable) << c.code << " " << k;
  }
  shoot(page, "stn-dss-keys");
}

TEST(StnConfigKeyRingPageTest, RingTypesOnlyForKeysThatRingAndAllKeysSaved) {
  PageTestBench bench;
  // Key 1 is a line, key 2 a park orbit and key 4 unreadable, which gives ringing and non-ringing
  // keys side by side. Ring types are stored for keys 2, 5 and 6, and 07 is a value the list does
  // not offer.
  putConfig(bench, "Station Config", {"2101", "2121", "2122"},
            stationItem("2101", "0000", {{"01", "01"}}) +
                stationItem("2121", "0000", {{"01", "030001"}, {"02", "040041"}, {"03", "070003"}, {"04", "2a0000"}}) +
                stationItem("2122", "0000", {{"02", "02"}, {"05", "03"}, {"06", "07"}}));
  auto* page = bench.showPage<StnConfigKeyRingPage>("Station Config", "Key Ring");
  ASSERT_NE(page, nullptr);
  shoot(page, "stn-key-ring");
  StnKeyGrid* grid = page->keyGrid();
  EXPECT_EQ(grid->keyText(1), "Line 1");
  EXPECT_EQ(grid->keyText(4), "Undefined");
  EXPECT_TRUE(grid->ringKey(1)->isRingDownBoxEnabled());
  // The box is disabled for key 2 even though it has a stored ring type, because what counts is
  // the key's function.
  EXPECT_FALSE(grid->ringKey(2)->isRingDownBoxEnabled());
  EXPECT_FALSE(grid->ringKey(3)->isRingDownBoxEnabled());
  EXPECT_FALSE(grid->ringKey(4)->isRingDownBoxEnabled());
  EXPECT_EQ(grid->ringKey(5)->getRingTypeCobox()->currentText(), "Type-C");
  // A station of type 1 has keys 1-12.
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(grid->key(k)->isActive(), k <= 12) << k;
  // Type-A is stored as 01, just as the stored 03 of key 5 shows as Type-C.
  PageTestBench::choose(grid->ringKey(1)->getRingTypeCobox(), "Type-A");
  EXPECT_TRUE(page->isModified());
  leaveTab(bench, page);
  // Key 2 keeps its ring type although it does not ring; key 6's type past the list is kept.
  EXPECT_TRUE(bench.lastFragmentIs(
      keyFragment("2122", "0000", fields24({{1, "01"}, {2, "02"}, {5, "03"}, {6, "07"}}, "1", "00"))));
}

TEST(StnConfigKeyRingPageTest, AStationWithoutItsEntryShowsNoneOfThePreviousStationsRingTypes) {
  PageTestBench bench;
  putConfig(bench, "Station Config", {"2121", "2122"},
            stationItem("2121", "0000", {{"01", "030001"}}) + stationItem("2122", "0000", {{"01", "03"}}));
  auto* page = bench.showPage<StnConfigKeyRingPage>("Station Config", "Key Ring");
  ASSERT_NE(page, nullptr);
  // Establishes that station 1 really shows a ring type, so that "Normal" after the change proves
  // it was cleared.
  ASSERT_EQ(page->keyGrid()->ringKey(1)->getRingTypeCobox()->currentText(), "Type-C");
  // The entry is removed before station 2 is chosen, so the page finds nothing to load for it.
  ASSERT_TRUE(bench.app().getProgItem(QStringLiteral("2122"))->removeProgEntry(QStringLiteral("0001")));
  chooseStation(bench, 2);
  EXPECT_FALSE(page->isEnabled());
  EXPECT_EQ(page->keyGrid()->ringKey(1)->getRingTypeCobox()->currentText(), "Normal");
  // With no entry the key text is empty, unlike an unreadable key, which shows "Undefined".
  EXPECT_EQ(page->keyGrid()->keyText(1), "");
  // Cleared so that the check covers just leaving the tab: a disabled page must not write values
  // for a station that has no entry.
  bench.clearFragments();
  leaveTab(bench, page);
  EXPECT_TRUE(bench.fragments().isEmpty());
}

}  // namespace
}  // namespace zvk
