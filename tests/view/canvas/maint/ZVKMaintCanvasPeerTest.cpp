// Maintenance screens in the main window against the scripted telephone-system peer: a
// database backup that cannot finish leaves the previous file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "support/PeerProcess.h"
#include "view/MainWindowFixture.h"
#include "view/canvas/maint/ZVKDBBackupCanvas.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using test::PeerProcess;

// The peer's configuration: every entry's field 01 holds 2A, the line programs with 64
// entries. stationRead: what answers a read of program 2101 (the station group).
QString scenario(const QString& stationRead) {
  return QStringLiteral(
             R"({"options": {"idle": 15, "linger": 1, "time_limit": 120}, "steps": [)"
             R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
             R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}],)"
             R"("always": [)"
             R"({"match": {"kind": "read", "prog": "2101"}, "then": [%1]},)"
             R"({"match": {"kind": "read", "prog": "3101"}, "then": [{"answer": {"read": {"entries": 64, "fields": {"01": "2A"}}}}]},)"
             R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}}]},)"
             R"({"match": "write", "then": [{"answer": {"write_answer": "FF"}}]},)"
             R"({"match": "terminate"},)"
             R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
      .arg(stationRead);
}

class ZVKMaintCanvasPeerTest : public test::MainWindowPeerFixture {
 protected:
  ZVK_GUI& connectTo(const QString& scenarioText) {
    ZVK_GUI& gui = makeWindow();
    app->getZVKData()->setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.heartbeatPeriodMs = 60000;
      t.terminateSettleMs = 10;
      engine.setTiming(t);
    });
    peer = std::make_unique<PeerProcess>(dir.path());
    EXPECT_TRUE(peer->startTcp(scenarioText)) << peer->output().toStdString();
    EXPECT_TRUE(app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN));
    EXPECT_TRUE(app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
                app->connectZVK(QStringLiteral("1234"), QString()))
        << app->getZVKData()->getSerialErrorMsg().toStdString();
    // The status screen shown on line reads its groups first.
    EXPECT_TRUE(waitFor(
        [&] {
          gui.drainForTest();
          const int s = state();
          return s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_PARTDATA;
        },
        30000))
        << state();
    return gui;
  }
  int state() const { return app->getZVKAppState()->getAppState(); }
  ZVKDBBackupCanvas* show(ZVK_GUI& gui, bool restore) {
    gui.getMenu()->handlerOnlineOperation(restore ? QStringLiteral("DBRestore") : QStringLiteral("DBBackup"));
    gui.drainForTest();
    for (auto* s : gui.findChildren<ZVKDBBackupCanvas*>())
      if (s->logic().isRestore() == restore) return s;
    return nullptr;
  }
  static void type(ZVKDBBackupCanvas& s, const QString& text) {
    s.fileField()->setText(text);
    emit s.fileField()->textEdited(text);
  }
  bool waitForStatus(ZVK_GUI& gui, ZVKMaintCanvas& s, const QString& status, int ms = 60000) {
    return waitFor(
        [&] {
          gui.drainForTest();
          return s.statusText() == status;
        },
        ms);
  }
};

TEST_F(ZVKMaintCanvasPeerTest, BackupCutShortLeavesThePreviousFileWhole) {
  // The link drops when the station programs are asked for.
  QStringList answers;
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"drop": true})")));
  work.write("old.zvk", "previous backup");
  ZVKDBBackupCanvas* backup = show(gui, false);
  ASSERT_NE(backup, nullptr);
  // Overwriting is agreed to; the old file must still survive the failure.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answers << box->text();
      box->button(QMessageBox::Yes)->click();
    }
  });
  answer.start(20);
  type(*backup, work.file("old.zvk"));
  backup->actionButton()->click();
  EXPECT_EQ(answers, QStringList{"This file already exits.  Overwrite?"});
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      60000));
  gui.drainForTest();
  EXPECT_NE(backup->statusText(), "Database Backup:  Complete");
  EXPECT_EQ(work.read("old.zvk"), "previous backup");
  // Nothing was left beside it either.
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.zvk"});
}

}  // namespace
}  // namespace zvk
