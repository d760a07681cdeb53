// The System Config Setup page on line, through the program's windows, against a scripted
// system whose stored values the page cannot all show: an edit of another field, applied,
// sends the system nothing but that edit.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/PeerTranscript.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::FieldMap;
using test::PageTestBench;

class SysConfigSetupPeerTest : public test::EndToEndPeerFixture {};

TEST_F(SysConfigSetupPeerTest, AnEditSendsAZonePastTheListBackAsTheSystemHeldIt) {
  QFile templ(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
  ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
  QByteArray system = templ.readAll();
  // Zone code 9: past the eight zones the page lists.
  ASSERT_TRUE(test::setField(system, "1022", "0000", "02", "09"));
  work.write(QStringLiteral("system.zvk"), system);
  const FieldMap held = test::fieldsOf(system);
  ASSERT_TRUE(startPeer(work.file(QStringLiteral("system.zvk")),
                        {test::peerLogin(), test::peerSubscribe(), test::kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("System Config"));
  ASSERT_TRUE(waitFor([&] {
    ZVKProgGroupPtr g = app->getProgGroup(QStringLiteral("System Config"));
    return g && g->isEntryMarked() && app->getZVKData()->getReceiveQ()->isQueueEmpty() && set->isPagesEnabled();
  }, 20000));
  settle();

  QLineEdit* name = control<QLineEdit>("SystemName");
  ASSERT_NE(name, nullptr);
  PageTestBench::typeInto(name, QStringLiteral("Main Office"));
  PageTestBench::tabAway(name);
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Password"}));
  QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
  ASSERT_TRUE(apply->isEnabled());
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
    return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() && app->isZVKup2date() &&
           app->getZVKAppState()->getAppState() != ZVKAppState::APP_ONLINE_SENDING;
  }, 30000));

  FieldMap written;
  for (const FieldMap& request : test::peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(written.value(QStringLiteral("1022/0000/02")), QStringLiteral("09"));
  EXPECT_EQ(test::changedFields(written, held).join(u' ').toStdString(),
            "1011/0000/01=" + test::paddedHex("Main Office", 18).toStdString());
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
