// The feature-keys page and its key codec: each stored key read on its own (an unreadable
// key shows "Undefined" and is written back byte for byte), keys assigned by clicking with the
// data stepping on, keys keeping their station's port through a renumbering, the station type
// colouring, and the tab set keeping the station when the page refuses to save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "support/LogCapture.h"
#include "view/ViewTestSupport.h"
#include "view/dialogs/CopyDlg.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/stn/config/StnConfigFeatureKeysPage.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnFeatureKeyCodec.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Extensions in a numbering program: entry i gets extensions[i] (-1: none).
QByteArray numberingItem(const char* prog, const QList<int>& extensions) {
  // Entry names and extensions are both written as four hex digits, so extension 107 at index 7
  // becomes entry 0007 holding 006b, and -1 becomes ffff.
  QByteArray items = QByteArray("<Prog-item name=\"") + prog + "\">";
  for (int i = 0; i < extensions.size(); ++i)
    items += QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01">%2</Prog-data></Prog-entry>)")
                 .arg(i, 4, 16, QLatin1Char('0'))
                 .arg(extensions[i] < 0 ? QStringLiteral("ffff") : QStringLiteral("%1").arg(extensions[i], 4, 16, QLatin1Char('0')))
                 .toUtf8();
  return items + "</Prog-item>";
}

// The 24 key fields of 2121 as the fragment writes them, from the keys that differ from the
// template's "00ffff".
QByteArray keyFields(const QMap<int, QString>& keys) {
  // The map is keyed by key number starting at 1, and a number missing from it falls back to
  // 00ffff. A case therefore names just the keys it changes, while the comparison still covers the
  // full set of 24.
  return numberedFields(24, "3", [&](int n) { return keys.value(n, QStringLiteral("00ffff")); });
}

QByteArray keysFragment(const char* entry, const QMap<int, QString>& keys) {
  // The entry length 18 is hex for the 24 fields inside it, so it has to change together with the
  // count in keyFields.
  return groupFragment("Station Config", 1,
                       QByteArray(R"(<Prog-item name="2121" length="1"><Prog-entry name=")") + entry +
                           R"(" length="18">)" + keyFields(keys) + "</Prog-entry></Prog-item>");
}

class StnConfigFeatureKeysPageTest : public ::testing::Test {
 protected:
  // The default argument gives the fixture the default constructor TEST_F needs, and still lets a
  // derived fixture build the bench for another system type before SetUp runs.
  explicit StnConfigFeatureKeysPageTest(const char* type = "ZVK-80/160") : bench{QString::fromLatin1(type)} {}
  void SetUp() override {
    // The numbering is emptied first so that extensions already on the bench cannot come between
    // the ones set here. The stepping tests depend on knowing exactly which extension follows
    // which.
    bench.emptyNumbering();
    // Stations 1-8 have extensions 100-107; the door-box phone (1316) 300; the voice-mail
    // ports (1312) 400 and 401.
    putConfig(bench, "System Numbering", {"1311", "1312", "1316"},
              numberingItem("1311", {100, 101, 102, 103, 104, 105, 106, 107}) +
                  numberingItem("1312", {400, 401}) + numberingItem("1316", {300}));
  }
  StnConfigFeatureKeysPage* show() {
    auto* page = bench.showPage<StnConfigFeatureKeysPage>("Station Config", "Feature Keys");
    // A fatal ASSERT cannot be used in a function that returns a value, so this records the
    // failure and returns the null page. Each caller has to assert on the result before using it.
    EXPECT_NE(page, nullptr);
    return page;
  }
  void click(StnConfigFeatureKeysPage* page, int key) {
    // Keys are numbered from 1 to 24, matching the field numbers in program 2121, so no offset is
    // applied.
    PageTestBench::click(page->keyGrid()->key(key)->getKeyBtn());
  }
  PageTestBench bench;
};

class StnConfigFeatureKeysPage40Test : public StnConfigFeatureKeysPageTest {
 protected:
  StnConfigFeatureKeysPage40Test() : StnConfigFeatureKeysPageTest("ZVK-40") {}
};

// ---------------------------------------------------------------- codec

