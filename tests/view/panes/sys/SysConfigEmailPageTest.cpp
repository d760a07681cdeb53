// The "Email" page on the page test bench: loading, edits through the widgets and the
// fragment saved when the tab is left, the enabling rules, the password checks and their
// secrecy, Default, and the SMTP send test against a stand-in engine with scripted answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "support/LogCapture.h"
#include "view/ViewTestSupport.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/SysConfigTestSupport.h"
#include "view/panes/sys/config/SysConfigEmailPage.h"

namespace zvk {
namespace {

using test::child;
using test::item;
using test::padded;
using test::PageTestBench;
using Box = SysConfigCommandUi::Box;

// Gives the text as the hex digits of a 48-byte field, two digits per byte, so the result is 96
// characters long whatever the text. That is the form the bench's field reads are compared with,
// so a saved name or password can be checked against it directly.
QString text48(const char* text) { return padded(text, 48); }

// 1105, 1106 and 1108 with a POP3 log-in, an SMTP port of "FFFF" and a synchronisation port.
const QByteArray kOtherValues =
    item("1105", {"01", text48("mail.example.org"), "FFFF", "01", "02", text48("bob"), text48("pw1"),
                  text48("a@b.example"), text48("r@b.example")}) +
    item("1106", {text48("pop.example.org"), "006e", "01", text48("popuser"), text48("pop-pw")}) +
    item("1108", {text48("wan.example.org"), "1f90"});

// Writes one field with its length in bytes, worked out from the hex digits: "024b" has four
// digits and so a length of 2.
QByteArray data(const QByteArray& number, const QString& hex) {
  // Two hex digits make one byte, so an odd number of digits would lose half a byte here without
  // notice.
  const int bytes = static_cast<int>(hex.size() / 2);
  // The length attribute is hexadecimal, hence "30" for 48 bytes. The other fields built here are
  // one or two bytes long, where decimal and hexadecimal look the same; a new field of ten bytes
  // or more would need its own conversion.
  return QByteArray(R"(<Prog-data name=")") + number + R"(" length=")" +
         (bytes == 48 ? QByteArray("30") : QByteArray::number(bytes)) + R"(">)" + hex.toLatin1() + "</Prog-data>";
}

// Builds the expected document for one save of the page. All three programs are always in it, in
// the order 1105, 1106, 1108, since the page saves them together even when an edit touched just
// one of them.
QByteArray emailFragment(const QStringList& smtp, const QStringList& pop3, const QStringList& sync) {
  auto prog = [](const char* number, const QStringList& fields) {
    QByteArray xml = QByteArray(R"(<Prog-item name=")") + number + R"(" length="1"><Prog-entry name="0000" length=")" +
                     QByteArray::number(fields.size()) + R"(">)";
    // Fields are named by position, counted from 1 with two digits: the first value becomes "01"
    // and the ninth "09". The order of the strings in each list is therefore the field order of
    // the program, and leaving one out would shift the names of those after it.
    for (int i = 0; i < fields.size(); ++i) xml += data(QByteArray::number(i + 1).rightJustified(2, '0'), fields[i]);
    return xml + "</Prog-entry></Prog-item>";
  };
  // The group length of 3 is the number of programs that follow, so it has to change if a program
  // is added to the page.
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="3">)" +
         prog("1105", smtp) + prog("1106", pop3) + prog("1108", sync) + "</Prog-group></Data-file>";
}

// A password and its confirmation must be equal or the page refuses to save, so cases that are not
// about a mismatch fill both fields with one call.
void typeBoth(QWidget* page, const char* first, const char* second, const char* text) {
  PageTestBench::typeInto(child<QLineEdit>(page, first), QLatin1String(text));
  PageTestBench::typeInto(child<QLineEdit>(page, second), QLatin1String(text));
}

