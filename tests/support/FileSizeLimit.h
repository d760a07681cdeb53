#pragma once
// A real write error that even root meets: a lowered file-size limit makes writes past it
// fail with EFBIG ("File too large") instead of raising SIGXFSZ, for the life of the object.
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace zvk::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_old;
    lowered.rlim_cur = bytes;
    m_ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return m_ok; }

  // The system's own text for the failure the limit causes.
  static QString reason() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
  bool m_ok = false;
};

}  // namespace zvk::test
