#pragma once
// The application-level requests of the telephone system, byte for byte.
//
// A request is one or more packets, each a 2-byte packet index (0 for the first, counting
// up), a 2-byte payload length and the payload, both numbers most significant byte first,
// followed by the end marker FF FF. A payload starts with its letter and the session byte.
//
// The builders keep no state and may run on any thread. A builder that cannot build its
// request throws L3BuildError (or NumberFormatError for a bad hexadecimal argument); the
// message object decides whether that reaches its caller. Requests that carry the login
// password, the session password or the connect data return those bytes' ranges with the
// bytes, so that every log line that shows the request, or the link frame around it, writes
// "**" for each of them.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <stdexcept>

#include "model/messages/MaskedHex.h"
#include "model/tree/ZVKFwd.h"
#include "utils/SecretMask.h"

namespace zvk {

// A group write as built: the request, and the programs whose data it carries by number.
struct GroupWrite {
  MaskedHex request;
  QMap<QString, ZVKProgItemPtr> progItems;
};

// A request that could not be built. The text names what was wrong, never a secret.
class L3BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZVKL3Msg {
 public:
  // Payload letters.
  static constexpr quint8 L3_LETTER_LOGIN = 0x50;      // "P"
  static constexpr quint8 L3_LETTER_TERMINATE = 0x54;  // "T"
  static constexpr quint8 L3_LETTER_OPERATION = 0x4F;  // "O"
  static constexpr quint8 L3_LETTER_READ = 0x52;       // "R"
  static constexpr quint8 L3_LETTER_WRITE = 0x57;      // "W"
  // Session byte of a request made while the system has given no session id.
  static constexpr quint8 L3_NO_SESSION = 0xFF;
  static constexpr quint16 L3_END_MARKER = 0xFFFF;

  // Operation numbers.
  static constexpr int L3_OP_INIT_SYSTEM = 0;
  static constexpr int L3_OP_UPDATE_CMD = 1;
  static constexpr int L3_OP_RESET_STN_PORT = 2;
  static constexpr int L3_OP_INIT_TOLL_REST = 3;
  static constexpr int L3_OP_INIT_CID_LOG = 4;
  static constexpr int L3_OP_BACKUP_SYSTEM = 5;
  static constexpr int L3_OP_RESTORE_SYSTEM = 6;
  static constexpr int L3_OP_SYNC_TIME_SERVER = 7;
  static constexpr int L3_OP_DHCP = 8;
  static constexpr int L3_OP_SYNC_PC_TIME = 9;
  static constexpr int L3_OP_TEST_SMTP = 10;
  static constexpr int L3_OP_BACKUP_VELLORA = 11;
  static constexpr int L3_OP_RESTORE_VELLORA = 12;
  static constexpr int L3_OP_INIT_VELLORA = 13;
  static constexpr int L3_OP_SUBSCRIBE = 14;
  static constexpr int L3_OP_UPDATE_SYSTEM_SOFTWARE = 16;
  static constexpr int L3_OP_MAINT_VELLORA = 17;
  static constexpr int L3_OP_REFRESH_HOME_AUTOMATION = 18;
  static constexpr int L3_OP_NOP = 255;

  // Widths of the fixed fields.
  static constexpr int PASSWORD_FIELD_SIZE = 8;
  static constexpr int CONNECT_DATA_FIELD_SIZE = 13;
  static constexpr int LOGIN_MODE_FIELD_SIZE = 2;
  static constexpr int UPDATE_DESCRIPTOR_SIZE = 104;
  // Read entry text for all entries of a program.
  static constexpr const char* ALL_ENTRIES = "FFFF";
  // The system software from which program 1104 is read entry 0000 only (at or above) and
  // written in its masked form (above), as a version integer.
  static constexpr int VERSION_1104_MASKED = 0x020200;

  ZVKL3Msg() = default;

  // ---- Session ----------------------------------------------------------------------
  // Every builder but the login's takes the session id first: the hexadecimal text the
  // login answer gave, or a null/empty text while there is none (session byte FF). A text
  // of more than one byte logs "sessionid cannot be more than one byte" and sends its first
  // byte; a single digit gives no byte and the build fails.
  static quint8 sessionByte(const QString& sessionId);

  // ---- Login and terminate ------------------------------------------------------------
  // Login (33 bytes) from the prepared fields: an 8-byte password, 13 bytes of connect
  // data and the 2-byte login mode. Each must hold at least its field's width; the rest is
  // not sent. The password and connect-data bytes are secret.
  static MaskedBytes buildPasswordMsg(const QByteArray& password, const QByteArray& connectData,
                                      const QByteArray& loginMode);
  // End of the programming session (10 bytes).
  static MaskedBytes buildTerminateMsg(const QString& sessionId);

