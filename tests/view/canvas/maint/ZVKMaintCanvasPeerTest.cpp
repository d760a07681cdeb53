// Maintenance screens in the main window against the scripted telephone-system peer: a
// database backup that cannot finish leaves the previous file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <map>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/session/CommThread.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "view/MainWindowFixture.h"
#include "view/canvas/maint/ZVKDBBackupCanvas.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using test::PeerProcess;

// The peer's configuration: every entry's field 01 holds 2A, the line programs with 64
// entries. stationRead: what answers a read of program 2101 (the station group).
// Once login and subscription are done the peer would end after "linger" seconds without
// traffic; a backup screen settles for five seconds between runs with the link quiet (no
// heartbeat here), so the linger must outlast that.
// writeRules: rules tried before the one that takes every write. systemType: the code the
// login answer reports ("10" the ZVK-80/160, "00" the ZVK-40).
QString scenario(const QString& stationRead, const QString& writeRules = QString(),
                 const QString& systemType = QStringLiteral("10")) {
  return QStringLiteral(
             R"({"options": {"idle": 60, "linger": 60, "time_limit": 150}, "steps": [)"
             R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243", "systype": "%3"}}]},)"
             R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}],)"
             R"("always": [)"
             R"({"match": {"kind": "read", "prog": "2101"}, "then": [%1]},)"
             R"({"match": {"kind": "read", "prog": "3101"}, "then": [{"answer": {"read": {"entries": 64, "fields": {"01": "2A"}}}}]},)"
             R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}}]},)"
             R"(%2{"match": "write", "then": [{"answer": {"write_answer": "FF"}}]},)"
             R"({"match": "terminate"},)"
             R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
      .arg(stationRead, writeRules, systemType);
}

struct Program {
  int entries = 0;
  QSet<QString> values;
};

// Each program of a saved configuration file: its entry count and the field values seen.
std::map<QString, Program> programsIn(const QByteArray& xml) {
  std::map<QString, Program> programs;
  QXmlStreamReader reader(xml);
  Program* current = nullptr;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = reader.attributes().value(QStringLiteral("name")).toString();
    if (reader.name() == QLatin1String("Prog-item"))
      current = &programs[name];
    else if (reader.name() == QLatin1String("Prog-entry") && current)
      ++current->entries;
    else if (reader.name() == QLatin1String("Prog-data") && current)
      current->values.insert(reader.readElementText());
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return programs;
}