TEST_F(StnConfigFeatureKeysPageTest, CodecReadsEachKeyOnItsOwn) {
  const StnKeyFunctions functions(bench.area());
  // This stands in for the extension lookup. Function code 5 knows the single port 0003 and
  // returns nothing for others, which produces the bare "Hotline" of 050009. Other codes get their
  // data as a decimal number, so 0041 gives 65.
  const auto lookup = [](int code, const QString& data) -> std::optional<QString> {
    if (code == 5) return data == QLatin1String("0003") ? std::optional<QString>("103") : std::nullopt;
    return QString::number(data.toInt(nullptr, 16));
  };
  // A stored key is two hex digits of function code followed by four of data: 040041 is function
  // 04 with data 0x41, shown as orbit 65. The written text can differ from the stored one. Upper
  // case becomes lower case, schedule 0 becomes 1, and functions without data, such as 1d, get
  // ffff in place of whatever was stored.
  struct Case {
    const char* stored;
    const char* shortText;
    const char* fullText;
    const char* written;  // what a save writes back
  };
  const Case cases[] = {
      {"030005", "Line 5", "Line 5", "030005"},
      {"040041", "Park 65", "Park Orbit 65", "040041"},
      {"11ffff", "Record Me", "Voice Mail Record Me", "11ffff"},
      {"11FFFF", "Record Me", "Voice Mail Record Me", "11ffff"},
      {"210003", "Sched 3 Man1", "Schedule 3 - Manual 1", "210003"},
      {"210000", "Sched 1 Man1", "Schedule 1 - Manual 1", "210001"},
      {"050003", "Hotline 103", "Hotline 103", "050003"},
      // A port no numbering program maps any more keeps its port.
      {"050009", "Hotline", "Hotline", "050009"},
      {"1d1234", "Intercom", "Intercom", "1dffff"},
      {"0c0005", "reserved-1", "reserved-1", "0cffff"},
      // Unreadable keys: shown "Undefined", written back unchanged.
      {"2a1234", "Undefined", "Undefined", "2a1234"},
      {"ff0001", "Undefined", "Undefined", "ff0001"},
      {"220009", "Undefined", "Undefined", "220009"},
      {"zz0001", "Undefined", "Undefined", "zz0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto key = StnFeatureKeyCodec::decode(QString::fromLatin1(c.stored), functions, lookup);
    // An unreadable key of the right length still decodes to a value, one that shows "Undefined".
    // The assertion also guards the dereferences below.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->shortText, c.shortText);
    EXPECT_EQ(key->fullText, c.fullText);
    EXPECT_EQ(StnFeatureKeyCodec::encode(*key), c.written);
  }
  // Four digits instead of six is the case where decoding gives no key at all, so callers must
  // tell a missing result from an "Undefined" key.
  EXPECT_FALSE(StnFeatureKeyCodec::decode(QStringLiteral("0300"), functions, lookup).has_value());
  // A default-constructed key encodes to the same text the template holds for an unassigned key,
  // so untouched keys and new ones save alike.
  EXPECT_EQ(StnFeatureKeyCodec::encode(StnFeatureKey{}), "00ffff");
  EXPECT_EQ(functions.listNames().size(), 35);
}

// ---------------------------------------------------------------- assigning keys

struct AssignCase {
  const char* what;
  // The action receives the click function as well as the page, so a case can mix choices, typing
  // and clicks in whatever order it needs.
  std::function<void(StnConfigFeatureKeysPage*, const std::function<void(int)>& click)> act;
  QMap<int, QString> keys;  // the keys the fragment holds (others "00ffff")
  // This is compared straight after the action and before the tab is left, so it shows where the
  // last click moved the data.
  const char* fieldAfter;   // the data field's text afterwards
};

// Runs the cases one after another on the same bench and station. Each one acts on the page,
// leaves the tab to make it save, compares the whole fragment with the expected keys, and then
// resets the page. An ASSERT failing in here ends this function, so the remaining cases are
// skipped.
void runAssignCases(PageTestBench& bench, const QList<AssignCase>& cases,
                    const std::function<StnConfigFeatureKeysPage*()>& show) {
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    StnConfigFeatureKeysPage* page = show();
    ASSERT_NE(page, nullptr);
    c.act(page, [page](int key) { PageTestBench::click(page->keyGrid()->key(key)->getKeyBtn()); });
    EXPECT_EQ(page->dataField()->text(), c.fieldAfter);
    leaveTab(bench, page);
    EXPECT_TRUE(bench.lastFragmentIs(keysFragment("0000", c.keys)));
    // Back to the template for the next case.
    bench.answerQuestions(true);
    // Leaving the tab moved away from the page, so it is selected again before the Default button
    // is pressed. Without the reset, keys from this case would turn up in the next case's
    // fragment.
    PageTestBench::selectTab(page->tabSet(), page->tabSet()->indexOf(page));
    pressCommand(bench, "DefaultBtn");
  }
}

