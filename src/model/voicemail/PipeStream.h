#pragma once
// A byte pipe between two threads: the WAV conversion writes a tar stream into the write
// end while the restore sender reads it from the read end as it reads a stored file.
//
// The read end holds the circular buffer (64 KiB by default). A writer facing a full buffer
// looks again every 5 ms; a reader facing an empty one waits up to 1000 ms at a time. Each
// end remembers the thread that last used it, so a peer thread that has ended without
// closing is reported ("Read end dead", "Write end dead", "Pipe broken") instead of being
// waited for. Failures are PipeError with the texts below; a size of 0 or less is
// std::invalid_argument "Pipe Size <= 0".
#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvk {

class PipeError : public std::runtime_error {
 public:
  explicit PipeError(const std::string& text) : std::runtime_error(text) {}
};

// A thread's life as the pipe sees it: a token that the thread holds until it ends.
class ThreadLife {
 public:
  // The token of the calling thread.
  static std::weak_ptr<void> current();
};

class PipedOutputStream;

class PipedInputStream {
 public:
  static constexpr int DEFAULT_PIPE_SIZE = 65536;

  PipedInputStream() : PipedInputStream(DEFAULT_PIPE_SIZE) {}
  explicit PipedInputStream(int pipeSize);
  explicit PipedInputStream(PipedOutputStream& writer, int pipeSize = DEFAULT_PIPE_SIZE);
  PipedInputStream(const PipedInputStream&) = delete;
  PipedInputStream& operator=(const PipedInputStream&) = delete;

  void connect(PipedOutputStream& writer);
  // One byte 0..255, or -1 at the end of the stream.
  int read();
  // Up to count bytes (at least one unless at the end: -1); waits only for the first.
  int read(char* data, int offset, int count);
  int available() const;
  void close();
  // True when nothing is buffered and nothing more can come (either end closed).
  bool atEnd() const;

 private:
  friend class PipedOutputStream;
  void receive(int byte);
  void receive(const char* data, int offset, int count);
  void receivedLast();
  void checkStateForReceive() const;
  void awaitSpace(std::unique_lock<std::mutex>& lock);
  static bool alive(const std::weak_ptr<void>& side, bool recorded) { return recorded && !side.expired(); }
  void wakeAll() { m_cond.notify_all(); }

  mutable std::mutex m_mutex;
  std::condition_variable m_cond;
  std::vector<char> m_buffer;
  int m_in = -1;
  int m_out = 0;
  bool m_closedByWriter = false;
  std::atomic<bool> m_closedByReader{false};
  bool m_connected = false;
  std::weak_ptr<void> m_readSide;
  bool m_readSideSet = false;
  std::weak_ptr<void> m_writeSide;
  bool m_writeSideSet = false;
};

class PipedOutputStream {
 public:
  PipedOutputStream() = default;
  explicit PipedOutputStream(PipedInputStream& reader) { connect(reader); }
  PipedOutputStream(const PipedOutputStream&) = delete;
  PipedOutputStream& operator=(const PipedOutputStream&) = delete;

  void connect(PipedInputStream& reader);
  void write(int byte);
  void write(const QByteArray& bytes) { write(bytes.constData(), 0, static_cast<int>(bytes.size())); }
  void write(const char* data, int offset, int count);
  void flush();
  void close();

 private:
  std::mutex m_mutex;
  PipedInputStream* m_sink = nullptr;
};

}  // namespace zvk
