#pragma once
// Lexer of everything that arrives on an open link: the telephone system's control pairs
// and frames, the voice-mail transfer status codes, the modem's answers and the system
// software updater's prompts, all in one byte stream. It takes the longest input that
// matches a token; a byte that starts no longer match is a token by itself.
//
// Frames are read whole: the payload becomes lower-case hexadecimal text (doubled DLEs
// undoubled, repeat sequences DLE ESC value count expanded) and its CRC is checked. A frame
// whose CRC or trailer is wrong never becomes a token: the lexer tells its host, which
// refuses it with NAK, and goes on with the next input. Neither a frame's payload nor its
// CRC reaches the log (the CRC of an answer would give a short password away).
//
// Every wait for input is a series of short bounded looks at the link device, so a silent
// link ends the input after a fixed time; cancel() ends any wait at the next look. The
// lexer never reads input beyond the token it is matching: what follows a token stays on
// the device for whoever reads the link next (the software updater takes it over after
// its prompt).
//
// The lexer runs on the link parser thread. setLexerState, enableLexerStatusEvents,
// cancel and the change listener list may be used from any thread.
#include <QByteArray>
#include <QString>
#include <atomic>

#include "model/tree/ChangeListener.h"

namespace zvk {

class ILinkDevice;

// A token's value: the payload text of a frame or a single byte's two digits, and the
// count of a "Check" prompt.
struct ZVKL2Token {
  QString text;
  qint64 number = 0;
};

class ZVKL2Lexer : public ChangeNotifier {
 public:
  // Token codes; 0 is the end of input. The grammar maps them onto its own numbers.
  enum Token : int {
    END_OF_INPUT = 0,
    ENQ,
    ACK,
    NAK,
    STXEOT,
    SUBEOT,
    STXMSG,
    SUBMSG,
    DL_START,
    DL_CONTINUE,
    DL_SKIP_NOTREQ,
    DL_SKIP_EXISTS,
    DL_SKIP_MBNOTFOUND,
    DL_SKIP_INVFILENAME,
    DL_SKIP_FILETYPE_NOTSUPPORTED,
    DL_SKIP_INVALID_DIR,
    DL_SKIP_CREATE_ERR,
    DL_SKIP_LINKED,
    DL_ERROR_TARHDR,
    DL_ERROR_FILEDATA,
    DL_ERROR_MEDIA,
    DL_COMPLETE,
    DL_ABORT,
    ZVK,
    UPDATER,
    UPDATE2,
    READY,
    CHECK,
    COMPLETE,
    OK,
    AT,
    CR,
    CONNECT,
    ERROR_,  // the modem's "ERROR" (the trailing underscore keeps clear of platform macros)
    NOANSWER,
    NOCARRIER,
    NODIALTONE,
    BUSY,
    BYTE,
    MODEMERROR,
    NOCONNECT,
    TOKEN_COUNT
  };
  // The token's name as the grammar writes it ("ENQ", "DL_SKIP_EXISTS", "ERROR" ...).
  static const char* tokenName(int token);

  // What the next bytes may be.
  enum State : int {
    STATE_LINK = 0,      // frames and control pairs
    STATE_MODEM = 1,     // a modem dialogue: stray bytes are AT tokens
    STATE_TRANSFER = 2,  // a voice-mail transfer: 10 02 and 10 15 are transfer codes
  };

  // How long the lexer waits. A look waits at most lookMs for input; outside a frame the
  // input ends after idleLooks empty looks (about 1.5 s), inside a frame it fails after
  // frameLooks empty looks for one byte (about 10 s). A drain after a final modem answer
  // stops after drainLimitMs even while bytes keep arriving.
  struct Timing {
    int lookMs = 5;
    int idleLooks = 300;
    int frameLooks = 2000;
    int drainLimitMs = 15000;
  };

  // Limits on what the peer's bytes can make the lexer hold.
  struct Limits {
    // Expanded payload bytes of one frame; a frame whose repeat sequences expand beyond it
    // fails.
    qint64 maxExpandedPayload = 0xFFFFFF;
    // Digits of a "Check" count; a longer run is not a CHECK token.
    int maxCheckDigits = 64;
  };

