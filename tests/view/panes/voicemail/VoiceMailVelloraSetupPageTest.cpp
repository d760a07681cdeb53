// The built-in voice mail's Setup page on the page test bench: template and other values,
// edits through the widgets and the fragment written on leaving the page, empty fields,
// the focused field's verifier before a save, older software and Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "model/ZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"
#include "view/panes/voicemail/vellora/VoiceMailVelloraSetupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::vm;

// Field values as hex text, starting out as the template has them, so a test case changes only
// what its edit should change. Each length takes two bytes ("0001"), the callback number twelve,
// and the rest one byte each.
struct Values {
  QString ogm = "0001", icm = "0001", backup = "00";
  // Fields 01 to 06 of program 4202, in the order of the names array in the edit test below.
  QStringList notify{"01", "01", "01", "01", "01", "01"};
  QString retry = "00", callback = padded("", 12), delay = "00";
  QString language = "01", firstTime = "00", ui = "01";
};

// Builds the whole group the page is expected to write: programs 4201, 4202 and 4203, each with
// the single entry 0000. The length attributes are written by hand and count children (3 items,
// then 3, 9 and 3 fields), so adding a field means raising its entry's count too.
QByteArray fragment(const Values& v) {
  QString text = groupOpen("Vellora Config", 3) +
                 R"(<Prog-item name="4201" length="1"><Prog-entry name="0000" length="3">)" + data("01", "2", v.ogm) +
                 data("02", "2", v.icm) + data("03", "1", v.backup) +
                 R"(</Prog-entry></Prog-item><Prog-item name="4202" length="1"><Prog-entry name="0000" length="9">)";
  for (int i = 0; i < 6; ++i) text += data(QStringLiteral("0%1").arg(i + 1), "1", v.notify[i]);
  // Data lengths are hex byte counts: "0c" is twelve, matching the width the callback number is
  // padded to.
  text += data("07", "1", v.retry) + data("08", "0c", v.callback) + data("09", "1", v.delay) +
          R"(</Prog-entry></Prog-item><Prog-item name="4203" length="1"><Prog-entry name="0000" length="3">)" +
          data("01", "1", v.language) + data("02", "1", v.firstTime) + data("03", "1", v.ui) +
          "</Prog-entry></Prog-item>" + groupClose();
  return text.toUtf8();
}

VoiceMailVelloraSetupPage* show(PageTestBench& bench) {
  return bench.showPage<VoiceMailVelloraSetupPage>("Vellora Config", "Setup");
}

// The names are looked up exactly as written, including the two spaces in "OGM  Message Length". A
// name that isn't found fails the test and gives back null, which callers here use without
// checking.
QLineEdit* field(QWidget* page, const char* name) { return child<QLineEdit>(page, QLatin1String(name)); }

