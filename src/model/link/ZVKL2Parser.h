#pragma once
// The link parser: runs the generated LALR(1) parser (ZVKL2Parser.y) over the link lexer's
// tokens. Its rule actions set the communication engine's hand-shake flags, acknowledge
// accepted frames, hand answers and sub-messages to the engine's queues, record the modem's
// answers and the updater's prompts, and pass voice-mail transfer codes to the transfer in
// progress.
//
// Every action runs as soon as its last token is read, before the next token is asked
// for: the ACK of an ENQ or a frame goes out while the system waits for it, and after an
// updater prompt nothing more is read from the link. The grammar pins this (consistent
// default reductions) and the actions check it (lateActions()).
//
// One parser serves one link on the link parser thread; parse() may run many times.
#include <QString>
#include <memory>

#include "model/link/ZVKL2Lexer.h"

namespace zvk {

class ChangeListener;
class IL2ParserClient;
class ILinkDevice;
class IVelloraProcessing;

class ZVKL2Parser : public ZVKL2Lexer::Host {
 public:
  // A parser serving the engine, reading the stream (either may be null here; the parse
  // then only reports the end of input).
  ZVKL2Parser(IL2ParserClient* engine, ILinkDevice* in);
  ~ZVKL2Parser() override;
  ZVKL2Parser(const ZVKL2Parser&) = delete;
  ZVKL2Parser& operator=(const ZVKL2Parser&) = delete;

  // A parser and its lexer for the stream and the engine; the lexer gets the engine's
  // progress listener. Throws std::invalid_argument("Invalid parameters to setupParser")
  // without a stream or an engine, std::runtime_error("Couldn't create the L2Parser") when
  // creation fails.
  static std::unique_ptr<ZVKL2Parser> setupParser(ILinkDevice* in, IL2ParserClient* engine);
  // Runs the parser once. Throws std::invalid_argument("No parser specified") without one.
  static int runParser(ZVKL2Parser* parser);

  // Parses until the input ends (0) or an action or a syntax error ends the parse (1).
  // Failures raised by the engine's operations pass through.
  int parse();

  // --- Forwarded to the lexer ---
  void addChangeListener(ChangeListener* listener) { m_lexer.addChangeListener(listener); }
  void removeChangeListener(ChangeListener* listener) { m_lexer.removeChangeListener(listener); }
  void enableLexerStatusEvents() { m_lexer.enableLexerStatusEvents(); }
  void setL2LexerState(int state) { m_lexer.setLexerState(state); }
  // An absent stream is ignored.
  void setLexerInStream(ILinkDevice* in);
  ZVKL2Lexer& lexer() { return m_lexer; }
  bool hasInput() const { return m_lexer.hasInput(); }
  // Ends the lexer's waits (the thread is stopping).
  void cancel() { m_lexer.cancel(); }

  // --- Used by the generated parser ---
  int nextToken(ZVKL2Token& value);
  void syntaxError(const std::string& message);
  // An action ran after the next token had been read (it must not have been).
  void noteAction(bool lookaheadRead);
  int lateActions() const { return m_lateActions; }

  // Rule actions. Those returning bool answer whether the parse goes on.
  void parsedNoConnect();
  void parsedRequestMsg();
  void parsedSubscriptionMsg();
  bool parsedEnq();
  void parsedAck();
  void parsedNak();
  void parsedStxMsg(const QString& payload);
  void parsedSubMsg(const QString& payload);
  void msgBodyError();
  void parsedUpdaterReady();
  void parsedUpdate2Ready();
  void parsedCheck();
  void parsedComplete();
  void parsedOk();
  void parsedConnect();
  void parsedModemError(int code, const char* name);
  void parsedDlStart();
  void parsedDlStatus(int token, int status);

  // ZVKL2Lexer::Host: a frame with a wrong CRC or trailer is refused with NAK.
  void frameRefused(bool stx) override;

 private:
  IL2ParserClient* m_engine;
  ZVKL2Lexer m_lexer;
  // The voice-mail transfer taken from the engine at DL_START; none before.
  std::shared_ptr<IVelloraProcessing> m_transfer;
  bool m_startHeld = false;  // DL_START came with no transfer registered
  int m_lastToken = ZVKL2Lexer::END_OF_INPUT;
  int m_lateActions = 0;
};

}  // namespace zvk
