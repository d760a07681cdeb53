/*
 * Turns application messages into link frames and reads frames back out of raw wire bytes. On the
 * way out, both public builders go through one routine that sizes the frame, doubles the DLEs,
 * appends trailer and CRC, and works out which frame bytes must be masked before anything is
 * logged. On the way in, the decoder checks start bytes, length, payload, trailer and CRC in that
 * order and stops at the first that fails. No state is kept between calls, so a caller with an
 * incomplete frame has to decode again from its first byte.
 */
#include "model/link/ZVKL2Msg.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "utils/CRC16_CCITT.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL2Msg")

namespace {

constexpr char kDle = static_cast<char>(ZVKL2Msg::LINK_DLE);

[[noreturn]] void throwNotSpecified() { throw std::invalid_argument("L3Msg is not specified"); }

// Plain char may be signed; without the cast a byte such as 0xF0 would turn negative in
// comparisons and shifts.
quint8 byteAt(QByteArrayView v, qsizetype i) { return static_cast<quint8>(v[i]); }

}  // namespace

quint16 ZVKL2Msg::calcFCS(QByteArrayView l3Msg) {
  return CRC16_CCITT::update(CRC16_CCITT::compute(l3Msg), LINK_ETX);
}

// A caller that runs the CRC byte by byte must feed the closing ETX itself; the overload for whole
// messages adds it.
quint16 ZVKL2Msg::calcFCS(quint16 crc, quint8 b) { return CRC16_CCITT::update(crc, b); }

QByteArray ZVKL2Msg::preprocessL3Msg(const QByteArray& l3Msg) {
  LOG4CXX_DEBUG(logger(), "Preprocess L3Msg");
  // Only a null array is refused; an empty one that is not null gives an empty result.
  if (l3Msg.isNull()) throwNotSpecified();
  QByteArray out;
  out.reserve(l3Msg.size() + l3Msg.count(kDle));
  for (char c : l3Msg) {
    out.append(c);
    if (c == kDle) out.append(c);
  }
  return out;
}

// Each range moves by the header plus the DLEs doubled before it. For the message 41 10 42 with
// offset 1 and length 2, the start becomes 6+1+0=7 and the end 6+3+1=10, which covers 10 10 42 in
// the frame.
SecretMask ZVKL2Msg::frameSecret(QByteArrayView l3Msg, const SecretMask& l3Secret) {
  SecretMask out;
  qsizetype scanned = 0;  // l3 bytes counted so far
  qsizetype dles = 0;     // DLEs among them
  // The count only moves forward, so the message is scanned once; this relies on ranges that
  // ascend and do not overlap.
  auto dlesBefore = [&](qsizetype index) {
    for (; scanned < index; ++scanned)
      if (l3Msg[scanned] == kDle) ++dles;
    return dles;
  };
  for (const ByteRange& r : l3Secret.ranges()) {
    // Ranges that reach past the message are cut to its end, and those left empty are dropped.
    const qsizetype start = std::min(r.offset, l3Msg.size());
    const qsizetype end = std::min(r.offset + r.length, l3Msg.size());
    if (end <= start) continue;
    const qsizetype frameStart = HEADER_SIZE + start + dlesBefore(start);
    const qsizetype frameEnd = HEADER_SIZE + end + dlesBefore(end);
    out.add(frameStart, frameEnd - frameStart);
  }
  return out;
}

