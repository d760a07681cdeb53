// The database backup and restore screen's decisions: file names, the save's result, the
// restore's counts, a refused file, cancelling, and the percentage shown.
#include <gtest/gtest.h>

#include <QDir>
#include <vector>

#include "controller/maintenance/DBBackupLogic.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "support/TempDir.h"

using zvk::DBBackupLogic;
using zvk::MaintScreenLogic;
using zvk::test::ScriptedMaintenanceRequests;
using zvk::test::TempDir;

namespace {

class DBBackupLogicTest : public testing::Test {
 protected:
  DBBackupLogic::Ports ports() {
    DBBackupLogic::Ports p;
    p.retrieveRemaining = [this] { return remaining; };
    p.isAllData = [this] { return allData; };
    p.fileSave = [this](const QString& f) {
      saves << f;
      return saveOk;
    };
    p.fileOpen = [this](const QString& f) {
      opens << f;
      return openResult;
    };
    p.fileSystemType = [] { return QStringLiteral("ZVK-40"); };
    p.connectedSystemType = [] { return QStringLiteral("ZVK-80/160"); };
    p.sendData = [this] { return sendStarts; };
    p.stopSend = [this] { stops << "send"; };
    p.stopReceive = [this] { stops << "receive"; };
    p.errorBox = [this](const QString& title, const QString& text) { boxes << title + ": " + text; };
    p.confirmOverwrite = [this](const QString&) { return overwrite; };
    p.storeFolder = [this](const QString& f) { folders << f; };
    p.isRetrieving = [this] { return retrieving; };
    p.isRetrievalOver = [this] { return retrievalOver; };
    p.failedGroups = [this] { return failedGroups; };
    p.resetSendCounts = [this] { ++countResets; };
    return p;
  }

