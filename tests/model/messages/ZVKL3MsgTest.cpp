// Byte-exact application requests: packet container, login, terminate, heartbeat, the
// numbered operations and the reads.
#include <gtest/gtest.h>

#include <functional>

#include "support/RequestTestData.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

// "00 0a FF" -> bytes; blanks are ignored.
QByteArray hx(const char* text) {
  // QByteArray::fromHex passes over characters that are no hex digits, so a typo in an expected
  // text gives fewer bytes, not an error.
  QString digits = QString::fromLatin1(text);
  digits.remove(u' ');
  return QByteArray::fromHex(digits.toLatin1());
}

// One byte as two hex digits; it turns up as 3a in the second payload byte of the requests below.
const QString kSession = QStringLiteral("3a");
// Exactly eight bytes, the length the builders demand. They are distinct, so a shifted or
// reordered copy shows up, and their hex form is easy to search for in the log.
const QByteArray kPwd = hx("41 42 43 44 45 46 47 48");

// ---- Fixed requests -----------------------------------------------------------------------

struct OperationCase {
  const char* name;
  // Held as a function so that the request is built inside the loop, under the trace that names
  // its case.
  std::function<MaskedBytes()> build;
  int op;
  // Low byte of the packet length. It counts the payload from 4f to the last argument, so it is 4
  // plus the argument bytes: 9 arguments give 13.
  int byte3;
  // Size of the whole request: byte3 plus 4 header bytes and 2 end marker bytes, so 13 gives 19.
  int total;
  const char* args;  // bytes 8 onward, before the end marker
};

TEST(ZVKL3MsgOperations, EveryOperationHasItsNumberLengthAndArguments) {
  const QByteArray array = hx("0a 0b");
  // The numbers of a row depend on each other: a changed argument list also changes byte3 and
  // total. The dated init shows the padding: the 4 bytes 0d 03 05 10 are filled with zeros to 7,
  // which with the mode byte and the password makes 16 arguments, length 20 and total 26.
  const OperationCase cases[] = {
      {"init system", [&] { return ZVKL3Msg::buildInitSystemMsg(kSession, kPwd, 1); }, 0, 13, 19,
       "55 41 42 43 44 45 46 47 48"},
      {"init system at a date", [&] { return ZVKL3Msg::buildInitSystemFutureMsg(kSession, kPwd, "0d030510", -1); },
       0, 20, 26, "ff 41 42 43 44 45 46 47 48 0d 03 05 10 00 00 00"},
      {"update command", [&] { return ZVKL3Msg::buildUpdateSystemSoftwareMsg(kSession, kPwd); }, 1, 13, 19,
       "55 41 42 43 44 45 46 47 48"},
      {"reset station port", [&] { return ZVKL3Msg::buildResetStnPortMsg(kSession, "0112"); }, 2, 6, 12, "01 12"},
      {"init toll restriction", [&] { return ZVKL3Msg::buildInitTollRestMsg(kSession); }, 3, 5, 11, "ff"},
      {"init caller-id log", [&] { return ZVKL3Msg::buildInitCIDLogMsg(kSession); }, 4, 5, 11, "ff"},
      {"backup", [&] { return ZVKL3Msg::buildBackupSystemMsg(kSession); }, 5, 4, 10, ""},
      {"restore", [&] { return ZVKL3Msg::buildRestoreSystemMsg(kSession, kPwd); }, 6, 13, 19,
       "00 41 42 43 44 45 46 47 48"},
      {"time server", [&] { return ZVKL3Msg::buildSyncTimeServerMsg(kSession); }, 7, 5, 11, "00"},
      {"dhcp renew", [&] { return ZVKL3Msg::buildDHCPMsg(kSession, 1); }, 8, 5, 11, "ff"},
      {"dhcp release", [&] { return ZVKL3Msg::buildDHCPMsg(kSession, 0); }, 8, 5, 11, "00"},
      {"dhcp other mode", [&] { return ZVKL3Msg::buildDHCPMsg(kSession, -1); }, 8, 5, 11, "00"},
      {"pc time", [&] { return ZVKL3Msg::buildSyncPCTimeMsg(kSession, hx("65 53 f1 00")); }, 9, 8, 14,
       "65 53 f1 00"},
      {"smtp test", [&] { return ZVKL3Msg::buildTestSMTPMsg(kSession); }, 10, 4, 10, ""},
      {"vm backup", [&] { return ZVKL3Msg::buildBackupVelloraMsg(kSession, "0102", "030405", array); }, 11, 10,
       16, "01 02 03 04 0a 0b"},
      {"vm restore", [&] { return ZVKL3Msg::buildRestoreVelloraMsg(kSession, "0102", "0304", array); }, 12, 10,
       16, "01 02 03 04 0a 0b"},
      {"vm init", [&] { return ZVKL3Msg::buildInitVelloraMsg(kSession); }, 13, 5, 11, "01"},
      {"subscribe", [&] { return ZVKL3Msg::buildSubscribeMsg(kSession, "01FA"); }, 14, 6, 12, "01 fa"},
      {"remote update", [&] { return ZVKL3Msg::buildUpdateSystemMsg(kSession, QByteArray(104, '\x07')); }, 16,
       108, 114, nullptr},
      {"vm maintenance", [&] { return ZVKL3Msg::buildMaintVelloraMsg(kSession, "0001", "0203", "0405", array); },
       17, 12, 18, "00 01 02 03 04 05 0a 0b"},
      {"home automation refresh", [&] { return ZVKL3Msg::buildRefreshHomeAutomationDataMsg(kSession); }, 18, 4,
       10, ""},
      {"no operation", [&] { return ZVKL3Msg::buildNOPMsg(kSession); }, 255, 5, 11, "ff"},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray r = c.build().bytes;
    // Checked first and fatally, because the slices below take their positions from this size.
    ASSERT_EQ(r.size(), c.total);
    // The explicit size 3 is needed: without it the text would end at its first zero byte and the
    // expected header would be too short.
    EXPECT_EQ(r.left(4), QByteArray("\0\0\0", 3) + char(c.byte3));
    EXPECT_EQ(r.mid(4, 4), hx("4f 3a 00") + char(c.op));
    // A null args stands for the 104 equal bytes of the remote update, while an empty text means
    // no arguments at all.
    const QByteArray args = c.args ? hx(c.args) : QByteArray(104, '\x07');
    // The 10 bytes taken off are the 4 of the header, the 4 up to the operation number and the 2
    // of the end marker.
    EXPECT_EQ(r.mid(8, r.size() - 10), args);
    EXPECT_EQ(r.right(2), hx("ff ff"));
  }
}

