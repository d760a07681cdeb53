// The message object: the requests it builds for the configuration database, the frames it
// holds, what a failed build leaves behind, and that a login's trace keeps its secrets.
#include <gtest/gtest.h>

#include "support/RequestTestData.h"
#include "model/messages/PCTime.h"
#include "model/link/ZVKL2Msg.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

// Spaces in the literals only group the digits, so they are removed before decoding: "10 05"
// becomes the two bytes 10 and 05.
QByteArray hx(const char* text) {
  QString digits = QString::fromLatin1(text);
  digits.remove(u' ');
  return QByteArray::fromHex(digits.toLatin1());
}

// The request inside the frame the message holds.
QByteArray requestOf(const ZVKMsg& msg) {
  // The message must already hold a frame, because the result of getL2MsgBytes() is dereferenced
  // unchecked; tests therefore assert that the build succeeded first where the builder returns a
  // result.
  const ZVKL2Msg::DecodedFrame frame = ZVKL2Msg::decodeFrame(*msg.getL2MsgBytes());
  // EXPECT and not ASSERT, since the fatal form can only be used in functions returning void. A
  // bad frame is recorded as a failure and the payload is still handed back for comparison.
  EXPECT_EQ(frame.status, ZVKL2Msg::DecodedFrame::Status::Ok);
  return frame.payload;
}

// GoogleTest creates a new fixture for every test, so a session id or password set in one test
// does not reach the next. The data member has to stay declared above msg, which receives its
// address during construction.
class ZVKMsgRequestTest : public ::testing::Test {
 protected:
  test::RequestTestData data;
  ZVKMsg msg{&data};
};

TEST(ZVKMsgObject, NeedsADataModel) {
  // Caught by hand because the text of the exception is checked as well as its type; ADD_FAILURE
  // is reached only if the constructor accepts the null pointer.
  try {
    ZVKMsg m(nullptr);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "data cannot be null");
  }
}

TEST_F(ZVKMsgRequestTest, FrameAccessors) {
  EXPECT_FALSE(msg.getL2MsgBytes());
  EXPECT_TRUE(msg.isEmpty());
  EXPECT_THROW(msg.getL2MsgString(), std::logic_error);
  msg.buildENQMsg();
  EXPECT_EQ(*msg.getL2MsgBytes(), hx("10 05"));
  EXPECT_EQ(msg.getL2MsgString(), "1005");
  msg.setL2MsgBytes(hx("ab"));
  EXPECT_EQ(msg.getL2MsgString(), "ab");
  // An empty frame is not the same as no frame: both make isEmpty() true, but the text of an empty
  // one is "", while asking for text before anything was set throws.
  msg.setL2MsgBytes(QByteArray());
  EXPECT_TRUE(msg.isEmpty());
  EXPECT_EQ(msg.getL2MsgString(), "");
  msg.buildACKMsg();
  EXPECT_EQ(*msg.getL2MsgBytes(), hx("10 06"));
  msg.buildEOTMsg();
  EXPECT_EQ(*msg.getL2MsgBytes(), hx("10 04"));
}