  // ---- Numbered operations ------------------------------------------------------------
  // Password fields are the session password, at least 8 bytes (secret). Hexadecimal text
  // arguments give one byte per pair of digits.
  // resetMode: -1 gives FF, 0 gives 00, 1 gives "U"; any other leaves 00.
  static MaskedBytes buildInitSystemMsg(const QString& sessionId, const QByteArray& password, int resetMode);
  // dateTime: hexadecimal text of at most nine bytes; the first seven are sent.
  static MaskedBytes buildInitSystemFutureMsg(const QString& sessionId, const QByteArray& password,
                                              const QString& dateTime, int resetMode);
  static MaskedBytes buildUpdateSystemSoftwareMsg(const QString& sessionId, const QByteArray& password);
  // port: exactly two bytes of hexadecimal text.
  static MaskedBytes buildResetStnPortMsg(const QString& sessionId, const QString& port);
  static MaskedBytes buildInitTollRestMsg(const QString& sessionId);
  static MaskedBytes buildInitCIDLogMsg(const QString& sessionId);
  static MaskedBytes buildBackupSystemMsg(const QString& sessionId);
  // field: 8 bytes, the session password (secret).
  static MaskedBytes buildRestoreSystemMsg(const QString& sessionId, const QByteArray& field);
  static MaskedBytes buildSyncTimeServerMsg(const QString& sessionId);
  // mode 1 renews the lease (FF), any other releases it (00).
  static MaskedBytes buildDHCPMsg(const QString& sessionId, int mode);
  // time: four bytes, seconds since 1970 big-endian (see PCTime.h).
  static MaskedBytes buildSyncPCTimeMsg(const QString& sessionId, const QByteArray& time);
  static MaskedBytes buildTestSMTPMsg(const QString& sessionId);
  // a, b: hexadecimal texts of which the first two bytes are sent; array: at least 2 bytes.
  static MaskedBytes buildBackupVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                           const QByteArray& array);
  static MaskedBytes buildRestoreVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                            const QByteArray& array);
  static MaskedBytes buildInitVelloraMsg(const QString& sessionId);
  // subscription: exactly two bytes of hexadecimal text ("01FA").
  static MaskedBytes buildSubscribeMsg(const QString& sessionId, const QString& subscription);
  // descriptor: at least 104 bytes.
  static MaskedBytes buildUpdateSystemMsg(const QString& sessionId, const QByteArray& descriptor);
  static MaskedBytes buildMaintVelloraMsg(const QString& sessionId, const QString& a, const QString& b,
                                          const QString& c, const QByteArray& array);
  static MaskedBytes buildRefreshHomeAutomationDataMsg(const QString& sessionId);
  // The no-operation request, also the heartbeat.
  static MaskedBytes buildNOPMsg(const QString& sessionId);

  // ---- Reads --------------------------------------------------------------------------
  // Entry number of a read: -1 gives "FFFF", any other its four lower-case digits.
  static QString entryText(int entryNumber);

  // The read sub-request: "R", the session byte, the program number's first two bytes and
  // the entry's bytes (two; 00 and the byte for a one-byte text; none for an empty text).
  // A null entry text reads all entries. From version 0x020200 on, a read of all entries of
  // program 1104 asks for entry 0000. Throws L3BuildError without a program number or for
  // a number of fewer than two bytes.
  QByteArray buildReceiveMsg(int version, const QString& sessionId, const QString& progNumber,
                             const QString& entry) const;
  // One read packet and the end marker.
  static QByteArray buildReceiveProgMsg(const ZVKL3Msg& builder, int version, const QString& sessionId,
                                        const QString& progNumber, int entryNumber);
  // One read packet per program of the group (ZVKProgGroup::getProgNumbers order), all for
  // the same entry, then the end marker. Throws L3BuildError without a group.
  static QByteArray buildReceiveGroupMsg(const ZVKL3Msg& builder, int version, const QString& sessionId,
                                         const ZVKProgGroupPtr& group, int entryNumber);

  // ---- Writes (hexadecimal text) ------------------------------------------------------
  // The two digits of the session byte (see sessionByte), after the debug log
  // "SessionID: " when there is a session id.
  static QString sessionDigits(const QString& sessionId);

  // The write payload of one program: "57", the session digits and the program data of
  // the selected entries ("FFFF": all). None when there is no item, when the item has no
  // unsent changes, or when its data cannot be written (the item is then set unchanged).
  static std::optional<MaskedHex> buildWriteMsg(const QString& sessionId, const ZVKProgItemPtr& item,
                                                const QString& selector);
  // The single-program write request: packet 0000 holding that payload, then "FFFF".
  static std::optional<MaskedHex> buildWriteProgMsg(const QString& sessionId, const ZVKProgItemPtr& item,
                                                    const QString& selector);
  // The group write request by program number: one packet per changed program of the
  // group, all entries. Programs 1112 and 1113 go only with the selector "03"; 1021 never.
  // The request names the programs written. None when nothing is left to write. Throws
  // L3BuildError without a group.
  static std::optional<GroupWrite> buildWriteGroupMsg(const QString& sessionId, const ZVKProgGroupPtr& group,
                                                      const QString& selector);
  // The group write request by entry index: one packet per program whose entry of that
  // index is changed, holding that entry alone (-1: every changed program, all entries).
  // Programs 1021, 1200 and 4200 are never written.
  static std::optional<GroupWrite> buildWriteGroupMsg(const QString& sessionId, const ZVKProgGroupPtr& group,
                                                      int entryIndex);

  // One packet of a request: index and payload length as four lower-case digits each,
  // then the payload.
  static MaskedHex packet(int index, const MaskedHex& payload);
};

}  // namespace zvk
