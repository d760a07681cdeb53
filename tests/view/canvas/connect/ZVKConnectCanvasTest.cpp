// The connect screen off line: the directory's editing with its messages, the table, the
// form's rules and the recent connections.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>

#include "ConnectScreenFixture.h"
#include "support/FileSizeLimit.h"
#include "support/Screenshot.h"
#include "view/canvas/connect/ConnectRules.h"

namespace zvk {
namespace {

using test::ConnectScreenFixture;
using C = ZVKConnectCanvas;

// Drives the connect screen with clicks and typed text, then checks the widgets, the messages
// raised and what the directory and the preferences hold afterwards. A test first seeds entries
// with seedDirectory and preferences with setPref, and only then builds the screen with screen(),
// which starts from that state. Answers to dialogs are queued beforehand in script.folders,
// script.texts and script.choices; a text or choice box that finds its queue empty counts as
// cancelled. Messages and questions gather in script.asked as "kind|title|text", so it is cleared
// between steps that each expect their own list.
class ZVKConnectCanvasDirectoryTest : public ConnectScreenFixture {};

// Another folder chosen for the directory: its address book is read afresh, and one that
// could not be read whole (bytes of another file) is told in the start-up message's words;
// a sound one is read without a word.
TEST_F(ZVKConnectCanvasDirectoryTest, AnotherFoldersDamagedAddressBookIsTold) {
  C& s = screen(C::CANVASTYPE_ADDR);
  const QString damaged = work.path() + QStringLiteral("/damaged/");
  const QString sound = work.path() + QStringLiteral("/sound/");
  QDir().mkpath(damaged);
  QDir().mkpath(sound);
  QByteArray junk(2048, '\0');
  // The multiplier 131 is odd, so the low byte runs through all 256 values before it repeats: 7,
  // 138, 13 and so on. The 2048 bytes hold that cycle eight times, with zero bytes and line ends
  // scattered among them, which no properties file would have.
  for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  work.write(QStringLiteral("damaged/ZVKAddressBook.properties"), junk);
  work.write(QStringLiteral("sound/ZVKAddressBook.properties"), "AddrCount=1\nSystemName0=Head office\n");
  // One answer is used up by each click on Folder, so the order matters: the damaged folder goes
  // to the first click and the sound one to the second.
  script.folders = {damaged, sound};
  click(s.button("Folder"));
  EXPECT_EQ(script.asked, QStringList{QStringLiteral("error|Settings Not Read|These files could not be read whole:\n\n") +
                                      damaged +
                                      QStringLiteral("ZVKAddressBook.properties\nThe address book holds the entries "
                                                     "that could be read; the file is kept as a .bak copy when the "
                                                     "address book is next saved.")});
  script.asked.clear();
  // The click goes to the last screen in the fixture's list instead of through s, so that it
  // reaches the screen in use after the first folder choice.
  click(screens.back()->button("Folder"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  EXPECT_EQ(directoryNames(), QStringList{"Head office"});
}

// A folder chosen for the directory on a disk that refuses the preferences file (full, or
// past the file-size limit): the installer is told, where the next start went back to the old
// folder without a word.
TEST_F(ZVKConnectCanvasDirectoryTest, AFolderChoiceThePreferencesCannotKeepIsTold) {
  C& s = screen(C::CANVASTYPE_ADDR);
  const QString other = work.path() + QStringLiteral("/other/");
  QDir().mkpath(other);
  const QString before = pref(QStringLiteral("SystemDirectory"));
  script.folders = {other};
  {
    // The limit lasts as long as cap does, and the block ends right after the click. Preferences
    // can then be written again, which the second half of the test needs.
    test::FileSizeLimit cap(16);
    ASSERT_TRUE(cap.ok());
    click(s.button("Folder"));
  }
  EXPECT_EQ(script.asked, QStringList{QStringLiteral("error|Save Error|The preferences could not be written to ") +
                                      app->getPrefsFilename() + u'.'});
  // The stored value is compared with the one read before the click: a refused write must leave
  // the old folder in place, not an empty or half-written setting.
  EXPECT_EQ(pref(QStringLiteral("SystemDirectory")), before);
  // Written, the choice is kept without a word.
  script.asked.clear();
  script.folders = {work.path() + QStringLiteral("/")};
  click(screens.back()->button("Folder"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  EXPECT_EQ(pref(QStringLiteral("SystemDirectory")), QDir::toNativeSeparators(work.path() + QStringLiteral("/")));
}

// Follows one new entry from the empty form to the file. Each refused Save must leave the form in
// editing with the typed values, since the next step corrects one field and clicks Save again
// without starting over.
TEST_F(ZVKConnectCanvasDirectoryTest, NewEntryIsCheckedThenSavedWithItsPasswordProtected) {
  C& s = screen(C::CANVASTYPE_ADDR);
  EXPECT_EQ(s.statusText(), "Ready to Connect");
  click(s.button("New"));
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(s.statusText(), "Address Book Modification in Progress");
  EXPECT_EQ(s.selectionBox()->itemText(0), "<New System>");
  EXPECT_EQ(s.addressField()->text(), "192.168.1.250");
  // No USB device: the preferred USB becomes Ethernet.
  EXPECT_TRUE(s.ethernetButton()->isChecked());
  EXPECT_FALSE(s.usbButton()->isEnabled());

  // Save is offered once a name is typed; a name with a forbidden character is refused.
  EXPECT_FALSE(s.button("Save")->isEnabled());
  type(s.systemNameField(), QStringLiteral("Wow!"));
  EXPECT_TRUE(s.button("Save")->isEnabled());
  click(s.button("Save"));
  EXPECT_EQ(script.asked, QStringList{"error|Save Error|Invalid System Name \"Wow!\""});
  EXPECT_TRUE(s.isEditing());
  // The link checks come first.
  script.asked.clear();
  // The name is still "Wow!", which was refused a moment ago. Getting the address message instead
  // of the name message is what shows that the link is checked before the name.
  type(s.addressField(), QString());
  click(s.button("Save"));
  EXPECT_EQ(script.asked, QStringList{"error|Save Error|IP Address/URL Required for Ethernet Selection"});
  // The address stays empty as well, yet only the phone number is asked for: the check looks at
  // the field that belongs to the chosen link and passes over the others.
  click(s.modemButton());
  script.asked.clear();
  click(s.button("Save"));
  EXPECT_EQ(script.asked, QStringList{"error|Save Error|Phone Number Required for Modem Selection"});
  EXPECT_TRUE(directoryNames().isEmpty());

  type(s.systemNameField(), QStringLiteral("Head Office"));
  click(s.ethernetButton());
  type(s.addressField(), QStringLiteral("10.0.0.1"));
  type(s.portField(), QStringLiteral("8001"));
  type(s.passwordField(), QStringLiteral("4321"));
  script.asked.clear();
  click(s.button("Save"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  EXPECT_FALSE(s.isEditing());
  EXPECT_EQ(s.statusText(), "Ready to Connect");
  EXPECT_EQ(directoryNames(), QStringList{"Head Office"});
  // Saving also selects the new entry and stores its name as ConnectAddr, so the preference, the
  // selected system and the selection box must all agree.
  EXPECT_EQ(pref(QStringLiteral("ConnectAddr")), "Head Office");
  EXPECT_EQ(s.getSelectedSystem(), "Head Office");
  EXPECT_EQ(s.selectionBox()->currentText(), "Head Office");

  // The file itself is read, since the entry in memory gives the password in clear and could not
  // show how it was stored. On disk the value starts with {DP} and the typed digits do not appear,
  // while getEntry still returns "4321".
  QFile file(app->getAddressBookFilename());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("IPPort0=8001"));
  EXPECT_TRUE(bytes.contains("SystemPassword0={DP}"));
  EXPECT_FALSE(bytes.contains("4321"));
  auto entry = app->getAddressBookData()->getEntry(QStringLiteral("Head Office"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->getPassword(), "4321");
  EXPECT_EQ(entry->getConnectionType(), "Ethernet");
  test::saveScreenshot(&s, QStringLiteral("connect-directory-form"));
}

// A port its field refuses is not saved as no port at all: Save refuses it with the
// field's reason, as Connect does, and the entry is neither added nor changed.
TEST_F(ZVKConnectCanvasDirectoryTest, SaveRefusesAPortItsFieldRefuses) {
  seedDirectory({{QStringLiteral("Head Office"), QStringLiteral("10.0.0.1"), QString()}});
  setPref(QStringLiteral("ConnectAddr"), QStringLiteral("Head Office"));
  C& s = screen(C::CANVASTYPE_ADDR);
  auto portOf = [&](const char* name) {
    auto entry = app->getAddressBookData()->getEntry(QString::fromLatin1(name));
    return entry ? entry->getIPPort() : QStringLiteral("<none>");
  };
  // A new entry, then the one there.
  click(s.button("New"));
  type(s.systemNameField(), QStringLiteral("Branch"));
  type(s.addressField(), QStringLiteral("10.0.0.2"));
  // Port 80 lies below 1024, the lowest port the field takes. Only the start of the message is
  // compared, because the rest is the field's own reason.
  type(s.portField(), QStringLiteral("80"));
  script.asked.clear();
  click(s.button("Save"));
  ASSERT_EQ(script.asked.size(), 1) << script.asked.join(u'\n').toStdString();
  EXPECT_TRUE(script.asked.front().startsWith("error|Save Error|TCP Port ")) << script.asked.front().toStdString();
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(directoryNames(), QStringList{"Head Office"});
  click(s.button("Cancel"));

  // Cancel drops the new entry and goes back to the system selected before New. Edit works on the
  // selected system, so the test stops here if that is not Head Office.
  ASSERT_EQ(s.getSelectedSystem(), "Head Office");
  click(s.button("Edit"));
  // 99999 fails at the other end of the range, as a TCP port cannot exceed 65535. The entry was
  // seeded without a port, so an empty port afterwards means that nothing was written to it.
  type(s.portField(), QStringLiteral("99999"));
  script.asked.clear();
  click(s.button("Save"));
  ASSERT_EQ(script.asked.size(), 1) << script.asked.join(u'\n').toStdString();
  EXPECT_TRUE(script.asked.front().startsWith("error|Save Error|TCP Port ")) << script.asked.front().toStdString();
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(portOf("Head Office"), "");
  // A good port is saved.
  type(s.portField(), QStringLiteral("8001"));
  script.asked.clear();
  click(s.button("Save"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  EXPECT_EQ(portOf("Head Office"), "8001");
}

// Names are matched without regard to case, so "alpha" collides with "Alpha" although the strings
// differ. A rename that compared exactly would leave two entries that a lookup cannot tell apart,
// or replace one without asking.
TEST_F(ZVKConnectCanvasDirectoryTest, RenameOntoAnotherNameDifferingOnlyInCaseAsksAndNeverLosesAnEntry) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QString()}},
                 {{QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), QString()}}});
  setPref(QStringLiteral("ConnectAddr"), QStringLiteral("Beta"));
  C& s = screen(C::CANVASTYPE_ADDR);
  ASSERT_EQ(s.getSelectedSystem(), "Beta");
  click(s.button("Edit"));
  type(s.systemNameField(), QStringLiteral("alpha"));
  const QString question = QStringLiteral("choose|Save Error|System \"alpha\" already exists.\nDo you want to overwrite?\n");

  click(s.button("Save"));  // answered Cancel
  EXPECT_EQ(script.asked, QStringList{question});
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(directoryNames(), (QStringList{"Alpha", "Beta"}));

  script.asked.clear();
  // Choice 0 is the first button of the question. It is used up by this one question, so the
  // question raised by the new entry at the end of the test finds no answer queued and counts as
  // cancelled.
  script.choices = {0};  // Overwrite
  click(s.button("Save"));
  EXPECT_EQ(script.asked, QStringList{question});
  EXPECT_FALSE(s.isEditing());
  EXPECT_EQ(directoryNames(), QStringList{"alpha"});
  EXPECT_EQ(app->getAddressBookData()->getEntry(QStringLiteral("alpha"))->getIPAddress(), "10.0.0.2");

  // Renaming an entry to its own name in other letters asks nothing and keeps one entry.
  script.asked.clear();
  click(s.button("Edit"));
  type(s.systemNameField(), QStringLiteral("ALPHA"));
  click(s.button("Save"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  EXPECT_EQ(directoryNames(), QStringList{"ALPHA"});

  // A new entry with an existing name in other letters asks too.
  click(s.button("New"));
  // No address is typed, as New fills in the default one. The link check therefore passes and Save
  // gets as far as comparing names.
  type(s.systemNameField(), QStringLiteral("alpha"));
  click(s.button("Save"));
  EXPECT_EQ(script.asked.size(), 1);
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(directoryNames(), QStringList{"ALPHA"});
}

// Save As treats the edited entry in two ways. Under an unused name it adds a copy and leaves the
// original as it was; onto an existing name, once confirmed, it overwrites that entry and removes
// the edited one.
TEST_F(ZVKConnectCanvasDirectoryTest, SaveAsAddsOrOverwritesAndTheSelectedEntryGoes) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QString()}},
                 {{QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), QString()}}});
  setPref(QStringLiteral("ConnectAddr"), QStringLiteral("Alpha"));
  C& s = screen(C::CANVASTYPE_ADDR);
  click(s.button("Edit"));
  type(s.contactNameField(), QStringLiteral("Pat"));
  // The blanks around the name must be trimmed before it is stored, or the directory would hold "
  // Gamma " and a lookup for "Gamma" would miss it.
  script.texts = {QStringLiteral(" Gamma ")};
  click(s.button("Save As"));
  EXPECT_EQ(script.asked, QStringList{"text|Save New System|System name"});
  EXPECT_EQ(directoryNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(s.getSelectedSystem(), "Gamma");
  // The contact typed in the form belongs to the new entry only. Alpha was merely the starting
  // point and keeps its empty contact.
  EXPECT_EQ(app->getAddressBookData()->getEntry(QStringLiteral("Alpha"))->getContactName(), "");

  // Cancelled name box: nothing happens.
  click(s.button("Edit"));
  script.asked.clear();
  click(s.button("Save As"));
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(directoryNames().size(), 3);

  // The name box's answer is checked as a typed name is.
  script.asked.clear();
  // Each click takes one text. The first is empty once trimmed and counts as no name at all; the
  // second fails on its slash. Editing goes on after each refusal, so Save As can be clicked again
  // at once.
  script.texts = {QStringLiteral("  "), QStringLiteral("a/b")};
  click(s.button("Save As"));
  click(s.button("Save As"));
  EXPECT_EQ(script.asked, (QStringList{"text|Save New System|System name", "error|Save Error|System Name must be specified",
                                       "text|Save New System|System name",
                                       "error|Save Error|Invalid System Name \"a/b\""}));
  EXPECT_TRUE(s.isEditing());

  // Onto another entry, overwriting: it takes the values and the edited one goes.
  script.texts = {QStringLiteral("Beta")};
  script.choices = {0};
  click(s.button("Save As"));
  EXPECT_EQ(directoryNames(), (QStringList{"Alpha", "Beta"}));
  EXPECT_EQ(app->getAddressBookData()->getEntry(QStringLiteral("Beta"))->getContactName(), "Pat");
}

TEST_F(ZVKConnectCanvasDirectoryTest, DeleteAsksThenChoosesTheNeighbour) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QString()}},
                 {{QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), QString()}}});
  setPref(QStringLiteral("ConnectAddr"), QStringLiteral("Beta"));
  C& s = screen(C::CANVASTYPE_ADDR);
  click(s.button("Delete"));  // answered Cancel
  EXPECT_EQ(script.asked, QStringList{"choose|Warning|System \"Beta\" will be deleted from directory."});
  EXPECT_EQ(directoryNames().size(), 2);

  // Two confirmations are queued, one for this click and one for the Delete further down.
  script.choices = {0, 0};
  click(s.button("Delete"));
  EXPECT_EQ(directoryNames(), QStringList{"Alpha"});
  EXPECT_EQ(s.getSelectedSystem(), "Alpha");  // the last one went: the one before it
  EXPECT_EQ(pref(QStringLiteral("ConnectAddr")), "Alpha");
  EXPECT_EQ(s.table()->model()->rowCount(), 1);

  // With one entry left there is no neighbour to move to. The selection, the ConnectAddr
  // preference and the table must all end empty, so that the next start does not look for a system
  // that is gone.
  click(s.button("Delete"));
  EXPECT_TRUE(directoryNames().isEmpty());
  EXPECT_EQ(s.getSelectedSystem(), "");
  EXPECT_EQ(pref(QStringLiteral("ConnectAddr")), "");
  EXPECT_EQ(s.table()->model()->rowCount(), 0);
}

