// The USB update dialogue against scripted controller ports: the package check before any
// connection, the transfer queued once the update connection stands, the progress texts and
// the polled end of the installation.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "controller/ControllerFixture.h"
#include "controller/ZVKAppState.h"
#include "support/ScopedEnv.h"
#include "support/UpdatePackageWriter.h"
#include "view/MainWindowFixture.h"
#include "view/canvas/maint/ZVKUpdateUtilityDlg.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using Kind = UpdateUtilityLogic::PackageKind;

// The scripted ports write the calls they get into asked, in order, and answer from the four
// flags. The lambdas hold this and read the flags when called, so a test can flip connects,
// complete or failed after the dialogue or logic has been built and the next call sees the new
// answer.
class ZVKUpdateUtilityDlgTest : public test::ControllerFixture {
 public:
  QStringList asked;
  bool connects = true;
  bool queues = true;
  bool complete = false;
  bool failed = false;

  // With realClassify set, the classify port is left unset, so the verdict on a package comes from
  // the program's own check of the file and not from its name; such tests must write real files
  // first.
  UpdateUtilityLogic::Ports ports(bool realClassify = false) {
    UpdateUtilityLogic::Ports p;
    if (!realClassify)
      p.classify = [](const QString& path, QString*) {
        // The order matters: "two.zip" also ends with ".zip" and has to be tested first. So
        // "/pkg/two.zip" is TwoStage, "/pkg/one.zip" is SingleStage, and a path without the suffix
        // is Invalid; no file need exist.
        return path.endsWith("two.zip") ? Kind::TwoStage : path.endsWith(".zip") ? Kind::SingleStage : Kind::Invalid;
      };
    p.connectForUpdate = [this] {
      asked << "connect";
      return connects;
    };
    p.stopConnect = [this] { asked << "stopConnect"; };
    p.xferZip = [this](const QString& path, bool twoStage) {
      // The bool is formatted as a number, so a two-stage package reads "xfer two.zip 1" and a
      // single-stage one "xfer one.zip 0". Only the file name is kept, so the entry does not
      // depend on the directory.
      asked << QStringLiteral("xfer %1 %2").arg(QFileInfo(path).fileName()).arg(twoStage);
      return queues;
    };
    // The two polled questions leave no entry in asked, so the exact comparisons of that list hold
    // however many polls were made.
    p.isUpdateComplete = [this] { return complete; };
    p.isUpdateFail = [this] { return failed; };
    p.lastCheckPoint = [] { return 42; };
    p.disconnect = [this] { asked << "disconnect"; };
    return p;
  }
  // Goes through the Browse button as a user would, with the file chooser replaced by one that
  // returns the path at once. The button is found by its exact text, spaces included; if the label
  // changes, nothing is clicked and the dialogue keeps its former state.
  void choose(ZVKUpdateUtilityDlg& dlg, const QString& path) {
    dlg.choosePackage = [path] { return path; };
    for (auto* b : dlg.findChildren<QPushButton*>())
      if (b->text() == " Browse ") b->click();
  }
};