TEST_F(StnConfigFeatureKeysPage40Test, KeysTakeTheDataAndTheDataStepsOn) {
  const QList<AssignCase> cases{
      {"lines 1, 2, 3",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Line");
         click(1), click(2), click(3);
       },
       {{1, "030001"}, {2, "030002"}, {3, "030003"}}, "4"},
      {"after the last line of a ZVK-40, line 1",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Line");
         PageTestBench::typeInto(p->dataField(), "16");
         click(24);
       },
       {{24, "030010"}}, "1"},
      {"orbits 60 to 65, and 60 after 69",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Park Orbit");
         for (int k = 1; k <= 6; ++k) click(k);
         PageTestBench::typeInto(p->dataField(), "69");
         click(7);
       },
       {{1, "04003c"}, {2, "04003d"}, {3, "04003e"}, {4, "04003f"}, {5, "040040"}, {6, "040041"}, {7, "040045"}},
       "60"},
      {"page zone 0 after 8",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Page Zone");
         PageTestBench::typeInto(p->dataField(), "8");
         click(1);
       },
       {{1, "0d0008"}}, "0"},
      {"line group stays",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Fixed Loop");
         click(1), click(2);
       },
       {{1, "02005a"}, {2, "02005a"}}, "90"},
      {"record to my mailbox",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Voice Mail Record");
         // With the box ticked the key stores ffff instead of a port, and the data field stays at
         // 100 because its value was not used.
         PageTestBench::click(p->mailboxBox());
         click(2);
         EXPECT_EQ(p->keyGrid()->keyText(2), "Record Me");
       },
       {{2, "11ffff"}}, "100"},
      {"schedule 3 of Manual 1",
       [](auto* p, auto click) {
         PageTestBench::choose(p->functionBox(), "Schedule - Manual 1");
         // The schedule number comes from its own box, so the data field is empty here and the key
         // takes 0003 from the box. The key face shows the short text and the tooltip the full
         // one.
         PageTestBench::choose(p->scheduleBox(), "3");
         click(5);
         EXPECT_EQ(p->keyGrid()->keyText(5), "Sched 3 Man1");
         EXPECT_EQ(p->keyGrid()->key(5)->textArea()->toolTip(), "Schedule 3 - Manual 1");
       },
       {{5, "210003"}}, ""},
  };
  runAssignCases(bench, cases, [this] { return show(); });
}

TEST_F(StnConfigFeatureKeysPageTest, HotlinesStepThroughStationsTheDoorBoxAndVoiceMailPorts) {
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(page->functionBox(), "Hotline");
  // Choosing the function fills in the lowest extension, so a key could be assigned without
  // typing.
  EXPECT_EQ(page->dataField()->text(), "100");
  PageTestBench::typeInto(page->dataField(), "107");
  QStringList shown;
  // Five clicks for four remaining extensions: starting at 107 the data goes to 300, 400 and 401,
  // and the fifth click finds nothing higher and repeats 401.
  for (int k = 1; k <= 5; ++k) {
    click(page, k);
    shown << page->keyGrid()->keyText(k);
  }
  EXPECT_EQ(shown, (QStringList{"Hotline 107", "Hotline 300", "Hotline 400", "Hotline 401", "Hotline 401"}));
  EXPECT_EQ(page->dataField()->text(), "401");
  leaveTab(bench, page);
  // Ports outside the station program are looked up in the mapping table instead of being written
  // as constants. A missing extension gives "?", which makes the comparison fail with a readable
  // value.
  const auto port = [&](const char* ext, const char* prog) {
    return bench.area().getStationMappingTable()->getPortForExtension(ext, {prog}).value_or("?");
  };
  EXPECT_EQ(bench.fieldHex("2121", "0000", "01"), "050007");
  EXPECT_EQ(bench.fieldHex("2121", "0000", "02"), "05" + port("300", "1316"));
  EXPECT_EQ(bench.fieldHex("2121", "0000", "03"), "05" + port("400", "1312"));
  EXPECT_EQ(bench.fieldHex("2121", "0000", "05"), "05" + port("401", "1312"));
}

