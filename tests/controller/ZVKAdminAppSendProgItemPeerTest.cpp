// The single-program send of the application object against the scripted peer: it sends the
// program as it stands whether or not it was edited, and refuses without a session or item.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"

namespace zvk {
namespace {

using test::PeerProcess;

class ZVKAdminAppSendProgItemPeerTest : public test::ControllerFixture {
 protected:
  void SetUp() override {
    writeSettings();  // this fixture's retry count
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    makeApp();
    app->getZVKData()->setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.heartbeatPeriodMs = 60000;
      t.terminateSettleMs = 10;
      engine.setTiming(t);
    });
  }
  void TearDown() override {
    if (app) app->disconnectZVKNoTerminate();
  }
  int retryCount() const override { return 1000; }

  test::TempDir dir;
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(ZVKAdminAppSendProgItemPeerTest, UnchangedProgramIsWrittenAtOnceAndUnknownOnesAreRefused) {
  const QString steps = QStringLiteral(
      R"({"options": {"idle": 8, "linger": 1}, "steps": [
          {"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},
          {"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},
          {"name": "write 1011", "match": {"kind": "write", "prog": "1011"}, "then": [{"answer": {"write_answer": "FF"}}]},
          {"name": "terminate", "match": "terminate"}]})");
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startTcp(steps)) << peer->output().toStdString();
  ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-40")));
  app->setSystemType(QStringLiteral("ZVK-40"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));

  // Before the session: refused, nothing is marked.
  EXPECT_FALSE(app->sendProgItem(QStringLiteral("1011"), QStringLiteral("FFFF")));

  ASSERT_TRUE(app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
              app->connectZVK(QStringLiteral("1234"), QString()))
      << app->getZVKData()->getSerialErrorMsg().toStdString();
  ZVKProgItemPtr item = app->getProgItem(QStringLiteral("1011"));
  ASSERT_TRUE(item);
  item->setDataStateWithEntries(ZVKDataState::DATA_UNCHANGED);  // in step with the system, as after a save
  ASSERT_TRUE(item->isSentToZVK());

  EXPECT_FALSE(app->sendProgItem(QStringLiteral("9999"), QStringLiteral("FFFF")));  // no such program
  EXPECT_TRUE(app->sendProgItem(QStringLiteral("1011"), QStringLiteral("FFFF")));
  EXPECT_TRUE(waitFor([&] { return test::peerRequests(dir.path(), QStringLiteral("write")).size() == 1; }));
  EXPECT_TRUE(waitFor([&] { return item->getDataState().getDataState() == ZVKDataState::DATA_UNCHANGED; }));  // accepted: in step

  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
