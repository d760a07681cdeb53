#pragma once
// Background work that nobody waits for (trees built ahead of a later open) runs below the
// window's thread and below an open in progress, yet not so low that a busy machine
// starves it: an idle-class thread may get almost no processor while other programs run,
// and the program's exit waits for it to end.
namespace zvk::platform {

// Lowers the calling thread's priority that way (Linux: nice 10 for this thread alone,
// unless it runs lower already; Windows: below normal). Where it cannot, the thread keeps
// its priority.
void lowerCurrentThreadPriority();

}  // namespace zvk::platform
