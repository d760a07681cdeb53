/*
 * Runs the worker threads of a voice-mail backup and restore, which share their state through one
 * VelloraProcessing object. In a backup one thread parses blocks off the link, while another sends
 * the codes that ask for more and polls the shared flags and counters to see what arrived. In a
 * restore a single thread parses blocks from a file or a WAV conversion, writes them to the link
 * and polls for the system's answers. The header-received flag must be cleared before the next
 * header is due, and an old answer reset before a header or its data is sent. Both directions
 * settle success and error text before raising ACTION_TAR_COMPLETE.
 */
#include "model/voicemail/VelloraThreads.h"

#include <QFileInfo>
#include <chrono>
#include <thread>

#include "model/IZVKAppState.h"
#include "model/voicemail/IVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/WavHdrUtil.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(parserLogger, "ZVKTarParserThread")
ZVK_DEFINE_LOGGER(backupLogger, "ZVKVelloraBackupProcessingThread")
ZVK_DEFINE_LOGGER(restoreLogger, "ZVKVelloraRestoreProcessingThread")

namespace {
// A negative timing value counts as 0.
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }
}  // namespace

// ---------------------------------------------------------------- tar parser thread

ZVKTarParserThread::ZVKTarParserThread(const QString& name, std::shared_ptr<VelloraProcessing> dlg,
                                       const QString& filePath)
    : WorkerThread(name), m_dlg(std::move(dlg)), m_filePath(filePath) {}

// Only reads: what to ask for next is decided by the backup processing thread, which sees the
// progress through the listener added here. The thread runs until it is stopped or a block fails
// to parse.
void ZVKTarParserThread::run() {
  LOG4CXX_DEBUG(parserLogger(), "TarParser thread starting");
  IVelloraHost* host = m_dlg->getApp();
  // Declared before the parser and so destroyed after it, because the parser keeps a plain pointer
  // to this source.
  std::unique_ptr<TarSource> link = TarSource::fromLink(host ? host->getInputStream() : nullptr);
  std::unique_ptr<ZVKTarParser> parser;
  try {
    parser = std::make_unique<ZVKTarParser>(link.get(), m_dlg.get(), m_filePath);
  } catch (const TarError& e) {
    // Without a backup file nothing is parsed, and m_bParsing is never set.
    LOG4CXX_ERROR(parserLogger(), e.text());
    LOG4CXX_DEBUG(parserLogger(), "TarParser thread exiting");
    return;
  }
  parser->addChangeListener(m_dlg.get());
  // The flag is shared with the parser so that a stop also ends a wait inside parse(), not just
  // the loops here.
  parser->setStopFlag(&m_bStopRun);
  m_bParsing.store(true);
  int result = ZVKTarParser::TARPARSER_SUCCESS;
  while (!m_bStopRun.load()) {
    // Blocks already on the link are taken one after another without a pause; the thread sleeps
    // only once the link has run dry.
    while (link->available() > 0 && result == ZVKTarParser::TARPARSER_SUCCESS && !m_bStopRun.load()) {
      result = parser->parse();
      if (result != ZVKTarParser::TARPARSER_SUCCESS) {
        m_bStopRun.store(true);
        LOG4CXX_ERROR(parserLogger(), "Parser stopped with error: " << result);
      }
    }
    if (!m_bStopRun.load()) sleepMs(2 * m_dlg->timing().pollMs);
  }
  LOG4CXX_DEBUG(parserLogger(), "TarParser thread exiting");
  parser->removeChangeListener(m_dlg.get());
  // The parser decides here whether the file takes its name, so the success flag must be set
  // before this thread is stopped. m_bParsing drops only afterwards, when the file is settled.
  parser->close();
  m_bParsing.store(false);
}

// ---------------------------------------------------------------- backup processing thread

ZVKVelloraBackupProcessingThread::ZVKVelloraBackupProcessingThread(const QString& name,
                                                                   std::shared_ptr<VelloraProcessing> dlg)
    : WorkerThread(name), m_dlg(std::move(dlg)), m_theApp(m_dlg->getApp()) {
  m_dlg->setFileSizeMax(VelloraProcessing::BACKUP_PROGRESS_SCALE);
}

void ZVKVelloraBackupProcessingThread::sleepPoll() const { sleepMs(m_dlg->timing().pollMs); }

// A failed send also stops the thread. The cleared m_bSendTarMsgRetval tells the end of run() that
// the link is gone, so no abort code is tried and the link is disconnected.
bool ZVKVelloraBackupProcessingThread::send(int code) {
  if (m_theApp && m_theApp->sendTarMsg(code)) return true;
  m_bStopRun.store(true);
  m_bSendTarMsgRetval = false;
  return false;
}

