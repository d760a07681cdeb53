// File commands driven through the real menus: new, save as through the chooser, reopen,
// overwrite questions, a failed save, a page that refuses its edits, and exit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "MenuFixture.h"
#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKDataState.h"
#include "support/ConfigFragments.h"
#include "support/LogCapture.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/menus/IMenuPage.h"

namespace zvk {
namespace {

using test::name1011;

// A selected page with edits whose save may be refused.
class FakePage : public ChangeNotifier, public IMenuPage {
 public:
  bool isSelectedPage() const override { return selected; }
  bool isModified() const override { return modified; }
  // A call is counted before the answer is decided, so a refused save counts as well. On refusal
  // modified stays true and the page goes on reporting its edits; on acceptance they count as
  // committed. With accept false, two calls leave saves at 2 and modified still true.
  bool saveValues() override {
    ++saves;
    if (accept) modified = false;
    return accept;
  }
  QString pageText() const override { return QStringLiteral("FakePage"); }
  // The defaults describe a selected page with edits that accepts them. A test turns one flag to
  // get its case: accept to false for a refusal, selected to false for a page in the background.
  bool selected = true;
  bool modified = true;
  bool accept = true;
  int saves = 0;
};

// The tests share one pattern: makeWindow comes first, newEdited gives an open configuration with
// one known edit, and the answers to modal dialogs are set up before the command that opens them,
// because a modal dialog holds up the test until something closes it.
class FileCommandsTest : public test::MenuFixture {
 protected:
  // The name put into program 1011 is what getSystemName gives back later, so a test can tell its
  // own configuration from another one. An ASSERT that fails here ends only this helper, not the
  // test that called it.
  void newEdited(const QByteArray& name) {
    choose(QStringLiteral("FileNew40"));
    ASSERT_EQ(app->getZVKAppState()->getAppState(), 5);
    ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), name1011(name)));
  }
  // Closes through the application and not through the menu, so no question about unsaved changes
  // has to be answered. The state is moved on by hand after the file is closed, and the drain
  // comes last so that the window has caught up before the next command is chosen.
  void close() {
    ASSERT_TRUE(app->fileClose());
    app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
    windowView.gui->drainForTest();
  }
};

// The flag given to chooseFile decides the ending: with true the typed name office is saved as
// office.zvk. The reopening passes false, since that path already carries its ending.
TEST_F(FileCommandsTest, NewEditSaveAsWithTheFilterAndReopenShowsTheEdit) {
  makeWindow();
  newEdited("Edited");
  test::chooseFile(work.file(QStringLiteral("office")), true);
  choose(QStringLiteral("FileSaveAs"));
  const QString saved = work.file(QStringLiteral("office.zvk"));
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_EQ(menu().chosenFile(), saved);
  // The preference keeps the folder of the saved file, not the full path.
  EXPECT_EQ(app->getAllPrefsProperties().getProperty(QStringLiteral("DatabaseBackup")), work.folder());

  // Closed before the reopening, so that the name checked at the end has to come from the file and
  // not from the configuration still in memory.
  close();
  test::chooseFile(saved, false);
  choose(QStringLiteral("FileOpen"));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), 5);
  EXPECT_EQ(app->getSystemName(), QStringLiteral("Edited"));
}

// The counterpart of the test above: with false nothing is appended. Both names are checked,
// because a save that wrote plain.zvk beside plain would pass the first check alone.
TEST_F(FileCommandsTest, SaveAsWithTheAllFilesFilterTakesTheNameAsTyped) {
  makeWindow();
  newEdited("Plain");
  test::chooseFile(work.file(QStringLiteral("plain")), false);
  choose(QStringLiteral("FileSaveAs"));
  EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("plain"))));
  EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("plain.zvk"))));
}

