// The Voice Mail group's Setup and Access pages on the page test bench: the template and
// other values loaded, edits made through the widgets, the fragment written when the tab
// is left, the operator and master extensions translated through the station mapping, the
// Mirelta card rule, refused saves and Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QUndoStack>
#include <functional>

#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"
#include "view/panes/voicemail/config/VoiceMailConfigAccessPage.h"
#include "view/panes/voicemail/config/VoiceMailConfigSetupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::vm;

// Station entry 0005 (logical port 5) has extension 106, entry 0004 extension 105; the first
// voice-mail port (1315 entry 0000, logical port 0158) has extension 500.
void putStations(PageTestBench& bench) {
  // The extensions are stored as four hex digits: 0069 is 105, 006a is 106 and 01f4 is 500. The
  // names fill a field of 18.
  put(bench, "System Numbering", {"1311", "1315"},
      item("1311", entry("0004", {"0069", padded("Desk", 18)}) + entry("0005", {"006a", padded("Front", 18)})) +
          item("1315", entry("0000", {"01f4", padded("VM", 18)})));
}

// Builds the fragment expected from the Setup page. The three items are written in full whichever
// field was edited, so a case passes the untouched values as well. Values and lengths are hex, as
// in length 12 for the 18-byte name, and ffff in a port field means that no extension is set.
QByteArray setupFragment(const QString& type, const QString& master, const QString& name, const QString& cos,
                         const QString& day, const QString& night, const QString& dial9, const QString& op) {
  return (groupOpen("Voice Mail", 3) +
          R"(<Prog-item name="4101" length="1"><Prog-entry name="0000" length="2">)" + data("01", "1", type) +
          data("02", "2", master) + R"(</Prog-entry></Prog-item>)" +
          R"(<Prog-item name="4111" length="1"><Prog-entry name="0000" length="4">)" + data("01", "12", name) +
          data("02", "1", cos) + data("03", "1", day) + data("04", "1", night) + R"(</Prog-entry></Prog-item>)" +
          R"(<Prog-item name="4112" length="1"><Prog-entry name="0000" length="2">)" + data("01", "1", dial9) +
          data("02", "2", op) + R"(</Prog-entry></Prog-item>)" + groupClose())
      .toUtf8();
}

VoiceMailConfigSetupPage* showSetup(PageTestBench& bench) {
  return bench.showPage<VoiceMailConfigSetupPage>("Voice Mail", "Setup");
}

// Leaving the tab is what makes a page save, so the tests switch to the other tab (0 is Setup, 1
// is Access) and let the bench settle before they look at the result.
void leave(PageTestBench& bench, ZVKPage* page, int toTab) {
  PageTestBench::selectTab(page->tabSet(), toTab);
  bench.settle();
}

TEST(VoiceMailConfigTabbedPaneTest, SetupAndAccessTabs) {
  PageTestBench bench;
  ZVKPage* page = bench.navigate("Voice Mail", "Setup");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->tabSet()->count(), 2);
  EXPECT_EQ(page->tabSet()->tabText(0), "Setup");
  EXPECT_EQ(page->tabSet()->tabText(1), "Access");
  // These numbers are also the type codes found in the data, as with 2 for Vellora in the cases
  // below, so they must not be renumbered.
  EXPECT_EQ(VoiceMailConfigSetupPage::NONE_TYPE, 0);
  EXPECT_EQ(VoiceMailConfigSetupPage::AUTOATTENDANT_TYPE, 1);
  EXPECT_EQ(VoiceMailConfigSetupPage::VELLORA_TYPE, 2);
  EXPECT_EQ(VoiceMailConfigSetupPage::MIRELTA_TYPE, 3);
}