bool ZVKVelloraBackupProcessingThread::waitForHeader(int polls) {
  for (int i = 0; i < polls && !m_bStopRun.load(); ++i) {
    if (m_dlg->getTarHdrReceived()) return true;
    sleepPoll();
  }
  // Looks once more, since the header may have come during the last sleep or just as a stop was
  // requested.
  return m_dlg->getTarHdrReceived();
}

// Asks for the stream one step at a time: start, then a continue code after each header and after
// each entry's data, until two null headers have come. Every way out passes the closing block at
// the end, which raises ACTION_TAR_COMPLETE.
void ZVKVelloraBackupProcessingThread::run() {
  LOG4CXX_DEBUG(backupLogger(), "ZVKVelloraBackupProcessingThread thread starting");
  const VelloraTiming& t = m_dlg->timing();
  bool started = false;
  // The start code is repeated up to startRetries times, each time with startIntervalPolls polls
  // to answer. A failed send leaves the loop with the stop flag set, so it is not reported as a
  // timeout below.
  for (int attempt = 0; attempt < t.startRetries && !m_bStopRun.load() && !started; ++attempt) {
    if (!send(CODE_START)) break;
    started = waitForHeader(t.startIntervalPolls);
  }
  if (!m_bStopRun.load() && !started) {
    m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
    LOG4CXX_ERROR(backupLogger(), "TAR Header not received; timed out.  Backup failed.");
    m_bStopRun.store(true);
  }
  auto askNext = [&] {
    if (m_bStopRun.load()) return;
    // Cleared before the code is sent: a quick answer could otherwise set the flag first and have
    // it wiped here. The result of the wait is not needed, as the main loop looks at the flag
    // again.
    m_dlg->setTarHdrReceived(false);
    if (send(CODE_CONTINUE)) waitForHeader(t.waitPolls);
  };
  bool done = false;
  int idle = 0;
  while (!done && !m_bStopRun.load()) {
    if (!m_dlg->getTarHdrReceived()) {
      // A system that never sends the next header would hold the link for good: after a
      // second full wait the backup has failed.
      if (++idle > t.waitPolls) {
        m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
        LOG4CXX_ERROR(backupLogger(), "TAR Header not received; timed out.  Backup failed.");
        m_bStopRun.store(true);
        break;
      }
      sleepPoll();
      continue;
    }
    idle = 0;
    // Tested before the null header flag, so a null header must have been marked valid too in
    // order to be counted.
    if (!m_dlg->getValidChksumReceived()) {
      if (send(CODE_BAD_HEADER)) {
        m_dlg->setVRBOpError(VelloraProcessing::invalidDataText());
        LOG4CXX_ERROR(backupLogger(), "TAR Header not valid.  Backup failed.");
      }
      break;
    }
    // Reset so that the next header has to prove itself and cannot pass on this one's result.
    m_dlg->setValidChksumReceived(false);
    const quint32 size = m_dlg->getTarFileSize();
    if (m_dlg->getNullHdrReceived()) {
      m_dlg->setNullHdrReceived(false);
      // The first null header only leads to a request for the next block; the second one ends the
      // stream.
      if (++m_nullHdrCnt >= 2) {
        // Success only once the system has been told the backup is complete.
        if (send(CODE_COMPLETE)) m_dlg->setBackupSuccess(true);
        break;
      }
      askNext();
    } else if (size > 0) {
      // Sizes round up to whole blocks: 512 bytes take 1 block, 513 take 2 and 1000 take (1000 +
      // 511) / 512 = 2.
      const qint64 blocks = tar::blocksFor(size);
      LOG4CXX_DEBUG(backupLogger(), "NumBlocks to retrieve: " << blocks);
      if (!send(CODE_CONTINUE)) break;
      quint32 last = m_dlg->getNumBlocksReceived();
      int quiet = 0;
      // The limit is on silence, not on the whole entry: each new block sets quiet back to 0, so a
      // long recording may take any time as long as blocks keep coming.
      while (m_dlg->getNumBlocksReceived() < blocks && quiet < t.waitPolls && !m_bStopRun.load()) {
        sleepPoll();
        const quint32 now = m_dlg->getNumBlocksReceived();
        if (now != last) {
          last = now;
          quiet = 0;
        } else {
          ++quiet;
        }
      }
      if (m_dlg->getNumBlocksReceived() >= blocks) {
        // The flag stayed set while the data came in, which made the parser take those blocks as
        // data. It has to be down before the continue code goes out, or the next header would be
        // read as data as well.
        m_dlg->setTarHdrReceived(false);
        if (send(CODE_CONTINUE)) waitForHeader(t.waitPolls);
      } else if (!m_bStopRun.load()) {
        if (send(CODE_DATA_TIMEOUT)) {
          m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
          LOG4CXX_ERROR(backupLogger(), "Data not received; timed out.  Backup failed.");
        }
        // Leaves through done rather than the stop flag, so that no abort code follows the timeout
        // code just sent.
        done = true;
      }
    } else {
      if (m_nullHdrCnt > 0) {
        m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
        LOG4CXX_ERROR(backupLogger(), "Data not received; timed out.  Backup failed.");
        // With the stop flag set, askNext returns at once and asks for nothing more.
        m_bStopRun.store(true);
      }
      askNext();
    }
    sleepPoll();
  }
  // Taken before the abort is sent. If the abort itself fails, m_bSendTarMsgRetval turns false and
  // the stop is handled as a lost link below.
  const bool stopped = m_bStopRun.load();
  if (stopped && m_bSendTarMsgRetval) m_bSendTarMsgRetval = m_theApp && m_theApp->sendTarMsg(CODE_ABORT);
  if (stopped && m_theApp) m_theApp->eatData();
  if (!m_bSendTarMsgRetval) {
    // A more exact text set earlier is kept; the lost link is named only when there is none.
    if (m_dlg->getVRBOpError().isEmpty()) m_dlg->setVRBOpError(VelloraProcessing::linkLostText());
    m_dlg->setBackupSuccess(false);
    if (m_theApp) m_theApp->disconnectZVKNoTerminate();
  }
  m_dlg->raise(IZVKAppState::ACTION_TAR_COMPLETE);
  LOG4CXX_DEBUG(backupLogger(), "ZVKVelloraBackupProcessingThread thread exiting");
}

