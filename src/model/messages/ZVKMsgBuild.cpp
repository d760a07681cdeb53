// The message object of ZVKMsg: building requests and holding their link frames.
#include <stdexcept>
#include <typeinfo>

#include "model/IZVKData.h"
#include "model/link/ZVKL2Msg.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKMsg")

namespace {

// The text's bytes at the start of a zero-filled field; a longer text fails the build, or
// is cut to the field when cut is set.
QByteArray textField(const QString& text, int width, const char* what, bool cut = false) {
  // Converted first so that the width is compared with bytes, the unit of the field.
  QByteArray bytes = text::toBytes(text);
  if (bytes.size() > width) {
    // The message names the field and its width but not the text, because caught() writes it to
    // the log and the text may be a password.
    if (!cut) throw L3BuildError(std::string(what) + " is longer than " + std::to_string(width) + " bytes");
    bytes.truncate(width);
  }
  // The size is at most the width here, so the fill count cannot be negative: a 4-byte text in an
  // 8-byte field gets four zero bytes, and one of exactly 8 bytes gets none.
  bytes.append(QByteArray(width - bytes.size(), '\0'));
  return bytes;
}

// A short name of the failure: its kind, then its text (which never holds a secret).
std::string describe(const std::exception& e) {
  // A pointer dynamic_cast gives null on a mismatch, so the chain falls through to the next kind
  // and the first match wins. Keep a derived kind ahead of its base when adding one.
  const char* kind = dynamic_cast<const L3BuildError*>(&e)         ? "L3BuildError: "
                     : dynamic_cast<const NumberFormatError*>(&e)  ? "NumberFormatError: "
                     : dynamic_cast<const std::invalid_argument*>(&e) ? "IllegalArgument: "
                                                                       : "Exception: ";
  return std::string(kind) + e.what();
}

}  // namespace

// The pointer is kept but not owned; the check here lets the build methods use m_data without
// testing it again.
ZVKMsg::ZVKMsg(IZVKData* data) : m_data(data) {
  if (!data) throw std::invalid_argument("data cannot be null");
}

// The secret ranges and the written programs describe the old frame, so they go with it. Ranges
// left behind would mask the wrong bytes of the new frame in the log.
void ZVKMsg::setL2MsgBytes(std::optional<QByteArray> bytes) {
  m_l2Msg = std::move(bytes);
  m_secret = SecretMask();
  m_writtenProgItems.clear();
}

QString ZVKMsg::getL2MsgString() const {
  if (!m_l2Msg) throw std::logic_error("no link frame has been built");
  return bytes2hex(*m_l2Msg);
}

QString ZVKMsg::getL2MsgLogText() const { return m_l2Msg ? toMaskedHex(*m_l2Msg, m_secret) : QString(); }

// The link frame is completed before any member changes, so an exception from buildL2Msg leaves
// the previous frame and its ranges in place. The secret ranges are taken from the framed result,
// not from l3Msg, since they must match positions in the frame. The written programs are emptied
// here, so a group write has to store its own afterwards.
void ZVKMsg::holdFrame(const MaskedBytes& l3Msg) {
  MaskedBytes frame = ZVKL2Msg::buildL2Msg(l3Msg);
  m_l2Msg = std::move(frame.bytes);
  m_secret = std::move(frame.secret);
  m_writtenProgItems.clear();
}

// The callable runs inside the try block, so failures while reading the session id, filling
// fields, building the request or framing it all end the same way. Clearing the frame keeps an
// earlier request from being sent in place of the failed one.
template <typename Build>
bool ZVKMsg::caught(Build&& build) {
  try {
    holdFrame(build());
    return true;
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "L3Msg is not specified." << describe(e));
    setL2MsgBytes(std::nullopt);
    return false;
  }
}

// ---- Link control pairs -----------------------------------------------------------------

void ZVKMsg::buildACKMsg() { setL2MsgBytes(ZVKL2Msg::buildACKMsg()); }
void ZVKMsg::buildENQMsg() { setL2MsgBytes(ZVKL2Msg::buildENQMsg()); }
void ZVKMsg::buildEOTMsg() { setL2MsgBytes(ZVKL2Msg::buildEOTMsg()); }