// Each case: the system, values put in before the page shows, what the page shows, the
// edits made through its widgets and the fragment written on leaving the tab.
TEST(VoiceMailConfigSetupPageTest, LoadsEditsAndSavesTheFragment) {
  // One run of the page. An empty before leaves the template values in place; golden is compared
  // with the last fragment written.
  struct Case {
    const char* what;
    const char* system;
    std::function<void(PageTestBench&)> before;
    const char* shownType;
    const char* shownMaster;
    const char* shownOperator;
    std::function<void(VoiceMailConfigSetupPage*)> edit;
    QByteArray golden;
  };
  // An empty name is still sent as a full-width padded field.
  const QString noName = padded("", 18);
  // The dial-9 group is saved as its own number in hex: 5a is 90, 5c is 92 and 62 is 98. The toll
  // levels and the class of service are saved the same way, so level 3 becomes 03.
  const QList<Case> cases{
      {"template, day toll level 3", "ZVK-80/160", {}, "None", "", "",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "DayTollLevel"), "3"); },
       setupFragment("00", "ffff", noName, "01", "03", "00", "5a", "ffff")},
      {"ZVK-40 template, External saved as 4", "ZVK-40", {}, "None", "", "",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "Type"), "External"); },
       setupFragment("04", "ffff", noName, "01", "00", "00", "5a", "ffff")},
      {"ZVK-40 stored type 4 shows External",
       "ZVK-40",
       [](PageTestBench& b) {
         put(b, "Voice Mail", {"4101"}, item("4101", entry("0000", {"04", "ffff"})));
       },
       "External", "", "",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Name"), "Main VM"); },
       setupFragment("04", "ffff", padded("Main VM", 18), "01", "00", "00", "5a", "ffff")},
      {"ZVK-40 stored type 3 shows External",
       "ZVK-40",
       [](PageTestBench& b) {
         // The ZVK-40 list has no Mirelta entry, so a stored 3 shows as External. The edit touches
         // only the night level, yet the type is written back as 04.
         put(b, "Voice Mail", {"4101"}, item("4101", entry("0000", {"03", "ffff"})));
       },
       "External", "", "",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "NightTollLevel"), "7"); },
       setupFragment("04", "ffff", noName, "01", "00", "07", "5a", "ffff")},
      {"stored operator 0005 round-trips",
       "ZVK-80/160",
       [](PageTestBench& b) {
         putStations(b);
         // The operator is stored as logical port 5 and shown as that station's extension, 106.
         // Saving after an unrelated edit must turn it back into 0005, and the stored 5c must
         // survive as well.
         put(b, "Voice Mail", {"4112"}, item("4112", entry("0000", {"5c", "0005"})));
       },
       "None", "", "106",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "ClassOfService"), "5"); },
       setupFragment("00", "ffff", noName, "05", "00", "00", "5c", "0005")},
      {"operator typed as extension 105",
       "ZVK-80/160", putStations, "None", "", "",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Operator Extension"), "105"); },
       setupFragment("00", "ffff", noName, "01", "00", "00", "5a", "0004")},
      {"operator emptied",
       "ZVK-80/160",
       [](PageTestBench& b) {
         putStations(b);
         // Clearing the field that showed 105 has to store ffff, not leave the old port 0004
         // behind.
         put(b, "Voice Mail", {"4112"}, item("4112", entry("0000", {"5a", "0004"})));
       },
       "None", "", "105",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Operator Extension"), ""); },
       setupFragment("00", "ffff", noName, "01", "00", "00", "5a", "ffff")},
      {"master port shown as its extension and kept",
       "ZVK-80/160",
       [](PageTestBench& b) {
         putStations(b);
         // Port 0158 belongs to the first voice-mail port, so the master field shows 500. Changing
         // only the dial-9 group must keep the port, the name and the three levels as they were
         // stored.
         put(b, "Voice Mail", {"4101", "4111"},
             item("4101", entry("0000", {"02", "0158"})) +
                 item("4111", entry("0000", {padded("Vellora", 18), "0f", "07", "02"})));
       },
       "Vellora", "500", "",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "Dial9Group"), "98"); },
       setupFragment("02", "0158", padded("Vellora", 18), "0f", "07", "02", "62", "ffff")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench for each case keeps stored values and unsaved edits from reaching the next one.
    PageTestBench bench{QString::fromLatin1(c.system)};
    if (c.before) c.before(bench);
    VoiceMailConfigSetupPage* page = showSetup(bench);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(child<QComboBox>(page, "Type")->currentText(), c.shownType);
    EXPECT_EQ(child<QLineEdit>(page, "Voice Mail Master Extension")->text(), c.shownMaster);
    EXPECT_EQ(child<QLineEdit>(page, "Operator Extension")->text(), c.shownOperator);
    // The master extension is for display only: its field is disabled whatever type was loaded.
    EXPECT_FALSE(child<QLineEdit>(page, "Voice Mail Master Extension")->isEnabled());
    c.edit(page);
    EXPECT_TRUE(page->isModified());
    // The modified mark is checked on both sides of this step: the edit sets it, and a successful
    // save clears it.
    leave(bench, page, 1);
    EXPECT_TRUE(bench.lastFragmentIs(c.golden));
    EXPECT_FALSE(page->isModified());
  }
}

