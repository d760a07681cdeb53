/*
 * Sends data over a link in fixed-size blocks and waits for the receiver's answer to each before
 * going on. The start handshake comes first, because it sets the check mode and block number that
 * the later sends use. Full parts and the last part run through the same loop, which builds a
 * block in one shared buffer, repeats it until acknowledged, then advances the number and tells
 * the listeners. Negative results end the transfer and pass up unchanged. The block state has no
 * lock, so one thread must drive the transfer.
 */
#include "utils/Xmodem.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "utils/CRC16_CCITT.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "Xmodem")

namespace {

constexpr int kDataOffset = 3;
constexpr int kCheckOffset = kDataOffset + Xmodem::DATA_SIZE;  // 1027

QString hex2(int b) { return QStringLiteral("%1").arg(b & 0xFF, 2, 16, QLatin1Char('0')); }

QString describe(const void* listener) {
  return listener ? QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(listener), 0, 16)
                  : QStringLiteral("null");
}

void sleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

Xmodem::Xmodem(ILinkDevice& link) : Xmodem(link, Timing{}) {}

Xmodem::Xmodem(ILinkDevice& link, const Timing& timing)
    : m_link(link), m_timing(timing), m_block(BLOCK_SIZE, '\0') {}

int Xmodem::inbyte(int timeoutMs) {
  sleepMs(m_timing.firstSleepMs);
  const int slices = std::max(1, m_timing.pollSlices);
  // With the default timings a 2,000 ms time-out gives 50 looks of up to 40 ms, after the first
  // sleep of 15 ms. A time-out below the number of slices divides to 0, and the looks then ask for
  // no wait.
  const int slice = std::max(0, timeoutMs) / slices;
  // Each look waits on the link for at most one slice, so a byte that arrives is taken at
  // once instead of at the end of a fixed sleep.
  QByteArray b = m_link.read(1, 0);
  for (int waits = 0; b.isEmpty() && waits < slices; ++waits) {
    LOG4CXX_DEBUG(logger(), "inbyte delay");
    b = m_link.read(1, slice);
  }
  // The cast keeps bytes from 0x80 up positive, so none can be taken for the negative TIMEOUT.
  return b.isEmpty() ? TIMEOUT : static_cast<quint8>(b.at(0));
}

void Xmodem::eatData() {
  LOG4CXX_DEBUG(logger(), "EatData");
  QElapsedTimer elapsed;
  elapsed.start();
  for (;;) {
    QByteArray chunk = m_link.read(128, 0);
    if (chunk.isEmpty()) chunk = m_link.read(128, m_timing.drainPauseMs);  // one last look
    if (chunk.isEmpty()) return;
    LOG4CXX_DEBUG(logger(), "EatData: " << toMaskedHex(chunk));
    if (elapsed.elapsed() >= m_timing.drainLimitMs) {
      LOG4CXX_WARN(logger(), "EatData: input still arriving after " << m_timing.drainLimitMs << " ms; stopped draining");
      return;
    }
  }
}

bool Xmodem::writeByte(quint8 b) {
  if (m_link.write(QByteArray(1, static_cast<char>(b)))) return true;
  LOG4CXX_ERROR(logger(), "SendMsg error " << m_link.errorString());
  return false;
}

void Xmodem::writeCancel() {
  for (int i = 0; i < 3; ++i)
    if (!writeByte(CAN)) return;
}

int Xmodem::xmodemTXFirstChar() {
  m_blockNumber = 1;
  for (int i = 0; i < START_TRIES; ++i) {
    const int c = inbyte(m_timing.startTimeoutMs);
    LOG4CXX_DEBUG(logger(), "read: " << (c < 0 ? QString::number(c) : hex2(c)));
    if (c == CRC_REQUEST) {
      m_crcMode = true;
      return READY;
    }
    if (c == NAK) {
      m_crcMode = false;
      return READY;
    }
    // Only two CANs in a row cancel; a different second byte is used up and the wait for a start
    // character goes on.
    if (c == CAN && inbyte(m_timing.cancelTimeoutMs) == CAN) {
      writeByte(ACK);
      eatData();
      return CANCELLED;
    }
  }
  LOG4CXX_DEBUG(logger(), "return CAN - sync error");
  eatData();
  writeCancel();
  return TIMEOUT;
}

qint64 Xmodem::xmodemBlockSend(const QByteArray& data, qint64 n) { return sendBlocks(data, n, false); }

// The count returned is in whole blocks. 1,500 bytes go out as 1,024 and then 476 with the marker,
// and return 2,048; 2,048 bytes need a third block for the marker alone and return 3,072.
qint64 Xmodem::xmodemTXLastBlock(const QByteArray& data, qint64 n) {
  const qint64 sent = sendBlocks(data, n, true);
  if (sent < 0) return sent;
  bool acked = false;
  for (int i = 0; i < EOT_TRIES && !acked; ++i) {
    LOG4CXX_DEBUG(logger(), "send EOT after transmit");
    if (!writeByte(EOT)) return BLOCK_FAILED;
    const int c = inbyte(m_timing.answerTimeoutMs);
    LOG4CXX_DEBUG(logger(), "next byte after EOT: " << (c < 0 ? c : static_cast<int>(static_cast<qint8>(c))));
    // Any other answer, or silence, sends EOT again until the tries run out.
    acked = c == ACK;
  }
  eatData();
  return acked ? sent : EOT_FAILED;
}

