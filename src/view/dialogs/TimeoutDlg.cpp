/*
 * Shows a modal progress bar that a one-second timer advances, and ends by hiding itself with a
 * result code. The timer starts in the constructor, and its ticks go to the virtual
 * actionPerformed(): the base just counts up to the maximum, while the two descendants call
 * watchOperation(), which also polls the probe for an answer or a lost link. Whatever ends the
 * wait stops the timer, stores m_result and hides the dialog without accept() or done(), so
 * callers read getResult() rather than the QDialog result.
 */
#include "view/dialogs/TimeoutDlg.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGridLayout>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "utils/Log.h"
#include "view/dialogs/DialogPlacement.h"

namespace zvk {

// The three functions keep the raw pointer, so the application must outlive the dialog that holds
// the probe. With a null application the code is empty and the link counts as down, which ends a
// watching dialog on its first tick with 2.
OperationProbe OperationProbe::of(ZVKAdminApp* app) {
  OperationProbe probe;
  probe.resultCode = [app]() { return app ? app->getOperationResultCode() : QString(); };
  probe.isConnected = [app]() { return app && app->isConnected(); };
  probe.stopParsing = [app]() {
    if (app && app->getZVKData()) app->getZVKData()->stopParsing();
  };
  return probe;
}

TimeoutDlg::TimeoutDlg(QWidget* owner, const QString& title, ZVKAdminApp* app, int seconds)
    : TimeoutDlg(owner, title, OperationProbe::of(app), seconds) {}

TimeoutDlg::TimeoutDlg(QWidget* owner, const QString& title, OperationProbe probe, int seconds)
    : QDialog(owner), m_maximum(seconds), m_probe(std::move(probe)) {
  build(title, seconds);
}

TimeoutDlg::~TimeoutDlg() = default;

void TimeoutDlg::build(const QString& title, int seconds) {
  setModal(true);
  setWindowTitle(title);
  m_timer = new QTimer(this);
  m_timer->setInterval(TICK_MS);
  // The lambda makes a virtual call when the tick arrives, after construction is finished, so a
  // descendant's actionPerformed() is the one that runs.
  connect(m_timer, &QTimer::timeout, this, [this]() { actionPerformed(); });
  m_result = 1;

  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(0, 0, 0, 0);
  content->addSpacing(5);
  // The bar keeps its 420 pixels inside the panel's 2-pixel margins, so the panel is 4
  // pixels wider than the bar (a 420-pixel panel would cut the bar's right end).
  constexpr int kBarWidth = 420, kMargin = 2;
  auto* barPanel = new QWidget(this);
  barPanel->setFixedSize(kBarWidth + 2 * kMargin, 70);
  auto* grid = new QGridLayout(barPanel);
  m_progressBar = new QProgressBar(barPanel);
  m_progressBar->setFixedSize(kBarWidth, 22);
  m_progressBar->setRange(0, seconds);
  m_progressBar->setValue(0);
  m_progressBar->setTextVisible(false);
  grid->addWidget(m_progressBar, 0, 0, Qt::AlignLeft);
  grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  grid->setColumnStretch(0, 1);
  content->addWidget(barPanel, 0, Qt::AlignHCenter | Qt::AlignTop);
  content->addStretch(1);

  m_timer->start();
  setFixedSize(450, 130);
  centreOnOwner(this);
}

bool TimeoutDlg::isTimerActive() const { return m_timer->isActive(); }

void TimeoutDlg::setTickInterval(int ms) { m_timer->setInterval(ms); }

// The count may pass the bar's maximum, for instance with 0 seconds, where the first tick makes it
// 1; the bar is then held at its maximum, because QProgressBar ignores a value outside its range.
void TimeoutDlg::countTick() {
  ++m_count;
  m_progressBar->setValue(std::min(m_count, m_progressBar->maximum()));
  LOG4CXX_DEBUG(log::get(loggerName()), "timer incremented: " << m_count);
}

// Hiding a dialog that runs in exec() also ends that call, so m_result has to be set before
// hide().
void TimeoutDlg::finish(int result) {
  m_timer->stop();
  m_result = result;
  hide();
}

// The timer is stopped before the probe is called, so no further tick can be raised while the
// engine is being told to give up.
void TimeoutDlg::timeOut() {
  m_timer->stop();
  if (m_probe.stopParsing) m_probe.stopParsing();
  finish(1);
}

// With a maximum of 10, ticks 1 to 9 pause and return, and tick 10 ends the dialog.
void TimeoutDlg::actionPerformed() {
  countTick();
  if (m_count >= m_maximum) {
    timeOut();
    return;
  }
  QThread::msleep(TICK_PAUSE_MS);
}

// The code and the link are read once per tick and the same values go to resultFor(), so the
// decision to end and the result agree. While the link is up, resultFor() is reached with a
// non-empty code.
void TimeoutDlg::watchOperation() {
  countTick();
  const QString code = m_probe.resultCode ? m_probe.resultCode() : QString();
  const bool connected = m_probe.isConnected && m_probe.isConnected();
  // An answer on the last tick wins over the time-out.
  if (!code.isEmpty() || !connected) {
    finish(resultFor(code, connected));
    return;
  }
  if (m_count >= m_maximum) {
    timeOut();
    return;
  }
  QThread::msleep(TICK_PAUSE_MS);
}

int TimeoutDlg::resultFor(const QString& code, bool connected) const {
  (void)code;
  return connected ? 1 : 2;
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer gets here by way
// of closeEvent().
void TimeoutDlg::close() {
  m_timer->stop();
  m_result = -1;
  hide();
}

void TimeoutDlg::closeEvent(QCloseEvent* event) {
  // Only the dialog's own end hides it; the window's close box means "closed by the user".
  event->ignore();
  close();
}

void TimeoutDlg::reject() {
  // Escape is the user closing the window too.
  close();
}

// --- NetworkTimeSyncDlg ---

NetworkTimeSyncDlg::NetworkTimeSyncDlg(QWidget* owner, ZVKAdminApp* app, int seconds)
    : TimeoutDlg(owner, TITLE, app, seconds) {}
NetworkTimeSyncDlg::NetworkTimeSyncDlg(QWidget* owner, OperationProbe probe, int seconds)
    : TimeoutDlg(owner, TITLE, std::move(probe), seconds) {}

void NetworkTimeSyncDlg::actionPerformed() { watchOperation(); }

// A lost link is tested first, so "FF" read on the same tick still gives 2. Any other answer gives
// 3, whatever its value.
int NetworkTimeSyncDlg::resultFor(const QString& code, bool connected) const {
  if (!connected) return 2;
  return code.compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0 ? 0 : 3;
}

// --- TestSMTPDlg ---

TestSMTPDlg::TestSMTPDlg(QWidget* owner, ZVKAdminApp* app, int seconds) : TimeoutDlg(owner, TITLE, app, seconds) {}
TestSMTPDlg::TestSMTPDlg(QWidget* owner, OperationProbe probe, int seconds)
    : TimeoutDlg(owner, TITLE, std::move(probe), seconds) {}

void TestSMTPDlg::actionPerformed() { watchOperation(); }

// "0A" is read as hexadecimal and returns 10. "02" returns 1, not 2, which keeps a system answer
// from being taken for a lost link.
int TestSMTPDlg::resultFor(const QString& code, bool connected) const {
  if (!connected) return 2;
  if (code.compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return 0;
  // "03" to "0f": the system's reasons, 3 to 15; any other code leaves the time-out's 1.
  if (code.size() == 2 && code.at(0) == u'0') {
    bool ok = false;
    const int value = code.toInt(&ok, 16);
    if (ok && value >= 3 && value <= 15) return value;
  }
  return 1;
}

}  // namespace zvk
