#pragma once
// A request to the telephone system, and the conversions between the forms its data takes:
// byte lists (what a data field holds), hexadecimal text (what files and messages carry,
// two digits per byte) and characters (what the pages show).
//
// Hexadecimal text written here has lower-case digits, two per byte, first byte first, no
// separators. Text read here may use either case; digits are taken in pairs from the start
// and a last odd digit is ignored. Characters and bytes convert through zvk::text
// (ISO-8859-1, one byte per character).
//
// The conversions never log their input or their result: passwords pass through them.
// A character pair that is not two hexadecimal digits throws NumberFormatError, whose
// message names the position of the pair in the text, never its characters (the text may
// be a password); bytes converted before the bad pair have already been appended.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

#include "model/messages/MaskedHex.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/tree/NumberFormatError.h"
#include "model/tree/ZVKFwd.h"
#include "utils/SecretMask.h"

namespace zvk {


// One outgoing message: made for one configuration database, asked to build one request,
// then holding that request as a finished link frame (or a bare link control pair) ready to
// be sent. The frame remembers where the password, session password or connect data lie in
// it, and every log line that shows it writes "**" for each of those bytes.
//
// A message is made, built and consumed by one thread; it has no lock. A build that
// succeeds replaces the frame; one that fails in its caught part logs "L3Msg is not
// specified." with the reason and clears it; one that stops at a missing value leaves the
// frame as it was.
class ZVKMsg {
 public:
  // ---- The message object ----
  // data: the configuration database; it outlives the message. Throws
  // std::invalid_argument("data cannot be null") without one.
  explicit ZVKMsg(IZVKData* data);

  // The frame held, or none.
  const std::optional<QByteArray>& getL2MsgBytes() const { return m_l2Msg; }
  // Replaces the frame; none clears it. A frame set this way carries no secret ranges.
  void setL2MsgBytes(std::optional<QByteArray> bytes);
  // Where the frame's secret bytes lie.
  const SecretMask& getL2MsgSecret() const { return m_secret; }
  // The frame as two lower-case digits per byte. Throws std::logic_error while no frame is
  // held (a caller error: meant for a message whose build succeeded). Holds the secret bytes
  // in the clear: for the link and the send queue only, never for a log.
  QString getL2MsgString() const;
  // The frame for a log line: as getL2MsgString, with "**" for each secret byte; empty
  // while no frame is held.
  QString getL2MsgLogText() const;
  // True when no frame, or an empty frame, is held.
  bool isEmpty() const { return !m_l2Msg || m_l2Msg->isEmpty(); }

  // Link control pairs, held as they are (no frame around them).
  void buildACKMsg();
  void buildENQMsg();
  void buildEOTMsg();

  // Login with the session's password and connect data. A null password logs "Password
  // not specified." and clears the frame; a null connect data, or a text longer than its
  // field (8 and 13 bytes), fails the build. loginMode 1 gives the flags 00 01, 256 gives
  // 01 00, any other 00 00.
  void buildPasswordMsg(const QString& password, const QString& connectData, int loginMode);
  void buildTerminateMsg();

  // Reads. Failures are not caught: they reach the caller and the frame stays as it was.
  void buildReceiveGroupMsg(const ZVKProgGroupPtr& group, int entryNumber);
  void buildReceiveProgMsg(const QString& progNumber, int entryNumber);
  // All entries of the program.
  void buildReceiveMsg(const QString& progNumber);

  // Operations: true when the frame was built. Those that add the session password return
  // false at once, logging nothing, when the data model holds none (a null text).
  bool buildInitSystemMsg(int resetMode);
  bool buildInitSystemFutureMsg(const QString& dateTime, int resetMode);
  bool buildUpdateSystemSoftwareMsg();
  bool buildResetStnPortMsg(const QString& port);
  bool buildInitTollRestMsg();
  bool buildInitCIDLogMsg();
  bool buildBackupSystemMsg();
  // text: the session password, put into an 8-byte field; a null text returns false.
  bool buildRestoreSystemMsg(const QString& text);
  bool buildSyncTimeServerMsg();
  bool buildReleaseDHCPMsg();
  bool buildRenewDHCPMsg();
  // time: four bytes (see PCTime.h); none logs "PC Time not specified." and clears the frame.
  bool buildSyncPCTimeMsg(const std::optional<QByteArray>& time);
  bool buildTestSMTPMsg();
  bool buildBackupVelloraMsg(const QString& a, const QString& b, const QByteArray& array);
  bool buildRestoreVelloraMsg(const QString& a, const QString& b, const QByteArray& array);
  bool buildInitVelloraMsg();
  bool buildMaintVelloraMsg(const QString& a, const QString& b, const QString& c, const QByteArray& array);
  bool buildSubscribeMsg(const QString& subscription);
  // Remote software update: four texts put into a 104-byte body (24, 24, 24 and 32 bytes,
  // each cut to its width). A null text returns false at once.
  bool buildUpdateSystemMsg(const QString& first, const QString& second, const QString& third,
                            const QString& fourth);
  bool buildRefreshHomeAutomationDataMsg();
  bool buildNOPMsg();

