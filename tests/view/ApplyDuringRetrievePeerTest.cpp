// On line, through the program's windows, against a scripted system: Apply pressed while a
// Retrieve is still reading, then another page's edit applied before the first Apply's write
// has gone out. The system refuses that first write: its edit stays unsent, rather than the
// second Apply taking it for sent because its group had nothing more to write.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgItem.h"
#include "support/ConfigFields.h"
#include "support/PeerTranscript.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerEvents;
using test::peerLogin;
using test::peerSubscribe;
using test::PageTestBench;

class ApplyDuringRetrievePeerTest : public test::EndToEndPeerFixture {
 protected:
  int state() const { return app->getZVKAppState()->getAppState(); }
  bool idle() const { return state() == ZVKAppState::APP_ONLINE_PARTDATA || state() == ZVKAppState::APP_ONLINE_ALLDATA; }
  QToolButton* toolButton(const char* name) const { return gui->getToolBar()->button(QLatin1String(name)); }
  template <class W>
  W* shownControl(const char* name) const {
    ZVKPage* page = shownPage();
    return page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
  }
  int itemState(const char* prog) const {
    ZVKProgItemPtr item = app->getProgItem(QLatin1String(prog));
    return item ? item->getDataState().getDataState() : -1;
  }
  // Whether the peer has taken the named step of its scenario.
  bool stepTaken(const char* name) const {
    for (const QJsonObject& ev : peerEvents(dir.path(), QStringLiteral("step")))
      if (ev.value(QStringLiteral("name")).toString() == QLatin1String(name)) return true;
    return false;
  }
};

TEST_F(ApplyDuringRetrievePeerTest, AWriteRefusedAfterASecondApplyStaysUnsent) {
  // The Retrieve's read of the system speed dial is answered late; the system name's write is
  // refused; every other read and write is served.
  ASSERT_TRUE(startPeer(
      install.file(QStringLiteral("ZVKDefaultTemplate.zvt")),
      {peerLogin(), peerSubscribe(),
       QStringLiteral(R"({"name": "slow read", "match": {"kind": "read", "prog": "1701"}, "then": [{"delay": 6}, {"answer": {"system": "read"}}]})"),
       QStringLiteral(R"({"name": "refused", "match": {"kind": "write", "prog": "1011"}, "then": [{"answer": {"write_answer": "01"}}]})"),
       kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  // The voice-mail setup is read first; then the name is typed and taken as the page is left.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Voice Mail", "Setup"}));
  ASSERT_TRUE(waitFor([&] {
    auto* level = shownControl<QComboBox>("DayTollLevel");
    return level && level->isEnabled() && idle();
  }, 20000)) << "state " << state();
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  ASSERT_TRUE(waitFor([&] {
    auto* name = shownControl<QLineEdit>("SystemName");
    return name && name->isEnabled() && idle();
  }, 20000)) << "state " << state();
  PageTestBench::typeInto(control<QLineEdit>("SystemName"), QStringLiteral("Main Office"));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Voice Mail", "Setup"}));
  settle();
  ASSERT_EQ(itemState("1011"), ZVKDataState::DATA_CHANGED);

  // Retrieve; while the speed dial's read waits for its answer, Apply.
  QToolButton* retrieve = toolButton("SystemRetrieveBtn");
  ASSERT_TRUE(waitFor([&] { return retrieve->isEnabled(); }));
  QTest::mouseClick(retrieve, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return stepTaken("slow read"); }, 30000)) << "state " << state();
  QToolButton* apply = toolButton("SystemSendBtn");
  ASSERT_TRUE(waitFor([&] { return apply->isEnabled(); }, 2000));
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return itemState("1011") == ZVKDataState::DATA_SENDQ; }, 2000));

  // Another edit, on the voice-mail page still shown, taken by leaving it, and Apply again
  // before the first write has gone out.
  ASSERT_TRUE(PageTestBench::choose(control<QComboBox>("DayTollLevel"), "3"));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  settle();
  ASSERT_EQ(itemState("1011"), ZVKDataState::DATA_SENDQ) << "the first write went out before the second Apply";
  ASSERT_TRUE(waitFor([&] { return apply->isEnabled(); }, 2000)) << "state " << state();
  QTest::mouseClick(apply, Qt::LeftButton);

  // Everything answered: the refused name is still unsent, the toll level in step.
  ASSERT_TRUE(waitFor([&] {
    const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
    return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() &&
           app->getZVKData()->getReceiveQ()->isQueueEmpty() && idle() &&
           app->getSendMsgFailed().contains(QStringLiteral("System Config"));
  }, 60000)) << "state " << state() << "; failed " << app->getSendMsgFailed().join(u',').toStdString();
  settle();
  EXPECT_EQ(itemState("1011"), ZVKDataState::DATA_CHANGED) << "the refused name counts as sent";
  EXPECT_EQ(itemState("4111"), ZVKDataState::DATA_UNCHANGED);
  EXPECT_FALSE(app->isZVKup2date());
  EXPECT_TRUE(waitFor([&] { return apply->isEnabled(); }, 5000)) << "Apply is not offered for the refused name";
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