// ---------------------------------------------------------------- restore sender

ZVKVelloraRestoreProcessingThread::ZVKVelloraRestoreProcessingThread(const QString& name,
                                                                     std::shared_ptr<VelloraProcessing> dlg,
                                                                     const QStringList& files,
                                                                     const QString& importEntryName)
    : WorkerThread(name),
      m_dlg(std::move(dlg)),
      m_theApp(m_dlg->getApp()),
      m_filenames(files),
      m_vrbFileName(importEntryName),
      m_bImportType(!importEntryName.isEmpty()),
      m_selConnType(m_theApp ? m_theApp->getConnectionType() : -1) {}

void ZVKVelloraRestoreProcessingThread::sleepPoll() const { sleepMs(m_dlg->timing().pollMs); }

// Replaces an error text set earlier. logText is null when the caller has already logged the
// reason.
void ZVKVelloraRestoreProcessingThread::fail(const QString& text, const char* logText) {
  m_bStopRun.store(true);
  m_dlg->setVRBOpError(text);
  if (logText) LOG4CXX_ERROR(restoreLogger(), logText);
}

// Gives the parser's result, or -1 when a stop came before any block was there. Callers return
// quietly on -1 and call fail() on an error. Only empty polls count as tries, and the count starts
// afresh with each block.
int ZVKVelloraRestoreProcessingThread::parseBlock() {
  LOG4CXX_DEBUG(restoreLogger(), "Enter parseBlock");
  const VelloraTiming& t = m_dlg->timing();
  int result = -1;  // stopped before a block was there
  for (int tries = 0; !m_bStopRun.load();) {
    TarSource* in = m_tarParser->getDataFileInStream();
    // Tested before atEnd(), so bytes still waiting in an input that has ended are used up first.
    if (in && in->available() > 0) {
      LOG4CXX_DEBUG(restoreLogger(), "Start parse");
      result = m_tarParser->parse();
      LOG4CXX_DEBUG(restoreLogger(), "Finish parse");
      if (result != ZVKTarParser::TARPARSER_SUCCESS) {
        m_bStopRun.store(true);
        LOG4CXX_ERROR(restoreLogger(), "Parser stopped with error: " << result);
      }
      break;
    }
    // The file ended before its two zero blocks, or the input stayed dry: a broken stream,
    // never a wait without end.
    if (!in || in->atEnd() || ++tries > t.readEmptyPolls) {
      LOG4CXX_ERROR(restoreLogger(), "Tar stream ended early");
      result = ZVKTarParser::TARPARSER_READERR;
      break;
    }
    LOG4CXX_DEBUG(restoreLogger(), "InputStream is empty.  Retry: " << tries);
    sleepPoll();
  }
  LOG4CXX_DEBUG(restoreLogger(), "Exit parseBlock");
  return result;
}