QByteArray ZVKL2Msg::buildFrame(const QByteArray& l3Msg, const SecretMask& l3Secret, SecretMask* secretOut) {
  if (l3Msg.isNull()) throwNotSpecified();
  LOG4CXX_DEBUG(logger(), "Build L2Msg");
  LOG4CXX_DEBUG(logger(), "Preprocess L3Msg");
  const qsizetype n = l3Msg.size() + l3Msg.count(kDle);
  // Checked before allocating, and it keeps n within three bytes, so the first length byte can be
  // a constant 0.
  if (n > static_cast<qsizetype>(MAX_FRAME_LENGTH))
    throw std::invalid_argument("L3Msg too long for one frame: " + std::to_string(l3Msg.size()) + " bytes");

  // Left uninitialized because every byte gets written below: 6 header bytes, n payload bytes and
  // 4 trailer bytes. The message 41 10 42 has n=4 and a frame of 14 bytes.
  QByteArray frame(n + FRAME_OVERHEAD, Qt::Uninitialized);
  char* out = frame.data();
  out[0] = kDle;
  out[1] = static_cast<char>(LINK_STX);
  out[2] = 0;
  out[3] = static_cast<char>((n >> 16) & 0xFF);
  out[4] = static_cast<char>((n >> 8) & 0xFF);
  out[5] = static_cast<char>(n & 0xFF);
  char* p = out + HEADER_SIZE;
  // Copy runs between DLEs in one go; each DLE goes out twice.
  const char* src = l3Msg.constData();
  const char* const srcEnd = src + l3Msg.size();
  while (src < srcEnd) {
    const auto* dle = static_cast<const char*>(std::memchr(src, kDle, static_cast<size_t>(srcEnd - src)));
    const char* runEnd = dle ? dle : srcEnd;
    std::memcpy(p, src, static_cast<size_t>(runEnd - src));
    p += runEnd - src;
    src = runEnd;
    if (dle) {
      *p++ = kDle;
      *p++ = kDle;
      ++src;
    }
  }
  *p++ = kDle;
  *p++ = static_cast<char>(LINK_ETX);
  const quint16 crc = calcFCS(l3Msg);
  *p++ = static_cast<char>(crc >> 8);
  *p++ = static_cast<char>(crc & 0xFF);

  SecretMask secret = l3Secret.isEmpty() ? SecretMask() : frameSecret(l3Msg, l3Secret);
  // A CRC-16 over a short password narrows it down to a handful of candidates (a four-digit
  // one to exactly one), so a frame with secret bytes has its CRC masked as well.
  if (!secret.isEmpty()) secret.add(frame.size() - 2, 2);
  LOG4CXX_DEBUG(logger(), "L2Msg: " << toMaskedHex(frame, secret));
  // Must follow the log line, since the move may leave the local mask empty.
  if (secretOut) *secretOut = std::move(secret);
  return frame;
}

QByteArray ZVKL2Msg::buildL2Msg(const QByteArray& l3Msg) { return buildFrame(l3Msg, {}, nullptr); }

MaskedBytes ZVKL2Msg::buildL2Msg(const MaskedBytes& l3Msg) {
  MaskedBytes out;
  out.bytes = buildFrame(l3Msg.bytes, l3Msg.secret, &out.secret);
  return out;
}

QByteArray ZVKL2Msg::controlPair(quint8 code) {
  // Both bytes start as DLE; the second is then overwritten with the code.
  QByteArray pair(2, kDle);
  pair[1] = static_cast<char>(code);
  LOG4CXX_INFO(logger(), "L2Msg: " << toMaskedHex(pair));
  return pair;
}

QByteArray ZVKL2Msg::buildENQMsg() { return controlPair(LINK_ENQ); }
QByteArray ZVKL2Msg::buildACKMsg() { return controlPair(LINK_ACK); }
QByteArray ZVKL2Msg::buildNAKMsg() { return controlPair(LINK_NAK); }
QByteArray ZVKL2Msg::buildEOTMsg() { return controlPair(LINK_EOT); }
QByteArray ZVKL2Msg::buildTarMsg(quint8 code) { return controlPair(code); }

// Input that is not exactly four bytes long also gives none. The bytes 00 00 01 02 read as 258.
std::optional<quint32> ZVKL2Msg::readFrameLength(QByteArrayView fourBytes) {
  if (fourBytes.size() != 4) {
    LOG4CXX_ERROR(logger(), "Frame length needs 4 bytes, got " << fourBytes.size());
    return std::nullopt;
  }
  const quint32 length = (quint32{byteAt(fourBytes, 0)} << 24) | (quint32{byteAt(fourBytes, 1)} << 16) |
                         (quint32{byteAt(fourBytes, 2)} << 8) | quint32{byteAt(fourBytes, 3)};
  // Any nonzero first byte puts the value above the limit, so such a length is always refused.
  if (length > MAX_FRAME_LENGTH) {
    LOG4CXX_ERROR(logger(), "Frame length " << length << " exceeds the limit of " << MAX_FRAME_LENGTH << "; frame refused");
    return std::nullopt;
  }
  return length;
}

