// The "Communication" page on the page test bench: loading from the template and from other
// values, edits through the widgets and the fragment saved when the tab is left, the DHCP
// rule, the VoIP notice, records of missing fields, short address fields, Default, and the
// DHCP lease commands against a stand-in engine.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/SysConfigTestSupport.h"
#include "view/panes/sys/config/SysConfigCommPage.h"

namespace zvk {
namespace {

using test::child;
using test::item;
using test::PageTestBench;

// The page's whole fragment: 1101 to 1103 one byte each, 1104 fields 01 to 07 and 09.
QByteArray commFragment(const char* baud, const char* modem, const char* dhcp, const QStringList& ethernet) {
  // Items 1101 to 1103 have the same shape, one entry with one single-byte field, so they differ
  // just in number and value.
  auto one = [](const char* prog, const char* value) {
    return QByteArray(R"(<Prog-item name=")") + prog +
           R"(" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">)" + value +
           "</Prog-data></Prog-entry></Prog-item>";
  };
  // Field 08, the MAC address, is left out: the page shows it but does not write it, so the entry
  // has eight fields although the numbers run to 09.
  const char* numbers[] = {"01", "02", "03", "04", "05", "06", "07", "09"};
  // Lengths in bytes, matched by position to the numbers above: four for an address, two for a
  // port.
  const char* lengths[] = {"4", "4", "4", "4", "4", "2", "2", "4"};
  QByteArray e = R"(<Prog-item name="1104" length="1"><Prog-entry name="0000" length="8">)";
  // The values come in the order of the numbers, so index 7 is field 09. A list that is too short
  // gives an empty field instead of a crash.
  for (int i = 0; i < 8; ++i)
    e += QByteArray(R"(<Prog-data name=")") + numbers[i] + R"(" length=")" + lengths[i] + R"(">)" +
         ethernet.value(i).toLatin1() + "</Prog-data>";
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="4">)" +
         one("1101", baud) + one("1102", modem) + one("1103", dhcp) + e +
         "</Prog-entry></Prog-item></Prog-group></Data-file>";
}

// Values other than the template's: 19200 baud, modem on, DHCP with a manual address.
const QByteArray kOtherValues =
    item("1101", {"03"}) + item("1102", {"01"}) + item("1103", {"02"}) +
    item("1104", {"c0a8010a", "ffff0000", "c0a80101", "08080808", "04040404", "0400", "1f90", "001122aabbcc",
                  "01020304"});

// Adds to the shared page fixture a recorder for the waits and boxes shown, and the engine that
// answers the lease commands.
class SysConfigCommPageTest : public test::SysConfigPageFixture<SysConfigCommPage> {
 protected:
  // This body runs before the members and the base fixture are destroyed, so the engine already
  // reads as disconnected while they are taken down.
  ~SysConfigCommPageTest() override { engine->connected = false; }
  SysConfigCommPage* show() { return showTab("Communication"); }
  test::SysConfigRecordingUi ui;
  // Made for each test but put to use just where goOnline() receives it; the other tests work off
  // line.
  std::shared_ptr<test::SysConfigEngine> engine = std::make_shared<test::SysConfigEngine>();
};

TEST(SysConfigCommPageGoldenTest, EditsAreSavedAsTheWholeFragment) {
  // The golden fragment is the complete group, so a value the edit did not touch is checked too.
  struct Case {
    const char* what;
    QByteArray config;  // empty: the template
    std::function<void(SysConfigCommPage*)> edit;
    QByteArray golden;
  };
  const QList<Case> cases{
      {"template: baud, modem, gateway and ports",
       {},
       [](SysConfigCommPage* p) {
         PageTestBench::choose(child<QComboBox>(p, "BaudRate"), "57600");
         PageTestBench::click(child<QCheckBox>(p, "ModemEnabled"));
         PageTestBench::typeInto(child<QLineEdit>(p, "Gateway"), "10.0.0.1");
         PageTestBench::typeInto(child<QLineEdit>(p, "AdminPort"), "8080");
         PageTestBench::typeInto(child<QLineEdit>(p, "WebPort"), "");
       },
       commFragment("05", "01", "00",
                    {"c0a801fa", "ffffff00", "0a000001", "00000000", "00000000", "1f90", "0000", "00000000"})},
      // The arrow keys pass "Yes" on the way to "No": leaving "Yes" resets the address.
      {"other values: DHCP off and a second DNS",
       kOtherValues,
       [](SysConfigCommPage* p) {
         PageTestBench::choose(child<QComboBox>(p, "DHCP"), "No");
         PageTestBench::typeInto(child<QLineEdit>(p, "DNS2"), "1.1.1.1");
       },
       commFragment("03", "01", "00",
                    {"00000000", "ffff0000", "c0a80101", "08080808", "01010101", "0400", "1f90", "01020304"})},
      {"other values: DHCP on drops the manual address",
       kOtherValues,
       [](SysConfigCommPage* p) {
         PageTestBench::choose(child<QComboBox>(p, "DHCP"), "Yes");
         PageTestBench::choose(child<QComboBox>(p, "DHCP"), "Yes with Manual IP");
       },
       commFragment("03", "01", "02",
                    {"00000000", "ffff0000", "c0a80101", "08080808", "04040404", "0400", "1f90", "01020304"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own bench, so the saved fragment and stored values of one cannot reach
    // the next.
    PageTestBench fresh;
    if (!c.config.isEmpty()) test::putConfig(fresh, {"1101", "1102", "1103", "1104"}, c.config);
    auto* page = fresh.showPage<SysConfigCommPage>("System Config", "Communication");
    ASSERT_NE(page, nullptr);
    // Loading must not count as an edit, otherwise the check after the edit would prove nothing.
    EXPECT_FALSE(page->isModified());
    c.edit(page);
    EXPECT_TRUE(page->isModified());
    // Selecting another tab is what saves the page; no save method is called here.
    PageTestBench::selectTab(page->tabSet(), 0);
    fresh.settle();
    EXPECT_TRUE(fresh.lastFragmentIs(c.golden));
    EXPECT_FALSE(page->isModified());
  }
}

TEST_F(SysConfigCommPageTest, ShowsLoadedValuesAndFollowsTheDhcpChoice) {
  test::putConfig(bench, {"1101", "1102", "1103", "1104"}, kOtherValues);
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  test::shoot(page, "sysconfig-communication");
  EXPECT_EQ(child<QComboBox>(page, "BaudRate")->currentText(), "19200");
  EXPECT_TRUE(child<QCheckBox>(page, "ModemEnabled")->isChecked());
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "192.168.1.10");
  EXPECT_EQ(child<QLineEdit>(page, "AdminPort")->text(), "1024");
  EXPECT_EQ(child<QLineEdit>(page, "WebPort")->text(), "8080");
  EXPECT_EQ(child<QLineEdit>(page, "MACAddress")->text(), "00:11:22:AA:BB:CC");
  // The MAC address is shown for information and stays closed whatever the DHCP choice.
  EXPECT_FALSE(child<QLineEdit>(page, "MACAddress")->isEnabled());
  // "Yes with Manual IP": the address is typed, the rest comes from the server.
  EXPECT_TRUE(child<QLineEdit>(page, "IPAddress")->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(page, "SubnetMask")->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(page, "Gateway")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(page, "AdminPort")->isEnabled());
  EXPECT_FALSE(page->isModified());

  // Choosing "Yes" closes the address field but keeps its text; the reset comes when "Yes" is
  // left.
  PageTestBench::choose(child<QComboBox>(page, "DHCP"), "Yes");
  EXPECT_FALSE(child<QLineEdit>(page, "IPAddress")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "192.168.1.10");
  // Leaving "Yes" resets the address and opens every address field.
  PageTestBench::choose(child<QComboBox>(page, "DHCP"), "No");
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "0.0.0.0");
  for (const char* name : {"IPAddress", "SubnetMask", "Gateway", "DNS1", "DNS2"})
    EXPECT_TRUE(child<QLineEdit>(page, name)->isEnabled()) << name;

  // An item that arrives while the page holds unsaved edits does not overwrite them.
  test::putConfig(bench, {"1101"}, item("1101", {"05"}));
  // The arriving code 05 stands for 57600, yet the page still shows 19200 because the DHCP choices
  // above have marked it as edited.
  EXPECT_EQ(child<QComboBox>(page, "BaudRate")->currentText(), "19200");
}

TEST_F(SysConfigCommPageTest, UnusableLoadedValuesLeaveOrEmptyTheirControls) {
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  // Baud index 0 names no rate; an address field of three bytes is no address.
  test::putConfig(bench, {"1101", "1104"}, item("1101", {"00"}) + item("1104", {"c0a801", "ffffff00"}));
  // 2400 is the template's rate, left standing because index 0 selects nothing.
  EXPECT_EQ(child<QComboBox>(page, "BaudRate")->currentText(), "2400");
  EXPECT_TRUE(log.contains("BaudRate from ZVK is invalid = index:  0"));
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "");
  EXPECT_TRUE(log.contains("ProgItem 1104:  field 01 holds 3 bytes, too few for an address; shown empty"));
  EXPECT_EQ(child<QLineEdit>(page, "SubnetMask")->text(), "255.255.255.0");
  // No value is kept apart from a valid address, so the loader can tell a short field from
  // 0.0.0.0. In the other direction an empty text is turned into four zero bytes.
  EXPECT_FALSE(SysConfigCommPage::addressText(QByteArray()).has_value());
  EXPECT_EQ(SysConfigCommPage::addressText(QByteArray("\xc0\xa8\x01\xfa", 4)).value_or(QString()), "192.168.1.250");
  EXPECT_EQ(SysConfigCommPage::addressHex(""), "00000000");

  // Software that lacks 1104 fields 07 to 09 leaves those controls as they are, and greyed.
  bench.app().getZVKData()->getSoftwareSupport().setSystemVersion(QStringLiteral("032121"));
  // The list of unsupported items has to be made for the new version before the next values
  // arrive, because it decides which fields of 1104 are taken over.
  bench.app().getZVKData()->getSoftwareSupport().createProgsNotSupported(QStringLiteral("032121"));
  test::putConfig(bench, {"1104"}, item("1104", {"0a000002", "ff000000", "00000000", "00000000", "00000000", "1f90",
                                                 "0050", "aabbccddeeff", "01010101"}));
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "10.0.0.2");
  EXPECT_EQ(child<QLineEdit>(page, "WebPort")->text(), "80");
  // The arriving MAC address aabbccddeeff is not shown, since field 08 is among those this version
  // lacks.
  EXPECT_EQ(child<QLineEdit>(page, "MACAddress")->text(), "00:00:00:00:00:00");
  // Enabling the page must not open a field the software lacks: the web port, field 07, stays
  // closed while the admin port, field 06, opens.
  page->enablePage(true);
  EXPECT_FALSE(child<QLineEdit>(page, "WebPort")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(page, "AdminPort")->isEnabled());
}

TEST_F(SysConfigCommPageTest, AnEditOfAnotherFieldSavesAStoredValueThePageCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* held;
  };
  // Each held value has no matching state in its control, so reading the control back at save time
  // would replace it with something else.
  const Case cases[] = {
      {"baud rate past the list", "1101", "07"},
      {"baud rate 0", "1101", "00"},
      {"modem flag 02", "1102", "02"},
      {"DHCP code past the list", "1103", "05"},
  };
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Remembered so that the end of the loop can put a usable value back before the next case.
    const QString before = bench.fieldHex(c.prog, "0000", "01");
    test::putConfig(bench, {c.prog}, item(c.prog, {c.held}));
    // The page has to be unmodified here, because an item arriving during unsaved edits would not
    // be loaded and the case would test nothing.
    ASSERT_FALSE(page->isModified());
    auto* port = child<QLineEdit>(page, "AdminPort");
    // Alternates between two ports, so the typed text differs from the one shown and counts as an
    // edit in each round.
    const QString typed = port->text() == "8081" ? "8082" : "8081";
    PageTestBench::typeInto(port, typed);
    ASSERT_TRUE(page->saveValues());
    bench.settle();
    // The held code goes back unchanged although the page was saved for another field.
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", "01").toStdString(), c.held);
    // The stored port is hex, so 8081 is held as 1f91 and must be read in base 16 for the
    // comparison.
    EXPECT_EQ(bench.fieldHex("1104", "0000", "06").toInt(nullptr, 16), typed.toInt()) << "the edit is saved";
    test::putConfig(bench, {c.prog}, item(c.prog, {before}));
  }
  // The WAN address the system keeps, of fewer than four bytes and so held in an empty
  // field, goes back as it was held.
  QStringList ethernet{"c0a8010a", "ffff0000", "c0a80101", "08080808", "04040404", "0400", "1f90", "001122aabbcc",
                       "01020304"};
  // Index 8 is field 09, cut here to three bytes.
  ethernet[8] = QStringLiteral("c0a801");
  test::putConfig(bench, {"1104"}, item("1104", ethernet));
  // 8083 is 1f93 in hex, so the edit can be seen in field 06 beside the unchanged field 09.
  PageTestBench::typeInto(child<QLineEdit>(page, "AdminPort"), "8083");
  ASSERT_TRUE(page->saveValues());
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1104", "0000", "09").toStdString(), "c0a801");
  EXPECT_EQ(bench.fieldHex("1104", "0000", "06").toStdString(), "1f93");
  // A list the user does change writes the choice.
  test::putConfig(bench, {"1101"}, item("1101", {"07"}));
  // Holding on to an odd value must end once the user picks a rate: 07 is replaced by 02, the code
  // for 9600.
  PageTestBench::choose(child<QComboBox>(page, "BaudRate"), "9600");
  ASSERT_TRUE(page->saveValues());
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1101", "0000", "01").toStdString(), "02");
}

