#include "model/link/ZVKL2Lexer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <iterator>

#include "model/link/ZVKL2Msg.h"
#include "utils/CRC16_CCITT.h"
#include "utils/ILinkDevice.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL2Lexer")

namespace {

constexpr quint8 kDle = ZVKL2Msg::LINK_DLE;
constexpr quint8 kEsc = ZVKL2Msg::LINK_ESC;
constexpr char kHexDigits[] = "0123456789abcdef";
// Bytes asked of the device in one read inside a frame.
constexpr qsizetype kFrameChunk = 64 * 1024;
// Characters reserved for a payload text up front; a longer one grows as it arrives, so a
// damaged length field costs no more than this.
constexpr qsizetype kReserveCap = 2 * 1024 * 1024;

void appendHex(QString& text, quint8 b) {
  text.append(QLatin1Char(kHexDigits[b >> 4]));
  text.append(QLatin1Char(kHexDigits[b & 0x0F]));
}

QString hex2(quint8 b) {
  QString s;
  appendHex(s, b);
  return s;
}

struct Literal {
  const char* text;
  int length;
  int token;
};

// The text tokens. "Check", digits, blank is matched by hand (it is not a literal).
constexpr Literal kLiterals[] = {
    {"ZVK", 3, ZVKL2Lexer::ZVK},
    {"Updater", 7, ZVKL2Lexer::UPDATER},
    {"Update2", 7, ZVKL2Lexer::UPDATE2},
    {"Ready", 5, ZVKL2Lexer::READY},
    {"OK", 2, ZVKL2Lexer::OK},
    {"ATZ\r", 4, ZVKL2Lexer::AT},
    {"\r\n", 2, ZVKL2Lexer::CR},
    {"CONNECT", 7, ZVKL2Lexer::CONNECT},
    {"ERROR", 5, ZVKL2Lexer::ERROR_},
    {"NO ANSWER", 9, ZVKL2Lexer::NOANSWER},
    {"NO CARRIER", 10, ZVKL2Lexer::NOCARRIER},
    {"NO DIALTONE", 11, ZVKL2Lexer::NODIALTONE},
    {"BUSY", 4, ZVKL2Lexer::BUSY},
};
constexpr int kLiteralCount = static_cast<int>(std::size(kLiterals));
static_assert(kLiteralCount < 32, "alive literals are kept in a 32-bit mask");

constexpr char kCheckWord[] = "Check";
constexpr int kCheckWordLength = 5;

constexpr const char* kTokenNames[] = {
    "EOF",
    "ENQ",
    "ACK",
    "NAK",
    "STXEOT",
    "SUBEOT",
    "STXMSG",
    "SUBMSG",
    "DL_START",
    "DL_CONTINUE",
    "DL_SKIP_NOTREQ",
    "DL_SKIP_EXISTS",
    "DL_SKIP_MBNOTFOUND",
    "DL_SKIP_INVFILENAME",
    "DL_SKIP_FILETYPE_NOTSUPPORTED",
    "DL_SKIP_INVALID_DIR",
    "DL_SKIP_CREATE_ERR",
    "DL_SKIP_LINKED",
    "DL_ERROR_TARHDR",
    "DL_ERROR_FILEDATA",
    "DL_ERROR_MEDIA",
    "DL_COMPLETE",
    "DL_ABORT",
    "ZVK",
    "UPDATER",
    "UPDATE2",
    "READY",
    "CHECK",
    "COMPLETE",
    "OK",
    "AT",
    "CR",
    "CONNECT",
    "ERROR",
    "NOANSWER",
    "NOCARRIER",
    "NODIALTONE",
    "BUSY",
    "BYTE",
    "MODEMERROR",
    "NOCONNECT",
};
static_assert(std::size(kTokenNames) == ZVKL2Lexer::TOKEN_COUNT);

}  // namespace

const char* ZVKL2Lexer::tokenName(int token) {
  if (token < 0 || token >= TOKEN_COUNT) return "?";
  return kTokenNames[token];
}

