// The SIP provider page on the page test bench: the provider table deciding registration
// types and domains, the remembered user and password per registration type, the fragment
// with its second group, the WAN address written only when known, and passwords kept out of
// every log line and box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/slots/SysSlotsPick.h"
#include "view/panes/sys/voip/SysVoIPProviderPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::pick;

// Fills the text with zero bytes up to width and returns the whole as hex, the form text fields
// have in the data XML. The width counts bytes, so the result has twice as many digits:
// padded("bob", 24) is 626f62 followed by 42 zeros. The text must not be longer than the width.
QByteArray padded(const QByteArray& text, int width) {
  QByteArray bytes = text;
  bytes.append(QByteArray(width - text.size(), '\0'));
  return bytes.toHex();
}


// Item 1830 as the tests load it, one entry per provider. Read against the first test, field 02
// goes with the registration types offered (04 gives None, Common and Per Line, 03 gives None and
// Common, 01 gives Common alone), field 04 with whether the domain can be edited (01 yes, 00 no),
// and field 05 is the preset domain. A byte changed here changes what that test must expect.
const QByteArray kProviderTable =
    R"(<Prog-item name="1830">)"
    R"(<Prog-entry name="0000"><Prog-data name="01">)" + padded("Generic SIP", 24) +
    R"(</Prog-data><Prog-data name="02">04</Prog-data><Prog-data name="03">01</Prog-data><Prog-data name="04">01</Prog-data>)"
    R"(<Prog-data name="05">)" + padded("", 64) + R"(</Prog-data></Prog-entry>)"
    R"(<Prog-entry name="0001"><Prog-data name="01">)" + padded("Comm Partners", 24) +
    R"(</Prog-data><Prog-data name="02">01</Prog-data><Prog-data name="03">00</Prog-data><Prog-data name="04">01</Prog-data>)"
    R"(<Prog-data name="05">)" + padded("sip.cp.example", 64) + R"(</Prog-data></Prog-entry>)"
    R"(<Prog-entry name="0002"><Prog-data name="01">)" + padded("Broadvox", 24) +
    R"(</Prog-data><Prog-data name="02">03</Prog-data><Prog-data name="03">00</Prog-data><Prog-data name="04">00</Prog-data>)"
    R"(<Prog-data name="05">)" + padded("sip.bv.example", 64) + R"(</Prog-data></Prog-entry></Prog-item>)";

