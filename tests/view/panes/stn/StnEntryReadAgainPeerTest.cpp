// The station pages on line, through the program's windows, against a scripted system whose
// answer to a station's read leaves out one program of the station group: the station's
// record is asked for again at each visit, and an edit made there and not yet applied stays
// unsent through that read, so that Apply sends it and the exit asks about it.
#include <gtest/gtest.h>

#include <QCheckBox>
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

class StnEntryReadAgainPeerTest : public test::EndToEndPeerFixture {
 protected:
  int state() const { return app->getZVKAppState()->getAppState(); }
  // The reads asked for so far are answered and the pages of the station set are usable.
  bool settled() {
    ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("Station Config"));
    ZVKProgGroupPtr g = app->getProgGroup(QStringLiteral("Station Config"));
    return set && g && set->isPagesEnabled() && app->getZVKData()->getReceiveQ()->isQueueEmpty() &&
           !g->isReceivePending() && state() == ZVKAppState::APP_ONLINE_PARTDATA;
  }
};

TEST_F(StnEntryReadAgainPeerTest, AnUnsentStationEditStaysUnsentThroughTheStationsReadAgain) {
  // Every read of a station is answered without its speed-dial assignments (2151).
  ASSERT_TRUE(startPeer(
      install.file(QStringLiteral("ZVKDefaultTemplate.zvt")),
      {test::peerLogin(), test::peerSubscribe(),
       QStringLiteral(R"({"name": "station", "match": {"kind": "read", "prog": "2101"}, "times": "*",)"
                      R"( "then": [{"answer": {"system": "read", "leave_out": ["2151"]}}]})"),
       test::kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Line Access"}));
  ASSERT_TRUE(waitFor([&] { return settled(); }, 20000)) << "state " << state();
  settle();
  QCheckBox* group94 = control<QCheckBox>("Group94");
  ASSERT_NE(group94, nullptr);
  ASSERT_TRUE(group94->isEnabled());
  ASSERT_FALSE(group94->isChecked());
  PageTestBench::click(group94);

  // Another group (the edit is saved as the page is left), then the station again: its
  // record, still not whole, is read once more.
  const qsizetype readsBefore = test::peerEvents(dir.path(), QStringLiteral("request")).size();
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  settle();
  ASSERT_FALSE(app->isZVKup2date());
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Line Access"}));
  ASSERT_TRUE(waitFor([&] { return test::peerEvents(dir.path(), QStringLiteral("request")).size() > readsBefore && settled(); }, 20000))
      << "state " << state();
  settle();
  group94 = control<QCheckBox>("Group94");
  ASSERT_NE(group94, nullptr);
  EXPECT_TRUE(group94->isChecked());
  EXPECT_FALSE(app->isZVKup2date()) << "the unsent edit counts as sent";

  // Apply sends it.
  QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
  ASSERT_TRUE(waitFor([&] { return apply->isEnabled(); }, 5000)) << "Apply is not offered";
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
    return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() && app->isZVKup2date() &&
           state() == ZVKAppState::APP_ONLINE_PARTDATA;
  }, 30000)) << "state " << state();
  FieldMap written;
  for (const FieldMap& request : test::peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(written.value(QStringLiteral("2133/0000/05")).toStdString(), "01");
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
