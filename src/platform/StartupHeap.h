#pragma once
// The program's heap made ready for start-up, before anything large is allocated.
//
// Start-up takes tens of megabytes of new memory in a few hundred milliseconds (the
// window, a configuration named on the command line, its template's tree), on three
// threads. Where a new page of memory is dear (a machine run as a virtual machine that
// traps each first touch of a page), most of that time goes into the first touches rather
// than into the work. On Linux the heap is therefore set up so that its memory comes in
// large pages: every thread allocates from the one heap, which grows in big steps that
// stay mapped, and those steps are marked for the kernel's transparent huge pages (taken
// only where the system allows them on request). Big blocks, such as a file read whole,
// come from that heap too instead of a mapping of their own each. Elsewhere nothing
// changes.
//
// warmBytes: memory start-up is about to need on top of the window's (a configuration named
// on the command line, read ahead with its template). That much of the heap is touched once
// now, on a thread of its own and then given back to the heap, while the user-interface
// thread connects to the display and builds the window: the reader then finds its memory
// ready rather than paying each first touch on its way.
#include <cstddef>

namespace zvk::platform {

void prepareStartupHeap(std::size_t warmBytes = 0);

}  // namespace zvk::platform
