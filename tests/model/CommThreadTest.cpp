// The communication engine against the scripted telephone-system peer over loopback TCP:
// login and its result codes, retrieves, writes, heartbeat, the inactivity answer, a
// dropped link, bad peers; and the engine's smaller duties over an in-memory link.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "model/CommThread.h"
#include "model/SyncQueue.h"
#include "model/ZVKData.h"
#include "model/ZVKDataField.h"
#include "model/ZVKL2Msg.h"
#include "model/ZVKL3Msg.h"
#include "model/ZVKMsg.h"
#include "model/ZVKProgEntry.h"
#include "model/ZVKProgGroup.h"
#include "model/ZVKProgItem.h"
#include "model/ZVKSocketClient.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/ScriptedLink.h"
#include "support/SessionDoubles.h"
#include "support/TempDir.h"

namespace zvk {
namespace {

using test::SessionAppState;
using test::SessionController;

bool waitFor(const std::function<bool()>& cond, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(2);
  }
  return true;
}

// One decoded request the peer received.
struct PeerRequest {
  QString kind;
  QByteArray message;  // the application message
};

// A session of the engine over loopback TCP against the peer.
class EngineSession {
 public:
  EngineSession() {
    controller.appState = &appState;
    data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
  }
  ~EngineSession() { end(); }

  // Starts the peer with the scenario; false (with the peer's output in the test log) when
  // it does not come up.
  bool startPeer(const QString& scenario, const QStringList& extraArgs = {}) {
    peer = std::make_unique<test::PeerProcess>(dir.path());
    if (peer->startTcp(scenario, extraArgs)) return true;
    ADD_FAILURE() << "peer did not start: " << peer->output().toStdString();
    return false;
  }

  // Makes the engine (shrunk periods), opens the link, and starts the thread with the
  // password; waits until the login has succeeded or failed.
  bool connect(const QString& password = QStringLiteral("1234"), const QString& connectData = QStringLiteral("")) {
    auto socket = std::make_shared<ZVKSocketClient>(QStringLiteral("127.0.0.1"), QString::number(peer->port()));
    engine = std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), socket);
    engine->setTiming(timing);
    data->setCommEngine(engine);
    if (!engine->openConnection()) return false;
    data->setPwdLevel(password);
    data->setConnectData(connectData);
    engine->start();
    waitFor([&] { return engine->isConnected() || !engine->isRunning(); }, 30000);
    return engine->isConnected();
  }

  // Ends the session (terminate when connected) and waits for the engine.
  void end() {
    if (!engine) return;
    engine->disconnectZVK();
    EXPECT_TRUE(engine->waitForEnd(30000));
    data->setCommEngine(nullptr);
    engine.reset();
  }

  // Waits for the peer to end; true when every scripted step was done.
  bool peerDone(int timeoutMs = 20000) {
    const int code = peer->finish(timeoutMs);
    if (code != 0) ADD_FAILURE() << "peer: " << peer->output().toStdString();
    return code == 0;
  }

  QList<PeerRequest> requests() const {
    QList<PeerRequest> out;
    QFile f(dir.file(QStringLiteral("transcript.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
      const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
      if (ev.value(QStringLiteral("ev")).toString() != QLatin1String("request")) continue;
      out.append({ev.value(QStringLiteral("kind")).toString(),
                  QByteArray::fromHex(ev.value(QStringLiteral("hex")).toString().toLatin1())});
    }
    return out;
  }
  int countRequests(const QString& kind) const {
    int n = 0;
    for (const PeerRequest& r : requests()) n += r.kind == kind ? 1 : 0;
    return n;
  }

  QString serialError() const { return data->getSerialErrorMsg(); }

  test::TempDir dir;
  SessionAppState appState;
  SessionController controller;
  std::unique_ptr<ZVKData> data;
  std::unique_ptr<test::PeerProcess> peer;
  std::shared_ptr<CommThread> engine;
  CommThread::Timing timing = [] {
    CommThread::Timing t;
    t.heartbeatPeriodMs = 60000;  // tests that want a heartbeat shrink it
    t.terminateSettleMs = 10;
    t.updateCmdSettleMs = 10;
    return t;
  }();
};

const char* const kTerminate = R"({"name": "terminate", "match": "terminate", "optional": true})";

QString scenario(std::initializer_list<const char*> steps, const char* always = nullptr) {
  QStringList parts;
  for (const char* s : steps) parts << QString::fromUtf8(s);
  QString text = QStringLiteral(R"({"options": {"idle": 8, "linger": 1}, "steps": [)") + parts.join(u',') +
                 QStringLiteral("]");
  if (always) text += QStringLiteral(R"(, "always": [)") + QString::fromUtf8(always) + QStringLiteral("]");
  return text + QStringLiteral("}");
}

// ---- Login ----------------------------------------------------------------------------

TEST(CommThreadLogin, AcceptedLoginAndTerminate) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]})",
                                    R"({"name": "terminate", "match": "terminate"})"})));
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.serialError(), QString());
  EXPECT_EQ(s.data->getSystemType(), QStringLiteral("ZVK-80/160"));
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("login")), 1);
}

}  // namespace
}  // namespace zvk
