// The USB update dialogue of the main window, end to end: the application's own update
// connection over a socat pty pair to the scripted updater, which receives every entry
// through lrzsz rx (so each XMODEM block is checked by a real receiver) and then reports its
// check points. The dialogue must follow the whole update to its end.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "model/maintenance/SysUpdateThread.h"
#include "support/ConfigFragments.h"
#include "support/PeerProcess.h"
#include "support/QuietEngine.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUpdater.h"
#include "support/SocatPty.h"
#include "support/UpdatePackageWriter.h"
#include "view/MainWindowFixture.h"
#include "view/menus/MenuFixture.h"
#include "view/canvas/maint/ZVKUpdateUtilityDlg.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using test::PeerProcess;
using test::SocatPty;

class ZVKUpdateUtilityDlgPeerTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    if (SocatPty::findProgram({"socat"}).isEmpty() || SocatPty::findProgram({"rx"}).isEmpty() ||
        PeerProcess::python().isEmpty())
      GTEST_SKIP() << "socat, lrzsz rx and python3 are needed for the updater tests";
    pty = std::make_unique<SocatPty>(dir.path());
    ASSERT_TRUE(pty->waitReady()) << pty->diagnostics().toStdString();
    port = std::make_unique<test::ScopedEnv>("ZVK_USB_PORT", pty->end1());
  }
  void TearDown() override {
    if (app) app->disconnectZVK(true);
    if (updater.state() != QProcess::NotRunning) {
      updater.kill();
      updater.waitForFinished(2000);
    }
  }

  void startUpdater(const QStringList& extra) {
    ASSERT_TRUE(zvk::test::startScriptedUpdater(updater, pty->end2(), dir.path(), extra));
  }

  // The dialogue as the Tools menu opens it, with the package chosen.
  ZVKUpdateUtilityDlg* openDialog(ZVK_GUI& gui, const QString& package) {
    auto* item = gui.findChild<QAction*>(QStringLiteral("UsbSoftwareUpdate"));
    if (!item) return nullptr;
    item->trigger();
    auto* dlg = gui.findChild<ZVKUpdateUtilityDlg*>();
    if (!dlg) return nullptr;
    dlg->connectTiming.beforeOpenMs = 1;
    dlg->connectTiming.retryMs = 200;
    // The updater's answer to a block crosses two pty pairs, the script's relay and rx: a
    // loaded machine can hold one back past the sender's 2 s. The block then goes again,
    // rx takes the copy as a duplicate and answers it too, and every answer after that is
    // read as the next block's, until rx refuses a block and cancels the transfer. The
    // update sent here waits longer for each answer; what it sends is the program's own.
    app->getZVKData()->setSysUpdateThreadFactory(
        [](const QString& name, ZVKData* owner,
           const std::shared_ptr<SerialConnection>& serial) -> std::shared_ptr<ISysUpdateThread> {
          SysUpdateThread::Timing timing;
          timing.xmodem.answerTimeoutMs = 10000;
          return SysUpdateThread::create(name, owner, serial, timing);
        });
    // Every status the dialogue shows, in order, however quickly the next one follows.
    dlg->logic().changed = [dlg, this, render = dlg->logic().changed] {
      if (render) render();
      if (shown.isEmpty() || shown.back() != dlg->logic().status()) shown << dlg->logic().status();
    };
    dlg->choosePackage = [package] { return package; };
    for (auto* b : dlg->findChildren<QPushButton*>())
      if (b->text() == " Browse ") b->click();
    return dlg;
  }

  // Waits for a final status.
  bool runToEnd(ZVKUpdateUtilityDlg& dlg, int ms = 90000) {
    static const QStringList ends{"Update Complete", "Update Failure", "Update Failure: Timeout",
                                  "Update Failure: No Connection", "Update Failure: Transfer Incomplete"};
    return waitFor([&] { return ends.contains(dlg.statusLabel()->text()); }, ms);
  }

  // The update session is over with the update: a new connection can be made at once.
  void expectNewConnectionOffered(ZVK_GUI& gui) {
    EXPECT_FALSE(app->isConnected());
    QAction* connect = gui.getMenu()->findCommand(QStringLiteral("SystemNewConnect"));
    ASSERT_NE(connect, nullptr);
    connect->trigger();
    gui.drainForTest();
    EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_CONNECT_START);
  }

  QList<QJsonObject> events(const QString& kind) const { return zvk::test::scriptedUpdaterEvents(dir.path(), kind); }
  // The updater program of a package starts with the utility's header.
  static QByteArray updaterProgram(qsizetype size, quint32 seed) {
    const QByteArray header("#!/bin/sh\n#ZVKUpdateUtility 1.0\n");
    return header + test::randomData(size - header.size(), seed);
  }
  std::string diagnostics() {
    return (shown.join(" | ") + "\n" + QString::fromLocal8Bit(updater.readAll())).toStdString();
  }

  test::TempDir dir;
  std::unique_ptr<SocatPty> pty;
  std::unique_ptr<test::ScopedEnv> port;
  QProcess updater;
  QStringList shown;
};