class ZVKMaintCanvasPeerTest : public test::MainWindowPeerFixture {
 protected:
  ZVK_GUI& connectTo(const QString& scenarioText) {
    ZVK_GUI& gui = makeWindow();
    EXPECT_TRUE(startPeerAndConnect(scenarioText));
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
  // A backup into the work folder's file, run to its end; true when it reports "Complete".
  bool backUp(ZVK_GUI& gui, const QString& name) {
    ZVKDBBackupCanvas* backup = show(gui, false);
    if (!backup) return false;
    type(*backup, work.file(name));
    backup->actionButton()->click();
    const bool done = waitForStatus(gui, *backup, "Database Backup:  Complete");
    if (!done) ADD_FAILURE() << backup->statusText().toStdString() << " state " << state();
    return done;
  }
  bool waitForStatus(ZVK_GUI& gui, ZVKMaintCanvas& s, const QString& status, int ms = 60000) {
    return waitFor(
        [&] {
          gui.drainForTest();
          return s.statusText() == status;
        },
        ms);
  }
  // A file of that text written to the work folder, typed into the restore screen once it
  // offers Start, and Start clicked; then time for a wrongly started send to reach the
  // system. The system must have been sent nothing, and the screen shown one box: its text
  // ("title|text|frame"), or an empty one.
  std::string restoreRefusedBox(ZVK_GUI& gui, ZVKDBBackupCanvas& restore, const char* file,
                                const QByteArray& text) {
    work.write(QString::fromLatin1(file), text);
    windowView.clearBoxes();
    if (!waitFor(
            [&] {
              gui.drainForTest();
              return restore.fileField()->isEnabled() && restore.actionButton()->text() == "Start";
            },
            30000)) {
      ADD_FAILURE() << "Start is not offered: " << restore.statusText().toStdString();
      return {};
    }
    QTest::mouseClick(restore.fileField(), Qt::LeftButton);
    restore.fileField()->selectAll();
    QTest::keyClicks(restore.fileField(), work.file(QString::fromLatin1(file)));
    if (!restore.actionButton()->isEnabled()) {
      ADD_FAILURE() << "Start is disabled";
      return {};
    }
    QTest::mouseClick(restore.actionButton(), Qt::LeftButton);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) gui.drainForTest();
    EXPECT_EQ(test::peerRequests(dir.path(), QStringLiteral("write")).size(), 0);
    if (windowView.boxes().size() != 1) {
      ADD_FAILURE() << "boxes: " << windowView.boxes().join(u'\n').toStdString();
      return {};
    }
    return windowView.boxes().front().toStdString();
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

// The link drops while the backup reads the station programs: the screen says the backup
// failed, writes no file and offers Start again once settled, where it stood at "In
// Progress" with an enabled Cancel for as long as it was shown.
TEST_F(ZVKMaintCanvasPeerTest, BackupWhoseLinkDropsEndsFailed) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"drop": true})")));
  QPointer<ZVKDBBackupCanvas> backup = show(gui, false);
  ASSERT_NE(backup, nullptr);
  QTest::mouseClick(backup->fileField(), Qt::LeftButton);
  backup->fileField()->selectAll();
  QTest::keyClicks(backup->fileField(), work.file("cut.zvk"));
  QTest::mouseClick(backup->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      60000));
  ASSERT_TRUE(backup);
  EXPECT_TRUE(waitForStatus(gui, *backup, "Database Backup:  Failed", 5000))
      << backup->statusText().toStdString() << " state " << state();
  EXPECT_FALSE(backup->actionButton()->isEnabled() && backup->actionButton()->text() == "Cancel");
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return backup->actionButton()->text() == "Start" && backup->actionButton()->isEnabled();
      },
      10000))
      << backup->actionButton()->text().toStdString() << " " << backup->statusText().toStdString();
  EXPECT_FALSE(QFile::exists(work.file("cut.zvk")));

  // Start again with the link gone: nothing can be read, and the screen says so at once
  // rather than waiting for a retrieval that cannot begin.
  QTest::mouseClick(backup->actionButton(), Qt::LeftButton);
  gui.drainForTest();
  EXPECT_EQ(backup->statusText().toStdString(), "Database Backup:  Failed");
  EXPECT_FALSE(backup->actionButton()->isEnabled() && backup->actionButton()->text() == "Cancel");
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return backup->actionButton()->text() == "Start" && backup->actionButton()->isEnabled();
      },
      10000))
      << backup->actionButton()->text().toStdString() << " " << backup->statusText().toStdString();
  EXPECT_FALSE(QFile::exists(work.file("cut.zvk")));
}

TEST_F(ZVKMaintCanvasPeerTest, BackupWhoseGroupReadIsRefusedEndsFailedNamingIt) {
  // The system refuses every read of the station programs.
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"fail": "01", "prog": "2101"}})")));
  work.write("kept.zvk", "previous backup");
  ZVKDBBackupCanvas* backup = show(gui, false);
  ASSERT_NE(backup, nullptr);
  // Twice: a group whose read failed is asked for again by the next backup, never taken
  // as held or as still on its way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const int reads = test::peerRequests(dir.path(), QStringLiteral("read")).size();
    // The screen settles after the failure before it offers Start again.
    ASSERT_TRUE(waitFor(
        [&] {
          gui.drainForTest();
          return backup->fileField()->isEnabled() && backup->actionButton()->text() == "Start";
        },
        30000));
    type(*backup, work.file("new.zvk"));
    backup->actionButton()->click();
    EXPECT_TRUE(waitForStatus(gui, *backup, "Database Backup:  Failed (Not Retrieved: Station Config)"))
        << backup->statusText().toStdString() << " state " << state();
    EXPECT_GT(test::peerRequests(dir.path(), QStringLiteral("read")).size(), reads);
    EXPECT_TRUE(app->isConnected());
    EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_PARTDATA);
  }
  EXPECT_FALSE(QFile::exists(work.file("new.zvk")));
  EXPECT_EQ(work.read("kept.zvk"), "previous backup");
}