ZVKL2Lexer::ZVKL2Lexer(Host* host, ChangeListener* initialListener) : m_host(host) {
  addChangeListener(initialListener);
}

bool ZVKL2Lexer::hasInput() const { return unread() > 0 || (m_in && m_in->available() > 0); }

// --- Input ---

ZVKL2Lexer::Fill ZVKL2Lexer::fill(int looks, qsizetype want) {
  if (m_pos > 0) {  // drop what has been consumed; at most a few unread bytes move
    m_buf.remove(0, m_pos);
    m_pos = 0;
  }
  want = std::max<qsizetype>(want, 1);
  // The looks bound the wait on the clock: a loaded machine makes a look longer, not the
  // wait.
  const QDeadlineTimer deadline(static_cast<qint64>(std::max(looks, 0)) * std::max(m_timing.lookMs, 0), Qt::PreciseTimer);
  for (int look = 0;; ++look) {
    if (m_cancelled.load()) return Fill::Cancelled;
    const int waitMs =
        look == 0 ? 0 : static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, m_timing.lookMs));
    QElapsedTimer timer;
    timer.start();
    const QByteArray got = m_in->read(want, waitMs);
    if (!got.isEmpty()) {
      m_buf.append(got);
      return Fill::Ok;
    }
    if (look >= looks || deadline.hasExpired()) return Fill::TimedOut;
    // A device may come back before the look's time is up; sleeping the rest keeps a
    // silent link from being polled in a tight loop.
    const qint64 left = waitMs - timer.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
  }
}

bool ZVKL2Lexer::ensureOutside(qsizetype n) {
  while (unread() < n) {
    if (m_ended) return false;
    if (!m_in) {
      LOG4CXX_ERROR(logger(), "Lexer input stream not setup.");
      m_ended = true;
      return false;
    }
    const qsizetype before = unread();
    if (fill(m_timing.idleLooks, n - before) != Fill::Ok) {
      m_ended = true;
      return false;
    }
    if (logger()->isDebugEnabled()) {
      for (qsizetype i = before; i < unread(); ++i) LOG4CXX_DEBUG(logger(), "NextByte: " << hex2(peek(i)));
    }
  }
  return true;
}

ZVKL2Lexer::Fill ZVKL2Lexer::frameByte(quint8& out, qsizetype want) {
  if (unread() == 0) {
    if (!m_in) return Fill::TimedOut;
    const Fill f = fill(m_timing.frameLooks, std::min(want, kFrameChunk));
    if (f != Fill::Ok) return f;
  }
  out = peek(0);
  ++m_pos;
  return Fill::Ok;
}

// --- Scanning ---

int ZVKL2Lexer::nextToken(ZVKL2Token& value) {
  for (;;) {
    value.text = QString();
    value.number = 0;
    if (!ensureOutside(1)) return END_OF_INPUT;
    const int token = peek(0) == kDle ? scanControlPair(value) : scanText(value);
    if (token != REFUSED) return token;
    // A refused frame is no token: go on with what follows it.
  }
}

int ZVKL2Lexer::singleByte(ZVKL2Token& value) {
  const quint8 b = peek(0);
  ++m_pos;
  if (m_state.load() == STATE_LINK) {
    value.text = hex2(b);
    return BYTE;
  }
  return AT;
}

