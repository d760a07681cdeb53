// On line, through the program's windows, against a scripted system that drops the link in
// the middle of a Retrieve while an edit is still unsent: the edit is kept off line with the
// status bar back at rest, and a new connection with that configuration asks the system for
// the groups the lost Retrieve never brought, rather than greying their pages for good.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ZVKDataState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/ConfigFields.h"
#include "support/PeerTranscript.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::fieldKey;
using test::FieldMap;
using test::kPeerTerminate;
using test::peerLogin;
using test::peerSubscribe;
using test::peerWrites;

class RetrieveLinkLossPeerTest : public test::EndToEndPeerFixture {
 protected:
  int state() const { return app->getZVKAppState()->getAppState(); }
  QToolButton* toolButton(const char* name) const { return gui->getToolBar()->button(QLatin1String(name)); }
  // A control of the page shown, if it is there yet.
  template <class W>
  W* shownControl(const char* name) const {
    ZVKPage* page = shownPage();
    return page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
  }
};

TEST_F(RetrieveLinkLossPeerTest, ALinkLostInMidRetrieveKeepsTheEditAndTheNextConnectionReadsWhatItNeverBrought) {
  const QString system = install.file(QStringLiteral("ZVKDefaultTemplate.zvt"));
  // The Retrieve's read of the system speed dial drops the link; a new login is served in full.
  ASSERT_TRUE(startPeer(system, {peerLogin(), peerSubscribe(),
                                 QStringLiteral(R"({"name": "dropped read", "match": {"kind": "read", "prog": "1701"}, "frame": "drop"})"),
                                 peerLogin("login again"), peerSubscribe("subscribe again"), kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  ASSERT_TRUE(waitFor([&] {
    auto* name = shownControl<QLineEdit>("SystemName");
    return name && name->isEnabled() && state() == ZVKAppState::APP_ONLINE_PARTDATA;
  }, 20000)) << "state " << state();
  test::PageTestBench::typeInto(control<QLineEdit>("SystemName"), QStringLiteral("Main Office"));
  // Class of Service: leaving the page takes the name into the configuration, unsent.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Class of Service", "Features"}));
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_PARTDATA && app->getProgItem(QStringLiteral("1401")); }, 20000));
  ASSERT_FALSE(app->isZVKup2date());

  QToolButton* retrieve = toolButton("SystemRetrieveBtn");
  ASSERT_TRUE(waitFor([&] { return retrieve->isEnabled(); }));
  QTest::mouseClick(retrieve, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !errorBoxes.isEmpty() && !app->isConnected() && state() == ZVKAppState::APP_OFFLINE; }, 60000))
      << errorBoxes.join(u'\n').toStdString() << "; state " << state();
  waitFor([] { return false; }, 500);  // a second box would come now
  EXPECT_EQ(errorBoxes.size(), 1) << errorBoxes.join(u'\n').toStdString();
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  EXPECT_EQ(fieldHex("1011", "0000", "01").toStdString(), test::paddedHex("Main Office", 18).toStdString());
  // The status bar is at rest: off line, no progress running.
  EXPECT_EQ(gui->getStatusBar()->stateLabel()->text().toStdString(), "Offline");
  EXPECT_FALSE(gui->getStatusBar()->progressBar()->isVisible());
  ASSERT_EQ(app->getProgItem(QStringLiteral("1701")), nullptr) << "the speed dial was read after all";

  // A new connection with the kept configuration, and Edit.
  errorBoxes.clear();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ZVKToolPanelButton* edit = gui->getZVKToolPanel()->onlinePanel()->button(QStringLiteral("EditDB"));
  ASSERT_TRUE(waitFor([&] { return edit->isEnabled() && edit->isVisible(); }));
  QTest::mouseClick(edit, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return app->isEditOnline(); }));
  waitFor([] { return false; }, 400);  // the start page Edit shows comes a moment later
  settle();

  // The speed dial the lost Retrieve never brought is asked for, shown and offered for edits.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Speed Dial", "Setup"}));
  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("System Speed Dial"));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(waitFor([&] {
    auto* format = shownControl<QComboBox>("SpeedDialFormat");
    return set->isPagesEnabled() && format && format->isEnabled() && app->getProgItem(QStringLiteral("1701"));
  }, 20000)) << "state " << state() << "; pages enabled " << set->isPagesEnabled() << "; speed dial held "
              << (app->getProgItem(QStringLiteral("1701")) != nullptr);

  // Apply sends the kept name.
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_ALLDATA || state() == ZVKAppState::APP_ONLINE_PARTDATA; }, 20000));
  QToolButton* apply = toolButton("SystemSendBtn");
  ASSERT_TRUE(waitFor([&] { return apply->isEnabled(); }, 5000));
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
    return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() && app->isZVKup2date() &&
           (state() == ZVKAppState::APP_ONLINE_ALLDATA || state() == ZVKAppState::APP_ONLINE_PARTDATA);
  }, 60000)) << "state " << state();
  FieldMap written;
  for (const FieldMap& request : peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(written.value(fieldKey("1011", "0000", "01")), test::paddedHex("Main Office", 18));
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
