#pragma once
// Lexer of the application-level answer stream: reassembles the numbered packets of an
// answer and splits each message into tokens whose values are texts of lower-case
// hexadecimal digits (two per byte, in stream order).
//
// The lexer is not context-free: whether a byte is a plain byte, a field number, a field
// length or field content depends on where the parser stands. Parser and lexer share one
// small integer, the lexer state, which the parser owns and sets from its rule actions;
// the lexer reads it at every token and changes it itself at packet boundaries and end
// markers.
#include <QByteArray>
#include <QString>
#include <optional>

namespace zvk {

// What the lexer uses of its parser: the shared lexer state and the current field length.
class IZVKL3LexerHost {
 public:
  virtual ~IZVKL3LexerHost() = default;
  virtual int getLexerState() const = 0;
  virtual void setLexerState(int state) = 0;
  virtual int getDataFieldLength() const = 0;
};

// The complete answer as bytes. It reports how many bytes are still available and never
// waits for more.
class ZVKL3Input {
 public:
  explicit ZVKL3Input(QByteArray bytes) : m_bytes(std::move(bytes)) {}
  qsizetype available() const { return m_bytes.size() - m_pos; }
  // The next byte as 0 to 255, or -1 at the end.
  int read() { return m_pos < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_pos++]) : -1; }

 private:
  QByteArray m_bytes;
  qsizetype m_pos = 0;
};

class ZVKL3Lexer {
 public:
  // Token codes as the parser tables number them; 0 is the end of input.
  enum Token : int {
    END_OF_INPUT = 0,
    BYTE = 65537,
    DFLENGTH = 65538,
    DFNUMBER = 65539,
    DFCONTENT = 65540,
    PKTHDR = 65541,
    PKTEND = 65542,
    LASTFIELD = 65543,
    ENDENTRY = 65544,
    CONSTATUS = 65545,
    FAIL = 65546,
    READ = 65547,
    WRITE = 65548,
    ANSWER = 65549,
    EXECUTE = 65550,
    ERRTOKEN = 65551,
  };

  // Lexer states: what the next bytes are.
  enum State : int {
    STATE_CMD = 0,          // the command letter of a message
    STATE_PKT = 1,          // a packet header
    STATE_BYTES = 2,        // plain bytes: session id, numbers, result codes, connect data
    STATE_ENTRY = 3,        // an entry number, or FF FF ending the entry list
    STATE_DATAFIELD = 4,    // a field length
    STATE_DATACONTENT = 5,  // field content
    STATE_DIAG = 6,         // a field number, or the FF FF last-field marker
  };

  ZVKL3Lexer() = default;
  ZVKL3Lexer(const ZVKL3Lexer&) = delete;
  ZVKL3Lexer& operator=(const ZVKL3Lexer&) = delete;

  // Binds the lexer to its parser (not owned; it outlives the lexer).
  void setParser(IZVKL3LexerHost* parser) { m_parser = parser; }
  IZVKL3LexerHost* parser() const { return m_parser; }
  // Gives the lexer its input: the complete answer.
  void setInput(const QByteArray& answer);

  // The next token's code; the value text of tokens that carry one goes to `value`
  // (emptied for the others).
  int nextToken(QString& value);

  // The next byte of the message as 0 to 255, or -1 when nothing is left.
  int nextByte();

  // An integer as at least two lower-case hexadecimal digits.
  static QString toHex(int value);
  // A text of hexadecimal digits (either case) as its value; -1 when it is not one.
  static long long fromHex(const QString& text);
  // True when some field of the program holds a secret: its data never reaches a log.
  static bool holdsSecrets(const QString& progNumber);

 private:
  int tokenForLetter(int byte) const;
  int handleState(int state, QString& value);
  int handlePacketHeader();
  int handleEntry(QString& value);
  int handleFieldLength(QString& value);
  int handleFieldContent(QString& value);
  int handleDiag(QString& value);
  int handleByte(QString& value);
  int readInput();
  QString traceHex(int byte, bool masked) const;
  void setState(int state);
  int state() const;

  IZVKL3LexerHost* m_parser = nullptr;
  std::optional<ZVKL3Input> m_input;

  // The buffered payload of the current packet and the next packet's index behind it,
  // as bytes; everything before m_bufPos has been delivered.
  QByteArray m_buffer;
  qsizetype m_bufPos = 0;
  // Buffer positions [m_maskFrom, m_maskTo) hold secret data: traced as "**".
  qsizetype m_maskFrom = 0;
  qsizetype m_maskTo = 0;

  int m_heldBack = -1;
  bool m_heldBackMasked = false;
  // An entry number's first byte was read: its second byte cannot start the end mark.
  bool m_entryByteRead = false;
  int m_current = -1;         // the byte the token matcher has just read
  bool m_currentMasked = false;  // the last byte read came from secret data
  bool m_tokenMasked = false;    // some byte of the current token came from secret data
  bool m_trace = false;          // the debug trace is on for this answer
};

}  // namespace zvk
