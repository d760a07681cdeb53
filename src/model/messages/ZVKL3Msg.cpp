/*
 * Builds the binary requests of a programming session. Fixed-size requests start in FixedRequest,
 * which lays down length, letter, session byte and end marker; operation() adds the operation
 * code, and the build methods put their arguments into the zero-filled gap and call finish(),
 * which logs the request with its secret ranges masked and hands it out. Read requests are
 * appended piece by piece instead, while packet() and sessionDigits() serve requests assembled as
 * hexadecimal text. Arguments are checked before they are copied, and a failed check throws
 * L3BuildError, so no partial request is returned.
 */
#include "model/messages/ZVKL3Msg.h"

#include <algorithm>

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL3Msg")

namespace {

// Header (4), letter and session (2), operation (2) before the arguments; end marker after.
constexpr int kOpArgOffset = 8;
constexpr int kEndMarkerSize = 2;
constexpr int kPacketHeaderSize = 4;

[[noreturn]] void fail(const std::string& what) { throw L3BuildError(what); }

// One byte per pair of digits of a hexadecimal argument; a missing text fails the build.
QByteArray hexArgument(const QString& text, const char* what) {
  // Null and empty differ: a null text fails here, while an empty one gives no bytes and is left
  // to the caller to judge.
  if (text.isNull()) fail(std::string(what) + " not given");
  QByteArray bytes;
  ZVKMsg::hex2bytes(text, bytes);
  return bytes;
}

// Sets a lower bound only: a longer field passes, and put() then copies just its leading bytes. It
// has to run before put(), which does not look at the size of its source.
void requireSize(const QByteArray& bytes, qsizetype size, const char* what) {
  if (bytes.size() < size) fail(std::string(what) + " must hold at least " + std::to_string(size) + " bytes");
}

// A fixed-size request: zero-filled, with byte 3 (the payload length; every fixed request
// is shorter than 256 bytes), the letter, the session byte and the end marker in place.
class FixedRequest {
 public:
  FixedRequest(int total, quint8 letter, quint8 session) : m_out{QByteArray(total, '\0'), {}} {
    // The length leaves out the four header bytes and the two end bytes, so a request of 33 bytes
    // stores 27. Bytes 0 to 2 stay zero: packet index 0 and the high byte of the length.
    m_out.bytes[3] = static_cast<char>(total - kPacketHeaderSize - kEndMarkerSize);
    m_out.bytes[4] = static_cast<char>(letter);
    m_out.bytes[5] = static_cast<char>(session);
    m_out.bytes[total - 2] = static_cast<char>(0xFF);
    m_out.bytes[total - 1] = static_cast<char>(0xFF);
  }

  void put(int at, quint8 b) { m_out.bytes[at] = static_cast<char>(b); }
  // Copies the first count bytes of src to at; a secret copy is masked in every log line.
  void put(int at, const QByteArray& src, int count, bool secret = false) {
    // Nothing is checked here: src must hold count bytes, and at + count must not pass the start
    // of the end marker, which would be overwritten.
    std::copy_n(src.constData(), count, m_out.bytes.data() + at);
    if (secret) m_out.secret.add(at, count);
  }

  // Ends the use of the object, since the bytes are moved out. All arguments must be in place by
  // then, and the log line has to come before the move.
  MaskedBytes finish() {
    LOG4CXX_INFO(logger(), "L3Msg: " << m_out.toLogHex());
    return std::move(m_out);
  }