ZVKL2Msg::DecodedFrame ZVKL2Msg::decodeFrame(QByteArrayView wire) {
  using Status = DecodedFrame::Status;
  // The status starts as Incomplete, so the bare returns below report that the bytes ran out; the
  // payload may then hold a partial result, and consumed is still 0.
  DecodedFrame f;
  const qsizetype size = wire.size();
  if (size >= 1 && byteAt(wire, 0) != LINK_DLE) {
    f.status = Status::NotAFrame;
    return f;
  }
  if (size < 2) return f;  // Incomplete
  const quint8 start = byteAt(wire, 1);
  if (start != LINK_STX && start != LINK_SUB) {
    f.status = Status::NotAFrame;
    return f;
  }
  f.subscription = start == LINK_SUB;
  if (size < HEADER_SIZE) return f;
  const std::optional<quint32> length = readFrameLength(wire.sliced(2, 4));
  if (!length) {
    f.status = Status::BadLength;
    return f;
  }
  f.length = *length;

  // Reserve no more than the bytes at hand can fill: the length field is the peer's word.
  f.payload.reserve(static_cast<qsizetype>(std::min<quint64>(f.length, static_cast<quint64>(size - HEADER_SIZE))));
  qsizetype pos = HEADER_SIZE;
  quint64 count = 0;  // wire bytes of the payload read so far
  // Set while a DLE has been read and counted but its meaning still depends on the byte after it,
  // which may be missing from the input.
  bool pendingDle = false;
  bool repeats = false;
  while (count < f.length) {
    if (pos >= size) return f;  // Incomplete
    if (!pendingDle) {
      // Copy up to the next DLE (or the end of the payload) in one go.
      const qsizetype want = static_cast<qsizetype>(std::min<quint64>(f.length - count, static_cast<quint64>(size - pos)));
      const char* from = wire.data() + pos;
      const auto* dle = static_cast<const char*>(std::memchr(from, kDle, static_cast<size_t>(want)));
      const qsizetype run = dle ? dle - from : want;
      f.payload.append(from, run);
      pos += run;
      count += static_cast<quint64>(run);
      if (dle) {
        pendingDle = true;
        ++pos;
        ++count;
      }
      continue;
    }
    const quint8 c = byteAt(wire, pos);
    pendingDle = false;
    if (c == LINK_DLE) {  // the second byte of a doubled DLE
      f.payload.append(kDle);
      ++pos;
      ++count;
    } else if (c == LINK_ESC) {  // DLE ESC value count: count copies of value
      if (size - pos < 3) return f;  // Incomplete
      const char value = wire[pos + 1];
      // The wire bytes 10 1B 20 05 append five bytes of 0x20 and raise count by four, one for the
      // DLE and three here. A count of 0 appends nothing.
      const int copies = byteAt(wire, pos + 2);
      f.payload.append(copies, value);
      pos += 3;
      count += 3;
      repeats = true;
    } else {  // a lone DLE stands for itself
      // The byte after the DLE is not consumed; the next round reads it as ordinary payload, so 10
      // 41 stays 10 41.
      f.payload.append(kDle);
    }
  }
  // The payload's last byte was a single DLE, with no byte after it inside the length to pair it
  // with.
  if (pendingDle) f.payload.append(kDle);

  if (size - pos < 4) return f;  // Incomplete
  // Set before the trailer and CRC checks, so a caller can step over a refused frame too.
  f.consumed = pos + 4;
  f.receivedCrc = static_cast<quint16>((byteAt(wire, pos + 2) << 8) | byteAt(wire, pos + 3));
  if (byteAt(wire, pos) != LINK_DLE || byteAt(wire, pos + 1) != LINK_ETX) {
    f.status = Status::BadTrailer;
    return f;
  }
  if (calcFCS(f.payload) == f.receivedCrc) {
    f.status = Status::Ok;
    return f;
  }
  if (repeats) {
    // The same payload with its repeat sequences as they stood on the wire.
    QByteArray raw;
    raw.reserve(pos - HEADER_SIZE);
    // Splits the wire bytes the same way as the loop above: 10 10 10 1B 20 03 becomes 10 10 1B 20
    // 03. Skipping the second DLE of a pair keeps it from being taken for the start of a repeat
    // sequence.
    for (qsizetype i = HEADER_SIZE; i < pos; ++i) {
      raw.append(wire[i]);
      if (byteAt(wire, i) != LINK_DLE || i + 1 >= pos) continue;
      const quint8 next = byteAt(wire, i + 1);
      if (next == LINK_DLE) {
        ++i;
      } else if (next == LINK_ESC) {  // read above, so its three bytes lie before pos
        raw.append(wire.sliced(i + 1, 3));
        i += 3;
      }
    }
    // This reading serves only the CRC check; the payload handed back remains the expanded one.
    if (calcFCS(raw) == f.receivedCrc) {
      f.status = Status::Ok;
      return f;
    }
  }
  f.status = Status::BadCrc;
  return f;
}

}  // namespace zvk