// The file carries the .zip suffix but holds plain text, so a check of the name alone would let it
// through.
TEST_F(ZVKUpdateUtilityDlgTest, ForeignFileIsRefusedBeforeAnyConnection) {
  makeApp();
  ZVKUpdateUtilityDlg dlg(app.get(), ports(true));
  work.write("notes.zip", "this is not a ZIP file");
  choose(dlg, work.file("notes.zip"));
  EXPECT_TRUE(dlg.statusLabel()->text().startsWith("Invalid update package")) << dlg.statusLabel()->text().toStdString();
  EXPECT_FALSE(dlg.startButton()->isEnabled());
  // A click on a disabled button does nothing in Qt; with asked still empty, this shows that no
  // port was reached by way of Start either.
  dlg.startButton()->click();
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ZVKUpdateUtilityDlgTest, PackageWithAnEmptyEntryIsRefusedBeforeAnyConnection) {
  makeApp();
  ZVKUpdateUtilityDlg dlg(app.get(), ports(true));
  // Both packages share this program entry, a 32-byte script header padded with spaces to 600
  // bytes, so the empty usbupdate.tgz is the one difference between them.
  const QByteArray prog = QByteArray("#!/bin/sh\n#ZVKUpdateUtility 1.0\n").leftJustified(600, ' ');
  const QString good = work.file("good.zip");
  const QString hollow = work.file("hollow.zip");
  ASSERT_TRUE(test::writePackage(good, {{"usbprog", prog}, {"usbupdate.tgz", "image"}}));
  ASSERT_TRUE(test::writePackage(hollow, {{"usbprog", prog}, {"usbupdate.tgz", QByteArray()}}));
  // The good package goes first for two reasons: it proves that the entries are otherwise
  // acceptable, and it enables Start, so the refusal that follows must also take back a readiness
  // already given.
  choose(dlg, good);
  ASSERT_EQ(dlg.statusLabel()->text(), "Ready");
  choose(dlg, hollow);
  EXPECT_TRUE(dlg.statusLabel()->text().startsWith("Invalid update package")) << dlg.statusLabel()->text().toStdString();
  EXPECT_FALSE(dlg.startButton()->isEnabled());
  dlg.startButton()->click();
  EXPECT_TRUE(asked.isEmpty());
}

// A package path typed into the field and ended with Enter is taken as typed, in the empty
// dialogue and once a package is ready: Enter neither opens the file chooser over it nor
// starts an update, where it pressed Browse and the chooser came up over the typed path.
TEST_F(ZVKUpdateUtilityDlgTest, EnterInThePackageFieldTakesTheTypedPathAndPressesNoButton) {
  makeApp();
  ZVKUpdateUtilityDlg dlg(app.get(), ports());
  int chooserOpened = 0;
  // Counts its calls and returns an empty path, as a cancelled chooser would, so an unwanted
  // opening shows up in the count without blocking the test in a modal window.
  dlg.choosePackage = [&chooserOpened] {
    ++chooserOpened;
    return QString();
  };
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.activateWindow();
  // The first round starts from the empty dialogue; the second starts with one.zip ready and Start
  // enabled, where a stray Enter could also begin an update.
  for (const char* path : {"/pkg/one.zip", "/pkg/two.zip"}) {
    SCOPED_TRACE(path);
    QTest::mouseClick(dlg.packageField(), Qt::LeftButton);
    // Typing replaces the selection. Without it the second round would add to the first path
    // instead of entering a new one.
    dlg.packageField()->selectAll();
    QTest::keyClicks(dlg.packageField(), QString::fromLatin1(path));
    // A Return that a field leaves unhandled travels up to the QDialog, which presses its default
    // button; that is the route by which this key could reach Browse or Start.
    QTest::keyClick(dlg.packageField(), Qt::Key_Return);
    EXPECT_EQ(chooserOpened, 0);
    EXPECT_EQ(dlg.packageField()->text(), QString::fromLatin1(path));
    EXPECT_EQ(dlg.statusLabel()->text(), "Ready");
    EXPECT_TRUE(dlg.startButton()->isEnabled());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u' ').toStdString();
    EXPECT_TRUE(dlg.isVisible());
  }
}

