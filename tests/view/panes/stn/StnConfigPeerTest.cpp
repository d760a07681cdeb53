// The station pages on line, through the program's windows, against a scripted system whose
// stored values the Line Access and Options pages cannot all show: an edit of other controls,
// applied, sends the system nothing but those edits.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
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

class StnConfigPeerTest : public test::EndToEndPeerFixture {};

TEST_F(StnConfigPeerTest, AnEditSendsStationValuesThePagesCannotShowBackAsTheSystemHeldThem) {
  QFile templ(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
  ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
  QByteArray system = templ.readAll();
  // Station 1: a line group flag 02, a line's access past the four rows, a feature flag 02,
  // a prime line type past the list and an operator at a port no station has.
  ASSERT_TRUE(test::setField(system, "2133", "0000", "03", "02"));
  ASSERT_TRUE(test::setField(system, "2131", "0000", "05", "07"));
  ASSERT_TRUE(test::setField(system, "2111", "0000", "03", "02"));
  ASSERT_TRUE(test::setField(system, "2114", "0000", "01", "0901"));
  ASSERT_TRUE(test::setField(system, "2114", "0000", "03", "0ffe"));
  // A ring down and a hunt destination at that port: the enabled page proposes no other.
  ASSERT_TRUE(test::setField(system, "2114", "0000", "02", "010ffe"));
  ASSERT_TRUE(test::setField(system, "2115", "0000", "01", "020ffe"));
  work.write(QStringLiteral("system.zvk"), system);
  const FieldMap held = test::fieldsOf(system);
  ASSERT_TRUE(startPeer(work.file(QStringLiteral("system.zvk")),
                        {test::peerLogin(), test::peerSubscribe(), test::kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Line Access"}));
  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("Station Config"));
  auto settled = [&] {
    ZVKProgGroupPtr g = app->getProgGroup(QStringLiteral("Station Config"));
    return g && g->isEntryInAllItems(0) && app->getZVKData()->getReceiveQ()->isQueueEmpty() && set->isPagesEnabled();
  };
  ASSERT_TRUE(waitFor(settled, 20000));
  settle();

  QCheckBox* group94 = control<QCheckBox>("Group94");
  ASSERT_NE(group94, nullptr);
  ASSERT_FALSE(group94->isChecked());
  PageTestBench::click(group94);
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Options"}));
  ASSERT_TRUE(waitFor(settled, 20000));
  settle();
  QCheckBox* hotDialPad = control<QCheckBox>("HotDialPad");
  ASSERT_NE(hotDialPad, nullptr);
  const bool wasOn = hotDialPad->isChecked();
  PageTestBench::click(hotDialPad);
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Setup"}));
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
  for (const char* key :
       {"2133/0000/03", "2131/0000/05", "2111/0000/03", "2114/0000/01", "2114/0000/03", "2114/0000/02", "2115/0000/01"})
    EXPECT_EQ(written.value(QLatin1String(key)), held.value(QLatin1String(key))) << key;
  EXPECT_EQ(test::changedFields(written, held).join(u' ').toStdString(),
            std::string("2111/0000/0b=") + (wasOn ? "00" : "01") + " 2133/0000/05=01");
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