// A null session id is sent as FF, and nothing else in the request changes. In the terminate
// request the two FF behind the session byte belong to the payload of length 4; the last two are
// the end marker.
TEST(ZVKL3MsgOperations, HeartbeatAndTerminateWithAndWithoutSession) {
  EXPECT_EQ(ZVKL3Msg::buildNOPMsg(QString()).bytes, hx("00 00 00 05 4F FF 00 FF FF FF FF"));
  EXPECT_EQ(ZVKL3Msg::buildNOPMsg("3a").bytes, hx("00 00 00 05 4F 3A 00 FF FF FF FF"));
  EXPECT_EQ(ZVKL3Msg::buildTerminateMsg(QString()).bytes, hx("00 00 00 04 54 FF FF FF FF FF"));
  EXPECT_EQ(ZVKL3Msg::buildTerminateMsg("3A").bytes, hx("00 00 00 04 54 3A FF FF FF FF"));
}

TEST(ZVKL3MsgOperations, SessionIdTexts) {
  test::LogCapture cap;
  EXPECT_EQ(ZVKL3Msg::sessionByte(QString()), 0xFF);
  EXPECT_EQ(ZVKL3Msg::sessionByte(""), 0xFF);
  EXPECT_EQ(ZVKL3Msg::sessionByte("3A"), 0x3A);
  // Has to come before the overlong id below, since the capture keeps every line logged so far.
  EXPECT_FALSE(cap.contains("sessionid cannot be more than one byte"));
  // An id of two bytes is not refused: its first byte is sent and the message is logged once.
  EXPECT_EQ(ZVKL3Msg::buildNOPMsg("3A7F").bytes[5], '\x3a');
  EXPECT_EQ(cap.count("sessionid cannot be more than one byte"), 1);
  // The two failures have different types: a lone digit is a wrong length, whereas "zz" has the
  // right length but is not hexadecimal.
  EXPECT_THROW(ZVKL3Msg::buildNOPMsg("3"), L3BuildError);
  EXPECT_THROW(ZVKL3Msg::buildNOPMsg("zz"), NumberFormatError);
}