TEST_F(ZVKUpdateUtilityDlgTest, PackageSentOnceConnectedThenCompletionPolled) {
  makeApp();
  ZVKUpdateUtilityDlg dlg(app.get(), ports());
  choose(dlg, "/pkg/two.zip");
  EXPECT_EQ(dlg.statusLabel()->text(), "Ready");
  ASSERT_TRUE(dlg.startButton()->isEnabled());
  dlg.startButton()->click();
  // Start asks for the connection alone; the transfer has to wait for the online state sent below.
  EXPECT_EQ(asked, QStringList{"connect"});
  EXPECT_FALSE(dlg.packageField()->isEnabled());
  dlg.logic().stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
  dlg.logic().stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);  // queued once only
  EXPECT_EQ(asked, (QStringList{"connect", "xfer two.zip 1"}));
  // 30 of 120 is 25 per cent, which the text and the bar must both show.
  dlg.logic().progress("usbprog1", 30, 120);
  EXPECT_EQ(dlg.statusLabel()->text(), "File: usbprog1  25%");
  EXPECT_EQ(dlg.progressBar()->value(), 25);
  dlg.resize(520, 140);
  // Leaves a picture of the dialogue in mid-transfer for viewing. The result of save is not looked
  // at, so an unwritable directory does not fail the test.
  dlg.grab().save(QStringLiteral("/tmp/zvk_update_utility_dlg.png"));
  dlg.logic().stateEvent(UpdateUtilityLogic::APP_XFER_COMPLETE);
  EXPECT_TRUE(dlg.isPolling());
  // Polls are made by hand so that the test need not wait for the timer. complete is still false
  // here, so this one must leave the installation going.
  dlg.logic().poll();
  EXPECT_EQ(dlg.statusLabel()->text(), "Installing Update");
  complete = true;
  dlg.logic().poll();
  EXPECT_EQ(dlg.statusLabel()->text(), "Update Complete");
  EXPECT_FALSE(dlg.isPolling());
  EXPECT_EQ(asked.back(), "disconnect");
}

TEST_F(ZVKUpdateUtilityDlgTest, FirstStageOfATwoStagePackageKeepsTheUpdateGoing) {
  // The logic is driven without a dialogue, so time passes only through the poll calls made here.
  // The 6 is the time limit in minutes, 180 polls at two seconds each.
  UpdateUtilityLogic logic(ports(), 6);
  logic.choose("/pkg/two.zip");
  logic.start();
  logic.stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
  logic.stateEvent(UpdateUtilityLogic::APP_XFER_PARTIAL);
  EXPECT_EQ(logic.status(), "Waiting for the Second Stage");
  EXPECT_TRUE(logic.running());
  EXPECT_FALSE(asked.contains("disconnect"));
  // The wait for the second stage is timed; its transfer, once begun, is not (the sender's
  // own time-outs bound it), however long it takes.
  EXPECT_TRUE(logic.polling());
  // One poll during the wait is far below the limit and must not end the update.
  logic.poll();
  logic.stateEvent(UpdateUtilityLogic::APP_XFER_INPROGRESS);
  EXPECT_FALSE(logic.polling());
  // As many polls as would use up the whole limit during a timed wait; with the transfer under way
  // they must change nothing.
  for (int i = 0; i < 6 * 30; ++i) logic.poll();
  EXPECT_TRUE(logic.running());
  logic.stateEvent(UpdateUtilityLogic::APP_XFER_COMPLETE);
  // The installation after the second transfer is timed again, so polling has to resume.
  EXPECT_TRUE(logic.polling());
  complete = true;
  logic.poll();
  EXPECT_EQ(logic.status(), "Update Complete");
  // One xfer entry covers both stages: the partial state must not queue the package a second time,
  // and the session is ended once, after completion.
  EXPECT_EQ(asked, (QStringList{"connect", "xfer two.zip 1", "disconnect"}));
}