// An address book the program cannot write (its file made read-only): a new entry saved and
// an entry deleted are each told, not left to look saved until the next start reads the
// file; the file keeps what it held.
TEST_F(ZVKConnectCanvasDirectoryTest, AnAddressBookThatCannotBeWrittenIsTold) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QString()}}});
  const QString path = app->getAddressBookFilename();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray held = file.readAll();
  file.close();
  ASSERT_TRUE(held.contains("SystemName0=Alpha"));
  const QFileDevice::Permissions writable = QFile::permissions(path);
  // The owner's write permission is taken away as well, since the program runs as the owner of the
  // file. The old permissions were saved above and are put back at the end, so the file does not
  // stay read-only for whatever handles it afterwards.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const QString told = QStringLiteral("error|Save Error|The address book could not be written to ") + path +
                       QStringLiteral(".\nThe change holds only until the program ends.");

  C& s = screen(C::CANVASTYPE_ADDR);
  click(s.button("New"));
  type(s.systemNameField(), QStringLiteral("Branch"));
  type(s.addressField(), QStringLiteral("10.0.0.2"));
  script.asked.clear();
  click(s.button("Save"));
  EXPECT_EQ(script.asked, QStringList{told});
  // The directory in memory takes the new entry even though the file did not, which is what the
  // message means by a change that holds only until the program ends.
  EXPECT_EQ(directoryNames(), (QStringList{"Alpha", "Branch"}));

  script.asked.clear();
  // Save selected Branch, so Delete asks about that entry. The confirmation comes first and the
  // write message second, because writing is tried only after the user has agreed.
  script.choices = {0};
  click(s.button("Delete"));
  EXPECT_EQ(script.asked, (QStringList{"choose|Warning|System \"Branch\" will be deleted from directory.", told}));
  EXPECT_EQ(directoryNames(), QStringList{"Alpha"});

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), held);
  file.close();
  QFile::setPermissions(path, writable);
}