int ZVKL2Lexer::scanControlPair(ZVKL2Token& value) {
  if (!ensureOutside(2)) return singleByte(value);
  const int state = m_state.load();
  int token = -1;
  switch (peek(1)) {
    case ZVKL2Msg::LINK_ENQ: token = ENQ; break;
    case ZVKL2Msg::LINK_ACK: token = ACK; break;
    case ZVKL2Msg::LINK_NAK: token = state == STATE_TRANSFER ? DL_SKIP_FILETYPE_NOTSUPPORTED : NAK; break;
    case ZVKL2Msg::LINK_EOT: token = m_frameStartStx ? STXEOT : SUBEOT; break;
    case ZVKL2Msg::LINK_STX:
      if (state == STATE_TRANSFER) {
        token = DL_CONTINUE;
        break;
      }
      m_pos += 2;
      m_frameStartStx = true;
      return bufferMsg(true, value);
    case ZVKL2Msg::LINK_SUB:
      m_pos += 2;
      m_frameStartStx = false;
      return bufferMsg(false, value);
    case ZVKL2Msg::DL_START:
      token = DL_START;
      m_state.store(STATE_TRANSFER);
      break;
    case ZVKL2Msg::DL_SKIP_NOTREQ: token = DL_SKIP_NOTREQ; break;
    case ZVKL2Msg::DL_SKIP_EXISTS: token = DL_SKIP_EXISTS; break;
    case ZVKL2Msg::DL_SKIP_MBNOTFOUND: token = DL_SKIP_MBNOTFOUND; break;
    case ZVKL2Msg::DL_SKIP_INVFILENAME: token = DL_SKIP_INVFILENAME; break;
    case ZVKL2Msg::DL_SKIP_INVALID_DIR: token = DL_SKIP_INVALID_DIR; break;
    case ZVKL2Msg::DL_SKIP_CREATE_ERR: token = DL_SKIP_CREATE_ERR; break;
    case ZVKL2Msg::DL_SKIP_LINKED: token = DL_SKIP_LINKED; break;
    case ZVKL2Msg::DL_ERROR_TARHDR: token = DL_ERROR_TARHDR; break;
    case ZVKL2Msg::DL_ERROR_FILEDATA: token = DL_ERROR_FILEDATA; break;
    case ZVKL2Msg::DL_ERROR_MEDIA: token = DL_ERROR_MEDIA; break;
    case ZVKL2Msg::DL_COMPLETE: token = DL_COMPLETE; break;
    case ZVKL2Msg::DL_ABORT: token = DL_ABORT; break;
    default: return singleByte(value);
  }
  switch (token) {
    case DL_COMPLETE:
    case DL_ERROR_TARHDR:
    case DL_ERROR_FILEDATA:
    case DL_ERROR_MEDIA:
    case DL_ABORT: m_state.store(STATE_LINK); break;
    default: break;
  }
  m_pos += 2;
  return token;
}

int ZVKL2Lexer::scanText(ZVKL2Token& value) {
  const quint8 first = peek(0);
  quint32 alive = 0;  // literals still matching
  for (int k = 0; k < kLiteralCount; ++k)
    if (static_cast<quint8>(kLiterals[k].text[0]) == first) alive |= 1u << k;
  bool checkAlive = first == static_cast<quint8>(kCheckWord[0]);
  int digits = 0;
  qsizetype bestLength = 0;
  int bestToken = -1;

  // Read one byte more only while some token could still match: the input after a
  // complete token is never read.
  for (qsizetype i = 1; alive != 0 || checkAlive; ++i) {
    if (!ensureOutside(i + 1)) break;
    const quint8 c = peek(i);
    for (int k = 0; k < kLiteralCount; ++k) {
      if (!(alive & (1u << k))) continue;
      const Literal& lit = kLiterals[k];
      if (static_cast<quint8>(lit.text[i]) != c) {
        alive &= ~(1u << k);
      } else if (i + 1 == lit.length) {
        alive &= ~(1u << k);
        if (i + 1 > bestLength) {
          bestLength = i + 1;
          bestToken = lit.token;
        }
      }
    }
    if (checkAlive) {
      if (i < kCheckWordLength) {
        checkAlive = c == static_cast<quint8>(kCheckWord[i]);
      } else if (c >= '0' && c <= '9') {
        checkAlive = ++digits <= m_limits.maxCheckDigits;
      } else {
        checkAlive = false;
        if (c == ' ' && digits > 0 && i + 1 > bestLength) {
          bestLength = i + 1;
          bestToken = CHECK;
        }
      }
    }
  }
  if (bestToken < 0) return singleByte(value);

  if (bestToken == CHECK) {
    const QByteArray number = m_buf.mid(m_pos + kCheckWordLength, bestLength - kCheckWordLength - 1);
    if (number == "99") {
      bestToken = COMPLETE;
    } else {
      bool ok = false;
      const int count = number.toInt(&ok);
      if (!ok) {
        LOG4CXX_ERROR(logger(), "Check count: NumberFormatError: For input string: \"" << number << "\"");
        value.number = 0;
      } else {
        if (count > 99) LOG4CXX_ERROR(logger(), "Check count too high");
        value.number = count;
      }
    }
  }
  m_pos += bestLength;

  switch (bestToken) {
    case OK:
    case AT: m_state.store(STATE_MODEM); break;
    case CONNECT:
    case ERROR_:
    case NOANSWER:
    case NOCARRIER:
    case NODIALTONE:
    case BUSY:
      drain();
      m_state.store(STATE_LINK);
      break;
    default: break;
  }
  return bestToken;
}

