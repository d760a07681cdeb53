#pragma once
// The updater's side of a USB software update talks in short ASCII texts: a first-stage
// prompt ("ZVK" "Updater" "Ready"), a second-stage prompt ("ZVK" "Update2" "Ready"), check
// points ("Check" digits and one space), completion ("Check99 ") and failure ("Failed").
// The lexer turns the received characters into tokens (longest match, anything else skipped
// one character at a time); the parser reduces them and reports each message to its client,
// the update thread.
//
// A parse run reads until a prompt has been reduced (result 0), until the link has been
// silent for the lexer's silence time between messages (result 0), or until a token arrives
// that cannot continue the message begun (result 1: the unfinished message is dropped).
#include <QByteArray>
#include <mutex>

#include "utils/ILinkDevice.h"

namespace zvk {

// What the parser reports to.
class IUpdateMsgClient {
 public:
  virtual ~IUpdateMsgClient() = default;
  virtual void setCheckCount(int count) = 0;
  virtual void setUpdateComplete(bool complete) = 0;
  virtual void setUpdateFail(bool fail) = 0;
  virtual void setZVKUpdateMode(bool on) = 0;
  virtual void setZVKUpdate2Mode(bool on) = 0;
};

class ZVKUpdateMsgParser;

class ZVKUpdateMsgLexer {
 public:
  static constexpr int END = 0;
  static constexpr int COMPLETE = 65537;
  static constexpr int CHECK = 65538;
  static constexpr int FAIL = 65539;
  static constexpr int ZVK = 65540;
  static constexpr int UPDATER = 65541;
  static constexpr int UPDATE2 = 65542;
  static constexpr int READY = 65543;
  static constexpr int kSilenceMs = 350;

  ZVKUpdateMsgLexer() = default;
  bool create(ZVKUpdateMsgParser* parser);
  void setInStream(ILinkDevice* in) { m_in = in; }
  void setSilenceMs(int ms) { m_silenceMs = ms; }

  // The next token (END at the end of input); value receives a check point's number.
  int yylex(int& value);
  // Starts a new run: the end of input seen by the last run is forgotten.
  void newRun() { m_eof = false; }

  // The check number of a run of decimal digits (errors logged, 0 when it does not fit).
  static int number(const QByteArray& digits);

 private:
  // The next character (0 to 255), or -1 at the end of input.
  int yygetchar();
  // Puts characters back in front of the unread input.
  void unread(const QByteArray& chars) { m_pending.prepend(chars); }

  ILinkDevice* m_in = nullptr;
  ZVKUpdateMsgParser* m_parser = nullptr;
  QByteArray m_pending;
  bool m_eof = false;
  int m_silenceMs = kSilenceMs;
};

class ZVKUpdateMsgParser {
 public:
  ZVKUpdateMsgParser() = default;
  // Binds the parser to its client and a new lexer; true.
  bool create(IUpdateMsgClient* client);
  void setLexerInStream(ILinkDevice* in);
  ZVKUpdateMsgLexer* getLexer() { return &m_lexer; }
  // One parse run: 0 or 1 (see above).
  int yyparse();

 private:
  IUpdateMsgClient* m_client = nullptr;
  ZVKUpdateMsgLexer m_lexer;
  std::mutex m_runMutex;  // one run at a time
};

}  // namespace zvk