// Passes over data blocks of the input without sending them. With no input there is nothing to
// skip, and that counts as success.
bool ZVKVelloraRestoreProcessingThread::skipBlocks(qint64 count) {
  LOG4CXX_DEBUG(restoreLogger(), "Enter skipBlocks for " << count << " blocks of 512 bytes");
  bool ok = true;
  if (m_tarParser->getDataFileInStream()) {
    try {
      m_tarParser->skip(count);
    } catch (const TarError& e) {
      LOG4CXX_ERROR(restoreLogger(), "Skip Failed");
      m_bStopRun.store(true);
      ok = false;
    }
  }
  LOG4CXX_DEBUG(restoreLogger(), "Exit skipBlocks");
  return ok;
}

// Sends the parser's current block. On failure m_bSerialError makes run() disconnect instead of
// sending cancel blocks over a dead link.
bool ZVKVelloraRestoreProcessingThread::writeBlock() {
  if (m_tarParser->restoreBytes()) return true;
  const QString text = m_theApp ? m_theApp->getConnectionErrorMsg() : QString();
  if (!text.isEmpty()) {
    // The text can only be filled when there is a host, so m_theApp needs no second test.
    m_theApp->setSerialErrorMsg(text);
    m_dlg->raise(IZVKAppState::ACTION_SERIALERR);
  }
  // A lost link is a failed restore, whatever the screen shows of the link itself.
  if (m_dlg->getVRBOpError().isEmpty()) m_dlg->setVRBOpError(VelloraProcessing::linkLostText());
  m_bStopRun.store(true);
  m_bSerialError = true;
  return false;
}

// Any value above 0 is an answer. The caller must have set the response to -1 before sending, or
// an old answer would be returned at once.
int ZVKVelloraRestoreProcessingThread::waitForAnswer(int polls) {
  for (int i = 0; i < polls && !m_bStopRun.load(); ++i) {
    const int answer = m_dlg->getResponseReceived();
    if (answer > 0) return answer;
    if (i > 0 && i % 500 == 0) LOG4CXX_DEBUG(restoreLogger(), "Waiting for ZVK Response: " << i);
    sleepPoll();
  }
  return m_dlg->getResponseReceived();
}

