// On line, end to end through the program's own windows against the scripted telephone
// system, which holds the ZVK-80/160 template as its programs: connect on the connect
// screen, retrieve everything, edit five pages, apply, disconnect; the same with the link
// dropped in the middle of the apply; a database backup to a file and its restore; a
// voice-mail backup to a file and its restore.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/voicemail/VelloraTar.h"
#include "support/ConfigFields.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/Screenshot.h"
#include "support/SocatPty.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolButton.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/bars/ZVKToolbar.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"
#include "view/canvas/maint/ZVKDBBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"

namespace zvk {
namespace {

using test::changedFields;
using test::fieldKey;
using test::FieldMap;
using test::fieldsOfFile;
using test::kPeerTerminate;
using test::peerEvents;
using test::peerLogin;
using test::PeerProcess;
using test::peerSubscribe;
using test::peerWrites;

// A voice-mail tar stream read back with the program's own header rules: "name type size"
// per entry with its data, up to the two null headers ("end" when they are there).
struct TarEntries {
  QStringList listing;
  QList<QByteArray> data;
  bool end = false;
};
TarEntries readTar(const QByteArray& stream) {
  TarEntries out;
  const qsizetype block = tar::TARBLK_SIZE;
  for (qsizetype at = 0; at + block <= stream.size();) {
    const char* header = stream.constData() + at;
    if (tar::checkSum(header) == tar::ChkSum::NullHeader) {
      out.end = at + 2 * block == stream.size() && stream.mid(at) == QByteArray(2 * block, '\0');
      break;
    }
    if (tar::checkSum(header) != tar::ChkSum::Valid) break;
    const qint64 size = static_cast<qint64>(tar::parseOctal(tar::loadField(header, block, 124, 12)).value_or(0));
    out.listing << tar::loadField(header, block, 0, 100) + u' ' + tar::loadField(header, block, 156, 1) + u' ' +
                       QString::number(size);
    out.data << stream.mid(at + block, size);
    at += block * (1 + tar::blocksFor(size));
  }
  return out;
}

// The peer's pattern bytes of a voice-mail entry: byte i is (i * 7 + seed) & 0xFF.
QByteArray patternBytes(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return b;
}

class EndToEndPeerTest : public test::EndToEndPeerFixture {
 protected:
  QString systemFile() const { return install.file(QStringLiteral("ZVKDefaultTemplate.zvt")); }
  ::testing::AssertionResult startPeer(const QStringList& steps) {
    return EndToEndPeerFixture::startPeer(systemFile(), steps);
  }
  // The Online panel's Edit, then the tool bar's Retrieve; the status bar's progress shows
  // while the groups come in.
  ::testing::AssertionResult editAndRetrieveAll() {
    if (auto r = startEditing(); !r) return r;
    QToolButton* retrieve = gui->getToolBar()->button(QStringLiteral("SystemRetrieveBtn"));
    if (!waitFor([&] { return retrieve->isEnabled(); }))
      return ::testing::AssertionFailure() << "Retrieve stays disabled; state " << app->getZVKAppState()->getAppState()
                                           << " " << gui->getStatusBar()->stateLabel()->text().toStdString() << "; boxes "
                                           << errorBoxes.join(u'\n').toStdString() << "; modals "
                                           << modals.unexpected.join(u'\n').toStdString() << "; peer "
                                           << peer->output().toStdString();
    QTest::mouseClick(retrieve, Qt::LeftButton);
    progressSeen = 0;
    const bool all = waitFor(
        [&] {
          QProgressBar* bar = gui->getStatusBar()->progressBar();
          if (bar->isVisible()) progressSeen = std::max(progressSeen, bar->value());
          return app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA &&
                 gui->getStatusBar()->stateLabel()->text() == u"Online";
        },
        120000);
    if (!all)
      return ::testing::AssertionFailure() << "retrieve did not end; state " << app->getZVKAppState()->getAppState();
    return ::testing::AssertionSuccess();
  }
  void editFivePages(const std::vector<test::PageEdit>& edits) {
    for (const test::PageEdit& e : edits) {
      SCOPED_TRACE(e.what);
      ASSERT_TRUE(chooseMenu(e.menuPath));
      ASSERT_NE(shownPage(), nullptr);
      e.edit(*this);
      settle();
    }
  }
  ::testing::AssertionResult applyAndWait() {
    QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
    if (!apply->isEnabled()) return ::testing::AssertionFailure() << "Apply is disabled";
    QTest::mouseClick(apply, Qt::LeftButton);
    // A queued write counts as sent, and the state turns to sending only when the engine
    // takes the first one: the apply has ended once the batch is built, the queue is empty
    // and the state is back.
    if (!waitFor([&] {
          const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
          return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() &&
                 app->isZVKup2date() && app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA;
        }, 60000))
    {
      const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
      return ::testing::AssertionFailure()
             << "apply did not end; state " << app->getZVKAppState()->getAppState() << "; batch "
             << (batch && batch->isRunning() ? "running" : "done") << "; queue "
             << (app->getZVKData()->getSendQ()->isQueueEmpty() ? "empty" : "not empty") << "; up to date "
             << app->isZVKup2date() << "; status " << gui->getStatusBar()->stateLabel()->text().toStdString()
             << "; boxes " << errorBoxes.join(u'\n').toStdString() << "; peer "
             << peer->output().toStdString();
    }
    return ::testing::AssertionSuccess();
  }
  static QStringList expectedChanges(const std::vector<test::PageEdit>& edits) {
    FieldMap out;
    for (const test::PageEdit& e : edits) {
      out.insert(fieldKey(e.prog, e.entry, e.field), e.hex);
      out.insert(e.also);
    }
    return changedFields(out, {});
  }

