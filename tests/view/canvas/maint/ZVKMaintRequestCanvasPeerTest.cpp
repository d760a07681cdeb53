// The initialise and reset screens of the main window against the scripted telephone-system
// peer: what each screen shows for the system's answer, and the request bytes that reached
// the system (operation, argument, the session password where the operation needs it); and
// the screens that ask the system for a program as they open, while it does not answer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/PeerTranscript.h"
#include "support/StillWatch.h"
#include "view/MainWindowFixture.h"
#include "view/canvas/maint/ZVKMaintRequestCanvas.h"
#include "view/canvas/maint/ZVKSystemResetCanvas.h"
#include "view/canvas/maint/ZVKSystemUpdateCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

// A session with the login and subscription answered, then the operation steps given (a
// JSON list of steps after those two), reads answered from the extra rules first.
QString scenario(const QString& operationSteps, const QString& readRules = QString()) {
  return QStringLiteral(
             R"({"options": {"idle": 30, "linger": 5, "time_limit": 180}, "steps": [)"
             R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
             R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}%1],)"
             R"("always": [%2)"
             R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}}]},)"
             R"({"match": "terminate"},)"
             R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
      .arg(operationSteps.isEmpty() ? QString() : u',' + operationSteps, readRules.isEmpty() ? QString() : readRules + u',');
}

// The operations in the order the initialise and reset test asks for them, each with the
// system's answer.
QString initAndResetSteps() {
  return QStringLiteral(
      R"({"name": "toll", "match": {"op": 3}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "cid", "match": {"op": 4}, "then": [{"answer": {"exec": "01"}}]},)"
      R"({"name": "init refused", "match": {"op": 0}, "then": [{"answer": {"exec": "03"}}]},)"
      R"({"name": "schedule refused", "match": {"op": 0}, "then": [{"answer": {"exec": "02"}}]},)"
      R"({"name": "schedule", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "reset", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]})");
}

class ZVKMaintRequestCanvasPeerTest : public test::MainWindowPeerFixture {
 protected:
  // The window logged in to the peer, once the status screen shown on line has read its
  // groups; null (and the test failed) otherwise.
  ZVK_GUI* connectTo(const QString& scenarioText) {
    ZVK_GUI& gui = makeWindow();
    const ::testing::AssertionResult connected = startPeerAndConnect(scenarioText);
    if (!connected) {
      ADD_FAILURE() << connected.message();
      return nullptr;
    }
    const bool read = waitFor(
        [&] {
          gui.drainForTest();
          const int s = app->getZVKAppState()->getAppState();
          return s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_PARTDATA;
        },
        30000);
    if (!read) ADD_FAILURE() << "state " << app->getZVKAppState()->getAppState();
    return read ? &gui : nullptr;
  }
  template <class Screen>
  Screen* show(ZVK_GUI& gui, const QString& key) {
    gui.getMenu()->handlerOnlineOperation(key);
    gui.drainForTest();
    // The request screens share one meta-object: find the exact class.
    for (ZVKMaintCanvas* c : gui.findChildren<ZVKMaintCanvas*>())
      if (auto* s = dynamic_cast<Screen*>(c)) return s;
    return nullptr;
  }
  // The operation requests the peer received, oldest first.
  QList<QByteArray> operations() const {
    QList<QByteArray> out;
    for (const test::PeerRequestRecord& r : test::peerRequests(dir.path(), QStringLiteral("op")))
      if (r.message.size() > 7 && static_cast<quint8>(r.message[7]) != 14 && static_cast<quint8>(r.message[7]) != 255)
        out << r.message;
    return out;
  }
  bool waitForStatus(ZVK_GUI& gui, ZVKMaintCanvas& s, const QString& status, int ms = 30000) {
    return waitFor(
        [&] {
          gui.drainForTest();
          return s.statusText() == status;
        },
        ms);
  }
  // An operation request: header, "O", session 3a, the operation and its argument bytes
  // (hex), then the end marker.
  static QByteArray request(int op, const QByteArray& argsHex) {
    const QByteArray args = QByteArray::fromHex(argsHex);
    QByteArray m = QByteArray::fromHex("00000000");
    m[3] = static_cast<char>(4 + args.size());
    m += QByteArray::fromHex("4f3a00");
    m += static_cast<char>(op);
    return m + args + QByteArray::fromHex("ffff");
  }
  // The password field of the login "1234": eight bytes.
  QByteArray passwordHex() const {
    QByteArray field = QByteArrayLiteral("1234");
    const QByteArray sent = operations().isEmpty() ? QByteArray() : operations().back().mid(9, 8);
    // The padding after the digits is the system's convention; the digits must be there.
    EXPECT_TRUE(sent.startsWith(field)) << sent.toHex().toStdString();
    return sent.toHex();
  }
};

