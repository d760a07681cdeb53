// The VoIP set-up page on the page test bench: the fragment written after edits through the
// widgets, loading other values, the RTP range end that follows the start (and the start
// whose end would not fit), the QoS fields on software without 1803, and Default.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/voip/SysVoIPSetupPage.h"
#include "view/panes/sys/voip/SysVoIPTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Takes the page as an argument so that tests with and without the fixture can share it. The name
// must match the object name exactly, and the names used here end in a space.
QLineEdit* field(QWidget* page, const char* name) {
  auto* f = page->findChild<QLineEdit*>(QLatin1String(name));
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// Builds the fragment a save of this page must give, around seven values passed as hex text. Each
// must have two digits per byte of its length attribute: four for the ports and the expiry, eight
// for the multicast address, two for each DSCP mark. Fields 02 and 03 of 1801 are not part of what
// the page writes.
QByteArray setupFragment(const char* sipUdp, const char* start, const char* end, const char* multicast,
                         const char* expiry, const char* sipDscp, const char* rtpDscp) {
  // Wrapping the first literal in a QByteArray lets the char pointers that follow be appended with
  // +.
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP" length="3">)"
                    R"(<Prog-item name="1801" length="1"><Prog-entry name="0000" length="3">)"
                    R"(<Prog-data name="01" length="2">)") +
         sipUdp + R"(</Prog-data><Prog-data name="04" length="2">)" + start +
         R"(</Prog-data><Prog-data name="05" length="2">)" + end +
         R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="1802" length="1"><Prog-entry name="0000" length="2">)"
         R"(<Prog-data name="01" length="4">)" +
         multicast + R"(</Prog-data><Prog-data name="02" length="2">)" + expiry +
         R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="1803" length="1"><Prog-entry name="0000" length="2">)"
         R"(<Prog-data name="01" length="1">)" +
         sipDscp + R"(</Prog-data><Prog-data name="02" length="1">)" + rtpDscp +
         R"(</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)";
}

// Puts the items into the application's data as a System VoIP group and lets pending events run,
// so a page on show has reacted on return. The function returns void because ASSERT_TRUE needs
// that; a failure leaves this helper but not the calling test.
void putVoIP(PageTestBench& bench, const QStringList& progs, const QByteArray& items) {
  const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)" +
                         items + "</Prog-group></Data-file>";
  ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
  bench.settle();
}

// Unlike a fixture that shows its page in SetUp, this one leaves it to show(), so a test can load
// its data before the page is built.
class SysVoIPSetupPageTest : public ::testing::Test {
 protected:
  SysVoIPSetupPage* show() {
    auto* page = bench.showPage<SysVoIPSetupPage>("System VoIP", "Setup");
    EXPECT_NE(page, nullptr);
    return page;
  }
  PageTestBench bench;
};

