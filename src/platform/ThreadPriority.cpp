#include "platform/ThreadPriority.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zvk::platform {

void lowerCurrentThreadPriority() {
#ifdef Q_OS_WIN
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
  // On Linux a nice value belongs to the thread (its task id), not to the whole process. A
  // thread already lower (a program started with nice) is left as it is.
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno == 0 && now < 10) setpriority(PRIO_PROCESS, self, 10);
#endif
}

}  // namespace zvk::platform
