#pragma once
// The voice-mail screens against scripted voice-mail peers: a controller double whose
// transfers run over an in-memory link (the model's voice-mail test doubles), the requests
// recorded and answered as scripted, the boxes and choosers answered by the test.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VoicemailPeers.h"
#include "model/voicemail/VoicemailTestSupport.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "view/canvas/voicemail/VelloraScreen.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk::test {

struct VelloraRequest {
  QString kind;  // "backup", "restore", "init", "maint"
  QString function;
  QString start, end;
  QByteArray options;
};

class FakeVelloraController : public IVelloraController {
 public:
  FakeVelloraHost host;
  std::vector<VelloraRequest> requests;
  // Answers of the next requests: true accepts; the result code is what is read afterwards.
  std::deque<std::pair<bool, QString>> answers;
  QString resultCode;
  QString connectCode;
  bool connected = true;
  int version = 0x34312;
  int stopParsingCalls = 0;
  int closeDataCalls = 0;
  int numberingPlanCalls = 0;
  QString dataDir, installDir;
  JavaProperties prefs;
  int prefSaves = 0;
  QStringList langNames{"English (Legacy)", "English", "French", "Spanish"};
  QStringList langFiles{"US_English_(Legacy)_", "US_English_", "French_(Canadian)_", "Spanish_(Mexican)_"};
  QStringList langVersions{"1.40", "2.20", "2.20", "2.20"};
  std::optional<std::array<QString, 4>> installed;
  // Every transfer registered, in order.
  std::vector<std::shared_ptr<VelloraProcessing>> transfers;
  // The waits every registered transfer runs with.
  VelloraTiming timing = fastTiming();

  IVelloraHost* transferHost() override { return &host; }
  bool answer(VelloraRequest r) {
    requests.push_back(std::move(r));
    bool ok = true;
    resultCode = QStringLiteral("FF");
    if (!answers.empty()) {
      ok = answers.front().first;
      resultCode = answers.front().second;
      answers.pop_front();
    }
    return ok;
  }
  bool backupVellora(const QString& s, const QString& e, const QByteArray& o) override {
    return answer({"backup", {}, s, e, o});
  }
  bool restoreVellora(const QString& s, const QString& e, const QByteArray& o) override {
    return answer({"restore", {}, s, e, o});
  }
  bool initVellora() override { return answer({"init", {}, {}, {}, {}}); }
  bool maintVellora(const QString& f, const QString& s, const QString& e, const QByteArray& o) override {
    return answer({"maint", f, s, e, o});
  }
  QString getOperationResultCode() const override { return resultCode; }
  QString getConnectResCode() const override { return connectCode; }
  bool isConnected() const override { return connected; }
  void stopParsing() override { ++stopParsingCalls; }
  // The application state at each read of the numbering programs.
  std::vector<int> numberingReads;
  bool getNumberingPlan() override {
    ++numberingPlanCalls;
    numberingReads.push_back(host.state.getAppState());
    return true;
  }
  int getSystemVersionInt() const override { return version; }
  void closeZVKDataOnly() override { ++closeDataCalls; }
  QString getAppDataDir() const override { return dataDir; }
  QString getAppInstallDir() const override { return installDir; }
  JavaProperties getAllPrefsProperties() const override { return prefs; }
  bool savePreferences(const JavaProperties& p) override {
    prefs = p;
    ++prefSaves;
    return true;
  }
  QStringList getLangNames() const override { return langNames; }
  QStringList getLangFiles() const override { return langFiles; }
  QStringList getLangVersions() const override { return langVersions; }
  // The application state at each read of the installed versions (program 4200).
  std::vector<int> installedReads;
  std::optional<std::array<QString, 4>> getLangPromptInstallVersions() override {
    installedReads.push_back(host.state.getAppState());
    return installed;
  }
  QString getConnectionString() const override { return QStringLiteral("Connected over Ethernet:  127.0.0.1"); }
  // The system's download start arrives as soon as a transfer is registered; the transfer
  // runs with the waits of timing.
  void setVRBProcessDlg(std::shared_ptr<VelloraProcessing> transfer) override {
    std::lock_guard lock(m_mutex);
    m_current = transfer;
    if (transfer) {
      transfer->setTiming(timing);
      transfer->setStartReceived(true);
      transfers.push_back(transfer);
    }
  }
  std::shared_ptr<VelloraProcessing> getVRBProcessDlg() const override {
    std::lock_guard lock(m_mutex);
    return m_current;
  }

 private:
  mutable std::mutex m_mutex;
  std::shared_ptr<VelloraProcessing> m_current;
};

// Answers the boxes and choosers while it lives and records what they showed.
class VelloraUiRecorder {
 public:
  VelloraUiRecorder() {
    VelloraUi::question = [this](QWidget*, const QString& title, const QString& text) {
      questions << title + u'|' + text;
      return answer;
    };
    VelloraUi::information = [this](QWidget*, const QString& text) { infos << text; };
    VelloraUi::chooseFile = [this](QWidget*, bool save, const QString& folder, const QString& filter) {
      chooserCalls << (save ? QStringLiteral("save|") : QStringLiteral("open|")) + folder + u'|' + filter;
      return choice;
    };
  }
  ~VelloraUiRecorder() { VelloraUi::restoreDefaults(); }
  VelloraUiRecorder(const VelloraUiRecorder&) = delete;
  VelloraUiRecorder& operator=(const VelloraUiRecorder&) = delete;

  VelloraUi::Answer answer = VelloraUi::Answer::Yes;
  VelloraUi::Choice choice;
  QStringList questions, infos, chooserCalls;
};

// The texts of the push buttons the screen shows, sorted.
inline QStringList shownButtons(QWidget* screen) {
  QStringList texts;
  for (auto* b : screen->findChildren<QPushButton*>())
    if (b->isVisible()) texts << b->text();
  texts.sort();
  return texts;
}

// A screen's change events and timers run until the condition holds (bounded).
inline bool settle(VelloraScreen& screen, const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (true) {
    screen.drainForTest();
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QTest::qWait(1);
  }
}

// A station-mapping table: extension -> (program, 1-based entry number).
inline void mapExtension(VelloraStationMapping& mapping, int ext, const QString& prog, int number) {
  mapping.table().addStationMapping(number, ext, QString(), prog, true);
}

// A WAV file made by sox: 16-bit linear PCM, 8000 Hz, mono, of the given length.
inline QString soxWav(TempDir& dir, const QString& name, double seconds, const QStringList& format = {}) {
  const QString path = dir.file(name);
  QStringList args{"-n", "-r", "8000", "-c", "1", "-b", "16", "-e", "signed-integer"};
  args << format << path << "synth" << QString::number(seconds) << "sine" << "440";
  const ToolResult r = runTool(QStringLiteral("sox"), args);
  return r.exitCode == 0 ? path : QString();
}

// A 16-bit PCM WAV whose RIFF chunk size is `chunk` (the data fills the rest).
inline QString pcmWavWithChunk(TempDir& dir, const QString& name, quint32 chunk) {
  const quint32 data = chunk - 36;
  QByteArray b;
  auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&b](quint16 v) { for (int i = 0; i < 2; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  b += "RIFF";
  u32(chunk);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  b += "data";
  u32(data);
  b.append(QByteArray(static_cast<int>(data), '\0'));
  dir.write(name, b);
  return dir.file(name);
}

}  // namespace zvk::test