TEST_F(ZVKConnectCanvasDirectoryTest, TableShowsTheDefaultLayoutMasksPasswordsAndSelectsSeveralRows) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QStringLiteral("1234")}},
                 {{QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), QString()}},
                 {{QStringLiteral("Gamma"), QStringLiteral("10.0.0.3"), QString()}}});
  C& s = screen(C::CANVASTYPE_ADDR);
  QTableView* table = s.table();
  QStringList shown;
  // The loop runs in the order seen on screen and maps each position to its model column. A user
  // can move columns, so model order alone would not prove the layout; hidden columns are skipped
  // because they are not part of what is shown.
  for (int visual = 0; visual < table->horizontalHeader()->count(); ++visual) {
    const int logical = table->horizontalHeader()->logicalIndex(visual);
    if (!table->isColumnHidden(logical)) shown << table->model()->headerData(logical, Qt::Horizontal).toString();
  }
  EXPECT_EQ(shown, (QStringList{"Site Name", "Contact Name", "Connection", "IP Address / URL", "Modem Phone", "Notes"}));
  // The text is taken from the model and not from the view, so the check holds whether or not the
  // column is shown.
  for (int r = 0; r < table->model()->rowCount(); ++r) {
    EXPECT_NE(table->model()->index(r, 1).data().toString(), "1234");
  }

  // The button is still found as "Show List" after its text has turned to "Show Info", so the
  // lookup name is fixed and does not follow the caption.
  click(s.button("Show List"));
  EXPECT_TRUE(s.isListShown());
  EXPECT_EQ(s.button("Show List")->text(), "Show Info");
  table->selectRow(0);
  EXPECT_EQ(s.getSelectedSystem(), "Alpha");
  EXPECT_EQ(s.passwordField()->text(), "1234");
  EXPECT_EQ(s.passwordField()->echoMode(), QLineEdit::Password);
  // Select without Clear adds row 2 to the row already chosen; selectRow would have replaced it.
  // Alpha and Gamma are now selected with Beta between them, so the delete has to cope with rows
  // that are not adjacent and must leave Beta alone.
  table->selectionModel()->select(table->model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(s.selectionBox()->itemText(0), "<Multiple Systems Selected>");
  EXPECT_FALSE(s.connectButton()->isEnabled());
  EXPECT_FALSE(s.button("Edit")->isEnabled());
  EXPECT_TRUE(s.button("Delete")->isEnabled());
  script.choices = {0};
  click(s.button("Delete"));
  EXPECT_EQ(script.asked, QStringList{"choose|Warning|All Selected Systems will be deleted from directory."});
  EXPECT_EQ(directoryNames(), QStringList{"Beta"});
  // After deleting several systems no neighbour is chosen, unlike the delete of a single one.
  // ConnectAddr is left empty although Beta is still there.
  EXPECT_EQ(pref(QStringLiteral("ConnectAddr")), "");
  test::saveScreenshot(&s, QStringLiteral("connect-directory-table"));
}