 private:
  MaskedBytes m_out;
};

// An operation request with argCount argument bytes from byte 8.
FixedRequest operation(const QString& sessionId, int op, int argCount) {
  FixedRequest r(kOpArgOffset + argCount + kEndMarkerSize, ZVKL3Msg::L3_LETTER_OPERATION,
                 ZVKL3Msg::sessionByte(sessionId));
  // The operation code takes bytes 6 and 7. Only the low byte is written, so a code above 255
  // would lose its high byte.
  r.put(7, static_cast<quint8>(op));
  return r;
}

// The request is 8 + 1 + 2 = 11 bytes long and its length byte is 5: letter, session, two
// operation bytes and the argument.
MaskedBytes operationWithByte(const QString& sessionId, int op, quint8 arg) {
  FixedRequest r = operation(sessionId, op, 1);
  r.put(kOpArgOffset, arg);
  return r.finish();
}

// Each text gives two bytes and the array two more. Two texts make a request of 16 bytes, with the
// texts at 8 and 10, the array at 12 and the end marker at 14. Longer texts and arrays are cut to
// their first two bytes, whereas twoByteArgument() refuses them.
MaskedBytes voiceMailRequest(const QString& sessionId, int op, std::initializer_list<const QString*> texts,
                             const QByteArray& array) {
  FixedRequest r = operation(sessionId, op, 2 * static_cast<int>(texts.size()) + 2);
  int at = kOpArgOffset;
  for (const QString* t : texts) {
    const QByteArray b = hexArgument(*t, "voice-mail argument");
    requireSize(b, 2, "voice-mail argument");
    r.put(at, b, 2);
    at += 2;
  }
  requireSize(array, 2, "voice-mail array");
  r.put(at, array, 2);
  return r.finish();
}

// The two bytes of a port or subscription text, which must give exactly two.
QByteArray twoByteArgument(const QString& text, const char* what) {
  const QByteArray b = hexArgument(text, what);
  if (b.size() != 2) fail(std::string(what) + " must be two bytes");
  return b;
}

// Writes the low 16 bits, high byte first: 0x0106 gives 01 06. A value above 65535 would lose its
// upper part.
void putBigEndian16(QByteArray& out, qsizetype value) {
  out.append(static_cast<char>((value >> 8) & 0xFF));
  out.append(static_cast<char>(value & 0xFF));
}

}  // namespace

// An empty or null id gives L3_NO_SESSION. A text of several bytes is logged as an error but its
// first byte is still used, so "0A0B" gives 0A; a text that yields no byte throws.
quint8 ZVKL3Msg::sessionByte(const QString& sessionId) {
  if (sessionId.isEmpty()) return L3_NO_SESSION;
  QByteArray bytes;
  ZVKMsg::hex2bytes(sessionId, bytes);
  if (bytes.size() != 1) LOG4CXX_ERROR(logger(), "sessionid cannot be more than one byte");
  if (bytes.isEmpty()) fail("the session id gives no byte");
  return static_cast<quint8>(bytes[0]);
}