// Compares the complete saved document, not just the edited fields, so a value the page drops or
// rewrites while saving something else shows up as a difference.
TEST(SysConfigEmailPageGoldenTest, EditsAreSavedAsTheWholeFragment) {
  struct Case {
    const char* what;
    QByteArray config;  // empty: the template
    std::function<void(QWidget*)> edit;
    QByteArray golden;
  };
  // An empty text field is still saved at its full 48 bytes, so the expected fragment needs a
  // padded value here and not an empty one.
  const QString none = text48("");
  const QList<Case> cases{
      {"template: SMTP with its own log-in",
       {},
       [](QWidget* p) {
         // Mail is off in the template and the other mail fields are grey until this box is
         // ticked, so the click has to come before the typing. The same holds for Authentication
         // and the SMTP user below. Port 25 is saved as "0019", and authentication without the
         // POP3 log-in as code "01".
         PageTestBench::click(child<QCheckBox>(p, "SMTPEnable"));
         PageTestBench::typeInto(child<QLineEdit>(p, "SMTPServer"), "smtp.example.com");
         PageTestBench::typeInto(child<QLineEdit>(p, "SMTPPort"), "25");
         PageTestBench::click(child<QCheckBox>(p, "Authentication"));
         PageTestBench::typeInto(child<QLineEdit>(p, "SMTPUser"), "alice");
         typeBoth(p, "SMTPPassword", "SMTPConfirm", "s3cret");
         PageTestBench::typeInto(child<QLineEdit>(p, "Sender"), "pbx@example.com");
         PageTestBench::typeInto(child<QLineEdit>(p, "WANAddress"), "wan.example.com");
       },
       emailFragment({"01", text48("smtp.example.com"), "0019", "00", "01", text48("alice"), text48("s3cret"),
                      text48("pbx@example.com"), none},
                     {none, "FFFF", "00", none, none}, {text48("wan.example.com"), "0000"})},
      {"other values: POP3 log-in dropped, SMTP port given",
       kOtherValues,
       [](QWidget* p) {
         // The stored code "02" means authentication by the POP3 log-in; unticking the box leaves
         // plain authentication, "01". The POP3 account itself stays in 1106 as it was. Port 587
         // is 2 * 256 + 75, so it is saved as "024b".
         PageTestBench::click(child<QCheckBox>(p, "POP3Login"));
         PageTestBench::typeInto(child<QLineEdit>(p, "SMTPPort"), "587");
       },
       emailFragment({"01", text48("mail.example.org"), "024b", "01", "01", text48("bob"), text48("pw1"),
                      text48("a@b.example"), text48("r@b.example")},
                     {text48("pop.example.org"), "006e", "01", text48("popuser"), text48("pop-pw")},
                     {text48("wan.example.org"), "1f90"})},
      {"other values: no authentication, whatever POP3 shows; empty ports",
       kOtherValues,
       [](QWidget* p) {
         // With authentication off the code is "00", although the POP3 log-in was ticked when the
         // values were loaded. The two empty ports are saved differently: the SMTP port as "FFFF",
         // the synchronisation port as "0000".
         PageTestBench::click(child<QCheckBox>(p, "Authentication"));
         PageTestBench::typeInto(child<QLineEdit>(p, "SyncPort"), "");
       },
       emailFragment({"01", text48("mail.example.org"), "FFFF", "01", "00", text48("bob"), text48("pw1"),
                      text48("a@b.example"), text48("r@b.example")},
                     {text48("pop.example.org"), "006e", "01", text48("popuser"), text48("pop-pw")},
                     {text48("wan.example.org"), "0000"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench for each case keeps the edits of one case out of the next one's fragment.
    PageTestBench bench;
    if (!c.config.isEmpty()) test::putConfig(bench, {"1105", "1106", "1108"}, c.config);
    auto* page = bench.showPage<SysConfigEmailPage>("System Config", "Email");
    ASSERT_NE(page, nullptr);
    // Filling the widgets from the configuration must not count as an edit, otherwise leaving an
    // untouched page would save it.
    EXPECT_FALSE(page->isModified());
    c.edit(page);
    // Moving to the first tab makes the page save; there is no explicit save call in this test.
    PageTestBench::selectTab(page->tabSet(), 0);
    bench.settle();
    EXPECT_TRUE(bench.lastFragmentIs(c.golden));
    EXPECT_FALSE(page->isModified());
  }
}

// Fixture for the tests that need the page's commands: it adds the recorder for boxes, waits and
// pauses, and an engine that plays the telephone system. A test stays off line until it passes the
// engine to the bench with goOnline.
class SysConfigEmailPageTest : public test::SysConfigPageFixture<SysConfigEmailPage> {
 protected:
  // This body runs before the members and the base class are destroyed, so the engine already
  // reports a lost link by the time the bench is taken down.
  ~SysConfigEmailPageTest() override { engine->connected = false; }
  SysConfigEmailPage* show() { return showTab("Email"); }
  // What the test needs: mail on, server, port and sender.
  void fillSmtp(QWidget* page) {
    // A click toggles, so the box is clicked only when it is off; a second call would otherwise
    // switch mail off and grey the fields typed into below.
    if (!child<QCheckBox>(page, "SMTPEnable")->isChecked()) PageTestBench::click(child<QCheckBox>(page, "SMTPEnable"));
    PageTestBench::typeInto(child<QLineEdit>(page, "SMTPServer"), "smtp.example.com");
    PageTestBench::typeInto(child<QLineEdit>(page, "SMTPPort"), "25");
    PageTestBench::typeInto(child<QLineEdit>(page, "Sender"), "pbx@example.com");
    // Enter commits the last field, and the page then works out again whether the test button may
    // be used. Callers rely on the button being enabled after this call when they are on line and
    // no authentication is asked for.
    PageTestBench::pressEnter(child<QLineEdit>(page, "Sender"));
  }
  // GoogleTest builds a new fixture for each test, so the recorded lists start empty; within one
  // test they grow until they are cleared.
  test::SysConfigRecordingUi ui;
  // Shared with the bench once a test goes on line, while the test keeps its own pointer to script
  // answers or cut the link in the middle of a command.
  std::shared_ptr<test::SysConfigEngine> engine = std::make_shared<test::SysConfigEngine>();
};

// Covers both ways values arrive: read when the page is first shown, and put into the
// configuration while it is open. In the second case the widgets must follow at once, which is why
// no settle comes between a put and its checks.
TEST_F(SysConfigEmailPageTest, LoadsOtherValuesAndANoPortEmptiesTheSmtpPort) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  test::shoot(page, "sysconfig-email");
  EXPECT_EQ(child<QLineEdit>(page, "SMTPServer")->text(), "mail.example.org");
  EXPECT_EQ(child<QLineEdit>(page, "SMTPPort")->text(), "");
  EXPECT_TRUE(child<QCheckBox>(page, "Authentication")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(page, "POP3Login")->isChecked());
  // Ports are stored as two hex bytes: "006e" is 110, and "1f90" is 31 * 256 + 144 = 8080.
  EXPECT_EQ(child<QLineEdit>(page, "POP3Port")->text(), "110");
  EXPECT_EQ(child<QLineEdit>(page, "SyncPort")->text(), "8080");
  // Loading fills the confirmation from the stored password as well. If it stayed empty, the
  // password check would refuse to save a page on which nobody touched the password.
  EXPECT_EQ(child<QLineEdit>(page, "SMTPConfirm")->text(), "pw1");
  EXPECT_EQ(child<QLineEdit>(page, "POP3Confirm")->text(), "pop-pw");

  // A port, then "FFFF" again: the old port does not stay (a save would write it back).
  test::putConfig(bench, {"1105"}, item("1105", {"01", text48("mail.example.org"), "0019"}));
  EXPECT_EQ(child<QLineEdit>(page, "SMTPPort")->text(), "25");
  test::putConfig(bench, {"1105"}, item("1105", {"01", text48("mail.example.org"), "ffff"}));
  EXPECT_EQ(child<QLineEdit>(page, "SMTPPort")->text(), "");
  // "FFFF" empties the POP3 port, 0 the synchronisation port.
  test::putConfig(bench, {"1106", "1108"}, item("1106", {text48("p"), "FFFF"}) + item("1108", {text48("w"), "0000"}));
  EXPECT_EQ(child<QLineEdit>(page, "POP3Port")->text(), "");
  EXPECT_EQ(child<QLineEdit>(page, "SyncPort")->text(), "");
  EXPECT_FALSE(page->isModified());

  // An item that arrives while the page holds unsaved edits does not overwrite them.
  PageTestBench::typeInto(child<QLineEdit>(page, "SMTPServer"), "edited.example.org");
  test::putConfig(bench, {"1105"}, item("1105", {"01", text48("other.example.org")}));
  EXPECT_EQ(child<QLineEdit>(page, "SMTPServer")->text(), "edited.example.org");
}

// Some stored codes have no widget state of their own. Such a code must survive a save caused by a
// different field, and is replaced only when the user changes the box that belongs to it.
TEST_F(SysConfigEmailPageTest, AnEditOfAnotherFieldSavesAStoredValueThePageCannotShowAsItWasHeld) {
  const QStringList smtp{"01", text48("mail.example.org"), "FFFF", "01", "02", text48("bob"), text48("pw1"),
                         text48("a@b.example"), text48("r@b.example")};
  const QStringList pop3{text48("pop.example.org"), "006e", "01", text48("popuser"), text48("pop-pw")};
  // Puts both mail programs back to the base values with a single field replaced, so an odd code
  // from one case does not remain in the next. The field is counted from 1, as in the data, hence
  // the index of field - 1. 1108 is left alone and keeps the port saved last.
  auto put = [&](const char* prog, int field, const char* hex) {
    const bool smtpField = QLatin1String(prog) == QLatin1String("1105");
    QStringList fields = smtpField ? smtp : pop3;
    fields[field - 1] = QLatin1String(hex);
    test::putConfig(bench, {"1105", "1106"}, item("1105", smtpField ? fields : smtp) + item("1106", smtpField ? pop3 : fields));
  };
  // Boxes the user does change write the code they show.
  put("1105", 5, "03");
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  // One click on the box turns the held "03" into "01", plain authentication: the code is shown as
  // an unticked box, and the click ticks it without the POP3 log-in.
  PageTestBench::click(child<QCheckBox>(page, "Authentication"));
  ASSERT_TRUE(page->saveValues());
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1105", "0000", "05").toStdString(), "01");

  struct Case {
    const char* what;
    const char* prog;
    int field;  // counted from 1
    const char* held;
  };
  // Mail off greys the SMTP controls, so that case comes last.
  const Case cases[] = {
      {"SMTP encryption flag ff", "1105", 4, "ff"},
      {"authentication code 03", "1105", 5, "03"},
      {"POP3 encryption flag 02", "1106", 3, "02"},
      {"mail enable flag 02", "1105", 1, "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(c.prog, c.field, c.held);
    // A page with unsaved edits does not take over an arriving item, so the value just put is
    // loaded only if the previous save left the page unmodified.
    ASSERT_FALSE(page->isModified());
    auto* port = child<QLineEdit>(page, "SyncPort");
    // The typed port has to differ from the one shown, or there would be no edit to save. As 1108
    // keeps the last saved port, the cases alternate: 8081, then 8082, then 8081 again.
    const QString typed = port->text() == "8081" ? "8082" : "8081";
    PageTestBench::typeInto(port, typed);
    ASSERT_TRUE(page->saveValues());
    bench.settle();
    const QString number = QStringLiteral("%1").arg(c.field, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", number).toStdString(), c.held);
    // Compared as numbers, so the case of the hex digits does not matter: "1f91" reads back as
    // 8081. Without this check a save that wrote nothing at all would also leave the held code
    // unchanged.
    EXPECT_EQ(bench.fieldHex("1108", "0000", "02").toInt(nullptr, 16), typed.toInt()) << "the edit is saved";
  }
}

// The steps build on each other: each click or entry starts from the state the previous one left,
// so neither the steps nor the cases can be reordered or run singly.
TEST_F(SysConfigEmailPageTest, EnablingFollowsMailAuthenticationAndPop3) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  auto enabled = [&](const char* name) { return page->findChild<QWidget*>(QLatin1String(name))->isEnabled(); };
  // Authentication with the POP3 log-in: the POP3 account signs in, not the SMTP user.
  EXPECT_FALSE(enabled("SMTPUser"));
  EXPECT_FALSE(enabled("SMTPPassword"));
  for (const char* pop3 : {"POP3Server", "POP3Port", "POP3Encryption", "POP3User", "POP3Password", "POP3Confirm"})
    EXPECT_TRUE(enabled(pop3)) << pop3;
  PageTestBench::click(child<QCheckBox>(page, "POP3Login"));
  EXPECT_TRUE(enabled("SMTPUser"));
  EXPECT_TRUE(enabled("SMTPConfirm"));
  EXPECT_FALSE(enabled("POP3Server"));
  PageTestBench::click(child<QCheckBox>(page, "SMTPEnable"));
  for (const char* smtp : {"SMTPServer", "SMTPPort", "Authentication", "POP3Login", "SMTPUser", "Sender", "ReplyTo"})
    EXPECT_FALSE(enabled(smtp)) << smtp;
  // The WAN address does not belong to the mail settings, so it stays open with mail off.
  EXPECT_TRUE(enabled("WANAddress"));
  // Off line the test never runs.
  PageTestBench::click(child<QCheckBox>(page, "SMTPEnable"));
  EXPECT_FALSE(enabled("TestSettings"));

  // On line: the test needs server, port and sender, the SMTP user with authentication
  // alone, and the POP3 server, port and user with the POP3 log-in.
  test::goOnline(bench, engine);
  // The edit is applied on top of all earlier cases; test is whether the button must be enabled
  // afterwards.
  struct Case {
    const char* what;
    std::function<void()> edit;
    bool test;
  };
  // At this point authentication is ticked and the POP3 log-in is not. Server and sender come from
  // the loaded values, so the empty SMTP user is all that is missing in the first case.
  const QList<Case> cases{
      {"authentication alone, no user", [&] {}, false},
      {"authentication alone, a user",
       [&] { PageTestBench::typeInto(child<QLineEdit>(page, "SMTPUser"), "bob2"); }, true},
      {"no authentication", [&] { PageTestBench::click(child<QCheckBox>(page, "Authentication")); }, true},
      {"no sender",
       [&] {
         PageTestBench::typeInto(child<QLineEdit>(page, "Sender"), "");
         PageTestBench::pressEnter(child<QLineEdit>(page, "Sender"));
       },
       false},
      {"sender again, with POP3 log-in, no POP3 port",
       [&] {
         PageTestBench::typeInto(child<QLineEdit>(page, "Sender"), "a@b.example");
         // Two clicks bring back authentication and the POP3 log-in, both off by now. POP3 server
         // and user are still the loaded ones, so the emptied port alone keeps the button
         // disabled.
         PageTestBench::click(child<QCheckBox>(page, "Authentication"));
         PageTestBench::click(child<QCheckBox>(page, "POP3Login"));
         PageTestBench::typeInto(child<QLineEdit>(page, "POP3Port"), "");
         PageTestBench::pressEnter(child<QLineEdit>(page, "POP3Port"));
       },
       false},
      {"POP3 port given",
       [&] {
         PageTestBench::typeInto(child<QLineEdit>(page, "POP3Port"), "995");
         PageTestBench::pressEnter(child<QLineEdit>(page, "POP3Port"));
       },
       true},
  };
  // The loaded SMTP port is "FFFF", which shows as empty and would keep the button disabled in
  // every case; a real port takes that reason away.
  PageTestBench::typeInto(child<QLineEdit>(page, "SMTPPort"), "25");
  PageTestBench::typeInto(child<QLineEdit>(page, "SMTPUser"), "");
  PageTestBench::pressEnter(child<QLineEdit>(page, "SMTPPort"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit();
    // Enter in an SMTP field makes the page work out the button's state again. Typing into the
    // POP3 fields does not do that, so without this line the check could see the state from before
    // the edit.
    PageTestBench::pressEnter(child<QLineEdit>(page, "SMTPServer"));
    EXPECT_EQ(enabled("TestSettings"), c.test);
  }
}

// Ctrl+Z and Ctrl+Y over a click on "SMTP Enable": the mail fields follow the tick put back
// as they follow the click, so mail switched on again can be edited (and is checked on save).
TEST_F(SysConfigEmailPageTest, UndoingATickFollowsTheEnablingRules) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  auto enabled = [&](const char* name) { return page->findChild<QWidget*>(QLatin1String(name))->isEnabled(); };
  auto* mail = child<QCheckBox>(page, "SMTPEnable");
  ASSERT_TRUE(mail->isChecked());
  PageTestBench::click(mail);
  ASSERT_FALSE(enabled("SMTPServer"));
  // The keys go to the WAN address because it stays enabled with mail off; a greyed mail field
  // could not take the focus or the key presses.
  auto* wan = child<QLineEdit>(page, "WANAddress");
  wan->setFocus();
  test::keyClickWithControl(wan, Qt::Key_Z);
  EXPECT_TRUE(mail->isChecked());
  for (const char* smtp : {"SMTPServer", "SMTPPort", "Authentication", "POP3Login", "Sender", "ReplyTo"})
    EXPECT_TRUE(enabled(smtp)) << smtp;
  // An undo stack also counts the commands that have been undone, so the count stays at the one
  // recorded click. A 2 would mean that putting the tick back was itself recorded as a new edit.
  EXPECT_EQ(page->undoManager()->count(), 1) << "the undo records nothing";
  test::keyClickWithControl(wan, Qt::Key_Y);
  EXPECT_FALSE(mail->isChecked());
  EXPECT_FALSE(enabled("SMTPServer"));
  EXPECT_EQ(page->undoManager()->count(), 1);
}

// A character typed over itself changes no text: nothing is recorded, and Ctrl+Z never puts
// back the text the field held before the page loaded (which the save would then write).
TEST_F(SysConfigEmailPageTest, TypingACharacterOverItselfLeavesNothingToUndo) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  auto* server = child<QLineEdit>(page, "SMTPServer");
  ASSERT_EQ(server->text(), "mail.example.org");
  server->setFocus();
  QTest::keyClick(server, Qt::Key_End);
  // Shift+Left from the end selects the last character, the "g" of "org", and the next key
  // replaces it with another "g".
  QTest::keyClick(server, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(server, Qt::Key_G);
  ASSERT_EQ(server->text(), "mail.example.org");
  EXPECT_EQ(page->undoManager()->count(), 0);
  test::keyClickWithControl(server, Qt::Key_Z);
  EXPECT_EQ(server->text(), "mail.example.org");
  PageTestBench::selectTab(page->tabSet(), 0);
  bench.settle();
  // Leaving the tab gives the page its chance to save; the stored server must still be the loaded
  // one afterwards.
  EXPECT_EQ(bench.fieldHex("1105", "0000", "02"), text48("mail.example.org"));
}

// A mismatch has to stop the save completely: no fragment is written, the tab does not change, and
// one error box names the account concerned.
TEST_F(SysConfigEmailPageTest, PasswordsThatDifferFromTheirConfirmationStopTheSave) {
  struct Case {
    const char* password;
    const char* confirm;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"SMTPPassword", "SMTPConfirm", "SMTP Password Error", "SMTP Confirm Password entry does not match Password entry"},
      {"POP3Password", "POP3Confirm", "POP3 Password Error", "POP3 Confirm Password entry does not match Password entry"},
  };
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ui.boxes.clear();
    bench.clearFragments();
    // The POP3 log-in decides which account signs in, and so which password fields are open. The
    // loaded values have it ticked, so the SMTP case unticks it and the POP3 case ticks it again.
    if (std::string(c.password) == "SMTPPassword" && child<QCheckBox>(page, "POP3Login")->isChecked())
      PageTestBench::click(child<QCheckBox>(page, "POP3Login"));
    if (std::string(c.password) == "POP3Password" && !child<QCheckBox>(page, "POP3Login")->isChecked())
      PageTestBench::click(child<QCheckBox>(page, "POP3Login"));
    PageTestBench::typeInto(child<QLineEdit>(page, c.password), "first");
    PageTestBench::typeInto(child<QLineEdit>(page, c.confirm), "second");
    PageTestBench::selectTab(page->tabSet(), 0);
    bench.settle();
    EXPECT_TRUE(bench.fragments().isEmpty());
    // The refused save also cancels the change of tab, so the user stays on the page with the
    // fields to correct.
    EXPECT_EQ(page->tabSet()->currentWidget(), page);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QLatin1String(c.title));
    EXPECT_EQ(ui.boxes[0].text, QLatin1String(c.text));
    EXPECT_EQ(ui.boxes[0].kind, Box::Error);
    // The test does not run either.
    page->testSettings();
    EXPECT_TRUE(bench.fragments().isEmpty());
    EXPECT_TRUE(ui.pauses.isEmpty());
    // Makes this pair equal again, so that the next case fails because of its own pair alone.
    PageTestBench::typeInto(child<QLineEdit>(page, c.confirm), "first");
  }
}

