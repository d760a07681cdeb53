// The system reset and remote update screens against a scripted controller, and the
// schedule date text they share.
#include <gtest/gtest.h>

#include "controller/maintenance/ScheduleDate.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "controller/maintenance/SystemResetLogic.h"
#include "controller/maintenance/SystemUpdateLogic.h"

using zvk::MaintScreenLogic;
using zvk::ScheduleFields;
using zvk::SystemResetLogic;
using zvk::SystemUpdateLogic;
using zvk::test::ScriptedMaintenanceRequests;

namespace {

// Drives the reset and update screen logic with no window and no real time passing. A test edits
// the fields, calls create and start, then ticks a named timer by hand; a shared scripted
// controller logs each request as text and gives the answer the test has set. The clock handed to
// the logic stands still at 5 March 2031, 14:10, so the default schedule is 15:00 that day. The
// scripted answer and result code can change between ticks, so the point at which a test sets them
// decides which request they meet.
QDateTime at(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// Fires one timer n times in a row, with no event loop behind it. A count of zero does nothing.
void ticks(MaintScreenLogic& logic, MaintScreenLogic::Timer t, int n) {
  for (int i = 0; i < n; ++i) logic.tick(t);
}

struct DateCase {
  const char* time;
  // Counted from zero, while the text counts from one: 2 comes out as "03".
  int month;
  const char* day;
  const char* year;
  const char* expected;  // "" for none
};

// The text is hour and minute, then "00", month, day and the four-digit year. "7:5" gives "07" and
// "05", so it passes, but "0930" is the single number 930, three digits, and is refused. "123:4"
// joins to five digits and "1:2:3" to six.
TEST(ScheduleFieldsTest, DateTextTable) {
  // The fields' defaults were taken in 2031: years 1931 to 2131 are accepted.
  const DateCase cases[] = {
      {"14:30", 2, "5", "2031", "14300003052031"},
      {"7:5", 0, "1", "2030", "07050001012030"},
      {"23:59", 11, "01", "2131", "23590012012131"},
      {"0:00", 0, "1", "1931", "00000001011931"},
      {"14:30", 1, "31", "2031", "14300002312031"},  // no calendar check
      // Each number between colons is written back with two digits at least, and they must
      // join to four: no colon at all is as good as one, leading zeros are not kept.
      {"1230", 0, "1", "2030", "12300001012030"},
      {"9:30", 0, "1", "2030", "09300001012030"},
      {":1230", 0, "1", "2030", "12300001012030"},
      {"0930", 0, "1", "2030", ""},
      {"930", 0, "1", "2030", ""},
      {"2460", 0, "1", "2030", ""},
      {"123:4", 0, "1", "2030", ""},
      {"25:99", 2, "4", "2031", ""},
      {"24:00", 2, "4", "2031", ""},
      {"12:60", 2, "4", "2031", ""},
      {"1:2:3", 2, "4", "2031", ""},
      {"14:30", 0, "", "2031", ""},
      {"14:30", 0, "0", "2031", ""},
      {"14:30", 2, "45", "2031", ""},
      {"14:30", 0, "1", "203", ""},
      {"14:30", 0, "1", "1930", ""},
      {"14:30", 0, "1", "2132", ""},
      {"", 0, "1", "2031", ""},
  };
  for (const DateCase& c : cases) {
    ScheduleFields f{c.month, c.day, c.year, c.time, 2031};
    const std::optional<QString> d = f.buildDateStr();
    // No date turns into a null QString, which compares equal to the empty text of a refused row.
    // The loop goes on after a mismatch, so the streamed fields name the row.
    EXPECT_EQ(d.value_or(QString()), QString::fromLatin1(c.expected)) << c.time << " " << c.day << " " << c.year;
  }
}

// At 23:40 the hour wraps to 00:00 while the day field keeps the 5th. March is index 2.
TEST(ScheduleFieldsTest, DefaultsAreTodayAndTheNextFullHour) {
  const ScheduleFields f = ScheduleFields::defaults(at(2031, 3, 5, 23, 40));
  EXPECT_EQ(f.monthIndex, 2);
  EXPECT_EQ(f.day, "5");
  EXPECT_EQ(f.year, "2031");
  EXPECT_EQ(f.time, "00:00");
  EXPECT_EQ(f.thisYear, 2031);
  EXPECT_EQ(ScheduleFields::defaults(at(2031, 3, 5, 9, 10)).time, "10:00");
}

class SystemResetLogicTest : public testing::Test {
 protected:
  // Declared before logic, whose initialiser uses it, so it is built first and destroyed last.
  ScriptedMaintenanceRequests app;
  SystemResetLogic logic{app, [] { return at(2031, 3, 5, 14, 10); }};
};

// Start only announces the reset. The request goes out on the tenth settle tick, which leaves nine
// ticks with an empty call log.
TEST_F(SystemResetLogicTest, IdleThenImmediateResetAfterTheCountdown) {
  logic.create();
  EXPECT_EQ(logic.statusLine(), "System Reset:  Ready");
  EXPECT_FALSE(logic.view().buttonEnabled);
  EXPECT_FALSE(logic.fieldsEnabled());
  EXPECT_EQ(logic.fields().time, "15:00");

  logic.setImmediate(true);
  EXPECT_TRUE(logic.view().buttonEnabled);
  EXPECT_FALSE(logic.fieldsEnabled());
  // Taking the choice back disables Start again, so the button follows the selection and does not
  // stay on.
  logic.setImmediate(false);
  EXPECT_FALSE(logic.view().buttonEnabled);
  logic.setImmediate(true);
  logic.start();
  EXPECT_EQ(logic.view().status, "The System Will Now Reset");
  EXPECT_TRUE(app.calls.isEmpty());
  ticks(logic, MaintScreenLogic::SettleTimer, 9);
  EXPECT_TRUE(app.calls.isEmpty());
  logic.tick(MaintScreenLogic::SettleTimer);
  // The order matters: the reset is requested first, and the link is dropped only after it was
  // accepted.
  EXPECT_EQ(app.calls, (QStringList{"initSystem 0", "disconnectZVK false"}));
  // After ten further ticks the screen is idle again, with the timer stopped and the immediate
  // choice cleared.
  ticks(logic, MaintScreenLogic::SettleTimer, 10);
  EXPECT_FALSE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
  EXPECT_FALSE(logic.immediate());
}

TEST_F(SystemResetLogicTest, ImmediateResetRefusedShowsTheCode) {
  logic.create();
  logic.setImmediate(true);
  logic.start();
  // Setting the refusal after start is early enough, because the request is not made until the
  // tenth tick.
  app.answer = false;
  app.operationCode = "0F";
  ticks(logic, MaintScreenLogic::SettleTimer, 10);
  EXPECT_EQ(logic.statusLine(), "System Reset:  Reset Failed (resCode = 0F)");
  EXPECT_FALSE(app.calls.contains("disconnectZVK false"));
}

// Unlike the immediate reset, a scheduled one is sent inside start, without a countdown.
TEST_F(SystemResetLogicTest, ScheduledResetSendsTheDateAtOnceAndAnswersARefusal) {
  logic.create();
  logic.setScheduled(true);
  EXPECT_TRUE(logic.fieldsEnabled());
  logic.fields().day.clear();
  // The test writes straight into the fields, so the logic must be told of the edit before the
  // button state is read.
  logic.fieldEdited(false);
  EXPECT_FALSE(logic.view().buttonEnabled);
  // Out of range: day 45, then the time 25:99. Start stays off and nothing is sent.
  logic.fields().day = "45";
  logic.fieldEdited(false);
  EXPECT_FALSE(logic.view().buttonEnabled);
  // The day is valid again here, so the time alone keeps Start off.
  logic.fields().day = "31";
  logic.fields().time = "25:99";
  logic.fieldEdited(false);
  EXPECT_FALSE(logic.view().buttonEnabled);
  // Calling start while the button is off must send nothing, so the check does not rest on the
  // button alone.
  logic.start();
  EXPECT_TRUE(app.calls.isEmpty());
  logic.fields().time = "15:00";
  // Index 1 with day 31 makes 31 February, which is accepted because the date text has no calendar
  // check. It is sent as 1500, 00, 02, 31, 2031.
  logic.fields().monthIndex = 1;
  logic.fieldEdited(false);
  ASSERT_TRUE(logic.view().buttonEnabled);
  logic.start();
  EXPECT_EQ(app.calls, QStringList{"resetSystemWithDate 15000002312031 0"});
  EXPECT_EQ(logic.view().status, "The System Will Reset at the Scheduled Time");
  // The ten settle ticks that trigger an immediate reset must neither send a second request nor
  // change the text here.
  ticks(logic, MaintScreenLogic::SettleTimer, 10);
  EXPECT_EQ(logic.view().status, "The System Will Reset at the Scheduled Time");
  EXPECT_EQ(app.calls.size(), 1);

  app.answer = false;
  app.operationCode = "01";
  logic.setScheduled(true);
  logic.start();
  EXPECT_EQ(logic.view().status, "Reset Failed (resCode = 01)");
}

// ---------------------------------------------------------------- remote update

class SystemUpdateLogicTest : public testing::Test {
 protected:
  // A version that create lets through; 0x30499 is refused in the test for older software.
  SystemUpdateLogicTest() { app.version = 0x30500; }
  // The list callback only counts its calls, so a test must hand the rows to loadList itself. The
  // lambda captures the fixture, which must outlive the returned logic.
  SystemUpdateLogic make(bool testMode = false) {
    return SystemUpdateLogic(app, 6, testMode, [this] { ++listReads; }, [] { return at(2031, 3, 5, 14, 10); });
  }
  // Builds the given number of full rows, then one row with an empty version, and leaves the rest
  // unset. list(2) has versions "3.0", "3.1" and "", then seven empty optionals; list(0) begins
  // with the empty version.
  static std::array<std::optional<SystemUpdateLogic::ListEntry>, 10> list(int filled) {
    std::array<std::optional<SystemUpdateLogic::ListEntry>, 10> l;
    for (int i = 0; i <= filled && i < 10; ++i) {
      SystemUpdateLogic::ListEntry e;
      e.fieldCount = 4;
      const bool empty = i == filled;
      e.fields = {empty ? QString("") : QStringLiteral("3.%1").arg(i), QStringLiteral("2014/03/2%1").arg(i),
                  QStringLiteral("Release %1").arg(i), QStringLiteral("file%1.tgz").arg(i)};
      l[i] = e;
    }
    return l;
  }
  // From create to the list shown.
  void toList(SystemUpdateLogic& logic, int filled) {
    logic.create();
    logic.tick(MaintScreenLogic::StartTimer);
    app.operationCode = "FF";
    logic.tick(MaintScreenLogic::WaitTimer);
    ASSERT_EQ(listReads, 1);
    logic.loadList(list(filled));
  }
  ScriptedMaintenanceRequests app;
  int listReads = 0;
};

TEST_F(SystemUpdateLogicTest, OlderSoftwareIsRefusedWithoutARequest) {
  app.version = 0x30499;
  SystemUpdateLogic logic = make();
  logic.create();
  EXPECT_EQ(logic.statusLine(), "System Update:  Not Available for this ZVK System Software Version");
  EXPECT_FALSE(logic.isTimerRunning(MaintScreenLogic::StartTimer));
  EXPECT_TRUE(app.calls.isEmpty());
}

TEST_F(SystemUpdateLogicTest, ListIsRequestedReadAndShown) {
  SystemUpdateLogic logic = make();
  logic.create();
  EXPECT_EQ(logic.view().status, "Requesting List of Available Updates");
  logic.tick(MaintScreenLogic::StartTimer);
  EXPECT_EQ(app.calls, QStringList{"updateSystemSoftware [][][][]"});
  // The wait tick looks at the result code, so "FF" has to be in place before it.
  app.operationCode = "FF";
  logic.tick(MaintScreenLogic::WaitTimer);
  EXPECT_EQ(logic.view().status, "Retrieving List of Available Updates");
  logic.loadList(list(2));
  EXPECT_EQ(logic.view().status, "Ready");
  EXPECT_EQ(logic.rows()[1].version, "3.1");
  // The row came in as "2014/03/21"; slashes are shown as dots.
  EXPECT_EQ(logic.rows()[1].date, "2014.03.21");
  EXPECT_EQ(logic.rows()[2].version, "");
  EXPECT_FALSE(logic.view().buttonEnabled);
}

TEST_F(SystemUpdateLogicTest, EmptyFirstRowMeansNoUpdates) {
  SystemUpdateLogic logic = make();
  toList(logic, 0);
  EXPECT_EQ(logic.view().status, "No Updates Available");
  EXPECT_TRUE(logic.isTimerRunning(MaintScreenLogic::SettleTimer));
}

TEST_F(SystemUpdateLogicTest, ListRequestTimesOutAndStopsParsing) {
  SystemUpdateLogic logic = make();
  logic.create();
  logic.tick(MaintScreenLogic::StartTimer);
  // The result code stays null throughout, so the wait runs out within these 60 ticks.
  ticks(logic, MaintScreenLogic::WaitTimer, 60);
  EXPECT_EQ(logic.view().status, "Failed (Timed Out)");
  EXPECT_TRUE(app.calls.contains("stopParsing"));
}

TEST_F(SystemUpdateLogicTest, RefusedRequestsShowFailedNeverABusyText) {
  app.answer = false;
  SystemUpdateLogic logic = make();
  logic.create();
  logic.tick(MaintScreenLogic::StartTimer);
  EXPECT_EQ(logic.view().status, "Failed");
  app.operationCode = "05";
  // The same object can be created again after a failure and makes a new request, this time
  // failing with a code that has its own text.
  logic.create();
  logic.tick(MaintScreenLogic::StartTimer);
  EXPECT_EQ(logic.view().status, "Failed (Update File not Found on Host)");
}

TEST_F(SystemUpdateLogicTest, ImmediateInstallDownloadsThenResets) {
  SystemUpdateLogic logic = make();
  toList(logic, 2);
  logic.selectRow(1);
  logic.setImmediate(true);
  ASSERT_TRUE(logic.view().buttonEnabled);
  // toList left "FF" behind, the code that also ends the download below. Null keeps the next three
  // download ticks waiting.
  app.operationCode = QString();
  logic.start();
  EXPECT_EQ(app.calls.last(), "updateSystemSoftware [][][][file1.tgz]");
  EXPECT_EQ(logic.view().status, "Software Being Downloaded to System");
  EXPECT_EQ(logic.downloadTimeoutTicks(), 720);
  ticks(logic, MaintScreenLogic::DownloadTimer, 3);
  app.operationCode = "FF";
  logic.tick(MaintScreenLogic::DownloadTimer);
  EXPECT_EQ(logic.view().status, "Download Complete (The System Will Now Reset to Complete Installation)");
  ticks(logic, MaintScreenLogic::SettleTimer, 10);
  // Reset mode 1 goes with an installation, where the plain system reset sends 0. Only the last
  // two calls are compared, since the list and download requests come before them.
  EXPECT_EQ(app.calls.mid(app.calls.size() - 2), (QStringList{"initSystem 1", "disconnectZVK false"}));
  EXPECT_EQ(logic.view().status, "The System Will Now Reset");
}

TEST_F(SystemUpdateLogicTest, ScheduledInstallRefusedShowsTheResetFailure) {
  SystemUpdateLogic logic = make();
  toList(logic, 2);
  logic.selectRow(0);
  logic.setScheduled(true);
  app.operationCode = QString();
  logic.start();
  app.operationCode = "FF";
  // Refusing only now lets the download request through, so it is the scheduled reset that fails.
  // The untouched default fields give 15:00 on 5 March.
  app.answer = false;
  logic.tick(MaintScreenLogic::DownloadTimer);
  EXPECT_EQ(app.calls.last(), "resetSystemWithDate 15000003052031 1");
  EXPECT_EQ(logic.view().status, "Reset Failed (resCode = FF)");
}

TEST_F(SystemUpdateLogicTest, DownloadFailureCodesHaveTheirTexts) {
  EXPECT_EQ(SystemUpdateLogic::getUpdateErrorString("05"), "Failed (Update File not Found on Host)");
  EXPECT_EQ(SystemUpdateLogic::getUpdateErrorString("10"), "Failed (Not Supported by System Software)");
  // Codes without a text of their own fall back to the bare "Failed".
  EXPECT_EQ(SystemUpdateLogic::getUpdateErrorString("0F"), "Failed");
  EXPECT_EQ(SystemUpdateLogic::getUpdateErrorString("11"), "Failed");
}

TEST_F(SystemUpdateLogicTest, TestModeIsASettingShownInTheStatusLine) {
  SystemUpdateLogic normal = make(false);
  normal.create();
  EXPECT_FALSE(normal.isTestMode());
  EXPECT_TRUE(normal.statusLine().startsWith("System Update:  "));

  SystemUpdateLogic logic = make(true);
  logic.create();
  EXPECT_EQ(logic.statusLine(), "System Update (Test Mode):  Requesting List of Available Updates");
  logic.tick(MaintScreenLogic::StartTimer);
  // Test mode travels in the first argument, which is empty in a normal request.
  EXPECT_EQ(app.calls.last(), "updateSystemSoftware [Test Mode][][][]");
  app.operationCode = "FF";
  logic.tick(MaintScreenLogic::WaitTimer);
  logic.loadList(list(2));
  logic.setScheduled(true);
  ASSERT_TRUE(logic.view().buttonEnabled);  // no row needed: Start asks for the test list again
  logic.start();
  EXPECT_EQ(logic.view().status, "Requesting List of Available Updates");
  EXPECT_TRUE(logic.isTimerRunning(MaintScreenLogic::StartTimer));
}

}  // namespace