TEST(ZVKL3MsgOperations, ArgumentRules) {
  struct ResetCase { int mode; char byte; };
  // Byte 8 is the first argument. Mode -1 gives ff and mode 1 gives 55; 0 and the unlisted value 2
  // both give 00.
  for (const ResetCase c : {ResetCase{-1, '\xff'}, {0, '\0'}, {1, '\x55'}, {2, '\0'}}) {
    EXPECT_EQ(ZVKL3Msg::buildInitSystemMsg(kSession, kPwd, c.mode).bytes[8], c.byte) << c.mode;
  }
  // Date and time: seven bytes fit; up to two more fall on the end marker; more fail.
  EXPECT_EQ(ZVKL3Msg::buildInitSystemFutureMsg(kSession, kPwd, "0102030405060708", 0).bytes.mid(17),
            hx("01 02 03 04 05 06 07 ff ff"));
  // The date starts at byte 17, behind 8 bytes of header and command, the mode byte and 8 password
  // bytes. Its seven bytes fill 17 to 23; the eighth and ninth land on 24 and 25, where the end
  // marker then replaces them, so 08 and 09 are not sent.
  EXPECT_EQ(ZVKL3Msg::buildInitSystemFutureMsg(kSession, kPwd, "010203040506070809", 0).bytes.mid(17),
            hx("01 02 03 04 05 06 07 ff ff"));
  EXPECT_THROW(ZVKL3Msg::buildInitSystemFutureMsg(kSession, kPwd, "01020304050607080900", 0), L3BuildError);
  EXPECT_THROW(ZVKL3Msg::buildInitSystemFutureMsg(kSession, kPwd, QString(), 0), L3BuildError);

  // Each entry has an argument of the wrong size, often by just one byte: 7 password bytes instead
  // of 8, or 103 update bytes instead of 104. All of them must fail with the same exception type.
  const std::function<void()> refused[] = {
      [] { ZVKL3Msg::buildInitSystemMsg(kSession, kPwd.left(7), 0); },
      [] { ZVKL3Msg::buildUpdateSystemSoftwareMsg(kSession, QByteArray()); },
      [] { ZVKL3Msg::buildRestoreSystemMsg(kSession, kPwd.left(3)); },
      [] { ZVKL3Msg::buildResetStnPortMsg(kSession, "01"); },
      [] { ZVKL3Msg::buildResetStnPortMsg(kSession, "010203"); },
      [] { ZVKL3Msg::buildSubscribeMsg(kSession, QString()); },
      [] { ZVKL3Msg::buildSyncPCTimeMsg(kSession, hx("01 02 03")); },
      [] { ZVKL3Msg::buildBackupVelloraMsg(kSession, "01", "0203", hx("01 02")); },
      [] { ZVKL3Msg::buildRestoreVelloraMsg(kSession, "0102", "0203", hx("01")); },
      [] { ZVKL3Msg::buildMaintVelloraMsg(kSession, "0102", "0203", "", hx("01 02")); },
      [] { ZVKL3Msg::buildUpdateSystemMsg(kSession, QByteArray(103, '\0')); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) EXPECT_THROW(refused[i](), L3BuildError) << "case " << i;
  // Four digits are the right length for a port, so this gets past the size rule and fails in the
  // conversion, with the other exception type.
  EXPECT_THROW(ZVKL3Msg::buildResetStnPortMsg(kSession, "01g2"), NumberFormatError);
  // Longer arrays send their first bytes only.
  EXPECT_EQ(ZVKL3Msg::buildRestoreSystemMsg(kSession, kPwd + "ZZ").bytes.mid(9, 8), kPwd);
}

TEST(ZVKL3MsgLogin, ThirtyThreeBytesWithItsSecretFieldsMarked) {
  const QByteArray connect = hx("31 32 33 34 35 36 37 38 39 30 31 32 33");
  const MaskedBytes login = ZVKL3Msg::buildPasswordMsg(kPwd, connect, hx("01 00"));
  // Length 1B is 27: 2 bytes for command and session, 2 from the last argument, 8 password bytes,
  // the fixed 03 00 and 13 connect bytes. Header and end marker bring it to 33.
  EXPECT_EQ(login.bytes, hx("00 00 00 1B 50 FF 01 00 41 42 43 44 45 46 47 48 03 00"
                            "31 32 33 34 35 36 37 38 39 30 31 32 33 FF FF"));
  // Each pair is a start and a length within the whole request, header included. The password
  // starts at 8, and the connect bytes at 18, behind the password and the two bytes 03 00.
  EXPECT_EQ(login.secret, (SecretMask{{8, 8}, {18, 13}}));
  // Every secret byte becomes two asterisks, so the log text keeps its length and positions: 16
  // for the password and 26 for the connect bytes.
  EXPECT_EQ(login.toLogHex(), "0000001b50ff0100" + QString(16, u'*') + "0300" + QString(26, u'*') + "ffff");

  EXPECT_THROW(ZVKL3Msg::buildPasswordMsg(kPwd.left(7), connect, hx("00 00")), L3BuildError);
  EXPECT_THROW(ZVKL3Msg::buildPasswordMsg(kPwd, connect.left(12), hx("00 00")), L3BuildError);
  EXPECT_THROW(ZVKL3Msg::buildPasswordMsg(kPwd, connect, hx("00")), L3BuildError);
}

TEST(ZVKL3MsgLogin, RequestLogLineMasksPasswordBytes) {
  // Must exist before the requests are built, because the builders log while they run.
  test::LogCapture cap;
  ZVKL3Msg::buildInitSystemMsg(kSession, kPwd, 0);
  ZVKL3Msg::buildPasswordMsg(kPwd, QByteArray(13, 'C'), hx("00 00"));
  EXPECT_TRUE(cap.contains("L3Msg: 0000000d4f3a000000" + QString(16, u'*') + "ffff"));
  EXPECT_FALSE(cap.all().contains("4142434445464748"));
  // The letter C is byte 43, so this run of digits would appear if the connect bytes were logged
  // in clear.
  EXPECT_FALSE(cap.all().contains("43434343"));
}

// ---- Reads --------------------------------------------------------------------------------

TEST(ZVKL3MsgReads, ProgramReadEntryBytes) {
  const ZVKL3Msg b;
  struct Case { int entry; const char* bytes; };
  // The entry number is sent as two bytes, high byte first: 300 is 0x012c and becomes 01 2c. The
  // value -1 becomes ff ff, which asks for all entries.
  for (const Case c : {Case{-1, "ff ff"}, {0, "00 00"}, {160, "00 a0"}, {300, "01 2c"}}) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(ZVKL3Msg::buildReceiveProgMsg(b, 0, kSession, "1011", c.entry),
              hx("00 00 00 06 52 3a 10 11") + hx(c.bytes) + hx("ff ff"));
  }
  // Entry texts of one byte and of none.
  EXPECT_EQ(b.buildReceiveMsg(0, kSession, "1011", "05"), hx("52 3a 10 11 00 05"));
  // Empty and null differ here: an empty entry text adds no bytes, while a null one is sent as ff
  // ff.
  EXPECT_EQ(b.buildReceiveMsg(0, kSession, "1011", ""), hx("52 3a 10 11"));
  EXPECT_EQ(b.buildReceiveMsg(0, QString(), "1011", QString()), hx("52 ff 10 11 ff ff"));
}

