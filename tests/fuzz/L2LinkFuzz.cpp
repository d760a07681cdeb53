// libFuzzer harness for the link lexer and parser. The input is the link's byte stream
// after one mode byte:
//   bit 0: progress events on;      bit 1: debug logging on (lines formatted, then dropped);
//   bit 2: the engine is sending its own ENQ (collisions);  bit 3: modem dialogue state 1;
//   bits 4-5: the lexer state to start in (3 counts as 0).
// The stream is parsed the way the parser thread does it (parse after parse while input is
// left) and then checked:
//   - no rule action ever ran after the next token had been read;
//   - the parses end: each one takes at least one token, so there are no more parses than
//     bytes;
//   - every queued text is lower-case hexadecimal of even length, within what the bytes can
//     expand to (a 4-byte repeat sequence gives at most 255 bytes);
//   - when the stream begins with a frame, the lexer's first token agrees with
//     ZVKL2Msg::decodeFrame: same payload when the frame is whole and correct, refused
//     (NAK) when its CRC or trailer is wrong, a failed frame when its length is too large.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "model/link/IVelloraProcessing.h"
#include "model/link/L2LinkFlags.h"
#include "model/link/ZVKL2Lexer.h"
#include "model/link/ZVKL2Msg.h"
#include "model/link/ZVKL2Parser.h"
#include "model/tree/ChangeListener.h"
#include "utils/ILinkDevice.h"

namespace {

class Transfer : public zvk::IVelloraProcessing {
 public:
  void setStarted(bool) override {}
  void setStatus(int status) override {
    if (status < 2 || status > 18) std::abort();
  }
};

class Listener : public zvk::ChangeListener {
 public:
  void stateChanged(const zvk::ChangeEvent&) override { ++events; }
  int events = 0;
};

class Engine : public zvk::L2LinkFlags {
 public:
  explicit Engine(zvk::fuzz::BytesLink& link, qsizetype inputSize) : m_link(link), m_inputSize(inputSize) {}
  bool sendACK() override { return m_link.write(zvk::ZVKL2Msg::buildACKMsg()); }
  bool sendNAK() override {
    ++naks;
    return m_link.write(zvk::ZVKL2Msg::buildNAKMsg());
  }
  bool addL3MsgResp(const QString& answer) override { return check(answer); }
  bool addSubMsg(const QString& message) override { return check(message); }
  void setConnectResultCode(const QString&) override {}
  void disconnectZVKNoTerminate() override {}
  std::shared_ptr<zvk::IVelloraProcessing> getVRBProcessDlg() const override { return m_transfer; }
  zvk::ChangeListener* getProgressListener() const override { return const_cast<Listener*>(&listener); }
  int naks = 0;
  Listener listener;

 private:
  bool check(const QString& text) {
    if (text.size() % 2 != 0) std::abort();
    if (text.size() / 2 > 64 * (m_inputSize + 1)) std::abort();
    for (const QChar c : text)
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) std::abort();
    return true;
  }
  zvk::fuzz::BytesLink& m_link;
  qsizetype m_inputSize;
  std::shared_ptr<zvk::IVelloraProcessing> m_transfer = std::make_shared<Transfer>();
};

zvk::ZVKL2Lexer::Timing noWaits() {
  zvk::ZVKL2Lexer::Timing t;
  t.lookMs = 0;
  t.idleLooks = 0;
  t.frameLooks = 0;
  t.drainLimitMs = 1000;
  return t;
}

// The first token of a stream that begins with DLE STX, against the frame decoder.
void checkFirstFrame(const QByteArray& stream) {
  using Status = zvk::ZVKL2Msg::DecodedFrame::Status;
  const auto decoded = zvk::ZVKL2Msg::decodeFrame(stream);
  zvk::fuzz::BytesLink link(stream);
  Engine engine(link, stream.size());
  zvk::ZVKL2Parser parser(&engine, &link);  // the lexer's host: refusals become NAKs
  parser.lexer().setTiming(noWaits());
  zvk::ZVKL2Token value;
  const int token = parser.nextToken(value);
  switch (decoded.status) {
    case Status::Ok:
      if (token != zvk::ZVKL2Lexer::STXMSG || value.text != QString::fromLatin1(decoded.payload.toHex())) std::abort();
      break;
    case Status::BadCrc:
    case Status::BadTrailer:
      if (engine.naks < 1) std::abort();  // the lexer goes on: later frames may be refused too
      break;
    case Status::BadLength:
      if (token != zvk::ZVKL2Lexer::BYTE) std::abort();
      break;
    case Status::Incomplete:
      if (token != zvk::ZVKL2Lexer::NOCONNECT && token != zvk::ZVKL2Lexer::BYTE) std::abort();
      break;
    case Status::NotAFrame: std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::quietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  log4cxx::Logger::getRootLogger()->setLevel((mode & 2) ? log4cxx::Level::getDebug() : log4cxx::Level::getOff());

  zvk::fuzz::BytesLink link(stream);
  Engine engine(link, stream.size());
  engine.setCommThreadSendEnq(mode & 4);
  engine.setModemStatus((mode & 8) ? 1 : 0);
  auto parser = zvk::ZVKL2Parser::setupParser(&link, &engine);
  parser->lexer().setTiming(noWaits());
  if (mode & 1) parser->enableLexerStatusEvents();
  const int state = (mode >> 4) & 3;
  parser->setL2LexerState(state == 3 ? 0 : state);

  qsizetype parses = 0;
  while (parser->hasInput()) {
    parser->parse();
    if (++parses > stream.size() + 1) std::abort();  // a parse that takes nothing: a spin
    engine.setSubMsgProcessing(false);
  }
  if (parser->lateActions() != 0) std::abort();
  // At most 20 progress events per frame, and a frame takes at least 10 bytes.
  if (engine.listener.events > 20 * (stream.size() / 10 + 1)) std::abort();

  if (stream.size() >= 2 && stream[0] == char(0x10) && stream[1] == char(0x02)) checkFirstFrame(stream);
  return 0;
}