// Handles one header: reads it, skips or sends it, and turns the system's answer into flags.
// mailboxSkip lives on across entries, while entrySkip and mailboxFlag concern this entry only.
// Data means that dataStep must deal with the entry's blocks, Next that the loop may go on, Stop
// that the file is finished with.
ZVKVelloraRestoreProcessingThread::Step ZVKVelloraRestoreProcessingThread::headerStep(bool& mailboxSkip,
                                                                                      bool& entrySkip,
                                                                                      bool& mailboxFlag,
                                                                                      int& nullHeaders) {
  using VP = VelloraProcessing;
  // Reset before the header is sent, so the answer to earlier data is not taken for the answer to
  // this header.
  m_dlg->setResponseReceived(-1);
  const int result = parseBlock();
  if (result < 0) return Step::Stop;
  if (result != ZVKTarParser::TARPARSER_SUCCESS) {
    LOG4CXX_ERROR(restoreLogger(), "Tar Parser error");
    fail(VP::invalidFileText(), "Vellora backup file invalid.  Restore failed.");
    return Step::Stop;
  }
  const bool header = m_dlg->getTarHdrReceived();
  const bool vHeader = m_dlg->getVTarHdrReceived();
  const bool nullHeader = m_dlg->getNullHdrReceived();
  if (!header) {
    fail(VP::invalidFileText(), "Vellora backup file invalid.  Expected a TarHdr here. Restore failed.");
    return Step::Stop;
  }
  if (m_bStopRun.load()) return Step::Stop;
  // After a refused mailbox, entries are passed over without asking the system until a V header or
  // a null header comes up.
  if (mailboxSkip && !vHeader && !nullHeader) {
    const quint32 size = m_tarParser->getSizeValue();
    if (size > 0) {
      LOG4CXX_DEBUG(restoreLogger(), "NumBlocks to skip: " << tar::blocksFor(size));
      if (!skipBlocks(tar::blocksFor(size))) {
        LOG4CXX_ERROR(restoreLogger(), "Tar Parser error");
        fail(VP::invalidFileText(), "Vellora backup file invalid.  Restore failed.");
        return Step::Stop;
      }
    } else {
      LOG4CXX_DEBUG(restoreLogger(), "Skip V Hdr");
    }
    // Both flags go down whenever an entry is finished, so that the next block is read as a
    // header.
    m_dlg->setTarHdrReceived(false);
    m_tarParser->setRestoreHdr(false);
    return Step::Next;
  }
  if (m_dlg->isPastEndMailBox(m_tarParser->getName())) {
    // Uses the stop flag to leave all loops, although this is a success: m_rangeEnd keeps the
    // final check in run() from turning it into a failure. The system still gets the cancel
    // blocks, as the stream is cut short.
    m_bStopRun.store(true);
    m_rangeEnd = true;
    m_dlg->setBackupSuccess(true);
    LOG4CXX_DEBUG(restoreLogger(), "Stop restoring:  finished requested restore");
    mailboxSkip = false;
    return Step::Next;
  }
  // Null headers of the input are not passed on. run() sends its own end blocks after the last
  // file, so several files reach the system as one stream.
  if (nullHeader) {
    LOG4CXX_DEBUG(restoreLogger(), "Don't restore bytes from null hdr");
    m_dlg->setNullHdrReceived(false);
    m_dlg->setTarHdrReceived(false);
    m_tarParser->setRestoreHdr(false);
    mailboxSkip = false;
    if (++nullHeaders >= 2) {
      m_bTarProcessingComplete = true;
      m_dlg->setBackupSuccess(true);
    }
    return Step::Next;
  }
  LOG4CXX_DEBUG(restoreLogger(), "Restore bytes from hdr");
  if (!writeBlock()) return Step::Stop;
  const int answer = waitForAnswer(m_dlg->timing().waitPolls);
  if (answer <= 0) {
    // A wait cut short by a stop request is no timeout and gets no error text.
    if (!m_bStopRun.load()) fail(VP::timedOutText(), "Missing response from ZVK.  Restore failed.");
    return Step::Stop;
  }
  LOG4CXX_DEBUG(restoreLogger(), "ZVKResponse = " << answer);
  switch (answer) {
    case VP::DL_CONTINUE:
      // Listeners are told only of entries the system takes or already holds as linked, and not
      // during an import.
      if (!m_bImportType) m_tarParser->fireStateChanged();
      mailboxFlag = entrySkip = false;
      break;
    case VP::DL_SKIP_NOTREQ:
      entrySkip = false;
      // A V header that is not required rules out its whole mailbox, not just this entry.
      mailboxFlag = vHeader;
      break;
    case VP::DL_SKIP_EXISTS: {
      const QString type = m_tarParser->getTypeflag();
      if (type == QLatin1String("G") || type == QLatin1String("P")) m_dlg->addCurrSkipOutMsg();
      else m_dlg->addCurrSkipSubMsg();
      mailboxFlag = false;
      // Only this entry's data is passed over; the next header is sent as usual.
      entrySkip = true;
      break;
    }
    case VP::DL_SKIP_MBNOTFOUND:
      mailboxFlag = true;
      entrySkip = false;
      break;
    case VP::DL_SKIP_INVFILENAME:
    case VP::DL_SKIP_FILETYPE_NOTSUPPORTED:
    case VP::DL_SKIP_INVALID_DIR:
    case VP::DL_SKIP_CREATE_ERR:
      mailboxFlag = false;
      entrySkip = true;
      break;
    case VP::DL_SKIP_LINKED:
      if (!m_bImportType) m_tarParser->fireStateChanged();
      mailboxFlag = false;
      entrySkip = true;
      break;
    case VP::DL_ERROR_TARHDR:
      fail(VP::abortedText(), "ZVK got a bad TAR header.  Restore failed.");
      // Keeps run() from sending cancel blocks, since it was the system that ended the transfer.
      m_bDLErrorRcvd = true;
      return Step::Stop;
    case VP::DL_COMPLETE:
      m_bTarProcessingComplete = true;
      m_dlg->setBackupSuccess(true);
      return Step::Next;
    case VP::DL_ABORT:
      fail(VP::abortedText(), "ZVK aborted the operation.  Restore failed.");
      m_bDLErrorRcvd = true;
      return Step::Stop;
    default:
      fail(VP::invalidDataText(), "Unexpected ZVK response.  Restore failed.");
      return Step::Stop;
  }
  // The newest answer decides about the entries that follow, so a mailbox the system accepts ends
  // the skipping.
  mailboxSkip = mailboxFlag;
  // An import is one recording: a greeting or mailbox the system declines was not imported,
  // though the stream still ends as usual. A linked entry the system already holds.
  if (m_bImportType && (mailboxFlag || (entrySkip && answer != VP::DL_SKIP_LINKED)) &&
      m_dlg->getVRBOpError().isEmpty())
    m_dlg->setVRBOpError(VP::declinedText());
  return Step::Data;
}

