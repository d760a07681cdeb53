/*
 * Runs a remote update as a chain of requests and timed waits. create() starts StartTimer, whose
 * tick asks for the list and starts WaitTimer; when the system reports success, the retrieve
 * callback is called and loadList fills the rows. start() sends the chosen file name and waits on
 * DownloadTimer, after which the reset is either scheduled or left for SettleTimer to send.
 * SettleTimer also holds outcomes on show before the controls come back. During both waits, each
 * tick polls the operation code, the connect code and the connection state to choose the next
 * step.
 */
#include "controller/maintenance/SystemUpdateLogic.h"

#include "model/tree/FieldCount.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKSystemUpdateCanvas")

namespace {
// Ticks of the download wait per minute of the upgrade time-out (500 ms ticks).
constexpr int kTicksPerMinute = 120;
}  // namespace

SystemUpdateLogic::SystemUpdateLogic(IMaintenanceRequests& app, int upgradeTimeoutMins, bool testMode,
                                     std::function<void()> retrieveList, std::function<QDateTime()> now)
    : ScheduleScreenLogic(app,
                          testMode ? QStringLiteral("System Update (Test Mode):  ") : QStringLiteral("System Update:  "),
                          std::move(now)),
      m_retrieveList(std::move(retrieveList)),
      m_testMode(testMode),
      m_timeout2(upgradeTimeoutMins * kTicksPerMinute) {
  if (m_testMode) LOG4CXX_WARN(logger(), "System Update test mode is on: requests ask for the test list");
  setBar(0, 6, QString());
}

QString SystemUpdateLogic::getUpdateErrorString(const QString& code) {
  static const char* const kTexts[] = {
      "Failed (No Ethernet Connection)",       "Failed",
      "Failed (Could not Connect to Host)",    "Failed (Connection to Host Refused)",
      "Failed (Invalid Login Credentials)",    "Failed (Update File not Found on Host)",
      "Failed (File Size Error)",              "Failed (File Download Error)",
      "Failed (File Verification Error)",      "Failed (Domain Name Cannot be Resolved)",
      "Failed (Not Supported by System Software)",
  };
  // Codes are compared as two decimal digits: 3 becomes "03" and gives the refused connection. A
  // code such as "3" or "11" matches nothing and gives the plain text below.
  for (int i = 0; i <= 10; ++i)
    if (code == QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))) return QString::fromLatin1(kTexts[i]);
  return QStringLiteral("Failed");
}

QString SystemUpdateLogic::modeText() const { return m_testMode ? QString::fromLatin1(kTestModeText) : QString(""); }

void SystemUpdateLogic::clearTable() {
  m_rows.fill(Row{});
  m_selected = -1;
}

void SystemUpdateLogic::create() {
  // A wait left over from an earlier showing must not act on the state reset here.
  for (Timer t : {StartTimer, WaitTimer, SettleTimer, DownloadTimer}) stopTimer(t);
  setBar(0, kListTimeoutTicks, QString());
  clearTable();
  const int version = m_app.getSystemVersionInt();
  m_systemOK = version > 0 && version >= kMinVersion;
  clearBoxes();
  setInputsEnabled(false);
  setButton(QStringLiteral("Start"), false);
  m_resetNow = false;
  if (m_systemOK) {
    // The request goes out on this timer's tick, after notify() below has let the widget show the
    // status.
    startTimer(StartTimer);
    setStatus(QStringLiteral("Requesting List of Available Updates"));
  } else {
    setStatus(QStringLiteral("Not Available for this ZVK System Software Version"));
  }
  notify();
}

// Leaves the current status standing for 10 ticks; onTick then sends a pending reset or gives the
// controls back.
void SystemUpdateLogic::startReturn() { startTimer(SettleTimer); }