class ZVKConnectCanvasFormTest : public ConnectScreenFixture {};

TEST_F(ZVKConnectCanvasFormTest, NewConnectionFormFollowsItsFieldRules) {
  C& s = screen(C::CANVASTYPE_NEW);
  // isVisibleTo tells whether the widget would be seen if the screen were shown, so the result
  // does not depend on the window being open. A connection outside the directory has no entry to
  // select and no system name.
  EXPECT_FALSE(s.selectionBox()->isVisibleTo(&s));
  EXPECT_FALSE(s.systemNameField()->isVisibleTo(&s));
  EXPECT_EQ(s.addressField()->text(), "192.168.1.250");
  EXPECT_TRUE(s.ethernetButton()->isChecked());
  EXPECT_FALSE(s.addressField()->isReadOnly());
  EXPECT_TRUE(s.connectButton()->isEnabled());
  // The limit depends on the link: 60 for Ethernet here, 120 once Modem is chosen further down.
  EXPECT_EQ(s.getProgressLimit(), 60);

  // A port below 1024 is typed but not held.
  type(s.portField(), QStringLiteral("80"));
  EXPECT_EQ(s.portField()->text(), "80");

  // A typed password longer than 8 characters cannot be remembered.
  type(s.passwordField(), QStringLiteral("123456789"));
  EXPECT_FALSE(s.rememberBox()->isEnabled());
  EXPECT_FALSE(s.rememberBox()->isChecked());
  type(s.passwordField(), QStringLiteral("1234"));
  EXPECT_TRUE(s.rememberBox()->isEnabled());
  click(s.showTextBox());
  EXPECT_EQ(s.passwordField()->echoMode(), QLineEdit::Normal);
  click(s.showTextBox());
  EXPECT_EQ(s.passwordField()->echoMode(), QLineEdit::Password);

  // Modem without a number cannot connect; one digit is enough.
  click(s.modemButton());
  EXPECT_TRUE(s.setupButton()->isEnabled());
  EXPECT_EQ(s.getProgressLimit(), 120);
  EXPECT_FALSE(s.connectButton()->isEnabled());
  // A single key press is sent and the field is not left, so Connect must follow each edit and not
  // wait for the input to be finished.
  QTest::keyClicks(s.dialField(), QStringLiteral("5"));
  EXPECT_TRUE(s.connectButton()->isEnabled());
  test::saveScreenshot(&s, QStringLiteral("connect-new"));
}