TEST_F(SysConfigCommPageTest, VoipGatewayReplacesTheModem) {
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  // Two check boxes take turns in the same role: the working one, and one that is shown closed as
  // a notice.
  auto* modem = child<QCheckBox>(page, "ModemEnabled");
  auto* notice = child<QCheckBox>(page, "ModemUnavailable");
  // isVisibleTo() asks whether the box would show if the page did, so the result does not depend
  // on the page being on screen.
  EXPECT_TRUE(modem->isVisibleTo(page));
  EXPECT_FALSE(notice->isVisibleTo(page));
  test::putConfig(bench, {"1800"}, item("1800", {"01", "08", "00", "03"}));
  EXPECT_TRUE(page->isVoipInstalled());
  // Called for 1102 after the gateway is known, so that the modem's controls are chosen again.
  page->enableProgControls(true, "1102");
  EXPECT_FALSE(modem->isVisibleTo(page));
  EXPECT_TRUE(notice->isVisibleTo(page));
  EXPECT_FALSE(notice->isEnabled());
}

TEST_F(SysConfigCommPageTest, DefaultRestoresTheTemplate) {
  test::putConfig(bench, {"1101", "1102", "1103", "1104"}, kOtherValues);
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  // Set before the click, because Default asks before it discards the values.
  bench.answerQuestions(true);
  test::LogCapture log;
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_TRUE(log.contains("Default values loaded on SysConfigCommPage")) << log.all().toStdString();
  EXPECT_EQ(child<QComboBox>(page, "BaudRate")->currentText(), "2400");
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "192.168.1.250");
  EXPECT_EQ(child<QComboBox>(page, "DHCP")->currentText(), "No");
  EXPECT_EQ(bench.fieldHex("1104", "0000", "01"), "c0a801fa");
  EXPECT_FALSE(page->isModified());
}