// A lost connection takes precedence over an operation code, which is consulted only while the
// connection stands.
void SystemUpdateLogic::showRefusal() {
  const QString connectCode = m_app.getConnectResCode();
  const QString code = m_app.getOperationResultCode();
  const bool connected = m_app.isConnected();
  if (codeIs(connectCode, "FF") || !connected)
    setStatus(QStringLiteral("Failed (Connection Lost)"));
  else if (!code.isEmpty())
    setStatus(getUpdateErrorString(code));
  else
    setStatus(QStringLiteral("Failed"));  // never leave a busy text standing after a refusal
}

void SystemUpdateLogic::requestList() {
  // With an empty file name the request is for the list; start() uses the same call with a file
  // name to download.
  if (m_app.updateSystemSoftware(modeText(), QString(""), QString(""), QString(""))) {
    startTimer(WaitTimer);
  } else {
    showRefusal();
    startReturn();
  }
}

void SystemUpdateLogic::loadList(const std::array<std::optional<ListEntry>, kNumUpdates>& entries) {
  for (int i = 0; i < kNumUpdates; ++i) {
    // An absent entry leaves its row blank and the reading goes on, unlike an empty version, which
    // ends the list.
    if (!entries[i]) continue;
    const ListEntry& e = *entries[i];
    if (!checkFieldCount(logger(), e.fieldCount, QStringLiteral("9001"), 4)) continue;
    if (e.fields[0]) {
      m_rows[i].version = *e.fields[0];
      // An empty version marks the end of the list. In entry 0 it means there are no updates; in
      // entry 3, rows 0 to 2 stand and the rest stay blank.
      if (e.fields[0]->isEmpty()) {
        if (i == 0) {
          setStatus(QStringLiteral("No Updates Available"));
          startReturn();
          notify();
          return;
        }
        break;
      }
    }
    // Dates are shown with dots: "01/31/2024" becomes "01.31.2024".
    if (e.fields[1]) m_rows[i].date = QString(*e.fields[1]).replace(QLatin1Char('/'), QLatin1Char('.'));
    if (e.fields[2]) m_rows[i].description = *e.fields[2];
    if (e.fields[3]) m_rows[i].fileName = *e.fields[3];
  }
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void SystemUpdateLogic::updateDataFields(bool refresh) {
  refreshFields(refresh);
  const bool oneBox = immediate() || scheduled();
  const bool rowOk = m_selected >= 0 && !m_rows[m_selected].fileName.isEmpty();
  // In test mode the scheduled box alone enables Start, since start() then only asks for the list
  // again. Otherwise a box, a valid date and a row with a file name are needed, even for an
  // immediate update.
  const bool enabled = oneBox && ((scheduled() && m_testMode) || (m_fields.buildDateStr() && rowOk));
  setButton(QStringLiteral("Start"), enabled);
}

void SystemUpdateLogic::selectRow(int row) {
  // Any row outside 0 to 9 becomes -1, no selection, so that m_selected can index m_rows once it
  // is known not to be negative.
  m_selected = row >= 0 && row < kNumUpdates ? row : -1;
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void SystemUpdateLogic::start() {
  if (!m_view.buttonEnabled) return;
  setStatus(QStringLiteral("Ready"));
  const int row = m_selected;
  // The bar's maximum is the download limit: a time-out of 10 minutes gives 10 * 120 = 1200 ticks.
  setBar(0, m_timeout2, QString());
  const std::optional<QString> d = m_fields.buildDateStr();
  if (scheduled() && m_testMode) {
    // The test list is asked for again instead of installing.
    setBar(0, kListTimeoutTicks, QString());
    clearTable();
    clearBoxes();
    setInputsEnabled(false);
    setButton(QStringLiteral("Start"), false);
    m_resetNow = false;
    startTimer(StartTimer);
    setStatus(QStringLiteral("Requesting List of Available Updates"));
  } else if (d && row >= 0) {
    m_resetNow = false;
    setInputsEnabled(false);
    // While the button is disabled, start() returns at its first line, so no second request can go
    // out during the download.
    setButton(QStringLiteral("Cancel"), false);
    if (m_app.updateSystemSoftware(modeText(), QString(""), QString(""), m_rows[row].fileName)) {
      startTimer(DownloadTimer);
      setStatus(QStringLiteral("Software Being Downloaded to System"));
    } else {
      showRefusal();
      startReturn();
    }
  } else {
    setStatus(QStringLiteral("Failed (Invalid Date Selected)"));
    startReturn();
  }
  notify();
}

void SystemUpdateLogic::resetFailed(const QString& rc) {
  LOG4CXX_ERROR(logger(), "System Update:  Reset Failed,  resCode = " << rc);
  setStatus(QStringLiteral("Reset Failed (resCode = ") + rc + QStringLiteral(")"));
}

void SystemUpdateLogic::onTick(Timer t, int count) {
  switch (t) {
    case StartTimer:
      stopTimer(StartTimer);
      requestList();
      return;
    case WaitTimer:
    case DownloadTimer: {
      setBar(count, m_view.barMax, m_view.barText);
      LOG4CXX_DEBUG(logger(), "timer incremented: " << count);
      const QString code = m_app.getOperationResultCode();
      const QString connectCode = m_app.getConnectResCode();
      const bool connected = m_app.isConnected();
      // "FF" has opposite meanings in the two codes: as connect code it is a lost connection, as
      // operation code, further down, it is success.
      if (codeIs(connectCode, "FF")) {
        stopTimer(t);
        setStatus(QStringLiteral("Failed (Connection Lost)"));
        startReturn();
        return;
      }
      const int limit = t == WaitTimer ? kListTimeoutTicks : m_timeout2;
      // No code on a standing connection means no outcome yet. The list may take 60 ticks, 30
      // seconds; a download has m_timeout2 ticks.
      if (code.isEmpty() && connected) {
        if (count < limit) return;
        stopTimer(t);
        m_app.stopParsing();
        setStatus(t == WaitTimer ? QStringLiteral("Failed (Timed Out)") : QStringLiteral("Failed (Timed out)"));
        startReturn();
        return;
      }
      stopTimer(t);
      if (!connected) {
        setStatus(QStringLiteral("Failed (Connection Lost)"));
      } else if (!codeIs(code, "FF")) {
        setStatus(getUpdateErrorString(code));
        if (t == DownloadTimer) setBar(0, m_timeout2, QString());
      } else if (t == WaitTimer) {
        // The system has the list: read it from program 9001.
        setStatus(QStringLiteral("Retrieving List of Available Updates"));
        setBar(0, kListTimeoutTicks, QString());
        if (m_retrieveList) m_retrieveList();
        // Returns without SettleTimer: the controls stay disabled until loadList arrives and
        // enables them.
        return;
      } else {
        const std::optional<QString> d = m_fields.buildDateStr();
        setBar(1, 1, QString());
        if (scheduled() && d) {
          if (m_app.resetSystemWithDate(*d, 1))
            setStatus(QStringLiteral(
                "Download Complete (The System Will Reset at Scheduled Time to Complete Installation)"));
          else
            resetFailed(codeText(m_app.getOperationResultCode()));
        } else {
          setStatus(QStringLiteral("Download Complete (The System Will Now Reset to Complete Installation)"));
          // The reset is sent by the SettleTimer case, 10 ticks after this message appears.
          m_resetNow = true;
        }
      }
      startReturn();
      return;
    }
    case SettleTimer:
      if (count < kReturnTicks) return;
      stopTimer(SettleTimer);
      if (m_resetNow) {
        if (m_app.initSystem(1)) {
          clearBoxes();
          setStatus(QStringLiteral("The System Will Now Reset"));
          m_app.disconnectZVK(false);
        } else {
          resetFailed(codeText(m_app.getOperationResultCode()));
        }
        m_resetNow = false;
        // Shows the result of the reset request for another 10 ticks; m_resetNow is cleared first,
        // or the request would be sent again.
        startTimer(SettleTimer);
        return;
      }
      setBar(0, m_timeout2, QString());
      // With both boxes clear, the update below leaves Start disabled until the user ticks one.
      // The rows and the selection are kept.
      clearBoxes();
      updateDataFields(true);
      return;
    case TimerCount:
      return;
  }
}

}  // namespace zvk
