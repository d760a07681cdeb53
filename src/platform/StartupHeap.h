#pragma once
// The program's heap made ready for start-up, before anything large is allocated.
//
// Start-up takes tens of megabytes of new memory in a few hundred milliseconds (the
// window, and a configuration named on the command line with its template's tree, read on
// a thread of its own). On Linux the heap therefore grows in big steps that stay mapped
// and keeps what is freed for the next use, and big blocks, such as a file read whole,
// come from the heap rather than from a mapping of their own each time; the address space
// changes seldom, so one thread's growth does not stall the other's first touches of its
// pages.
//
// Each thread keeps its own heap: the window's thread and the reader allocate at once, and
// one heap shared between them makes each wait on the other's allocations. Nor are the
// heap's pages touched ahead or marked for large pages: on a virtual machine that traps
// each first touch, a large page costs more to touch first than the small pages it holds,
// and memory touched ahead is only work moved onto a core the two threads already fill.
// Elsewhere nothing changes.
namespace zvk::platform {

void prepareStartupHeap();

}  // namespace zvk::platform
