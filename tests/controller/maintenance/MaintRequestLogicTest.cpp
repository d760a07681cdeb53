// The one-request maintenance screens against a scripted controller: status texts, the
// requests sent, the waits in ticks and the controls given back after the settle time.
#include <gtest/gtest.h>

#include "controller/maintenance/MaintRequestLogic.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "support/LogCapture.h"

using zvk::MaintRequestLogic;
using zvk::MaintScreenLogic;
using zvk::test::ScriptedMaintenanceRequests;

namespace {

// Stands in for elapsed time: the logic has no clock of its own here, so a wait is as long as the
// number of ticks the test feeds it. Nothing checks that the timer is running, so callers assert
// that themselves where it matters.
void ticks(MaintScreenLogic& logic, MaintScreenLogic::Timer t, int n) {
  for (int i = 0; i < n; ++i) logic.tick(t);
}

// Runs the settle time out and checks the controls came back.
void expectSettledBack(MaintRequestLogic& logic, bool startEnabled) {
  // A failed ASSERT leaves this helper but not the test that called it. The timer must already be
  // running here, so call this straight after the outcome, before any settle tick.
  ASSERT_TRUE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
  // Pins the settle time from both sides: after nine ticks the timer still runs, and the tenth
  // ends it. A change of that length in either direction fails here.
  ticks(logic, MaintScreenLogic::SettleTimer, 9);
  EXPECT_TRUE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
  logic.tick(MaintScreenLogic::SettleTimer);
  EXPECT_FALSE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
  EXPECT_EQ(logic.view().buttonText, "Start");
  // The expected value differs by screen: where a confirmation box guards the request, the settle
  // leaves the button disabled until the box is ticked again.
  EXPECT_EQ(logic.view().buttonEnabled, startEnabled);
  EXPECT_TRUE(logic.view().inputsEnabled);
  EXPECT_EQ(logic.view().barValue, 0);
}

TEST(MaintRequestLogicTest, DatabaseInitialiseNeedsTheBoxThenEndsTheSession) {
  ScriptedMaintenanceRequests app;
  MaintRequestLogic logic(app, MaintRequestLogic::DBInit);
  logic.create();
  EXPECT_EQ(logic.statusLine(), "Database Initialize:  Ready");
  EXPECT_FALSE(logic.view().buttonEnabled);
  // The button is disabled, but start() is called anyway: the logic itself has to refuse an
  // unconfirmed run, not just rely on the screen's button.
  logic.start();
  EXPECT_TRUE(app.calls.isEmpty());

  logic.setConfirmChecked(true);
  ASSERT_TRUE(logic.view().buttonEnabled);
  logic.start();
  EXPECT_EQ(app.calls, QStringList{"initSystem -1"});
  EXPECT_EQ(logic.statusLine(), "Database Initialize:  Successful (The System Will Now Reset)");
  EXPECT_EQ(logic.view().buttonText, "Cancel");
  EXPECT_FALSE(logic.view().buttonEnabled);
  EXPECT_FALSE(logic.view().inputsEnabled);
  // The wait after an accepted initialise is two ticks: the first moves the bar to 1, the second
  // completes the run and ends the session. The bar is read in between because the end of the wait
  // changes the state.
  logic.tick(MaintScreenLogic::WaitTimer);
  EXPECT_EQ(logic.view().barValue, 1);
  logic.tick(MaintScreenLogic::WaitTimer);
  EXPECT_EQ(logic.statusLine(), "Database Initialize:  Complete");
  EXPECT_EQ(app.calls.last(), "disconnectZVK false");
  expectSettledBack(logic, false);
  // The tick in the box is used up by the run, so a second initialise needs a fresh confirmation.
  EXPECT_FALSE(logic.confirmChecked());
}

TEST(MaintRequestLogicTest, DatabaseInitialiseRefusalNamesTheCode) {
  // A null QString means that no code came with the refusal, which is a different case from the
  // code "00"; the status must word the two differently.
  for (const QString& code : {QStringLiteral("00"), QString()}) {
    ScriptedMaintenanceRequests app;
    app.answer = false;
    app.operationCode = code;
    MaintRequestLogic logic(app, MaintRequestLogic::DBInit);
    logic.create();
    logic.setConfirmChecked(true);
    logic.start();
    EXPECT_EQ(logic.view().status, code.isNull() ? "Failed (resCode = null)" : "Failed (resCode = 00)");
    expectSettledBack(logic, false);
  }
}

// One row for each way a compact-flash backup can end. For an accepted request finalCode arrives
// later, during the wait; for a refused one it is already there when start() looks. ticksToEnd
// counts the wait tick that ends the run and is not used for refused rows, which end inside
// start().
struct BackupCase {
  const char* name;
  bool accepted;
  QString finalCode;  // null: none arrives
  QString connectCode;
  bool connected;
  int ticksToEnd;
  const char* status;
  bool stopsParsing;
};

class MaintRequestLogicBackupTest : public testing::TestWithParam<BackupCase> {};

TEST_P(MaintRequestLogicBackupTest, CompactFlashBackupOutcome) {
  const BackupCase& c = GetParam();
  ScriptedMaintenanceRequests app;
  app.answer = c.accepted;
  // An accepted request starts with no code, so start() has to go on to "Processing" instead of
  // finding an outcome at once.
  app.operationCode = c.accepted ? QString() : c.finalCode;
  MaintRequestLogic logic(app, MaintRequestLogic::CFBackup);
  logic.create();
  ASSERT_TRUE(logic.view().buttonEnabled);
  logic.start();
  EXPECT_EQ(app.calls.first(), "backupSystem");
  if (c.accepted) {
    EXPECT_EQ(logic.view().status, "Processing");
    // These are set after start() so that the polling on WaitTimer is what discovers them.
    app.operationCode = c.finalCode;
    app.connectCode = c.connectCode;
    app.connected = c.connected;
    // Runs to one tick before the expected end, then checks the wait is still on. For the timeout
    // row that is 59 ticks and the 60th ends it; for rows with ticksToEnd 1 the loop does nothing
    // and the first poll must decide.
    ticks(logic, MaintScreenLogic::WaitTimer, c.ticksToEnd - 1);
    EXPECT_TRUE(logic.isTimerRunning(MaintScreenLogic::WaitTimer));
    logic.tick(MaintScreenLogic::WaitTimer);
    EXPECT_FALSE(logic.isTimerRunning(MaintScreenLogic::WaitTimer));
  }
  EXPECT_EQ(logic.statusLine(), QStringLiteral("CF Backup:  ") + c.status);
  // Of these outcomes, the timeout alone calls stopParsing; a final code, a lost connection and a
  // refusal must all leave it uncalled.
  EXPECT_EQ(app.calls.contains("stopParsing"), c.stopsParsing);
  expectSettledBack(logic, true);
}

// The "timed_out" row is the baseline for the two lost-connection rows: changing just the
// connection code or just the link state turns a 60-tick wait into a failure on the first tick.
// "0F" is harmless as a connection code but a failure as the final code, so the two must not be
// mixed up. The names become part of the test names, hence underscores instead of spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MaintRequestLogicBackupTest,
    testing::Values(BackupCase{"complete", true, "ff", "0F", true, 1, "Complete", false},
                    BackupCase{"final_0F_fails", true, "0F", "0F", true, 1, "Failed", false},
                    BackupCase{"timed_out", true, QString(), "0F", true, 60, "Failed (Timed Out)", true},
                    BackupCase{"connection_code_lost", true, QString(), "FF", true, 1, "Failed (Connection Lost)", false},
                    BackupCase{"link_down", true, QString(), "0F", false, 1, "Failed (Connection Lost)", false},
                    BackupCase{"no_card", false, "00", "0F", true, 0, "Failed (Compact Flash Not Installed)", false},
                    BackupCase{"refused_other", false, "1e", "0F", true, 0, "Failed", false},
                    BackupCase{"refused_silent", false, QString(), "0F", true, 0, "Failed", false}),
    [](const testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST(MaintRequestLogicTest, CompactFlashRestoreOnOlderSoftwareTakesSilenceAsSuccess) {
  ScriptedMaintenanceRequests app;
  // This version selects the immediate-reset behaviour; the refusals test below uses 0x31000 for
  // the other side. With answer false, the request goes out and gets no reply.
  app.version = 0x30900;
  app.answer = false;
  MaintRequestLogic logic(app, MaintRequestLogic::CFRestore);
  logic.create();
  EXPECT_TRUE(logic.isImmediateReset());
  logic.setConfirmChecked(true);
  logic.start();
  EXPECT_EQ(logic.view().status, "In Progress (The System Will Reset if Successful)");
  EXPECT_TRUE(app.calls.isEmpty());  // sent from the start timer, after the status shows
  logic.tick(MaintScreenLogic::StartTimer);
  EXPECT_EQ(app.calls, QStringList{"restoreSystem"});
  // The unanswered request leaves the status as it was and fills the bar, which is how success
  // shows here. Two wait ticks later the session is ended, with true where the database initialise
  // passes false.
  EXPECT_EQ(logic.view().status, "In Progress (The System Will Reset if Successful)");
  EXPECT_EQ(logic.view().barValue, logic.view().barMax);
  ticks(logic, MaintScreenLogic::WaitTimer, 2);
  EXPECT_EQ(logic.view().status, "Complete");
  EXPECT_EQ(app.calls.last(), "disconnectZVK true");
}

// Refusals, and on older software a restore that was never sent: silence is its success
// only once the request went out, so one taken back unsent (its wait ended while it was
// still queued) is a failure and the session is not ended.
TEST(MaintRequestLogicTest, CompactFlashRestoreRefusals) {
  struct Case {
    QString code;
    const char* status;
    bool olderSoftwareWithdrawn;
  };
  // The first and last rows have the same missing code and the same status, but the last runs on
  // the older version with the request withdrawn. It differs from the success test above just in
  // that withdrawal. The texts are compared exactly, and "not Installed" here is spelled
  // differently from the backup's "Not Installed".
  const QList<Case> cases{{QString(), "Failed", false},
                          {"00", "Failed (Compact Flash not Installed)", false},
                          {"01", "Failed (System Backup Data File Not Found)", false},
                          {"1e", "Failed", false},
                          {QString(), "Failed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString() + (c.olderSoftwareWithdrawn ? " (older software, never sent)" : ""));
    ScriptedMaintenanceRequests app;
    app.version = c.olderSoftwareWithdrawn ? 0x30900 : 0x31000;
    app.withdrawn = c.olderSoftwareWithdrawn;
    app.answer = false;
    app.operationCode = c.code;
    MaintRequestLogic logic(app, MaintRequestLogic::CFRestore);
    logic.create();
    EXPECT_EQ(logic.isImmediateReset(), c.olderSoftwareWithdrawn);
    logic.setConfirmChecked(true);
    logic.start();
    logic.tick(MaintScreenLogic::StartTimer);
    EXPECT_EQ(logic.view().status, c.status);
    // A full bar marks success on this screen, so a failure must stop short of it.
    EXPECT_NE(logic.view().barValue, logic.view().barMax);
    EXPECT_FALSE(app.calls.contains("disconnectZVK false"));
    expectSettledBack(logic, false);
    // Looked for after the settle ticks, so a session ended late, while the controls come back,
    // would be caught too.
    EXPECT_FALSE(app.calls.contains("disconnectZVK true"));
  }
}

// Two kinds run through the same steps, and neither needs a confirmation. The held configuration
// is closed just for InitTollRest and just when the request succeeded: after a failure, or after
// InitCIDLog, it must stay.
TEST(MaintRequestLogicTest, InitialisingTollTablesDropsTheProgramsCopy) {
  for (bool ok : {true, false}) {
    for (auto kind : {MaintRequestLogic::InitTollRest, MaintRequestLogic::InitCIDLog}) {
      ScriptedMaintenanceRequests app;
      app.answer = ok;
      MaintRequestLogic logic(app, kind);
      logic.create();
      logic.start();
      EXPECT_EQ(logic.view().status, ok ? "Complete" : "Failed");
      EXPECT_EQ(app.calls.contains("closeZVKDataOnly"), ok && kind == MaintRequestLogic::InitTollRest);
      expectSettledBack(logic, true);
    }
  }
}

// The port is the extension's number in lower-case hexadecimal, padded to four digits: 101 is 6 *
// 16 + 5, so "0065"; 999 is 3 * 256 + 14 * 16 + 7, so "03e7".
TEST(MaintRequestLogicTest, StationPortResetSendsTheExtensionAsAPort) {
  const QStringList listed{"7", "101", "999"};
  // The check reports through both its result and the error text, and clears the text on success
  // so that an old reason does not linger. It captures the list by reference, so the list must
  // outlive every logic that uses the check.
  auto isExtension = [&](const QString& text, QString& error) {
    error = listed.contains(text) ? QString() : QStringLiteral("is not valid");
    return error.isEmpty();
  };
  const QList<QPair<QString, QString>> sent{{"101", "0065"}, {"999", "03e7"}, {"7", "0007"}};
  for (const auto& [text, port] : sent) {
    ScriptedMaintenanceRequests app;
    MaintRequestLogic logic(app, MaintRequestLogic::ResetStnPort, isExtension);
    logic.create();
    EXPECT_FALSE(logic.view().buttonEnabled);
    logic.setExtensionText(text);
    ASSERT_TRUE(logic.view().buttonEnabled);
    logic.start();
    EXPECT_EQ(app.calls, QStringList{"resetStationPort " + port});
    EXPECT_EQ(logic.statusLine(), "Reset Station Port:  Complete");
    // The disabled field losing the focus gives nothing back before the settle time ends.
    logic.setExtensionText(text);
    EXPECT_EQ(logic.view().buttonText, "Cancel");
    EXPECT_FALSE(logic.view().buttonEnabled);
    expectSettledBack(logic, true);
  }

  ScriptedMaintenanceRequests app;
  MaintRequestLogic logic(app, MaintRequestLogic::ResetStnPort, isExtension);
  logic.create();
  // An extension that the check rejects is not silently ignored like an unticked box: start() ends
  // as a failure with its own status, and no request goes out.
  logic.setExtensionText("102");
  {
    zvk::test::LogCapture log;
    logic.start();
    // The log names the check's own reason.
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid input: is not valid")));
  }
  EXPECT_TRUE(app.calls.isEmpty());
  EXPECT_EQ(logic.view().status, "Failed (Invalid Extension)");
  // The field's focus does not touch the outcome while it settles, and reads "Ready" after.
  logic.extensionFocusChanged();
  EXPECT_EQ(logic.view().status, "Failed (Invalid Extension)");
  // The button comes back even though the field still holds the rejected "102".
  expectSettledBack(logic, true);
  logic.extensionFocusChanged();
  EXPECT_EQ(logic.view().status, "Ready");

  // The same logic runs again after a failed run, now with a valid extension that the system
  // refuses. That needs a status different from the one for an extension rejected before sending.
  app.answer = false;
  logic.setExtensionText("101");
  logic.start();
  EXPECT_EQ(logic.view().status, "Failed (Station Not Found)");
}

}  // namespace

// A screen shown again (create) while its last outcome settles is idle at once, with the
// controls its member starts with; one shown again while a request still waits for its
// outcome lets that wait run to its end.
TEST(MaintRequestLogicTest, ShownAgainWhileSettlingStartsIdleAndAWaitRunsOn) {
  struct Case {
    MaintRequestLogic::Kind kind;
    bool startEnabled;  // after the second create
  };
  // These kinds reach an outcome inside start() when refused, so they are settling right away.
  // CFRestore sends from its start timer and would not be settling at that point.
  for (const Case& c : {Case{MaintRequestLogic::CFBackup, true}, Case{MaintRequestLogic::InitTollRest, true},
                        Case{MaintRequestLogic::InitCIDLog, true}, Case{MaintRequestLogic::DBInit, false},
                        Case{MaintRequestLogic::ResetStnPort, false}}) {
    SCOPED_TRACE(MaintRequestLogic::member(c.kind).cardName);
    ScriptedMaintenanceRequests app;
    app.answer = false;
    MaintRequestLogic logic(app, c.kind, [](const QString&, QString&) { return true; });
    logic.create();
    // Both inputs are filled in for every kind, so one loop body can start them all, whichever
    // input a kind needs.
    logic.setConfirmChecked(true);
    logic.setExtensionText("101");
    logic.start();
    ASSERT_TRUE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
    EXPECT_FALSE(logic.view().buttonEnabled);
    logic.create();
    EXPECT_FALSE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
    EXPECT_EQ(logic.view().status, "Ready");
    EXPECT_EQ(logic.view().buttonText, "Start");
    // A second create() also resets the inputs. For ResetStnPort that is stricter than the settle
    // time, which gives the button back enabled with the extension still in the field.
    EXPECT_EQ(logic.view().buttonEnabled, c.startEnabled);
    EXPECT_TRUE(logic.view().inputsEnabled);
    EXPECT_EQ(logic.view().barValue, 0);
  }

  // The compact-flash backup accepted: shown again while it polls, it still shows the
  // system's final answer.
  ScriptedMaintenanceRequests app;
  MaintRequestLogic logic(app, MaintRequestLogic::CFBackup);
  logic.create();
  logic.start();
  ASSERT_EQ(logic.view().status, "Processing");
  logic.create();
  // create() must not stop the poll or free the button here: the system is still working on the
  // accepted backup, and its answer would otherwise go unheard.
  ASSERT_TRUE(logic.isTimerRunning(MaintScreenLogic::WaitTimer));
  EXPECT_FALSE(logic.view().buttonEnabled);
  // Upper case here and "ff" in the outcomes table: both spellings of the final code must count as
  // complete.
  app.operationCode = "FF";
  logic.tick(MaintScreenLogic::WaitTimer);
  EXPECT_EQ(logic.statusLine(), "CF Backup:  Complete");
  expectSettledBack(logic, true);
}