TEST_F(SysConfigCommPageTest, LeaseButtonsFollowDhcpLinkAndState) {
  test::putConfig(bench, {"1103"}, item("1103", {"01"}));
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  auto* release = child<QPushButton>(page, "Release");
  auto* renew = child<QPushButton>(page, "Renew");
  auto* refresh = child<QPushButton>(page, "Refresh");
  // DHCP is on at this point, so being off line is enough to close the three buttons.
  for (QPushButton* b : {release, renew, refresh}) EXPECT_FALSE(b->isEnabled()) << "off line";
  struct Case {
    int connectionType;
    const char* dhcp;
    const char* code;
    bool release, renew, refresh;
  };
  // Release needs link 1 and plain "Yes"; Renew also works with a manual address. Over link 2 just
  // Refresh remains, and with DHCP off on link 3 none of them.
  const Case cases[] = {{1, "Yes", "01", true, true, true},
                        {2, "Yes", "01", false, false, true},
                        {1, "Yes with Manual IP", "02", false, true, true},
                        {3, "No", "00", false, false, false}};
  bench.app().setConnectionType(1);
  test::goOnline(bench, engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dhcp) + " over link " + std::to_string(c.connectionType));
    bench.app().setConnectionType(c.connectionType);
    test::putConfig(bench, {"1103"}, item("1103", {c.code}));
    EXPECT_EQ(child<QComboBox>(page, "DHCP")->currentText(), c.dhcp);
    // Called after both the link type and the DHCP code are set, so that the buttons are judged by
    // the new combination.
    page->enablePage(true);
    EXPECT_EQ(release->isEnabled(), c.release);
    EXPECT_EQ(renew->isEnabled(), c.renew);
    EXPECT_EQ(refresh->isEnabled(), c.refresh);
  }
}