void ZVKL2Lexer::drain() {
  qint64 drained = unread();
  m_pos = m_buf.size();
  QElapsedTimer timer;
  timer.start();
  while (!m_ended && m_in) {
    if (timer.elapsed() >= m_timing.drainLimitMs) {
      LOG4CXX_WARN(logger(), "Drain stopped after " << timer.elapsed() << " ms with input still arriving");
      break;
    }
    if (fill(m_timing.idleLooks, kFrameChunk) != Fill::Ok) {
      m_ended = true;  // the input ended; that is what a drain waits for
      break;
    }
    drained += unread();
    m_pos = m_buf.size();
  }
  LOG4CXX_DEBUG(logger(), "Drained " << drained << " bytes");
}

// --- Frames ---

ZVKL2Lexer::Fill ZVKL2Lexer::getMsgLenBytes(quint32& length) {
  length = 0;
  for (int i = 0; i < 4; ++i) {
    quint8 b = 0;
    const Fill f = frameByte(b, 4 - i);
    if (f != Fill::Ok) return f;
    LOG4CXX_DEBUG(logger(), "MsgLen byte: " << hex2(b));
    length = (length << 8) | b;
  }
  LOG4CXX_DEBUG(logger(), "MsgLen: " << length);
  return Fill::Ok;
}

ZVKL2Lexer::Fill ZVKL2Lexer::getETXFCSBytes(quint8 trailer[4]) {
  for (int i = 0; i < 4; ++i) {
    const Fill f = frameByte(trailer[i], 4 - i);
    if (f != Fill::Ok) return f;
  }
  // The trailer's bytes are not logged: the CRC of an answer whose secret bytes are masked
  // would let a short password be found by trying every candidate against it.
  return Fill::Ok;
}