  TempDir dir;
  ScriptedMaintenanceRequests app;
  int remaining = 0;
  bool allData = false;
  bool saveOk = true;
  DBBackupLogic::OpenResult openResult = DBBackupLogic::OpenResult::Loaded;
  bool sendStarts = true;
  bool overwrite = true;
  bool retrieving = false;
  bool retrievalOver = true;
  int countResets = 0;
  QStringList failedGroups;
  QStringList saves, opens, stops, boxes, folders;
};

TEST_F(DBBackupLogicTest, TypedNamesAreCompletedInTheLastFolder) {
  DBBackupLogic logic(app, false, ports());
  logic.create(dir.path(), 100);
  EXPECT_EQ(logic.fieldText(), dir.folder());
  EXPECT_FALSE(logic.view().buttonEnabled);  // a folder is no file name

  EXPECT_TRUE(logic.qualifyFileField("backup"));
  EXPECT_EQ(logic.fieldText(), dir.folder() + "backup.zvk");
  EXPECT_TRUE(logic.qualifyFileField(dir.folder() + "backup.old"));
  EXPECT_EQ(logic.fieldText(), dir.folder() + "backup.old");
  EXPECT_FALSE(logic.qualifyFileField(dir.folder()));
  EXPECT_FALSE(logic.qualifyFileField(dir.folder() + "missing/sub/backup.zvk"));
  // Checking a name never leaves a file behind.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  DBBackupLogic restore(app, true, ports());
  restore.create(dir.path(), 100);
  EXPECT_FALSE(restore.qualifyFileField("absent.zvk"));
  dir.write("present.zvk", "<x/>");
  EXPECT_TRUE(restore.qualifyFileField("present"));
}

TEST_F(DBBackupLogicTest, BackupWithAllDataSavesAtOnceAndChecksTheSave) {
  for (bool ok : {true, false}) {
    saveOk = ok;
    allData = true;
    DBBackupLogic logic(app, false, ports());
    logic.create(dir.path(), 100);
    logic.typed("backup");
    ASSERT_TRUE(logic.view().buttonEnabled);
    logic.start();
    EXPECT_EQ(saves.last(), dir.folder() + "backup.zvk");
    EXPECT_EQ(logic.statusLine(), ok ? "Database Backup:  Complete" : "Database Backup:  Failed");
    EXPECT_TRUE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
    for (int i = 0; i < 10; ++i) logic.tick(MaintScreenLogic::SettleTimer);
    EXPECT_TRUE(logic.view().buttonEnabled);
  }
}

TEST_F(DBBackupLogicTest, BackupRetrievesFirstAndCancelWritesNothing) {
  remaining = 300;
  DBBackupLogic logic(app, false, ports());
  logic.create(dir.path(), 300);
  logic.typed("first");
  logic.start();
  EXPECT_TRUE(saves.isEmpty());
  EXPECT_EQ(logic.view().buttonText, "Cancel");
  EXPECT_TRUE(logic.view().buttonEnabled);
  logic.retrieveProgress(150);
  EXPECT_EQ(logic.view().barText, "50%");
  logic.stateEvent(DBBackupLogic::APP_ONLINE_ALLDATA, true);
  EXPECT_EQ(saves, QStringList{dir.folder() + "first.zvk"});
  EXPECT_EQ(logic.view().status, "Complete");

  DBBackupLogic cancelled(app, false, ports());
  cancelled.create(dir.path(), 300);
  cancelled.typed("second");
  cancelled.start();
  cancelled.start();  // the button now reads Cancel
  EXPECT_EQ(stops, QStringList{"receive"});
  EXPECT_EQ(cancelled.view().status, "Cancel Requested");
  cancelled.stateEvent(DBBackupLogic::APP_ONLINE_PARTDATA, false);
  EXPECT_EQ(cancelled.view().status, "Cancelled");
  EXPECT_EQ(cancelled.view().barText, "100%");
  EXPECT_EQ(saves.size(), 1);
}

// The session ends (the link lost) under a running backup or restore: the run ends there,
// failed, or cancelled when Cancel had been pressed, and settles back to Start. A session
// ending while nothing runs leaves the screen as it was.
TEST_F(DBBackupLogicTest, SessionEndingUnderARunEndsIt) {
  dir.write("saved.zvk", "<x/>");
  for (bool restore : {false, true}) {
    for (bool cancelled : {false, true}) {
      for (int state : {DBBackupLogic::APP_NOACTIVE, DBBackupLogic::APP_OFFLINE}) {
        SCOPED_TRACE(testing::Message() << (restore ? "restore" : "backup") << (cancelled ? " cancelled" : "")
                                        << " state " << state);
        remaining = 300;
        DBBackupLogic logic(app, restore, ports());
        logic.create(dir.path(), 300);
        logic.typed(restore ? "saved" : "new");
        logic.start();
        ASSERT_EQ(logic.view().buttonText, "Cancel");
        if (cancelled) logic.start();
        logic.stateEvent(state, false);
        EXPECT_EQ(logic.view().status, cancelled ? "Cancelled" : "Failed");
        EXPECT_FALSE(logic.view().buttonEnabled);
        for (int i = 0; i < 10; ++i) logic.tick(MaintScreenLogic::SettleTimer);
        EXPECT_EQ(logic.view().buttonText, "Start");
        EXPECT_TRUE(logic.view().buttonEnabled);
        EXPECT_TRUE(logic.view().inputsEnabled);
        logic.stateEvent(state, false);
        EXPECT_EQ(logic.view().status, cancelled ? "Cancelled" : "Failed");
        EXPECT_TRUE(logic.view().buttonEnabled);
      }
    }
  }
  EXPECT_TRUE(saves.isEmpty());
}

// Start with the link gone: the run fails at once, with nothing retrieved, opened, saved or
// sent and the configuration held left alone, where a restore said "Cancelled" and a backup
// stood at "In Progress" waiting for a retrieval that could not begin.
TEST_F(DBBackupLogicTest, StartWithoutALinkFails) {
  dir.write("saved.zvk", "<x/>");
  app.connected = false;
  remaining = -1;
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "backup");
    DBBackupLogic logic(app, restore, ports());
    logic.create(dir.path(), 300);
    logic.typed(restore ? "saved" : "new");
    ASSERT_TRUE(logic.view().buttonEnabled);
    logic.start();
    EXPECT_EQ(logic.statusLine(), restore ? "Database Restore:  Failed" : "Database Backup:  Failed");
    EXPECT_FALSE(logic.view().buttonEnabled);
    for (int i = 0; i < 10; ++i) logic.tick(MaintScreenLogic::SettleTimer);
    EXPECT_EQ(logic.view().buttonText, "Start");
    EXPECT_TRUE(logic.view().buttonEnabled);
  }
  EXPECT_TRUE(opens.isEmpty());
  EXPECT_TRUE(saves.isEmpty());
  EXPECT_EQ(countResets, 0);
  EXPECT_FALSE(app.calls.contains("closeZVKDataOnly"));
}

