#pragma once
// Shared pieces of the voice-mail tests: a state machine and a controller over an in-memory
// link, builders of tar streams, and a runner for the real tools (GNU tar, python3, sox).
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "model/IZVKAppState.h"
#include "model/voicemail/IVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "support/ScriptedLink.h"

namespace zvk::test {

struct ToolResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

inline ToolResult runTool(const QString& program, const QStringList& args, const QString& workDir = QString(),
                          const QByteArray& input = QByteArray()) {
  QProcess proc;
  if (!workDir.isEmpty()) proc.setWorkingDirectory(workDir);
  proc.start(program, args);
  ToolResult r;
  if (!proc.waitForStarted(10000)) return r;
  if (!input.isEmpty()) proc.write(input);
  proc.closeWriteChannel();
  proc.waitForFinished(30000);
  r.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
  r.out = proc.readAllStandardOutput();
  r.err = proc.readAllStandardError();
  return r;
}

// One tar entry: its header and its data blocks (zero-filled).
inline QByteArray tarEntry(char type, const QString& name, const QByteArray& data = QByteArray(), quint64 mtime = 0) {
  QByteArray out = tar::buildHeader(type, name, static_cast<quint32>(data.size()), mtime);
  QByteArray padded = data;
  if (padded.size() % tar::TARBLK_SIZE) padded.append(tar::TARBLK_SIZE - padded.size() % tar::TARBLK_SIZE, '\0');
  return out + padded;
}
inline QByteArray nullBlocks(int count = 2) { return QByteArray(count * tar::TARBLK_SIZE, '\0'); }
inline QByteArray pattern(int size, int seed = 1) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return b;
}

// A transfer's timing shrunk for tests: 1 ms steps, short bounds.
inline VelloraTiming fastTiming() {
  VelloraTiming t;
  t.pollMs = 1;
  t.readEmptyPolls = 300;
  t.skipEmptyPolls = 100;
  t.waitPolls = 1000;
  t.startIntervalPolls = 100;
  t.startRetries = 5;
  t.parserStartPolls = 200;
  t.failedStartPauseMs = 1;
  t.endStepMs = 1;
  t.endSteps = 500;
  t.filePauseMs = 1;
  t.stopPolls = 2000;
  return t;
}

// The application state machine's part in a transfer: 47 enters APP_ONLINE_TAR (20), 48
// returns to the state before. Listeners run synchronously, as the real one does.
class FakeAppState : public IZVKAppState {
 public:
  static constexpr int APP_ONLINE_ALLDATA = 11;
  bool updateState(int action) override {
    std::lock_guard lock(m_mutex);
    m_actions.push_back(action);
    if (action == ACTION_TAR_START && m_state != APP_ONLINE_TAR) {
      m_prev = m_state;
      m_state = APP_ONLINE_TAR;
    } else if (action == ACTION_TAR_COMPLETE && m_state == APP_ONLINE_TAR) {
      m_state = m_prev;
    } else {
      return action == ACTION_SERIALERR;
    }
    fireStateChanged();
    return true;
  }
  void displaySerialErrorMsg() override {}
  int getAppState() const override { return m_state.load(); }
  void setAllDataState(bool) override {}
  void setUpdateConnect(bool) override {}
  bool isEditOnline() const override { return false; }
  std::vector<int> actions() const {
    std::lock_guard lock(m_mutex);
    return m_actions;
  }

 private:
  mutable std::recursive_mutex m_mutex;
  std::atomic<int> m_state{APP_ONLINE_ALLDATA};
  int m_prev = APP_ONLINE_ALLDATA;
  std::vector<int> m_actions;
};

// The controller and link of a transfer over a ScriptedLink.
class FakeVelloraHost : public IVelloraHost {
 public:
  ScriptedLink link;
  FakeAppState state;
  std::atomic<int> connectionType{2};
  std::atomic<bool> tarComm{false};
  std::atomic<bool> disconnected{false};
  std::atomic<int> eaten{0};
  QStringList messages;
  std::map<QString, QString> extensions;  // logical port -> extension

  IZVKAppState* getAppState() const override { return const_cast<FakeAppState*>(&state); }
  bool sendTarMsg(int code) override {
    return link.write(QByteArray(1, '\x10') + QByteArray(1, static_cast<char>(code & 0xFF)));
  }
  void startTarComm() override { tarComm.store(true); }
  void stopHeartbeatTimer() override {}
  void eatData() override { eaten += static_cast<int>(link.read(1 << 20, 0).size()); }
  ILinkDevice* getInputStream() override { return &link; }
  bool hasOutputStream() override { return true; }
  bool writeBlock(const QByteArray& block) override { return link.write(block); }
  void disconnectZVKNoTerminate() override { disconnected.store(true); }
  QString getConnectionErrorMsg() const override { return QStringLiteral("Ethernet Error  -  Failed Writing to Socket"); }
  void setSerialErrorMsg(const QString& text) override { serialError = text; }
  int getConnectionType() const override { return connectionType.load(); }
  int getZVKUSBPacing() const override { return 1; }
  std::optional<QString> getExtByIntegerLogicalPort(const QString& port, const QStringList&) const override {
    auto it = extensions.find(port);
    if (it == extensions.end()) return std::nullopt;
    return it->second;
  }
  void showInformation(const QString& text) override { messages << text; }
  QString serialError;
};

// Waits (bounded) until the transfer has ended.
inline bool waitComplete(const VelloraProcessing& vp, int ms = 20000) {
  for (int i = 0; i < ms / 2 && !vp.isVRBOpComplete(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return vp.isVRBOpComplete();
}

// The transfer codes written (the second byte of each two-byte write that starts with DLE).
inline QList<int> tarCodes(const ScriptedLink& link) {
  QList<int> codes;
  for (const QByteArray& w : link.writes())
    if (w.size() == 2 && w[0] == '\x10') codes << static_cast<quint8>(w[1]);
  return codes;
}

}  // namespace zvk::test