TEST_F(FileCommandsTest, SaveAsOverAnExistingFileAsksAndNoLeavesItUntouched) {
  makeWindow();
  newEdited("Other");
  // The file has to exist before the Save As, otherwise there is nothing to overwrite and no
  // question to answer.
  work.write(QStringLiteral("keep.zvk"), "old contents");
  QString question;
  test::chooseFile(work.file(QStringLiteral("keep.zvk")), true);
  test::answerBox(QMessageBox::No, &question);
  test::LogCapture log;
  // The handler is called directly here, not through choose, so that its result can be checked: a
  // No counts as not saved.
  EXPECT_FALSE(menu().handlerFileSaveAs());
  // The captured question is the box title and its text, joined by a bar.
  EXPECT_EQ(question, QStringLiteral("Overwrite file?|This file already exits.  Overwrite?"));
  EXPECT_EQ(work.read(QStringLiteral("keep.zvk")), QByteArray("old contents"));
  EXPECT_TRUE(log.contains(QStringLiteral("No: don't overwrite the file on SaveAs.")));

  // The same save once more with the other answer. The chooser and the answer are set up again
  // because the first attempt used up both.
  test::chooseFile(work.file(QStringLiteral("keep.zvk")), true);
  test::answerBox(QMessageBox::Yes);
  EXPECT_TRUE(menu().handlerFileSaveAs());
  EXPECT_NE(work.read(QStringLiteral("keep.zvk")), QByteArray("old contents"));
}

// Locking a folder stops entries from being created, renamed or deleted in it, but does not by
// itself stop writing into a file already there. The failure expected here therefore rests on the
// save needing a new entry in the folder instead of writing straight into old.zvk.
TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheOldFileWholeAndSaysSo) {
  makeWindow();
  newEdited("Locked");
  const QString folder = work.file(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    QFile old(folder + QStringLiteral("/old.zvk"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  // Read-only for everyone: mode bits, and for an administrator the immutable flag.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The result is 0 only when chattr could be started and was allowed to set the flag. Where the
  // tool is missing or the user may not use it, immutable is false and only the mode bits protect
  // the folder.
  const bool immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
  // The flag has to go first: while a folder is immutable its permissions cannot be changed
  // either. Without this step the folder would stay locked after the test and could not be
  // removed.
  const auto unlock = [&]() {
    if (immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  };
  {
    // Tries a real write instead of trusting the calls above, since mode bits do not hold back an
    // administrator. If the probe opens, the failure cannot be provoked; GTEST_SKIP leaves the
    // test at once, so the probe is removed and the folder unlocked before it.
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      unlock();
      GTEST_SKIP() << "the folder stays writable for this user";
    }
  }
  test::chooseFile(folder + QStringLiteral("/old.zvk"), true);
  // old.zvk exists, so the overwrite question comes before the write. Only a Yes gets as far as
  // the failing save.
  test::answerBox(QMessageBox::Yes);
  test::LogCapture log;
  EXPECT_FALSE(menu().handlerFileSaveAs());
  // Unlocked before the checks below, because an ASSERT that fails returns from the test and would
  // leave the folder locked.
  unlock();
  QFile old(folder + QStringLiteral("/old.zvk"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old contents"));
  EXPECT_TRUE(log.contains(QStringLiteral("FileSaveAs: problem")));
  EXPECT_TRUE(windowView.boxes().join(u'\n').contains(QStringLiteral("File/Save Error")));
}

// A Save As into a folder that is gone (a stick pulled, a folder removed meanwhile) is told as
// a failed save, where the chooser closed as though the file had been written.
TEST_F(FileCommandsTest, ASaveAsIntoAFolderThatIsGoneSaysSo) {
  makeWindow();
  newEdited("Gone");
  // Set by hand so that the later check means something: a failed save must leave the file marked
  // as changed, or the edits could be dropped without a question.
  app->getFileState()->setFileState(ZVKFileState::FILE_CHANGED);
  // The folder gone is never created, so the path has no parent to write into.
  const QString path = work.file(QStringLiteral("gone/site.zvk"));
  test::chooseFile(path, false);
  test::LogCapture log;
  EXPECT_FALSE(menu().handlerFileSaveAs());
  EXPECT_FALSE(QFileInfo::exists(path));
  // The whole list is compared, so exactly one box may appear. Its entry joins title, message and
  // owner with bars, and the message carries the reason given by the system.
  EXPECT_EQ(windowView.boxes(),
            QStringList{QStringLiteral("File/Save Error|Save failed for file: ") + path +
                        QStringLiteral("\nNo such file or directory|frame")});
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  // The path that failed is not taken over as the name of the open file, so a later Save does not
  // aim at it.
  EXPECT_EQ(app->getFileName(), QString());

  // Cancelling the chooser is no failure: nothing is told.
  windowView.clearBoxes();
  // The hook returns false for a window that is not the file chooser and true once it has dealt
  // with one. Rejecting the dialog is what its Cancel button does.
  test::onNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return false;
    dialog->reject();
    return true;
  });
  EXPECT_FALSE(menu().handlerFileSaveAs());
  EXPECT_EQ(windowView.boxes(), QStringList());
}

TEST_F(FileCommandsTest, APageThatRefusesItsEditsStopsSaveAndKeepsItsFlag) {
  makeWindow();
  newEdited("Page");
  FakePage page;
  page.accept = false;
  // The menu learns of the page through this event, whose source is the page itself.
  menu().stateChanged(ChangeEvent(&page));
  windowView.gui->drainForTest();
  EXPECT_TRUE(menu().itemAction(menus::Item::Save)->isEnabled());
  EXPECT_FALSE(menu().handlerFileSaveAs());  // no chooser opens
  EXPECT_FALSE(menu().handlerFileSave());
  // One call from each handler: Save As and Save both ask the page first and stop at its refusal.
  EXPECT_EQ(page.saves, 2);
  EXPECT_TRUE(menu().isPageChanged());

  // Accepted, the edits are committed and the chooser follows.
  page.accept = true;
  test::chooseFile(work.file(QStringLiteral("page")), true);
  EXPECT_TRUE(menu().handlerFileSaveAs());
  EXPECT_FALSE(menu().isPageChanged());
  EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("page.zvk"))));

  // A page that is not the selected one changes nothing.
  FakePage other;
  // This page still reports edits, since modified is true by default. Only its not being selected
  // keeps isPageChanged false.
  other.selected = false;
  menu().stateChanged(ChangeEvent(&other));
  EXPECT_FALSE(menu().isPageChanged());
}