int ZVKL2Lexer::bufferMsg(bool stx, ZVKL2Token& value) {
  value.text = QString();
  auto cut = [&](Fill f) {
    if (f == Fill::TimedOut)
      LOG4CXX_ERROR(logger(), "L2Lexer - no more data to read");
    else
      LOG4CXX_DEBUG(logger(), "L2Lexer - stopped while reading a frame");
    value.text = QString();
    return static_cast<int>(NOCONNECT);
  };

  quint32 length = 0;
  if (const Fill f = getMsgLenBytes(length); f != Fill::Ok) return cut(f);
  if (length > ZVKL2Msg::MAX_FRAME_LENGTH) {
    // Checked before anything is reserved: a damaged length must not cost gigabytes.
    LOG4CXX_ERROR(logger(), "L2Lexer - frame length " << length << " exceeds the limit of "
                                                      << ZVKL2Msg::MAX_FRAME_LENGTH << "; frame failed");
    return BYTE;
  }

  const quint32 step = m_events.load() ? length / 20 : 0;
  int eventsLeft = 20;
  QString& text = value.text;
  text.reserve(std::min<qsizetype>(2 * static_cast<qsizetype>(length), kReserveCap));
  LOG4CXX_DEBUG(logger(), "InBuffer capacity = " << text.capacity());

  // Two CRCs run along: over the payload expanded, and over the payload with its repeat
  // sequences as they stood; the sender may have computed either.
  quint16 crcExpanded = 0;
  quint16 crcReceived = 0;
  bool repeats = false;
  qint64 expanded = 0;
  bool overflow = false;
  auto append = [&](quint8 b) {
    crcExpanded = CRC16_CCITT::update(crcExpanded, b);
    crcReceived = CRC16_CCITT::update(crcReceived, b);
    if (++expanded > m_limits.maxExpandedPayload)
      overflow = true;
    else
      appendHex(text, b);
  };

  quint64 count = 0;  // wire bytes of the payload, as the length field counts them
  int prev = -1;      // the previous byte, -1 for none
  while (count < length) {
    quint8 c = 0;
    if (const Fill f = frameByte(c, static_cast<qsizetype>(length - count)); f != Fill::Ok) return cut(f);
    if (prev == kDle && c == kDle) {  // the second byte of a doubled DLE
      append(kDle);
      prev = -1;
    } else if (prev == kDle && c == kEsc) {  // DLE ESC value count: count copies of value
      quint8 v = 0;
      quint8 n = 0;
      if (const Fill f = frameByte(v, 2); f != Fill::Ok) return cut(f);
      if (const Fill f = frameByte(n, 1); f != Fill::Ok) return cut(f);
      count += 2;
      repeats = true;
      for (const quint8 b : {kDle, kEsc, v, n}) crcReceived = CRC16_CCITT::update(crcReceived, b);
      for (int i = 0; i < n; ++i) crcExpanded = CRC16_CCITT::update(crcExpanded, v);
      expanded += n;
      if (expanded > m_limits.maxExpandedPayload) overflow = true;
      if (!overflow)
        for (int i = 0; i < n; ++i) appendHex(text, v);
      // The value may be a byte of a password: it is not logged.
      LOG4CXX_DEBUG(logger(), "Repeat Byte: ** x " << static_cast<int>(n));
      prev = -1;
    } else {
      if (prev == kDle) append(kDle);  // a lone DLE stands for itself
      if (c != kDle) append(c);        // a DLE waits for the byte after it
      prev = c;
    }
    ++count;
    if (step > 0 && eventsLeft > 0 && count % step == 0) {
      LOG4CXX_DEBUG(logger(), "fireEvent byteCnt = " << count);
      --eventsLeft;
      fireEvents();
    }
  }
  if (prev == kDle) append(kDle);
  LOG4CXX_DEBUG(logger(), "Final byteCnt = " << count);

  quint8 trailer[4] = {};
  if (const Fill f = getETXFCSBytes(trailer); f != Fill::Ok) {
    if (f == Fill::Cancelled) return cut(f);
    value.text = QString();
    return BYTE;  // the frame failed in its trailer
  }
  LOG4CXX_DEBUG(logger(), "Finished buffering msg.  Final length = " << text.length()
                                                                     << " Final buffer capacity = " << text.capacity());

  if (overflow) {
    LOG4CXX_ERROR(logger(), "L2Lexer - frame payload expands to " << expanded << " bytes, beyond the limit of "
                                                                  << m_limits.maxExpandedPayload << "; frame failed");
    value.text = QString();
    return BYTE;
  }
  if (trailer[0] != kDle || trailer[1] != ZVKL2Msg::LINK_ETX) {
    // The bytes found there are not logged: with a wrong length they are payload bytes.
    LOG4CXX_ERROR(logger(), "L2Lexer - frame does not end with DLE ETX (frame length " << length << "); frame refused");
    value.text = QString();
    if (m_host) m_host->frameRefused(stx);
    return REFUSED;
  }
  const quint16 received = static_cast<quint16>((trailer[2] << 8) | trailer[3]);
  const quint16 expected = CRC16_CCITT::update(crcExpanded, ZVKL2Msg::LINK_ETX);
  const bool rawMatches = repeats && received == CRC16_CCITT::update(crcReceived, ZVKL2Msg::LINK_ETX);
  if (received != expected && !rawMatches) {
    LOG4CXX_ERROR(logger(), "L2Lexer - frame CRC mismatch (frame length " << length << "); frame refused");
    value.text = QString();
    if (m_host) m_host->frameRefused(stx);
    return REFUSED;
  }
  return stx ? STXMSG : SUBMSG;
}

}  // namespace zvk