// Takes two passwords through typing, the SMTP test and a save, then searches everything logged on
// the way. The capture starts before the first password is typed.
TEST_F(SysConfigEmailPageTest, PasswordsAreMaskedAndNeverLogged) {
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  for (const char* name : {"SMTPPassword", "SMTPConfirm", "POP3Password", "POP3Confirm"})
    EXPECT_NE(child<QLineEdit>(page, name)->echoMode(), QLineEdit::Normal) << name;
  test::goOnline(bench, engine);
  test::LogCapture log;
  fillSmtp(page);
  PageTestBench::click(child<QCheckBox>(page, "Authentication"));
  // This must come before the click on the POP3 log-in, which greys the SMTP user and password
  // fields.
  typeBoth(page, "SMTPPassword", "SMTPConfirm", "Zq7!smtp");
  PageTestBench::click(child<QCheckBox>(page, "POP3Login"));
  PageTestBench::typeInto(child<QLineEdit>(page, "POP3Server"), "pop.example.com");
  PageTestBench::typeInto(child<QLineEdit>(page, "POP3Port"), "110");
  PageTestBench::typeInto(child<QLineEdit>(page, "POP3User"), "pop");
  // A too long password is refused without being echoed.
  PageTestBench::typeInto(child<QLineEdit>(page, "POP3Password"), QString(49, u'k'));
  EXPECT_EQ(child<QLineEdit>(page, "POP3Password")->text().size(), 48);
  typeBoth(page, "POP3Password", "POP3Confirm", "Xy9#pop3");
  engine->script({QStringLiteral("F0"), QStringLiteral("FF")});
  // The button follows the SMTP fields (the POP3 fields do not refresh it).
  PageTestBench::pressEnter(child<QLineEdit>(page, "SMTPServer"));
  ASSERT_TRUE(child<QPushButton>(page, "TestSettings")->isEnabled());
  PageTestBench::click(child<QPushButton>(page, "TestSettings"));
  PageTestBench::selectTab(page->tabSet(), 0);
  bench.settle();
  // These checks, and the two log lines below, show that the passwords were really saved and that
  // saving and sending were logged. Without them the search for secrets could succeed just because
  // nothing had happened.
  EXPECT_EQ(bench.fieldHex("1105", "0000", "07"), padded("Zq7!smtp", 48));
  EXPECT_EQ(bench.fieldHex("1106", "0000", "05"), padded("Xy9#pop3", 48));
  EXPECT_TRUE(log.contains("Save XML: "));
  EXPECT_TRUE(log.contains("Send 1106 request succeeded"));
  for (const QByteArray& secret : {QByteArray("Zq7!smtp"), QByteArray("Xy9#pop3")}) {
    // A password could reach the log as typed, as the hex digits the configuration stores or as
    // base64, so each form is searched for without regard to case.
    for (const QString& form : {QString::fromLatin1(secret), QString::fromLatin1(secret.toHex()),
                                QString::fromLatin1(secret.toHex().toUpper()),
                                QString::fromLatin1(secret.toBase64())})
      EXPECT_FALSE(log.all().contains(form, Qt::CaseInsensitive)) << form.toStdString();
  }
  for (const QString& box : bench.errorBoxes()) EXPECT_FALSE(box.contains("kkkk")) << box.toStdString();
}