TEST_F(DBBackupLogicTest, RetrievalEndingWithAGroupMissingFailsTheBackup) {
  struct Case {
    const char* what;
    bool retrievingAtStart;
    QStringList failedAfter;
    const char* status;
    bool saved;
    // The end of an earlier retrieval is heard only after Start, while this backup's reads
    // are queued (that retrieval ended just as Start queued them).
    bool earlierEndHeardLate = false;
  };
  const Case cases[] = {
      {"one read refused", false, {"Old Failure", "Station Config"}, "Failed (Not Retrieved: Station Config)", false},
      {"joined a retrieval under way", true, {"Old Failure", "Line Config", "Line Config"},
       "Failed (Not Retrieved: Line Config)", false},
      {"started as an earlier retrieval ended", true, {"Old Failure", "Station Config"},
       "Failed (Not Retrieved: Station Config)", false, true},
      {"nothing named", false, {"Old Failure"}, "Failed", false},
      // The status programs are never in a file: without them the backup is still whole.
      {"only status programs unanswered", false, {"Old Failure", "Slots1200only", "VOIP1800only", "VM4200only"},
       "Complete", true},
      {"a status program and a group the file holds", false, {"Old Failure", "VM4200only", "Station Config"},
       "Failed (Not Retrieved: VM4200only, Station Config)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remaining = 300;
    saves.clear();
    failedGroups = {"Old Failure"};
    retrieving = c.retrievingAtStart;
    DBBackupLogic logic(app, false, ports());
    logic.create(dir.path(), 300);
    logic.typed("missing");
    logic.start();
    // The end of an earlier retrieval, heard after Start, is not this backup's end.
    if (!c.retrievingAtStart) {
      logic.stateEvent(DBBackupLogic::APP_ONLINE_PARTDATA, false);
      EXPECT_EQ(logic.view().status, "In Progress");
      logic.stateEvent(DBBackupLogic::APP_ONLINE_WAITING_ALL, false);
    }
    if (c.earlierEndHeardLate) {
      retrievalOver = false;
      logic.stateEvent(DBBackupLogic::APP_ONLINE_PARTDATA, false);
      EXPECT_EQ(logic.view().status, "In Progress");
      retrievalOver = true;
    }
    failedGroups = c.failedAfter;
    logic.stateEvent(DBBackupLogic::APP_ONLINE_PARTDATA, false);
    EXPECT_EQ(logic.statusLine(), QStringLiteral("Database Backup:  ") + c.status);
    EXPECT_EQ(saves.size(), c.saved ? 1 : 0);
    EXPECT_FALSE(logic.view().buttonEnabled);
    for (int i = 0; i < 10; ++i) logic.tick(MaintScreenLogic::SettleTimer);
    EXPECT_EQ(logic.view().buttonText, "Start");
    EXPECT_TRUE(logic.view().buttonEnabled);
    EXPECT_TRUE(logic.view().inputsEnabled);
  }
}

TEST_F(DBBackupLogicTest, BackupWithNothingToQueueWaitsForTheRetrievalUnderWay) {
  // Every group still missing is queued or being read by a retrieval begun before Start, so
  // the backup queues nothing (0): its file waits for that retrieval and what it brings.
  struct Case {
    const char* what;
    bool retrievingState;  // the state machine is in a waiting state
    bool readsQueued;      // reads are queued or under way
    bool allDataAtEnd;
    const char* status;
  };
  const Case cases[] = {
      {"a Retrieve under way", true, true, true, "Complete"},
      {"reads queued, the state not yet waiting", false, true, true, "Complete"},
      {"a Retrieve that ends with a group missing", true, true, false, "Failed (Not Retrieved: Station Config)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remaining = 0;
    saves.clear();
    failedGroups.clear();
    retrieving = c.retrievingState;
    retrievalOver = !c.readsQueued;
    DBBackupLogic logic(app, false, ports());
    logic.create(dir.path(), 300);
    logic.typed("during");
    logic.start();
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_EQ(logic.view().status, "In Progress");
    EXPECT_EQ(logic.view().buttonText, "Cancel");
    EXPECT_TRUE(logic.view().buttonEnabled);
    retrieving = false;
    retrievalOver = true;
    if (!c.allDataAtEnd) failedGroups = {"Station Config"};
    logic.stateEvent(c.allDataAtEnd ? DBBackupLogic::APP_ONLINE_ALLDATA : DBBackupLogic::APP_ONLINE_PARTDATA,
                     c.allDataAtEnd);
    EXPECT_EQ(logic.view().status, c.status);
    EXPECT_EQ(saves.size(), c.allDataAtEnd ? 1 : 0);
  }
}

TEST_F(DBBackupLogicTest, DeclinedOverwriteKeepsTheOldFile) {
  overwrite = false;
  allData = true;
  dir.write("old.zvk", "previous");
  DBBackupLogic logic(app, false, ports());
  logic.create(dir.path(), 10);
  logic.typed("old");
  logic.start();
  EXPECT_TRUE(saves.isEmpty());
  EXPECT_EQ(logic.view().status, "No File Selected");
  EXPECT_EQ(dir.read("old.zvk"), "previous");

  logic.chosen(dir.folder() + "old", true);
  EXPECT_EQ(dir.read("old.zvk"), "previous");
  EXPECT_EQ(logic.fieldText(), dir.folder());
}

TEST_F(DBBackupLogicTest, RestoreCompleteOnlyWhenEveryMessageWasSent) {
  dir.write("conf.zvk", "<x/>");
  // The counts the data model shows, in order; (0, 0) is the status bar clearing them as
  // soon as the last message went.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> counts;
    const char* status;
    QStringList sendFailures;  // the groups the data model lists as not sent or refused
  };
  const Case cases[] = {
      {"all sent", {{10, 9}, {10, 10}}, "Complete"},
      {"one short", {{10, 8}, {10, 9}}, "Failed"},
      {"cleared after the last but one", {{10, 8}, {10, 9}, {0, 0}}, "Complete"},
      {"cleared half way", {{10, 5}, {0, 0}}, "Failed"},
      // Every write answered, but the system stored not every program of them.
      {"all sent, programs refused", {{10, 10}}, "Failed (Not Sent: System Config, Line Config)",
       {"System Config", "Line Config", "System Config"}},
  };
  for (const Case& c : cases) {
    DBBackupLogic::Ports p = ports();
    p.sendFailures = [&c] { return c.sendFailures; };
    DBBackupLogic logic(app, true, p);
    logic.create(dir.path(), 10);
    logic.typed("conf.zvk");
    const int resets = countResets;
    logic.start();
    EXPECT_EQ(app.calls.last(), "closeZVKDataOnly");
    EXPECT_EQ(countResets, resets + 1) << c.what << ": the model's counts start at 0";
    EXPECT_EQ(logic.view().buttonText, "Cancel");
    logic.stateEvent(DBBackupLogic::APP_ONLINE_SENDING, false);
    for (const auto& [queued, sent] : c.counts) logic.sendProgress(queued, sent);
    EXPECT_EQ(logic.view().barValue, logic.messagesSent()) << c.what;
    logic.stateEvent(DBBackupLogic::APP_ONLINE_ALLDATA, true);
    EXPECT_EQ(logic.view().status, c.status) << c.what;
  }
}

TEST_F(DBBackupLogicTest, RetrievalProgressSumsEachGroupsFurthestCount) {
  remaining = 200;
  DBBackupLogic logic(app, false, ports());
  logic.create(dir.path(), 200);
  logic.typed("progress");
  logic.start();
  logic.groupProgress("System Config", 40, 100);
  EXPECT_EQ(logic.view().barText, "20%");
  // Another listener restarted the group's count: what was reached stays counted.
  logic.groupProgress("System Config", 10, 100);
  EXPECT_EQ(logic.view().barValue, 40);
  logic.groupProgress("System Config", 500, 100);  // never beyond the group's weight
  logic.groupProgress("Line Config", 50, 100);
  EXPECT_EQ(logic.view().barValue, 150);
  EXPECT_EQ(logic.view().barText, "75%");
  logic.stateEvent(DBBackupLogic::APP_ONLINE_ALLDATA, true);
  EXPECT_EQ(saves.size(), 1);
  // After the save no late event moves the bar.
  logic.groupProgress("Station Config", 10, 100);
  EXPECT_EQ(logic.view().barText, "100%");
}

TEST_F(DBBackupLogicTest, RefusedRestoreFileLeavesTheScreenUsable) {
  dir.write("other.zvk", "<x/>");
  openResult = DBBackupLogic::OpenResult::OtherSystemType;
  DBBackupLogic logic(app, true, ports());
  logic.create(dir.path(), 10);
  logic.typed("other.zvk");
  logic.start();
  EXPECT_EQ(boxes, QStringList{"Database Restore Error: Cannot restore file for system type: ZVK-40 while "
                               "connected to ZVK-80/160"});
  EXPECT_EQ(logic.view().status, "Failed");
  EXPECT_EQ(logic.view().buttonText, "Start");
  EXPECT_TRUE(logic.view().buttonEnabled);
  EXPECT_TRUE(logic.view().inputsEnabled);
}

TEST(DBBackupLogicPercentTest, RoundingNearTheEnd) {
  bool over = false;
  EXPECT_EQ(DBBackupLogic::percent(997, 1000), 99);
  EXPECT_EQ(DBBackupLogic::percent(995, 1000), 100);
  EXPECT_EQ(DBBackupLogic::percent(1000, 1000), 100);
  EXPECT_EQ(DBBackupLogic::percent(505, 1000), 51);
  EXPECT_EQ(DBBackupLogic::percent(1507, 1000, &over), 150);
  EXPECT_TRUE(over);
}

}  // namespace