// Each row plays its events on a fresh logic with one.zip already chosen, then the loop compares
// the final status and the last port asked.
TEST_F(ZVKUpdateUtilityDlgTest, UpdateEndsInTheRightFailure) {
  struct Case {
    const char* what;
    // Gets the fixture as well as the logic, so that a row can change the scripted answers before
    // or between the events it sends.
    std::function<void(ZVKUpdateUtilityDlgTest&, UpdateUtilityLogic&)> run;
    const char* status;
    // Shows whether the session was ended. A refused connect leaves "connect" as the last entry,
    // as there is no session to end; the other rows must finish with "disconnect".
    const char* lastAsk;
  };
  const Case cases[] = {
      {"connect refused", [](auto& t, auto& l) { t.connects = false; l.start(); }, "Update Failure: No Connection",
       "connect"},
      {"connect failed later",
       [](auto&, auto& l) { l.start(); l.stateEvent(UpdateUtilityLogic::APP_UPDATE_CONNECT_FAILED); },
       "Update Failure: No Connection", "disconnect"},
      {"package not queued",
       [](auto& t, auto& l) {
         // Set before the online state arrives, since that state makes the logic call xferZip at
         // once. The call is still recorded, giving connect, xfer, disconnect.
         t.queues = false;
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
       },
       "Update Failure", "disconnect"},
      {"failed transfer",
       [](auto&, auto& l) {
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
         l.stateEvent(UpdateUtilityLogic::APP_XFER_FAILED);
       },
       "Update Failure: Transfer Incomplete", "disconnect"},
      {"failed second stage",
       [](auto&, auto& l) {
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
         // Puts the logic into the wait for the second stage, so the failure that follows must end
         // that wait and not just a first transfer.
         l.stateEvent(UpdateUtilityLogic::APP_XFER_PARTIAL);
         l.stateEvent(UpdateUtilityLogic::APP_XFER_FAILED);
       },
       "Update Failure: Transfer Incomplete", "disconnect"},
      {"second stage that never prompts",
       [](auto&, auto& l) {
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_ONLINE_NOACTIVE);
         l.stateEvent(UpdateUtilityLogic::APP_XFER_PARTIAL);
         for (int i = 0; i < 6 * 30; ++i) l.poll();  // six minutes of 2-second polls
       },
       "Update Failure: Timeout", "disconnect"},
      {"updater failure",
       [](auto& t, auto& l) {
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_XFER_COMPLETE);
         // Set after the transfer is complete, so the failure is found by the next poll, in the
         // installation phase.
         t.failed = true;
         l.poll();
       },
       "Update Failure", "disconnect"},
      {"time-out",
       [](auto&, auto& l) {
         l.start();
         l.stateEvent(UpdateUtilityLogic::APP_XFER_COMPLETE);
         for (int i = 0; i < 6 * 30; ++i) l.poll();  // six minutes of 2-second polls
       },
       "Update Failure: Timeout", "disconnect"},
  };
  for (const Case& c : cases) {
    // The rows share the fixture's log and flags, so these go back to their defaults before each
    // run. complete needs no reset because no row sets it.
    asked.clear();
    connects = true;
    queues = true;
    failed = false;
    UpdateUtilityLogic logic(ports(), 6);
    logic.choose("/pkg/one.zip");
    c.run(*this, logic);
    EXPECT_EQ(logic.status(), c.status) << c.what;
    // back() may not be called on an empty list, hence the guard; an empty log then fails as a
    // plain mismatch.
    EXPECT_EQ(asked.isEmpty() ? QString() : asked.back(), c.lastAsk) << c.what;
    EXPECT_TRUE(logic.startEnabled()) << c.what << ": a new start is offered";
  }
}

