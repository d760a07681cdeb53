// libFuzzer harness for the link frame codec. The first input byte chooses the mode:
//   bit 0 clear: the rest is wire bytes decoded as a received frame; a decoded frame never
//                claims more bytes than it was given, and its payload stays within what the
//                wire bytes can expand to (a repeat sequence of 4 bytes gives at most 255);
//   bit 0 set:   the rest is an application message framed and decoded again, which must
//                give the message back; with bit 1 a secret range over its middle must leave
//                no unmasked byte inside the range in the log text.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <log4cxx/logger.h>

#include "model/link/ZVKL2Msg.h"

using zvk::ZVKL2Msg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  if (!(mode & 1)) {
    const auto f = ZVKL2Msg::decodeFrame(rest);
    if (f.consumed > rest.size()) std::abort();
    if (f.payload.size() > 64 * (rest.size() + 1)) std::abort();
    if (f.status == ZVKL2Msg::DecodedFrame::Status::BadLength && f.length != 0) std::abort();
    return 0;
  }

  zvk::MaskedBytes message{rest, {}};
  if (mode & 2) message.secret.add(rest.size() / 4, rest.size() / 2);
  const zvk::MaskedBytes frame = ZVKL2Msg::buildL2Msg(message);
  const auto f = ZVKL2Msg::decodeFrame(frame.bytes);
  if (f.status != ZVKL2Msg::DecodedFrame::Status::Ok || f.payload != rest || f.consumed != frame.bytes.size())
    std::abort();
  const QString log = frame.toLogHex();
  for (const zvk::ByteRange& r : frame.secret.ranges())
    for (qsizetype i = r.offset; i < r.offset + r.length; ++i)
      if (log.mid(i * 2, 2) != QLatin1String("**")) std::abort();
  return 0;
}