TEST_F(FileCommandsTest, ExitWithUnsavedChangesAsksAndCancelKeepsRunning) {
  makeWindow();
  int exits = 0;
  // Counting takes the place of ending the program, so the test can go on after an exit and see
  // how often one was asked for.
  menu().setExitApp([&exits]() { ++exits; });
  newEdited("Exit");
  // The changed state is what brings up the question, so it is set explicitly and the window
  // drained before the command.
  app->getFileState()->setFileState(ZVKFileState::FILE_CHANGED);
  windowView.gui->drainForTest();
  QString question;
  test::answerBox(QMessageBox::Cancel, &question);
  choose(QStringLiteral("FileExit"));
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(question,
            QStringLiteral("Select an Option|Changes have been made that have not been saved to file.  Save changes "
                           "first?"));
  // Closing the window is the same command; No ends the program.
  test::answerBox(QMessageBox::No);
  windowView.gui->close();
  EXPECT_EQ(exits, 1);
}

// Answering No to Stop Edit has to leave the file closed, not merely unsaved. If it stayed marked
// as changed, the Exit that follows would ask about edits the user has already given up.
TEST_F(FileCommandsTest, StopEditWithoutSavingClosesTheFileSoExitAsksNothing) {
  makeWindow();
  int exits = 0;
  menu().setExitApp([&exits]() { ++exits; });
  newEdited("Dropped");
  app->getFileState()->setFileState(ZVKFileState::FILE_CHANGED);
  windowView.gui->drainForTest();
  QString question;
  test::answerBox(QMessageBox::No, &question);
  menu().handlerStopEdit();
  windowView.gui->drainForTest();
  EXPECT_EQ(question,
            QStringLiteral("Select an Option|Changes have been made that have not been saved to file.  Save changes "
                           "first?"));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CLOSED);

  // Nothing is open: Exit ends the program without a question.
  question.clear();
  // No question is expected, yet an answer is set up: if one came, its text would land in question
  // and fail the check below, where an unanswered box would hang the test.
  test::answerBox(QMessageBox::Yes, &question);
  test::LogCapture log;
  choose(QStringLiteral("FileExit"));
  EXPECT_EQ(question, QString());
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(log.contains(QStringLiteral("Must have a filename for fileSave")));
  if (question.isEmpty()) {
    // The answer no question took goes to a box of this test's own, not a later test's.
    QMessageBox spare(QMessageBox::Question, QStringLiteral("Spare"), QStringLiteral("Spare"),
                      QMessageBox::Yes | QMessageBox::Cancel);
    // Runs only if the answer is still waiting; had Exit asked, nothing would be left to close
    // this box. It offers a Yes button because that is the answer waiting, and the text caught
    // afterwards shows that the answer has been used up.
    spare.exec();
    EXPECT_EQ(question, QStringLiteral("Spare|Spare"));
  }
}