// Deals with the data blocks behind a header that headerStep has sent. They are either all passed
// over or sent one by one, and the system's answer to them then decides how to go on.
void ZVKVelloraRestoreProcessingThread::dataStep(bool entrySkip, bool mailboxFlag) {
  using VP = VelloraProcessing;
  // The answer to the header has been used up; from here on a value above 0 belongs to the data.
  m_dlg->setResponseReceived(-1);
  const quint32 size = m_tarParser->getSizeValue();
  if (size == 0 || m_dlg->getNullHdrReceived()) {
    m_dlg->setNullHdrReceived(false);
    m_dlg->setTarHdrReceived(false);
    m_tarParser->setRestoreHdr(false);
    return;
  }
  if (!entrySkip && !mailboxFlag) {
    // Counts the header block, but only for an entry whose data is sent too. An entry of 1000
    // bytes adds 512 here and 2 * 512 in the loop below, 1536 in all.
    m_numBytesRestored += tar::TARBLK_SIZE;
    if (!m_bImportType) m_dlg->setNumBytesRestored(m_numBytesRestored);
    LOG4CXX_DEBUG(restoreLogger(), "Restore bytes:  total restored = " << m_numBytesRestored);
  }
  if (m_bStopRun.load()) return;
  const qint64 blocks = tar::blocksFor(size);
  if (entrySkip || mailboxFlag) {
    LOG4CXX_DEBUG(restoreLogger(), "NumBlocks to skip: " << blocks);
    if (!skipBlocks(blocks)) {
      LOG4CXX_ERROR(restoreLogger(), "Tar Parser error");
      fail(VP::invalidFileText(), "Vellora backup file invalid.  Restore failed.");
      return;
    }
    m_dlg->setTarHdrReceived(false);
    m_tarParser->setRestoreHdr(false);
    return;
  }
  LOG4CXX_DEBUG(restoreLogger(), "NumBlocks to send: " << blocks);
  // Only a USB connection is slowed down between blocks; with 0 there is no pause.
  const int pacing = m_selConnType == IVelloraHost::CONNECTION_USB && m_theApp ? m_theApp->getZVKUSBPacing() : 0;
  int answer = -1;
  // An answer that arrives during sending ends the loop, so an error reported midway is not
  // followed by the rest of the data.
  for (qint64 b = 0; b < blocks && !m_bSerialError && answer <= 0 && !m_bStopRun.load(); ++b) {
    const int result = parseBlock();
    if (result < 0) return;
    if (result != ZVKTarParser::TARPARSER_SUCCESS) {
      LOG4CXX_ERROR(restoreLogger(), "Tar Parser error");
      fail(VP::invalidFileText(), "Vellora backup file invalid.  Restore failed.");
      return;
    }
    // writeBlock has already set the error text and the stop flag, and the test after the loop
    // returns on them.
    if (!writeBlock()) break;
    m_numBytesRestored += tar::TARBLK_SIZE;
    if (!m_bImportType) m_dlg->setNumBytesRestored(m_numBytesRestored);
    if (pacing > 0) sleepMs(pacing);
    answer = m_dlg->getResponseReceived();
  }
  if (m_bSerialError || m_bStopRun.load() || m_bTarProcessingComplete) return;
  if (answer <= 0) {
    // Large entries get more time to be answered. With waitPolls at 1000, 800 blocks wait 1000
    // polls and 1200 blocks wait 6000. The largest size a header may carry makes 4194304 blocks,
    // and five times that still fits an int.
    const int polls = blocks > m_dlg->timing().waitPolls ? static_cast<int>(5 * blocks) : m_dlg->timing().waitPolls;
    answer = waitForAnswer(polls);
    if (answer <= 0) {
      if (!m_bStopRun.load()) fail(VP::timedOutText(), "Missing response from ZVK; timed out.  Restore failed.");
      return;
    }
  }
  LOG4CXX_DEBUG(restoreLogger(), "ZVKResponse = " << answer);
  switch (answer) {
    case VP::DL_CONTINUE:
      m_dlg->setTarHdrReceived(false);
      m_tarParser->setRestoreHdr(false);
      break;
    case VP::DL_ERROR_FILEDATA:
      fail(VP::abortedText(), "ZVK error: file data.  Restore failed.");
      m_bDLErrorRcvd = true;
      break;
    case VP::DL_ERROR_MEDIA:
      fail(VP::cardErrorText(), "ZVK error: media.  Restore failed.");
      m_bDLErrorRcvd = true;
      break;
    case VP::DL_COMPLETE:
      m_bTarProcessingComplete = true;
      m_dlg->setBackupSuccess(true);
      break;
    case VP::DL_ABORT:
      fail(VP::abortedText(), "ZVK abort.  Restore failed.");
      m_bDLErrorRcvd = true;
      break;
    default:
      fail(VP::invalidDataText(), "Unexpected ZVK response.  Restore failed.");
      break;
  }
}