TEST_F(SysConfigCommPageTest, ReleaseRenewAndRefreshOutcomes) {
  test::putConfig(bench, {"1103"}, item("1103", {"01"}));
  SysConfigCommPage* page = show();
  ASSERT_NE(page, nullptr);
  bench.app().setConnectionType(1);
  // Set before the commands run, to keep any waiting in this test short.
  bench.app().setSyncTimeServerTimeout(1);
  test::goOnline(bench, engine);
  page->enablePage(true);
  // The code is the engine's reply, with no value for Refresh, which gets none. An empty wait text
  // means that no wait is expected.
  struct Case {
    const char* button;
    std::optional<QString> code;
    QString wait;
    const char* logLine;
    bool fetched;
  };
  // FF in either letter case means success, and the page then waits and fetches the settings.
  // Codes 01, 00 and the unknown 42 end in a log line, with no wait and no fetch.
  const QList<Case> cases{
      {"Release", QStringLiteral("FF"), QStringLiteral("Please wait for ZVK to release DHCP settings ..."),
       "Send releaseDHCP succeeded", true},
      {"Renew", QStringLiteral("ff"), QStringLiteral("Please wait for ZVK to renew DHCP settings ..."),
       "Send renewDHCP succeeded", true},
      {"Release", QStringLiteral("01"), QString(), "releaseDHCP error:  DHCP not enabled.", false},
      {"Renew", QStringLiteral("00"), QString(), "renewDHCP error:  No ethernet connection.", false},
      {"Renew", QStringLiteral("42"), QString(), "renewDHCP error:  unknown return code 42", false},
      {"Refresh", std::nullopt, QString(), nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.code.value_or(QString()).toStdString());
    // Puts a known address in place before the click; a fetch replaces it with an empty field, and
    // that is how the last part of the loop tells whether one took place.
    test::putConfig(bench, {"1104"}, item("1104", {"c0a8010a"}));
    engine->script({c.code});
    // The recorder lives through the whole test, so earlier waits must be dropped before this case
    // is compared.
    ui.waits.clear();
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, c.button));
    EXPECT_EQ(ui.waits, c.wait.isEmpty() ? QStringList() : QStringList{c.wait});
    // Refresh has no log line of its own, and building a string from the null pointer would not
    // give a useful check.
    if (c.logLine) {
      EXPECT_TRUE(log.contains(QLatin1String(c.logLine)));
    }
    // Empty means fetched: after a failed Release or Renew the address c0a8010a must still be
    // there.
    EXPECT_EQ(bench.fieldHex("1104", "0000", "01").isEmpty(), c.fetched);
    EXPECT_FALSE(log.contains("Retrieve of 1104 data failed."));
    // Failures are reported in the log alone. The boxes are not cleared between cases, so one
    // shown earlier would fail here too.
    EXPECT_TRUE(ui.boxes.empty());
  }
}

}  // namespace
}  // namespace zvk