// ---- Login and terminate ----------------------------------------------------------------

void ZVKMsg::buildPasswordMsg(const QString& password, const QString& connectData, int loginMode) {
  // Only a null password is refused here; an empty but non-null one goes on and becomes a field of
  // zero bytes.
  if (password.isNull()) {
    LOG4CXX_ERROR(logger(), "Password not specified.");
    setL2MsgBytes(std::nullopt);
    return;
  }
  // The result is dropped because this method returns nothing; a caller learns of a failure from
  // isEmpty().
  caught([&] {
    const QByteArray pwd = textField(password, ZVKL3Msg::PASSWORD_FIELD_SIZE, "password");
    // Thrown inside the callable so that caught() logs it and clears the frame, as for a text that
    // is too long.
    if (connectData.isNull()) throw L3BuildError("connect data not given");
    const QByteArray connect = textField(connectData, ZVKL3Msg::CONNECT_DATA_FIELD_SIZE, "connect data");
    QByteArray flags(ZVKL3Msg::LOGIN_MODE_FIELD_SIZE, '\0');
    // The two flag bytes hold the mode with the high byte first, so 1 sets the second byte and 256
    // the first. Other modes are not encoded: 2, for example, leaves both bytes zero.
    if (loginMode == 1) flags[1] = 1;
    if (loginMode == 256) flags[0] = 1;
    return ZVKL3Msg::buildPasswordMsg(pwd, connect, flags);
  });
}

void ZVKMsg::buildTerminateMsg() {
  caught([&] { return ZVKL3Msg::buildTerminateMsg(m_data->getSessionId()); });
}

// ---- Reads ------------------------------------------------------------------------------

void ZVKMsg::buildReceiveGroupMsg(const ZVKProgGroupPtr& group, int entryNumber) {
  const int version = m_data->getSystemVersionInt();
  const QString session = m_data->getSessionId();
  const ZVKL3Msg builder;
  holdFrame({ZVKL3Msg::buildReceiveGroupMsg(builder, version, session, group, entryNumber), {}});
}

void ZVKMsg::buildReceiveProgMsg(const QString& progNumber, int entryNumber) {
  const int version = m_data->getSystemVersionInt();
  const QString session = m_data->getSessionId();
  const ZVKL3Msg builder;
  holdFrame({ZVKL3Msg::buildReceiveProgMsg(builder, version, session, progNumber, entryNumber), {}});
}

// An entry number of -1 asks for all entries.
void ZVKMsg::buildReceiveMsg(const QString& progNumber) { buildReceiveProgMsg(progNumber, -1); }

// ---- Operations -------------------------------------------------------------------------

bool ZVKMsg::buildInitSystemMsg(int resetMode) {
  const QString pwd = m_data->getSessionPassword();
  // This return comes before caught() and leaves any earlier frame held, so callers must go by the
  // returned false and not by isEmpty(). The other builds that need the session password behave
  // the same way.
  if (pwd.isNull()) return false;
  return caught([&] {
    const QByteArray field = textField(pwd, ZVKL3Msg::PASSWORD_FIELD_SIZE, "session password");
    return ZVKL3Msg::buildInitSystemMsg(m_data->getSessionId(), field, resetMode);
  });
}

bool ZVKMsg::buildInitSystemFutureMsg(const QString& dateTime, int resetMode) {
  const QString pwd = m_data->getSessionPassword();
  // A missing date is treated like a missing password: false, no log line, and the previous frame
  // stays.
  if (pwd.isNull() || dateTime.isNull()) return false;
  return caught([&] {
    const QByteArray field = textField(pwd, ZVKL3Msg::PASSWORD_FIELD_SIZE, "session password");
    return ZVKL3Msg::buildInitSystemFutureMsg(m_data->getSessionId(), field, dateTime, resetMode);
  });
}

