/*
 * Runs one voice-mail transfer from the request to its end and holds the results that screens and
 * worker threads share. A factory fills in the transfer, startTransfer attaches it to the
 * application state machine, and entering APP_ONLINE_TAR starts either the restore thread or the
 * tar reader followed by the backup thread. Parser events come back through stateChanged and
 * become byte counts, message counts and mailbox records. Leaving APP_ONLINE_TAR stops the threads
 * and then marks the transfer complete. Texts, records and thread references are guarded by
 * m_mutex; most counters and flags are atomics.
 */
#include "model/voicemail/VelloraProcessing.h"

#include <QFile>
#include <chrono>
#include <functional>
#include <thread>

#include "model/IZVKAppState.h"
#include "model/session/WorkerThread.h"
#include "model/voicemail/IVelloraHost.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/VelloraThreads.h"
#include "utils/ILinkDevice.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "VelloraProcessing")

namespace {
// A negative pause counts as zero, so a timing value below zero means no wait.
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }

// One job on a thread of its own.
class JobThread : public WorkerThread {
 public:
  JobThread(const QString& name, std::function<void()> job) : WorkerThread(name), m_job(std::move(job)) {}

 protected:
  void run() override { m_job(); }

 private:
  // The thread object owns the job, so whatever the job captures, such as the shared pointer to
  // the transfer in startBackup, lives at least as long as that object.
  const std::function<void()> m_job;
};
}  // namespace

VelloraProcessing::VelloraProcessing(IVelloraHost* host, const QString& opString, bool restore)
    : m_theApp(host), m_opString(opString), m_bRestore(restore) {
  m_mailboxData.reserve(160);
}

VelloraProcessing::~VelloraProcessing() = default;

std::shared_ptr<VelloraProcessing> VelloraProcessing::makeBackup(IVelloraHost* host, const QString& backupPath) {
  // The constructor is private, so make_shared cannot reach it. A shared owner is still required,
  // because startBackup and startRestore call shared_from_this.
  std::shared_ptr<VelloraProcessing> p(new VelloraProcessing(host, QStringLiteral("Backup"), false));
  p->m_filePath = QStringList{backupPath};
  p->setCurrRestoreFileIndex(-1);
  return p;
}

std::shared_ptr<VelloraProcessing> VelloraProcessing::makeImport(IVelloraHost* host, const QString& wavPath,
                                                                 const QString& mailbox, int fileType,
                                                                 const QString& entryName) {
  std::shared_ptr<VelloraProcessing> p(new VelloraProcessing(host, QStringLiteral("Import"), true));
  p->m_filePath = QStringList{wavPath};
  // Both ends of the range are the one target mailbox.
  p->m_startMB = p->m_endMB = mailbox;
  p->m_fileType = fileType;
  p->m_vrbFileName = entryName;
  p->setCurrRestoreFileIndex(0);
  return p;
}

std::shared_ptr<VelloraProcessing> VelloraProcessing::makeRestore(IVelloraHost* host, const QStringList& files,
                                                                  const QString& startMB, const QString& endMB,
                                                                  const QByteArray& options) {
  std::shared_ptr<VelloraProcessing> p(new VelloraProcessing(host, QStringLiteral("Restore"), true));
  p->m_filePath = files;
  p->m_startMB = startMB;
  p->m_endMB = endMB;
  // Bit 0x02 of the first byte alone decides: 0x06 turns redirection on, 0x05 does not, and empty
  // options leave it off. With redirection on, isPastEndMailBox never reports the end of the
  // range.
  p->m_bRedirect = !options.isEmpty() && (static_cast<quint8>(options[0]) & 0x02);
  p->setCurrRestoreFileIndex(-1);
  return p;
}

void VelloraProcessing::startTransfer() {
  IZVKAppState* state = m_theApp ? m_theApp->getAppState() : nullptr;
  if (!state) return;
  // The listener is added before the action is raised, because the threads start from the state
  // event which that action causes.
  state->addChangeListener(this);
  state->updateState(IZVKAppState::ACTION_TAR_START);
  // This check relies on the state event arriving before updateState returns. Either flag shows
  // that it did: the transfer entered APP_ONLINE_TAR, or it has already run to its end.
  if (m_bTarEntered.load() || m_bVRBOpComplete.load()) return;
  // Refused (a retrieve or a send runs): no thread starts and nothing would ever end the
  // transfer, so it ends here with its reason.
  LOG4CXX_ERROR(logger(), "Transfer not started in state " << state->getAppState());
  state->removeChangeListener(this);
  if (getVRBOpError().isEmpty()) setVRBOpError(busyText());
  // The error text is set before the flag and the event, so a listener that reads the outcome on
  // this event finds the reason in place.
  m_bVRBOpComplete.store(true);
  fireStateChanged();
}