// Each case pairs an edit made through the widgets with the change it should make to the template
// values. The whole fragment is compared, so an edit that disturbs some other field fails as well.
TEST(VoiceMailVelloraSetupPageTest, EditsReachTheFragment) {
  struct Case {
    const char* what;
    std::function<void(VoiceMailVelloraSetupPage*)> edit;
    std::function<void(Values&)> expect;
  };
  const QList<Case> cases{
      {"OGM 4095 and ICM 300",
       [](auto* p) {
         // Decimal text becomes two-byte hex: 4095 is 0fff, and 300 is 256 + 44, so 012c.
         PageTestBench::typeInto(field(p, "OGM  Message Length"), "4095");
         PageTestBench::typeInto(field(p, "ICM Message Length"), "300");
       },
       [](Values& v) {
         v.ogm = "0fff";
         v.icm = "012c";
       }},
      {"notification fields in their order",
       [](auto* p) {
         // Six different values show up any swap between neighbouring fields: names[i] must land
         // in notify[i], so "99" typed for the rings comes out as 63 in field 05 and "64" as 40 in
         // field 06.
         const char* names[] = {"Notification Interval", "Pager Notification Interval", "Busy Notification Interval",
                                "RNA Notification Interval", "RNA # of Rings", "Maximum Attempts"};
         const char* texts[] = {"255", "2", "3", "4", "99", "64"};
         for (int i = 0; i < 6; ++i) PageTestBench::typeInto(field(p, names[i]), texts[i]);
         // This field belongs to program 4201, so one save has to carry changes to two programs.
         PageTestBench::typeInto(field(p, "Backup/Advance Time Interval"), "60");
       },
       [](Values& v) {
         v.notify = {"ff", "02", "03", "04", "63", "40"};
         v.backup = "3c";
       }},
      {"callback number, retry, options",
       [](auto* p) {
         // Six characters, stored as their ASCII bytes 35 35 35 31 23 2a and followed by six zero
         // bytes.
         PageTestBench::typeInto(field(p, "Pager Callback Number"), "5551#*");
         PageTestBench::click(child<QCheckBox>(p, "PagerRetry"));
         PageTestBench::click(child<QCheckBox>(p, "FirstTimeSetup"));
         PageTestBench::choose(child<QComboBox>(p, "DefaultLanguage"), "Spanish (MEX)");
         PageTestBench::choose(child<QComboBox>(p, "DefaultInterface"), "Numeric Prompts");
       },
       [](Values& v) {
         v.callback = padded("5551#*", 12);
         v.retry = "01";
         v.firstTime = "01";
         v.language = "03";
         v.ui = "02";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh bench for each case keeps earlier edits out, which lets every expectation start from
    // the default Values.
    PageTestBench bench;
    VoiceMailVelloraSetupPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(field(page, "OGM  Message Length")->text(), "1");
    c.edit(page);
    ASSERT_TRUE(page->isModified());
    ASSERT_TRUE(page->saveValues());
    Values v;
    c.expect(v);
    EXPECT_TRUE(bench.lastFragmentIs(fragment(v)));
  }
}

// The page is already on show when the values arrive, so this covers refreshing its widgets from
// the configuration, not just filling them when first shown.
TEST(VoiceMailVelloraSetupPageTest, LoadsOtherValuesAndLogsBadCodes) {
  PageTestBench bench;
  VoiceMailVelloraSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  shoot(page, "vm-vellora-setup");
  test::LogCapture log;
  // Both entries are emptied because the values put next are one field short: 4201 gets two of its
  // three and 4202 eight of its nine. 4203 gets all three and needs no emptying.
  emptyEntry(bench, "4201", "0000");
  emptyEntry(bench, "4202", "0000");
  put(bench, "Vellora Config", {"4201", "4202", "4203"},
      item("4201", entry("0000", {"0fff", "0078"})) +
          item("4202", entry("0000", {"0a", "14", "1e", "28", "05", "03", "01", padded("123M", 12)})) +
          item("4203", entry("0000", {"00", "01", "02"})));
  EXPECT_TRUE(log.contains("ProgItem 4201:  not enough data fields"));
  EXPECT_TRUE(log.contains("ProgItem 4202:  not enough data fields"));
  EXPECT_TRUE(log.contains("Invalid prompt lang choice: 0"));
  EXPECT_EQ(field(page, "OGM  Message Length")->text(), "4095");
  EXPECT_EQ(field(page, "ICM Message Length")->text(), "120");
  // The field left out of 4201 shows as 0.
  EXPECT_EQ(field(page, "Backup/Advance Time Interval")->text(), "0");
  EXPECT_EQ(field(page, "RNA Notification Interval")->text(), "40");
  EXPECT_EQ(field(page, "Pager Callback Number")->text(), "123M");
  EXPECT_TRUE(child<QCheckBox>(page, "PagerRetry")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(page, "FirstTimeSetup")->isChecked());
  // Language code 00 matches no choice; it is logged, and the box shows English (US), the text for
  // code 01.
  EXPECT_EQ(child<QComboBox>(page, "DefaultLanguage")->currentText(), "English (US)");
  EXPECT_EQ(child<QComboBox>(page, "DefaultInterface")->currentText(), "Numeric Prompts");
  put(bench, "Vellora Config", {"4203"}, item("4203", entry("0000", {"02"})));
  EXPECT_EQ(child<QComboBox>(page, "DefaultLanguage")->currentText(), "French (CAN)");
  // Values that arrive from the configuration don't count as the user's edits.
  EXPECT_FALSE(page->isModified());

  // A language and a first-time flag the controls cannot show go back as they were when
  // another field is edited.
  put(bench, "Vellora Config", {"4203"}, item("4203", entry("0000", {"00", "05", "02"})));
  // Flag 05 leaves the box unticked but still usable.
  EXPECT_TRUE(child<QCheckBox>(page, "FirstTimeSetup")->isEnabled());
  EXPECT_FALSE(child<QCheckBox>(page, "FirstTimeSetup")->isChecked());
  // The edit is in program 4202, while the odd codes are in 4203. The save must keep 00 and 05
  // there, not the 01 and 00 that the controls appear to show.
  PageTestBench::typeInto(field(page, "Pager Callback Number"), "77");
  PageTestBench::tabAway(field(page, "Pager Callback Number"));
  ASSERT_TRUE(page->isModified());
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("4203", "0000", "01"), "00");
  EXPECT_EQ(bench.fieldHex("4203", "0000", "02"), "05");
  EXPECT_EQ(bench.fieldHex("4203", "0000", "03"), "02");
}

// A value typed into the focused field is checked before a save: an OGM length past its
// two bytes' range must not be written with extra digits.
TEST(VoiceMailVelloraSetupPageTest, FocusedFieldIsVerifiedBeforeSaving) {
  // Too large, too small and empty: each must be refused.
  for (const char* typed : {"5000", "0", ""}) {
    SCOPED_TRACE(typed);
    PageTestBench bench;
    VoiceMailVelloraSetupPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    PageTestBench::typeInto(field(page, "OGM  Message Length"), QLatin1String(typed));
    // The case only counts while the cursor is still in the field, before leaving it could have
    // checked the text.
    ASSERT_TRUE(field(page, "OGM  Message Length")->hasFocus());
    // A refused save returns false, sends no fragment and leaves the stored length at 0001.
    EXPECT_FALSE(page->saveValues());
    EXPECT_TRUE(bench.fragments().isEmpty());
    EXPECT_EQ(bench.fieldHex("4201", "0000", "01"), "0001");
  }
}

TEST(VoiceMailVelloraSetupPageTest, OlderSoftwareDisablesMissingOptions) {
  struct Case {
    const char* version;
    bool firstTime;
    bool ui;
  };
  // With no version every option stays usable; with 030042 the first-time flag and the interface
  // choice are missing, while the language remains.
  for (const Case& c : {Case{"", true, true}, Case{"030042", false, false}}) {
    SCOPED_TRACE(c.version);
    PageTestBench bench;
    VoiceMailVelloraSetupPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    // Without a version there is no record of missing fields.
    if (*c.version) {
      SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
      support.setSystemVersion(QLatin1String(c.version));
      support.createProgsNotSupported(QLatin1String(c.version));
      // Makes sure this version really has a record for 4203, so the disabled controls below have
      // a cause.
      ASSERT_TRUE(bench.app().getModProgNotSupported("4203").has_value());
    }
    // Called after the version is set, since the page was shown before it.
    page->enablePage(true);
    EXPECT_TRUE(child<QComboBox>(page, "DefaultLanguage")->isEnabled());
    EXPECT_EQ(child<QCheckBox>(page, "FirstTimeSetup")->isEnabled(), c.firstTime);
    EXPECT_EQ(child<QComboBox>(page, "DefaultInterface")->isEnabled(), c.ui);
    // Disabling the page greys the interface choice whatever the software supports.
    page->enablePage(false);
    EXPECT_FALSE(child<QComboBox>(page, "DefaultInterface")->isEnabled());
  }
}

TEST(VoiceMailVelloraSetupPageTest, DefaultRestoresTheTemplate) {
  PageTestBench bench;
  // Stored before the page is shown, so it opens on values unlike the template's: 0200 is 512.
  put(bench, "Vellora Config", {"4201"}, item("4201", entry("0000", {"0200", "0300", "05"})));
  VoiceMailVelloraSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(field(page, "OGM  Message Length")->text(), "512");
  page->loadDefaults();
  bench.settle();
  EXPECT_EQ(field(page, "OGM  Message Length")->text(), "1");
  EXPECT_EQ(field(page, "Backup/Advance Time Interval")->text(), "0");
  // Reads the ICM length from the configuration itself, so Default must replace the stored 0300
  // and not merely refresh the widgets.
  EXPECT_EQ(bench.fieldHex("4201", "0000", "02"), "0001");
}

}  // namespace
}  // namespace zvk
