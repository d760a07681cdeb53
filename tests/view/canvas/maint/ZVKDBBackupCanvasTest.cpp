// The database backup and restore screen's widgets against scripted controller ports: what
// the field, the buttons and the status line show, and what reaches the controller.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "controller/ControllerFixture.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "model/ZVKData.h"
#include "view/canvas/maint/ZVKDBBackupCanvas.h"

namespace zvk {
namespace {

// Builds a screen over ports that write each request into asked, so a test can compare both what
// was requested and in which order. The ports capture the fixture and read saveAnswer, openAnswer
// and allData when called, so a test may change an answer after the screen exists. Tests act
// through the widgets, then call tick, retrieveProgress, sendProgress and stateEvent on the logic
// by hand in place of timers and the controller. The ports point into the fixture, so a screen
// must not outlive its test.
class ZVKDBBackupCanvasTest : public test::ControllerFixture {
 protected:
  // What the scripted ports were asked, in order.
  QStringList asked;
  // False makes the save port refuse and also leave the disk untouched.
  bool saveAnswer = true;
  DBBackupLogic::OpenResult openAnswer = DBBackupLogic::OpenResult::Loaded;
  bool allData = true;

  DBBackupLogic::Ports ports() {
    DBBackupLogic::Ports p;
    // With data missing, 40 remain, which is the total the progress bar measures against: a bar
    // value of 20 then reads 50%.
    p.retrieveRemaining = [this] { return allData ? 0 : 40; };
    p.isAllData = [this] { return allData; };
    p.fileSave = [this](const QString& f) {
      // Only the file name is recorded, which keeps the expected lists free of the work folder's
      // path.
      asked << "save " + QFileInfo(f).fileName();
      if (saveAnswer) {
        QFile out(f);
        // WriteOnly truncates, so an accepted save replaces whatever the file held.
        out.open(QIODevice::WriteOnly);
        out.write("new");
      }
      return saveAnswer;
    };
    p.fileOpen = [this](const QString& f) {
      asked << "open " + QFileInfo(f).fileName();
      return openAnswer;
    };
    // This type and the connected one differ on purpose: both appear in the refusal text, the
    // file's first, so swapping them would fail the test.
    p.fileSystemType = [] { return QStringLiteral("ZVK-40"); };
    p.connectedSystemType = [] { return QStringLiteral("ZVK-80/160"); };
    p.sendData = [this] {
      asked << "send";
      return true;
    };
    p.stopSend = [this] { asked << "stopSend"; };
    p.stopReceive = [this] { asked << "stopReceive"; };
    p.errorBox = [this](const QString& title, const QString& text) { asked << title + ": " + text; };
    // Overwriting is agreed to each time, so a save onto an existing file still reaches the save
    // port; the entry in asked shows the question came up.
    p.confirmOverwrite = [this](const QString&) {
      asked << "overwrite?";
      return true;
    };
    p.storeFolder = [this](const QString&) { asked << "storeFolder"; };
    return p;
  }