// Uses no fixture because each case makes a bench of its own; the second case would otherwise
// start from the values the first one saved.
TEST(SysVoIPSetupPageEditsTest, EditsThroughTheWidgetsGiveTheFragment) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> edit;
    QByteArray golden;
  };
  // The golden values are the typed numbers in hex: 5060 is 13c4, 20000 is 4e20 and its range end
  // 20191 is 4edf, 600 is 0258, 46 is 2e and 63 is 3f. In the second case the start 1024 is 0400
  // and the end 1215 is 04bf; the other values there are those the page held before the edit, such
  // as an expiry of 300 (012c).
  const QList<Case> cases{
      {"ports, address, expiry and marks",
       [](QWidget* p) {
         PageTestBench::typeInto(field(p, "SIP UDP Port "), "5060");
         PageTestBench::typeInto(field(p, "RTP Range Start "), "20000");
         // Enter finishes the edit of the start, and the end is recalculated at that point: 20000
         // + 191 = 20191.
         PageTestBench::pressEnter(field(p, "RTP Range Start "));
         EXPECT_EQ(field(p, "RTP Range End ")->text(), "20191");
         PageTestBench::typeInto(field(p, "Multicast IP Address "), "239.1.2.3");
         PageTestBench::typeInto(field(p, "SIP Registration Expiry "), "600");
         PageTestBench::typeInto(field(p, "SIP DSCP Value "), "46");
         PageTestBench::typeInto(field(p, "RTP DSCP Value "), "63");
       },
       setupFragment("13c4", "4e20", "4edf", "ef010203", "0258", "2e", "3f")},
      // The start is still focused when the page is left: the end follows it in the save.
      {"a start changed without leaving the field",
       [](QWidget* p) { PageTestBench::typeInto(field(p, "RTP Range Start "), "1024"); },
       setupFragment("13c4", "0400", "04bf", "e000014b", "012c", "00", "00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageTestBench bench;
    auto* page = bench.showPage<SysVoIPSetupPage>("System VoIP", "Setup");
    ASSERT_NE(page, nullptr);
    c.edit(page);
    EXPECT_TRUE(page->isModified());
    // Created after the edits, so the message looked for below must come from the save.
    test::LogCapture log;
    ASSERT_TRUE(page->saveValues());
    bench.settle();
    EXPECT_TRUE(bench.lastFragmentIs(c.golden));
    EXPECT_TRUE(log.contains("Saved values on SysVoIPSetupPage"));
  }
}

TEST_F(SysVoIPSetupPageTest, LoadsOtherValues) {
  // Must exist before the page is shown, because the complaint about missing fields is expected by
  // the time show() returns.
  test::LogCapture log;
  // The entry sent next has fields 01 to 04 but no 05. Clearing 1801 first keeps an older field 05
  // from filling the gap.
  bench.app().clearEntriesProgItems(QStringList{"1801"}, "System VoIP");
  putVoIP(bench, {"1801", "1802", "1803"},
          R"(<Prog-item name="1801"><Prog-entry name="0000"><Prog-data name="01">13c4</Prog-data>)"
          R"(<Prog-data name="02">0000</Prog-data><Prog-data name="03">0000</Prog-data>)"
          R"(<Prog-data name="04">2710</Prog-data></Prog-entry></Prog-item>)"
          R"(<Prog-item name="1802"><Prog-entry name="0000"><Prog-data name="01">e000014b</Prog-data>)"
          R"(<Prog-data name="02">0000</Prog-data></Prog-entry></Prog-item>)"
          R"(<Prog-item name="1803"><Prog-entry name="0000"><Prog-data name="01">00</Prog-data>)"
          R"(<Prog-data name="02">2e</Prog-data></Prog-entry></Prog-item>)");
  SysVoIPSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // The short entry is reported but not thrown away: the fields it does have are shown, as the
  // checks that follow prove.
  EXPECT_TRUE(log.contains("ProgItem 1801:  not enough data fields"));
  EXPECT_EQ(field(page, "SIP UDP Port ")->text(), "5060");
  // The stored 2710 is hex for 10000.
  EXPECT_EQ(field(page, "RTP Range Start ")->text(), "10000");
  EXPECT_EQ(field(page, "Multicast IP Address ")->text(), "224.0.1.75");
  EXPECT_EQ(field(page, "SIP Registration Expiry ")->text(), "");  // 0 shows empty
  EXPECT_EQ(field(page, "SIP DSCP Value ")->text(), "0");          // a mark of 0 shows "0"
  EXPECT_EQ(field(page, "RTP DSCP Value ")->text(), "46");
  test::saveScreenshot(page, "SysVoIPSetupPage");

  // Leaving the start field with a new value moves the end.
  PageTestBench::typeInto(field(page, "RTP Range Start "), "12000");
  // Moving the focus away finishes the edit just as Enter does, and the end becomes 12000 + 191 =
  // 12191.
  PageTestBench::tabAway(field(page, "RTP Range Start "));
  EXPECT_EQ(field(page, "RTP Range End ")->text(), "12191");

  // A load while edits are unsaved changes nothing.
  putVoIP(bench, {"1803"},
          R"(<Prog-item name="1803"><Prog-entry name="0000"><Prog-data name="01">01</Prog-data>)"
          R"(<Prog-data name="02">01</Prog-data></Prog-entry></Prog-item>)");
  // The data now holds 01 for this mark, but the page has the unsaved start 12000 and so keeps
  // showing 46.
  EXPECT_EQ(field(page, "RTP DSCP Value ")->text(), "46");
}

// The range end is start + 191 in two bytes: a start above 65344 would overflow it.
TEST_F(SysVoIPSetupPageTest, AStartWhoseEndWouldNotFitIsRefused) {
  SysVoIPSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  QLineEdit* start = field(page, "RTP Range Start ");
  // One above the limit: 65345 + 191 = 65536, which needs a third byte.
  PageTestBench::typeInto(start, "65345");
  EXPECT_FALSE(page->saveValues());
  // Asserted, because last() on an empty list is not allowed.
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("Range is 1024 - 65344")) << bench.errorBoxes().last().toStdString();
  PageTestBench::typeInto(start, "65344");
  EXPECT_TRUE(page->saveValues());
  // The highest start that fits: 65344 + 191 = 65535, which is ffff.
  EXPECT_EQ(bench.fieldHex("1801", "0000", "05"), "ffff");

  // A start that arrives from the data is refused the same way when the page is saved.
  putVoIP(bench, {"1801"},
          R"(<Prog-item name="1801"><Prog-entry name="0000"><Prog-data name="04">ff78</Prog-data></Prog-entry>)"
          R"(</Prog-item>)");
  // The load is accepted because the save above left no open edits, and the field shows the value
  // although it is past the limit: ff78 is 65400.
  ASSERT_EQ(start->text(), "65400");
  // The edit is made in another field, so the refusal below is caused by the loaded start and not
  // by something typed.
  PageTestBench::typeInto(field(page, "SIP UDP Port "), "5061");
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  // Nothing at all is sent, so the valid port 5061 is held back together with the bad start.
  EXPECT_TRUE(bench.fragments().isEmpty());
}

