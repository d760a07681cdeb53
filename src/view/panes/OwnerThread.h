#pragma once
// Work for a widget that may be asked for on any thread: at once on the widget's own
// thread, otherwise queued to it (in the order asked, dropped once the widget is gone), and
// the caller never waits.
#include <QObject>
#include <QThread>
#include <utility>

#include "utils/HandOver.h"

namespace zvk {

template <class Work>
void runOnOwnerThread(QObject* owner, Work&& work) {
  if (!owner) return;
  if (QThread::currentThread() == owner->thread())
    work();
  else
    postToThreadOf(owner, std::forward<Work>(work));
}

}  // namespace zvk
