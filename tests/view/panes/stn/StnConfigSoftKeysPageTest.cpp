// The soft-keys page: functions and personal speed dials assigned by clicking the drawn
// telephone face, speed-dial names taken from the station's speed-dial records (the shared
// record fixture), the station types that may use the page, and the ShowSpeedDialNames
// preference written only when it changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "utils/JavaProperties.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/stn/config/StnConfigSoftKeysPage.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/sys/speeddial/SpeedDialTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// The records of the shared speed-dial fixture that round-trip, as (hex, name).
QList<std::pair<QString, QString>> fixtureRecords() {
  QList<std::pair<QString, QString>> out;
  // The pairs have no place for a separate declared length, so records whose declared length is
  // not their size are left out, as are those that do not encode back to the same bytes.
  for (const auto& r : test::speeddial::fixtureRecords())
    if (r.declaredIsSize && r.roundTrip) out.append({QString::fromLatin1(r.bytes.toHex()), r.expected.name});
  return out;
}

class StnConfigSoftKeysPageTest : public ::testing::Test {
 protected:
  // Stores the station type before the page is shown, since the type decides whether the page can
  // be used. The default, 03, is one of the types that may use it.
  StnConfigSoftKeysPage* show(const char* type = "03") {
    putConfig(bench, "Station Config", {"2101"}, stationItem("2101", "0000", {{"01", type}}));
    auto* page = bench.showPage<StnConfigSoftKeysPage>("Station Config", "Soft Keys");
    EXPECT_NE(page, nullptr);
    return page;
  }
  static void click(StnConfigSoftKeysPage* page, int key) {
    PageTestBench::click(page->keyGrid()->key(key)->getKeyBtn());
  }
  // Gives an empty array when the file cannot be opened, so a file absent both before and after a
  // step compares as unchanged.
  QByteArray prefsFile() {
    QFile f(bench.app().getPrefsFilename());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  PageTestBench bench;
};

// Builds the twelve key fields of an entry from a map of key number to code. A key not in the map
// gets 00.
QByteArray softKeyFields(const QMap<int, QString>& keys) {
  return numberedFields(12, "1", [&](int k) { return keys.value(k, QStringLiteral("00")); });
}

TEST_F(StnConfigSoftKeysPageTest, FunctionsAndSpeedDialsAreAssignedByClickingTheFace) {
  StnConfigSoftKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->numberField()->isEnabled());
  PageTestBench::choose(page->typeBox(), "Menu");
  click(page, 7);
  PageTestBench::choose(page->typeBox(), "Personal Speed Dial");
  EXPECT_TRUE(page->numberField()->isEnabled());
  // Each click assigns the number shown and then moves it on by one, going round after 20: key 1
  // gets 19, key 2 gets 20, key 3 gets 1, and the field is left at 2. The codes saved below are
  // the number plus ten: 19 is 1d, 20 is 1e and 1 is 0b.
  PageTestBench::typeInto(page->numberField(), "19");
  for (int k : {1, 2, 3}) click(page, k);
  EXPECT_EQ(page->numberField()->text(), "2");
  // Number 20 is already on key 2. The same speed dial may sit on two keys, so both are saved as
  // 1e.
  PageTestBench::typeInto(page->numberField(), "20");
  click(page, 12);
  EXPECT_EQ(page->keyGrid()->keyText(1), "SPD 19");
  EXPECT_EQ(page->keyGrid()->keyText(7), "Menu");
  // Choosing a type without clicking a key assigns nothing, so no key changes in the saved
  // fragment.
  PageTestBench::choose(page->typeBox(), "Calls  00");
  EXPECT_FALSE(page->numberField()->isEnabled());
  shoot(page, "stn-soft-keys");
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(groupFragment(
      "Station Config", 1,
      R"(<Prog-item name="2124" length="1"><Prog-entry name="0000" length="0c">)" +
          softKeyFields({{1, "1d"}, {2, "1e"}, {3, "0b"}, {7, "05"}, {12, "1e"}}) + "</Prog-entry></Prog-item>")));
}