  // The app has to exist before the canvas takes its pointer, and the widgets are created before
  // the logic is given the work folder, which then stands in the file field.
  std::unique_ptr<ZVKDBBackupCanvas> makeScreen(bool restore) {
    makeApp();
    auto s = std::make_unique<ZVKDBBackupCanvas>(app.get(), restore, std::make_unique<test::ScriptedMaintenanceRequests>(),
                                                 ports());
    s->resize(800, 520);
    s->create();
    s->logic().create(work.path(), 0);
    return s;
  }
  // QLineEdit emits textEdited for user edits but not for setText, so the signal is sent by hand;
  // without it the screen would not hear of the new text.
  void type(ZVKDBBackupCanvas& s, const QString& text) {
    s.fileField()->setText(text);
    emit s.fileField()->textEdited(text);
  }
};

TEST_F(ZVKDBBackupCanvasTest, BackupOfABareNameSavesBesideTheLastFolder) {
  auto screen = makeScreen(false);
  EXPECT_EQ(screen->statusText(), "Database Backup:  Ready");
  EXPECT_EQ(screen->browseButton()->text(), " Save As ");
  EXPECT_FALSE(screen->actionButton()->isEnabled());  // the field holds only the folder
  type(*screen, "backup");
  EXPECT_TRUE(screen->actionButton()->isEnabled());
  screen->grab().save(QStringLiteral("/tmp/zvk_dbbackup_canvas.png"));

  screen->actionButton()->click();
  // The whole list is compared: the folder is stored before the save, and no overwrite question
  // comes up for a new file.
  EXPECT_EQ(asked, (QStringList{"storeFolder", "save backup.zvk"}));
  EXPECT_EQ(screen->fileField()->text(), QDir(work.path()).filePath("backup.zvk"));
  EXPECT_EQ(screen->statusText(), "Database Backup:  Complete");
  EXPECT_FALSE(screen->actionButton()->isEnabled());
  EXPECT_FALSE(screen->fileField()->isEnabled());
  EXPECT_EQ(screen->progressBar()->value(), screen->progressBar()->maximum());
  // Completion locks the field and the button until the settle timer has run out; its ticks are
  // delivered directly, so the test does not wait in real time.
  for (int i = 0; i < MaintScreenLogic::kSettleTicks; ++i) screen->logic().tick(MaintScreenLogic::SettleTimer);
  EXPECT_TRUE(screen->fileField()->isEnabled());
  EXPECT_EQ(screen->actionButton()->text(), "Start");
}

TEST_F(ZVKDBBackupCanvasTest, RefusedSaveShowsFailedAndKeepsThePreviousFile) {
  auto screen = makeScreen(false);
  const QString target = QDir(work.path()).filePath("old.zvk");
  work.write("old.zvk", "previous");
  saveAnswer = false;
  type(*screen, target);
  screen->actionButton()->click();
  EXPECT_TRUE(asked.contains("overwrite?"));
  EXPECT_EQ(screen->statusText(), "Database Backup:  Failed");
  // The port wrote nothing when it refused, so the old bytes also show that the screen itself
  // neither truncated nor removed the file beforehand.
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "previous");
}

TEST_F(ZVKDBBackupCanvasTest, BackupWaitsForRetrievalAndCancels) {
  allData = false;
  auto screen = makeScreen(false);
  type(*screen, "later");
  screen->actionButton()->click();
  EXPECT_EQ(screen->actionButton()->text(), "Cancel");
  EXPECT_TRUE(screen->actionButton()->isEnabled());
  screen->logic().retrieveProgress(20);
  EXPECT_EQ(screen->progressBar()->value(), 20);
  EXPECT_EQ(screen->progressBar()->format(), "50%");
  screen->actionButton()->click();
  // Cancelling only asks the retrieval to stop. The screen reports Cancelled once a state event
  // shows the retrieval is over, and the save port is not called.
  EXPECT_EQ(screen->statusText(), "Database Backup:  Cancel Requested");
  EXPECT_TRUE(asked.contains("stopReceive"));
  screen->logic().stateEvent(DBBackupLogic::APP_ONLINE_PARTDATA, false);
  EXPECT_EQ(screen->statusText(), "Database Backup:  Cancelled");
  EXPECT_FALSE(asked.contains("save later.zvk"));
}

TEST_F(ZVKDBBackupCanvasTest, RestoreOfAnotherSystemTypeSendsNothingAndStaysUsable) {
  auto screen = makeScreen(true);
  EXPECT_EQ(screen->browseButton()->text(), " Browse ");
  type(*screen, "missing");
  screen->actionButton()->click();
  EXPECT_EQ(screen->statusText(), "Database Restore:  File Error");

  work.write("other.zvk", "x");
  // The file error has to settle before the next file is typed and started.
  for (int i = 0; i < MaintScreenLogic::kSettleTicks; ++i) screen->logic().tick(MaintScreenLogic::SettleTimer);
  openAnswer = DBBackupLogic::OpenResult::OtherSystemType;
  type(*screen, "other.zvk");
  screen->actionButton()->click();
  EXPECT_TRUE(asked.contains(
      "Database Restore Error: Cannot restore file for system type: ZVK-40 while connected to ZVK-80/160"));
  EXPECT_FALSE(asked.contains("send"));
  EXPECT_EQ(screen->statusText(), "Database Restore:  Failed");
  // No settle ticks are run here: a file refused for its type leaves Start and the field usable at
  // once, unlike a finished backup.
  EXPECT_TRUE(screen->actionButton()->isEnabled());
  EXPECT_EQ(screen->actionButton()->text(), "Start");
  EXPECT_TRUE(screen->fileField()->isEnabled());
}

TEST_F(ZVKDBBackupCanvasTest, RestoreOfAnotherSystemTypeNamesItThroughTheController) {
  makeApp();
  // Connected to a ZVK-80/160 with a configuration of that type in hand.
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  app->setFileSystemType(QStringLiteral("ZVK-80/160"));
  app->getZVKData()->setDataFileName(QStringLiteral("/configs/office.zvk"));
  app->getZVKData()->setLocalDataFileName(QStringLiteral("office.zvk"));
  work.write("small.zvk",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-40\">"
             "<Prog-group name=\"System Config\" length=\"00\"></Prog-group></Data-file>\n");
  // Only the error box is scripted: the open and both types come from the controller.
  DBBackupLogic::Ports p;
  p.errorBox = [this](const QString& title, const QString& text) { asked << title + ": " + text; };
  // Left unrecorded so that asked holds nothing but error boxes.
  p.storeFolder = [](const QString&) {};
  ZVKDBBackupCanvas screen(app.get(), true, std::make_unique<test::ScriptedMaintenanceRequests>(), p);
  screen.create();
  screen.logic().create(work.path(), 0);
  type(screen, "small.zvk");
  screen.actionButton()->click();
  EXPECT_EQ(asked, QStringList{"Database Restore Error: Cannot restore file for system type: ZVK-40 while connected "
                               "to ZVK-80/160"});
  EXPECT_EQ(screen.statusText(), "Database Restore:  Failed");
  // The refused file changed nothing of the configuration in hand.
  EXPECT_EQ(app->getZVKData()->getDataFileName(), QStringLiteral("/configs/office.zvk"));
  EXPECT_EQ(app->getZVKData()->getLocalDataFileName(), QStringLiteral("office.zvk"));
  EXPECT_EQ(app->getSystemType(), QStringLiteral("ZVK-80/160"));

  // Then a damaged file: it names no system type, so the refusal says which file could not
  // be restored, and why, and does not take the type of the file refused before for this one's.
  work.write("damaged.zvk", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/1");
  asked.clear();
  type(screen, "damaged.zvk");
  // click() does nothing on a disabled button, so this stops the test here rather than at a
  // confusing empty list below.
  ASSERT_TRUE(screen.actionButton()->isEnabled());
  screen.actionButton()->click();
  // The XML declaration and its newline take 39 characters and the tag up to the opening quote 20
  // more, so offset 59 is where the unterminated attribute value begins.
  EXPECT_EQ(asked, QStringList{"Database Restore Error: Database Restore for file: " + work.file("damaged.zvk") +
                               "\nError parsing element attribute at offset 59"})
      << asked.join(u'\n').toStdString();
  EXPECT_EQ(screen.statusText(), "Database Restore:  Failed");
}

TEST_F(ZVKDBBackupCanvasTest, RestoreCompletesOnlyWhenEveryMessageWasSent) {
  for (const int sent : {10, 7}) {
    asked.clear();
    auto screen = makeScreen(true);
    // The file has to exist on disk, since a missing one ends in File Error before the open port
    // matters.
    work.write("good.zvk", "x");
    // Stands in for the file dialog and returns a name without extension; the field must show it
    // with .zvk added.
    screen->chooseFile = [this](bool restore, const QString&) {
      EXPECT_TRUE(restore);
      return std::pair<QString, bool>{QDir(work.path()).filePath("good"), true};
    };
    screen->browseButton()->click();
    EXPECT_EQ(screen->fileField()->text(), QDir(work.path()).filePath("good.zvk"));
    screen->actionButton()->click();
    // Comparison starts at the open, leaving out whatever was recorded before it.
    EXPECT_EQ(asked.mid(asked.indexOf("open good.zvk")), (QStringList{"open good.zvk", "send"}));
    EXPECT_EQ(screen->actionButton()->text(), "Cancel");
    EXPECT_FALSE(screen->fileField()->isEnabled());
    // Ten messages queued and 10 or 7 sent, shown as 100% or 70%.
    screen->logic().sendProgress(10, sent);
    EXPECT_EQ(screen->progressBar()->format(), QString::number(sent * 10) + "%");
    // Returning to the all-data state ends the sending but does not prove success: with 7 of 10
    // sent the same event must give Failed.
    screen->logic().stateEvent(DBBackupLogic::APP_ONLINE_ALLDATA, true);
    EXPECT_EQ(screen->statusText(), sent == 10 ? "Database Restore:  Complete" : "Database Restore:  Failed")
        << "sent " << sent;
    if (sent == 10) screen->grab().save(QStringLiteral("/tmp/zvk_dbrestore_canvas.png"));
  }
}

}  // namespace
}  // namespace zvk
