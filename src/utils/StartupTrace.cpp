#include "utils/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <time.h>
#endif

namespace zvk::startup {

namespace {
struct Trace {
  std::FILE* file = nullptr;
  std::mutex mutex;
  Trace() {
    const char* path = std::getenv("ZVK_STARTUP_TRACE");
    if (path && *path) file = std::fopen(path, "a");
  }
};

Trace& trace() {
  static Trace t;
  return t;
}
}  // namespace

bool tracing() {
  static const bool on = trace().file != nullptr;
  return on;
}

void markNow(const char* what) {
  const long long ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  double cpuMs = 0;
  long faults = 0;
#if defined(__linux__)
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  cpuMs = static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  faults = usage.ru_minflt;
#endif
  const std::size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id()) % 10000;
  Trace& t = trace();
  std::lock_guard lock(t.mutex);
  std::fprintf(t.file, "%lld %04zu %.1f %ld %s\n", ns, thread, cpuMs, faults, what);
  std::fflush(t.file);
}

}  // namespace zvk::startup