TEST_F(ZVKMaintCanvasPeerTest, BackupSavesThePeersConfiguration) {
  // Station programs hold 128 entries, line programs 64, every other program one.
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})")));
  ASSERT_TRUE(backUp(gui, "new.zvk"));
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);

  // The file holds what the peer holds: every program of every group retrieved, each with
  // the peer's entries and field value.
  const std::map<QString, Program> saved = programsIn(work.read("new.zvk"));
  QStringList missing;
  for (const QString& group : ZVKData::getGroupCatalogue()) {
    QStringList progs, titles;
    PageCatalogue::getGroupPrograms(&progs, &titles, group);
    for (const QString& prog : progs)
      if (!saved.count(prog) && app->getZVKData()->getProgItem(prog)) missing << prog;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
  for (const QString& prog : {QStringLiteral("1011"), QStringLiteral("2101"), QStringLiteral("2151"),
                              QStringLiteral("3101"), QStringLiteral("4231")})
    EXPECT_TRUE(saved.count(prog)) << prog.toStdString();
  for (const auto& [prog, p] : saved) {
    SCOPED_TRACE(prog.toStdString());
    const int entries = prog.startsWith(u'2') && prog.at(1) == u'1' ? 128 : prog.startsWith(QLatin1String("31")) ? 64 : 1;
    EXPECT_EQ(p.entries, entries);
    EXPECT_EQ(p.values, QSet<QString>{QStringLiteral("2a")});
  }
}