  void sessionWithFiveEdits(bool usb);

  int progressSeen = 0;
};

// Connect, retrieve everything, edit the five pages, Apply, check what the system took and
// what the pages show, disconnect.
void EndToEndPeerTest::sessionWithFiveEdits(bool usb) {
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(usb));
  ASSERT_TRUE(editAndRetrieveAll());
  EXPECT_GT(progressSeen, 0) << "no progress was shown";

  const std::vector<test::PageEdit> edits = test::fivePageEdits();
  editFivePages(edits);
  ASSERT_TRUE(applyAndWait());

  // The system took exactly the edits: every other field written holds what it held.
  FieldMap written;
  for (const FieldMap& request : peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(changedFields(written, fieldsOfFile(systemFile())).join(u' ').toStdString(),
            expectedChanges(edits).join(u' ').toStdString());
  // The pages show the system in step: the edited values, nothing left to send.
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_TRUE(chooseMenu(e.menuPath));
    EXPECT_EQ(e.shown(*this), e.shownAfter);
    EXPECT_FALSE(shownPage()->isModified());
  }
  EXPECT_TRUE(app->isZVKup2date());

  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

TEST_F(EndToEndPeerTest, OverEthernetConnectRetrieveEditFivePagesApplyAndDisconnect) {
  ASSERT_TRUE(startPeer({peerLogin(), peerSubscribe(), kPeerTerminate}));
  sessionWithFiveEdits(false);
}

// The connect screen's USB link is the port ZVK_USB_PORT names: here one end of a socat
// pty pair with the peer on the other.
TEST_F(EndToEndPeerTest, OverUsbToAPtyConnectRetrieveEditFivePagesApplyAndDisconnect) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  usbEnv.set(pty.end1());
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(
      peer->startSerial(pty.end2(), scenario(systemFile(), {peerLogin(), peerSubscribe(), kPeerTerminate})))
      << peer->output().toStdString();
  sessionWithFiveEdits(true);
}

// The peer takes the first write of the Apply and drops the link at the second: one error
// box, the configuration stays open off line with the programs not sent still marked
// changed; a new connect and Apply send them.
TEST_F(EndToEndPeerTest, LinkDroppedInMidApplyKeepsTheUnsentEditsForTheNextConnect) {
  ASSERT_TRUE(startPeer(
      {peerLogin(), peerSubscribe(),
       QStringLiteral(
           R"({"name": "first write", "match": "write", "then": [{"answer": {"system": "write"}}]})"),
       QStringLiteral(R"({"name": "dropped write", "match": "write", "frame": "drop"})"),
       peerLogin("login again"), peerSubscribe("subscribe again"), kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(editAndRetrieveAll());
  const std::vector<test::PageEdit> edits = test::fivePageEdits();
  editFivePages(edits);
  QTest::mouseClick(gui->getToolBar()->button(QStringLiteral("SystemSendBtn")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !errorBoxes.isEmpty() && !app->isConnected(); }, 60000))
      << errorBoxes.join(u'\n').toStdString();
  waitFor([] { return false; }, 500);  // a second box would come now
  ASSERT_EQ(errorBoxes.size(), 1) << errorBoxes.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.front().startsWith(u"Error|")) << errorBoxes.front().toStdString();

  // What the first write carried is in step; every other edit is still marked changed.
  const QList<FieldMap> before = peerWrites(dir.path());
  ASSERT_EQ(before.size(), 2);
  int unsent = 0;
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    ZVKProgItemPtr item = app->getProgItem(e.prog);
    ASSERT_TRUE(item);
    const bool sent = before[0].contains(fieldKey(e.prog, e.entry, e.field));
    EXPECT_EQ(item->isSentToZVK(), sent);
    EXPECT_NE(item->getDataState().getDataState(), ZVKDataState::DATA_SENDQ);
    if (!sent) ++unsent;
  }
  EXPECT_GT(unsent, 0);
  // Off line, unsaved, a page still shown; Save As keeps the edits should the installer
  // not connect again.
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_NE(shownPage(), nullptr);
  // The session's password level went with the link: off line no page follows it.
  EXPECT_EQ(app->getPwdLevel(), QString());
  QAction* saveAs = menuItem({"Start", "File", "Save As..."});
  EXPECT_TRUE(saveAs && saveAs->isEnabled());

  errorBoxes.clear();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ZVKToolPanelButton* edit = gui->getZVKToolPanel()->onlinePanel()->button(QStringLiteral("EditDB"));
  QTest::mouseClick(edit, Qt::LeftButton);
  settle();
  ASSERT_TRUE(applyAndWait());
  FieldMap after;
  const QList<FieldMap> all = peerWrites(dir.path());
  for (qsizetype i = 2; i < all.size(); ++i) after.insert(all[i]);
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    if (before[0].contains(fieldKey(e.prog, e.entry, e.field))) continue;
    EXPECT_EQ(after.value(fieldKey(e.prog, e.entry, e.field)), e.hex);
  }
  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// Stop on the tool bar while everything is being retrieved, and Yes to its question: the read
// under way ends, nothing more is asked, and the program is on line with part of the data,
// with no box. Retrieve then fetches the rest.
TEST_F(EndToEndPeerTest, StopWhileRetrievingEndsTheRetrieveAndRetrieveFetchesTheRest) {
  ASSERT_TRUE(EndToEndPeerFixture::startPeer(systemFile(), {peerLogin(), peerSubscribe(), kPeerTerminate}, 0.05));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  QToolButton* retrieve = gui->getToolBar()->button(QStringLiteral("SystemRetrieveBtn"));
  ASSERT_TRUE(waitFor([&] { return retrieve->isEnabled(); }));
  auto reads = [&] { return test::peerRequests(dir.path(), QStringLiteral("read")).size(); };
  const qsizetype before = reads();
  QTest::mouseClick(retrieve, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return reads() >= before + 3; }, 30000));
  QToolButton* stop = gui->getToolBar()->button(QStringLiteral("StopBtn"));
  ASSERT_TRUE(stop);
  ASSERT_TRUE(waitFor([&] { return stop->isEnabled(); }));
  // The question is answered as the user answers it: a mouse click on its Yes.
  modals.expect([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->button(QMessageBox::Yes)) return false;
    modals.answered << box->windowTitle() + u'|' + box->text();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(stop, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    return app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA &&
           gui->getStatusBar()->stateLabel()->text() == u"Online";
  }, 20000)) << "state " << app->getZVKAppState()->getAppState() << "; reads " << reads();
  EXPECT_EQ(modals.answered, QStringList{QStringLiteral("Stop Receiving?|Currently receiving data from the ZVK.  Are you "
                                                        "sure you want to stop receiving? ")});
  const qsizetype atStop = reads();
  waitFor([] { return false; }, 500);  // a read still asked would come now
  EXPECT_EQ(reads(), atStop);
  // A page of a group the stop left unread (the whole retrieve reads this one last) asks for
  // it when it is chosen.
  ZVKProgGroupPtr last = app->getProgGroup(QStringLiteral("Dial Actions"));
  ASSERT_FALSE(last && last->isEntryMarked());
  ASSERT_TRUE(chooseMenu({"Program", "Voice Mail", "Dial Actions", "Dial Action Table"}));
  ASSERT_TRUE(waitFor([&] {
    ZVKPage* page = shownPage();
    last = app->getProgGroup(QStringLiteral("Dial Actions"));
    return last && last->isEntryMarked() && page && page->isEnabled() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  }, 20000)) << "state " << app->getZVKAppState()->getAppState();
  EXPECT_GT(reads(), atStop);

  // The tool bar follows the state a moment after the read's end, as the user sees it.
  ASSERT_TRUE(waitFor([&] { return retrieve->isEnabled(); }));
  const qsizetype beforeRest = reads();
  QTest::mouseClick(retrieve, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    return app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA &&
           gui->getStatusBar()->stateLabel()->text() == u"Online";
  }, 120000)) << "state " << app->getZVKAppState()->getAppState() << "; reads " << beforeRest << " then "
              << reads() << "; boxes " << errorBoxes.join(u'\n').toStdString() << "; modals "
              << modals.unexpected.join(u'\n').toStdString();
  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// Exit while the system has not answered the login, with the link's own timing (the login