TEST(VoiceMailConfigSetupPageTest, TypeListOffersTheSystemsTypes) {
  // Without Mirelta, External moves from index 4 to index 3 but is still saved as 04, so a list
  // index cannot serve as the type code.
  for (const auto& [system, items] : {std::pair<const char*, QStringList>{"ZVK-80/160",
                                                                          {"None", "Auto-Attendant Only", "Vellora",
                                                                           "Mirelta", "External"}},
                                      {"ZVK-40", {"None", "Auto-Attendant Only", "Vellora", "External"}}}) {
    PageTestBench bench{QString::fromLatin1(system)};
    VoiceMailConfigSetupPage* page = showSetup(bench);
    ASSERT_NE(page, nullptr);
    auto* type = child<QComboBox>(page, "Type");
    QStringList shown;
    for (int i = 0; i < type->count(); ++i) shown << type->itemText(i);
    EXPECT_EQ(shown, items) << system;
    shoot(page, system == QLatin1String("ZVK-40") ? "vm-setup-40" : "vm-setup");
  }
}

// The slot data arrives while the page is already showing, so the type has to follow it at once
// and not just on the next load.
TEST(VoiceMailConfigSetupPageTest, MireltaCardSelectsAndLocksTheType) {
  PageTestBench bench;
  VoiceMailConfigSetupPage* page = showSetup(bench);
  ASSERT_NE(page, nullptr);
  auto* type = child<QComboBox>(page, "Type");
  ASSERT_TRUE(type->isEnabled());
  // An entry without fields is passed over; card type 9 is a Mirelta card.
  test::LogCapture log;
  put(bench, "System Slots", {"1201"}, item("1201", entry("0000", {}) + entry("0001", {"09"})));
  EXPECT_TRUE(log.contains("ProgItem 1201:  not enough data fields"));
  EXPECT_EQ(type->currentText(), "Mirelta");
  EXPECT_FALSE(type->isEnabled());
  // With no card of type 9 left in the slots, the user may choose the type again.
  put(bench, "System Slots", {"1201"}, item("1201", entry("0000", {"00"}) + entry("0001", {"0c"})));
  EXPECT_TRUE(type->isEnabled());
}

TEST(VoiceMailConfigSetupPageTest, ShortAndOutOfRangeRowsLoadWhatTheyHold) {
  PageTestBench bench;
  VoiceMailConfigSetupPage* page = showSetup(bench);
  ASSERT_NE(page, nullptr);
  // Capture has to start before the rows go in, because the refusals are reported in the log.
  test::LogCapture log;
  for (const char* prog : {"4101", "4111", "4112"}) emptyEntry(bench, prog, "0000");
  // Type without master port; a class of service 0 and a night level past the list are
  // refused; a dial-9 group below 90 is refused.
  put(bench, "Voice Mail", {"4101", "4111", "4112"},
      item("4101", entry("0000", {"01"})) + item("4111", entry("0000", {padded("X", 18), "00", "05", "09"})) +
          item("4112", entry("0000", {"10"})));
  EXPECT_TRUE(log.contains("ProgItem 4101:  not enough data fields"));
  EXPECT_TRUE(log.contains("COS Level from ZVK: 0"));
  EXPECT_TRUE(log.contains("ProgItem 4112:  not enough data fields"));
  // The stored 10 is hex for 16, which lies below the first group, 90.
  EXPECT_TRUE(log.contains("Invalid dial9 group from ZVK: 16"));
  EXPECT_EQ(child<QComboBox>(page, "Type")->currentText(), "Auto-Attendant Only");
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "X");
  // A refused value leaves its control where it was: class of service 1, night level 0 and group
  // 90. The day level 05 in the same row is valid and is taken.
  EXPECT_EQ(child<QComboBox>(page, "ClassOfService")->currentText(), "1");
  EXPECT_EQ(child<QComboBox>(page, "DayTollLevel")->currentText(), "5");
  EXPECT_EQ(child<QComboBox>(page, "NightTollLevel")->currentText(), "0");
  EXPECT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "90");
  // Loading, even with refused values, does not count as an edit by the user.
  EXPECT_FALSE(page->isModified());

  // An edit of the name writes the refused values back as they were.
  PageTestBench::typeInto(child<QLineEdit>(page, "Name"), "Desk");
  leave(bench, page, 1);
  EXPECT_EQ(bench.fieldHex("4111", "0000", "01"), padded("Desk", 18));
  // The control shows 1, but the user never touched it, so the stored 00 is written back. The same
  // holds for the night level 09 and the dial-9 value 10; only the name changes.
  EXPECT_EQ(bench.fieldHex("4111", "0000", "02"), "00");
  EXPECT_EQ(bench.fieldHex("4111", "0000", "03"), "05");
  EXPECT_EQ(bench.fieldHex("4111", "0000", "04"), "09");
  EXPECT_EQ(bench.fieldHex("4112", "0000", "01"), "10");
}