// Start refused for an update under way (a closed dialogue's, followed on the main window)
// says so while that update goes on, and no longer once it has ended and its session with
// it: the dialogue is ready for its own package, where it went on telling of an update that
// was over.
TEST_F(ZVKUpdateUtilityDlgTest, RefusalForAnUpdateUnderWayEndsWithThatUpdate) {
  makeApp();
  // Declared before the dialogue and therefore destroyed after it, as the port below holds a
  // reference to it.
  bool underWay = true;
  UpdateUtilityLogic::Ports p = ports();
  p.updateUnderWay = [&underWay] { return underWay; };
  ZVKUpdateUtilityDlg dlg(app.get(), p);
  // Choosing a package is still allowed while the other update runs; it is Start that is refused,
  // before the connect port is asked.
  choose(dlg, "/pkg/one.zip");
  dlg.startButton()->click();
  ASSERT_EQ(dlg.statusLabel()->text(), "An update is still in progress");
  // The other update's transfer and installation go on: the refusal stands.
  for (const int state : {UpdateUtilityLogic::APP_XFER_INPROGRESS, UpdateUtilityLogic::APP_XFER_COMPLETE})
    dlg.logic().stateEvent(state);
  EXPECT_EQ(dlg.statusLabel()->text(), "An update is still in progress");
  EXPECT_TRUE(asked.isEmpty());

  // It ends, and its session is ended.
  underWay = false;
  // The port must already answer false when this state arrives, because the event is what prompts
  // the dialogue to drop the refusal.
  dlg.logic().stateEvent(ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(dlg.statusLabel()->text(), "Ready");
  EXPECT_TRUE(dlg.startButton()->isEnabled());
  EXPECT_TRUE(asked.isEmpty()) << "nothing started by the other update's end";
  // The refused Start is not remembered, so the update needs a second press, and only this one
  // reaches the connect port.
  dlg.startButton()->click();
  EXPECT_EQ(dlg.statusLabel()->text(), "Connecting");
  EXPECT_EQ(asked, QStringList{"connect"});
}

TEST_F(ZVKUpdateUtilityDlgTest, UpdateConnectionThatNeverStandsEndsInNoConnection) {
  // No USB port to open: every attempt of the connect thread fails at once.
  test::ScopedEnv port("ZVK_USB_PORT", work.file("no-such-port"));
  // The port variable is set before the application is made, and its guard outlives the dialogue
  // because it was declared first.
  makeApp();
  UpdateUtilityLogic::Ports p = ports();
  p.connectForUpdate = nullptr;  // the dialogue's own connect thread
  p.stopConnect = nullptr;
  ZVKUpdateUtilityDlg dlg(app.get(), p);
  // The timing has to be set before Start is pressed. One-millisecond waits let the three attempts
  // run out quickly.
  dlg.connectTiming.beforeOpenMs = 1;
  dlg.connectTiming.retryMs = 1;
  dlg.connectTiming.maxAttempts = 3;
  choose(dlg, "/pkg/one.zip");
  dlg.startButton()->click();
  EXPECT_EQ(dlg.statusLabel()->text(), "Connecting");
  ASSERT_NE(dlg.connectThread(), nullptr);
  EXPECT_FALSE(dlg.connectThread()->isUpdaterReadyMode() && app->isConnected());
  // The attempts run in their own thread, so the failure reaches the label later and has to be
  // waited for.
  ASSERT_TRUE(waitFor([&] { return dlg.statusLabel()->text() == "Update Failure: No Connection"; }, 20000))
      << dlg.statusLabel()->text().toStdString();
  EXPECT_TRUE(dlg.connectThread()->waitForEnd(5000));
  EXPECT_EQ(dlg.connectThread()->attempts(), 3);
  EXPECT_FALSE(dlg.connectThread()->isConnectionMade());
  EXPECT_TRUE(dlg.startButton()->isEnabled());
  // Looks for the one entry and not for an empty log, since disconnect is still a recording port
  // and may have been asked.
  EXPECT_FALSE(asked.contains("xfer one.zip 0"));
}

// Here the dialogue is opened by the main window, with no scripted ports, so the package must be a
// real ZIP file and the connection attempts are real ones.
class ZVKUpdateUtilityMenuTest : public test::MainWindowFixture {
 protected:
  // Opens the dialogue from the Tools menu, presses Start with a package chosen and waits
  // for the update connection's attempts, all failing, to end; the dialogue must tell so
  // and offer Start again. The dialogue is closed with its button.
  void failUpdateConnection(ZVK_GUI& gui) {
    const QByteArray prog = QByteArray("#!/bin/sh\n#ZVKUpdateUtility 1.0\n").leftJustified(600, ' ');
    const QString pkg = work.file("one.zip");
    ASSERT_TRUE(test::writePackage(pkg, {{"usbprog", prog}, {"usbupdate.tgz", "image"}}));
    gui.findChild<QAction*>(QStringLiteral("UsbSoftwareUpdate"))->trigger();
    // A QPointer turns null when the dialogue is deleted, which is how the end of this helper can
    // see that closing it also destroyed it.
    QPointer<ZVKUpdateUtilityDlg> dlg = gui.findChild<ZVKUpdateUtilityDlg*>();
    ASSERT_TRUE(dlg);
    dlg->connectTiming.beforeOpenMs = 1;
    dlg->connectTiming.retryMs = 1;
    dlg->connectTiming.maxAttempts = 2;
    dlg->choosePackage = [pkg] { return pkg; };
    for (auto* b : dlg->findChildren<QPushButton*>())
      if (b->text() == " Browse ") b->click();
    ASSERT_EQ(dlg->statusLabel()->text(), "Ready");
    dlg->startButton()->click();
    ASSERT_NE(dlg->connectThread(), nullptr);
    // The end of the thread and the text in the label are waited for separately, as the thread may
    // be over before the dialogue has shown the outcome.
    EXPECT_TRUE(dlg->connectThread()->waitForEnd(8000));
    EXPECT_TRUE(waitFor([&] { return dlg->statusLabel()->text() == "Update Failure: No Connection"; }, 3000))
        << dlg->statusLabel()->text().toStdString();
    EXPECT_TRUE(dlg->startButton()->isEnabled());
    for (auto* b : dlg->findChildren<QPushButton*>())
      if (b->text() == "Close") b->click();
    ASSERT_TRUE(waitFor([&] { return dlg.isNull(); }, 5000));
  }
};

TEST_F(ZVKUpdateUtilityMenuTest, ToolsItemOpensOneDialogueAtATime) {
  ZVK_GUI& gui = makeWindow();
  auto* item = gui.findChild<QAction*>(QStringLiteral("UsbSoftwareUpdate"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "USB Software Update");
  // The action's parent is the menu itself, so the cast finds the menu without searching for it by
  // name.
  auto* tools = qobject_cast<QMenu*>(item->parent());
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->title(), "Tools");
  EXPECT_TRUE(item->isEnabled());

  item->trigger();
  item->trigger();  // the open dialogue comes forward; no second one
  QList<ZVKUpdateUtilityDlg*> open = gui.findChildren<ZVKUpdateUtilityDlg*>();
  ASSERT_EQ(open.size(), 1);
  EXPECT_TRUE(open.front()->isVisible());
  EXPECT_EQ(open.front()->statusLabel()->text(), "Select an update package");
  EXPECT_FALSE(open.front()->startButton()->isEnabled());

  open.front()->reject();
  // The old dialogue must be gone from the window's children before the next trigger, or the final
  // count could include it.
  ASSERT_TRUE(waitFor([&] { return gui.findChildren<ZVKUpdateUtilityDlg*>().isEmpty(); }, 5000));
  item->trigger();
  EXPECT_EQ(gui.findChildren<ZVKUpdateUtilityDlg*>().size(), 1);
}

TEST_F(ZVKUpdateUtilityMenuTest, UpdateConnectionThatNeverStandsLeavesTheProgramFreeForAFileOrAConnection) {
  // No system on the USB port: every attempt of the update connection fails. Afterwards the
  // installer must be able to start a new configuration, or a new connection.
  test::ScopedEnv port("ZVK_USB_PORT", work.file("no-such-port"));
  ZVK_GUI& gui = makeWindow();
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  // The state must be the same after the failure as before it; a leftover connecting state would
  // block the commands tried below.
  failUpdateConnection(gui);
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);

  gui.getMenu()->findCommand(QStringLiteral("FileNew40"))->trigger();
  gui.drainForTest();
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE) << "File New was refused";
  // Closing takes two steps, the file and then the application state, so that New Connection
  // starts with no configuration open.
  EXPECT_TRUE(app->fileClose());
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
  gui.drainForTest();
  gui.getMenu()->findCommand(QStringLiteral("SystemNewConnect"))->trigger();
  gui.drainForTest();
  // The start state is enough to show that the command was accepted; with no such port, no
  // connection can follow.
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_CONNECT_START) << "New Connection was refused";
}

TEST_F(ZVKUpdateUtilityMenuTest, UpdateConnectionThatNeverStandsWithAConfigurationOpenIsToldAndKeepsIt) {
  test::ScopedEnv port("ZVK_USB_PORT", work.file("no-such-port"));
  ZVK_GUI& gui = makeWindow();
  gui.getMenu()->findCommand(QStringLiteral("FileNew40"))->trigger();
  gui.drainForTest();
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  failUpdateConnection(gui);
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  // The offline state alone would not prove that the data survived, so the program groups made by
  // File New are checked too.
  EXPECT_NE(app->getZVKData()->getNumProgGroups(), 0) << "the configuration was closed";
}

}  // namespace
}  // namespace zvk