// Program 1102 entry 0000 field 01 with one byte.
QByteArray prog1102(const char* hexByte) {
  // The argument is the byte written as text, for example 07. Starting with a QByteArray makes
  // each plus join strings, where two bare literals could not be added.
  return QByteArray("<Prog-item name=\"1102\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
                    "<Prog-data name=\"01\" length=\"01\">") +
         hexByte + "</Prog-data></Prog-entry></Prog-item>";
}

TEST_F(FileCommandsTest, ImportTakesOnlyTheTickedProgramsFromTheFile) {
  makeWindow();
  newEdited("Imported");
  // Program 1102 gets 07 where the template has 00. Without that difference the last check could
  // not tell a program left alone from one imported.
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1102"), prog1102("07")));
  test::chooseFile(work.file(QStringLiteral("source")), true);
  ASSERT_TRUE(menu().handlerFileSaveAs());
  close();
  choose(QStringLiteral("FileNew40"));
  // The new configuration starts with its own name, so finding Imported later proves that 1011
  // came from the file.
  ASSERT_EQ(app->getSystemName(), QStringLiteral("40-T"));

  QString title;
  QStringList offered;
  test::chooseFile(work.file(QStringLiteral("source.zvk")), false);
  // Two dialogs follow each other: the chooser, answered by the line above, then the import
  // dialog. The hook reads the title and the offered programs while the dialog is still open.
  test::onNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<ZVKImportDlg*>(w);
    if (!dialog) return false;
    title = dialog->windowTitle();
    ImportPane* config = dialog->majorPanes().at(0)->groupPanes().at(0);
    offered = config->programs();
    // A click toggles a box, so this relies on the boxes starting unticked. Program 1011 ends up
    // ticked and 1102 stays as it was.
    for (QCheckBox* box : config->programBoxes())
      if (box->objectName() == u"1011") box->click();
    dialog->okButton()->click();
    return true;
  });
  choose(QStringLiteral("FileImport"));
  EXPECT_EQ(title, QStringLiteral("Choose Programs to Import"));
  EXPECT_TRUE(offered.contains(QStringLiteral("1102")));
  EXPECT_EQ(app->getSystemName(), QStringLiteral("Imported"));
  // 1102 was offered but not ticked: it keeps the template's value.
  EXPECT_EQ(app->getProgItem(QStringLiteral("1102"))->getProgEntry(QStringLiteral("0000"))->getDataField(
                QStringLiteral("01"))->getData(),
            QByteArray::fromHex("00"));
  // An import counts as an edit: the configuration now differs from what is on disk.
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
}

