// Navigation on line against the scripted telephone-system peer: which groups the
// configuration area asks the system for, by application state.
#include <gtest/gtest.h>

#include "support/QuietEngine.h"
#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::PeerProcess;

// Logs in, subscribes and answers every read with one entry of zeros.
const char* kScenario =
    R"({"options": {"idle": 8, "linger": 1}, "steps": [)"
    R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
    R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
    R"({"name": "retrieve", "match": "read", "times": "*", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]},)"
    R"({"name": "terminate", "match": "terminate"}],)"
    R"("always": [{"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})";

class ZVKConfigurationAreaPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
  }
  // Connects the bench's application to the peer; the state it reaches.
  int connect() {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    peer = std::make_unique<PeerProcess>(dir.path());
    EXPECT_TRUE(peer->startTcp(QString::fromLatin1(kScenario))) << peer->output().toStdString();
    // From an open configuration the connection starts without the connect screen.
    if (app.getZVKAppState()->getAppState() == ZVKAppState::APP_NOACTIVE)
      EXPECT_TRUE(app.getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN));
    EXPECT_TRUE(app.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
                app.connectZVK(QStringLiteral("1234"), QString()))
        << app.getZVKData()->getSerialErrorMsg().toStdString();
    bench->waitFor([&] {
      const int s = app.getZVKAppState()->getAppState();
      return s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_ALLDATA;
    });
    return app.getZVKAppState()->getAppState();
  }
  test::TempDir dir;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(ZVKConfigurationAreaPeerTest, OnLineWithoutDataAsksForTheGroupAndItsStatusGroup) {
  bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), false);
  ASSERT_EQ(connect(), ZVKAppState::APP_ONLINE_NODATA);
  bench->navigate("System Slots");
  // The numbering the slot pages read comes first, then the status and the group itself.
  EXPECT_EQ(bench->retrieves(), (QStringList{"System Numbering -1 accepted", "Slots1200only -1 accepted",
                                             "System Slots -1 accepted"}));
  EXPECT_TRUE(bench->area().getPane("System Slots")->isDataRequested());

  bench->clearRetrieves();
  bench->area().getActionArea()->setStnIndex(5);
  bench->navigate("Station Config");
  ASSERT_FALSE(bench->retrieves().isEmpty());
  EXPECT_EQ(bench->retrieves().last(), "Station Config 4 accepted");
}

TEST_F(ZVKConfigurationAreaPeerTest, OnLineWithAllDataOnlyTheStatusGroupIsReadAgain) {
  bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), true);
  ASSERT_EQ(bench->app().getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  bench->navigate("Class of Service");
  EXPECT_TRUE(bench->retrieves().isEmpty());
  // As after a full retrieve: the group counts as read. (Whether the forced status read has
  // already moved the state on when the group's own read is considered is a matter of
  // timing; a group already read is skipped either way.)
  bench->app().getProgGroup(QStringLiteral("System Slots"))->setEntryMark(-1, true);
  ASSERT_EQ(connect(), ZVKAppState::APP_ONLINE_ALLDATA);
  bench->navigate("System Config");
  EXPECT_TRUE(bench->retrieves().isEmpty());
  bench->navigate("System Slots");
  EXPECT_EQ(bench->retrieves(), QStringList{"Slots1200only -1 accepted"});
  EXPECT_FALSE(bench->area().getPane("System Slots")->isDataRequested());
}

}  // namespace
}  // namespace zvk