// wait then runs close to half a minute): the program ends at once. The window must not
// stay on screen, frozen, until the login wait runs out; a wait longer than the screen's
// own bound would leave the connect worker running on a screen that is gone.
TEST_F(EndToEndPeerTest, ExitDuringALoginWaitEndsTheProgramAtOnce) {
  install.write(QStringLiteral("ZVKSysAdmin.properties"),
                "ZVK40TemplateFile=ZVK40Template.zvt\nZVK180TemplateFile=ZVKDefaultTemplate.zvt\n"
                "ZVKCommPause=5\nZVKCommRetryCount=1400\n");
  // The login frame is acknowledged and never answered; the peer keeps the link open.
  ASSERT_TRUE(startPeer({QStringLiteral(R"({"name": "login", "match": "login"})"),
                         QStringLiteral(R"({"name": "never", "match": {"op": 250}})")}));
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "On Line", "New Connection"}));
  ZVKConnectCanvas* s = connectScreen();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(waitFor([&] { return s->isVisible(); }, 5000));
  QTest::mouseClick(s->ethernetButton(), Qt::LeftButton);
  test::PageTestBench::typeInto(s->addressField(), QStringLiteral("127.0.0.1"));
  test::PageTestBench::typeInto(s->portField(), QString::number(peer->port()));
  test::PageTestBench::typeInto(s->passwordField(), QStringLiteral("ZVKadmin"));
  QTest::mouseClick(s->connectButton(), Qt::LeftButton);
  // The login request is on the line.
  ASSERT_TRUE(waitFor([&] { return peer->received().contains(QByteArray("\x10\x05\x10\x02", 4)); }, 20000))
      << peer->output().toStdString();
  ASSERT_TRUE(s->isConnectInProgress());

  // The window's close button (the menu's Exit is disabled while a connect runs).
  gui->close();
  settle();
  ASSERT_EQ(exits, 1);
  // The event loop has ended: the program closes as its entry does.
  QElapsedTimer clock;
  clock.start();
  closeProgram();
  EXPECT_LT(clock.elapsed(), 3000) << "the window stayed frozen on screen through the login wait";
}