// Ctrl+Z back over a function chosen after "Record to My Mailbox" was ticked: the choice put
// back shows the box unticked, as any choice of the function does, and the next Ctrl+Z undoes
// the tick, leaving the box unticked as it was before it. Ctrl+Y ticks it again. A key assigned
// then takes the data field's station, not the station's own mailbox.
TEST_F(StnConfigFeatureKeysPageTest, UndoingTheMailboxTickAfterAnotherChoiceLeavesItUnticked) {
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  QComboBox* function = page->functionBox();
  QCheckBox* mailbox = page->mailboxBox();
  QLineEdit* data = page->dataField();
  ASSERT_TRUE(PageTestBench::choose(function, "Voice Mail Record"));
  PageTestBench::typeInto(data, "103");
  PageTestBench::click(mailbox);
  ASSERT_TRUE(mailbox->isChecked());
  ASSERT_FALSE(data->isEnabled());
  ASSERT_TRUE(PageTestBench::choose(function, "Call Timer (1=Manual, 2=Auto)"));
  ASSERT_FALSE(mailbox->isChecked());
  // Ctrl+Z is sent to the data field, so it must hold the focus for the undo to start from there.
  data->setFocus();
  // The number of undo steps back to the earlier function is not fixed here, so the loop presses
  // until that function returns and gives up after five. The assertion after it catches the case
  // where it was not reached.
  for (int i = 0; i < 5 && function->currentText() != "Voice Mail Record"; ++i)
    test::keyClickWithControl(data, Qt::Key_Z);
  ASSERT_EQ(function->currentText(), "Voice Mail Record");
  ASSERT_FALSE(mailbox->isChecked());
  ASSERT_TRUE(data->hasFocus());
  test::keyClickWithControl(data, Qt::Key_Z);
  EXPECT_FALSE(mailbox->isChecked()) << "the tick's undo ticked the box the choice put back unticked";
  EXPECT_TRUE(data->isEnabled());
  test::keyClickWithControl(data, Qt::Key_Y);
  EXPECT_TRUE(mailbox->isChecked());
  test::keyClickWithControl(data, Qt::Key_Z);
  ASSERT_FALSE(mailbox->isChecked());
  // The undo steps may have changed the field, so its text is set again before the key is
  // assigned. "Record 103" then proves the station was used, since a ticked box would give "Record
  // Me".
  data->setText("103");
  click(page, 2);
  EXPECT_EQ(page->keyGrid()->keyText(2), "Record 103");
}

// ---------------------------------------------------------------- loading

TEST_F(StnConfigFeatureKeysPageTest, AnUnreadableKeyShowsUndefinedAloneAndIsSavedBackUnchanged) {
  // Station 1 has no field for key 4, and station 2 has none for keys 3 and 4. Those gaps show
  // whether a load clears what the page held before.
  putConfig(bench, "Station Config", {"2121"},
            stationItem("2121", "0000", {{"01", "030005"}, {"02", "2a1234"}, {"03", "040041"}, {"05", "030007"}}) +
                stationItem("2121", "0001", {{"01", "ff0000"}, {"02", "1d0000"}, {"05", "00ffff"}}));
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->keyGrid()->keyText(1), "Line 5");
  EXPECT_EQ(page->keyGrid()->keyText(2), "Undefined");
  EXPECT_EQ(page->keyGrid()->keyText(3), "Park 65");
  EXPECT_EQ(page->keyGrid()->keyText(5), "Line 7");
  PageTestBench::choose(page->functionBox(), "Line");
  // Assigning the free key gives the page a change to save. The fragment carries the full set of
  // keys, so the unreadable 2a1234 must go out unchanged beside the new 030001.
  click(page, 4);
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(
      keysFragment("0000", {{1, "030005"}, {2, "2a1234"}, {3, "040041"}, {4, "030001"}, {5, "030007"}})));

  // The next station's bad first key leaves none of this station's keys on show.
  PageTestBench::selectTab(page->tabSet(), page->tabSet()->indexOf(page));
  // Stations are chosen by number from 1, while entries count from 0, so station 2 is entry 0001.
  chooseStation(bench, 2);
  EXPECT_EQ(page->keyGrid()->keyText(1), "Undefined");
  EXPECT_EQ(page->keyGrid()->keyText(2), "Intercom");
  // Key 3 has no stored field for this station, so "Park 65" here would be left over from station
  // 1.
  EXPECT_EQ(page->keyGrid()->keyText(3), "Undefined");
  EXPECT_EQ(page->keyGrid()->keyText(5), "Undefined");
  PageTestBench::choose(page->functionBox(), "Night");
  click(page, 24);
  leaveTab(bench, page);
  EXPECT_TRUE(bench.lastFragmentIs(keysFragment("0001", {{1, "ff0000"}, {2, "1dffff"}, {24, "12ffff"}})));
}