TEST_F(FileCommandsTest, ImportOfAFileThatDoesNotParseSaysSoAndChangesNothing) {
  makeWindow();
  newEdited("Kept");
  // The text breaks off inside the opening tag of Prog-group, so the parser meets the end of the
  // file in the middle of an element.
  work.write(QStringLiteral("broken.zvk"), "<Data-file SysType=\"ZVK-40\"><Prog-group");
  QString box;
  test::chooseFile(work.file(QStringLiteral("broken.zvk")), false);
  test::answerBox(QMessageBox::Ok, &box);
  choose(QStringLiteral("FileImport"));
  EXPECT_EQ(box, "Message|Import file invalid: " + work.file(QStringLiteral("broken.zvk")));
  EXPECT_EQ(app->getSystemName(), QStringLiteral("Kept"));
}

// A ZVK-80/160 file whose line program holds the 64 lines of that model, each with 03.
QByteArray file80WithAllLines() {
  QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
                   "<Prog-group name=\"Line Config\" length=\"01\">\n<Prog-item name=\"3101\" length=\"40\">\n";
  for (int line = 0; line < 64; ++line)
    out += "<Prog-entry name=\"" + QByteArray::number(line, 16).rightJustified(4, '0') +
           "\" length=\"01\"><Prog-data name=\"01\" length=\"01\">03</Prog-data></Prog-entry>\n";
  return out + "</Prog-item>\n</Prog-group>\n</Data-file>\n";
}

TEST_F(FileCommandsTest, ImportOfAZvk80FileIntoAZvk40ConfigurationIsRefusedAndItsSaveKeepsSixteenLines) {
  makeWindow();
  newEdited("Forty");
  // Taken before the import, so the check afterwards compares with this configuration's own count
  // and not with a fixed number.
  const int linesBefore = app->getProgItem(QStringLiteral("3101"))->getNumProgEntries();
  work.write(QStringLiteral("big.zvk"), file80WithAllLines());
  QString box;
  bool offered = false;
  test::chooseFile(work.file(QStringLiteral("big.zvk")), false);
  // Ready for either outcome: a message box is read and confirmed, an import dialog is worked
  // through and noted in offered. A wrongly accepted file then fails the checks instead of hanging
  // the test.
  test::onNextModal([&](QWidget* w) {
    if (auto* message = qobject_cast<QMessageBox*>(w)) {
      box = message->windowTitle() + u'|' + message->text();
      message->button(QMessageBox::Ok)->click();
      return true;
    }
    auto* dialog = qobject_cast<ZVKImportDlg*>(w);
    if (!dialog) return false;
    // Offered: the user takes the line program, as the dialog lets him.
    offered = true;
    for (MajorGroupImportPane* major : dialog->majorPanes())
      for (ImportPane* pane : major->groupPanes())
        for (QCheckBox* program : pane->programBoxes())
          if (program->objectName() == u"3101") program->click();
    dialog->okButton()->click();
    return true;
  });
  choose(QStringLiteral("FileImport"));
  EXPECT_FALSE(offered);
  EXPECT_EQ(box, "Message|Import file invalid: " + work.file(QStringLiteral("big.zvk")) +
                     "\nThe file is for system type ZVK-80/160, the configuration for ZVK-40");
  EXPECT_EQ(app->getProgItem(QStringLiteral("3101"))->getNumProgEntries(), linesBefore);

  // The ZVK-40 file saved afterwards holds no line above the 16th.
  test::chooseFile(work.file(QStringLiteral("forty")), true);
  ASSERT_TRUE(menu().handlerFileSaveAs());
  const QByteArray saved = work.read(QStringLiteral("forty.zvk"));
  EXPECT_TRUE(saved.contains("SysType=\"ZVK-40\""));
  // Counting starts at 0000, so the sixteenth line is 000f and 0010 would be the seventeenth. The
  // search covers the whole saved text, not just program 3101.
  EXPECT_FALSE(saved.contains("<Prog-entry name=\"0010\""));
}