// The system is killed while the session is idle, with edits made on line and never sent:
// one message that the link was lost, the configuration stays open off line with the edits
// marked changed. Start > On Line > New Connection shows the connect screen over it; a
// connection to another system keeps that configuration, and Apply sends it exactly the
// edits. Until then, choosing a page brings the configuration back from the connect screen.
TEST_F(EndToEndPeerTest, SystemKilledWhileIdleLeavesTheUnsentEditsForANewConnectionToAnotherSystem) {
  // The terminate step keeps the first system serving until it is killed.
  ASSERT_TRUE(startPeer({peerLogin(), peerSubscribe(), kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(editAndRetrieveAll());
  const std::vector<test::PageEdit> edits = test::fivePageEdits();
  editFivePages(edits);
  // Leaving the last page takes its edit into the configuration too.
  ASSERT_TRUE(chooseMenu(edits.front().menuPath));
  ASSERT_FALSE(app->isZVKup2date());
  const qsizetype writesToFirst = peerWrites(dir.path()).size();
  EXPECT_EQ(writesToFirst, 0);

  const quint16 firstPort = peer->port();
  peer.reset();  // killed
  ASSERT_TRUE(waitFor([&] { return !errorBoxes.isEmpty() && !app->isConnected() &&
                                   app->getZVKAppState()->getAppState() == ZVKAppState::APP_OFFLINE; },
                      60000))
      << errorBoxes.join(u'\n').toStdString() << "; state " << app->getZVKAppState()->getAppState();
  waitFor([] { return false; }, 500);  // a second box would come now
  EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), "Error|Lost connection to ZVK: Connection Dropped");
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(fieldHex(e.prog, e.entry, e.field).toStdString(), e.hex.toStdString());
  }

  // The connect screen comes over the configuration; a page chosen brings it back.
  ASSERT_TRUE(chooseMenu({"Start", "On Line", "New Connection"}));
  EXPECT_EQ(gui->getSplashArea()->visibleCard().toStdString(), "DialogArea");
  ASSERT_NE(connectScreen(), nullptr);
  EXPECT_TRUE(connectScreen()->isVisible());
  test::saveScreenshot(gui, QStringLiteral("connect-over-the-kept-configuration"));
  ASSERT_TRUE(chooseMenu(edits[1].menuPath));
  EXPECT_EQ(gui->getSplashArea()->visibleCard().toStdString(), "ConfigArea");
  EXPECT_EQ(edits[1].shown(*this).toStdString(), edits[1].shownAfter.toStdString());

  ASSERT_TRUE(chooseMenu({"Start", "On Line", "Recent Connections"}));
  EXPECT_EQ(gui->getSplashArea()->visibleCard().toStdString(), "DialogArea");
  ASSERT_NE(connectScreen(), nullptr);
  EXPECT_EQ(connectScreen()->objectName().toStdString(), "RecentConnect");
  EXPECT_TRUE(connectScreen()->isVisible());

  // A connection that fails (nothing listens at the first system's port any more) keeps the
  // screen with its reason, and the configuration.
  errorBoxes.clear();
  ASSERT_TRUE(chooseMenu({"Start", "On Line", "New Connection"}));
  ZVKConnectCanvas* screen = connectScreen();
  ASSERT_TRUE(screen && screen->isVisible());
  QTest::mouseClick(screen->ethernetButton(), Qt::LeftButton);
  test::PageTestBench::typeInto(screen->addressField(), QStringLiteral("127.0.0.1"));
  test::PageTestBench::typeInto(screen->portField(), QString::number(firstPort));
  test::PageTestBench::typeInto(screen->passwordField(), QStringLiteral("ZVKadmin"));
  QTest::mouseClick(screen->connectButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return screen->statusText() == u"Connection Failed"; }, 30000))
      << screen->statusText().toStdString() << " / " << screen->detailText().toStdString();
  settle();
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_TRUE(screen->isVisible());
  test::saveScreenshot(gui, QStringLiteral("connect-failed-over-the-kept-configuration"));
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_FALSE(app->isZVKup2date());
  EXPECT_EQ(fieldHex(edits.front().prog, edits.front().entry, edits.front().field).toStdString(), edits.front().hex.toStdString());
  ASSERT_TRUE(waitFor([&] { return screen->statusText() == u"Ready to Connect"; }, 15000));

  // Another system, holding what the first held.
  test::TempDir second;
  peer = std::make_unique<PeerProcess>(second.path());
  ASSERT_TRUE(peer->startTcp(scenario(systemFile(), {peerLogin(), peerSubscribe(), kPeerTerminate}))) << peer->output().toStdString();
  ASSERT_TRUE(connectThroughTheScreen(false));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_ONLINE_ALLDATA);
  EXPECT_FALSE(app->hasUnsentEditsFromLostLink());
  ZVKToolPanelButton* edit = gui->getZVKToolPanel()->onlinePanel()->button(QStringLiteral("EditDB"));
  ASSERT_TRUE(waitFor([&] { return edit->isEnabled() && edit->isVisible(); }));
  QTest::mouseClick(edit, Qt::LeftButton);
  settle();
  ASSERT_TRUE(applyAndWait());

  FieldMap written;
  for (const FieldMap& request : peerWrites(second.path())) written.insert(request);
  EXPECT_EQ(changedFields(written, fieldsOfFile(systemFile())).join(u' ').toStdString(),
            expectedChanges(edits).join(u' ').toStdString());
  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// The database backed up to a file and restored from it through the Online panel's