// Sends the closing block twice, zero bytes for a normal end or the cancel pattern for a stop.
// True means that the system answered DL_COMPLETE, or DL_CONTINUE to both blocks. No answer in
// time gives false and a timeout text.
bool ZVKVelloraRestoreProcessingThread::sendEndBlocks(bool cancel) {
  if (cancel) {
    // The input is dropped first, as no more of it will be sent.
    close();
    m_tarParser->makeCancelHdr();
  } else {
    m_tarParser->makeNullHdr();
    m_dlg->setNullHdrReceived(true);
    m_tarParser->fireStateChanged();
  }
  const VelloraTiming& t = m_dlg->timing();
  m_dlg->setResponseReceived(-1);
  bool acknowledged = true;
  for (int i = 0; i < 2; ++i) {
    if (cancel) LOG4CXX_DEBUG(restoreLogger(), "Sending Cancel bytes");
    if (!m_tarParser->restoreBytes()) {
      acknowledged = false;
      // The second block is still tried after a failed write.
      continue;
    }
    int answer = -1;
    // Does not look at the stop flag, which is normally set already when cancel blocks are sent;
    // waitForAnswer would return without waiting. The limit for one answer is endSteps times
    // endStepMs.
    for (int step = 0; step < t.endSteps && (answer = m_dlg->getResponseReceived()) <= 0; ++step) {
      if (cancel) LOG4CXX_DEBUG(restoreLogger(), "Cancel response not received;  wait 30 ms");
      sleepMs(t.endStepMs);
    }
    if (answer <= 0) {
      m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
      LOG4CXX_ERROR(restoreLogger(), "Missing response from ZVK; timed out.  Restore failed.");
      return false;
    }
    LOG4CXX_DEBUG(restoreLogger(), "ZVKResponse = " << answer);
    // DL_CONTINUE asks for the next block. Any other answer ends the exchange, and only
    // DL_COMPLETE counts as a confirmation.
    if (answer != VelloraProcessing::DL_CONTINUE) {
      acknowledged = answer == VelloraProcessing::DL_COMPLETE;
      break;
    }
  }
  if (!cancel && acknowledged) {
    m_bTarProcessingComplete = true;
    m_dlg->setBackupSuccess(true);
  }
  return acknowledged;
}

// May be called repeatedly: after each file, before cancel blocks and at the end of run(). The
// source is closed before the parser, its owner, lets go of it.
void ZVKVelloraRestoreProcessingThread::close() {
  if (!m_tarParser) return;
  if (TarSource* in = m_tarParser->getDataFileInStream()) in->close();
  m_tarParser->setDataFileInStream(nullptr);
}

