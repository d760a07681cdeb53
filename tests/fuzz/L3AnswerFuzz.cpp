// libFuzzer harness for the answer lexer and parser. The first input byte chooses the mode:
//   bit 0 clear: the rest is the answer's bytes, parsed by a parser instance into a fresh
//                configuration database (with a group being received when bit 2 is set);
//                aborts if a rule ever set the lexer state after the next token was read;
//   bit 0 set:   the rest is the answer TEXT handed to parseAnswer (odd digit counts, bad
//                digits, any case);
//   bit 1:       debug logging on (every trace line is formatted, then discarded), so the
//                masking of secret data in traces is exercised too.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "fuzz/FuzzSupport.h"
#include "model/messages/IL3ParserClient.h"
#include "model/ZVKData.h"
#include "model/messages/ZVKL3Parser.h"
#include "model/tree/ZVKProgGroup.h"

namespace {

struct QuietOwner : zvk::IL3ParserClient {
  void setConnectResultCode(const QString& code) override { last = code; }
  void setConnectData(const QString& code, const QString& data) override { last = code + data; }
  void setReceivedFailRsp(bool) override {}
  void setInitTollRestResultCode(const std::optional<QString>& code) override { last = code.value_or(QString()); }
  QString last;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::quietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  log4cxx::Logger::getRootLogger()->setLevel((mode & 2) ? log4cxx::Level::getDebug() : log4cxx::Level::getError());

  zvk::ZVKData db(nullptr);
  db.setSystemType((mode & 8) ? QStringLiteral("00") : QStringLiteral("10"));
  zvk::ZVKProgGroupPtr group;
  if (mode & 4) {
    group = zvk::ZVKProgGroup::create(QStringLiteral("Station Config"));
    db.addProgGroup(group);
  }
  QuietOwner owner;

  if (mode & 1) {
    zvk::ZVKL3Parser::parseAnswer(QString::fromLatin1(rest), &db, group, &owner);
  } else {
    zvk::ZVKL3Parser parser;
    parser.setData(&db);
    parser.setGroup(group);
    parser.setSessionOwner(&owner);
    parser.setInput(rest);
    try {
      parser.parse();
    } catch (const std::exception&) {
      // A failure raised by the tree is caught by parseAnswer in production; here it is
      // only not a crash.
    }
    if (parser.lateStateChanges() != 0) std::abort();
  }
  db.releaseMemory();
  return 0;
}
