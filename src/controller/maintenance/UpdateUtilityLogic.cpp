#include "controller/maintenance/UpdateUtilityLogic.h"

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKUpdateUtilityDlg")

UpdateUtilityLogic::UpdateUtilityLogic(Ports ports, int upgradeTimeoutMins)
    : m_ports(std::move(ports)), m_pollLimit(std::max(1, upgradeTimeoutMins) * 60000 / kPollMs) {
  m_status = QStringLiteral("Select an update package");
}

void UpdateUtilityLogic::set(const QString& status) {
  m_status = status;
  if (changed) changed();
}

void UpdateUtilityLogic::choose(const QString& path) {
  if (m_running) return;
  m_refusedForOther = false;
  m_path = path.trimmed();
  QString why;
  m_kind = m_path.isEmpty() || !m_ports.classify ? PackageKind::Invalid : m_ports.classify(m_path, &why);
  m_startEnabled = m_kind != PackageKind::Invalid;
  if (m_startEnabled) {
    set(QStringLiteral("Ready"));
  } else {
    LOG4CXX_ERROR(logger(), "Update package refused: " << m_path << " " << why);
    set(why.isEmpty() ? QStringLiteral("Invalid update package") : QStringLiteral("Invalid update package: ") + why);
  }
}

void UpdateUtilityLogic::start() {
  if (!m_startEnabled || m_running) return;
  if (m_ports.updateUnderWay && m_ports.updateUnderWay()) {
    // The update connection would end the update under way half sent or half installed.
    // Start stays offered for when that update has ended.
    LOG4CXX_ERROR(logger(), "Start refused: an update is still in progress");
    m_refusedForOther = true;
    set(QStringLiteral("An update is still in progress"));
    return;
  }
  m_refusedForOther = false;
  if (m_ports.confirmStart && !m_ports.confirmStart()) {
    LOG4CXX_DEBUG(logger(), "Start cancelled by the user");
    return;
  }
  m_running = true;
  m_queued = false;
  m_startEnabled = false;
  m_percent = 0;
  m_polls = 0;
  if (m_ports.connectForUpdate && m_ports.connectForUpdate()) {
    set(QStringLiteral("Connecting"));
  } else {
    m_running = false;
    m_startEnabled = true;
    set(QStringLiteral("Update Failure: No Connection"));
  }
}

void UpdateUtilityLogic::stateEvent(int state) {
  if (!m_running) {
    // The update that Start was refused for has ended, and its session with it: the
    // refusal no longer holds, and the package chosen is ready to be sent.
    if (m_refusedForOther && !(m_ports.updateUnderWay && m_ports.updateUnderWay())) {
      m_refusedForOther = false;
      if (m_startEnabled) set(QStringLiteral("Ready"));
    }
    return;
  }
  switch (state) {
    case APP_ONLINE_NOACTIVE:
      if (m_queued) return;
      m_queued = true;
      if (m_ports.xferZip && m_ports.xferZip(m_path, m_kind == PackageKind::TwoStage)) {
        set(QStringLiteral("Sending Update"));
      } else {
        // Nothing was queued: the update connection is let go, or it would stand idle with
        // the program taking itself for connected.
        m_running = false;
        if (m_ports.disconnect) m_ports.disconnect();
        m_startEnabled = true;
        set(QStringLiteral("Update Failure"));
      }
      return;
    case APP_XFER_COMPLETE:
      m_polling = true;
      m_polls = 0;
      set(QStringLiteral("Installing Update"));
      return;
    case APP_XFER_PARTIAL:
      // The first stage of a two-stage package is in: the system restarts into its second
      // stage and prompts again, and the update thread sends the package once more. A
      // system that never comes back ends in the time-out, as an installation does.
      m_polling = true;
      m_polls = 0;
      set(QStringLiteral("Waiting for the Second Stage"));
      return;
    case APP_XFER_INPROGRESS:
      // The second stage's transfer has begun: the sender's own time-outs bound it.
      if (!m_polling) return;
      m_polling = false;
      set(m_status);
      return;
    case APP_XFER_FAILED:
      m_polling = false;
      m_running = false;
      if (m_ports.disconnect) m_ports.disconnect();
      m_startEnabled = true;
      set(QStringLiteral("Update Failure: Transfer Incomplete"));
      return;
    case APP_UPDATE_CONNECT_FAILED:
      if (m_ports.stopConnect) m_ports.stopConnect();
      // The failed connection's state is left as any update's end is: in it the program
      // would refuse a new configuration and a new connection.
      if (m_ports.disconnect) m_ports.disconnect();
      m_running = false;
      m_startEnabled = true;
      set(QStringLiteral("Update Failure: No Connection"));
      return;
    default:
      return;
  }
}

void UpdateUtilityLogic::progress(const QString& fileEntry, int blocksSent, int blocksTotal) {
  if (!m_running || blocksTotal <= 0) return;
  m_percent = static_cast<int>(static_cast<qint64>(blocksSent) * 100 / blocksTotal);
  set(QStringLiteral("File: ") + fileEntry + QStringLiteral("  ") + QString::number(m_percent) + QStringLiteral("%"));
}

void UpdateUtilityLogic::poll() {
  if (!m_polling) return;
  ++m_polls;
  const bool done = m_ports.isUpdateComplete && m_ports.isUpdateComplete();
  const bool failed = m_ports.isUpdateFail && m_ports.isUpdateFail();
  if (!done && !failed && m_polls < m_pollLimit) return;
  m_polling = false;
  m_running = false;
  // However the update ended, its session is over: the updater has finished, or is given
  // up, and the program must be free to connect again.
  if (m_ports.disconnect) m_ports.disconnect();
  m_startEnabled = true;
  if (done && !failed) {
    set(QStringLiteral("Update Complete"));
    return;
  }
  LOG4CXX_ERROR(logger(), "Last check point in update was: " << (m_ports.lastCheckPoint ? m_ports.lastCheckPoint() : -1));
  set(failed ? QStringLiteral("Update Failure") : QStringLiteral("Update Failure: Timeout"));
}

}  // namespace zvk