// Waits for the system's start, feeds all files through headerStep and dataStep, and then closes
// the stream in the way that fits how the loops ended.
void ZVKVelloraRestoreProcessingThread::run() {
  LOG4CXX_DEBUG(restoreLogger(), "VelloraRestoreProcessing thread starting");
  const VelloraTiming& t = m_dlg->timing();
  int polls = 0;
  for (; !m_dlg->getStartReceived() && !m_bStopRun.load() && polls < t.waitPolls; ++polls) {
    if (polls % 500 == 0) LOG4CXX_DEBUG(restoreLogger(), "Waiting for DL_START j=" << polls);
    sleepPoll();
  }
  // Read again after the loop, so a start that came during the last sleep still counts.
  const bool started = m_dlg->getStartReceived();
  if (!started) {
    if (!m_bStopRun.load()) {
      m_dlg->setVRBOpError(VelloraProcessing::timedOutText());
      LOG4CXX_ERROR(restoreLogger(), "Missing DL_START command from ZVK; timed out.  Restore failed.");
    }
    m_bStopRun.store(true);
  } else {
    IVelloraHost* host = m_theApp;
    // The parser exists only after a start, so later code uses it only when started is true. A
    // missing host makes every write fail, which writeBlock reports as a lost link.
    m_tarParser = std::make_unique<ZVKTarParser>(
        nullptr, [host](const QByteArray& block) { return host && host->writeBlock(block); }, m_dlg.get());
    m_tarParser->addChangeListener(m_dlg.get());
  }
  // Lives outside the loops because one refused mailbox header affects the entries after it.
  bool mailboxSkip = false;
  for (int i = 0; started && !m_bStopRun.load() && i < m_filenames.size(); ++i) {
    const QString path = m_filenames[i];
    std::unique_ptr<TarSource> input;
    // Each file must end properly for the restore to count: an earlier file's end is no
    // success of this one.
    m_dlg->setBackupSuccess(false);
    if (m_bImportType) {
      input = TarSource::fromPipe(WavHdrUtil::convertWAV(path, m_vrbFileName, m_dlg.get(), t));
    } else if (!path.isEmpty()) {
      m_dlg->setCurrRestoreFileIndex(i);
      // The progress maximum is an int, so a file of 3000000000 bytes is shown as 2147483647.
      m_dlg->setFileSizeMax(static_cast<int>(std::min<qint64>(QFileInfo(path).size(), 0x7FFFFFFF)));
      m_dlg->setNumBytesRead(0);
      QString error;
      input = TarSource::fromFile(path, &error);
      if (!input) {
        LOG4CXX_ERROR(restoreLogger(), error);
        fail(VelloraProcessing::invalidFileText(), nullptr);
        break;
      }
    }
    // The end of the previous file has set this flag; left set, it would keep the loop below from
    // reading the next file.
    m_bTarProcessingComplete = false;
    if (input) {
      m_tarParser->setDataFileInStream(std::move(input));
      m_tarParser->setNumBytesRead(0);
      int nullHeaders = 0;
      while (!m_bTarProcessingComplete && !m_bStopRun.load()) {
        bool entrySkip = false;
        bool mailboxFlag = false;
        const Step step = headerStep(mailboxSkip, entrySkip, mailboxFlag, nullHeaders);
        if (step == Step::Data) dataStep(entrySkip, mailboxFlag);
      }
    }
    close();
    if (!m_bStopRun.load() && i + 1 < m_filenames.size()) sleepMs(t.filePauseMs);
  }
  // A stop that comes once the system has confirmed the end blocks has nothing left to stop.
  bool confirmedEnd = false;
  // A stop ends in one of three ways: after an error answer from the system no more blocks are
  // sent, after a lost link the host disconnects, and otherwise, including the end of the
  // requested range, cancel blocks are sent.
  if (started && m_bStopRun.load()) {
    if (m_bDLErrorRcvd) {
      m_dlg->setResponseReceived(-1);
      const int answer = waitForAnswer(t.waitPolls);
      if (answer <= 0) {
        LOG4CXX_ERROR(restoreLogger(), "Missing DL_COMPLETE response from ZVK.  No response at all.");
      } else if (answer != VelloraProcessing::DL_COMPLETE) {
        LOG4CXX_ERROR(restoreLogger(), "Missing DL_COMPLETE response from ZVK. Received response = " << answer);
      }
      m_bTarProcessingComplete = true;
    } else if (m_bSerialError) {
      if (m_theApp) m_theApp->disconnectZVKNoTerminate();
    } else {
      const bool acknowledged = sendEndBlocks(true);
      if (m_theApp) m_theApp->eatData();
      LOG4CXX_ERROR(restoreLogger(), "Stopped restore processing.");
      if (!acknowledged) m_dlg->setBackupSuccess(false);
    }
  } else if (started) {
    confirmedEnd = sendEndBlocks(false);
    if (!confirmedEnd) m_dlg->setBackupSuccess(false);
  }
  // The final verdict. An error text outweighs any success set on the way: a declined import runs
  // to a confirmed end, yet counts as failed here. A stop counts as failed too, unless the range
  // was finished or the end blocks were confirmed.
  if (!m_dlg->getVRBOpError().isEmpty() || (m_bStopRun.load() && !m_rangeEnd && !confirmedEnd))
    m_dlg->setBackupSuccess(false);
  LOG4CXX_DEBUG(restoreLogger(), "AppState TarComplete");
  // Raised only when success and error text have their final values, and also when no start ever
  // came.
  m_dlg->raise(IZVKAppState::ACTION_TAR_COMPLETE);
  LOG4CXX_DEBUG(restoreLogger(), "VelloraRestoreProcessing thread exiting");
  close();
}

}  // namespace zvk