// ---------------------------------------------------------------- values

void VelloraProcessing::setFileSizeMax(int size) {
  m_fileSizeMax.store(size);
  fireStateChanged();
}

QString VelloraProcessing::getVRBOpError() const {
  std::lock_guard lock(m_mutex);
  return m_VRBOpError;
}

void VelloraProcessing::setVRBOpError(const QString& text) {
  std::lock_guard lock(m_mutex);
  m_VRBOpError = text;
}

// The answer depends on the stored reference. Once closeDlg or setParserRetval has taken the
// thread out, this returns false even if the thread is still winding down.
bool VelloraProcessing::isBackupThreadRunning() const {
  std::lock_guard lock(m_mutex);
  return m_vrbBackupProcessingThread && m_vrbBackupProcessingThread->isRunning();
}

// Returns a copy, so a caller can walk through the records while the transfer adds more.
std::vector<VelloraBackupData> VelloraProcessing::getMailboxData() const {
  std::lock_guard lock(m_mutex);
  return m_mailboxData;
}

QString VelloraProcessing::getStartMB() const {
  std::lock_guard lock(m_mutex);
  return m_startMB;
}

QString VelloraProcessing::getEndMB() const {
  std::lock_guard lock(m_mutex);
  return m_endMB;
}

void VelloraProcessing::setStartMB(const QString& mailbox) {
  std::lock_guard lock(m_mutex);
  m_startMB = mailbox;
}

void VelloraProcessing::setEndMB(const QString& mailbox) {
  std::lock_guard lock(m_mutex);
  m_endMB = mailbox;
}

void VelloraProcessing::setNumBytesRead(quint32 count) {
  m_bytesRead.store(count);
  fireStateChanged();
}

void VelloraProcessing::setBackupSuccess(bool success) {
  std::lock_guard lock(m_mutex);
  // A Cancel can stop the reader between the last block and the system's being told the
  // backup is complete: that file is gone, so the backup has not succeeded.
  if (success && m_bBackupFileDropped) return;
  // The flag is an atomic, yet it is stored under the lock so that this call and keepBackupFile
  // exclude each other. Whichever comes first decides whether the file is kept.
  m_bBackupSuccess.store(success);
}

bool VelloraProcessing::keepBackupFile() {
  std::lock_guard lock(m_mutex);
  // Closing the file without success is remembered for good: the drop flag is not cleared again,
  // so a later setBackupSuccess(true) has no effect.
  if (!m_bBackupSuccess.load()) m_bBackupFileDropped = true;
  return m_bBackupSuccess.load();
}

void VelloraProcessing::setNumBytesRestored(quint32 count) { m_numBytesRestored.store(count); }

void VelloraProcessing::setParserRetval(int value) {
  m_parserRetval.store(value);
  // A bad header reaches the backup thread through the header flags, which answer it with
  // the bad-header code; only a failed read or write stops it from here.
  if (value <= 0 || value == ZVKTarParser::TARPARSER_CHKSUMERR || m_bRestore) return;
  // The first error text wins, so a more exact reason set earlier is not replaced by a general
  // one.
  if (getVRBOpError().isEmpty())
    setVRBOpError(value == ZVKTarParser::TARPARSER_WRITEERR ? writeErrorText() : timedOutText());
  std::shared_ptr<ZVKVelloraBackupProcessingThread> thread;
  {
    std::lock_guard lock(m_mutex);
    // The reference is taken out under the lock and the thread is stopped after the lock is
    // released. A second error then finds no thread, and the stop call does not hold up others who
    // need the mutex.
    thread.swap(m_vrbBackupProcessingThread);
  }
  if (thread) thread->stopVelloraBackupProcessing();
}

// A skipped message counts twice: in the mailbox's own counter, which resetMsgCnts clears, and in
// the total, which runs on to the end of the transfer.
void VelloraProcessing::addCurrSkipOutMsg() {
  ++m_currSkipOutMsg;
  ++m_totalSkipOutMsg;
}

void VelloraProcessing::addCurrSkipSubMsg() {
  ++m_currSkipSubMsg;
  ++m_totalSkipSubMsg;
}

// ---------------------------------------------------------------- mailboxes