TEST_F(ZVKMaintRequestCanvasPeerTest, InitialiseAndResetScreensShowTheAnswerOfTheRequestTheySent) {
  ZVK_GUI* window = connectTo(scenario(initAndResetSteps()));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;

  // Toll restrictions: accepted.
  auto* toll = show<ZVKInitTollRestCanvas>(gui, QStringLiteral("InitTollRest"));
  ASSERT_NE(toll, nullptr);
  EXPECT_EQ(toll->statusText(), "Initialize Toll Restrictions:  Ready");
  toll->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *toll, "Initialize Toll Restrictions:  Complete")) << toll->statusText().toStdString();
  ASSERT_EQ(operations().size(), 1);
  EXPECT_EQ(operations()[0].toHex(), request(3, "ff").toHex());

  // Caller-ID logs: refused.
  auto* cid = show<ZVKInitCIDLogCanvas>(gui, QStringLiteral("InitCIDLog"));
  ASSERT_NE(cid, nullptr);
  cid->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *cid, "Initialize Caller ID Logs:  Failed")) << cid->statusText().toStdString();
  ASSERT_EQ(operations().size(), 2);
  EXPECT_EQ(operations()[1].toHex(), request(4, "ff").toHex());

  // Database initialise: only with the box checked; refused with its code.
  auto* init = show<ZVKDBInitCanvas>(gui, QStringLiteral("DBInit"));
  ASSERT_NE(init, nullptr);
  EXPECT_FALSE(init->actionButton()->isEnabled());
  init->confirmBox()->click();
  init->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *init, "Database Initialize:  Failed (resCode = 03)")) << init->statusText().toStdString();
  ASSERT_EQ(operations().size(), 3);
  EXPECT_EQ(operations()[2].toHex(), request(0, "ff" + passwordHex()).toHex());
  EXPECT_TRUE(app->isConnected());

  // A scheduled reset: refused, then accepted; the date goes as the fields show it.
  auto* reset = show<ZVKSystemResetCanvas>(gui, QStringLiteral("SystemReset"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->statusText(), "System Reset:  Ready");
  reset->scheduledBox()->click();
  ASSERT_TRUE(reset->actionButton()->isEnabled());
  auto when = [reset] {
    return (reset->timeField()->text().remove(u':') + "00" +
            QString::number(reset->monthBox()->currentIndex() + 1).rightJustified(2, u'0') +
            reset->dayField()->text().rightJustified(2, u'0') + reset->yearField()->text())
        .toLatin1();
  };
  // After each outcome the screen settles, then offers both choices again, unchecked.
  auto settled = [&] {
    return waitFor(
        [&] {
          gui.drainForTest();
          return reset->actionButton()->text() == "Start" && reset->scheduledBox()->isEnabled() &&
                 !reset->scheduledBox()->isChecked();
        },
        20000);
  };
  QByteArray date = when();
  reset->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *reset, "System Reset:  Reset Failed (resCode = 02)")) << reset->statusText().toStdString();
  ASSERT_EQ(operations().size(), 4);
  EXPECT_EQ(operations()[3].toHex(), request(0, "00" + passwordHex() + date).toHex());
  ASSERT_TRUE(settled());
  reset->scheduledBox()->click();
  date = when();
  reset->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *reset, "System Reset:  The System Will Reset at the Scheduled Time"))
      << reset->statusText().toStdString();
  ASSERT_EQ(operations().size(), 5);
  EXPECT_EQ(operations()[4].toHex(), request(0, "00" + passwordHex() + date).toHex());

  // Reset now: the request goes after the countdown, then the session ends.
  ASSERT_TRUE(settled());
  reset->immediateBox()->click();
  ASSERT_TRUE(reset->immediateBox()->isChecked());
  reset->actionButton()->click();
  EXPECT_EQ(reset->statusText(), "System Reset:  The System Will Now Reset");
  EXPECT_EQ(operations().size(), 5);  // nothing before the countdown ends
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      30000));
  EXPECT_EQ(reset->statusText(), "System Reset:  The System Will Now Reset");
  ASSERT_EQ(operations().size(), 6);
  EXPECT_EQ(operations()[5].toHex(), request(0, "00" + passwordHex()).toHex());
}