// Covers three things in turn: undo brings the loaded level back, data arriving during an unsaved
// edit does not replace what the page shows, and a refused save keeps the user on the tab.
TEST(VoiceMailConfigSetupPageTest, UnsavedEditsWinAndUndoAndRefusalKeepTheTab) {
  PageTestBench bench;
  putStations(bench);
  VoiceMailConfigSetupPage* page = showSetup(bench);
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(child<QComboBox>(page, "DayTollLevel"), "4");
  ASSERT_TRUE(page->isModified());
  while (page->undoManager()->canUndo()) page->undoManager()->undo();
  EXPECT_EQ(child<QComboBox>(page, "DayTollLevel")->currentText(), "0");
  PageTestBench::choose(child<QComboBox>(page, "DayTollLevel"), "4");
  // Type 02 would show as Vellora, but the day level was changed again just above, so the page
  // keeps None.
  put(bench, "Voice Mail", {"4101"}, item("4101", entry("0000", {"02", "ffff"})));
  EXPECT_EQ(child<QComboBox>(page, "Type")->currentText(), "None");

  // An operator extension no station has: the tab stays and nothing is written.
  bench.clearFragments();
  // putStations gives out only 105, 106 and 500, so 777 cannot be turned into a port. The
  // fragments were cleared just before, so an empty list proves that this attempt wrote nothing.
  PageTestBench::typeInto(child<QLineEdit>(page, "Operator Extension"), "777");
  leave(bench, page, 1);
  // The switch to Access was refused, and the edit is still there for the user to correct.
  EXPECT_EQ(page->tabSet()->currentIndex(), 0);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
}

TEST(VoiceMailConfigSetupPageTest, DefaultRestoresTheTemplate) {
  PageTestBench bench;
  // The stored values differ from the template on purpose, so that a Default that did nothing
  // would be noticed.
  put(bench, "Voice Mail", {"4111"}, item("4111", entry("0000", {padded("Old", 18), "03", "02", "01"})));
  VoiceMailConfigSetupPage* page = showSetup(bench);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(child<QLineEdit>(page, "Name")->text(), "Old");
  page->loadDefaults();
  bench.settle();
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "");
  EXPECT_EQ(child<QComboBox>(page, "ClassOfService")->currentText(), "1");
  // The stored day level is back from 02 to 00 without the tab being left, so Default changes the
  // data as well as the widgets.
  EXPECT_EQ(bench.fieldHex("4111", "0000", "03"), "00");
}

// ---------------------------------------------------------------- access page

