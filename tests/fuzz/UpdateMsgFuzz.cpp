// libFuzzer harness for the reader of the USB updater's texts. The input is a mode byte,
// then what the updater printed:
//   bit 0: debug logging on (lines formatted, then dropped).
// The text is read the way the update thread reads it, run after run until nothing is left.
// Checked:
//   - the runs end: each takes at least one character, so there are no more runs than
//     characters;
//   - a message is reported only when its words are in the text: a check point or the
//     completion only after "Check", a failure only after "Failed", a prompt only after
//     "ZVK" (and "Ready"); check points are never negative.
#include <QByteArray>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "model/maintenance/ZVKUpdateMsgParser.h"

namespace {

class Client : public zvk::IUpdateMsgClient {
 public:
  void setCheckCount(int count) override {
    if (count < 0) zvk::fuzz::fail("a negative check point");
    ++checks;
  }
  void setUpdateComplete(bool) override { ++completes; }
  void setUpdateFail(bool) override { ++fails; }
  void setZVKUpdateMode(bool) override { ++prompts; }
  void setZVKUpdate2Mode(bool) override { ++prompts; }
  int checks = 0, completes = 0, fails = 0, prompts = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Set only when the mode changes: replacing the appender for every input costs more than
  // the parse.
  static int debug = -1;
  if (debug != (data[0] & 1)) {
    debug = data[0] & 1;
    zvk::fuzz::quietLogging(debug ? log4cxx::Level::getDebug() : log4cxx::Level::getError());
  }
  const QByteArray text(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  zvk::fuzz::BytesLink link(text);
  Client client;
  zvk::ZVKUpdateMsgParser parser;
  if (!parser.create(&client)) zvk::fuzz::fail("no parser");
  parser.setLexerInStream(&link);
  parser.getLexer()->setSilenceMs(0);
  qsizetype runs = 0;
  // A last run after the link is empty takes what the lexer put back.
  do {
    const int result = parser.yyparse();
    if (result != 0 && result != 1) zvk::fuzz::fail("a run ends with an unknown result");
    if (++runs > text.size() + 1) zvk::fuzz::fail("the runs do not end", text);
  } while (link.available() > 0);
  (void)parser.yyparse();

  if ((client.checks || client.completes) && !text.contains("Check")) zvk::fuzz::fail("a check point from nothing", text);
  if (client.completes && !text.contains("Check99 ")) zvk::fuzz::fail("a completion from nothing", text);
  if (client.fails && !text.contains("Failed")) zvk::fuzz::fail("a failure from nothing", text);
  if (client.prompts && !(text.contains("ZVK") && text.contains("Ready"))) zvk::fuzz::fail("a prompt from nothing", text);
  return 0;
}