  // Told when a frame was read to its end but refused (CRC or trailer wrong).
  class Host {
   public:
    virtual ~Host() = default;
    virtual void frameRefused(bool stx) = 0;
  };

  ZVKL2Lexer() = default;
  // A lexer for a host (may be null) that registers the initial listener (may be null).
  ZVKL2Lexer(Host* host, ChangeListener* initialListener);
  ZVKL2Lexer(const ZVKL2Lexer&) = delete;
  ZVKL2Lexer& operator=(const ZVKL2Lexer&) = delete;

  void setHost(Host* host) { m_host = host; }
  // The link device the lexer reads (not owned). Set before the first token is asked for.
  void setLexerInStream(ILinkDevice* in) { m_in = in; }
  ILinkDevice* getLexerInStream() const { return m_in; }
  void setLexerState(int state) { m_state.store(state); }
  int getLexerState() const { return m_state.load(); }
  void setTiming(const Timing& timing) { m_timing = timing; }
  const Timing& timing() const { return m_timing; }
  void setLimits(const Limits& limits) { m_limits = limits; }

  // Progress events while long frames are read: on for the rest of the lexer's life.
  void enableLexerStatusEvents() { m_events.store(true); }
  bool lexerStatusEventsEnabled() const { return m_events.load(); }
  // One change event, whose source is the lexer, to every listener.
  void fireEvents() { fireStateChanged(); }

  // The next token; its value is filled for STXMSG, SUBMSG, CHECK and BYTE.
  int nextToken(ZVKL2Token& value);
  // A new parse begins: input that ended in the previous one may go on.
  void beginParse() { m_ended = false; }
  // True when bytes are waiting, read already or still on the device.
  bool hasInput() const;
  // Ends every wait at its next look, for good: the lexer then reports the end of input
  // (NOCONNECT inside a frame).
  void cancel() { m_cancelled.store(true); }
  bool isCancelled() const { return m_cancelled.load(); }

  // True after DLE STX, false after DLE SUB (which EOT it is).
  bool frameStartIsStx() const { return m_frameStartStx; }

 private:
  enum class Fill { Ok, TimedOut, Cancelled };
  // Outcome of reading a frame: a token, or the frame was refused and scanning goes on.
  static constexpr int REFUSED = -1;

  // Makes at least n unread bytes available outside a frame, waiting with the idle looks.
  // Reads no more than it needs. False at the end of input.
  bool ensureOutside(qsizetype n);
  // One byte inside a frame, waiting with the frame looks; want is how many bytes may be
  // read from the device at most (never beyond the frame).
  Fill frameByte(quint8& out, qsizetype want);
  // Reads up to want bytes onto the unread bytes, waiting up to `looks` looks.
  Fill fill(int looks, qsizetype want);
  qsizetype unread() const { return m_buf.size() - m_pos; }
  quint8 peek(qsizetype offset) const { return static_cast<quint8>(m_buf[m_pos + offset]); }

  int scanControlPair(ZVKL2Token& value);
  int scanText(ZVKL2Token& value);
  int singleByte(ZVKL2Token& value);
  void drain();

  // Frame reading.
  int bufferMsg(bool stx, ZVKL2Token& value);
  Fill getMsgLenBytes(quint32& length);
  Fill getETXFCSBytes(quint8 trailer[4]);

  Host* m_host = nullptr;
  ILinkDevice* m_in = nullptr;
  std::atomic<int> m_state{STATE_LINK};
  std::atomic<bool> m_events{false};
  std::atomic<bool> m_cancelled{false};
  bool m_frameStartStx = true;
  bool m_ended = false;  // the input ended in this parse
  Timing m_timing;
  Limits m_limits;
  QByteArray m_buf;  // bytes read from the device; those from m_pos on are unread
  qsizetype m_pos = 0;
};

}  // namespace zvk