// Program 1311 lists extensions 101, 999 and 7 (102 is nobody's); every other numbering
// program holds one entry, so the numbering group reads as complete.
QString numberingReadRule() {
  QString items = QStringLiteral(
      R"({"prog": "1311", "entries": [)"
      R"({"entry": "0000", "fields": {"01": "0065", "02": "41"}},)"
      R"({"entry": "0001", "fields": {"01": "03e7", "02": "42"}},)"
      R"({"entry": "0002", "fields": {"01": "0007", "02": "43"}}]})");
  for (const char* prog : {"1301", "1312", "1313", "1315", "1316", "1317", "1318"})
    items += QStringLiteral(R"(, {"prog": "%1", "entries": [{"entry": "0000", "fields": {"01": "ffff", "02": "20"}}]})")
                 .arg(QLatin1String(prog));
  return QStringLiteral(R"({"match": {"kind": "read", "prog": "1311"}, "then": [{"answer": {"items": [%1]}}]})").arg(items);
}

TEST_F(ZVKMaintRequestCanvasPeerTest, StationPortResetSendsTheExtensionsPortAndShowsTheAnswer) {
  ZVK_GUI* window = connectTo(scenario(
      QStringLiteral(R"({"name": "refused", "match": {"op": 2}, "then": [{"answer": {"exec": "00"}}]},)"
                     R"({"name": "accepted", "match": {"op": 2}, "times": 2, "then": [{"answer": {"exec": "FF"}}]})"),
      numberingReadRule()));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  struct Case {
    const char* extension;
    const char* port;  // null: nothing may be sent
    const char* status;
  };
  const Case cases[] = {
      {"101", "0065", "Reset Station Port:  Failed (Station Not Found)"},
      {"999", "03e7", "Reset Station Port:  Complete"},
      {"7", "0007", "Reset Station Port:  Complete"},
      {"102", nullptr, "Reset Station Port:  Failed (Invalid Extension)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // Shown again for each case: it starts over with an empty field and Start disabled.
    auto* screen = show<ZVKResetStationPortCanvas>(gui, QStringLiteral("ResetStnPort"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "Reset Station Port:  Ready");
    ASSERT_TRUE(screen->extensionField()->text().isEmpty());
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    const qsizetype before = operations().size();
    screen->extensionField()->setText(QString::fromLatin1(c.extension));
    emit screen->extensionField()->textEdited(screen->extensionField()->text());
    ASSERT_TRUE(screen->actionButton()->isEnabled());
    screen->actionButton()->click();
    EXPECT_TRUE(waitForStatus(gui, *screen, QString::fromLatin1(c.status))) << screen->statusText().toStdString();
    // The outcome stands while the screen settles; nothing can be clicked meanwhile.
    EXPECT_EQ(screen->actionButton()->text(), "Cancel");
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    EXPECT_FALSE(screen->extensionField()->isEnabled());
    if (!c.port) {
      EXPECT_EQ(operations().size(), before);
      continue;
    }
    ASSERT_EQ(operations().size(), before + 1);
    EXPECT_EQ(operations().back().toHex(), request(2, c.port).toHex());
    const bool complete = QString::fromLatin1(c.status).endsWith(QLatin1String("Complete"));
    EXPECT_EQ(screen->progressBar()->value() == screen->progressBar()->maximum(), complete);
  }
  EXPECT_TRUE(app->isConnected());
}

TEST_F(ZVKMaintRequestCanvasPeerTest, CompactFlashBackupShowsTheRefusalOrTheFinalAnswer) {
  // Refused at once (no card; another code), or accepted ("F0") and then answered.
  ZVK_GUI* window = connectTo(scenario(QStringLiteral(
      R"({"name": "no card", "match": {"op": 5}, "then": [{"answer": {"exec": "00"}}]},)"
      R"({"name": "refused", "match": {"op": 5}, "then": [{"answer": {"exec": "02"}}]},)"
      R"({"name": "failed later", "match": {"op": 5}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.3}, {"answer": {"exec": "0F"}}]},)"
      R"({"name": "done later", "match": {"op": 5}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.3}, {"answer": {"exec": "FF"}}]})")));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  struct Case {
    bool accepted;
    const char* status;
  };
  const Case cases[] = {
      {false, "CF Backup:  Failed (Compact Flash Not Installed)"},
      {false, "CF Backup:  Failed"},
      {true, "CF Backup:  Failed"},
      {true, "CF Backup:  Complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    auto* screen = show<ZVKBackupCFCanvas>(gui, QStringLiteral("BackupCF"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "CF Backup:  Ready");
    // Shown again while the last outcome settles, it is idle at once.
    EXPECT_EQ(screen->actionButton()->text(), "Start");
    ASSERT_TRUE(screen->actionButton()->isEnabled());
    const qsizetype before = operations().size();
    screen->actionButton()->click();
    // An accepted request waits for the system's final answer; a refused one ends at once.
    if (c.accepted)
      EXPECT_EQ(screen->statusText(), "CF Backup:  Processing");
    else
      EXPECT_EQ(screen->statusText(), QString::fromLatin1(c.status));
    EXPECT_TRUE(waitForStatus(gui, *screen, QString::fromLatin1(c.status))) << screen->statusText().toStdString();
    EXPECT_FALSE(screen->logic().isTimerRunning(MaintScreenLogic::WaitTimer));
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    ASSERT_EQ(operations().size(), before + 1);
    EXPECT_EQ(operations().back().toHex(), request(5, "").toHex());
  }
  EXPECT_TRUE(app->isConnected());
}

TEST_F(ZVKMaintRequestCanvasPeerTest, CompactFlashRestoreShowsTheRefusalOrEndsTheSession) {
  ZVK_GUI* window = connectTo(scenario(QStringLiteral(
      R"({"name": "no card", "match": {"op": 6}, "then": [{"answer": {"exec": "00"}}]},)"
      R"({"name": "no file", "match": {"op": 6}, "then": [{"answer": {"exec": "01"}}]},)"
      R"({"name": "refused", "match": {"op": 6}, "then": [{"answer": {"exec": "07"}}]},)"
      R"({"name": "restored", "match": {"op": 6}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "session ended", "match": "terminate"})")));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  const char* const refusals[] = {"CF Restore:  Failed (Compact Flash not Installed)",
                                  "CF Restore:  Failed (System Backup Data File Not Found)", "CF Restore:  Failed"};
  auto run = [&](ZVKRestoreCFCanvas& screen) {
    // Only with the box ticked.
    EXPECT_FALSE(screen.actionButton()->isEnabled());
    screen.confirmBox()->click();
    ASSERT_TRUE(screen.actionButton()->isEnabled());
    const qsizetype before = operations().size();
    screen.actionButton()->click();
    EXPECT_EQ(screen.statusText(), "CF Restore:  In Progress (The System Will Reset if Successful)");
    EXPECT_FALSE(screen.confirmBox()->isEnabled());
    ASSERT_TRUE(waitFor(
        [&] {
          gui.drainForTest();
          return operations().size() > before &&
                 screen.statusText() != "CF Restore:  In Progress (The System Will Reset if Successful)";
        },
        30000));
    ASSERT_EQ(operations().size(), before + 1);
    // The request carries the session's password after its first byte.
    EXPECT_EQ(operations().back().toHex(), request(6, "00" + passwordHex()).toHex());
  };
  for (const char* status : refusals) {
    SCOPED_TRACE(status);
    auto* screen = show<ZVKRestoreCFCanvas>(gui, QStringLiteral("RestoreCF"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "CF Restore:  Ready");
    run(*screen);
    EXPECT_EQ(screen->statusText(), QString::fromLatin1(status));
    EXPECT_TRUE(app->isConnected());
  }

  // Accepted: the system resets, so the screen ends the session itself a second later.
  auto* screen = show<ZVKRestoreCFCanvas>(gui, QStringLiteral("RestoreCF"));
  ASSERT_NE(screen, nullptr);
  run(*screen);
  EXPECT_EQ(screen->statusText(), "CF Restore:  Complete (The System Will Now Reset)");
  EXPECT_TRUE(waitForStatus(gui, *screen, "CF Restore:  Complete")) << screen->statusText().toStdString();
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      30000));
  EXPECT_EQ(peer->finish(), 0) << peer->output().toStdString();
}

// The update request's 104-byte body: mode (24 bytes), two empty texts (24 each), the
// update file name (32), each filled up with zero bytes.
QByteArray updateBodyHex(const QByteArray& fileName) {
  QByteArray body(72, '\0');
  body += fileName.leftJustified(32, '\0');
  return body.toHex();
}

TEST_F(ZVKMaintRequestCanvasPeerTest, RemoteUpdateListsInstallsAndShowsEveryRefusalAsFailed) {
  // Program 9001: one version on offer, the next entry's empty (NUL) version ends the list.
  const QString list = QStringLiteral(
      R"({"match": {"kind": "read", "prog": "9001"}, "then": [{"answer": {"items": [{"prog": "9001", "entries": [)"
      R"({"entry": "0000", "fields": {"01": "%1", "02": "%2", "03": "%3", "04": "%4"}},)"
      R"({"entry": "0001", "fields": {"01": "00", "02": "00", "03": "00", "04": "00"}}]}]}}]})")
                           .arg(QLatin1String(QByteArray("3.13.00").toHex()), QLatin1String(QByteArray("2031/02/01").toHex()),
                                QLatin1String(QByteArray("Fixes").toHex()), QLatin1String(QByteArray("zvk31300.bin").toHex()));
  // Refusals: a fail answer leaves no operation code at all, an operation answer its code.
  ZVK_GUI* window = connectTo(scenario(
      QStringLiteral(
          R"({"name": "list refused", "match": {"op": 16}, "then": [{"answer": {"fail": "01"}}]},)"
          R"({"name": "list", "match": {"op": 16}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.3}, {"answer": {"exec": "FF"}}]},)"
          R"({"name": "install refused", "match": {"op": 16}, "then": [{"answer": {"fail": "01"}}]},)"
          R"({"name": "install not found", "match": {"op": 16}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.3}, {"answer": {"exec": "05"}}]},)"
          R"({"name": "install", "match": {"op": 16}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.3}, {"answer": {"exec": "FF"}}]},)"
          R"({"name": "scheduled reset", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]})"),
      list));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  auto operationsOf = [&](int op) {
    QList<QByteArray> out;
    for (const QByteArray& m : operations())
      if (static_cast<quint8>(m[7]) == op) out << m;
    return out;
  };
  // Back from a failure, the screen offers the schedule choices again.
  auto backToChoosing = [&](ZVKSystemUpdateCanvas& s) {
    return waitFor(
        [&] {
          gui.drainForTest();
          return s.immediateBox()->isEnabled() && !s.logic().isTimerRunning(MaintScreenLogic::SettleTimer);
        },
        20000);
  };

  // The list request refused without a code: "Failed", never the request's busy text.
  auto* screen = show<ZVKSystemUpdateCanvas>(gui, QStringLiteral("SystemUpdate"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(waitForStatus(gui, *screen, "System Update:  Failed")) << screen->statusText().toStdString();
  ASSERT_EQ(operationsOf(16).size(), 1);
  EXPECT_EQ(operationsOf(16)[0].toHex(), request(16, updateBodyHex("")).toHex());
  EXPECT_TRUE(app->isConnected());

  // Shown again: the list is asked for again, fetched, then read from program 9001.
  screen = show<ZVKSystemUpdateCanvas>(gui, QStringLiteral("SystemUpdate"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(waitForStatus(gui, *screen, "System Update:  Ready")) << screen->statusText().toStdString();
  ASSERT_EQ(operationsOf(16).size(), 2);
  EXPECT_EQ(operationsOf(16)[1].toHex(), request(16, updateBodyHex("")).toHex());
  EXPECT_EQ(screen->table()->item(0, 0)->text(), "2031.02.01");
  EXPECT_EQ(screen->table()->item(0, 1)->text(), "3.13.00");
  EXPECT_EQ(screen->table()->item(0, 2)->text(), "Fixes");
  EXPECT_TRUE(screen->table()->item(1, 1)->text().isEmpty());

  // Installing: the request names the row's file; each refusal ends in its failure text.
  const char* const refusals[] = {"System Update:  Failed", "System Update:  Failed (Update File not Found on Host)"};
  for (const char* status : refusals) {
    SCOPED_TRACE(status);
    screen->table()->selectRow(0);
    screen->immediateBox()->click();
    ASSERT_TRUE(screen->actionButton()->isEnabled());
    const qsizetype before = operationsOf(16).size();
    screen->actionButton()->click();
    EXPECT_TRUE(waitForStatus(gui, *screen, QString::fromLatin1(status))) << screen->statusText().toStdString();
    ASSERT_EQ(operationsOf(16).size(), before + 1);
    EXPECT_EQ(operationsOf(16).back().toHex(), request(16, updateBodyHex("zvk31300.bin")).toHex());
    EXPECT_TRUE(operationsOf(0).isEmpty());
    ASSERT_TRUE(backToChoosing(*screen));
    EXPECT_EQ(screen->statusText(), QString::fromLatin1(status));
  }

  // Downloaded with a scheduled installation: the reset goes at once with the date and the
  // update type byte "U", and the session stays open.
  screen->table()->selectRow(0);
  screen->scheduledBox()->click();
  ASSERT_TRUE(screen->actionButton()->isEnabled());
  const std::optional<QString> date = screen->logic().fields().buildDateStr();
  ASSERT_TRUE(date);
  screen->actionButton()->click();
  EXPECT_EQ(screen->statusText(), "System Update:  Software Being Downloaded to System");
  EXPECT_TRUE(waitForStatus(
      gui, *screen,
      "System Update:  Download Complete (The System Will Reset at Scheduled Time to Complete Installation)"))
      << screen->statusText().toStdString();
  ASSERT_EQ(operationsOf(0).size(), 1);
  EXPECT_EQ(operationsOf(0)[0].toHex(), request(0, "55" + passwordHex() + date->toLatin1()).toHex());
  EXPECT_TRUE(app->isConnected());
}

// A system that refuses the numbering plan's first read (the status screen's, as the session
// starts) and takes the next without ever answering it: the Reset Station Port screen opens
// once its wait for the plan has run its course, and the window's own work (its timers, its
// painting) goes on throughout that wait rather than standing still.
TEST_F(ZVKMaintRequestCanvasPeerTest, StationPortResetKeepsTheWindowAliveWhileTheNumberingPlanNeverComes) {
  ZVK_GUI* window = connectTo(scenario(QStringLiteral(
      R"({"name": "refused", "match": {"kind": "read", "prog": "1311"}, "then": [{"answer": {"fail": "01"}}]},)"
      R"({"name": "plan", "match": {"kind": "read", "prog": "1311"}})")));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  // The first read refused and done with: the plan is not in as the screen opens.
  const QString numbering = QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSNUMBERING);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        const ZVKProgGroupPtr group = app->getProgGroup(numbering);
        const int s = app->getZVKAppState()->getAppState();
        return !test::peerRequests(dir.path(), QStringLiteral("read")).isEmpty() && group &&
               !group->isReceivePending() &&
               (s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_PARTDATA);
      },
      30000));
  test::StillWatch watch;
  auto* screen = show<ZVKResetStationPortCanvas>(gui, QStringLiteral("ResetStnPort"));
  watch.stop();
  ASSERT_NE(screen, nullptr);
  EXPECT_GE(watch.total(), 2500) << "the screen did not wait for the plan";
  EXPECT_LT(watch.stillest(), 500) << "the window stood still for " << watch.stillest() << " ms of " << watch.total();
  EXPECT_EQ(screen->statusText(), "Reset Station Port:  Ready");
  EXPECT_TRUE(app->isConnected());
}

// The same for the voice mail's prompt update screen, which asks for the installed prompt
// versions (program 4200) as it opens, of a system that takes the read and never answers.
// The status screen shown on line reads 4200 too, before or after the subscription as the
// session's threads happen to run: the system answers that first read and leaves only the
// second, the prompt screen's, unanswered.
TEST_F(ZVKMaintRequestCanvasPeerTest, PromptUpdateKeepsTheWindowAliveWhileThePromptVersionsNeverCome) {
  ZVK_GUI* window = connectTo(
      scenario(QStringLiteral(R"({"name": "prompts", "match": {"kind": "read", "prog": "4200", "from_nth": 2}})")));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  // The status screen's read of the versions answered and done with before the prompt
  // screen opens.
  const QString versions = QString::fromLatin1(PageCatalogue::PROG_GROUP_VM4200);
  const auto versionReads = [&] {
    qsizetype n = 0;
    for (const test::PeerRequestRecord& r : test::peerRequests(dir.path(), QStringLiteral("read")))
      if (r.message.contains(QByteArray::fromHex("523a4200"))) ++n;
    return n;
  };
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        const ZVKProgGroupPtr group = app->getProgGroup(versions);
        const int s = app->getZVKAppState()->getAppState();
        return versionReads() == 1 && group && !group->isReceivePending() &&
               (s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_PARTDATA);
      },
      30000))
      << "state " << app->getZVKAppState()->getAppState() << ", reads of 4200: " << versionReads();
  test::StillWatch watch;
  gui.getMenu()->handlerUpdateVellora();
  watch.stop();
  gui.drainForTest();
  auto* screen = gui.findChild<ZVKVelloraUpdateCanvas*>();
  ASSERT_NE(screen, nullptr);
  EXPECT_GE(watch.total(), 2500) << "the screen did not wait for the prompt versions";
  EXPECT_LT(watch.stillest(), 500) << "the window stood still for " << watch.stillest() << " ms of " << watch.total();
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(app->isConnected());
  EXPECT_EQ(versionReads(), 2);
}

