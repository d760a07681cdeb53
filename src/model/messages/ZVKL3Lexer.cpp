/*
 * Cuts the bytes of an answer into tokens for the bound parser. A packet header pulls that
 * packet's payload, and the index behind it, from the input into m_buffer; nextByte() then serves
 * the following tokens out of the buffer, and the state shared with the parser picks the handler
 * for each byte. Reaching the index behind the payload turns the state back to the packet header,
 * which chains one packet to the next. A parser and an input must be set before the first token is
 * asked for. Data of programs that hold secrets is tracked by buffer position, so that log lines
 * can hide it.
 */
#include "model/messages/ZVKL3Lexer.h"

#include <algorithm>

#include "model/tree/SecretFields.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL3Lexer")

// One answer produces a trace line per byte when the debug level is on; the check is made
// once per answer so that a retrieve with tracing off pays nothing for it.
#define L3_TRACE(expr)                        \
  do {                                        \
    if (m_trace) LOG4CXX_DEBUG(logger(), expr); \
  } while (0)

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kLF = 0x0A;
const QString kEofInPacket = QStringLiteral("Found EOF before all the chars in packet accounted for");
const QString kEofInField = QStringLiteral("Found EOF before all the chars in field accounted for");

void appendHex(QString& text, int byte) {
  text.append(QLatin1Char(kHexDigits[(byte >> 4) & 0x0F]));
  text.append(QLatin1Char(kHexDigits[byte & 0x0F]));
}