TEST_F(ZVKConnectCanvasFormTest, ConnectIsRefusedForPasswordsTheLoginCannotTakeAndForABadPort) {
  C& s = screen(C::CANVASTYPE_NEW);
  // The loopback address keeps the test on this machine, even if a connection were to start where
  // a refusal is expected.
  type(s.addressField(), QStringLiteral("127.0.0.1"));
  for (const char* pwd : {"123456789", "123456789012", "12345678901234"}) {
    script.asked.clear();
    type(s.passwordField(), QString::fromLatin1(pwd));
    click(s.connectButton());
    EXPECT_EQ(script.asked, QStringList{QStringLiteral("error|Connect Error|") + connect::PASSWORD_LENGTH_MESSAGE})
        << pwd;
    // The refusal must come before anything is started: no connection in progress, the button
    // still reading "Connect", and the same message left in the detail text. Lengths 9, 12 and 14
    // are all over the limit of 8.
    EXPECT_FALSE(s.isConnectInProgress());
    EXPECT_EQ(s.connectButton()->text(), "Connect");
    EXPECT_EQ(s.detailText(), connect::PASSWORD_LENGTH_MESSAGE);
  }
  // A password of four characters passes, which leaves the port as the only reason for a refusal.
  type(s.passwordField(), QStringLiteral("1234"));
  type(s.portField(), QStringLiteral("80"));
  script.asked.clear();
  click(s.connectButton());
  ASSERT_EQ(script.asked.size(), 1);
  EXPECT_TRUE(script.asked.front().startsWith("error|Connect Error|TCP Port ")) << script.asked.front().toStdString();
  EXPECT_FALSE(s.isConnectInProgress());
}