QByteArray accessFragment(int lines, const QMap<int, QString>& access, const QSet<int>& groups) {
  // Builds the fragment expected from the Access page: one field per line in item 4113, then nine
  // group flags in item 4114. Lines not named in access count as 00, so a case lists only what it
  // changed.
  QString text = groupOpen("Voice Mail", 2) +
                 QStringLiteral(R"(<Prog-item name="4113" length="1"><Prog-entry name="0000" length="%1">)")
                     .arg(lines, 2, 16, QLatin1Char('0'));
  for (int n = 1; n <= lines; ++n)
    text += data(QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')), "1", access.value(n, "00"));
  text += R"(</Prog-entry></Prog-item><Prog-item name="4114" length="1"><Prog-entry name="0000" length="9">)";
  // Field 1 stands for group 90 and field 9 for group 98, hence the 89 + g.
  for (int g = 1; g <= 9; ++g)
    text += data(QStringLiteral("0%1").arg(g), "1", groups.contains(89 + g) ? "01" : "00");
  return (text + "</Prog-entry></Prog-item>" + groupClose()).toUtf8();
}

TEST(VoiceMailConfigAccessPageTest, LinesAndGroupsAreSavedWhole) {
  struct Case {
    const char* system;
    int lines;
    std::function<void(VoiceMailConfigAccessPage*)> edit;
    QMap<int, QString> access;
    QSet<int> groups;
  };
  // Each case edits the system's last line and one end of the group range, where an error in the
  // numbering would show. Incoming Only is saved as 01, Outgoing Only as 02 and Full Access as 03.
  const QList<Case> cases{
      {"ZVK-40", 16,
       [](auto* p) {
         PageTestBench::choose(child<QComboBox>(p, "Line16"), "Full Access");
         PageTestBench::click(child<QCheckBox>(p, "Group90"));
       },
       {{16, "03"}}, {90}},
      {"ZVK-80/160", 64,
       [](auto* p) {
         PageTestBench::choose(child<QComboBox>(p, "Line17"), "Incoming Only");
         PageTestBench::choose(child<QComboBox>(p, "Line64"), "Outgoing Only");
         PageTestBench::click(child<QCheckBox>(p, "Group98"));
       },
       {{17, "01"}, {64, "02"}}, {98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    PageTestBench bench{QString::fromLatin1(c.system)};
    auto* page = bench.showPage<VoiceMailConfigAccessPage>("Voice Mail", "Access");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lineCount(), c.lines);
    // The combo box one past the last line must not exist, Line17 on the ZVK-40 for instance,
    // which shows that the list ends where lineCount says.
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("Line%1").arg(c.lines + 1)), nullptr);
    shoot(page, c.lines == 16 ? "vm-access-40" : "vm-access");
    c.edit(page);
    leave(bench, page, 0);
    EXPECT_TRUE(bench.lastFragmentIs(accessFragment(c.lines, c.access, c.groups)));
  }
}

TEST(VoiceMailConfigAccessPageTest, ShortRowsAndOddGroupValues) {
  PageTestBench bench;
  auto* page = bench.showPage<VoiceMailConfigAccessPage>("Voice Mail", "Access");
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(child<QComboBox>(page, "Line30"), "Full Access");
  leave(bench, page, 0);
  page = bench.showPage<VoiceMailConfigAccessPage>("Voice Mail", "Access");
  QStringList twenty;
  for (int n = 1; n <= 20; ++n) twenty << "02";
  twenty[4] = "07";  // past the list: line 5 stays as it was
  test::LogCapture log;
  emptyEntry(bench, "4113", "0000");
  emptyEntry(bench, "4114", "0000");
  put(bench, "Voice Mail", {"4113", "4114"},
      item("4113", entry("0000", twenty)) + item("4114", entry("0000", {"01", "02"})));
  EXPECT_TRUE(log.contains("ProgItem 4113:  not enough data fields"));
  EXPECT_TRUE(log.contains("ProgItem 4114:  not enough data fields"));
  EXPECT_EQ(child<QComboBox>(page, "Line1")->currentText(), "Outgoing Only");
  EXPECT_EQ(child<QComboBox>(page, "Line5")->currentText(), "None");
  EXPECT_EQ(child<QComboBox>(page, "Line20")->currentText(), "Outgoing Only");
  EXPECT_EQ(child<QComboBox>(page, "Line30")->currentText(), "Full Access");
  EXPECT_TRUE(child<QCheckBox>(page, "Group90")->isChecked());
  // The stored 02 is neither on nor off, so the box stays unticked; the value itself must survive
  // the save below.
  EXPECT_FALSE(child<QCheckBox>(page, "Group91")->isChecked());

  // An edit elsewhere on the page writes the code and the group value it could not show
  // back as they were; a line the user chooses takes the choice.
  PageTestBench::click(child<QCheckBox>(page, "Group92"));
  leave(bench, page, 0);
  EXPECT_EQ(bench.fieldHex("4113", "0000", "05"), "07");
  EXPECT_EQ(bench.fieldHex("4114", "0000", "02"), "02");
  // Group 92 is field 3, the only group field the click should change.
  EXPECT_EQ(bench.fieldHex("4114", "0000", "03"), "01");
  page = bench.showPage<VoiceMailConfigAccessPage>("Voice Mail", "Access");
  PageTestBench::choose(child<QComboBox>(page, "Line5"), "Incoming Only");
  leave(bench, page, 0);
  EXPECT_EQ(bench.fieldHex("4113", "0000", "05"), "01");
  EXPECT_EQ(bench.fieldHex("4114", "0000", "02"), "02");
}

}  // namespace
}  // namespace zvk