// Runs the send test once for each answer on the same page and link. A first answer of "F0" means
// the system has taken the test on and reports later, so the second entry decides the message; any
// other first answer ends the test at once.
TEST_F(SysConfigEmailPageTest, SmtpTestOutcomes) {
  struct Case {
    const char* what;
    // The answers in the order the engine gives them; an empty entry stands for an answer that
    // does not come.
    std::vector<std::optional<QString>> script;
    std::function<void(test::SysConfigRecordingUi&, test::SysConfigEngine&)> during;
    const char* message;  // null: no box
    Box kind;
  };
  // These two act while the command is waiting: one makes the engine lose its link, the other has
  // the recorder close the wait as a user would. Each leaves the parameter it does not need as a
  // plain auto.
  auto linkLost = [](auto&, test::SysConfigEngine& e) { e.connected = false; };
  auto userCloses = [](test::SysConfigRecordingUi& u, auto&) { u.closeWaits = true; };
  const QString pending = QStringLiteral("F0");
  const QList<Case> cases{
      {"passed", {pending, QStringLiteral("FF")}, {}, "SMTP Send Passed.", Box::Passed},
      {"passed, lower case", {pending, QStringLiteral("ff")}, {}, "SMTP Send Passed.", Box::Passed},
      {"cancelled", {pending, std::nullopt}, userCloses, "SMTP Send Failed: \nTest was cancelled.", Box::Information},
      {"no answer", {pending, std::nullopt}, {}, "SMTP Send Failed: \nNo response in allotted time.", Box::Error},
      {"unlisted answer", {pending, QStringLiteral("01")}, {}, "SMTP Send Failed: \nNo response in allotted time.",
       Box::Error},
      {"link lost", {pending, std::nullopt}, linkLost, "Email Test failed:  connection lost.", Box::Error},
      {"03", {pending, QStringLiteral("03")}, {}, "SMTP Send Failed: \nCheck SMTP and POP3 settings.", Box::Error},
      {"04", {pending, QStringLiteral("04")}, {}, "SMTP Send Failed: \nInvalid Email address", Box::Error},
      {"05", {pending, QStringLiteral("05")}, {},
       "SMTP Send Failed: \nCould not connect to Server. \nCheck Server name and port.", Box::Error},
      {"06", {pending, QStringLiteral("06")}, {},
       "SMTP Send Failed: \nNo response from Server. \nCheck port and encryption.", Box::Error},
      {"07", {pending, QStringLiteral("07")}, {}, "SMTP Send Failed: \nEncryption required.", Box::Error},
      {"08", {pending, QStringLiteral("08")}, {}, "SMTP Send Failed: \nEncryption not supported by Server.",
       Box::Error},
      {"09", {pending, QStringLiteral("09")}, {}, "SMTP Send Failed: \nAuthentication required.", Box::Error},
      {"0a", {pending, QStringLiteral("0a")}, {},
       "SMTP Send Failed: \nAuthentication failed.  \nCheck user name and password.", Box::Error},
      {"0A", {pending, QStringLiteral("0A")}, {},
       "SMTP Send Failed: \nAuthentication failed.  \nCheck user name and password.", Box::Error},
      {"0b", {pending, QStringLiteral("0b")}, {}, "SMTP Send Failed: \nMail From rejected. \nCheck email address.",
       Box::Error},
      {"0C", {pending, QStringLiteral("0C")}, {}, "SMTP Send Failed: \nMail To rejected. \nCheck email address.",
       Box::Error},
      {"0d", {pending, QStringLiteral("0d")}, {},
       "SMTP Send Failed: \nCould not connect to POP3 Server. \nCheck Server name and port.", Box::Error},
      {"0e", {pending, QStringLiteral("0e")}, {},
       "SMTP Send Failed: \nNo response from POP3 Server. \nCheck port and encryption.", Box::Error},
      {"0f", {pending, QStringLiteral("0f")}, {},
       "SMTP Send Failed: \nPOP3 Authentication failed.  \nCheck user name and password.", Box::Error},
      {"refused", {QStringLiteral("00")}, {}, "SMTP Send Failed: \nNo Ethernet Connection.", Box::Error},
  };
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  test::goOnline(bench, engine);
  fillSmtp(page);
  ASSERT_TRUE(child<QPushButton>(page, "TestSettings")->isEnabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::prepareCommand(ui, *engine, c.script, c.during);
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, "TestSettings"));
    EXPECT_TRUE(log.contains("Send 1105 request succeeded"));
    // The template has authentication off, so the POP3 account plays no part in the test and is
    // not sent.
    EXPECT_FALSE(log.contains("Send 1106"));
    EXPECT_EQ(ui.pauses, QList<int>{SysConfigEmailPage::TEST_PAUSE_MS});
    ASSERT_EQ(ui.boxes.size(), c.message ? 1u : 0u);
    if (!c.message) continue;
    EXPECT_EQ(ui.boxes[0].title, "SMTP Test");
    EXPECT_EQ(ui.boxes[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(ui.boxes[0].kind, c.kind);
    // Only a test the system has taken on shows the waiting dialog. The refused case has a single
    // answer and ends before it.
    if (c.script.size() > 1) {
      EXPECT_EQ(ui.waits, QStringList{TestSMTPDlg::TITLE});
    }
  }
}