bool VelloraProcessing::isPastEndMailBox(const QString& name) const {
  const QString end = getEndMB();
  // The restore screen writes "no end" as a value holding a lower-case "f" ("007f" for all
  // stations, "000f" for port 15); "FFFF" means the same.
  if (m_bRedirect || name.isEmpty() || end == QLatin1String("FFFF") || end.contains(QLatin1Char('f'))) return false;
  // Entry names have the form mailbox/file, so the part before the first slash is the mailbox.
  const QString mailbox = name.section(QLatin1Char('/'), 0, 0);
  if (mailbox.isEmpty()) return false;
  bool endOk = false;
  bool mbOk = false;
  // The end is read as hexadecimal and the mailbox as decimal. An end of "0075" is 117, so "117/x"
  // is still inside the range and "120/x" is past it.
  const uint endValue = end.toUInt(&endOk, 16);
  const uint mbValue = mailbox.toUInt(&mbOk, 10);
  if (!endOk || !mbOk) {
    // Nothing to compare: keep going; the system itself refuses what it does not know.
    LOG4CXX_ERROR(logger(), "CheckMailbox: cannot compare end = " << end << " currMB = " << mailbox);
    return false;
  }
  LOG4CXX_DEBUG(logger(), "CheckMailbox: end = " << endValue << " currMB = " << mbValue);
  return endValue < mbValue;
}