TEST(ZVKL3MsgReads, Program1104AsksForEntryZeroFromVersion20200) {
  const ZVKL3Msg b;
  struct Case { int version; const char* entry; };
  // The second and third rows lie on both sides of the limit: 0x0201ff still sends ff ff, and
  // 0x020200 is the first to send 00 00. The last row is a version well above it.
  for (const Case c : {Case{0, "ff ff"}, {0x0201ff, "ff ff"}, {0x020200, "00 00"}, {0x34312, "00 00"}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(b.buildReceiveMsg(c.version, kSession, "1104", "ffff"), hx("52 3a 11 04") + hx(c.entry));
  }
  // A single entry of 1104, and other programs, are asked for as given.
  EXPECT_EQ(b.buildReceiveMsg(0x020200, kSession, "1104", "0003"), hx("52 3a 11 04 00 03"));
  EXPECT_EQ(b.buildReceiveMsg(0x020200, kSession, "1105", "FFFF"), hx("52 3a 11 05 ff ff"));
}

TEST(ZVKL3MsgReads, RefusedProgramNumbers) {
  test::LogCapture cap;
  const ZVKL3Msg b;
  // Caught by hand instead of with EXPECT_THROW because the message text is checked too.
  // ADD_FAILURE covers the case that nothing is thrown.
  try {
    b.buildReceiveMsg(0, kSession, QString(), "FFFF");
    ADD_FAILURE();
  } catch (const L3BuildError& e) {
    EXPECT_STREQ(e.what(), "Error:  need a program number to receive.");
  }
  // The logged text is worded differently from the exception's, so both are checked.
  EXPECT_TRUE(cap.contains("Need a program number to receive."));
  try {
    b.buildReceiveMsg(0, kSession, "10", "FFFF");
    ADD_FAILURE();
  } catch (const L3BuildError& e) {
    EXPECT_STREQ(e.what(), "Error:  program number has to be 2 bytes long.");
  }
  EXPECT_TRUE(cap.contains("should have 2 bytes for the program number"));
}

TEST(ZVKL3MsgReads, GroupReadHasOnePacketPerProgram) {
  test::RequestTestData data;
  const ZVKL3Msg b;
  // Each program gets its own 4-byte header with the next index, 0000 and then 0001, but there is
  // a single end marker behind the last packet.
  EXPECT_EQ(ZVKL3Msg::buildReceiveGroupMsg(b, 0, kSession, data.group("Schedules"), -1),
            hx("00 00 00 06 52 3A 38 01 FF FF  00 01 00 06 52 3A 38 02 FF FF  FF FF"));
  EXPECT_EQ(ZVKL3Msg::buildReceiveGroupMsg(b, 0, kSession, data.group("Schedules"), 7),
            hx("00 00 00 06 52 3A 38 01 00 07  00 01 00 06 52 3A 38 02 00 07  FF FF"));
  // Programs the software lacks are not asked for, and the indexes stay consecutive.
  data.progsNotSupported = {"3801"};
  // With 3801 left out, 3802 moves up to index 0000. An index counted over the whole group would
  // leave a gap at the start.
  EXPECT_EQ(ZVKL3Msg::buildReceiveGroupMsg(b, 0, kSession, data.group("Schedules"), -1),
            hx("00 00 00 06 52 3A 38 02 FF FF  FF FF"));
  // When no program is left to ask for, the request is the bare end marker and not an error; a
  // null group is refused.
  EXPECT_EQ(ZVKL3Msg::buildReceiveGroupMsg(b, 0, kSession, data.group("Address Book"), -1), hx("ff ff"));
  EXPECT_THROW(ZVKL3Msg::buildReceiveGroupMsg(b, 0, kSession, nullptr, -1), L3BuildError);
}

TEST(ZVKL3MsgReads, GroupReadOf1104OnNewSoftware) {
  test::RequestTestData data;
  const ZVKL3Msg b;
  const QByteArray r = ZVKL3Msg::buildReceiveGroupMsg(b, 0x020200, kSession, data.group("System Config"), -1);
  const QStringList progs = data.group("System Config")->getProgNumbers();
  // Each program takes 10 bytes, 4 of header and 6 of payload, with one end marker for the whole
  // request. The check is fatal so that the slices below stay inside the data.
  ASSERT_EQ(r.size(), progs.size() * 10 + 2);
  for (qsizetype i = 0; i < progs.size(); ++i) {
    SCOPED_TRACE(progs[i].toStdString());
    const QByteArray packet = r.mid(i * 10, 10);
    EXPECT_EQ(packet.left(4), hx("00") + char(i) + hx("00 06"));
    EXPECT_EQ(packet.mid(6, 2), QByteArray::fromHex(progs[i].toLatin1()));
    // The version rule works per program: 1104 alone asks for entry 00 00, while its neighbours in
    // the same request keep ff ff.
    EXPECT_EQ(packet.right(2), progs[i] == "1104" ? hx("00 00") : hx("ff ff"));
  }
}

}  // namespace
}  // namespace zvk