// Retrieve is under way, slowed by the station programs, when the user starts a backup:
// every group the backup needs is already queued or being read, so the backup has nothing
// to queue of its own, yet the file must wait for that retrieval and hold what it reads.
TEST_F(ZVKMaintCanvasPeerTest, BackupStartedDuringARetrieveWaitsForItsData) {
  ZVK_GUI& gui = connectTo(scenario(
      QStringLiteral(R"({"delay": 3}, {"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})")));
  gui.getMenu()->handlerConnectRetrieve();
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        const ZVKProgGroupPtr stations = app->getProgGroup(QStringLiteral("Station Config"));
        return stations && stations->isReceivePending();
      },
      30000))
      << "state " << state();
  ASSERT_TRUE(state() == ZVKAppState::APP_ONLINE_WAITING_PART || state() == ZVKAppState::APP_ONLINE_WAITING_ALL)
      << state();

  ZVKDBBackupCanvas* backup = show(gui, false);
  ASSERT_NE(backup, nullptr);
  type(*backup, work.file("during.zvk"));
  backup->actionButton()->click();
  gui.drainForTest();
  EXPECT_EQ(backup->statusText(), "Database Backup:  In Progress");
  EXPECT_FALSE(QFile::exists(work.file("during.zvk")));
  ASSERT_TRUE(waitForStatus(gui, *backup, "Database Backup:  Complete"))
      << backup->statusText().toStdString() << " state " << state();
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);

  // The file holds the programs read after Start, the station programs among them.
  const std::map<QString, Program> saved = programsIn(work.read("during.zvk"));
  ASSERT_TRUE(saved.count(QStringLiteral("2101")));
  EXPECT_EQ(saved.at(QStringLiteral("2101")).entries, 128);
  QStringList missing;
  for (const QString& group : ZVKData::getGroupCatalogue()) {
    QStringList progs, titles;
    PageCatalogue::getGroupPrograms(&progs, &titles, group);
    for (const QString& prog : progs)
      if (!saved.count(prog) && app->getZVKData()->getProgItem(prog)) missing << prog;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

TEST_F(ZVKMaintCanvasPeerTest, RestoreWritesEveryEntryOfTheBackup) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})")));
  ASSERT_TRUE(backUp(gui, "saved.zvk"));
  const std::map<QString, Program> saved = programsIn(work.read("saved.zvk"));
  ASSERT_FALSE(saved.empty());
  const int writesBefore = test::peerRequests(dir.path(), QStringLiteral("write")).size();
  EXPECT_EQ(writesBefore, 0);

  ZVKDBBackupCanvas* restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  type(*restore, work.file("saved.zvk"));
  restore->actionButton()->click();
  // The sending ends back in the all-data state.
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->statusText() != "Database Restore:  In Progress" && state() == ZVKAppState::APP_ONLINE_ALLDATA;
      },
      60000))
      << restore->statusText().toStdString() << " state " << state();
  // Every message queued was sent and counted.
  EXPECT_EQ(restore->statusText(), "Database Restore:  Complete")
      << restore->logic().messagesSent() << " of " << restore->logic().messagesQueued();
  EXPECT_EQ(restore->logic().messagesSent(), restore->logic().messagesQueued());
  EXPECT_TRUE(app->getSendMsgFailed().isEmpty()) << app->getSendMsgFailed().join(u',').toStdString();
  EXPECT_EQ(restore->progressBar()->format(), "100%");

  // Every program of the file went to the system once, in write packets ("W", session,
  // program number).
  std::map<QString, int> written;
  for (const test::PeerRequestRecord& r : test::peerRequests(dir.path(), QStringLiteral("write"))) {
    const QByteArray& m = r.message;
    for (int at = 0; at + 4 <= m.size();) {
      if (static_cast<quint8>(m[at]) == 0xFF && static_cast<quint8>(m[at + 1]) == 0xFF) break;
      const int length = (static_cast<quint8>(m[at + 2]) << 8) | static_cast<quint8>(m[at + 3]);
      const QByteArray payload = m.mid(at + 4, length);
      if (payload.size() >= 4 && payload[0] == 'W') ++written[QString::fromLatin1(payload.mid(2, 2).toHex())];
      at += 4 + length;
    }
  }
  // Station and line programs go entry by entry; 1021, 1112 and 1113 are never written back.
  const QSet<QString> excluded{QStringLiteral("1021"), QStringLiteral("1112"), QStringLiteral("1113")};
  QStringList wrong;
  for (const auto& [prog, p] : saved) {
    const int expected = excluded.contains(prog) ? 0 : p.entries;
    const int got = written.count(prog) ? written.at(prog) : 0;
    if (got != expected) wrong << prog + u':' + QString::number(got);
  }
  for (const auto& [prog, n] : written)
    if (!saved.count(prog)) wrong << prog + QStringLiteral(":unknown");
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u' ').toStdString();
}

// The system answers every write of the restore but refuses to store one program: the
// restore must not say it is complete.
TEST_F(ZVKMaintCanvasPeerTest, RestoreOfAProgramTheSystemRefusesEndsFailed) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})"),
                                    QStringLiteral(R"({"match": {"kind": "write", "prog": "1011"}, )"
                                                   R"("then": [{"answer": {"write_answer": "01"}}]},)")));
  ASSERT_TRUE(backUp(gui, "saved.zvk"));
  ASSERT_TRUE(programsIn(work.read("saved.zvk")).count(QStringLiteral("1011")));

  ZVKDBBackupCanvas* restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  type(*restore, work.file("saved.zvk"));
  restore->actionButton()->click();
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->statusText() != "Database Restore:  In Progress" && state() == ZVKAppState::APP_ONLINE_ALLDATA;
      },
      60000))
      << restore->statusText().toStdString() << " state " << state();
  // The refusal reached the program, which keeps the program changed and lists it.
  ASSERT_FALSE(app->getSendMsgFailed().isEmpty());
  EXPECT_EQ(restore->statusText(), "Database Restore:  Failed (Not Sent: System Config)")
      << restore->logic().messagesSent() << " of " << restore->logic().messagesQueued() << "; failed "
      << app->getSendMsgFailed().join(u',').toStdString();
}