TEST_F(ZVKMsgRequestTest, LoginFlagsAndConnectData) {
  struct Case {
    const char* password;
    const char* connect;
    int mode;
    const char* request;
  };
  // The first row reads as packet index 0000, length 001b, the request, then the closing ff ff.
  // The length is 27: four leading bytes, the password padded with zeros to 8, the two bytes 03
  // 00, and connect data padded to 13. Mode 256 gives 01 00 and mode 1 gives 00 01, whereas 2 and
  // -1 give 00 00 just like 0.
  const Case cases[] = {
      {"12345678", "", 0,
       "00 00 00 1b 50 ff 00 00 31 32 33 34 35 36 37 38 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff ff"},
      {"abc", "HX-42", 256,
       "00 00 00 1b 50 ff 01 00 61 62 63 00 00 00 00 00 03 00 48 58 2d 34 32 00 00 00 00 00 00 00 00 ff ff"},
      {"", "1234567890123", 1,
       "00 00 00 1b 50 ff 00 01 00 00 00 00 00 00 00 00 03 00 31 32 33 34 35 36 37 38 39 30 31 32 33 ff ff"},
      {"pw", "", 2, "00 00 00 1b 50 ff 00 00 70 77 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff ff"},
      {"pw", "", -1, "00 00 00 1b 50 ff 00 00 70 77 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    data.sessionId = "3a";  // the login never carries a session
    msg.buildPasswordMsg(QString::fromLatin1(c.password), QString::fromLatin1(c.connect), c.mode);
    ASSERT_TRUE(msg.getL2MsgBytes());
    // The expected frame comes from the same framing function, so this checks the request bytes
    // and not the framing itself.
    EXPECT_EQ(*msg.getL2MsgBytes(), ZVKL2Msg::buildL2Msg(hx(c.request)));
  }
}

TEST_F(ZVKMsgRequestTest, RefusedLogins) {
  struct Case {
    QString password;
    QString connect;
    const char* log;
  };
  // One character over each limit (9 for the password, 14 for the connect data) is refused. A null
  // connect string is refused too, although an empty one is accepted; a null password has its own
  // log line.
  const Case cases[] = {
      {"123456789", "", "L3Msg is not specified."},
      {"12345678", "12345678901234", "L3Msg is not specified."},
      {"12345678", QString(), "L3Msg is not specified."},
      {QString(), "", "Password not specified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A frame is put in place first, so that finding none afterwards proves the refused login
    // cleared it.
    msg.buildNOPMsg();
    test::LogCapture cap;
    msg.buildPasswordMsg(c.password, c.connect, 0);
    EXPECT_FALSE(msg.getL2MsgBytes());
    EXPECT_TRUE(cap.contains(QString::fromLatin1(c.log)));
  }
}

TEST_F(ZVKMsgRequestTest, LoginTraceKeepsPasswordAndConnectDataOut) {
  const QString password = QStringLiteral("Pq7#zW9k");
  const QString connect = QStringLiteral("HX-5521-ACME");
  test::LogCapture cap;
  msg.buildPasswordMsg(password, connect, 256);
  ASSERT_TRUE(msg.getL2MsgBytes());
  // Both the lines logged while building and the text offered for later logging are searched.
  // Masking writes two asterisks per byte over the full field width: the 12-character connect text
  // still counts as 13 bytes, so its length does not show.
  const QString log = cap.all() + msg.getL2MsgLogText();
  EXPECT_TRUE(cap.contains("L3Msg: ")) << log.toStdString();
  EXPECT_TRUE(cap.contains("L2Msg: ")) << log.toStdString();
  for (const QString& secret : {password, connect}) {
    const QString hex = ZVKMsg::ascii2hex(secret);
    EXPECT_FALSE(log.contains(secret, Qt::CaseInsensitive));
    EXPECT_FALSE(log.contains(hex, Qt::CaseInsensitive));
    // No four consecutive bytes of either secret, in either case or with separators.
    for (qsizetype i = 0; i + 8 <= hex.size(); i += 2) {
      // Eight hex digits are four bytes, and the window moves two digits at a time to stay on byte
      // boundaries. The 8-byte password gives five windows.
      EXPECT_FALSE(log.contains(hex.mid(i, 8), Qt::CaseInsensitive)) << hex.mid(i, 8).toStdString();
    }
  }
  // Password and connect data, and the frame's CRC, which would betray a short password.
  EXPECT_EQ(msg.getL2MsgLogText().count(u'*'), 2 * (8 + 13 + 2));
}

TEST_F(ZVKMsgRequestTest, OperationsAddSessionAndSessionPassword) {
  data.sessionId = "3a";
  data.sessionPassword = "pw";
  ASSERT_TRUE(msg.buildInitSystemMsg(1));
  // Offsets used below follow from this layout: 0 to 3 hold index and length, 4 the letter, 5 the
  // session, 6 and 7 the operation code, and 8 the first argument byte.
  EXPECT_EQ(requestOf(msg), hx("00 00 00 0d 4f 3a 00 00 55 70 77 00 00 00 00 00 00 ff ff"));
  EXPECT_EQ(msg.getL2MsgLogText().count(u'*'), 2 * (8 + 2));  // the password field and the CRC
  ASSERT_TRUE(msg.buildInitSystemFutureMsg("0d0305100000", -1));
  // Here -1 gives ff where 1 gave 55 above. The six bytes of the date text follow the padded
  // password, with one more 00 before the closing ff ff.
  EXPECT_EQ(requestOf(msg).mid(8), hx("ff 70 77 00 00 00 00 00 00 0d 03 05 10 00 00 00 ff ff"));
  ASSERT_TRUE(msg.buildUpdateSystemSoftwareMsg());
  EXPECT_EQ(requestOf(msg).mid(7, 3), hx("01 55 70"));
  ASSERT_TRUE(msg.buildRestoreSystemMsg("pw"));
  EXPECT_EQ(requestOf(msg).mid(7, 4), hx("06 00 70 77"));
  EXPECT_EQ(msg.getL2MsgLogText().count(u'*'), 2 * (8 + 2));  // the password field and the CRC
  ASSERT_TRUE(msg.buildRenewDHCPMsg());
  EXPECT_EQ(requestOf(msg).mid(7, 2), hx("08 ff"));
  ASSERT_TRUE(msg.buildReleaseDHCPMsg());
  EXPECT_EQ(requestOf(msg).mid(7, 2), hx("08 00"));
  ASSERT_TRUE(msg.buildSubscribeMsg("01FA"));
  EXPECT_EQ(requestOf(msg), hx("00 00 00 06 4f 3a 00 0e 01 fa ff ff"));
  ASSERT_TRUE(msg.buildNOPMsg());
  EXPECT_EQ(requestOf(msg), hx("00 00 00 05 4f 3a 00 ff ff ff ff"));
  msg.buildTerminateMsg();
  EXPECT_EQ(requestOf(msg), hx("00 00 00 04 54 3a ff ff ff ff"));

  // Without a session the requests carry FF.
  data.sessionId = QString();
  ASSERT_TRUE(msg.buildResetStnPortMsg("0102"));
  EXPECT_EQ(requestOf(msg), hx("00 00 00 06 4f ff 00 02 01 02 ff ff"));
}

// Two kinds of failure are kept apart: a missing value returns false and leaves the held frame
// alone, while a value that cannot be built into a request is logged and clears it. A missing PC
// time belongs to the second kind.
TEST_F(ZVKMsgRequestTest, MissingValuesLeaveTheFrameAndFailuresClearIt) {
  msg.buildNOPMsg();
  const QByteArray before = *msg.getL2MsgBytes();
  {
    test::LogCapture cap;
    EXPECT_FALSE(msg.buildInitSystemMsg(0));  // no session password
    EXPECT_FALSE(msg.buildInitSystemFutureMsg("01", 0));
    EXPECT_FALSE(msg.buildUpdateSystemSoftwareMsg());
    EXPECT_FALSE(msg.buildRestoreSystemMsg(QString()));
    EXPECT_FALSE(msg.buildUpdateSystemMsg("a", "b", QString(), "d"));
    EXPECT_TRUE(cap.lines().isEmpty());
    EXPECT_EQ(*msg.getL2MsgBytes(), before);
  }
  // With the session password now present, the null date text is the only reason left for the next
  // build to fail.
  data.sessionPassword = "pw";
  EXPECT_FALSE(msg.buildInitSystemFutureMsg(QString(), 0));
  EXPECT_EQ(*msg.getL2MsgBytes(), before);

  struct Case {
    const char* name;
    std::function<bool()> build;
    const char* log;
  };
  const Case cases[] = {
      {"pc time missing", [&] { return msg.buildSyncPCTimeMsg(std::nullopt); }, "PC Time not specified."},
      {"pc time short", [&] { return msg.buildSyncPCTimeMsg(hx("01 02 03")); }, "L3Msg is not specified."},
      {"port too long", [&] { return msg.buildResetStnPortMsg("010203"); }, "L3Msg is not specified."},
      {"bad digits", [&] { return msg.buildSubscribeMsg("01FG"); }, "L3Msg is not specified."},
      {"restore text too long", [&] { return msg.buildRestoreSystemMsg("123456789"); }, "L3Msg is not specified."},
      {"session id of one digit", [&] { data.sessionId = "3"; return msg.buildNOPMsg(); }, "L3Msg is not specified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case sets a one-digit session id inside its own build call. Resetting it here keeps
    // such a change from making the NOP below fail for any case that runs later.
    data.sessionId = QString();
    ASSERT_TRUE(msg.buildNOPMsg());
    test::LogCapture cap;
    EXPECT_FALSE(c.build());
    EXPECT_FALSE(msg.getL2MsgBytes());
    EXPECT_TRUE(cap.contains(QString::fromLatin1(c.log)));
  }
}

TEST_F(ZVKMsgRequestTest, RemoteUpdateDescriptor) {
  ASSERT_TRUE(msg.buildUpdateSystemMsg("", "", "", ""));
  EXPECT_EQ(requestOf(msg).mid(8, 104), QByteArray(104, '\0'));
  // Eight characters more than the last field holds. The descriptor is 24 + 24 + 24 + 32 = 104
  // bytes, and text that is too long is cut to fit, unlike an overlong password, which is refused.
  const QString fourth = QString(40, u'u');
  ASSERT_TRUE(msg.buildUpdateSystemMsg("Test Mode", "", "", fourth));
  const QByteArray body = requestOf(msg).mid(8, 104);
  EXPECT_EQ(body.left(24), QByteArray("Test Mode") + QByteArray(15, '\0'));
  EXPECT_EQ(body.mid(24, 48), QByteArray(48, '\0'));
  EXPECT_EQ(body.mid(72), QByteArray(32, 'u'));
  EXPECT_EQ(requestOf(msg).size(), 114);
}

TEST_F(ZVKMsgRequestTest, PcTimeArgument) {
  // Milliseconds are cut off, not rounded: 1700000000123 becomes 1700000000 seconds, 6553f100 in
  // hex with the high byte first, and 999 becomes 0.
  EXPECT_EQ(pctime::toArgument(1700000000123), hx("65 53 f1 00"));
  EXPECT_EQ(pctime::toArgument(999), hx("00 00 00 00"));
  // The clock's value changes between runs, so only the width is checked.
  EXPECT_EQ(pctime::now().size(), 4);
  data.sessionId = "01";
  ASSERT_TRUE(msg.buildSyncPCTimeMsg(pctime::toArgument(1700000000123)));
  EXPECT_EQ(requestOf(msg), hx("00 00 00 08 4f 01 00 09 65 53 f1 00 ff ff"));
}

TEST_F(ZVKMsgRequestTest, ReadsUseVersionAndSession) {
  data.sessionId = "3a";
  data.version = 0x020200;
  msg.buildReceiveMsg("1104");
  const QByteArray all = *msg.getL2MsgBytes();
  // Entry -1 asks for the same thing as naming no entry, so both calls must give identical frames.
  msg.buildReceiveProgMsg("1104", -1);
  EXPECT_EQ(*msg.getL2MsgBytes(), all);
  EXPECT_EQ(requestOf(msg), hx("00 00 00 06 52 3a 11 04 00 00 ff ff"));
  msg.buildReceiveGroupMsg(data.group("Schedules"), 3);
  // A group read puts one packet per program into a single frame, here 3801 and 3802 with indexes
  // 0000 and 0001, both asking for entry 0003. The closing ff ff appears once, after the last
  // packet.
  EXPECT_EQ(requestOf(msg), hx("00 00 00 06 52 3a 38 01 00 03 00 01 00 06 52 3a 38 02 00 03 ff ff"));

  // Read failures reach the caller and leave the frame held before.
  const QByteArray before = *msg.getL2MsgBytes();
  // Read builders report failure by throwing instead of returning false, and the frame is replaced
  // only once the request has been built.
  EXPECT_THROW(msg.buildReceiveGroupMsg(nullptr, -1), L3BuildError);
  EXPECT_THROW(msg.buildReceiveProgMsg("10", -1), L3BuildError);
  EXPECT_EQ(*msg.getL2MsgBytes(), before);
}

TEST(ZVKMsgConversions, RequestTextHelpers) {
  // A last odd digit is dropped, whereas a character that is not a hex digit throws.
  EXPECT_EQ(ZVKMsg::hex2byteArray("0A1"), hx("0a"));
  EXPECT_EQ(ZVKMsg::hex2byteArray(""), QByteArray());
  EXPECT_THROW(ZVKMsg::hex2byteArray("0x"), NumberFormatError);
  EXPECT_EQ(ZVKMsg::numStringToHexString("1A"), "3141");
  // Codes are padded to at least two digits but not cut to two: 0x100 gives "100" and the newline
  // "0a", so the result can have an odd number of digits.
  EXPECT_EQ(ZVKMsg::numStringToHexString(QString(QChar(0x100)) + "\n"), "1000a");
  EXPECT_EQ(ZVKMsg::byteArray2hexBarred(hx("10 02 ab")), "10|02|ab|");
  EXPECT_EQ(ZVKMsg::ascii2hexNulTerminated("Az"), "417a00");
}

}  // namespace
}  // namespace zvk