// Builds one entry of item 1832, the registration of one provider. Server, user and password come
// as plain text and are padded to 64, 24 and 24 bytes, while type goes in as it is and so must
// already be two hex digits. Fields 05 to 08 are zeros; a save sends 05 and 08 back but not 06 and
// 07, as the golden fragment below shows.
QByteArray registration(const char* entry, const char* server, const char* type, const char* user,
                        const char* password) {
  // The first literal is wrapped in a QByteArray because two char pointers cannot be joined with
  // +.
  return QByteArray(R"(<Prog-entry name=")") + entry + R"("><Prog-data name="01">)" + padded(server, 64) +
         R"(</Prog-data><Prog-data name="02">)" + type + R"(</Prog-data><Prog-data name="03">)" + padded(user, 24) +
         R"(</Prog-data><Prog-data name="04">)" + padded(password, 24) + R"(</Prog-data><Prog-data name="05">)" +
         padded("", 64) + R"(</Prog-data><Prog-data name="06">00</Prog-data><Prog-data name="07">00</Prog-data>)"
                          R"(<Prog-data name="08">)" +
         padded("", 64) + R"(</Prog-data></Prog-entry>)";
}

// Loads two configured providers and shows the page before each test. Provider 1 is entry 0000 in
// both 1831 and 1832, provider 2 is entry 0001: the data counts from 0, the widget names from 1.
class SysVoIPProviderPageTest : public ::testing::Test {
 protected:
  // The data goes in before the page is shown, so the page finds it when it is built. A failed
  // ASSERT ends the set-up and googletest then skips the test body, which is why the tests use
  // page without a null check.
  void SetUp() override {
    // Field 01 of 1831 is the index into the provider table, 00 for Generic SIP and 01 for Comm
    // Partners; field 02 is the 40-byte description and field 03 the profile. Both registrations
    // start with type 01, shown as Common.
    const QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)" + kProviderTable +
        R"(<Prog-item name="1831"><Prog-entry name="0000"><Prog-data name="01">00</Prog-data><Prog-data name="02">)" +
        padded("Main trunk", 40) +
        R"(</Prog-data><Prog-data name="03">02</Prog-data></Prog-entry>)"
        R"(<Prog-entry name="0001"><Prog-data name="01">01</Prog-data><Prog-data name="02">)" +
        padded("", 40) + R"(</Prog-data><Prog-data name="03">01</Prog-data></Prog-entry></Prog-item>)"
                         R"(<Prog-item name="1832">)" +
        registration("0000", "sip.example", "01", "alice", "s3cret") +
        registration("0001", "", "01", "bob", "hunter2") + "</Prog-item></Prog-group></Data-file>";
    // The system's provider table replaces the template's whole.
    bench.app().clearEntriesProgItems(QStringList{"1830"}, "System VoIP");
    // The list names the items the XML carries, with 1830 among them because its entries were just
    // cleared.
    ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1830", "1831", "1832"}, xml));
    bench.settle();
    page = bench.showPage<SysVoIPProviderPage>("System VoIP", "Providers");
    ASSERT_NE(page, nullptr);
    bench.settle();
  }
  // Finds a widget by its exact object name. It uses EXPECT because an ASSERT macro needs a
  // function that returns void; a name that is not found is reported and null comes back.
  template <class W>
  W* child(const char* name) {
    auto* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  PageTestBench bench;
  SysVoIPProviderPage* page = nullptr;
};

TEST_F(SysVoIPProviderPageTest, TheProviderTableDecidesTypesAndDomains) {
  // The count of entries in kProviderTable; a higher one would mean that entries from before the
  // clear were still there.
  EXPECT_EQ(page->providerCount(), 3);
  test::saveScreenshot(page, "SysVoIPProviderPage");
  EXPECT_EQ(child<QComboBox>("Service Provider 1")->currentText(), "Generic SIP");
  EXPECT_EQ(child<QComboBox>("Service Provider 2")->currentText(), "Comm Partners");
  EXPECT_EQ(child<QLineEdit>("Description 1")->text(), "Main trunk");
  EXPECT_EQ(child<QComboBox>("Profile 1")->currentText(), "2");
  EXPECT_EQ(child<QLineEdit>("User 1")->text(), "alice");
  EXPECT_EQ(child<QLineEdit>("Password 1")->echoMode(), QLineEdit::Password);

  struct Case {
    const char* provider;
    QStringList types;
    const char* domain;
    bool domainEditable;
  };
  // The providers are picked one after the other for the same row, so anything left over from the
  // one before would show. Generic SIP comes last, where the domain must go back to empty and
  // editable after Broadvox has filled and locked it.
  const Case cases[] = {{"Comm Partners", {"Common"}, "sip.cp.example", true},
                        {"Broadvox", {"None", "Common"}, "sip.bv.example", false},
                        {"Generic SIP", {"None", "Common", "Per Line"}, "", true}};
  for (const Case& c : cases) {
    // Asserted, because after a failed pick the checks below would look at the previous provider.
    ASSERT_TRUE(pick(child<QComboBox>("Service Provider 1"), c.provider));
    QComboBox* types = child<QComboBox>("Registration Type 1");
    // The offered types are compared as a whole list, so a wrong order or an extra entry fails as
    // well as a missing one.
    QStringList offered;
    for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
    EXPECT_EQ(offered, c.types) << c.provider;
    EXPECT_EQ(child<QLineEdit>("Domain 1")->text(), c.domain) << c.provider;
    EXPECT_EQ(child<QLineEdit>("Domain 1")->isEnabled(), c.domainEditable) << c.provider;
  }
}

TEST_F(SysVoIPProviderPageTest, TheSaveWritesRememberedCredentialsPerTypeAndNoPasswordIsLogged) {
  // Started before the edits, so that lines logged while picking and typing are searched too, not
  // just those of the save.
  test::LogCapture log;
  // Provider 1 moves to "Per Line": its fields empty, its stored user and password stay.
  ASSERT_TRUE(pick(child<QComboBox>("Registration Type 1"), "Per Line"));
  EXPECT_EQ(child<QLineEdit>("User 1")->text(), "");
  // The empty user and password fields are what the page shows, not what it holds: the golden
  // fragment still expects alice and s3cret for this provider.
  EXPECT_TRUE(child<QLineEdit>("Password 1")->isReadOnly());
  // Provider 2 stays "Common": what its fields show at the save is written.
  PageTestBench::typeInto(child<QLineEdit>("Password 2"), "n3wpass");
  PageTestBench::typeInto(child<QLineEdit>("Description 2"), "Backup");
  ASSERT_TRUE(page->saveValues());

  // The length attributes of the data fields are hex byte counts: 28 is the 40-byte description,
  // 40 a 64-byte field and 18 a 24-byte one. Entry 0000 of 1832 has the new type 02 with the old
  // credentials, entry 0001 keeps bob but has the new password. The provider table 1830 is not
  // sent, and the WAN address goes out in 1104 as four zero bytes.
  const QByteArray golden =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP" length="2">)"
      R"(<Prog-item name="1831" length="02"><Prog-entry name="0000" length="03"><Prog-data name="01" length="01">00</Prog-data>)"
      R"(<Prog-data name="02" length="28">)" + padded("Main trunk", 40) +
      R"(</Prog-data><Prog-data name="03" length="01">02</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001" length="03"><Prog-data name="01" length="01">01</Prog-data><Prog-data name="02" length="28">)" +
      padded("Backup", 40) + R"(</Prog-data><Prog-data name="03" length="01">01</Prog-data></Prog-entry></Prog-item>)"
      R"(<Prog-item name="1832" length="02"><Prog-entry name="0000" length="06"><Prog-data name="01" length="40">)" +
      padded("sip.example", 64) + R"(</Prog-data><Prog-data name="02" length="01">02</Prog-data><Prog-data name="03" length="18">)" +
      padded("alice", 24) + R"(</Prog-data><Prog-data name="04" length="18">)" + padded("s3cret", 24) +
      R"(</Prog-data><Prog-data name="05" length="40">)" + padded("", 64) +
      R"(</Prog-data><Prog-data name="08" length="40">)" + padded("", 64) + R"(</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001" length="06"><Prog-data name="01" length="40">)" + padded("", 64) +
      R"(</Prog-data><Prog-data name="02" length="01">01</Prog-data><Prog-data name="03" length="18">)" +
      padded("bob", 24) + R"(</Prog-data><Prog-data name="04" length="18">)" + padded("n3wpass", 24) +
      R"(</Prog-data><Prog-data name="05" length="40">)" + padded("", 64) +
      R"(</Prog-data><Prog-data name="08" length="40">)" + padded("", 64) + R"(</Prog-data></Prog-entry></Prog-item>)"
      R"(</Prog-group><Prog-group name="System Config" length="1"><Prog-item name="1104" length="01">)"
      R"(<Prog-entry name="0000" length="01"><Prog-data name="09" length="4">00000000</Prog-data></Prog-entry>)"
      R"(</Prog-item></Prog-group></Data-file>)";
  EXPECT_TRUE(bench.lastFragmentIs(golden));
  EXPECT_TRUE(log.contains("Saved values on SysVoIPProviderPage"));
  // The fragment itself is logged, so the absence checks below run against a log that really had
  // the chance to show the passwords.
  EXPECT_TRUE(log.contains("Save XML: "));
  // Three different cases: s3cret is stored but off the screen, hunter2 is the password being
  // replaced, and n3wpass is the one typed in.
  for (const QByteArray& secret : {QByteArray("s3cret"), QByteArray("hunter2"), QByteArray("n3wpass")}) {
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret.toStdString();
    // In the XML a password is hex, so the plain search alone would miss it: s3cret would appear
    // as 733363726574.
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret.toHex()))) << secret.toStdString();
    for (const QString& box : bench.errorBoxes()) EXPECT_FALSE(box.contains(QString::fromLatin1(secret)));
  }
}