TEST_F(ZVKConnectCanvasFormTest, UsbIsOfferedOnlyWithTheDevice) {
  // The device and the preference are both in place before the screen is built. Without a device
  // the same preference would fall back to Ethernet, so USB staying checked depends on this step.
  usb.set(QStringLiteral("/dev/ttyZVKtest"));
  setPref(QStringLiteral("ConnectType"), QStringLiteral("USB"));
  C& s = screen(C::CANVASTYPE_NEW);
  EXPECT_TRUE(s.usbButton()->isEnabled());
  EXPECT_TRUE(s.usbButton()->isChecked());
  EXPECT_TRUE(s.connectButton()->isEnabled());
  EXPECT_TRUE(s.addressField()->isEnabled() == false);
}

class ZVKConnectCanvasRecentTest : public ConnectScreenFixture {};

TEST_F(ZVKConnectCanvasRecentTest, ListShowsLiveEntriesAndProtectsOldPasswords) {
  seedDirectory({{{QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QString()}}});
  setPref(QStringLiteral("RECENT1"), QStringLiteral("Ethernet:^1234:10.0.0.5:8001"));  // an older, plain entry
  // No system of this name was seeded, so the entry is left out of the list. Four preferences
  // therefore give three items, and the second item is the one stored in RECENT3.
  setPref(QStringLiteral("RECENT2"), connect::encodeRecent(QStringLiteral("Modem::!Deleted Site")));
  setPref(QStringLiteral("RECENT3"), connect::encodeRecent(QStringLiteral("Ethernet::!Alpha")));
  setPref(QStringLiteral("RECENT4"), connect::encodeRecent(QStringLiteral("USB::")));
  C& s = screen(C::CANVASTYPE_RECENT);
  QStringList items;
  for (int i = 0; i < s.selectionBox()->count(); ++i) items << s.selectionBox()->itemText(i);
  EXPECT_EQ(items, (QStringList{"10.0.0.5", "Ethernet  (Alpha)", "USB Connection"}));
  // The newest entry fills the form.
  EXPECT_EQ(s.addressField()->text(), "10.0.0.5");
  EXPECT_EQ(s.portField()->text(), "8001");
  EXPECT_EQ(s.passwordField()->text(), "1234");
  EXPECT_TRUE(s.rememberBox()->isChecked());
  EXPECT_TRUE(s.button("Add")->isVisibleTo(&s));
  EXPECT_FALSE(s.button("Edit")->isVisibleTo(&s));
  // The plain password left the preferences file when it was read.
  QFile file(app->getPrefsFilename());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("1234")) << bytes.constData();
  EXPECT_EQ(connect::decodeRecent(pref(QStringLiteral("RECENT1"))), "Ethernet:^1234:10.0.0.5:8001");

  // Choosing the directory system's entry offers Edit, which hands it over.
  s.selectionBox()->setCurrentIndex(1);
  // QComboBox emits activated only when a user picks an item, not on setCurrentIndex, so the
  // signal is sent by hand to make the screen react as it would to a real choice.
  emit s.selectionBox()->activated(1);
  EXPECT_EQ(s.getSelectedSystem(), "Alpha");
  // The stored entry holds only the link and the name after "!". The address comes from the
  // directory, so a later change to Alpha also reaches its recent connection.
  EXPECT_EQ(s.addressField()->text(), "10.0.0.1");
  EXPECT_TRUE(s.button("Edit")->isVisibleTo(&s));

  // Remove drops it from the file.
  click(s.button("Remove"));
  EXPECT_EQ(s.selectionBox()->count(), 2);
  EXPECT_TRUE(pref(QStringLiteral("RECENT3")).isEmpty());
  test::saveScreenshot(&s, QStringLiteral("connect-recent"));
}