TEST_F(SysVoIPSetupPageTest, QoSFieldsFollowTheSoftwareAndDefaultRestoresTheTemplate) {
  SysVoIPSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  page->enablePage(true);
  // The starting point: the field is enabled before the version changes, so the grey state below
  // comes from the software.
  EXPECT_TRUE(field(page, "SIP DSCP Value ")->isEnabled());
  SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
  support.setSystemVersion("030042");
  support.createProgsNotSupported("030042");
  // Guards the rest of the test, which means something only if this version lacks 1803.
  ASSERT_TRUE(bench.app().isProgNotSupported("1803"));
  // Called again because the page was enabled before the version was known; the QoS fields go
  // grey, while those of 1801 and 1802 stay usable.
  page->enablePage(true);
  EXPECT_FALSE(field(page, "SIP DSCP Value ")->isEnabled());
  EXPECT_FALSE(field(page, "RTP DSCP Value ")->isEnabled());
  EXPECT_TRUE(field(page, "SIP UDP Port ")->isEnabled());
  EXPECT_TRUE(field(page, "Multicast IP Address ")->isEnabled());

  PageTestBench::typeInto(field(page, "SIP UDP Port "), "5070");
  ASSERT_TRUE(page->saveValues());
  // 5070 is 13ce. The changed port has to be stored first, or Default would have nothing to undo.
  ASSERT_EQ(bench.fieldHex("1801", "0000", "01"), "13ce");
  // The answer has to be in place before the click, since the button's handler runs inside it.
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(field(page, "SIP UDP Port ")->text(), "5060");
  // Default has to reach the stored data as well as the field, so both are checked: 5060 on the
  // page and 13c4 in 1801.
  EXPECT_EQ(bench.fieldHex("1801", "0000", "01"), "13c4");
}

// Each page is built when first shown; without the software for providers their tab is grey,
// and so is the providers page when it is built only later (the tab greys its page whole).
TEST(SysVoIPTabbedPaneTest, ProvidersBuiltLateStayGreyWithoutTheSoftware) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "software with providers" : "software without providers");
    // A new bench for each round, so that the version set in the first does not carry over into
    // the second.
    PageTestBench bench;
    // No version known (a file off line) allows them.
    if (!allowed) bench.app().getZVKData()->getSoftwareSupport().setSystemVersion("032121");
    auto* setup = bench.showPage<SysVoIPSetupPage>("System VoIP", "Setup");
    ASSERT_NE(setup, nullptr);
    auto* set = qobject_cast<SysVoIPTabbedPane*>(setup->tabSet());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->providersAllowed(), allowed);
    // Providers is the last tab; the text check that follows catches a change of the tab order.
    const int providersTab = set->count() - 1;
    ASSERT_EQ(set->tabText(providersTab), "Providers");
    EXPECT_EQ(set->isTabEnabled(providersTab), allowed);
    // Starts at 1 because tab 0 is the set-up page, which was built when it was shown.
    for (int tab = 1; tab < set->count(); ++tab) EXPECT_FALSE(set->pageAt(tab)->isBuilt()) << tab;
    // Enables the set while the providers page does not exist yet. Selecting its tab then builds
    // it, and the late page must still come up grey when the software does not allow it.
    set->enablePages(true);
    set->setCurrentIndex(providersTab);
    bench.settle();
    ZVKPage* providers = set->getSelectedPage();
    ASSERT_NE(providers, nullptr);
    ASSERT_TRUE(providers->isBuilt());
    // The WAN address field stands for the whole page: greying the page greys its children too.
    EXPECT_EQ(field(providers, "WAN Address ")->isEnabled(), allowed);
  }
}

// Checks both sides of the limit: 0x32FFF is the last version refused and 0x33000 the first
// allowed. 0 and -1 are allowed although they are smaller, while 1 counts as a real, too old
// version.
TEST(SysVoIPTabbedPaneTest, ProvidersNeedSoftwareFrom330) {
  for (const auto& [version, allowed] :
       {std::pair{0, true}, std::pair{-1, true}, std::pair{0x32FFF, false}, std::pair{1, false},
        std::pair{0x33000, true}})
    EXPECT_EQ(SysVoIPTabbedPane::providersAllowedFor(version), allowed) << std::hex << version;
}

}  // namespace
}  // namespace zvk
