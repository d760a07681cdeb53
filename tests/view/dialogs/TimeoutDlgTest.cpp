// The progress dialogs: counting to the time-out, the user closing the window, and the
// answer codes of the time-synchronisation and e-mail test dialogs.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTimer>

#include "support/LogCapture.h"
#include "support/Screenshot.h"
#include "view/dialogs/TimeoutDlg.h"

namespace zvk {
namespace {

// Drives the progress dialogs against a fake operation, calling actionPerformed by hand where a
// timer tick would come. The probe's lambdas capture this, so a dialog sees later changes to code
// and connected, and the FakeOperation must outlive the dialog and stay at its address. The tests
// tell the endings apart by two values: a time-out gives result 1 and one stopParsing call, while
// a closed window (-1), an answer or a lost connection (2) leaves stops at 0. Two tests run exec()
// instead, where the dialog's own timer or a queued reject() has to end the wait.
struct FakeOperation {
  QString code;
  bool connected = true;
  int stops = 0;
  OperationProbe probe() {
    OperationProbe p;
    p.resultCode = [this]() { return code; };
    p.isConnected = [this]() { return connected; };
    p.stopParsing = [this]() { ++stops; };
    return p;
  }
};

TEST(TimeoutDlgTest, CountsOneBarStepATickAndTimesOutWithOne) {
  FakeOperation op;
  TimeoutDlg dlg(nullptr, QStringLiteral("DHCP Release in progress... "), op.probe(), 3);
  // The result is 1 before the first tick, so the same value at the end proves little by itself;
  // the hidden window, the halted timer and the stop count show the time-out.
  EXPECT_EQ(dlg.getResult(), 1);
  EXPECT_TRUE(dlg.isTimerActive());
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("DHCP Release in progress... "));
  EXPECT_EQ(dlg.size(), QSize(450, 130));
  EXPECT_EQ(dlg.progressBar()->maximum(), 3);
  dlg.show();
  // With a limit of 3, ticks 1 and 2 move the bar and leave the dialog open; the tick after the
  // loop reaches the maximum and closes it.
  for (int tick = 1; tick <= 2; ++tick) {
    dlg.actionPerformed();
    EXPECT_EQ(dlg.progressBar()->value(), tick);
    EXPECT_TRUE(dlg.isVisible());
  }
  EXPECT_EQ(op.stops, 0);
  dlg.actionPerformed();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.isTimerActive());
  EXPECT_EQ(dlg.getResult(), 1);
  EXPECT_EQ(op.stops, 1);
}

TEST(TimeoutDlgTest, TickIsLoggedOnTheDialogsOwnLogger) {
  test::LogCapture capture;
  FakeOperation op;
  TestSMTPDlg dlg(nullptr, op.probe(), 60);
  dlg.actionPerformed();
  EXPECT_TRUE(capture.contains(QStringLiteral("timer incremented: 1")));
}

TEST(TimeoutDlgTest, ClosingTheWindowGivesMinusOneWithoutStoppingTheEngine) {
  FakeOperation op;
  // The three kinds share one operation, so the stop count checked after the loop covers them
  // together.
  for (int kind = 0; kind < 3; ++kind) {
    std::unique_ptr<TimeoutDlg> dlg;
    if (kind == 0) dlg = std::make_unique<TimeoutDlg>(nullptr, QStringLiteral("t"), op.probe(), 5);
    if (kind == 1) dlg = std::make_unique<NetworkTimeSyncDlg>(nullptr, op.probe(), 5);
    if (kind == 2) dlg = std::make_unique<TestSMTPDlg>(nullptr, op.probe(), 5);
    dlg->show();
    dlg->actionPerformed();
    // The cast makes the compiler look up close() in QWidget, whatever the dialog class declares
    // under that name.
    static_cast<QWidget*>(dlg.get())->close();  // the window's close box
    EXPECT_FALSE(dlg->isVisible()) << kind;
    EXPECT_FALSE(dlg->isTimerActive()) << kind;
    EXPECT_EQ(dlg->getResult(), -1) << kind;
  }
  EXPECT_EQ(op.stops, 0);
}

TEST(TimeoutDlgTest, ModalRunEndsByItselfAtTheTimeOut) {
  FakeOperation op;
  TimeoutDlg dlg(nullptr, QStringLiteral("t"), op.probe(), 3);
  // Nobody calls actionPerformed here, so exec() returns when the dialog's own timer has ticked
  // three times; the short interval keeps that wait brief.
  dlg.setTickInterval(10);
  dlg.exec();
  EXPECT_EQ(dlg.getResult(), 1);
  EXPECT_EQ(dlg.getCount(), 3);
  EXPECT_EQ(op.stops, 1);
}

