#pragma once
// Moments of the program's start, for bench/startup.sh to break the start-up time down:
// when ZVK_STARTUP_TRACE names a file, each mark appends one line to it, "<wall-clock
// nanoseconds> <thread> <the thread's processor time, ms> <the thread's page faults so far>
// <what>" (the last two where the system tells them, else 0), so that the script can place
// the moments against the launch it timed. Without the variable a mark costs one test of
// a flag. A mark of the whole process writes "all" for the thread, and the processor time
// and page faults of all its threads together.
namespace zvk::startup {

bool tracing();
void markNow(const char* what);
inline void mark(const char* what) {
  if (tracing()) markNow(what);
}

void markProcessNow(const char* what);
inline void markProcess(const char* what) {
  if (tracing()) markProcessNow(what);
}

}  // namespace zvk::startup
