#pragma once
// Work handed to the thread an object lives on: run there later, through that thread's
// event loop, in the order asked, and dropped if the object is destroyed first. The same
// as QMetaObject::invokeMethod with a functor and a queued connection, with one difference
// for work bound for the application's (user-interface) thread: the work itself passes
// through a mailbox guarded by a std::mutex, and only a wake-up without data goes through
// Qt's event queue. Qt's queue orders its hand-over with locks a thread checker cannot see,
// so the work's captures, built on one thread and read on the other, looked like a race;
// the mailbox's lock it sees, and a real race on what the work reads is still reported.
#include <QObject>
#include <functional>

namespace zvk {

void postToThreadOf(QObject* context, std::function<void()> work);

}  // namespace zvk