// The link drops in the middle of a restore, at the first line program's write: the screen
// must say the restore failed and offer Start again once it has settled, not stand at "In
// Progress" with an enabled Cancel that nothing will ever answer.
TEST_F(ZVKMaintCanvasPeerTest, RestoreWhoseLinkDropsEndsFailed) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})"),
                                    QStringLiteral(R"({"match": {"kind": "write", "prog": "3101"}, )"
                                                   R"("then": [{"drop": true}]},)")));
  ASSERT_TRUE(backUp(gui, "saved.zvk"));
  QPointer<ZVKDBBackupCanvas> restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->fileField()->isEnabled() && restore->actionButton()->text() == "Start";
      },
      30000));
  QTest::mouseClick(restore->fileField(), Qt::LeftButton);
  restore->fileField()->selectAll();
  QTest::keyClicks(restore->fileField(), work.file("saved.zvk"));
  QTest::mouseClick(restore->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      60000))
      << restore->statusText().toStdString() << " state " << state();
  EXPECT_GT(test::peerRequests(dir.path(), QStringLiteral("write")).size(), 1);
  ASSERT_TRUE(restore);
  EXPECT_TRUE(waitForStatus(gui, *restore, "Database Restore:  Failed", 5000))
      << restore->statusText().toStdString() << " state " << state();
  EXPECT_FALSE(restore->actionButton()->isEnabled() && restore->actionButton()->text() == "Cancel");
  // Settled, the screen takes another file.
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->actionButton()->text() == "Start" && restore->actionButton()->isEnabled() &&
               restore->fileField()->isEnabled();
      },
      10000))
      << restore->actionButton()->text().toStdString() << " " << restore->statusText().toStdString();

  // Start again with the link gone: nothing can be sent, which is a failure, not a restore
  // the user cancelled.
  const qsizetype writes = test::peerRequests(dir.path(), QStringLiteral("write")).size();
  QTest::mouseClick(restore->actionButton(), Qt::LeftButton);
  gui.drainForTest();
  EXPECT_EQ(restore->statusText().toStdString(), "Database Restore:  Failed");
  EXPECT_FALSE(restore->actionButton()->isEnabled() && restore->actionButton()->text() == "Cancel");
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->actionButton()->text() == "Start" && restore->actionButton()->isEnabled();
      },
      10000))
      << restore->actionButton()->text().toStdString() << " " << restore->statusText().toStdString();
  EXPECT_EQ(test::peerRequests(dir.path(), QStringLiteral("write")).size(), writes);
}

// Cancel pressed while a restore's writes are on their way (each answered late): the rest
// of the writes is dropped, the screen says "Cancelled" and offers Start again.
TEST_F(ZVKMaintCanvasPeerTest, RestoreCancelledWhileSendingStopsItsWrites) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 128, "fields": {"01": "2A"}}}})"),
                                    QStringLiteral(R"({"match": "write", )"
                                                   R"("then": [{"delay": 0.2}, {"answer": {"write_answer": "FF"}}]},)")));
  ASSERT_TRUE(backUp(gui, "saved.zvk"));
  QPointer<ZVKDBBackupCanvas> restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->fileField()->isEnabled() && restore->actionButton()->text() == "Start";
      },
      30000));
  QTest::mouseClick(restore->fileField(), Qt::LeftButton);
  restore->fileField()->selectAll();
  QTest::keyClicks(restore->fileField(), work.file("saved.zvk"));
  QTest::mouseClick(restore->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->logic().messagesSent() >= 2;
      },
      30000))
      << restore->statusText().toStdString() << " state " << state();
  ASSERT_EQ(restore->actionButton()->text(), "Cancel");
  ASSERT_TRUE(restore->actionButton()->isEnabled());
  QTest::mouseClick(restore->actionButton(), Qt::LeftButton);
  gui.drainForTest();
  EXPECT_TRUE(waitForStatus(gui, *restore, "Database Restore:  Cancelled", 10000))
      << restore->statusText().toStdString() << " state " << state();
  EXPECT_TRUE(app->isConnected());
  const qsizetype writes = test::peerRequests(dir.path(), QStringLiteral("write")).size();
  EXPECT_LT(writes, restore->logic().messagesQueued());
  EXPECT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return restore->actionButton()->text() == "Start" && restore->actionButton()->isEnabled();
      },
      10000))
      << restore->actionButton()->text().toStdString() << " " << restore->statusText().toStdString();
  EXPECT_EQ(test::peerRequests(dir.path(), QStringLiteral("write")).size(), writes);
}