TEST_F(SysConfigEmailPageTest, UnchangedPageStillSendsItsSettingsAndRunsTheTest) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  test::goOnline(bench, engine);
  ASSERT_FALSE(page->isModified());
  bench.clearFragments();
  engine->answer({QStringLiteral("F0"), QStringLiteral("09")});
  test::LogCapture log;
  // Called directly, since the loaded SMTP port "FFFF" shows as empty and the button asks for a
  // port. What matters here is what the command sends from an unmodified page.
  page->testSettings();
  // With no edits there is nothing to save into the configuration, so sending the settings must
  // not depend on a fragment having been written.
  EXPECT_TRUE(bench.fragments().isEmpty());
  // The stored settings go to the system, the POP3 account too with the POP3 log-in.
  EXPECT_TRUE(log.contains("Send 1105 request succeeded"));
  EXPECT_TRUE(log.contains("Send 1106 request succeeded"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "SMTP Send Failed: \nAuthentication required.");
  EXPECT_TRUE(log.contains("TestSMTP result: 9"));
}

TEST_F(SysConfigEmailPageTest, RefusedTestOnALostLinkShowsNoBox) {
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  test::goOnline(bench, engine);
  fillSmtp(page);
  // Link code "FF" while the test waits for its answer: the lost link is reported elsewhere.
  engine->onPoll = [e = engine.get()] { e->setConnectResultCode(QStringLiteral("FF")); };
  engine->script({std::nullopt});
  PageTestBench::click(child<QPushButton>(page, "TestSettings"));
  EXPECT_TRUE(ui.boxes.empty());
  // The callback goes first, as a later poll would otherwise set the link code again after it has
  // been cleared.
  engine->onPoll = nullptr;
  engine->setConnectResultCode(QString());

  engine->connected = false;
  bench.app().setSerialErrorMsg(QStringLiteral("Connection to the ZVK lost."));
  page->testSettings();
  // Without a link even the settings are not sent: the test stops there.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SysConfigEmailPageTest, DefaultRestoresTheTemplate) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  // Default asks for confirmation, and the answer has to be set up before the click.
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(child<QLineEdit>(page, "SMTPServer")->text(), "");
  EXPECT_FALSE(child<QCheckBox>(page, "SMTPEnable")->isChecked());
  EXPECT_EQ(bench.fieldHex("1105", "0000", "03"), "ffff");
  // The template's values count as stored, not as edits, so leaving the page afterwards has
  // nothing to save.
  EXPECT_FALSE(page->isModified());
}