// A profile the list shows as "1" (0, or past the four) and a registration type the box cannot
// show (past the list, or "Per Line" for a provider that offers only "Common") go back as
// they were held when another field is edited, and the user and password the held type left
// off the screen stay as stored; a profile or type the user chooses is written as chosen.
TEST_F(SysVoIPProviderPageTest, AnEditOfAnotherFieldSavesAProfileOrTypeThePageCannotShowAsItWasHeld) {
  // Provider 1 holds profile 00 and type 05, provider 2 profile 07 and type 02. Provider 2 is Comm
  // Partners, whose list has just Common, so its type 02 (Per Line) has no entry to select.
  const QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)"
      R"(<Prog-item name="1831"><Prog-entry name="0000"><Prog-data name="01">00</Prog-data><Prog-data name="02">)" +
      padded("Main trunk", 40) +
      R"(</Prog-data><Prog-data name="03">00</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001"><Prog-data name="01">01</Prog-data><Prog-data name="02">)" +
      padded("", 40) + R"(</Prog-data><Prog-data name="03">07</Prog-data></Prog-entry></Prog-item>)"
                       R"(<Prog-item name="1832">)" +
      registration("0000", "sip.example", "05", "alice", "s3cret") +
      registration("0001", "", "02", "bob", "hunter2") + "</Prog-item></Prog-group></Data-file>";
  // Sent to a page that is already showing and has no edits, so the page takes the new values
  // over.
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1831", "1832"}, xml));
  bench.settle();
  // Showing a substitute such as "1" for profile 0 must not count as an edit by the user.
  ASSERT_FALSE(page->isModified());
  EXPECT_EQ(child<QComboBox>("Profile 1")->currentText(), "1");
  EXPECT_EQ(child<QComboBox>("Registration Type 2")->currentText(), "Common");
  // The type box says Common, yet the user stays empty, because the held type is still Per Line.
  EXPECT_EQ(child<QLineEdit>("User 2")->text(), "");
  PageTestBench::typeInto(child<QLineEdit>("Description 1"), "Edited");
  ASSERT_TRUE(page->saveValues());
  struct Case {
    const char* what;
    const char* prog;
    const char* entry;
    const char* field;
    QByteArray held;
  };
  // Each row names the stored field by item, entry and field number, with the hex it must still
  // have after the save. The type rows and the credential rows belong together: a type rewritten
  // to the one on show could also rewrite the user and password with the empty fields.
  const Case cases[] = {
      {"provider 1 profile 0", "1831", "0000", "03", "00"},
      {"provider 2 profile past the list", "1831", "0001", "03", "07"},
      {"provider 1 type past the list", "1832", "0000", "02", "05"},
      {"provider 2 Per Line its provider does not offer", "1832", "0001", "02", "02"},
      {"provider 1 user", "1832", "0000", "03", padded("alice", 24)},
      {"provider 1 password", "1832", "0000", "04", padded("s3cret", 24)},
      {"provider 2 user", "1832", "0001", "03", padded("bob", 24)},
      {"provider 2 password", "1832", "0001", "04", padded("hunter2", 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(bench.fieldHex(c.prog, c.entry, c.field).toStdString(), c.held.toStdString());
  }
  // Without this check the unchanged fields above could also mean that nothing was saved at all.
  EXPECT_EQ(bench.fieldHex("1831", "0000", "02").toStdString(), padded("Edited", 40).toStdString()) << "the edit is saved";

  // Choices the user makes are written as chosen.
  ASSERT_TRUE(pick(child<QComboBox>("Profile 1"), "3"));
  ASSERT_TRUE(pick(child<QComboBox>("Registration Type 1"), "Per Line"));
  ASSERT_TRUE(page->saveValues());
  // Profile 1 was held as 00 until now, so the 03 can come only from the pick.
  EXPECT_EQ(bench.fieldHex("1831", "0000", "03"), "03");
  EXPECT_EQ(bench.fieldHex("1832", "0000", "02"), "02");
  // Type 05 became 02, a real change of type, and the stored user still survives it.
  EXPECT_EQ(bench.fieldHex("1832", "0000", "03").toStdString(), padded("alice", 24).toStdString());
}

// The WAN address goes into 1104 only when the page knows it and the software has the field.
TEST_F(SysVoIPProviderPageTest, TheWanAddressIsWrittenOnlyWhenKnownAndSupported) {
  // The version is set first and the list of unsupported items is then built for the same version.
  // The page was built in SetUp, before this change, so enablePage is called again afterwards.
  SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
  support.setSystemVersion("035030");
  support.createProgsNotSupported("035030");
  // Makes sure that this version really has a restriction on 1104; without one the test would
  // prove nothing.
  ASSERT_TRUE(bench.app().getModProgNotSupported("1104").has_value());
  page->enablePage(true);
  PageTestBench::typeInto(child<QLineEdit>("Description 1"), "X");
  ASSERT_TRUE(page->saveValues());
  // In the golden fragment above, 1104 is the one item in the System Config group, so the missing
  // group name shows that the address was left out.
  EXPECT_FALSE(bench.lastFragment().contains("System Config"));
}

// A refused address must stop the whole save: false is returned, no fragment goes out and the page
// stays modified, so the user can correct the field and save again.
TEST_F(SysVoIPProviderPageTest, ARefusedWanAddressIsNoSuccess) {
  QLineEdit* wan = child<QLineEdit>("WAN Address ");
  PageTestBench::typeInto(wan, "10.0.0");
  // Cleared just before the save, so that a fragment found afterwards could only come from it.
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
  PageTestBench::typeInto(wan, "192.168.1.10");
  EXPECT_TRUE(page->saveValues());
  // One byte per part of the address: 192 is c0, 168 is a8, 1 is 01 and 10 is 0a.
  EXPECT_EQ(bench.fieldHex("1104", "0000", "09"), "c0a8010a");
}

}  // namespace
}  // namespace zvk