// Files that hold no program this program knows: opened, each showed the bare template under
// the file's name, and the first save wrote that over the file. The open refuses them.
TEST_F(FileCommandsTest, OpenOfAFileThatHoldsNoProgramsIsRefusedAndTheFileIsKept) {
  makeWindow();
  struct Case {
    const char* file;
    QByteArray text;
  };
  // Three ways to hold no usable program: a different root element, the right root with nothing in
  // it, and a well-formed program under the unknown number 9999.
  const Case cases[] = {
      {"addresses.zvk", "<?xml version=\"1.0\"?>\n<Address-book><Entry name=\"Main office\"/></Address-book>\n"},
      {"empty.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-40\">\n</Data-file>\n"},
      // Written by a later version, all its programs unknown to this one.
      {"later.zvk",
       "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">\n<Prog-group name=\"System Config\" length=\"01\">"
       "<Prog-item name=\"9999\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
       "<Prog-data name=\"01\" length=\"01\">05</Prog-data></Prog-entry></Prog-item></Prog-group>\n</Data-file>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = work.file(QString::fromLatin1(c.file));
    work.write(QString::fromLatin1(c.file), c.text);
    // Cleared in each round because the comparison below takes the whole list; a box from the
    // previous file would make it fail.
    windowView.clearBoxes();
    test::chooseFile(path, false);
    choose(QStringLiteral("FileOpen"));
    EXPECT_EQ(windowView.boxes(), QStringList{QStringLiteral("File/Open Error|Open failed for file: ") + path +
                                              QStringLiteral("\nThe file holds no programs|frame")});
    EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
    EXPECT_EQ(app->getFileName(), QString());
    // Reached only if the open went through. The EXPECT above does not stop the test, so the edit
    // and the save still run and the comparison at the end shows whether the file was overwritten.
    if (app->getZVKAppState()->getAppState() == ZVKAppState::APP_OFFLINE) {
      // Opened: an edit and File > Save, as a user goes on.
      ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), name1011("Lost")));
      choose(QStringLiteral("FileSave"));
      close();
    }
    EXPECT_EQ(work.read(QString::fromLatin1(c.file)), c.text);
  }
}

TEST_F(FileCommandsTest, ExitWithARefusingPageKeepsTheWindowOpen) {
  makeWindow();
  int exits = 0;
  menu().setExitApp([&exits]() { ++exits; });
  newEdited("Refused");
  FakePage page;
  page.accept = false;
  menu().stateChanged(ChangeEvent(&page));
  windowView.gui->drainForTest();
  // No answer is set up, because the refusal comes before any question. Closing the window and
  // choosing Exit each ask the page once, which gives the 2 saves checked below.
  windowView.gui->close();
  choose(QStringLiteral("FileExit"));
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(page.saves, 2);
  EXPECT_TRUE(menu().isPageChanged());
  // Accepted, the question follows; Yes with a failed Save As (chooser cancelled) stays too.
  page.accept = true;
  // Two dialogs in turn: Yes to the question starts a Save As, as the configuration has no file
  // name yet, and the second hook cancels its chooser.
  test::answerBox(QMessageBox::Yes);
  test::onNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return false;
    dialog->reject();
    return true;
  });
  choose(QStringLiteral("FileExit"));
  EXPECT_EQ(exits, 0);
}

// The second argument says whether the file must already exist: missing.zvk is refused with true,
// while new.zvk, equally absent, is accepted with false.
TEST_F(FileCommandsTest, ValidateFileNameRefusesBlankAndFolderNames) {
  makeWindow();
  EXPECT_FALSE(menu().validateFileName(QStringLiteral("   "), false));
  EXPECT_FALSE(menu().validateFileName(work.folder(), false));
  EXPECT_FALSE(menu().validateFileName(work.file(QStringLiteral("missing.zvk")), true));
  EXPECT_TRUE(menu().validateFileName(work.file(QStringLiteral("new.zvk")), false));
  // Checking a name must not leave an empty file behind.
  EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("new.zvk"))));
  EXPECT_EQ(menu().currentFolder(), work.folder());
}

}  // namespace
}  // namespace zvk