// The template's values that Default brings follow the enabling rules as a click does: with
// mail off the mail fields grey, and ticking it again opens them.
TEST_F(SysConfigEmailPageTest, DefaultGreysTheFieldsTheTemplateSwitchesOff) {
  test::putConfig(bench, {"1105", "1106", "1108"}, kOtherValues);
  SysConfigEmailPage* page = show();
  ASSERT_NE(page, nullptr);
  auto enabled = [&](const char* name) { return page->findChild<QWidget*>(QLatin1String(name))->isEnabled(); };
  // Both accounts' fields must be open to begin with, otherwise finding them grey after Default
  // would prove nothing.
  ASSERT_TRUE(enabled("SMTPServer"));
  ASSERT_TRUE(enabled("POP3Server"));
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  ASSERT_FALSE(child<QCheckBox>(page, "SMTPEnable")->isChecked());
  for (const char* name : {"SMTPServer", "SMTPPort", "Authentication", "POP3Login", "SMTPUser", "Sender", "ReplyTo",
                           "POP3Server", "POP3Port", "POP3User"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("SMTPEnable"));
  EXPECT_TRUE(enabled("WANAddress"));
  // Ticking mail again opens the general mail fields, but the user stays grey because the template
  // also switched authentication off: each field follows all the boxes it depends on, not just the
  // one clicked.
  PageTestBench::click(child<QCheckBox>(page, "SMTPEnable"));
  for (const char* name : {"SMTPServer", "SMTPPort", "Authentication", "Sender", "ReplyTo"})
    EXPECT_TRUE(enabled(name)) << name;
  EXPECT_FALSE(enabled("SMTPUser")) << "authentication stays off";
}

}  // namespace
}  // namespace zvk
