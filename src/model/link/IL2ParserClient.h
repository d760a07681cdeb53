#pragma once
// What the link parser and its thread use of the communication engine: the hand-shake and
// updater flags they set (the engine's thread polls them), the two queues they fill, the
// ACK/NAK they write, the modem dialogue values and the voice-mail transfer object.
//
// Every call comes from the link parser thread "L2MsgParserThread" while the engine's own
// thread reads the same values, so an implementation keeps the flags and integers in
// atomics (L2LinkFlags does) and guards anything larger.
#include <QString>
#include <memory>

namespace zvk {

class ChangeListener;
class IVelloraProcessing;

class IL2ParserClient {
 public:
  virtual ~IL2ParserClient() = default;

  // --- Hand-shake flags ---
  virtual void setReceivedENQ(bool received) = 0;
  virtual void setReceivedACK(bool received) = 0;
  virtual void setReceivedNAK(bool received) = 0;
  // True while the engine is sending an ENQ of its own (an ENQ from the system then is a
  // collision).
  virtual bool getCommThreadSendEnq() const = 0;
  // True while that ENQ only keeps the link alive during a long answer wait: an ENQ of the
  // system's is then still taken (after the collision is logged), since it most likely
  // brings the answer being waited for.
  virtual bool isKeepAliveEnq() const { return false; }
  virtual bool getSubMsgProcessing() const = 0;
  virtual void setSubMsgProcessing(bool processing) = 0;
  // True from an answer taken (and acknowledged) until the system's EOT that ends its
  // transmission: whoever takes the raw link in between would read that EOT as its own data.
  virtual void setAnswerEndOwed(bool owed) { (void)owed; }

  // --- Link writes (through the link device's one guarded write path) ---
  virtual bool sendACK() = 0;
  // Refuses a received frame (bad CRC or framing).
  virtual bool sendNAK() = 0;
  // Told of every frame refused, before its NAK is written (stx: an answer rather than a
  // message of the system's own): an answer whose every copy is refused never arrives.
  virtual void noteFrameRefused(bool stx) { (void)stx; }

  // --- Queues ---
  // A received answer (hexadecimal payload text) for the answer queue, and a message the
  // system sent on its own for the sub-message queue. The text can hold secret data (a
  // read of the password program): whoever puts it on a queue sets the queue item's log
  // text to ZVKL3Parser::loggableAnswer(text).
  virtual bool addL3MsgResp(const QString& answer) = 0;
  virtual bool addSubMsg(const QString& message) = 0;

  // --- Modem dialogue ---
  // 1 while the engine waits for the modem's "OK"; the parser moves it to 2 on "OK" and to
  // 3 when the dialogue failed.
  virtual int getModemStatus() const = 0;
  virtual void setModemStatus(int status) = 0;
  // 1 ERROR, 2 NO ANSWER, 3 NO DIALTONE, 4 BUSY, 5 NO CARRIER, 6 other modem error.
  virtual void setZVKModemError(int code) = 0;
  virtual void setZVKModemConnected(bool connected) = 0;

  // --- The system's software updater ---
  virtual bool isZVKUpdateMode() const = 0;
  virtual void setZVKUpdateMode(bool on) = 0;
  virtual bool isZVKUpdate2Mode() const = 0;
  virtual void setZVKUpdate2Mode(bool on) = 0;
  virtual bool isUpdaterCheck() const = 0;
  virtual void setUpdaterCheck(bool on) = 0;
  // Called by the parser thread when the updater has taken the link ("01" ready prompts,
  // "03" check points).
  virtual void setConnectResultCode(const QString& code) = 0;
  // Closes the link and stops parsing without the terminate message. Called ON the parser
  // thread: the engine must not wait there for the parser thread to end
  // (ZVKL2MsgParserThread::isCurrentThread tells).
  virtual void disconnectZVKNoTerminate() = 0;

  // --- Others ---
  // The voice-mail transfer registered by the voice-mail screens, or null.
  virtual std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const = 0;
  // The system started a transfer (DL_START) before any was registered: a screen registers
  // its transfer only once the request's answer is in, and a system may start at once. The
  // engine keeps the start for the transfer registered next; one without transfers drops it.
  virtual void holdEarlyDlStart() {}
  // The listener that counts the lexer's progress events (the status bar), or null.
  virtual ChangeListener* getProgressListener() const = 0;
};

}  // namespace zvk
