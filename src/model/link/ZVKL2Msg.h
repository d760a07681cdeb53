#pragma once
// The link layer's byte sequences: the frame that carries one application message, the
// two-byte control pairs of the hand-shake, and the voice-mail transfer status codes.
//
// Frame: DLE STX, a four-byte big-endian length (first byte 0 in every frame built here) of
// the payload as sent, the payload with every DLE doubled, DLE ETX, then the CRC-16 over the
// undoubled payload and the ETX byte, high byte first. Frames the system sends on its own
// start DLE SUB, and their payloads may hold repeat sequences DLE ESC value count.
//
// Everything here is stateless and may run on any thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "utils/SecretMask.h"

namespace zvk {

class ZVKL2Msg {
 public:
  // Link bytes.
  static constexpr quint8 LINK_DLE = 0x10;
  static constexpr quint8 LINK_STX = 0x02;
  static constexpr quint8 LINK_SUB = 0x1A;
  static constexpr quint8 LINK_ETX = 0x03;
  static constexpr quint8 LINK_EOT = 0x04;
  static constexpr quint8 LINK_ENQ = 0x05;
  static constexpr quint8 LINK_ACK = 0x06;
  static constexpr quint8 LINK_NAK = 0x15;
  static constexpr quint8 LINK_ESC = 0x1B;

  // Voice-mail tar transfer status codes (sent after DLE).
  static constexpr quint8 DL_START = 0x01;
  static constexpr quint8 DL_CONTINUE = 0x02;
  static constexpr quint8 DL_SKIP_NOTREQ = 0x11;
  static constexpr quint8 DL_SKIP_EXISTS = 0x12;
  static constexpr quint8 DL_SKIP_MBNOTFOUND = 0x13;
  static constexpr quint8 DL_SKIP_INVFILENAME = 0x14;
  static constexpr quint8 DL_SKIP_FILETYPE_NOTSUPPORTED = 0x15;
  static constexpr quint8 DL_SKIP_INVALID_DIR = 0x16;
  static constexpr quint8 DL_SKIP_CREATE_ERR = 0x17;
  static constexpr quint8 DL_SKIP_LINKED = 0x18;
  static constexpr quint8 DL_ERROR_TARHDR = 0xE1;
  static constexpr quint8 DL_ERROR_FILEDATA = 0xE2;
  static constexpr quint8 DL_ERROR_MEDIA = 0xE3;
  static constexpr quint8 DL_COMPLETE = 0xF0;
  static constexpr quint8 DL_ABORT = 0xFF;

  // The largest payload a frame may carry (three length bytes). Received lengths above it
  // are refused before anything is reserved for them.
  static constexpr quint32 MAX_FRAME_LENGTH = 0xFFFFFF;
  // DLE STX, four length bytes, DLE ETX and two CRC bytes.
  static constexpr int FRAME_OVERHEAD = 10;
  static constexpr int HEADER_SIZE = 6;

  // The frame of an application message. A null message (QByteArray()) is "not specified"
  // and throws std::invalid_argument("L3Msg is not specified"); so does a message whose
  // doubled payload would exceed MAX_FRAME_LENGTH. Logs the frame as "L2Msg: " and its hex
  // digits (debug).
  static QByteArray buildL2Msg(const QByteArray& l3Msg);
  // The same for a message with secret ranges: the frame carries the ranges moved to where
  // those bytes stand in it (a doubled DLE masks both of its bytes) plus the two CRC bytes,
  // which would give a short password away; the log line shows them as "**".
  static MaskedBytes buildL2Msg(const MaskedBytes& l3Msg);

  // The payload with every DLE doubled. Throws like buildL2Msg for a null message.
  static QByteArray preprocessL3Msg(const QByteArray& l3Msg);

  // The CRC over the message followed by ETX.
  static quint16 calcFCS(QByteArrayView l3Msg);
  // One step of the same CRC.
  static quint16 calcFCS(quint16 crc, quint8 b);

  // Control pairs and transfer codes (always two bytes), logged at info level.
  static QByteArray buildENQMsg();
  static QByteArray buildACKMsg();
  static QByteArray buildNAKMsg();
  static QByteArray buildEOTMsg();
  static QByteArray buildTarMsg(quint8 code);

  // Reading frames.

  // The length field's value from its four bytes, or none when it exceeds MAX_FRAME_LENGTH
  // (logged at error level). Nothing may be reserved from a length this refused.
  static std::optional<quint32> readFrameLength(QByteArrayView fourBytes);

  struct DecodedFrame {
    enum class Status {
      Ok,          // a whole frame with a matching CRC
      Incomplete,  // the bytes end before the frame does
      NotAFrame,   // does not begin with DLE STX or DLE SUB
      BadLength,   // the length field exceeds MAX_FRAME_LENGTH
      BadTrailer,  // no DLE ETX after the payload
      BadCrc,      // the CRC matches neither reading of the payload
    };
    Status status = Status::Incomplete;
    bool subscription = false;  // began with DLE SUB
    quint32 length = 0;         // the length field
    QByteArray payload;         // DLE undoubled and repeat sequences expanded
    quint16 receivedCrc = 0;
    qsizetype consumed = 0;     // wire bytes of the frame (Ok, BadTrailer, BadCrc)
  };

  // Decodes one frame from the start of wire. The payload is read the way the link lexer
  // reads it: a doubled DLE counts two wire bytes, a repeat sequence four. The CRC is
  // accepted when it matches the expanded payload, or for a frame with repeat sequences the
  // payload as received (repeat sequences left as they stood).
  static DecodedFrame decodeFrame(QByteArrayView wire);

  // Where the secret bytes of an application message stand in its frame.
  static SecretMask frameSecret(QByteArrayView l3Msg, const SecretMask& l3Secret);

 private:
  static QByteArray buildFrame(const QByteArray& l3Msg, const SecretMask& l3Secret, SecretMask* frameSecret);
  static QByteArray controlPair(quint8 code);
};

}  // namespace zvk