// A system that takes each request and never answers it: the screen waits out its bounded
// wait for the answer and shows the failure, and the window's own work (its timers, its
// painting) goes on throughout that wait rather than standing still.
TEST_F(ZVKMaintRequestCanvasPeerTest, RequestsTheSystemNeverAnswersKeepTheWindowAlive) {
  ZVK_GUI* window = connectTo(scenario(QStringLiteral(
      R"({"name": "toll", "match": {"op": 3}},)"
      R"({"name": "cid", "match": {"op": 4}},)"
      R"({"name": "init", "match": {"op": 0}})")));
  ASSERT_NE(window, nullptr);
  ZVK_GUI& gui = *window;
  struct Case {
    const char* key;
    MaintRequestLogic::Kind kind;
    const char* failed;
    bool confirm;
  };
  const Case cases[] = {
      {"InitTollRest", MaintRequestLogic::InitTollRest, "Initialize Toll Restrictions:  Failed", false},
      {"InitCIDLog", MaintRequestLogic::InitCIDLog, "Initialize Caller ID Logs:  Failed", false},
      {"DBInit", MaintRequestLogic::DBInit, "Database Initialize:  Failed (resCode = null)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    gui.getMenu()->handlerOnlineOperation(QString::fromLatin1(c.key));
    gui.drainForTest();
    ZVKMaintRequestCanvas* screen = nullptr;
    for (auto* s : gui.findChildren<ZVKMaintRequestCanvas*>())
      if (s->logic().kind() == c.kind) screen = s;
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->actionButton(), nullptr);
    if (c.confirm) {
      auto* box = screen->findChild<QCheckBox*>();
      ASSERT_NE(box, nullptr);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    ASSERT_TRUE(screen->actionButton()->isEnabled());
    test::StillWatch watch;
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    watch.stop();
    EXPECT_GE(watch.total(), 900) << "the screen did not wait for the answer";
    EXPECT_LT(watch.stillest(), 500) << "the window stood still for " << watch.stillest() << " ms of " << watch.total();
    gui.drainForTest();
    EXPECT_EQ(screen->statusText(), c.failed);
    EXPECT_TRUE(app->isConnected());
    EXPECT_EQ(screen->actionButton()->text(), "Cancel");
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    // The screen gives its controls back once the failure has settled.
    EXPECT_TRUE(waitFor(
        [&] {
          gui.drainForTest();
          return screen->actionButton()->text() == "Start";
        },
        15000));
  }
}

}  // namespace
}  // namespace zvk