// Remove on a disk that refuses the preferences file: the installer is told, where the
// connection (with its remembered password) came back at the next start without a word.
TEST_F(ZVKConnectCanvasRecentTest, ARemoveThePreferencesCannotKeepIsTold) {
  setPref(QStringLiteral("RECENT1"), connect::encodeRecent(QStringLiteral("Ethernet:^77:10.0.0.5:8001")));
  setPref(QStringLiteral("RECENT2"), connect::encodeRecent(QStringLiteral("USB::")));
  C& s = screen(C::CANVASTYPE_RECENT);
  ASSERT_EQ(s.selectionBox()->count(), 2);
  {
    test::FileSizeLimit cap(16);
    ASSERT_TRUE(cap.ok());
    click(s.button("Remove"));
  }
  EXPECT_EQ(script.asked, QStringList{QStringLiteral("error|Save Error|The preferences could not be written to ") +
                                      app->getPrefsFilename() + u'.'});
  EXPECT_FALSE(pref(QStringLiteral("RECENT1")).isEmpty());
  // Written, the remove goes without a word.
  script.asked.clear();
  click(s.button("Remove"));
  EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(u'\n').toStdString();
  // Two clicks empty a list of two, so the first one took its item off the screen although the
  // file refused it. The second write then clears both keys, including the one that the failed
  // write left behind.
  EXPECT_EQ(s.selectionBox()->count(), 0);
  EXPECT_TRUE(pref(QStringLiteral("RECENT1")).isEmpty());
  EXPECT_TRUE(pref(QStringLiteral("RECENT2")).isEmpty());
}

