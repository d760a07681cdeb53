#include "controller/maintenance/DBBackupLogic.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <utility>

#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKDBBackupCanvas")

namespace {
bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
qsizetype lastSeparator(const QString& s) { return std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\')); }

}  // namespace

DBBackupLogic::DBBackupLogic(IMaintenanceRequests& app, bool restore, Ports ports)
    : MaintScreenLogic(app, restore ? QStringLiteral("Database Restore:  ") : QStringLiteral("Database Backup:  ")),
      m_restore(restore),
      m_ports(std::move(ports)) {}

int DBBackupLogic::percent(double received, double total, bool* over) {
  if (over) *over = false;
  if (total <= 0) return 0;
  const double p = received / total * 100.0;
  if (p > 100.0) {
    LOG4CXX_ERROR(logger(), "Percent received over 100!");
    if (over) *over = true;
    return static_cast<int>(p);
  }
  if (p <= 99.5 || p == 100.0) return static_cast<int>(std::floor(p + 0.5));
  return 99;
}

void DBBackupLogic::create(const QString& folder, int totalLoadCount) {
  stopTimer(SettleTimer);
  m_cancel = false;
  m_manualFileEntry = false;
  m_fileSave = true;
  m_totalItemsRetrieveCnt = totalLoadCount;
  m_folder = folder;
  if (!m_folder.isEmpty() && !isSeparator(m_folder.back())) m_folder += QLatin1Char('/');
  m_fileName = m_folder;
  setStatus(QStringLiteral("Ready"));
  enableCancelBtn();
  resetTotalProgressBar();
  notify();
}

void DBBackupLogic::enableCancelBtn() {
  setInputsEnabled(true);
  m_fileName = m_fileName.trimmed();
  setButton(QStringLiteral("Start"), !m_fileName.isEmpty() && !isSeparator(m_fileName.back()));
}

void DBBackupLogic::resetTotalProgressBar() {
  setBar(0, m_totalItemsRetrieveCnt > 0 ? m_totalItemsRetrieveCnt : 1, QString());
}

void DBBackupLogic::setTotalProgressBarToMax() { setBar(1, 1, QStringLiteral("100%")); }

void DBBackupLogic::typed(const QString& text) {
  m_manualFileEntry = true;
  m_fileName = text;
  enableCancelBtn();
  notify();
}

void DBBackupLogic::chosen(const QString& fileName, bool zvkFilter) {
  QString name = fileName;
  if (zvkFilter && !name.mid(lastSeparator(name) + 1).contains(QLatin1Char('.'))) name += QStringLiteral(".zvk");
  if (!m_restore && QFileInfo::exists(name)) {
    LOG4CXX_DEBUG(logger(), "File already exists: " << name);
    // The old file stays until the new one has been written in its place.
    if (m_ports.confirmOverwrite && !m_ports.confirmOverwrite(name)) {
      LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.\n");
      name.clear();
    }
  }
  const bool manual = m_manualFileEntry;
  m_manualFileEntry = false;
  if (!name.isEmpty() && qualifyFileField(name)) {
    if (m_ports.storeFolder) m_ports.storeFolder(m_folder);
  } else {
    m_manualFileEntry = manual;
    LOG4CXX_ERROR(logger(), "Chosen file was null for backup/restore");
  }
  setStatus(QStringLiteral("Ready"));
  enableCancelBtn();
  notify();
}

bool DBBackupLogic::qualifyFileField(const QString& text) {
  QString name = text.trimmed();
  if (name.isEmpty() || isSeparator(name.back())) return false;
  if (!name.contains(QLatin1Char(':')) && lastSeparator(name) < 0) {
    m_manualFileEntry = true;
    name = m_folder + name;
  }
  if (m_manualFileEntry && !name.mid(lastSeparator(name) + 1).contains(QLatin1Char('.'))) name += QStringLiteral(".zvk");
  const QFileInfo info(name);
  if (!info.exists()) {
    if (m_restore) return false;
    // A probe file beside the target tells whether the folder can be written; the target
    // itself is never created or removed here.
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.zvkprobe_XXXXXX"));
    if (!probe.open()) {
      LOG4CXX_DEBUG(logger(), "Unable to create file: " << name);
      return false;
    }
  }
  const qsizetype sep = lastSeparator(name);
  if (sep >= 0) m_folder = name.left(sep + 1);
  m_fileName = name;
  return true;
}

void DBBackupLogic::settle() {
  if (!isTimerRunning(SettleTimer)) startTimer(SettleTimer);
}

void DBBackupLogic::cancel() {
  m_cancel = true;
  setStatus(QStringLiteral("Cancel Requested"));
  if (m_restore) {
    if (m_ports.stopSend) m_ports.stopSend();
  } else if (m_ports.stopReceive) {
    m_ports.stopReceive();
  }
  setButton(m_view.buttonText, false);
  notify();
}

void DBBackupLogic::start() {
  if (!m_view.buttonEnabled) return;
  if (m_view.buttonText == QLatin1String("Cancel")) {
    cancel();
    return;
  }
  bool valid = qualifyFileField(m_fileName);
  if (valid && !m_restore && QFileInfo::exists(m_fileName)) {
    LOG4CXX_DEBUG(logger(), "File already exists: " << m_fileName);
    if (m_ports.confirmOverwrite && !m_ports.confirmOverwrite(m_fileName)) {
      LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
      m_fileName = m_folder;
      valid = false;
    }
  }
  if (!valid) {
    LOG4CXX_ERROR(logger(), "Invalid backup file");
    setStatus(m_restore ? QStringLiteral("File Error") : QStringLiteral("No File Selected"));
    setButton(m_view.buttonText, false);
    settle();
    notify();
    return;
  }
  if (!m_app.isConnected()) {
    // The link was lost since the screen was shown: nothing can be read or sent, and the
    // configuration held stays as it is.
    LOG4CXX_ERROR(logger(), (m_restore ? "Database Restore:  " : "Database Backup:  ") << "not connected");
    setStatus(QStringLiteral("Failed"));
    setButton(m_view.buttonText, false);
    settle();
    notify();
    return;
  }
  setStatus(QStringLiteral("Ready"));
  if (m_ports.storeFolder) m_ports.storeFolder(m_folder);
  m_cancel = false;
  if (m_restore) {
    m_totalMsgCnt = 0;
    m_msgSentCnt = 0;
    // The model's counts start from nothing too: a message sent earlier in the session (the
    // subscription at login) would otherwise be counted among the restore's, and a send
    // that failed before (an earlier Apply's) among its failures.
    if (m_ports.resetSendCounts) m_ports.resetSendCounts();
    resetTotalProgressBar();
    setStatus(QStringLiteral("In Progress"));
    m_app.closeZVKDataOnly();
    const OpenResult r = m_ports.fileOpen ? m_ports.fileOpen(m_fileName) : OpenResult::Problem;
    if (r == OpenResult::Loaded) {
      setInputsEnabled(false);
      if (m_ports.sendData && m_ports.sendData()) {
        setButton(QStringLiteral("Cancel"), true);
      } else {
        m_app.closeZVKDataOnly();
        setStatus(QStringLiteral("Cancelled"));
        setButton(QStringLiteral("Cancel"), false);
        settle();
      }
    } else {
      QString text;
      if (r == OpenResult::OtherSystemType) {
        LOG4CXX_ERROR(logger(), "FileOpen: incompatible fileSysType");
        text = QStringLiteral("Cannot restore file for system type: ") +
               (m_ports.fileSystemType ? m_ports.fileSystemType() : QString()) + QStringLiteral(" while connected to ") +
               (m_ports.connectedSystemType ? m_ports.connectedSystemType() : QString());
      } else {
        LOG4CXX_ERROR(logger(), "FileOpen: problem");
        text = QStringLiteral("Database Restore for file: ") + m_fileName;
        // Why the file was refused, on a second line, as an open from the File menu says it.
        const QString reason = m_ports.fileError ? m_ports.fileError() : QString();
        if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
      }
      if (m_ports.errorBox) m_ports.errorBox(QStringLiteral("Database Restore Error"), text);
      // Nothing was sent: the screen stays usable for another file.
      setStatus(QStringLiteral("Failed"));
      enableCancelBtn();
    }
    notify();
    return;
  }
  setStatus(QStringLiteral("In Progress"));
  m_fileSave = false;
  m_groupReceived.clear();
  m_failedBefore = m_ports.failedGroups ? m_ports.failedGroups().size() : 0;
  m_totalItemsRetrieveCnt = m_ports.retrieveRemaining ? m_ports.retrieveRemaining() : 0;
  m_retrieveSeen = m_ports.isRetrieving && m_ports.isRetrieving();
  // Nothing queued for the backup while a retrieval is under way (a Retrieve, or a page's
  // read): every group still missing is queued or being read already, and the file waits
  // for that retrieval's end.
  if (m_totalItemsRetrieveCnt == 0 && m_ports.isRetrievalOver && !m_ports.isRetrievalOver())
    m_retrieveSeen = true;
  resetTotalProgressBar();
  setInputsEnabled(false);
  if ((m_ports.isAllData && m_ports.isAllData()) || (m_totalItemsRetrieveCnt == 0 && !m_retrieveSeen)) {
    setTotalProgressBarToMax();
    setButton(QStringLiteral("Cancel"), false);
    save();
    settle();
  } else {
    setButton(QStringLiteral("Cancel"), true);
  }
  notify();
}

void DBBackupLogic::save() {
  m_fileSave = true;
  setTotalProgressBarToMax();
  setStatus(QStringLiteral("Saving to File"));
  setButton(m_view.buttonText, false);
  notify();
  const bool saved = m_ports.fileSave && m_ports.fileSave(m_fileName);
  if (!saved) LOG4CXX_ERROR(logger(), "Database Backup:  saving " << m_fileName << " failed");
  setStatus(saved ? QStringLiteral("Complete") : QStringLiteral("Failed"));
}

void DBBackupLogic::retrievalFailed() {
  m_fileSave = true;
  QStringList failed = m_ports.failedGroups ? m_ports.failedGroups() : QStringList();
  // Only the failures of this backup's retrieval, unless the list was cleared meanwhile.
  if (failed.size() >= m_failedBefore) failed = failed.mid(m_failedBefore);
  failed.removeDuplicates();
  if (!failed.isEmpty() && std::all_of(failed.cbegin(), failed.cend(),
                                           [](const QString& g) { return PageCatalogue::isStatusGroup(g); })) {
    // Everything the file holds was read: the backup goes on without the status programs.
    LOG4CXX_ERROR(logger(), "Database Backup:  status programs not retrieved, not needed in the file: "
                                << failed.join(u','));
    save();
    settle();
    return;
  }
  LOG4CXX_ERROR(logger(), "Database Backup:  retrieval ended without all data, not retrieved: " << failed.join(u','));
  setStatus(failed.isEmpty() ? QStringLiteral("Failed")
                             : QStringLiteral("Failed (Not Retrieved: ") + failed.join(QStringLiteral(", ")) +
                                   QStringLiteral(")"));
  setButton(m_view.buttonText, false);
  settle();
}

void DBBackupLogic::stateEvent(int state, bool allData) {
  if (state == APP_ONLINE_WAITING_PART || state == APP_ONLINE_WAITING_ALL) {
    if (!m_restore && !m_fileSave) m_retrieveSeen = true;
    if (!m_restore && !allData) {
      setInputsEnabled(false);
      setButton(QStringLiteral("Cancel"), !m_cancel);
    }
  } else if (state == APP_ONLINE_SENDING) {
    if (m_restore) {
      setInputsEnabled(false);
      setButton(QStringLiteral("Cancel"), !m_cancel);
    }
  } else if (state == APP_ONLINE_ALLDATA || state == APP_ONLINE_PARTDATA) {
    if (m_cancel) {
      setStatus(QStringLiteral("Cancelled"));
      setTotalProgressBarToMax();
      setButton(m_view.buttonText, false);
    } else if (m_restore && m_totalMsgCnt > 0) {
      // A write the system answered counts as sent, though it may have refused to store a
      // program of it: those are listed as sends that failed.
      QStringList refused = m_ports.sendFailures ? m_ports.sendFailures() : QStringList();
      refused.removeDuplicates();
      if (m_msgSentCnt != m_totalMsgCnt) {
        LOG4CXX_ERROR(logger(), "Restore complete but counts are off:  totalMsgCnt = " << m_totalMsgCnt
                                                                                    << " msgSentCnt = " << m_msgSentCnt);
        setStatus(QStringLiteral("Failed"));
      } else if (!refused.isEmpty()) {
        LOG4CXX_ERROR(logger(), "Database Restore:  not sent or refused by the system: " << refused.join(u','));
        setStatus(QStringLiteral("Failed (Not Sent: ") + refused.join(QStringLiteral(", ")) + QStringLiteral(")"));
      } else {
        setStatus(QStringLiteral("Complete"));
      }
      setTotalProgressBarToMax();
      setButton(m_view.buttonText, false);
    } else if (!m_restore && allData && !m_fileSave) {
      save();
    } else if (!m_restore && !allData && !m_fileSave && m_retrieveSeen &&
               (!m_ports.isRetrievalOver || m_ports.isRetrievalOver())) {
      // The retrieval is over and some group is still missing: nothing more will come, so
      // the backup ends here rather than waiting for data that was refused. An end heard
      // while reads are still queued or under way is that of an earlier retrieval (one that
      // ended just as Start queued this backup's groups): this backup's own end follows.
      retrievalFailed();
    }
    if (m_view.barText == QLatin1String("100%")) settle();
  } else if ((state == APP_NOACTIVE || state == APP_OFFLINE) && m_view.buttonText == QLatin1String("Cancel") &&
             !isTimerRunning(SettleTimer)) {
    // The session ended under the running backup or restore (the link was lost): no answer
    // and no end of the transfer will come now, so the run ends here rather than standing
    // at "In Progress" with a Cancel nothing would answer.
    LOG4CXX_ERROR(logger(), (m_restore ? "Database Restore:  " : "Database Backup:  ")
                                << "the session ended before the " << (m_restore ? "restore" : "backup") << " did");
    m_fileSave = true;
    setStatus(m_cancel ? QStringLiteral("Cancelled") : QStringLiteral("Failed"));
    setButton(m_view.buttonText, false);
    settle();
  }
  notify();
}

void DBBackupLogic::retrieveProgress(int weightReceived) {
  if (m_restore || m_totalItemsRetrieveCnt <= 0) return;
  const int p = percent(weightReceived, m_totalItemsRetrieveCnt);
  setBar(weightReceived, m_totalItemsRetrieveCnt, QString::number(p) + QStringLiteral("%"));
  notify();
}

void DBBackupLogic::groupProgress(const QString& groupName, int loadedWeight, int groupWeight) {
  if (m_restore || m_fileSave || m_totalItemsRetrieveCnt <= 0) return;
  int& reached = m_groupReceived[groupName];
  const int now = std::clamp(loadedWeight, 0, std::max(groupWeight, 0));
  if (now <= reached) return;
  reached = now;
  int total = 0;
  for (int w : std::as_const(m_groupReceived)) total += w;
  retrieveProgress(total);
}

void DBBackupLogic::sendProgress(int queued, int sent) {
  if (!m_restore) return;
  if (queued <= 0 && sent <= 0 && m_totalMsgCnt > 0 && m_msgSentCnt >= m_totalMsgCnt - 1) {
    // The status bar clears both counts as soon as the last message has gone, before this
    // screen hears of it: a clear right after the last but one means every one was sent.
    sent = queued = m_totalMsgCnt;
  }
  // A count cleared by a stop or a lost link keeps the total this screen last saw, so the
  // end still compares it with what was sent.
  if (queued > 0) m_totalMsgCnt = queued;
  if (queued <= 0 || sent == m_msgSentCnt) return;
  m_msgSentCnt = sent;
  setBar(sent, queued, QString::number(static_cast<int>(static_cast<double>(sent) / queued * 100)) + QStringLiteral("%"));
  notify();
}

void DBBackupLogic::onTick(Timer t, int count) {
  if (t != SettleTimer || count < kSettleTicks) return;
  stopTimer(SettleTimer);
  resetTotalProgressBar();
  enableCancelBtn();
  m_fileSave = true;
}

}  // namespace zvk
