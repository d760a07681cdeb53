/*
 * Appends timing lines to a trace file named by an environment variable. The variable is read
 * once, at the first use, and the file then stays open for the rest of the run. A mark first
 * measures processor time and page faults, then passes them to one locked writer that all threads
 * share.
 */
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

namespace {
// Needs an open file, which the inline marks ensure by testing tracing() first. The time is taken
// before the lock, so lines from several threads may stand slightly out of order.
void write(const char* thread, double cpuMs, long faults, const char* what) {
  const long long ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  Trace& t = trace();
  std::lock_guard lock(t.mutex);
  std::fprintf(t.file, "%lld %s %.1f %ld %s\n", ns, thread, cpuMs, faults, what);
  std::fflush(t.file);
}

#if defined(__linux__)
double cpuMsOf(clockid_t clock) {
  timespec cpu{};
  clock_gettime(clock, &cpu);
  return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
}
#endif

// The processor time and page faults of the calling thread, or of the whole process.
void measure(bool wholeProcess, double* cpuMs, long* faults) {
  *cpuMs = 0;
  *faults = 0;
#if defined(__linux__)
  *cpuMs = cpuMsOf(wholeProcess ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID);
  rusage usage{};
  // ru_minflt counts only the faults settled without reading from disk.
  getrusage(wholeProcess ? RUSAGE_SELF : RUSAGE_THREAD, &usage);
  *faults = usage.ru_minflt;
#else
  (void)wholeProcess;
#endif
}
}  // namespace

void markNow(const char* what) {
  double cpuMs = 0;
  long faults = 0;
  measure(false, &cpuMs, &faults);
  char thread[16];
  // The label is the hashed thread id cut to four digits, so two threads may share one.
  std::snprintf(thread, sizeof thread, "%04zu", std::hash<std::thread::id>{}(std::this_thread::get_id()) % 10000);
  write(thread, cpuMs, faults, what);
}

void markProcessNow(const char* what) {
  double cpuMs = 0;
  long faults = 0;
  measure(true, &cpuMs, &faults);
  write("all", cpuMs, faults, what);
}

}  // namespace zvk::startup