  // Writes. The group forms hold the programs written (getWrittenProgItems) and log the
  // frame as "BuildWriteGroupMsg: " with "|" after each byte; false when nothing was left
  // to write. A missing group throws L3BuildError.
  bool buildWriteGroupMsg(const ZVKProgGroupPtr& group, const QString& selector);
  bool buildWriteGroupMsg(const ZVKProgGroupPtr& group, int entryIndex);
  // The programs whose data the last group write carries, by number; empty after any other
  // build.
  const QMap<QString, ZVKProgItemPtr>& getWrittenProgItems() const { return m_writtenProgItems; }
  // The single-program write request of the selected entries (all without a selector),
  // framed; logs the frame as "BuildWriteMsg: " with "|" after each byte (error level, as
  // the send path has always traced it). False when the program has nothing to write.
  bool buildWriteMsg(const ZVKProgItemPtr& item, const QString& selector);
  bool buildWriteMsg(const ZVKProgItemPtr& item);

  // One byte per pair of digits (either case); a last odd digit is ignored. Throws
  // NumberFormatError for a pair that is not hexadecimal.
  static QByteArray hex2byteArray(const QString& hex);
  // Each character's code as lower-case hexadecimal, at least two digits ("1A" -> "3141").
  static QString numStringToHexString(const QString& text);
  // Two lower-case digits and "|" per byte ("10|02|").
  static QString byteArray2hexBarred(const QByteArray& bytes);
  // The two digits of each character's code (ISO-8859-1), then one "00".
  static QString ascii2hexNulTerminated(const QString& text);

  // ---- Conversions. A byte list is a QByteArray; each element is the unsigned value 0-255.

  // Appends one byte per pair of digits to `bytes`, in order. Throws NumberFormatError at
  // the first pair that is not two hexadecimal digits.
  static void hex2bytes(const QString& hex, QByteArray& bytes);
  // Two digits per byte; the empty text for an empty list.
  static QString bytes2hex(const QByteArray& bytes);
  // The same for an optional list: no text when no list is given.
  static std::optional<QString> bytes2hex(const QByteArray* bytes);
  // Two digits per byte.
  static QString byteArray2hex(const QByteArray& bytes) { return bytes2hex(bytes); }
  // Two digits per byte of `bytes` XOR the byte at the same position of `mask`, up to the
  // end of the shorter of the two.
  static QString xorBytes2hex(const QByteArray& bytes, const QByteArray& mask);
  // Without a mask: the same as bytes2hex. Without a byte list: no text.
  static std::optional<QString> xorBytes2hex(const QByteArray* bytes, const QByteArray* mask);
  // The hexadecimal digits of `value` taken as unsigned 32 bits, with "0" put in front up to
  // a length of 2 (int2hex2) or 4 (int2hex4); longer results stay whole: 5 -> "05",
  // 256 -> "100", -1 -> "ffffffff"; int2hex4(10) -> "000a".
  static QString int2hex2(int value);
  static QString int2hex4(int value);
  // The two digits of the low 8 bits, the first dropped when it is "0": 0x05 -> "5",
  // 0x1A -> "1a", 0 -> "0", 0x105 -> "5".
  static QString byte2hexNoLeadingZero(int value);
  // The bytes as characters.
  static QString bytes2ascii(const QByteArray& bytes);
  // The characters of the digit pairs, with every character at or below the blank (NUL
  // included) removed from both ends. Throws NumberFormatError as hex2bytes does.
  static QString hex2ascii(const QString& hex);
  // The text's bytes, two digits per byte.
  static QString ascii2hex(const QString& text);
  // As above, then "00" appended until the result holds at least `byteCount` bytes. A
  // longer text is not cut.
  static QString ascii2hex(const QString& text, int byteCount);
  // As above, but a single "00" appended when the result holds fewer than `byteCount` bytes.
  static QString ascii2hexNoPadding(const QString& text, int byteCount);

 private:
  // Frames the request and holds the frame with its secret ranges.
  void holdFrame(const MaskedBytes& l3Msg);
  // Runs a build whose failures are caught: logged, the frame cleared, false returned.
  template <typename Build>
  bool caught(Build&& build);
  bool frameWrite(const std::optional<MaskedHex>& request, const char* trace, bool errorLevel);
  bool frameGroupWrite(std::optional<GroupWrite> write);

  std::optional<QByteArray> m_l2Msg;
  SecretMask m_secret;
  QMap<QString, ZVKProgItemPtr> m_writtenProgItems;
  IZVKData* m_data = nullptr;
};

}  // namespace zvk