MaskedBytes ZVKL3Msg::buildPasswordMsg(const QByteArray& password, const QByteArray& connectData,
                                       const QByteArray& loginMode) {
  requireSize(password, PASSWORD_FIELD_SIZE, "password field");
  requireSize(connectData, CONNECT_DATA_FIELD_SIZE, "connect-data field");
  requireSize(loginMode, LOGIN_MODE_FIELD_SIZE, "login-mode field");
  // The offsets are fixed: login mode from 6, password from 8, the constant 03 at 16, connect data
  // from 18 and the end marker at 31. The field size constants must agree with them, or one field
  // would run into the next.
  FixedRequest r(33, L3_LETTER_LOGIN, L3_NO_SESSION);
  r.put(6, loginMode, LOGIN_MODE_FIELD_SIZE);
  r.put(8, password, PASSWORD_FIELD_SIZE, true);
  r.put(16, 0x03);
  r.put(18, connectData, CONNECT_DATA_FIELD_SIZE, true);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildTerminateMsg(const QString& sessionId) {
  if (!sessionId.isEmpty()) LOG4CXX_DEBUG(logger(), "SessionID: " << sessionId);
  FixedRequest r(10, L3_LETTER_TERMINATE, sessionByte(sessionId));
  // These two bytes belong to the payload and count in its length of 4. The end marker has the
  // same value and follows at 8 and 9.
  r.put(6, 0xFF);
  r.put(7, 0xFF);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildInitSystemMsg(const QString& sessionId, const QByteArray& password, int resetMode) {
  requireSize(password, PASSWORD_FIELD_SIZE, "password field");
  FixedRequest r = operation(sessionId, L3_OP_INIT_SYSTEM, 1 + PASSWORD_FIELD_SIZE);
  // Just -1 and 1 have a code of their own, FF and 55; any other mode sends 00.
  r.put(kOpArgOffset, resetMode == -1 ? 0xFF : resetMode == 1 ? 0x55 : 0x00);
  r.put(kOpArgOffset + 1, password, PASSWORD_FIELD_SIZE, true);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildInitSystemFutureMsg(const QString& sessionId, const QByteArray& password,
                                               const QString& dateTime, int resetMode) {
  requireSize(password, PASSWORD_FIELD_SIZE, "password field");
  const QByteArray when = hexArgument(dateTime, "date and time");
  // Seven bytes of date and time fit before the end marker; up to two more fall where the
  // end marker goes and are dropped, as the system has always been sent them.
  if (when.size() > 9) fail("date and time must not exceed nine bytes");
  FixedRequest r = operation(sessionId, L3_OP_INIT_SYSTEM, 1 + PASSWORD_FIELD_SIZE + 7);
  r.put(kOpArgOffset, resetMode == -1 ? 0xFF : resetMode == 1 ? 0x55 : 0x00);
  r.put(kOpArgOffset + 1, password, PASSWORD_FIELD_SIZE, true);
  // A shorter text is accepted and leaves zeros behind it: five bytes given, the last two of the
  // seven stay 00. The limit of seven keeps the copy off the end marker.
  r.put(kOpArgOffset + 1 + PASSWORD_FIELD_SIZE, when, static_cast<int>(std::min<qsizetype>(when.size(), 7)));
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildUpdateSystemSoftwareMsg(const QString& sessionId, const QByteArray& password) {
  requireSize(password, PASSWORD_FIELD_SIZE, "password field");
  // The code here is L3_OP_UPDATE_CMD. L3_OP_UPDATE_SYSTEM_SOFTWARE goes with
  // buildUpdateSystemMsg(), which carries a descriptor and no password, so the two must not be
  // swapped by name.
  FixedRequest r = operation(sessionId, L3_OP_UPDATE_CMD, 1 + PASSWORD_FIELD_SIZE);
  r.put(kOpArgOffset, 0x55);
  r.put(kOpArgOffset + 1, password, PASSWORD_FIELD_SIZE, true);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildResetStnPortMsg(const QString& sessionId, const QString& port) {
  // The port must give exactly two bytes; a longer text throws here and is not cut.
  const QByteArray b = twoByteArgument(port, "port");
  FixedRequest r = operation(sessionId, L3_OP_RESET_STN_PORT, 2);
  r.put(kOpArgOffset, b, 2);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildInitTollRestMsg(const QString& sessionId) {
  return operationWithByte(sessionId, L3_OP_INIT_TOLL_REST, 0xFF);
}

MaskedBytes ZVKL3Msg::buildInitCIDLogMsg(const QString& sessionId) {
  return operationWithByte(sessionId, L3_OP_INIT_CID_LOG, 0xFF);
}

MaskedBytes ZVKL3Msg::buildBackupSystemMsg(const QString& sessionId) {
  // Without arguments the request is 10 bytes long, and its length of 4 covers letter, session and
  // operation.
  return operation(sessionId, L3_OP_BACKUP_SYSTEM, 0).finish();
}

MaskedBytes ZVKL3Msg::buildRestoreSystemMsg(const QString& sessionId, const QByteArray& field) {
  requireSize(field, PASSWORD_FIELD_SIZE, "restore field");
  FixedRequest r = operation(sessionId, L3_OP_RESTORE_SYSTEM, 1 + PASSWORD_FIELD_SIZE);
  // The field starts one byte into the arguments, where the init and update requests have their
  // password; byte 8 in front of it stays 00. It is masked in the log as a password is.
  r.put(kOpArgOffset + 1, field, PASSWORD_FIELD_SIZE, true);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildSyncTimeServerMsg(const QString& sessionId) {
  return operationWithByte(sessionId, L3_OP_SYNC_TIME_SERVER, 0x00);
}

MaskedBytes ZVKL3Msg::buildDHCPMsg(const QString& sessionId, int mode) {
  // Mode 1 sends FF; every other value, negative ones included, sends 00.
  return operationWithByte(sessionId, L3_OP_DHCP, mode == 1 ? 0xFF : 0x00);
}

MaskedBytes ZVKL3Msg::buildSyncPCTimeMsg(const QString& sessionId, const QByteArray& time) {
  // Four bytes are what pctime::toArgument() produces, most significant first, so one second after
  // the epoch is 00 00 00 01. They are copied unchanged, and bytes after the fourth are ignored.
  requireSize(time, 4, "time");
  FixedRequest r = operation(sessionId, L3_OP_SYNC_PC_TIME, 4);
  r.put(kOpArgOffset, time, 4);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildTestSMTPMsg(const QString& sessionId) {
  return operation(sessionId, L3_OP_TEST_SMTP, 0).finish();
}

MaskedBytes ZVKL3Msg::buildBackupVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                            const QByteArray& array) {
  // The list holds the addresses of a and b, which is enough because voiceMailRequest() reads them
  // before it returns. Their order here is their order in the request.
  return voiceMailRequest(sessionId, L3_OP_BACKUP_VELLORA, {&a, &b}, array);
}

MaskedBytes ZVKL3Msg::buildRestoreVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                             const QByteArray& array) {
  return voiceMailRequest(sessionId, L3_OP_RESTORE_VELLORA, {&a, &b}, array);
}

MaskedBytes ZVKL3Msg::buildInitVelloraMsg(const QString& sessionId) {
  return operationWithByte(sessionId, L3_OP_INIT_VELLORA, 0x01);
}

MaskedBytes ZVKL3Msg::buildSubscribeMsg(const QString& sessionId, const QString& subscription) {
  const QByteArray b = twoByteArgument(subscription, "subscription");
  FixedRequest r = operation(sessionId, L3_OP_SUBSCRIBE, 2);
  r.put(kOpArgOffset, b, 2);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildUpdateSystemMsg(const QString& sessionId, const QByteArray& descriptor) {
  requireSize(descriptor, UPDATE_DESCRIPTOR_SIZE, "update descriptor");
  FixedRequest r = operation(sessionId, L3_OP_UPDATE_SYSTEM_SOFTWARE, UPDATE_DESCRIPTOR_SIZE);
  // The descriptor is copied without a secret mark, so it appears in full in the log line.
  r.put(kOpArgOffset, descriptor, UPDATE_DESCRIPTOR_SIZE);
  return r.finish();
}

MaskedBytes ZVKL3Msg::buildMaintVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                           const QString& c, const QByteArray& array) {
  // A third text moves the array to byte 14 and the end marker to 16, for a request of 18 bytes
  // with length 12.
  return voiceMailRequest(sessionId, L3_OP_MAINT_VELLORA, {&a, &b, &c}, array);
}

MaskedBytes ZVKL3Msg::buildRefreshHomeAutomationDataMsg(const QString& sessionId) {
  return operation(sessionId, L3_OP_REFRESH_HOME_AUTOMATION, 0).finish();
}

MaskedBytes ZVKL3Msg::buildNOPMsg(const QString& sessionId) {
  return operationWithByte(sessionId, L3_OP_NOP, 0xFF);
}

// ---- Reads ------------------------------------------------------------------------------

QString ZVKL3Msg::entryText(int entryNumber) {
  if (entryNumber == -1) return QString::fromLatin1(ALL_ENTRIES);
  return ZVKMsg::int2hex4(entryNumber);
}

// Gives the bare payload: letter, session byte, program number and entry. Header and end marker
// are added by buildReceiveProgMsg(), so the result is not yet a complete request.
QByteArray ZVKL3Msg::buildReceiveMsg(int version, const QString& sessionId, const QString& progNumber,
                                     const QString& entry) const {
  if (progNumber.isNull()) {
    LOG4CXX_ERROR(logger(), "Need a program number to receive.");
    fail("Error:  need a program number to receive.");
  }
  // A null entry asks for all entries, and this is settled first so that the rule for program 1104
  // applies to it too.
  QString entryNumber = entry.isNull() ? QString::fromLatin1(ALL_ENTRIES) : entry;
  // Newer software answers program 1104 for entry 0000 only.
  if (version > 0 && version >= VERSION_1104_MASKED &&
      entryNumber.compare(QLatin1String(ALL_ENTRIES), Qt::CaseInsensitive) == 0 &&
      progNumber == QLatin1String("1104")) {
    // A version of zero or below keeps the entry as asked, and so does a request for one
    // particular entry.
    entryNumber = QStringLiteral("0000");
  }
  QByteArray out;
  out.append(static_cast<char>(L3_LETTER_READ));
  out.append(static_cast<char>(sessionByte(sessionId)));
  QByteArray prog;
  ZVKMsg::hex2bytes(progNumber, prog);
  // An empty program number gets past the null test above and is caught here. A longer one passes
  // and is cut to its first two bytes.
  if (prog.size() < 2) {
    LOG4CXX_ERROR(logger(), "should have 2 bytes for the program number");
    fail("Error:  program number has to be 2 bytes long.");
  }
  out.append(prog.left(2));
  QByteArray ent;
  ZVKMsg::hex2bytes(entryNumber, ent);
  // An entry of one byte is widened in front, so "05" becomes 00 05, and a longer one keeps its
  // first two bytes. An entry that gives no byte adds nothing, and the payload ends after the
  // program number.
  if (ent.size() >= 2) {
    out.append(ent.left(2));
  } else if (ent.size() == 1) {
    out.append('\0');
    out.append(ent[0]);
  }
  LOG4CXX_INFO(logger(), "L3Msg: " << ZVKMsg::bytes2hex(out));
  return out;
}

// Wraps the builder's payload as the single packet with index 0. With a two-byte entry the payload
// is 6 bytes and the request 12.
QByteArray ZVKL3Msg::buildReceiveProgMsg(const ZVKL3Msg& builder, int version, const QString& sessionId,
                                         const QString& progNumber, int entryNumber) {
  const QByteArray sub = builder.buildReceiveMsg(version, sessionId, progNumber, entryText(entryNumber));
  QByteArray out;
  out.reserve(sub.size() + 6);
  putBigEndian16(out, 0);
  // The length is that of the payload alone; the six bytes of header and end marker reserved above
  // are not counted.
  putBigEndian16(out, sub.size());
  out.append(sub);
  putBigEndian16(out, L3_END_MARKER);
  LOG4CXX_INFO(logger(), "L3Msg: " << ZVKMsg::bytes2hex(out));
  return out;
}

// Gives header and payload without an end marker, which the caller has to add behind the last
// packet. The payload must have an even number of digits, as byteCount() leaves out a last odd
// one.
MaskedHex ZVKL3Msg::packet(int index, const MaskedHex& payload) {
  MaskedHex out;
  out.append(ZVKMsg::int2hex4(index)).append(ZVKMsg::int2hex4(static_cast<int>(payload.byteCount())));
  // Appending the payload as MaskedHex, not as plain digits, shifts its secret ranges past the
  // header; appending hex() would drop them and show the secrets in the log.
  out.append(payload);
  return out;
}

// The session byte as text for requests built in MaskedHex, under the same rules as sessionByte():
// an empty id gives the digits of L3_NO_SESSION, and an id without any byte throws.
QString ZVKL3Msg::sessionDigits(const QString& sessionId) {
  if (!sessionId.isEmpty()) LOG4CXX_DEBUG(logger(), "SessionID: " << sessionId);
  return ZVKMsg::int2hex2(sessionByte(sessionId));
}

}  // namespace zvk
