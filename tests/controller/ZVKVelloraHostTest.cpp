// The controller's side of the voice-mail screens over the real application object.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>

#include "ControllerFixture.h"
#include "controller/ZVKAppState.h"
#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"

namespace zvk {
namespace {

class ZVKVelloraHostTest : public test::ControllerFixture {};

TEST_F(ZVKVelloraHostTest, WithoutASessionNothingIsSentAndNothingWaits) {
  ZVKAdminApp& a = makeApp();
  ZVKVelloraHost host(a);
  EXPECT_FALSE(host.backupVellora("FFFF", "FFFF", QByteArray(2, '\0')));
  EXPECT_FALSE(host.restoreVellora("FFFF", "FFFF", QByteArray(2, '\0')));
  EXPECT_FALSE(host.initVellora());
  EXPECT_FALSE(host.maintVellora("0000", "0014", "0015", QByteArray(2, '\0')));
  EXPECT_FALSE(host.hasOutputStream());
  EXPECT_EQ(host.getInputStream(), nullptr);
  EXPECT_FALSE(host.sendTarMsg(1));
  EXPECT_EQ(host.getConnectionString(), "Unknown");
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(host.getLangPromptInstallVersions().has_value());
  EXPECT_LT(clock.elapsed(), ZVKVelloraHost::kPromptPolls * ZVKVelloraHost::kPromptPollMs + 1000);
  EXPECT_EQ(host.getAppState(), a.getAppState());
  EXPECT_EQ(host.getLangFiles(), (QStringList{"US_English_(Legacy)_", "US_English_", "French_(Canadian)_",
                                              "Spanish_(Mexican)_"}));
}

TEST_F(ZVKVelloraHostTest, TheRunningTransferIsRegisteredWithTheEngineSide) {
  ZVKAdminApp& a = makeApp();
  ZVKVelloraHost host(a);
  auto transfer = VelloraProcessing::makeBackup(&host, work.file("b.vrb"));
  // Without a session the engine keeps nothing; the screens still find their transfer.
  host.setVRBProcessDlg(transfer);
  EXPECT_EQ(host.getVRBProcessDlg(), transfer);
  EXPECT_EQ(a.getVRBProcessDlg(), nullptr);
  host.setVRBProcessDlg(nullptr);
  EXPECT_EQ(host.getVRBProcessDlg(), nullptr);
}

TEST_F(ZVKVelloraHostTest, PortLookupAndInformationGoThroughTheWindow) {
  ZVKAdminApp& a = makeApp();
  ZVKVelloraHost host(a);
  EXPECT_FALSE(host.getExtByIntegerLogicalPort("20", {"1311"}).has_value());
  host.setPortLookup([](const QString& port, const QStringList&) {
    return port == u"20" ? std::optional<QString>("201") : std::nullopt;
  });
  EXPECT_EQ(host.getExtByIntegerLogicalPort("20", {"1311"}), "201");
  QStringList shown;
  host.setInformer([&](const QString& text) { shown << text; });
  host.showInformation("Error writing backup file.");
  EXPECT_EQ(shown, QStringList{"Error writing backup file."});
  EXPECT_EQ(velloraConnectionString(1, QString()), "Connected over USB");
  EXPECT_EQ(velloraConnectionString(2, "10.0.0.5"), "Connected over Ethernet:  10.0.0.5");
  EXPECT_EQ(velloraConnectionString(3, QString()), "Connected over Modem  (Vellora Options Disabled)");
}

// The screens write the folder they used back with the whole preference set: a remembered,
// protected password in it is written back as it was read, byte for byte.
TEST_F(ZVKVelloraHostTest, SavingTheFolderKeepsProtectedPasswordsByteForByte) {
  ZVKAdminApp& a = makeApp();
  ZVKVelloraHost host(a);
  // As the program itself writes it.
  const QByteArray protectedLine = "RECENT1=192.168.1.5\\:4000\\:QmFzZTY0K3NlY3JldC9ib3g9PQ\\=\\=";
  QDir().mkpath(QFileInfo(a.getPrefsFilename()).absolutePath());
  QFile file(a.getPrefsFilename());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("VelloraBackup=/old/\n" + protectedLine + "\n");
  file.close();
  JavaProperties prefs = host.getAllPrefsProperties();
  const std::optional<QString> before = prefs.getProperty("RECENT1");
  prefs.setProperty("VelloraBackup", work.folder());
  ASSERT_TRUE(host.savePreferences(prefs));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains(protectedLine + "\n")) << written.toStdString();
  EXPECT_EQ(host.getAllPrefsProperties().getProperty("RECENT1"), before);
  EXPECT_EQ(host.getAllPrefsProperties().getProperty("VelloraBackup"), work.folder());
}

// While a retrieve or a send runs the state machine refuses the transfer state, so no
// transfer thread starts: the transfer then ends at once with its error, instead of leaving
// the screen that started it "In Progress" (and its Cancel at "Cancel Requested") for good.
TEST_F(ZVKVelloraHostTest, ATransferTheStateMachineRefusesEndsAtOnce) {
  using S = ZVKAppState;
  ZVKAdminApp& a = makeApp();
  ZVKVelloraHost host(a);
  IZVKAppState* state = a.getAppState();
  ASSERT_NE(state, nullptr);
  for (int action : {S::ACTION_CONNECT_OPEN, S::ACTION_CONNECT, S::ACTION_CONNECT_COMPLETE})
    state->updateState(action);
  ASSERT_EQ(state->getAppState(), S::APP_ONLINE_NODATA);
  const struct {
    const char* what;
    int action;
    int busyState;
    bool restore;
  } cases[] = {
      {"backup while retrieving", S::ACTION_STARTSUBMSG, S::APP_ONLINE_WAITING_PART, false},
      {"restore while sending", S::ACTION_SEND, S::APP_ONLINE_SENDING, true},
  };
  for (const auto& c : cases) {
    state->updateState(c.action);
    ASSERT_EQ(state->getAppState(), c.busyState) << c.what;
    auto transfer = c.restore ? VelloraProcessing::makeRestore(&host, {work.file("r.vrb")}, "FFFF", "FFFF",
                                                               QByteArray(2, '\0'))
                              : VelloraProcessing::makeBackup(&host, work.file("b.vrb"));
    struct Ends : ChangeListener {
      VelloraProcessing* transfer = nullptr;
      int completeEvents = 0;
      void stateChanged(const ChangeEvent&) override {
        completeEvents += transfer->isVRBOpComplete() ? 1 : 0;
      }
    } ends;
    ends.transfer = transfer.get();
    transfer->addChangeListener(&ends);
    transfer->startTransfer();
    EXPECT_TRUE(transfer->isVRBOpComplete()) << c.what;
    EXPECT_EQ(ends.completeEvents, 1) << c.what;
    EXPECT_FALSE(transfer->isSuccess()) << c.what;
    EXPECT_EQ(transfer->getVRBOpError(), "Busy - Try Again Later") << c.what;
    EXPECT_EQ(state->getAppState(), c.busyState) << c.what;
    transfer->removeChangeListener(&ends);
  }
}

}  // namespace
}  // namespace zvk