bool ZVKMsg::buildUpdateSystemSoftwareMsg() {
  const QString pwd = m_data->getSessionPassword();
  if (pwd.isNull()) return false;
  return caught([&] {
    const QByteArray field = textField(pwd, ZVKL3Msg::PASSWORD_FIELD_SIZE, "session password");
    return ZVKL3Msg::buildUpdateSystemSoftwareMsg(m_data->getSessionId(), field);
  });
}

bool ZVKMsg::buildResetStnPortMsg(const QString& port) {
  return caught([&] { return ZVKL3Msg::buildResetStnPortMsg(m_data->getSessionId(), port); });
}

bool ZVKMsg::buildInitTollRestMsg() {
  return caught([&] { return ZVKL3Msg::buildInitTollRestMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildInitCIDLogMsg() {
  return caught([&] { return ZVKL3Msg::buildInitCIDLogMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildBackupSystemMsg() {
  return caught([&] { return ZVKL3Msg::buildBackupSystemMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildRestoreSystemMsg(const QString& text) {
  // The password comes from the caller here, not from the data model, but a null one has the same
  // effect as in the builds above: the old frame is kept.
  if (text.isNull()) return false;
  return caught([&] {
    const QByteArray field = textField(text, ZVKL3Msg::PASSWORD_FIELD_SIZE, "restore text");
    return ZVKL3Msg::buildRestoreSystemMsg(m_data->getSessionId(), field);
  });
}

bool ZVKMsg::buildSyncTimeServerMsg() {
  return caught([&] { return ZVKL3Msg::buildSyncTimeServerMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildReleaseDHCPMsg() {
  // Release and renew share one builder; its last argument is 0 for release and 1 for renew.
  return caught([&] { return ZVKL3Msg::buildDHCPMsg(m_data->getSessionId(), 0); });
}

bool ZVKMsg::buildRenewDHCPMsg() {
  return caught([&] { return ZVKL3Msg::buildDHCPMsg(m_data->getSessionId(), 1); });
}

bool ZVKMsg::buildSyncPCTimeMsg(const std::optional<QByteArray>& time) {
  // Unlike a missing session password, a missing time clears the frame. The check also has to come
  // before *time is read below.
  if (!time) {
    LOG4CXX_ERROR(logger(), "PC Time not specified.");
    setL2MsgBytes(std::nullopt);
    return false;
  }
  return caught([&] { return ZVKL3Msg::buildSyncPCTimeMsg(m_data->getSessionId(), *time); });
}

bool ZVKMsg::buildTestSMTPMsg() {
  return caught([&] { return ZVKL3Msg::buildTestSMTPMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildBackupVelloraMsg(const QString& a, const QString& b, const QByteArray& array) {
  return caught([&] { return ZVKL3Msg::buildBackupVelloraMsg(m_data->getSessionId(), a, b, array); });
}

bool ZVKMsg::buildRestoreVelloraMsg(const QString& a, const QString& b, const QByteArray& array) {
  return caught([&] { return ZVKL3Msg::buildRestoreVelloraMsg(m_data->getSessionId(), a, b, array); });
}

bool ZVKMsg::buildInitVelloraMsg() {
  return caught([&] { return ZVKL3Msg::buildInitVelloraMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildMaintVelloraMsg(const QString& a, const QString& b, const QString& c, const QByteArray& array) {
  return caught([&] { return ZVKL3Msg::buildMaintVelloraMsg(m_data->getSessionId(), a, b, c, array); });
}

bool ZVKMsg::buildSubscribeMsg(const QString& subscription) {
  return caught([&] { return ZVKL3Msg::buildSubscribeMsg(m_data->getSessionId(), subscription); });
}

bool ZVKMsg::buildUpdateSystemMsg(const QString& first, const QString& second, const QString& third,
                                  const QString& fourth) {
  // Null texts are turned away here, while an empty one is accepted and fills its part of the body
  // with zero bytes.
  if (first.isNull() || second.isNull() || third.isNull() || fourth.isNull()) return false;
  return caught([&] {
    QByteArray body;
    body.reserve(ZVKL3Msg::UPDATE_DESCRIPTOR_SIZE);
    // Each text is padded or cut to its width so that the next one starts at a fixed offset: 0,
    // 24, 48 and 72, ending at 104. A 30-byte first text loses its last 6 bytes instead of failing
    // the build, and one that fills its part has no zero byte after it.
    body.append(textField(first, 24, "first text", true));
    body.append(textField(second, 24, "second text", true));
    body.append(textField(third, 24, "third text", true));
    body.append(textField(fourth, 32, "fourth text", true));
    return ZVKL3Msg::buildUpdateSystemMsg(m_data->getSessionId(), body);
  });
}

bool ZVKMsg::buildRefreshHomeAutomationDataMsg() {
  return caught([&] { return ZVKL3Msg::buildRefreshHomeAutomationDataMsg(m_data->getSessionId()); });
}

bool ZVKMsg::buildNOPMsg() {
  return caught([&] { return ZVKL3Msg::buildNOPMsg(m_data->getSessionId()); });
}

// ---- Writes -----------------------------------------------------------------------------

bool ZVKMsg::frameWrite(const std::optional<MaskedHex>& request, const char* trace, bool errorLevel) {
  if (!request) {
    setL2MsgBytes(std::nullopt);
    return false;
  }
  holdFrame(request->toBytes());
  // Has to follow holdFrame, because the line is made from the held frame and its secret ranges,
  // which mask the secret bytes.
  const QString line = QString::fromLatin1(trace) + toBarredLogText(*m_l2Msg, m_secret);
  if (errorLevel) {
    LOG4CXX_ERROR(logger(), line);
  } else {
    LOG4CXX_DEBUG(logger(), line);
  }
  return true;
}

bool ZVKMsg::frameGroupWrite(std::optional<GroupWrite> write) {
  if (!write) return frameWrite(std::nullopt, "BuildWriteGroupMsg: ", false);
  const bool framed = frameWrite(write->request, "BuildWriteGroupMsg: ", false);
  // Stored after frameWrite, since both of its paths empty this map; set any earlier, the list of
  // written programs would be lost.
  m_writtenProgItems = std::move(write->progItems);
  return framed;
}

bool ZVKMsg::buildWriteGroupMsg(const ZVKProgGroupPtr& group, const QString& selector) {
  return frameGroupWrite(ZVKL3Msg::buildWriteGroupMsg(m_data->getSessionId(), group, selector));
}

bool ZVKMsg::buildWriteGroupMsg(const ZVKProgGroupPtr& group, int entryIndex) {
  return frameGroupWrite(ZVKL3Msg::buildWriteGroupMsg(m_data->getSessionId(), group, entryIndex));
}

bool ZVKMsg::buildWriteMsg(const ZVKProgItemPtr& item, const QString& selector) {
  // The request is built before frameWrite is entered, so an exception from the builder leaves the
  // previous frame held.
  return frameWrite(ZVKL3Msg::buildWriteProgMsg(m_data->getSessionId(), item, selector), "BuildWriteMsg: ", true);
}

bool ZVKMsg::buildWriteMsg(const ZVKProgItemPtr& item) {
  return buildWriteMsg(item, QString::fromLatin1(ZVKL3Msg::ALL_ENTRIES));
}

// ---- Conversions ------------------------------------------------------------------------

QByteArray ZVKMsg::hex2byteArray(const QString& hex) {
  QByteArray out;
  hex2bytes(hex, out);
  return out;
}

QString ZVKMsg::numStringToHexString(const QString& text) {
  QString out;
  out.reserve(text.size() * 2);
  // Works on the character code itself, without the ISO-8859-1 step of ascii2hex, so a code above
  // 0xFF gives more than two digits: U+0100 becomes "100".
  for (const QChar c : text) out.append(QString::number(c.unicode(), 16).rightJustified(2, u'0'));
  return out;
}

QString ZVKMsg::byteArray2hexBarred(const QByteArray& bytes) { return toBarredLogText(bytes); }

// The terminator is added whatever the length, even for an empty text: "1A" becomes "314100".
QString ZVKMsg::ascii2hexNulTerminated(const QString& text) { return ascii2hex(text) + QStringLiteral("00"); }

}  // namespace zvk