// Backup and Restore: the file holds what the system holds, and the restore writes it back.
// Programs 1904 and 3601 hold entry numbers ending in FF, whose echo in the write's answer
// runs into the end of the entry's fields.
TEST_F(EndToEndPeerTest, DatabaseBackupToAFileAndItsRestore) {
  ASSERT_TRUE(startPeer({peerLogin(), peerSubscribe(), kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  const QString file = dir.file(QStringLiteral("backup.zvk"));
  test::LogCapture log;

  auto run = [&](const char* button, const QString& done) -> ::testing::AssertionResult {
    ZVKToolPanelButton* b = gui->getZVKToolPanel()->onlinePanel()->button(QString::fromLatin1(button));
    if (!b || !waitFor([&] { return b->isEnabled() && b->isVisible(); }))
      return ::testing::AssertionFailure() << button << " is not offered";
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
    const bool restore = QLatin1String(button) == QLatin1String("RestoreDB");
    ZVKDBBackupCanvas* screen = nullptr;
    for (auto* s : gui->findChildren<ZVKDBBackupCanvas*>())
      if (s->isVisible() && s->logic().isRestore() == restore) screen = s;
    if (!screen) return ::testing::AssertionFailure() << "no " << button << " screen";
    test::PageTestBench::typeInto(screen->fileField(), file);
    if (!screen->actionButton()->isEnabled()) return ::testing::AssertionFailure() << "the action is disabled";
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    if (!waitFor([&] { return screen->statusText() == done; }, 200000))
      return ::testing::AssertionFailure() << screen->statusText().toStdString() << " ("
                                           << screen->logic().messagesSent() << " of "
                                           << screen->logic().messagesQueued() << " sent; failed: "
                                           << app->getSendMsgFailed().join(u',').toStdString() << "); modals "
                                           << modals.unexpected.join(u'\n').toStdString() << "; boxes "
                                           << errorBoxes.join(u'\n').toStdString() << "; "
                                           << log.messages().filter(QStringLiteral("Write of program")).mid(0, 5)
                                                  .join(u'\n').left(2000).toStdString();
    return ::testing::AssertionSuccess();
  };

  ASSERT_TRUE(run("BackupDB", QStringLiteral("Database Backup:  Complete")));
  // Every field the file holds of a program the system holds is the system's value.
  const FieldMap held = fieldsOfFile(systemFile());
  const FieldMap saved = fieldsOfFile(file);
  ASSERT_FALSE(saved.isEmpty());
  QStringList differ;
  int compared = 0;
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    if (!held.contains(it.key())) continue;
    ++compared;
    if (held.value(it.key()) != it.value()) differ << it.key() + u'=' + it.value();
  }
  EXPECT_GT(compared, 1000);
  EXPECT_TRUE(differ.isEmpty()) << differ.mid(0, 20).join(u' ').toStdString();

  ASSERT_TRUE(run("RestoreDB", QStringLiteral("Database Restore:  Complete")));
  // What the restore wrote is the file's content.
  FieldMap written;
  for (const FieldMap& request : peerWrites(dir.path())) written.insert(request);
  EXPECT_FALSE(written.isEmpty());
  QStringList wrong;
  for (auto it = written.begin(); it != written.end(); ++it)
    if (saved.contains(it.key()) && saved.value(it.key()) != it.value()) wrong << it.key() + u'=' + it.value();
  EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 20).join(u' ').toStdString();

  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// Database Backup cannot be begun while programs are sent (a backup over part of the
// configuration would then wait behind reads the send holds up): during an Apply, with the
// editor on, the Prog panel stands in the Online panel's place, and during a restore's send
// the Online panel's buttons are disabled; no menu item leads to the backup. Each first
// write is answered late, so the send is still under way when the window is looked at.
TEST_F(EndToEndPeerTest, DatabaseBackupIsNotOfferedWhileAnApplyOrARestoreSends) {
  ASSERT_TRUE(startPeer(
      {peerLogin(), peerSubscribe(),
       QStringLiteral(
           R"({"name": "apply", "match": {"kind": "write", "prog": "1011"}, "then": [{"delay": 1}, {"answer": {"system": "write"}}]})"),
       QStringLiteral(R"({"name": "restore", "match": "write", "then": [{"delay": 1}, {"answer": {"system": "write"}}]})"),
       kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  auto state = [&] { return app->getZVKAppState()->getAppState(); };
  ZVKToolPanel* panel = gui->getZVKToolPanel();
  ZVKToolPanelButton* backup = panel->onlinePanel()->button(QStringLiteral("BackupDB"));
  ASSERT_NE(backup, nullptr);
  EXPECT_TRUE(gui->findChildren<QAction*>(QStringLiteral("DBBackup")).isEmpty());

  ASSERT_TRUE(startEditing());
  const test::PageEdit edit = test::fivePageEdits().front();
  ASSERT_TRUE(chooseMenu(edit.menuPath));
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_PARTDATA; })) << state();
  settle();
  edit.edit(*this);
  settle();
  QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
  ASSERT_TRUE(apply->isEnabled());
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_SENDING; })) << state();
  settle();
  ASSERT_EQ(state(), ZVKAppState::APP_ONLINE_SENDING);
  EXPECT_FALSE(app->getZVKAppState()->isAllDataState());
  EXPECT_EQ(panel->currentToolPanel(), "ProgToolBar");
  EXPECT_FALSE(backup->isVisible());

  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_PARTDATA && app->isZVKup2date(); }, 60000))
      << state();
  EXPECT_EQ(peerWrites(dir.path()).size(), 1);

  // Out of the editor the Online panel offers the backup, whose file then feeds a restore.
  settle();
  QTest::mouseClick(gui->getToolBar()->multiPurposeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !app->isEditOnline() && backup->isVisible() && backup->isEnabled(); })) << state();
  auto openScreen = [&](ZVKToolPanelButton* button, bool restore) -> ZVKDBBackupCanvas* {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    for (auto* s : gui->findChildren<ZVKDBBackupCanvas*>())
      if (s->isVisible() && s->logic().isRestore() == restore) return s;
    return nullptr;
  };
  const QString file = dir.file(QStringLiteral("backup.zvk"));
  ZVKDBBackupCanvas* backupScreen = openScreen(backup, false);
  ASSERT_NE(backupScreen, nullptr);
  test::PageTestBench::typeInto(backupScreen->fileField(), file);
  QTest::mouseClick(backupScreen->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return backupScreen->statusText() == u"Database Backup:  Complete"; }, 200000))
      << backupScreen->statusText().toStdString() << " state " << state();

  ZVKToolPanelButton* restoreButton = panel->onlinePanel()->button(QStringLiteral("RestoreDB"));
  ASSERT_TRUE(waitFor([&] { return restoreButton->isEnabled(); }));
  ZVKDBBackupCanvas* restore = openScreen(restoreButton, true);
  ASSERT_NE(restore, nullptr);
  test::PageTestBench::typeInto(restore->fileField(), file);
  QTest::mouseClick(restore->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_SENDING; }, 60000))
      << state() << " " << restore->statusText().toStdString();
  // The engine stores the state before its listeners hear of it: the panel follows a moment later.
  EXPECT_TRUE(waitFor([&] { return !backup->isEnabled(); }, 5000));
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_SENDING);
  EXPECT_EQ(panel->currentToolPanel(), "Online");
  QTest::mouseClick(backup, Qt::LeftButton);
  settle();
  EXPECT_TRUE(restore->isVisible());
  EXPECT_FALSE(backupScreen->isVisible());
  ASSERT_TRUE(waitFor([&] { return restore->statusText() == u"Database Restore:  Complete"; }, 200000))
      << restore->statusText().toStdString();

  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// The voice mail backed up to a file and restored from it through the Online panel's