TEST_F(StnConfigSoftKeysPageTest, SpeedDialNamesComeFromTheStationsRecords) {
  const auto records = fixtureRecords();
  // The loop further down reads the first three records by index.
  ASSERT_GE(records.size(), 3);
  QList<std::pair<QString, QString>> fields;
  // Field names are two hexadecimal digits counted from 01, so the tenth record would go to field
  // 0a.
  for (int i = 0; i < records.size(); ++i) fields.append({QStringLiteral("%1").arg(i + 1, 2, 16, QLatin1Char('0')), records[i].first});
  putConfig(bench, "Station Config", {"2151", "2124"},
            stationItem("2151", "0000", fields) +
                stationItem("2124", "0000", {{"01", "0b"}, {"02", "0c"}, {"03", "0d"}, {"04", "02"}}));
  StnConfigSoftKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  // Until the box is ticked, a key shows the number of its speed dial even where the record has a
  // name.
  EXPECT_EQ(page->keyGrid()->keyText(2), "SPD 2");
  PageTestBench::click(page->namesBox());
  for (int k = 1; k <= 3; ++k) {
    const QString name = records[k - 1].second;
    // A record without a name falls back to its number on the key, while getSpeedDialName still
    // returns the empty name.
    EXPECT_EQ(page->keyGrid()->keyText(k), name.isEmpty() ? QStringLiteral("SPD %1").arg(k) : name) << k;
    EXPECT_EQ(page->getSpeedDialName(k), name);
  }
  EXPECT_EQ(page->keyGrid()->keyText(4), "Extension");
  // The box alone marks nothing modified.
  EXPECT_FALSE(page->isModified());
}

TEST_F(StnConfigSoftKeysPageTest, OnlySuperDisplayStationsMayUseThePage) {
  struct Case {
    const char* type;
    bool usable;
  };
  for (const Case& c : {Case{"03", true}, Case{"07", true}, Case{"02", false}, Case{"09", false}}) {
    SCOPED_TRACE(c.type);
    // Stores the new type and shows the page again, so the widgets are checked as they stand for
    // that type.
    StnConfigSoftKeysPage* page = show(c.type);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->typeBox()->isEnabled(), c.usable);
    EXPECT_EQ(page->keyGrid()->key(1)->getKeyBtn()->isEnabled(), c.usable);
  }
}

TEST_F(StnConfigSoftKeysPageTest, ThePreferenceIsWrittenOnlyWhenItChanged) {
  StnConfigSoftKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  // Taken once the page is open, so that only what the edit and the save write can make a
  // difference.
  const QByteArray before = prefsFile();
  PageTestBench::choose(page->typeBox(), "Page");
  // A changed key gives the page something to save, so the file is compared after a real save.
  click(page, 5);
  leaveTab(bench, page);
  EXPECT_EQ(prefsFile(), before);

  PageTestBench::selectTab(page->tabSet(), page->tabSet()->indexOf(page));
  PageTestBench::click(page->namesBox());
  leaveTab(bench, page);
  EXPECT_TRUE(prefsFile().contains("ShowSpeedDialNames=true"));
  const auto value = bench.app().getPrefValues({QStringLiteral("ShowSpeedDialNames")});
  // Must stop the test here if the list is empty, because front() on an empty container is
  // undefined.
  ASSERT_FALSE(value.empty());
  EXPECT_EQ(value.front().value_or(QString()), "true");

  // A change made elsewhere reaches the box without marking the page modified.
  JavaProperties prefs = bench.app().getAllPrefsProperties();
  prefs.setProperty(QStringLiteral("ShowSpeedDialNames"), QStringLiteral("false"));
  ASSERT_TRUE(bench.app().savePreferences(prefs));
  // The page is told of the change by this call; the box is checked only after it.
  bench.app().fireStateChanged();
  EXPECT_FALSE(page->namesBox()->isChecked());
  EXPECT_FALSE(page->isModified());
}

}  // namespace
}  // namespace zvk