// Files chosen for a restore that hold no configuration: the ZVK-40's restore must refuse
// them before anything is sent, or it would write the whole factory template over the
// system's programming; the box says why on its second line.
TEST_F(ZVKMaintCanvasPeerTest, RestoreOfAFileThatIsNoBackupSendsNothingAndSaysWhy) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}})"),
                                    QString(), QStringLiteral("00")));
  ASSERT_EQ(app->getSystemType(), "ZVK-40");
  ZVKDBBackupCanvas* restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  struct Case {
    const char* file;
    QByteArray text;
    const char* reason;
  };
  const Case cases[] = {
      {"addresses.zvk", "<?xml version=\"1.0\"?>\n<Address-book><Entry name=\"Main office\"/></Address-book>\n",
       "The file holds no programs"},
      {"empty.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-40\">\n</Data-file>\n",
       "The file holds no programs"},
      // A backup cut short.
      {"cut.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-40\"><Prog-group",
       "Error parsing start element tag at offset 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(restoreRefusedBox(gui, *restore, c.file, c.text),
              ("Database Restore Error|Database Restore for file: " + work.file(QString::fromLatin1(c.file)) + "\n" +
               QLatin1String(c.reason) + "|frame")
                  .toStdString());
    EXPECT_NE(state(), ZVKAppState::APP_ONLINE_SENDING);
    EXPECT_EQ(restore->statusText(), "Database Restore:  Failed");
    EXPECT_EQ(restore->actionButton()->text(), "Start");
    EXPECT_TRUE(restore->actionButton()->isEnabled());
  }
}

// The same on a ZVK-80/160: a document of another kind is no ZVK-40 file, though the type of
// such a root reads as that, and the box says what it is rather than naming the other
// model; a ZVK-40 configuration is still refused for its type.
TEST_F(ZVKMaintCanvasPeerTest, RestoreOnAZvk80OfAFileThatIsNoBackupSaysWhatItIs) {
  ZVK_GUI& gui = connectTo(scenario(QStringLiteral(R"({"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}})")));
  ASSERT_EQ(app->getSystemType(), "ZVK-80/160");
  ZVKDBBackupCanvas* restore = show(gui, true);
  ASSERT_NE(restore, nullptr);
  struct Case {
    const char* file;
    QByteArray text;
    QString box;
  };
  const Case cases[] = {
      {"addresses.zvk", "<?xml version=\"1.0\"?>\n<Address-book><Entry name=\"Main office\"/></Address-book>\n",
       "Database Restore for file: " + work.file("addresses.zvk") + "\nThe file holds no programs"},
      {"empty.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">\n</Data-file>\n",
       "Database Restore for file: " + work.file("empty.zvk") + "\nThe file holds no programs"},
      {"forty.zvk", test::template40(), "Cannot restore file for system type: ZVK-40 while connected to ZVK-80/160"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(restoreRefusedBox(gui, *restore, c.file, c.text),
              ("Database Restore Error|" + c.box + "|frame").toStdString());
    EXPECT_EQ(restore->statusText(), "Database Restore:  Failed");
  }
}

}  // namespace
}  // namespace zvk