TEST_F(StnConfigFeatureKeysPageTest, KeysKeepTheirStationThroughARenumbering) {
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(page->functionBox(), "Call Coverage, Immediate Ring");
  PageTestBench::typeInto(page->dataField(), "103");
  click(page, 1);
  // The key holds the port and not the extension: 103 is the fourth station, which is port 3.
  EXPECT_EQ(page->keyAt(1).dataNumber, 3);
  ASSERT_TRUE(page->saveValues());
  // Station 4 becomes 203 and station 8 takes 103.
  putConfig(bench, "System Numbering", {"1311"}, numberingItem("1311", {100, 101, 102, 203, 104, 105, 106, 103}));
  // Extension 103 now belongs to port 7, so a key that remembered the extension would still show
  // 103. Following port 3 gives 203.
  EXPECT_EQ(page->keyGrid()->keyText(1), "CCK-Ring 203");
  PageTestBench::choose(page->functionBox(), "Night");
  // The first key was already saved, so a second assignment gives the page something to write when
  // the tab is left.
  click(page, 2);
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2121", "0000", "01"), "060003");
}

TEST_F(StnConfigFeatureKeysPageTest, StationTypeDrawsTheUsableKeysAndOthersStillSave) {
  putConfig(bench, "Station Config", {"2101"}, stationItem("2101", "0000", {{"01", "08"}}));
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  shoot(page, "stn-feature-keys");
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(page->keyGrid()->key(k)->isActive(), k <= 8) << k;
  PageTestBench::choose(page->functionBox(), "Flash");
  // Key 20 lies past the eight keys this station type has. The inactive state affects how it is
  // drawn, not whether it can be assigned; its field name is 14, which is 20 in hex.
  click(page, 20);
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2121", "0000", "14"), "1effff");
  struct TypeCase {
    const char* code;
    int usable;
  };
  // The type arrives while the page already exists, so the keys must be updated by the new data
  // itself. Types 00 and 09 leave no key active.
  for (const TypeCase& t : {TypeCase{"00", 0}, TypeCase{"01", 12}, TypeCase{"03", 24}, TypeCase{"09", 0}}) {
    putConfig(bench, "Station Config", {"2101"}, stationItem("2101", "0000", {{"01", t.code}}));
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(page->keyGrid()->key(k)->isActive(), k <= t.usable) << t.code << " " << k;
  }
}

TEST_F(StnConfigFeatureKeysPageTest, UnsavedKeysWinOverAnArrivingItem) {
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(page->functionBox(), "Split");
  click(page, 1);
  page->invokeLoadValues(looseItem("2121", "0000", {{"01", "030002"}}));
  EXPECT_EQ(page->keyGrid()->keyText(1), "Split");
  EXPECT_TRUE(page->isModified());
}

// ---------------------------------------------------------------- the tab set and a refused save

TEST_F(StnConfigFeatureKeysPageTest, ARefusedSaveKeepsTheStationAndOpensNoCopyDialog) {
  StnConfigFeatureKeysPage* page = show();
  ASSERT_NE(page, nullptr);
  bool copyOpened = false;
  // The runner captures a local variable by reference, so it has to be replaced before this test
  // returns, or a later copy would write to a dead variable.
  StnConfigTabbedPane::setCopyDialogRunner([&](CopyDlg&) { copyOpened = true; });
  PageTestBench::choose(page->functionBox(), "Line");
  click(page, 1);
  // A line past the system's last one.
  PageTestBench::typeInto(page->dataField(), "65");
  // Clearing here makes the empty check below cover just the two attempts, the station change and
  // the copy.
  bench.clearFragments();
  chooseStation(bench, 3);
  EXPECT_EQ(bar(bench)->getStnIndex(), 1);
  // The refusal must hold for the whole tab set: if other pages had moved to entry 0002, they
  // would show a different station from the page that refused.
  for (ZVKPage* p : page->tabSet()->pages()) EXPECT_EQ(p->entryNumber(), "0000");
  pressCommand(bench, "CopyBtn");
  EXPECT_FALSE(copyOpened);
  EXPECT_TRUE(bench.fragments().isEmpty());
  // The refused save must not drop the assignment, so the page still counts as modified and can be
  // saved once the data is corrected.
  EXPECT_TRUE(page->isModified());
  StnConfigTabbedPane::setCopyDialogRunner({});
}

}  // namespace
}  // namespace zvk