// Asks the host for an extension first, then tries the two fixed mailboxes, and otherwise marks
// the number with a star. The result is never empty, which matters because an empty m_currMB means
// that no mailbox is open.
QString VelloraProcessing::getCurrentMailboxName(const ZVKTarParser& parser) const {
  const QString name = parser.getName();
  const QString mailbox = name.section(QLatin1Char('/'), 0, 0);
  if (!name.isEmpty() && m_theApp) {
    const std::optional<QString> ext = m_theApp->getExtByIntegerLogicalPort(
        mailbox, {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")});
    if (ext) return QStringLiteral("Extension ") + *ext;
  }
  if (mailbox == QLatin1String("400")) return QStringLiteral("Hold Msg");
  if (mailbox == QLatin1String("408")) return QStringLiteral("Mbox Announce Msg");
  LOG4CXX_ERROR(logger(), "port not found");
  return QStringLiteral("*") + mailbox;
}

void VelloraProcessing::setCurrentMailbox(const ZVKTarParser& parser) {
  const QString name = getCurrentMailboxName(parser);
  std::lock_guard lock(m_mutex);
  // A repeated header for the mailbox already open changes nothing, so its counts go on and it is
  // not counted again in m_totalMB.
  if (name == m_currMB) return;
  // This must come before the new name is stored, because it files the finished counts under the
  // old name. It locks m_mutex again on the same thread, which the recursive mutex allows.
  resetMsgCnts();
  m_currMB = name;
  ++m_totalMB;
}

void VelloraProcessing::addMailboxRecord() {
  std::lock_guard lock(m_mutex);
  // No mailbox is open before the first one, or after the end of the archive, so there is nothing
  // to record.
  if (m_currMB.isEmpty()) return;
  // Skipped messages are included in the reported count: 3 received and 2 skipped give 5.
  m_mailboxData.emplace_back(m_currMB, m_currSkipOutMsg.load() + m_currMBOutMsgs.load(),
                             m_currMBSubMsgs.load() + m_currSkipSubMsg.load());
}

void VelloraProcessing::resetMsgCnts() {
  addMailboxRecord();
  m_currMBOutMsgs.store(0);
  m_currMBSubMsgs.store(0);
  m_currSkipOutMsg.store(0);
  m_currSkipSubMsg.store(0);
}

// ---------------------------------------------------------------- events

void VelloraProcessing::fireStateChanged() {
  // No pause after the event: listeners hand their work to the user-interface thread, and a
  // pause per block would hold a backup below the rate of an Ethernet link.
  ChangeNotifier::fireStateChanged();
}

void VelloraProcessing::raise(int action) const {
  if (IZVKAppState* state = m_theApp ? m_theApp->getAppState() : nullptr) state->updateState(action);
}

// One listener serves two kinds of source, told apart by their dynamic type. Events from other
// sources are ignored.
void VelloraProcessing::stateChanged(const ChangeEvent& event) {
  if (auto* parser = dynamic_cast<ZVKTarParser*>(event.getSource())) {
    onParser(*parser);
    return;
  }
  if (auto* state = dynamic_cast<IZVKAppState*>(event.getSource())) onAppState(state, state->getAppState());
}

void VelloraProcessing::onParser(const ZVKTarParser& parser) {
  // This fires a change event of its own, before the counts below are updated.
  setNumBytesRead(parser.getNumBytesRead());
  if (!getNullHdrReceived() && !parser.getSize().isEmpty()) {
    m_tarFileSize.store(parser.getSizeValue());
    const QString type = parser.getTypeflag();
    // A V entry opens a mailbox, and the G, P and M entries after it are counted for that mailbox
    // until the next V entry with another name.
    if (type == QLatin1String("V")) {
      setCurrentMailbox(parser);
    } else if (type == QLatin1String("G") || type == QLatin1String("P")) {
      ++m_currMBOutMsgs;
      ++m_totalOutMsgs;
    } else if (type == QLatin1String("M")) {
      ++m_currMBSubMsgs;
      ++m_totalSubMsgs;
    }
    return;
  }
  m_tarFileSize.store(0);
  // At the end of the archive no further mailbox header comes to close the last mailbox, so it is
  // recorded here. Clearing the name afterwards keeps a second end event from recording it twice.
  addMailboxRecord();
  std::lock_guard lock(m_mutex);
  m_currMB.clear();
}

void VelloraProcessing::onAppState(IZVKAppState* state, int newState) {
  LOG4CXX_DEBUG(logger(), "appstate in VelloraProgress: " << newState);
  if (newState != IZVKAppState::APP_ONLINE_TAR) {
    // Further state changes after the end are ignored, so the threads are stopped and the last
    // event is fired once.
    if (m_bVRBOpComplete.load()) return;
    // The threads are told to stop before the transfer is marked complete, so listeners that see
    // the flag find the wind-down already requested.
    closeDlg();
    state->removeChangeListener(this);
    m_bVRBOpComplete.store(true);
    fireStateChanged();
    return;
  }
  m_bTarEntered.store(true);
  if (m_bRestore) startRestore();
  else startBackup();
}

void VelloraProcessing::startRestore() {
  {
    std::lock_guard lock(m_mutex);
    m_tarParserThread.reset();
  }
  if (m_theApp) m_theApp->stopHeartbeatTimer();
  const bool haveOutput = m_theApp && m_theApp->hasOutputStream();
  std::shared_ptr<ZVKVelloraRestoreProcessingThread> thread;
  {
    std::lock_guard lock(m_mutex);
    // A thread is made just when none is held and the link has an output stream. It is started
    // below, outside the lock.
    if (!m_vrbRestoreProcessingThread && haveOutput) {
      const bool wav = m_fileType == FILETYPE_WAV;
      LOG4CXX_DEBUG(logger(), (wav ? "Starting ZVKVelloraRestoreProcessingThread (WAV)"
                                   : "Starting ZVKVelloraRestoreProcessingThread (VRB)"));
      // A WAV import passes the first path and its entry name, while other restores pass the whole
      // list and an empty entry name. value(0) yields an empty string for an empty list.
      thread = std::make_shared<ZVKVelloraRestoreProcessingThread>(
          QStringLiteral("ZVKVelloraRestoreProcessingThread"), shared_from_this(),
          wav ? QStringList{m_filePath.value(0)} : m_filePath, wav ? m_vrbFileName : QString());
      m_vrbRestoreProcessingThread = thread;
    }
  }
  if (thread) {
    thread->start();
    return;
  }
  LOG4CXX_ERROR(logger(), "Couldn't start Restore");
  if (!haveOutput && getVRBOpError().isEmpty()) setVRBOpError(linkLostText());
  // No thread exists that could end the transfer, so the action is raised here.
  raise(IZVKAppState::ACTION_TAR_COMPLETE);
}

// Starts the tar reader, waits until it reports that it is parsing, and then starts the backup
// thread. If the reader does not get that far, the transfer is aborted with the system instead.
void VelloraProcessing::startBackup() {
  if (m_theApp) m_theApp->startTarComm();
  ILinkDevice* input = m_theApp ? m_theApp->getInputStream() : nullptr;
  std::shared_ptr<ZVKTarParserThread> parser;
  {
    std::lock_guard lock(m_mutex);
    if (!m_tarParserThread && input) {
      parser = std::make_shared<ZVKTarParserThread>(QStringLiteral("TarParserThread"), shared_from_this(),
                                                    m_filePath.value(0));
      m_tarParserThread = parser;
    }
  }
  if (!parser) {
    LOG4CXX_ERROR(logger(), "Couldn't start TarParser");
    if (!input && getVRBOpError().isEmpty()) setVRBOpError(linkLostText());
    raise(IZVKAppState::ACTION_TAR_COMPLETE);
    return;
  }
  LOG4CXX_DEBUG(logger(), "Starting TarParserThread");
  parser->start();
  int waits = 0;
  // The wait ends when the reader parses, when its thread has stopped, or after parserStartPolls
  // pauses. With 20 polls of 50 ms that is about one second at most.
  while (!parser->isParsing() && parser->isRunning() && waits < m_timing.parserStartPolls) {
    sleepMs(m_timing.pollMs);
    ++waits;
  }
  LOG4CXX_DEBUG(logger(), "Waited for TarParserThread to Start " << waits);
  if (parser->isParsing()) {
    std::shared_ptr<ZVKVelloraBackupProcessingThread> backup;
    {
      std::lock_guard lock(m_mutex);
      if (!m_vrbBackupProcessingThread) {
        backup = std::make_shared<ZVKVelloraBackupProcessingThread>(
            QStringLiteral("ZVKVelloraBackupProcessingThread"), shared_from_this());
        m_vrbBackupProcessingThread = backup;
      }
    }
    if (backup) {
      LOG4CXX_DEBUG(logger(), "Starting ZVKVelloraBackupProcessingThread");
      backup->start();
    }
    return;
  }
  LOG4CXX_DEBUG(logger(), "TarParserThread Failed to Start");
  // The abort and its pauses run on a thread of their own: the start runs on the thread
  // that started the transfer, the window's, which would not answer for seconds.
  std::shared_ptr<VelloraProcessing> self = shared_from_this();
  auto abort =
      std::make_shared<JobThread>(QStringLiteral("VelloraAbortThread"), [self] { self->abortFailedBackup(); });
  // If even this thread cannot start, the abort runs on the calling thread, slow as that is, so
  // that the transfer still ends.
  if (!abort->start()) abortFailedBackup();
}

// Needs a host. startBackup gets here only after it found an input stream, which it can obtain
// from a host alone.
void VelloraProcessing::abortFailedBackup() {
  sleepMs(m_timing.failedStartPauseMs);
  if (!m_theApp->sendTarMsg(ZVKVelloraBackupProcessingThread::CODE_START)) {
    LOG4CXX_ERROR(logger(), "Couldn't send the DL_START to ZVK.");
  } else {
    sleepMs(m_timing.failedStartPauseMs);
    if (m_theApp->sendTarMsg(ZVKVelloraBackupProcessingThread::CODE_ABORT)) {
      m_theApp->eatData();
      sleepMs(m_timing.failedStartPauseMs);
    } else {
      // If the abort cannot be sent after the start went out, the link is dropped instead.
      m_theApp->disconnectZVKNoTerminate();
    }
  }
  LOG4CXX_ERROR(logger(), "Couldn't start TarParser:  error writing to the backup file.");
  m_theApp->showInformation(writeErrorText());
  setVRBOpError(writeErrorText());
  {
    std::lock_guard lock(m_mutex);
    m_tarParserThread.reset();
  }
  // Raised last, after the error text is set, because the state change leads to the final event on
  // which listeners read the outcome.
  raise(IZVKAppState::ACTION_TAR_COMPLETE);
}

void VelloraProcessing::closeDlg() {
  LOG4CXX_ERROR(logger(), "VRBProgessDlg: CloseDlg");
  std::shared_ptr<ZVKTarParserThread> parser;
  std::shared_ptr<ZVKVelloraBackupProcessingThread> backup;
  std::shared_ptr<ZVKVelloraRestoreProcessingThread> restore;
  {
    // Swapping the references out makes a second call harmless, since it finds no threads. The
    // wait below must run without the lock: a parser that closes its file calls keepBackupFile,
    // which needs the same mutex.
    std::lock_guard lock(m_mutex);
    parser.swap(m_tarParserThread);
    backup.swap(m_vrbBackupProcessingThread);
    restore.swap(m_vrbRestoreProcessingThread);
  }
  if (parser) {
    parser->stopTarParser();
    // The wait is bounded by stopPolls pauses; after that the wind-down goes on even if the reader
    // is still running.
    for (int i = 0; parser->isRunning() && i < m_timing.stopPolls; ++i) {
      sleepMs(m_timing.pollMs);
      LOG4CXX_DEBUG(logger(), "Sleep waiting for TarParserThread to stop.");
    }
  }
  if (backup) backup->stopVelloraBackupProcessing();
  if (restore) restore->stopVelloraRestoreProcessing();
  if (!m_bRestore && !isBackupSuccess()) {
    // The stream was written beside the backup file and is dropped with the parser; an
    // earlier backup of the same name is left as it was.
    LOG4CXX_DEBUG(logger(), "File " << m_filePath.value(0) << " was not replaced - backup failed");
  }
}

}  // namespace zvk
