#pragma once
// The link parser thread ("L2MsgParserThread"): while a link is open it runs the link
// parser over everything that arrives, and when a parse ends early it works out why (the
// software updater took over, a sub-message died, the modem dialogue failed).
//
// It is the only reader of the link's input while it runs. The communication engine
// creates it when the first data arrive on a new link and stops it when the link closes:
// stopL2MsgParser ends the lexer's waits at their next look, so the thread ends within a
// few milliseconds plus the action in progress (every wait in an action is bounded too).
// The thread does not keep the program running; destroying the object stops it and waits
// for it with a bound. A thread that does not end within the bound is let go: it keeps the
// link device alive (shared) and no longer calls into the engine (releaseClient), so it can
// outlive neither the engine nor the device it reads.
#include <QString>
#include <memory>

#include "model/link/ZVKL2Lexer.h"

class QThread;

namespace zvk {

class ChangeListener;
class IL2ParserClient;
class ILinkDevice;
class ZVKL2Parser;

class ZVKL2MsgParserThread {
 public:
  struct Timing {
    ZVKL2Lexer::Timing lexer;
    // Sleep between two cycles of the loop.
    int cycleMs = 5;
    // Bound of the destructor's wait for the thread to end.
    int joinMs = 5000;
  };

  // A thread of the given name reading the stream for the engine. The stream is shared with
  // the thread; the engine is not owned: whoever destroys it first destroys this object or
  // calls releaseClient.
  ZVKL2MsgParserThread(const QString& name, std::shared_ptr<ILinkDevice> in, IL2ParserClient* engine);
  // The same over a stream that outlives the thread (not owned).
  ZVKL2MsgParserThread(const QString& name, ILinkDevice* in, IL2ParserClient* engine);
  ~ZVKL2MsgParserThread();
  ZVKL2MsgParserThread(const ZVKL2MsgParserThread&) = delete;
  ZVKL2MsgParserThread& operator=(const ZVKL2MsgParserThread&) = delete;

  // Before start: shorter waits for tests.
  void setTiming(const Timing& timing);

  // Starts the thread (once). It counts as running from here until its loop has ended.
  void start();
  bool isRunning() const;
  // Asks the thread to stop. Logs "Stop L2MsgParser" (debug).
  void stopL2MsgParser();
  // Waits at most timeoutMs for the thread to end; true when it has (or never started).
  bool waitForEnd(int timeoutMs);
  // True when called on this thread (the engine must not wait for it from there).
  bool isCurrentThread() const;
  // From here on the thread no longer calls into the engine: calls are refused (false, 0,
  // none). With wait true, also waits for a call already in progress to return (each is
  // bounded: link writes by the device's stall time, queue pushes by their wait for room);
  // not from the thread itself.
  void releaseClient(bool wait);

  // Forwarded to the parser's lexer. Made before the parser is set up on the thread, they
  // are kept and applied when it is.
  void addChangeListener(ChangeListener* listener);
  void removeChangeListener(ChangeListener* listener);
  void enableLexerStatusEvents();

 private:
  // Everything the running thread uses, shared with it: should this object die on its own
  // thread (the engine closing the link from an action), the thread still finds it alive.
  struct Core;
  std::shared_ptr<Core> m_core;
  std::unique_ptr<QThread> m_thread;
};

}  // namespace zvk
