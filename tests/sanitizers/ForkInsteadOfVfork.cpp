// Preloaded into the test executables of a ThreadSanitizer build only (tests/CMakeLists.txt
// sets LD_PRELOAD when ZVK_SANITIZE names "thread"). Never part of the program.
//
// Why: Qt 6.4 starts every QProcess child with clone(CLONE_VM | CLONE_VFORK | CLONE_PIDFD).
// The child runs in the parent's memory until it execs, and the libc calls it makes on the
// way (close, dup2, chdir, execve ...) go through ThreadSanitizer's interceptors, which
// update the parent's shadow state as if a thread of the parent had made them without any
// synchronisation. After one QProcess start ThreadSanitizer then reports races on data that
// one mutex plainly guards, and every later report is noise.
//
// What: a clone() with CLONE_VM and CLONE_VFORK becomes a plain fork() (which
// ThreadSanitizer intercepts and understands), the child runs the given function and exits
// with its result, and a requested pidfd is opened with pidfd_open(). Qt's child function
// only execs or reports its failure through a pipe and exits, so it behaves the same in a
// copy of the memory. Every other clone() (threads) goes to the real one untouched. Without
// ThreadSanitizer in the process (a peer or socat started by a test inherits LD_PRELOAD) the
// shim passes everything through.
#include <dlfcn.h>
#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif
#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

namespace {

using CloneFn = int (*)(int (*)(void*), void*, int, void*, ...);

CloneFn realClone() {
  static CloneFn fn = reinterpret_cast<CloneFn>(dlsym(RTLD_NEXT, "clone"));
  return fn;
}

bool underThreadSanitizer() { return dlsym(RTLD_DEFAULT, "__tsan_init") != nullptr; }

}  // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list ap;
  va_start(ap, arg);
  pid_t* parent_tid = va_arg(ap, pid_t*);
  void* tls = va_arg(ap, void*);
  pid_t* child_tid = va_arg(ap, pid_t*);
  va_end(ap);

  const bool vforkLike = (flags & CLONE_VM) && (flags & CLONE_VFORK);
  if (!vforkLike || !underThreadSanitizer()) {
    const CloneFn next = realClone();
    if (!next) {
      errno = ENOSYS;
      return -1;
    }
    return next(fn, stack, flags, arg, parent_tid, tls, child_tid);
  }

  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(fn(arg));
  if (flags & CLONE_PIDFD) {
    // The child cannot have been reaped yet: only the pidfd would have let Qt wait for it.
    const long pidfd = syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0) {
      const int saved = errno;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      errno = saved;
      return -1;
    }
    *parent_tid = static_cast<pid_t>(pidfd);
  }
  return pid;
}