TEST(TimeoutDlgTest, ModalRunEndsOnEscapeWithMinusOne) {
  FakeOperation op;
  TestSMTPDlg dlg(nullptr, op.probe(), 60);
  // Queued before exec(), which blocks until the dialog ends. QDialog answers Escape with
  // reject(), so the call stands for the key, and the limit of 60 keeps the time-out from coming
  // first.
  QTimer::singleShot(20, &dlg, [&dlg]() { dlg.reject(); });
  dlg.exec();
  EXPECT_EQ(dlg.getResult(), -1);
  EXPECT_EQ(op.stops, 0);
}

// One answer with the connection state on the tick, and the result expected from each of the two
// dialogs.
struct CodeCase {
  const char* code;
  bool connected;
  int smtp;
  int timeSync;
};

// The answer read on a tick ends the dialog; no answer while connected waits.
TEST(TimeoutDlgTest, AnswerCodesEndTheWaitWithTheirResults) {
  // For the e-mail dialog "0a" is read as hexadecimal and gives 10, while "00", "02", "10" and
  // "1a" give 1; the time dialog gives 3 for each of these. "FF" in either case gives 0 in both. A
  // lost connection gives 2 even when "FF" is present.
  const CodeCase cases[] = {
      {"FF", true, 0, 0},   {"ff", true, 0, 0},   {"03", true, 3, 3},   {"09", true, 9, 3},
      {"0a", true, 10, 3},  {"0A", true, 10, 3},  {"0f", true, 15, 3},  {"0F", true, 15, 3},
      {"00", true, 1, 3},   {"02", true, 1, 3},   {"10", true, 1, 3},   {"1a", true, 1, 3},
      {"", false, 2, 2},    {"FF", false, 2, 2},
  };
  for (const CodeCase& c : cases) {
    FakeOperation op;
    op.code = QString::fromLatin1(c.code);
    op.connected = c.connected;
    // One tick of 60 cannot time out, so a result of 1 in this loop comes from the answer code.
    TestSMTPDlg smtp(nullptr, op.probe(), 60);
    smtp.show();
    smtp.actionPerformed();
    EXPECT_FALSE(smtp.isVisible()) << c.code;
    EXPECT_EQ(smtp.getResult(), c.smtp) << c.code << " connected " << c.connected;
    NetworkTimeSyncDlg sync(nullptr, op.probe(), 60);
    sync.show();
    sync.actionPerformed();
    EXPECT_EQ(sync.getResult(), c.timeSync) << c.code << " connected " << c.connected;
    EXPECT_EQ(op.stops, 0) << c.code;
  }
}

TEST(TimeoutDlgTest, DescendantWaitsUntilAnswerAndAnAnswerOnTheLastTickWins) {
  FakeOperation op;
  TestSMTPDlg dlg(nullptr, op.probe(), 3);
  dlg.show();
  dlg.actionPerformed();
  dlg.actionPerformed();
  EXPECT_TRUE(dlg.isVisible());
  // The probe reads code on each tick, so the dialog already open sees this answer on its third
  // and last tick.
  op.code = QStringLiteral("05");
  dlg.actionPerformed();  // the count reaches the maximum with an answer present
  EXPECT_EQ(dlg.getResult(), 5);
  EXPECT_EQ(op.stops, 0);

  FakeOperation silent;
  NetworkTimeSyncDlg sync(nullptr, silent.probe(), 2);
  sync.show();
  sync.actionPerformed();
  sync.actionPerformed();
  EXPECT_FALSE(sync.isVisible());
  EXPECT_EQ(sync.getResult(), 1);
  EXPECT_EQ(silent.stops, 1);
}

TEST(TimeoutDlgTest, TitlesOfTheDescendants) {
  FakeOperation op;
  EXPECT_EQ(NetworkTimeSyncDlg(nullptr, op.probe(), 5).windowTitle(),
            QStringLiteral("Network Time Synchronization in progress... "));
  TestSMTPDlg smtp(nullptr, op.probe(), 5);
  EXPECT_EQ(smtp.windowTitle(), QStringLiteral("SMTP Email Send Test in progress... "));
  smtp.show();
  // Two ticks of five leave the bar partly filled for the picture.
  smtp.actionPerformed();
  smtp.actionPerformed();
  EXPECT_FALSE(test::saveScreenshot(&smtp, QStringLiteral("TestSMTPDlg")).isEmpty());
}

}  // namespace
}  // namespace zvk
