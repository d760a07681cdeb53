#pragma once
// The answer parser: runs the generated LALR(1) parser (ZVKL3Parser.y) over one answer
// stream and holds everything its rule actions work on. Connect-status, fail and execute
// answers set the session id and the session owner's result codes; WRITE messages become
// program items, entries and data fields; answers to the program's own writes log every
// result code that is not "FF".
//
// One parser parses one answer and is then discarded. Nothing is shared between two
// parses, so several threads may parse at once.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/tree/ZVKFwd.h"
#include "model/messages/ZVKL3Lexer.h"

namespace zvk {

class IL3ParserClient;
class IZVKData;

class ZVKL3Parser : public IZVKL3LexerHost {
 public:
  // One field diagnostic of an ANSWER message.
  struct DFDiag {
    QString fieldNumber;
    QString resultCode;
  };

  ZVKL3Parser();
  ~ZVKL3Parser() override;
  ZVKL3Parser(const ZVKL3Parser&) = delete;
  ZVKL3Parser& operator=(const ZVKL3Parser&) = delete;

  // Parses one answer given as hexadecimal text (either case; a last odd digit is ignored)
  // into the data model. `group` is the group being received, or none. True when the whole
  // answer was accepted; false on bad parameters, a non-hexadecimal digit or an
  // unrecoverable syntax error. Never throws.
  static bool parseAnswer(const QString& answerText, IZVKData* data, const ZVKProgGroupPtr& group,
                          IL3ParserClient* sessionOwner);

  // The answer text as it may be logged: the data of programs that hold secrets is "**".
  static QString loggableAnswer(const QString& answerText);

  void setData(IZVKData* data) { m_data = data; }
  void setGroup(const ZVKProgGroupPtr& group) { m_group = group; }
  void setSessionOwner(IL3ParserClient* owner) { m_owner = owner; }
  // Binds the lexer to this parser and gives it the answer bytes.
  void setInput(const QByteArray& answer);
  // Runs the generated parser from the first token: true when it accepted the stream.
  // Failures raised in rule actions pass through.
  bool parse();

  // --- Shared with the lexer ---
  int getLexerState() const override { return m_lexerState; }
  void setLexerState(int state) override;
  int getDataFieldLength() const override { return m_fieldLength; }
  // Field length = the value of the hexadecimal text.
  void setDataFieldLength(const QString& hexLength);

  // --- Used by the rule actions ---
  int nextToken(QString& value) { return m_lexer.nextToken(value); }
  // A rule sets the lexer state; `lookaheadRead` tells whether the parser had already read
  // the next token, which would mean it was lexed in the wrong state.
  void setLexerStateFromRule(int state, bool lookaheadRead);
  // Number of state changes made after the next token had been read (0 when sound).
  int lateStateChanges() const { return m_lateStateChanges; }

  ZVKProgGroupPtr group() const { return m_group; }
  ZVKProgItemPtr currentItem() const { return m_currentItem; }
  void setCurrentItem(const ZVKProgItemPtr& item) { m_currentItem = item; }
  QString answeredProgram() const { return m_answeredProgram; }
  void setAnsweredProgram(const QString& prog) { m_answeredProgram = prog; }

  bool tracing() const { return m_trace; }
  void debug(const char* text) const;
  void debug(const QString& text) const;
  void syntaxError(const std::string& message);
  void syntaxErrorRecovered();

  void connectStatus(const QString& sessionId, const QString& resultCode,
                     const std::optional<QString>& connectData = std::nullopt);
  void failResponse(const QString& resultCode);
  void executeResponse(const QString& resultCode);

  ZVKProgItemPtr buildProgItem(const ZVKProgGroupPtr& group, const QString& progNumber);
  void fieldNumberParsed(const QString& fieldNumber);
  void fieldContentParsed(const QString& content);
  void buildDataField(const QString& fieldNumber, const QString& fieldLength, const QString& content);
  void buildProgEntry(const ZVKProgItemPtr& item, const QString& entryNumber);
  void itemLoadComplete(const ZVKProgGroupPtr& group, const ZVKProgItemPtr& item);
  QString resultProgItem(const QString& progNumber, const QString& resultCode);
  const DFDiag& buildDFDiag(const QString& fieldNumber, const QString& resultCode);
  void resultProgEntry(const QString& progNumber, const QString& entryNumber);

  // Fields parsed since the last entry was built, and diagnostics since the last answered
  // entry (for tests).
  int pendingFieldCount() const { return static_cast<int>(m_pendingFields.size()); }
  int diagnosticCount() const { return static_cast<int>(m_diagnostics.size()); }

 private:
  // The content as it may be logged for the field of the current program.
  QString loggableContent(const QString& fieldNumber, const QString& content) const;

  IZVKData* m_data = nullptr;
  IL3ParserClient* m_owner = nullptr;
  ZVKProgGroupPtr m_group;
  ZVKProgItemPtr m_currentItem;
  std::vector<ZVKDataFieldPtr> m_pendingFields;
  std::vector<DFDiag> m_diagnostics;
  int m_lexerState = ZVKL3Lexer::STATE_PKT;
  int m_fieldLength = -1;
  QString m_answeredProgram{QLatin1String("")};
  QString m_lastFieldNumber;  // of the field being parsed, to keep secret content out of logs
  int m_lateStateChanges = 0;
  bool m_trace = false;
  ZVKL3Lexer m_lexer;
};

}  // namespace zvk