qint64 Xmodem::sendBlocks(const QByteArray& data, qint64 n, bool last) {
  if (n < 0 || n > data.size()) {
    LOG4CXX_ERROR(logger(), "Xmodem: " << n << " bytes asked of an array of " << data.size() << "; sending what it holds");
    n = std::clamp<qint64>(n, 0, data.size());
  }
  qint64 sent = 0;
  bool markerSent = false;  // a block holding the 0x1A end marker went out
  for (;;) {
    const qint64 remaining = n - sent;
    // After a full final block remaining is 0 but markerSent is still false, so the last part goes
    // round once more with a count of 0.
    if (remaining <= 0 && (!last || markerSent)) break;
    const qint64 count = std::clamp<qint64>(remaining, 0, DATA_SIZE);
    LOG4CXX_DEBUG(logger(), "srcsz = " << n);
    LOG4CXX_DEBUG(logger(), "lenCopied = " << sent);
    LOG4CXX_DEBUG(logger(), "remaining count = " << remaining);
    buildBlock(data.constData() + std::min<qint64>(sent, n), count);
    const int result = sendBlock();
    if (result < 0) return result;
    // The number moves on only after an ACK, so a repeated block keeps its number and the receiver
    // can tell it from a new one. 255 is followed by 0.
    m_blockNumber = (m_blockNumber + 1) & 0xFF;
    sent += DATA_SIZE;
    if (count < DATA_SIZE) markerSent = true;
    // Counts acknowledged blocks, not bytes.
    m_totalCount.fetch_add(1);
    fireChanged();
  }
  return sent;
}

// The count must lie between 0 and 1,024. Bytes 0-2 are the header (block 1 gives 02 01 FE),
// 3-1026 the data, 1027-1028 the check and 1029 the trailing zero.
void Xmodem::buildBlock(const char* data, qint64 count) {
  char* b = m_block.data();
  b[0] = static_cast<char>(STX);
  b[1] = static_cast<char>(m_blockNumber & 0xFF);
  b[2] = static_cast<char>(~m_blockNumber & 0xFF);
  char* area = b + kDataOffset;
  // The buffer is reused, so without clearing it a short block would carry data of the block
  // before.
  std::memset(area, 0, DATA_SIZE);
  if (count > 0) std::memcpy(area, data, static_cast<size_t>(count));
  if (count < DATA_SIZE) area[count] = static_cast<char>(SUB);
  if (m_crcMode) {
    // The check covers the data area with its padding but not the header, and the CRC goes out
    // high byte first.
    const quint16 crc = CRC16_CCITT::compute(area, 0, DATA_SIZE);
    b[kCheckOffset] = static_cast<char>(crc >> 8);
    b[kCheckOffset + 1] = static_cast<char>(crc & 0xFF);
  } else {
    quint8 sum = 0;
    for (int i = 0; i < DATA_SIZE; ++i) sum = static_cast<quint8>(sum + static_cast<quint8>(area[i]));
    b[kCheckOffset] = static_cast<char>(sum);
    b[kCheckOffset + 1] = 0;  // spare byte, always cleared
  }
  b[BLOCK_SIZE - 1] = 0;
}

int Xmodem::sendBlock() {
  // A failed write ends the loop at once. Otherwise everything but an ACK or a double CAN, so also
  // NAK and silence, leads to the same block being written again.
  for (int tries = 0; tries < BLOCK_TRIES; ++tries) {
    if (!m_link.write(m_block)) {
      LOG4CXX_ERROR(logger(), "SendMsg error " << m_link.errorString());
      return BLOCK_FAILED;
    }
    const int c = inbyte(m_timing.answerTimeoutMs);
    if (c == ACK) {
      LOG4CXX_DEBUG(logger(), "TX ack: bufsz = " << DATA_SIZE);
      return 1;
    }
    if (c == CAN) {
      LOG4CXX_DEBUG(logger(), "TX cancel 1");
      if (inbyte(m_timing.cancelTimeoutMs) == CAN) {
        LOG4CXX_DEBUG(logger(), "TX cancel 2");
        writeByte(ACK);
        eatData();
        return CANCELLED;
      }
      continue;
    }
    // The block is repeated either way; this test only decides whether the answer is logged.
    if (c == TIMEOUT || c == 0 || c >= 0x80) continue;
    LOG4CXX_DEBUG(logger(), "read after transmit of block: " << QString::number(c, 16));
  }
  eatData();
  writeCancel();
  return BLOCK_FAILED;
}

void Xmodem::addChangeListener(ChangeListener* listener) {
  LOG4CXX_DEBUG(logger(), "addChangeListener: " << describe(listener));
  if (!listener) return;
  QMutexLocker lock(&m_mutex);
  // A listener added twice is kept once, so it is told once per change.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) m_listeners.push_back(listener);
}

void Xmodem::removeChangeListener(ChangeListener* listener) {
  LOG4CXX_DEBUG(logger(), "removeChangeListener: " << describe(listener));
  QMutexLocker lock(&m_mutex);
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void Xmodem::setProgressCount(qint64 count) {
  m_progressCount.store(count);
  fireChanged();
}

QString Xmodem::getFileName() const {
  QMutexLocker lock(&m_mutex);
  return m_fileName;
}

void Xmodem::setFileName(const QString& name) {
  QMutexLocker lock(&m_mutex);
  m_fileName = name;
}

void Xmodem::fireChanged() {
  std::vector<ChangeListener*> listeners;
  {
    // The lock covers only the copy. m_mutex is not recursive, so a listener that calls
    // getFileName or removes itself would otherwise block here. A removal made during the round
    // counts from the next one.
    QMutexLocker lock(&m_mutex);
    listeners = m_listeners;
  }
  for (ChangeListener* l : listeners) l->stateChanged(*this);
}

}  // namespace zvk
