/*
 * Carries bytes between two threads through a circular buffer that lives in the read end under its
 * mutex. m_in is the next slot to fill and m_out the next to take; m_in of -1 means empty and m_in
 * equal to m_out means full, so no slot is wasted. The write end stores no data and calls receive
 * on the read end, which must outlive it. Connect the ends before the first read or write.
 */
#include "model/voicemail/PipeStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zvk {

namespace {
constexpr auto kWriterWait = std::chrono::milliseconds(5);
constexpr auto kReaderWait = std::chrono::milliseconds(1000);
}  // namespace

std::weak_ptr<void> ThreadLife::current() {
  // Destroyed when the thread ends, which is what makes a recorded side "dead".
  thread_local std::shared_ptr<int> token = std::make_shared<int>(0);
  return token;
}

PipedInputStream::PipedInputStream(int pipeSize) {
  if (pipeSize <= 0) throw std::invalid_argument("Pipe Size <= 0");
  m_buffer.resize(static_cast<size_t>(pipeSize));
}

PipedInputStream::PipedInputStream(PipedOutputStream& writer, int pipeSize) : PipedInputStream(pipeSize) {
  connect(writer);
}

void PipedInputStream::connect(PipedOutputStream& writer) { writer.connect(*this); }

void PipedInputStream::checkStateForReceive() const {
  if (!m_connected) throw PipeError("Pipe not connected");
  if (m_closedByWriter || m_closedByReader.load()) throw PipeError("Pipe closed");
  // A reader that has not read yet is not recorded and passes, so the writer may start first.
  if (m_readSideSet && m_readSide.expired()) throw PipeError("Read end dead");
}

void PipedInputStream::awaitSpace(std::unique_lock<std::mutex>& lock) {
  while (m_in == m_out) {
    // Looked at again before each wait, because the reader's thread can end while wait_for has the
    // mutex released.
    checkStateForReceive();
    wakeAll();
    m_cond.wait_for(lock, kWriterWait);
  }
}

void PipedInputStream::receive(int byte) {
  std::unique_lock lock(m_mutex);
  checkStateForReceive();
  m_writeSide = ThreadLife::current();
  m_writeSideSet = true;
  if (m_in == m_out) awaitSpace(lock);
  if (m_in < 0) {
    m_in = 0;
    m_out = 0;
  }
  m_buffer[static_cast<size_t>(m_in++)] = static_cast<char>(byte & 0xFF);
  if (m_in >= static_cast<int>(m_buffer.size())) m_in = 0;
  wakeAll();  // a waiting reader takes the byte now rather than after its 1000 ms wait
}

void PipedInputStream::receive(const char* data, int offset, int count) {
  std::unique_lock lock(m_mutex);
  checkStateForReceive();
  m_writeSide = ThreadLife::current();
  m_writeSideSet = true;
  const int size = static_cast<int>(m_buffer.size());
  int remaining = count;
  // Copies in contiguous runs. With size 8, m_out 2, m_in 6 and 5 bytes to store, the first run
  // puts 2 at the end and wraps m_in to 0, the second puts 2 in slots 0 and 1, and m_in equals
  // m_out: full, so the last byte waits for space.
  while (remaining > 0) {
    if (m_in == m_out) awaitSpace(lock);
    int run = 0;
    if (m_out < m_in) {
      run = size - m_in;
    } else if (m_in < 0) {
      m_in = 0;
      m_out = 0;
      run = size;
    } else {
      run = m_out - m_in;
    }
    run = std::min(run, remaining);
    std::memcpy(m_buffer.data() + m_in, data + offset, static_cast<size_t>(run));
    remaining -= run;
    offset += run;
    m_in += run;
    if (m_in >= size) m_in = 0;
  }
  // One wake-up serves the whole block; if the buffer fills earlier, awaitSpace wakes the reader.
  wakeAll();
}

void PipedInputStream::receivedLast() {
  std::lock_guard lock(m_mutex);
  // Buffered bytes stay, and read() gives -1 only after they are taken.
  m_closedByWriter = true;
  wakeAll();
}

