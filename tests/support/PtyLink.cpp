/*
 * Moves raw bytes through a non-blocking terminal descriptor, using poll() to wait for input or
 * for room to write. Reading and writing take separate mutexes, so one thread can wait in read()
 * while another writes. The error text and the write statistics have their own locks, held only
 * briefly.
 */
#include "support/PtyLink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zvk::test {

namespace {
// A single write never waits longer than this for the device to take more bytes.
constexpr int kWriteStallMs = 5000;
}  // namespace

PtyLink::~PtyLink() { close(); }

bool PtyLink::open() {
  close();
  // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_CLOEXEC keeps
  // programs started later from holding it open.
  m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) {
    std::lock_guard lock(m_errorMutex);
    m_error = QStringLiteral("open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  termios tio{};
  if (tcgetattr(m_fd, &tio) == 0) {
    // Without raw mode the terminal layer would echo input, translate line ends and act on control
    // bytes.
    cfmakeraw(&tio);
    tcsetattr(m_fd, TCSANOW, &tio);
  }
  return true;
}

void PtyLink::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

int PtyLink::writeCountOfSize(qsizetype size) const {
  std::lock_guard lock(m_statsMutex);
  return static_cast<int>(m_writeSizes.count(size));
}

qsizetype PtyLink::available() const {
  if (m_fd < 0) return 0;
  int n = 0;
  return ioctl(m_fd, FIONREAD, &n) == 0 ? n : 0;
}

QByteArray PtyLink::read(qsizetype maxBytes, int timeoutMs) {
  std::lock_guard lock(m_readMutex);
  if (m_fd < 0 || maxBytes <= 0) return {};
  pollfd p{m_fd, POLLIN, 0};
  // A negative timeout is raised to 0, since poll() would take it as no limit.
  if (::poll(&p, 1, std::max(0, timeoutMs)) <= 0 || !(p.revents & POLLIN)) return {};
  QByteArray buf(maxBytes, Qt::Uninitialized);
  const ssize_t n = ::read(m_fd, buf.data(), static_cast<size_t>(maxBytes));
  if (n <= 0) return {};
  buf.truncate(n);
  return buf;
}

QString PtyLink::errorString() const {
  std::lock_guard lock(m_errorMutex);
  return m_error;
}

bool PtyLink::writeBytes(const QByteArray& bytes, const SecretMask&) {
  std::lock_guard lock(m_writeMutex);
  auto fail = [this] {
    std::lock_guard e(m_errorMutex);
    m_error = QStringLiteral("Unable to write to output stream");
    return false;
  };
  if (m_fd < 0) return fail();
  qsizetype done = 0;
  // The device may take only part: if 600 of 1000 bytes go, the next pass sends 400 from offset
  // 600. The stall limit applies to each wait, not to the whole write.
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return fail();
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, kWriteStallMs) <= 0) return fail();
  }
  // Only complete writes are counted, once each, however many pieces they took.
  ++m_writes;
  std::lock_guard stats(m_statsMutex);
  m_writeSizes.append(bytes.size());
  return true;
}

}  // namespace zvk::test