TEST_F(ZVKConnectCanvasRecentTest, AddHandsTheConnectionToTheDirectoryAsANewEntry) {
  setPref(QStringLiteral("RECENT1"), connect::encodeRecent(QStringLiteral("Ethernet:^77:10.0.0.5:8001")));
  C& recent = screen(C::CANVASTYPE_RECENT);
  click(recent.button("Add"));
  // The connection is handed over through the application in its decoded form, with the password
  // readable, and waits there until a directory screen is built.
  EXPECT_EQ(app->getRecentConnection(), "Ethernet:^77:10.0.0.5:8001");

  C& dir = screen(C::CANVASTYPE_ADDR);
  // Building the directory screen takes the pending connection and clears it. If it stayed, each
  // later directory screen would open with the same new entry again.
  EXPECT_TRUE(app->getRecentConnection().isEmpty());
  EXPECT_TRUE(dir.isEditing());
  EXPECT_EQ(dir.statusText(), "Address Book Modification in Progress");
  EXPECT_EQ(dir.selectionBox()->itemText(0), "<New System>");
  EXPECT_EQ(dir.addressField()->text(), "10.0.0.5");
  EXPECT_EQ(dir.portField()->text(), "8001");
  EXPECT_EQ(dir.passwordField()->text(), "77");
  // The name is the one thing a recent connection of this kind lacks. The link, address, port and
  // password are already filled in, so typing a name is enough for Save.
  type(dir.systemNameField(), QStringLiteral("Branch"));
  click(dir.button("Save"));
  EXPECT_FALSE(dir.isEditing());
  EXPECT_EQ(directoryNames(), QStringList{"Branch"});
  EXPECT_EQ(app->getAddressBookData()->getEntry(QStringLiteral("Branch"))->getIPPort(), "8001");
}

}  // namespace
}  // namespace zvk
