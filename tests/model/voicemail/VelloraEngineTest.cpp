// Voice-mail transfers through the real communication engine over an in-memory link: the
// engine's half of the host writes the codes and blocks, its link parser recognises the
// system's download answers during a restore, and a backup takes the raw link from it.
#include <gtest/gtest.h>

#include <map>

#include "model/session/CommThread.h"
#include "model/ZVKData.h"
#include "model/voicemail/EngineVelloraHost.h"
#include "model/transport/PlainLinkTransport.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"
#include "support/SessionDoubles.h"
#include "support/TempDir.h"
#include "VoicemailPeers.h"
#include "VoicemailTestSupport.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;
using VP = VelloraProcessing;

// The download answers as the system sends them: DLE and a code byte.
QByteArray wireAnswer(int code) {
  static const std::map<int, char> bytes{{VP::DL_CONTINUE, '\x02'}, {VP::DL_COMPLETE, '\xf0'},
                                         {VP::DL_ABORT, '\xff'},    {VP::DL_SKIP_EXISTS, '\x12'},
                                         {VP::DL_ERROR_MEDIA, '\xe3'}};
  return QByteArray(1, '\x10') + QByteArray(1, bytes.at(code));
}

class EngineHost : public EngineVelloraHost {
 public:
  CommThread* engine = nullptr;
  IZVKAppState* state = nullptr;
  CommThread* getCommThread() const override { return engine; }
  IZVKAppState* getAppState() const override { return state; }
  void disconnectZVKNoTerminate() override {}
  int getZVKUSBPacing() const override { return 1; }
  std::optional<QString> getExtByIntegerLogicalPort(const QString&, const QStringList&) const override {
    return std::nullopt;
  }
  void showInformation(const QString&) override {}
};

class VelloraEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.appState = &appState;
    data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
    data->setSessionId(QStringLiteral("3a"));
    link = std::make_shared<test::ScriptedLink>();
    engine = std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), std::make_shared<PlainLinkTransport>(link));
    ASSERT_TRUE(engine->openConnection());
    host.engine = engine.get();
    host.state = &appState;
  }
  void TearDown() override { engine->closeConnection(); }
  void restoreTwoEntries(bool startEarly);

  test::FakeAppState appState;
  test::SessionController controller;
  std::unique_ptr<ZVKData> data;
  std::shared_ptr<test::ScriptedLink> link;
  std::shared_ptr<CommThread> engine;
  EngineHost host;
  test::TempDir dir;
};

// Restores a two-entry file through the engine against the system's side; `startEarly`
// sends the system's DL_START before the transfer is registered, as a system may once it has
// accepted the request.
void VelloraEngineTest::restoreTwoEntries(bool startEarly) {
  const QByteArray file = tarEntry('V', "301/") + tarEntry('G', "301/G01.VRB", pattern(700)) + nullBlocks();
  dir.write(QStringLiteral("r.vrb"), file);
  const QByteArray dlStart("\x10\x01", 2);
  if (startEarly) {
    test::LogCapture log;
    link->feed(dlStart);
    ASSERT_TRUE(test::waitUntil([&] { return log.contains("Parsed DL_START cmd"); }));
  }
  auto vp = VP::makeRestore(&host, {dir.file(QStringLiteral("r.vrb"))}, "0000", "FFFF", QByteArray(2, '\0'));
  vp->setTiming(test::fastTiming());
  test::RestorePeer peer;
  peer.vp = vp;
  peer.wire = wireAnswer;
  link->setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  engine->setVRBProcessDlg(vp);
  vp->startTransfer();
  if (!startEarly) link->feed(dlStart);
  ASSERT_TRUE(test::waitComplete(*vp));
  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  QByteArray blocks;
  for (const QByteArray& w : link->writes())
    if (w.size() == 512) blocks += w;
  EXPECT_EQ(blocks, file);
  engine->setVRBProcessDlg(nullptr);
}

TEST_F(VelloraEngineTest, RestoreAnswersComeThroughTheLinkParser) { restoreTwoEntries(false); }

// The system may start the restore (DL_START) as soon as it has accepted the request, before
// the screen has registered its transfer: the start is kept for it, and used once.
TEST_F(VelloraEngineTest, RestoreStartedBeforeItsTransferIsRegisteredStillRuns) {
  restoreTwoEntries(true);
  auto next = VP::makeRestore(&host, {dir.file(QStringLiteral("r.vrb"))}, "0000", "FFFF", QByteArray(2, '\0'));
  engine->setVRBProcessDlg(next);
  EXPECT_FALSE(next->getStartReceived());
  engine->setVRBProcessDlg(nullptr);
}

TEST_F(VelloraEngineTest, BackupTakesTheRawLink) {
  test::BackupPeer peer;
  peer.add(tarEntry('V', "301/"));
  peer.add(tarEntry('G', "301/G01.VRB", pattern(1500)));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  link->setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  const QString path = dir.file(QStringLiteral("b.vrb"));
  auto vp = VP::makeBackup(&host, path);
  vp->setTiming(test::fastTiming());
  engine->setVRBProcessDlg(vp);
  vp->startTransfer();
  ASSERT_TRUE(test::waitComplete(*vp));
  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  EXPECT_FALSE(engine->hasL2ParserThread());
  EXPECT_EQ(test::tarCodes(*link), (QList<int>{1, 2, 2, 2, 2, 0xF0}));
  EXPECT_EQ(dir.read(QStringLiteral("b.vrb")), peer.sent());
  engine->setVRBProcessDlg(nullptr);
}

}  // namespace
}  // namespace zvk