QString hex2(int byte) {
  QString s;
  s.reserve(2);
  appendHex(s, byte);
  return s;
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

// The log level is read here once, so a level changed in the middle of an answer takes effect with
// the next setInput().
void ZVKL3Lexer::setInput(const QByteArray& answer) {
  m_input.emplace(answer);
  m_trace = logger()->isDebugEnabled();
}

// Pads to two digits, not to an even count: 5 gives "05" but 0x123 gives "123". A negative value
// is taken as unsigned, so -1 gives "ffffffff".
QString ZVKL3Lexer::toHex(int value) {
  QString s = QString::number(static_cast<unsigned int>(value), 16);
  if (s.size() < 2) s.prepend(QLatin1Char('0'));
  return s;
}

// Fifteen digits are 60 bits and fit a signed 64-bit value, so the sum cannot overflow or turn
// negative, and -1 stays free to mean failure. "1104" gives 4356; an empty text gives -1.
long long ZVKL3Lexer::fromHex(const QString& text) {
  if (text.isEmpty() || text.size() > 15) return -1;
  long long v = 0;
  for (QChar c : text) {
    const int d = hexValue(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Secrecy is kept per field, but the packet mask is set before any field has been parsed, so the
// question is put for the two-digit field numbers 00 to ff and one hit covers the program.
bool ZVKL3Lexer::holdsSecrets(const QString& progNumber) {
  for (int f = 0; f < 256; ++f) {
    if (secrets::isSecretField(progNumber, hex2(f))) return true;
  }
  return false;
}

int ZVKL3Lexer::state() const { return m_parser != nullptr ? m_parser->getLexerState() : STATE_PKT; }

void ZVKL3Lexer::setState(int state) {
  if (m_parser != nullptr) m_parser->setLexerState(state);
}

QString ZVKL3Lexer::traceHex(int byte, bool masked) const {
  return masked ? QStringLiteral("**") : hex2(byte);
}

int ZVKL3Lexer::readInput() {
  return m_input ? m_input->read() : -1;
}

// The held-back byte comes first, then the buffer, then the raw input. This keeps stream order, as
// the held-back byte was taken from in front of what the other two still hold.
int ZVKL3Lexer::nextByte() {
  if (!m_input) {
    LOG4CXX_ERROR(logger(), "Lexer input stream not setup.");
    return -1;
  }
  // The state is left alone here: a byte that came from the buffer made its switch to STATE_PKT
  // when it was first taken.
  if (m_heldBack >= 0) {
    const int b = m_heldBack;
    m_heldBack = -1;
    m_currentMasked = m_heldBackMasked;
    L3_TRACE("Unbuffer byte: " << traceHex(b, m_currentMasked));
    return b;
  }
  if (m_bufPos < m_buffer.size()) {
    const qsizetype pos = m_bufPos++;
    const int b = static_cast<unsigned char>(m_buffer[pos]);
    m_currentMasked = pos >= m_maskFrom && pos < m_maskTo;
    // Counts what is left after this byte. A three-byte payload makes a buffer of five bytes;
    // taking the fourth, the high byte of the next index, leaves one byte or two digits, and the
    // state turns to STATE_PKT.
    const qsizetype digitsLeft = 2 * (m_buffer.size() - m_bufPos);
    L3_TRACE("Unbuffer char: " << traceHex(b, m_currentMasked));
    L3_TRACE("Buffer length: " << digitsLeft);
    // The last two digits are the first byte of the next packet's index.
    if (digitsLeft <= 2) setState(STATE_PKT);
    return b;
  }
  m_currentMasked = false;
  const int b = readInput();
  if (b >= 0) L3_TRACE("NextByte: " << hex2(b));
  return b;
}

int ZVKL3Lexer::tokenForLetter(int byte) const {
  switch (byte) {
    case 'C': return CONSTATUS;
    case 'F': return FAIL;
    case 'R': return READ;
    case 'W': return WRITE;
    case 'X': return EXECUTE;
    case 'A': return ANSWER;
    default: return 0;
  }
}

int ZVKL3Lexer::nextToken(QString& value) {
  value.clear();
  if (m_parser == nullptr) {
    LOG4CXX_ERROR(logger(), "Lexer not bound to a parser.");
    return END_OF_INPUT;
  }
  const int b = nextByte();
  if (b < 0) return END_OF_INPUT;
  m_current = b;
  m_tokenMasked = m_currentMasked;
  // The state must be read after nextByte(), which may just have switched it to STATE_PKT; read
  // earlier, the first index byte would be handled as message data.
  const int st = state();
  const int letter = tokenForLetter(b);
  // The letters are ordinary byte values, so they count only where a message starts: 0x52 is READ
  // in STATE_CMD and plain data elsewhere.
  if (letter != 0 && st == STATE_CMD) {
    L3_TRACE(QString(QLatin1Char(static_cast<char>(b))));
    setState(STATE_BYTES);
    return letter;
  }
  if (b == kLF) L3_TRACE("0x0a char: " << traceHex(b, m_currentMasked));
  return handleState(st, value);
}

int ZVKL3Lexer::handleState(int state, QString& value) {
  switch (state) {
    case STATE_PKT: return handlePacketHeader();
    case STATE_ENTRY: return handleEntry(value);
    case STATE_DATAFIELD: return handleFieldLength(value);
    case STATE_DATACONTENT: return handleFieldContent(value);
    case STATE_DIAG: return handleDiag(value);
    default: return handleByte(value);
  }
}

// Also receives an unknown command letter, since STATE_CMD has no handler of its own; the parser
// then gets BYTE where a letter belongs. The value comes from m_current, which nextByte() does not
// touch, so handleEntry() may look ahead first.
int ZVKL3Lexer::handleByte(QString& value) {
  value = hex2(m_current);
  L3_TRACE("Byte: " << (m_tokenMasked ? QStringLiteral("**") : QString::number(m_current, 16)));
  return BYTE;
}

// The first index byte is already in m_current. Length and payload are read with readInput(),
// because nextByte() would take bytes back out of the buffer being filled and could change the
// state.
int ZVKL3Lexer::handlePacketHeader() {
  L3_TRACE("Parse Pkt Hdr and buffer the Msg");
  const int second = nextByte();
  if (second < 0) {
    LOG4CXX_ERROR(logger(), kEofInPacket);
    return ERRTOKEN;
  }
  const int index = (m_current << 8) | second;
  L3_TRACE("Pkt Index:  " << index);
  // FF FF in place of an index closes the answer. No length follows it, so nothing more is read.
  if (index == 0xFFFF) return PKTEND;

  // Drop what has been delivered; anything left stays in front of the new payload.
  if (m_bufPos > 0) {
    m_buffer.remove(0, m_bufPos);
    // Mask positions count from the start of m_buffer, so they move down with the bytes removed
    // and stop at 0.
    m_maskFrom = std::max<qsizetype>(0, m_maskFrom - m_bufPos);
    m_maskTo = std::max<qsizetype>(0, m_maskTo - m_bufPos);
    m_bufPos = 0;
  }
  // An empty range must go back to 0, 0, because m_maskTo == 0 is the test below for having no
  // mask yet.
  if (m_maskTo <= m_maskFrom) m_maskFrom = m_maskTo = 0;

  int length = 0;
  const int l1 = readInput();
  const int l2 = l1 >= 0 ? readInput() : -1;
  if (l2 < 0) {
    LOG4CXX_ERROR(logger(), kEofInPacket);
  } else {
    length = (l1 << 8) | l2;
    L3_TRACE("Pkt Length:  " << length);
  }
  L3_TRACE("PktLength = " << length);
  // The declared length is the system's word; never reserve more than the answer holds.
  const qsizetype room = std::min<qsizetype>(length, m_input ? m_input->available() : 0) + 2;
  m_buffer.reserve(m_buffer.size() + room);

  // The data of a program that holds secrets is logged as "**"; the command letter, the
  // session id and the program number in front of it are not secret.
  constexpr int kDataOffset = 4;
  const qsizetype payloadStart = m_buffer.size();
  bool secret = false;
  for (int i = 0; i < length; ++i) {
    const int b = readInput();
    if (b < 0) {
      LOG4CXX_ERROR(logger(), kEofInPacket);
      break;
    }
    // With four payload bytes stored, the letter and both program number bytes can be read back
    // from the buffer. The mask is decided before the first data byte is traced; a payload of four
    // bytes or fewer has no data to hide.
    if (i == kDataOffset && m_buffer[payloadStart] == 'W') {
      QString prog = hex2(static_cast<unsigned char>(m_buffer[payloadStart + 2]));
      appendHex(prog, static_cast<unsigned char>(m_buffer[payloadStart + 3]));
      secret = holdsSecrets(prog);
      if (secret) {
        // Secret bytes still waiting in front keep their start, so the range grows to cover both
        // packets.
        if (m_maskTo == 0) m_maskFrom = payloadStart + kDataOffset;
        m_maskTo = payloadStart + length;  // clipped by the buffer's end when cut short
      }
    }
    m_buffer.append(static_cast<char>(b));
    L3_TRACE("NextByte: " << traceHex(b, secret && i >= kDataOffset));
  }

  // Starting from the packet's own index makes a missing next index fail both tests below and end
  // in ERRTOKEN.
  int next = index;
  const int n1 = readInput();
  const int n2 = n1 >= 0 ? readInput() : -1;
  if (n2 < 0) {
    LOG4CXX_ERROR(logger(), kEofInPacket);
  } else {
    next = (n1 << 8) | n2;
  }
  // The next index goes into the buffer behind the payload, where nextByte() finds it and starts
  // the next header. After index 0002, 0003 and FFFF pass here, 0005 is logged and accepted below,
  // and 0002 or 0001 ends in ERRTOKEN.
  if (next == index + 1 || next == 0xFFFF) {
    m_buffer.append(static_cast<char>(n1));
    m_buffer.append(static_cast<char>(n2));
    setState(STATE_CMD);
    return PKTHDR;
  }
  QString sofar;
  sofar.reserve(m_buffer.size() * 2);
  for (qsizetype i = 0; i < m_buffer.size(); ++i) {
    if (i >= m_maskFrom && i < m_maskTo) {
      sofar.append(QStringLiteral("**"));
    } else {
      appendHex(sofar, static_cast<unsigned char>(m_buffer[i]));
    }
  }
  LOG4CXX_ERROR(logger(), "buffered msg so far: " << sofar);
  LOG4CXX_ERROR(logger(), "Finished buffering this packet but next Index missing: "
                              << index << " expecting " << (index + 1));
  if (next > index) {
    // Packets were skipped: read on from the one that came.
    m_buffer.append(static_cast<char>(n1));
    m_buffer.append(static_cast<char>(n2));
    setState(STATE_CMD);
    return PKTHDR;
  }
  return ERRTOKEN;
}

int ZVKL3Lexer::handleEntry(QString& value) {
  // Only an entry number's first byte can start the end mark: its second byte is a plain
  // byte, so entry 00FF followed by the end of its fields (00 FF FF FF) keeps its number.
  if (m_entryByteRead) {
    m_entryByteRead = false;
    return handleByte(value);
  }
  L3_TRACE("State Entry: end of entry?");
  // FF needs a look at the byte behind it: FF FF ends the list, while FF 05 gives the value "ff"
  // now and holds 05 back for the next token.
  if (m_current == 0xFF) {
    const bool firstMasked = m_currentMasked;
    const int next = nextByte();
    if (next == 0xFF) {
      L3_TRACE("End of Entry");
      setState(STATE_BYTES);
      value = QStringLiteral("ffff");
      return ENDENTRY;
    }
    if (next >= 0) {
      m_heldBack = next;
      m_heldBackMasked = m_currentMasked;
    }
    m_currentMasked = firstMasked;
  }
  m_entryByteRead = true;
  return handleByte(value);
}

// A first byte of 0x80 or more brings a second one: 05 gives "05", 81 20 gives "8120". The high
// bit stays in the text for the parser to deal with.
int ZVKL3Lexer::handleFieldLength(QString& value) {
  L3_TRACE("State Datafield: data length one byte or two?");
  value = hex2(m_current);
  if (m_current >= 0x80) {
    const int b = nextByte();
    if (b >= 0) appendHex(value, b);
  }
  return DFLENGTH;
}

// The parser must have set the field length before this token is asked for. Length 3 takes the
// current byte and two more, giving six digits; lengths 0 and 1 both take the current byte alone.
// If the input ends early, the shorter value is still returned as DFCONTENT.
int ZVKL3Lexer::handleFieldContent(QString& value) {
  const int length = m_parser->getDataFieldLength();
  L3_TRACE("State Datacontent: dfLen = " << length);
  // The current byte always counts as the first content byte. Reserve no more than the
  // answer still holds, whatever length the field declares.
  const qsizetype remaining = (m_buffer.size() - m_bufPos) + (m_heldBack >= 0 ? 1 : 0) +
                              (m_input ? m_input->available() : 0);
  value.clear();
  value.reserve(2 * (1 + std::clamp<qsizetype>(length - 1, 0, remaining)));
  appendHex(value, m_current);
  for (int count = 1; count < length; ++count) {
    const int b = nextByte();
    if (b < 0) {
      LOG4CXX_ERROR(logger(), kEofInField);
      break;
    }
    // One secret byte is enough to hide the whole content in the trace line below.
    m_tokenMasked = m_tokenMasked || m_currentMasked;
    appendHex(value, b);
  }
  L3_TRACE("DFCONTENT " << (m_tokenMasked ? QString::fromLatin1(secrets::masked(int(value.size() / 2))) : value));
  return DFCONTENT;
}

int ZVKL3Lexer::handleDiag(QString& value) {
  L3_TRACE("State Diag: dfnumber or last field");
  value = hex2(m_current);
  // Numbers from 0x80 up take two bytes, which is also how FF FF is read whole before the
  // comparison below.
  if (m_current >= 0x80) {
    const int b = nextByte();
    if (b >= 0) appendHex(value, b);
  }
  if (value == QLatin1String("ffff")) {
    L3_TRACE("LastField");
    // An entry number comes next, and its first byte must again be open to being the end mark.
    m_entryByteRead = false;
    setState(STATE_ENTRY);
    return LASTFIELD;
  }
  return DFNUMBER;
}

}  // namespace zvk