int PipedInputStream::read() {
  std::unique_lock lock(m_mutex);
  if (!m_connected) throw PipeError("Pipe not connected");
  if (m_closedByReader.load()) throw PipeError("Pipe closed");
  // Bytes left by a writer that has ended can still be read; only an empty buffer makes this an
  // error.
  if (m_writeSideSet && m_writeSide.expired() && !m_closedByWriter && m_in < 0)
    throw PipeError("Write end dead");
  m_readSide = ThreadLife::current();
  m_readSideSet = true;
  int trials = 2;
  while (m_in < 0) {
    // Tested before the dead-writer check, so a writer that closed and then ended gives a normal
    // end of stream.
    if (m_closedByWriter) return -1;
    // The count goes from 2 to 1, 0 and -1, so the third look that finds the writer dead throws,
    // after two waits of up to 1000 ms.
    if (m_writeSideSet && m_writeSide.expired() && --trials < 0) throw PipeError("Pipe broken");
    wakeAll();
    m_cond.wait_for(lock, kReaderWait);
    if (m_closedByReader.load()) throw PipeError("Pipe closed");
  }
  const int value = static_cast<unsigned char>(m_buffer[static_cast<size_t>(m_out++)]);
  if (m_out >= static_cast<int>(m_buffer.size())) m_out = 0;
  // Taking the last byte makes the indexes equal, which would read as full, so the empty mark is
  // set.
  if (m_in == m_out) m_in = -1;
  return value;
}

int PipedInputStream::read(char* data, int offset, int count) {
  if (!data) throw std::invalid_argument("null buffer");
  if (offset < 0 || count < 0) throw std::out_of_range("index out of range");
  if (count == 0) return 0;
  // read() does the waiting and the state checks, and takes the mutex itself, so it must run
  // before the lock below.
  const int first = read();
  if (first < 0) return -1;
  data[offset] = static_cast<char>(first);
  int stored = 1;
  std::lock_guard lock(m_mutex);
  const int size = static_cast<int>(m_buffer.size());
  while (m_in >= 0 && count > 1) {
    // With size 8, m_out 6 and m_in 3, this copies slots 6 and 7, wraps, then copies 0 to 2. count
    // still includes the byte from read(), hence count - 1.
    int run = m_in > m_out ? std::min(size - m_out, m_in - m_out) : size - m_out;
    run = std::min(run, count - 1);
    std::memcpy(data + offset + stored, m_buffer.data() + m_out, static_cast<size_t>(run));
    m_out += run;
    if (m_out >= size) m_out = 0;
    stored += run;
    count -= run;
    if (m_in == m_out) m_in = -1;
  }
  return stored;
}

int PipedInputStream::available() const {
  std::lock_guard lock(m_mutex);
  const int size = static_cast<int>(m_buffer.size());
  if (m_in < 0) return 0;
  if (m_in == m_out) return size;
  // Wrapped case: size 8, m_in 3 and m_out 6 give 3 + 8 - 6 = 5.
  return m_in > m_out ? m_in - m_out : m_in + size - m_out;
}

bool PipedInputStream::atEnd() const {
  std::lock_guard lock(m_mutex);
  return m_in < 0 && (m_closedByWriter || m_closedByReader.load());
}

void PipedInputStream::close() {
  m_closedByReader.store(true);
  std::lock_guard lock(m_mutex);
  // Drops unread bytes, whereas the writer's close leaves them to be read.
  m_in = -1;
  // Woken here (the pipe this grew from did not), so a writer or reader waiting on this
  // pipe fails at once instead of at the end of its wait.
  wakeAll();
}

void PipedOutputStream::connect(PipedInputStream& reader) {
  std::lock_guard lock(m_mutex);
  // The write end's mutex is taken before the read end's, as in flush(); the reverse order in one
  // place could deadlock.
  std::lock_guard readerLock(reader.m_mutex);
  if (m_sink || reader.m_connected) throw PipeError("Already connected");
  m_sink = &reader;
  reader.m_in = -1;
  reader.m_out = 0;
  reader.m_connected = true;
}

void PipedOutputStream::write(int byte) {
  if (!m_sink) throw PipeError("Pipe not connected");
  m_sink->receive(byte);
}

void PipedOutputStream::write(const char* data, int offset, int count) {
  if (!m_sink) throw PipeError("Pipe not connected");
  if (!data) throw std::invalid_argument("null buffer");
  if (offset < 0 || count < 0 || offset + count < 0) throw std::out_of_range("index out of range");
  // An empty write returns before the pipe's state is checked, so it does not throw on a closed
  // pipe.
  if (count == 0) return;
  m_sink->receive(data, offset, count);
}

void PipedOutputStream::flush() {
  std::lock_guard lock(m_mutex);
  if (!m_sink) return;
  std::lock_guard readerLock(m_sink->m_mutex);
  m_sink->wakeAll();
}

void PipedOutputStream::close() {
  if (m_sink) m_sink->receivedLast();
}

}  // namespace zvk