// Vellora Backup and Restore screens, their choices and file choosers: the file holds the
// tar stream the system sent, the restore sends it back block for block, and each request
// carries the mailbox range and message kinds chosen on its screen.
TEST_F(EndToEndPeerTest, VoiceMailBackupToAFileAndItsRestore) {
  const QString restored = dir.file(QStringLiteral("restored.vrb"));
  // The hold-message mailbox (400) and the mailbox announcement mailbox (408); the system
  // declines the subscriber message on the restore, which asks for outgoing messages only.
  const QString entries = QStringLiteral(
      R"([{"name": "400/", "type": "V"}, {"name": "400/G01.VRB", "type": "G", "size": 1500},)"
      R"({"name": "408/", "type": "V"}, {"name": "408/G05.VRB", "type": "G", "size": 600},)"
      R"({"name": "408/M0001.VRB", "type": "M", "size": 3000, "seed": 3}])");
  ASSERT_TRUE(startPeer(
      {peerLogin(), peerSubscribe(),
       QStringLiteral(R"({"name": "vm backup", "match": {"op": 11}, "then": [{"answer": {"exec": "FF"}},)"
                      R"({"vm_backup": {"entries": %1, "mtime": 1700000000}}]})")
           .arg(entries),
       QStringLiteral(R"({"name": "vm restore", "match": {"op": 12}, "then": [{"answer": {"exec": "FF"}},)"
                      R"({"vm_restore": {"save": "%1", "answers": {"408/M0001.VRB": "11"}}}]})")
           .arg(restored),
       kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));

  auto open = [&](const char* button, bool restore) -> ZVKVelloraBackupCanvas* {
    ZVKToolPanelButton* b = gui->getZVKToolPanel()->onlinePanel()->button(QString::fromLatin1(button));
    if (!b || !waitFor([&] { return b->isEnabled() && b->isVisible(); })) return nullptr;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
    for (auto* s : gui->findChildren<ZVKVelloraBackupCanvas*>())
      if (s->isVisible() && s->isRestore() == restore) return s;
    return nullptr;
  };
  auto runTo = [&](ZVKVelloraBackupCanvas* screen, const QString& done) -> ::testing::AssertionResult {
    if (!screen->actionButton()->isEnabled()) return ::testing::AssertionFailure() << "Start is disabled";
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    if (!waitFor([&] { return screen->getStatusString() == done; }, 60000))
      return ::testing::AssertionFailure() << screen->getStatusString().toStdString() << "; modals "
                                           << modals.unexpected.join(u'\n').toStdString() << "; peer "
                                           << peer->output().toStdString();
    return ::testing::AssertionSuccess();
  };

  // Backup of the system mailboxes into a file named in the chooser, which adds ".vrb".
  ZVKVelloraBackupCanvas* backup = open("BackupVRB", false);
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->getStatusString(), "Vellora Backup:  Ready");
  QTest::mouseClick(backup->m_mb.all, Qt::LeftButton);
  QTest::mouseClick(backup->m_mb.kinds[VelloraMailboxGrid::System], Qt::LeftButton);
  modals.chooseFile(dir.file(QStringLiteral("weekly")));
  QTest::mouseClick(backup->fileButton(), Qt::LeftButton);
  const QString file = dir.file(QStringLiteral("weekly.vrb"));
  ASSERT_EQ(backup->fileField()->text(), file);
  ASSERT_TRUE(runTo(backup, QStringLiteral("Vellora Backup:  Complete")));

  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray stream = saved.readAll();
  const TarEntries got = readTar(stream);
  EXPECT_EQ(got.listing.join(u", ").toStdString(),
            "400/ V 0, 400/G01.VRB G 1500, 408/ V 0, 408/G05.VRB G 600, 408/M0001.VRB M 3000");
  ASSERT_EQ(got.data.size(), 5);
  EXPECT_EQ(got.data[1], patternBytes(1500, 1));
  EXPECT_EQ(got.data[3], patternBytes(600, 1));
  EXPECT_EQ(got.data[4], patternBytes(3000, 3));
  EXPECT_TRUE(got.end) << "the file ends with the two null headers";

  // The outcome is the status line's: the screen offers no per-mailbox list, nor any other
  // dialog of its own.
  QStringList buttons;
  for (auto* b : backup->findChildren<QPushButton*>())
    if (b->isVisible() && b != backup->actionButton()) buttons << b->text();
  EXPECT_EQ(buttons.join(u'|').toStdString(), " Save As ");

  // Restore of that file, outgoing messages only, chosen with Browse.
  ZVKVelloraBackupCanvas* restore = open("RestoreVRB", true);
  ASSERT_NE(restore, nullptr);
  QTest::mouseClick(restore->m_mb.incoming, Qt::LeftButton);
  modals.chooseFile(file);
  QTest::mouseClick(restore->fileButton(), Qt::LeftButton);
  ASSERT_EQ(restore->fileField()->text(), file);
  ASSERT_TRUE(runTo(restore, QStringLiteral("Vellora Restore:  Complete (2 Messages Restored)")));

  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  // The system received the file as it is: every header and data block, then the null blocks.
  QFile received(restored);
  ASSERT_TRUE(received.open(QIODevice::ReadOnly));
  EXPECT_TRUE(received.readAll() == stream) << "the restore did not send the backup file back";
  // The requests: range 0190..0198 with both message kinds (options 00 07) for the backup,
  // every mailbox (FFFF) with outgoing messages (00 05) for the restore.
  QStringList ops;
  for (const QJsonObject& ev : peerEvents(dir.path(), QStringLiteral("request")))
    if (ev.value(QStringLiteral("kind")).toString() == u"op") ops << ev.value(QStringLiteral("hex")).toString();
  EXPECT_EQ(ops.filter(QStringLiteral("000b019001980007ffff")).size(), 1) << ops.join(u' ').toStdString();
  EXPECT_EQ(ops.filter(QStringLiteral("000cffffffff0005ffff")).size(), 1) << ops.join(u' ').toStdString();
  QStringList answered;
  for (const QJsonObject& ev : peerEvents(dir.path(), QStringLiteral("vm_entry")))
    answered << ev.value(QStringLiteral("name")).toString() + u'=' + ev.value(QStringLiteral("answer")).toString();
  EXPECT_EQ(answered.join(u' ').toStdString(),
            "400/=02 400/G01.VRB=02 408/=02 408/G05.VRB=02 408/M0001.VRB=11");
  EXPECT_TRUE(modals.allAnswered());
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
