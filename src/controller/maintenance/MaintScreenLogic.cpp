/*
 * Keeps the view and timer flags for the derived screens and hands each tick of a running timer to
 * their onTick. The setters only store values: tick() notifies by itself, while other entry points
 * must call notify() once their changes are complete.
 */
#include "controller/maintenance/MaintScreenLogic.h"

namespace zvk {

MaintScreenLogic::MaintScreenLogic(IMaintenanceRequests& app, QString statusPrefix)
    : m_app(app), m_prefix(std::move(statusPrefix)) {}

void MaintScreenLogic::tick(Timer t) {
  if (!m_running[t]) return;
  // Counted before onTick, which therefore sees 1 on the first tick after a start.
  const int count = ++m_counts[t];
  onTick(t, count);
  notify();
}

void MaintScreenLogic::setStatus(const QString& text) { m_view.status = text.isNull() ? QStringLiteral("null") : text; }

void MaintScreenLogic::setButton(const QString& text, bool enabled) {
  m_view.buttonText = text;
  m_view.buttonEnabled = enabled;
}

void MaintScreenLogic::setBar(int value, int max, const QString& text) {
  m_view.barValue = value;
  m_view.barMax = max;
  m_view.barText = text;
}

void MaintScreenLogic::setInputsEnabled(bool on) { m_view.inputsEnabled = on; }

void MaintScreenLogic::startTimer(Timer t) {
  // Each start is a new timer: its count begins again.
  m_running[t] = true;
  m_counts[t] = 0;
}

void MaintScreenLogic::stopTimer(Timer t) { m_running[t] = false; }

void MaintScreenLogic::notify() {
  if (changed) changed();
}

}  // namespace zvk