TEST_F(ZVKUpdateUtilityDlgPeerTest, PackageIsSentAndTheInstallationFollowedToItsEnd) {
  const QByteArray prog = updaterProgram(5000, 21);
  const QByteArray image = test::randomData(9000, 22);
  const QString pkg = work.file("update.zip");
  ASSERT_TRUE(test::writePackage(pkg, {{"readme.txt", "x"}, {"usbprog", prog}, {"usbupdate.tgz", image}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--entries", "2", "--linger", "3"});
  ZVKUpdateUtilityDlg* dlg = openDialog(gui, pkg);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(dlg->statusLabel()->text(), "Ready");
  shown.clear();
  dlg->startButton()->click();

  ASSERT_TRUE(runToEnd(*dlg)) << diagnostics();
  EXPECT_EQ(dlg->statusLabel()->text(), "Update Complete") << diagnostics();
  EXPECT_EQ(shown.front(), "Connecting");
  EXPECT_TRUE(shown.contains("File: 2 of 2  100%")) << diagnostics();
  EXPECT_TRUE(shown.contains("Installing Update")) << diagnostics();
  EXPECT_TRUE(dlg->startButton()->isEnabled());
  EXPECT_EQ(dlg->progressBar()->value(), 100);

  // The updater took each entry once, whole, after one reply to its prompt.
  EXPECT_EQ(events("reply").size(), 1);
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 2) << diagnostics();
  for (const QJsonObject& f : files) EXPECT_EQ(f.value("rc").toInt(), 0);
  EXPECT_EQ(dir.read("s1_0.bin"), test::rxPadded(prog));
  EXPECT_EQ(dir.read("s1_1.bin"), test::rxPadded(image));
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, UpdaterThatReportsFailureEndsInUpdateFailure) {
  const QString pkg = work.file("small.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(1500, 23)}, {"usbupdate.tgz", test::randomData(300, 24)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--mode", "fail", "--linger", "3"});
  ZVKUpdateUtilityDlg* dlg = openDialog(gui, pkg);
  ASSERT_NE(dlg, nullptr);
  shown.clear();
  dlg->startButton()->click();
  ASSERT_TRUE(runToEnd(*dlg)) << diagnostics();
  EXPECT_EQ(dlg->statusLabel()->text(), "Update Failure") << diagnostics();
  EXPECT_EQ(events("file").size(), 2) << diagnostics();
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, PackageGoneBeforeTheConnectionStandsEndsTheUpdateSession) {
  // The package was checked when chosen; by the time the updater answers, its file (on a
  // stick the installer pulled, say) is gone, and nothing can be queued.
  const QString pkg = work.file("gone.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(1500, 27)}, {"usbupdate.tgz", test::randomData(300, 28)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--linger", "1", "--rx-limit", "4"});
  ZVKUpdateUtilityDlg* dlg = openDialog(gui, pkg);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(dlg->statusLabel()->text(), "Ready");
  ASSERT_TRUE(QFile::remove(pkg));
  dlg->startButton()->click();
  ASSERT_TRUE(runToEnd(*dlg)) << diagnostics();
  EXPECT_EQ(dlg->statusLabel()->text(), "Update Failure") << diagnostics();
  EXPECT_TRUE(dlg->startButton()->isEnabled());
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, ClosingTheDialogueWhileItConnectsLetsTheConnectionGo) {
  const QString pkg = work.file("unsent.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(1500, 31)}, {"usbupdate.tgz", test::randomData(300, 32)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--linger", "1", "--rx-limit", "4"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  dlg->startButton()->click();
  // The update link is open and waits for the updater's prompt when the user closes the
  // window: the connection is made after the window has gone, with nothing left to send.
  std::shared_ptr<ISysUpdateThread> update;
  ASSERT_TRUE(waitFor([&] { return (update = app->getZVKData()->getSysUpdateThread()) != nullptr; }, 20000))
      << diagnostics();
  ASSERT_EQ(dlg->statusLabel()->text(), "Connecting");
  dlg->reject();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));
  ASSERT_TRUE(waitFor([&] { return !update->isOpenConnection(); }, 20000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, ClosingTheDialogueWhileThePackageIsSentLeavesTheUpdateWithoutIt) {
  // An image of many blocks, so that the dialogue closes with most of it still to send.
  const QString pkg = work.file("large.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(3000, 25)}, {"usbupdate.tgz", test::randomData(400 * 1024, 26)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--linger", "3"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  ChangeListener* const closed = dlg.data();
  dlg->startButton()->click();
  ASSERT_TRUE(waitFor([&] { return dlg->statusLabel()->text().startsWith("File: 2 of 2  "); }, 60000)) << diagnostics();
  ASSERT_FALSE(dlg->statusLabel()->text().endsWith("100%")) << diagnostics();
  const auto update = std::dynamic_pointer_cast<SysUpdateThread>(app->getZVKData()->getSysUpdateThread());
  ASSERT_NE(update, nullptr);

  // The user closes the window with the button, as the package is being sent.
  QPushButton* close = nullptr;
  for (auto* b : dlg->findChildren<QPushButton*>())
    if (b->text() == "Close") close = b;
  ASSERT_NE(close, nullptr);
  close->click();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));

  // The update goes on by itself; nothing it tells reaches the window that is gone.
  const std::vector<ChangeListener*> held = update->progress().getChangeListeners();
  EXPECT_EQ(std::find(held.cbegin(), held.cend(), closed), held.cend())
      << "the update still tells its progress to the closed dialogue";
  ASSERT_TRUE(waitFor([&] { return app->getZVKAppState()->getAppState() == ZVKAppState::APP_XFER_COMPLETE; }, 60000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 2) << diagnostics();
  for (const QJsonObject& f : files) EXPECT_EQ(f.value("rc").toInt(), 0);

  // How it ended is told on the main window, and its session is over.
  QMessageBox* told = nullptr;
  ASSERT_TRUE(waitFor([&] { return (told = gui.findChild<QMessageBox*>()) != nullptr; }, 30000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  EXPECT_EQ(told->text(), "Update Complete");
  told->button(QMessageBox::Ok)->click();
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, StartInAReopenedDialogueLeavesTheClosedDialoguesUpdateToEnd) {
  // The installer closes the window while the package is sent, opens it again from the Tools
  // menu and presses Start: the update under way must go on to its end, not be cut off by a
  // new connection half sent.
  const QString pkg = work.file("again.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(3000, 33)}, {"usbupdate.tgz", test::randomData(400 * 1024, 34)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--linger", "3"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  dlg->startButton()->click();
  ASSERT_TRUE(waitFor([&] { return dlg->statusLabel()->text().startsWith("File: 2 of 2  "); }, 60000)) << diagnostics();
  ASSERT_FALSE(dlg->statusLabel()->text().endsWith("100%")) << diagnostics();
  dlg->reject();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_XFER_INPROGRESS);

  QPointer<ZVKUpdateUtilityDlg> again = openDialog(gui, pkg);
  ASSERT_TRUE(again);
  shown.clear();
  again->startButton()->click();
  gui.drainForTest();
  EXPECT_EQ(again->statusLabel()->text(), "An update is still in progress") << diagnostics();
  EXPECT_FALSE(again->logic().running());
  EXPECT_TRUE(again->startButton()->isEnabled()) << "Start stays offered for when the update has ended";
  EXPECT_EQ(again->connectThread(), nullptr) << "a new update connection was started over the update under way";

  // The first update ends whole, told on the main window, and only then can a new one start.
  QMessageBox* told = nullptr;
  ASSERT_TRUE(waitFor([&] { return (told = gui.findChild<QMessageBox*>()) != nullptr; }, 60000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  EXPECT_EQ(told->text(), "Update Complete");
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 2) << diagnostics();
  for (const QJsonObject& f : files) EXPECT_EQ(f.value("rc").toInt(), 0);
  EXPECT_EQ(events("reply").size(), 1) << diagnostics();
  // The reopened dialogue no longer tells of an update under way.
  EXPECT_TRUE(waitFor([&] { return again->statusLabel()->text() == "Ready"; }, 5000))
      << again->statusLabel()->text().toStdString();
  EXPECT_TRUE(again->startButton()->isEnabled());
  told->button(QMessageBox::Ok)->click();
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, StartInAReopenedDialogueWaitsForTheClosedDialoguesConnectionToGo) {
  // The installer presses Start with the system not yet in its updater, closes the window
  // while the program waits for the updater's prompt, opens it again and presses Start as
  // the system comes up: the connection of the closed window is still being made on the
  // same link, and a second one must not be started over it.
  const QString pkg = work.file("twice.zip");
  const QByteArray prog = updaterProgram(1500, 39);
  const QByteArray image = test::randomData(3000, 40);
  ASSERT_TRUE(test::writePackage(pkg, {{"usbprog", prog}, {"usbupdate.tgz", image}}));
  ZVK_GUI& gui = makeWindow();
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  dlg->startButton()->click();
  std::shared_ptr<ISysUpdateThread> first;
  ASSERT_TRUE(waitFor([&] { return (first = app->getZVKData()->getSysUpdateThread()) && first->isOpenConnection(); },
                      20000))
      << diagnostics();
  ASSERT_EQ(dlg->statusLabel()->text(), "Connecting");
  dlg->reject();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));

  startUpdater({"--linger", "1", "--rx-limit", "3"});
  QPointer<ZVKUpdateUtilityDlg> again = openDialog(gui, pkg);
  ASSERT_TRUE(again);
  shown.clear();
  again->startButton()->click();
  gui.drainForTest();
  EXPECT_EQ(again->statusLabel()->text(), "An update is still in progress") << diagnostics();
  EXPECT_EQ(again->connectThread(), nullptr) << "a second update connection was started on the same link";
  EXPECT_TRUE(again->startButton()->isEnabled());

  // The closed window's connection is made and let go; the updater took nothing.
  ASSERT_TRUE(waitFor([&] { return !first->isOpenConnection() && !app->getZVKData()->getSysUpdateThread(); }, 30000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  ASSERT_TRUE(updater.waitForFinished(20000)) << diagnostics();
  EXPECT_TRUE(events("file").isEmpty() || events("file").front().value("rc").toInt() != 0) << diagnostics();

  // The system comes up in its updater again: Start in the open window now updates it whole.
  QFile::remove(dir.path() + "/updater.jsonl");
  startUpdater({"--linger", "3"});
  shown.clear();
  again->startButton()->click();
  ASSERT_TRUE(runToEnd(*again)) << diagnostics();
  EXPECT_EQ(again->statusLabel()->text(), "Update Complete") << diagnostics();
  EXPECT_EQ(events("reply").size(), 1) << diagnostics();
  EXPECT_EQ(dir.read("s1_0.bin"), test::rxPadded(prog));
  EXPECT_EQ(dir.read("s1_1.bin"), test::rxPadded(image));
  expectNewConnectionOffered(gui);
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, StartWithAConfigurationChangedAndUnsavedAsksFirst) {
  // The end of the update closes the configuration open off line: its unsaved changes must
  // not go unasked. Cancel keeps both, and No starts the update as asked.
  const QString pkg = work.file("unsaved.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(1500, 41)}, {"usbupdate.tgz", test::randomData(300, 42)}}));
  ZVK_GUI& gui = makeWindow();
  gui.getMenu()->findCommand(QStringLiteral("FileNew40"))->trigger();
  gui.drainForTest();
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), test::name1011("Edited")));
  gui.drainForTest();
  ASSERT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  startUpdater({"--linger", "3"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);

  QString question;
  test::answerBox(QMessageBox::Cancel, &question);
  dlg->startButton()->click();
  gui.drainForTest();
  EXPECT_EQ(question, "Select an Option|Changes have been made that have not been saved to file.  Save changes first?");
  EXPECT_EQ(dlg->connectThread(), nullptr) << "the update was started with the changes unsaved";
  EXPECT_EQ(dlg->statusLabel()->text(), "Ready");
  EXPECT_TRUE(dlg->startButton()->isEnabled());
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);

  question.clear();
  test::answerBox(QMessageBox::No, &question);
  shown.clear();
  dlg->startButton()->click();
  EXPECT_FALSE(question.isEmpty());
  ASSERT_TRUE(runToEnd(*dlg)) << diagnostics();
  EXPECT_EQ(dlg->statusLabel()->text(), "Update Complete") << diagnostics();
  EXPECT_EQ(events("file").size(), 2) << diagnostics();
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, StartDuringASessionWithChangesNotSentAsksFirst) {
  // The update connection ends the programming session, and with it the configuration:
  // changes not sent to the system must not go unasked, whatever the session is doing (the
  // window is reading the status screen's groups meanwhile). No keeps the session and its
  // changes.
  ZVK_GUI& gui = makeWindow();
  test::quietEngine(*app->getZVKData());
  gui.getMenu()->findCommand(QStringLiteral("FileNew40"))->trigger();
  gui.drainForTest();
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), test::name1011("Unsent")));
  PeerProcess peer(dir.path());
  ASSERT_TRUE(peer.startTcp(QStringLiteral(
      R"({"options": {"idle": 8, "linger": 1}, "steps": [)"
      R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
      R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "terminate", "match": "terminate"}],)"
      R"("always": [{"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]}]})")))
      << peer.output().toStdString();
  ASSERT_TRUE(app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer.port())));
  ASSERT_TRUE(app->connectZVK(QStringLiteral("1234"), QString())) << app->getZVKData()->getSerialErrorMsg().toStdString();
  // The login's reads come in as the system answers them, later on a loaded machine.
  ASSERT_TRUE(waitFor([&] { return app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA; }, 10000))
      << "state " << app->getZVKAppState()->getAppState();
  gui.drainForTest();
  ASSERT_FALSE(app->isZVKup2date());

  const QString pkg = work.file("session.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(1500, 43)}, {"usbupdate.tgz", test::randomData(300, 44)}}));
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  QString question;
  test::answerBox(QMessageBox::No, &question);
  dlg->startButton()->click();
  gui.drainForTest();
  EXPECT_EQ(question, "Disconnect?|Changes have been made that have not been sent to the ZVK.\nAre you sure you want "
                      "to Disconnect?");
  EXPECT_EQ(dlg->connectThread(), nullptr) << "the session was ended with its changes unsent";
  EXPECT_EQ(dlg->statusLabel()->text(), "Ready");
  EXPECT_TRUE(app->isConnected());
  EXPECT_NE(app->getZVKData()->getNumProgGroups(), 0) << "the configuration was closed";
  EXPECT_FALSE(app->isZVKup2date());
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer.finish(20000), 0) << peer.output().toStdString();
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, ExitDuringAnUpdateWhoseDialogueWasClosedAsksFirst) {
  // Exiting would end the update half sent: the user is asked, and No lets it end whole.
  const QString pkg = work.file("exit.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(3000, 37)}, {"usbupdate.tgz", test::randomData(400 * 1024, 38)}}));
  ZVK_GUI& gui = makeWindow();
  int exits = 0;
  gui.getMenu()->setExitApp([&exits]() { ++exits; });
  startUpdater({"--linger", "3"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  dlg->startButton()->click();
  ASSERT_TRUE(waitFor([&] { return dlg->statusLabel()->text().startsWith("File: 2 of 2  "); }, 60000)) << diagnostics();
  ASSERT_FALSE(dlg->statusLabel()->text().endsWith("100%")) << diagnostics();
  dlg->reject();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));

  QString question;
  test::answerBox(QMessageBox::No, &question);
  gui.getMenu()->findCommand(QStringLiteral("FileExit"))->trigger();
  gui.drainForTest();
  EXPECT_EQ(question, "Exit?|An update of the ZVK system software is in progress.\nAre you sure you want to Exit?");
  ASSERT_EQ(exits, 0) << "the program ended with the update half sent";

  QMessageBox* told = nullptr;
  ASSERT_TRUE(waitFor([&] { return (told = gui.findChild<QMessageBox*>()) != nullptr; }, 60000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  EXPECT_EQ(told->text(), "Update Complete");
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 2) << diagnostics();
  for (const QJsonObject& f : files) EXPECT_EQ(f.value("rc").toInt(), 0);
  told->button(QMessageBox::Ok)->click();
}

TEST_F(ZVKUpdateUtilityDlgPeerTest, UpdaterFailureAfterTheDialogueClosedIsToldOnTheMainWindow) {
  const QString pkg = work.file("failing.zip");
  ASSERT_TRUE(test::writePackage(
      pkg, {{"usbprog", updaterProgram(2000, 29)}, {"usbupdate.tgz", test::randomData(60 * 1024, 30)}}));
  ZVK_GUI& gui = makeWindow();
  startUpdater({"--mode", "fail", "--linger", "3"});
  QPointer<ZVKUpdateUtilityDlg> dlg = openDialog(gui, pkg);
  ASSERT_TRUE(dlg);
  dlg->startButton()->click();
  ASSERT_TRUE(waitFor([&] { return dlg->statusLabel()->text().startsWith("File: "); }, 60000)) << diagnostics();
  dlg->reject();
  ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));

  QMessageBox* told = nullptr;
  ASSERT_TRUE(waitFor([&] { return (told = gui.findChild<QMessageBox*>()) != nullptr; }, 60000))
      << "state " << app->getZVKAppState()->getAppState() << "\n" << diagnostics();
  EXPECT_EQ(told->text(), "Update Failure");
  EXPECT_EQ(events("file").size(), 2) << diagnostics();
  told->button(QMessageBox::Ok)->click();
  expectNewConnectionOffered(gui);
}

}  // namespace
}  // namespace zvk
