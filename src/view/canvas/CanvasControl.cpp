/*
 * Finds a screen by its key in the dialog area and passes the request on to it. Text changes and
 * closing run at once on the widget's own thread and are posted there from any other, so a caller
 * on another thread may continue before they have happened.
 */
#include "view/canvas/CanvasControl.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "utils/HandOver.h"
#include "view/ZVKSplashArea.h"
#include "view/canvas/ZVKCanvas.h"
#include "view/canvas/sys/ZVKSystemStatusCanvas.h"

namespace zvk {

namespace {
// Null when the key holds nothing or a widget that is not a ZVKCanvas; the callers take that as
// nothing to do.
ZVKCanvas* screenOf(ZVKDialogArea* area, const QString& screenName) {
  if (!area || screenName.isEmpty()) return nullptr;
  return qobject_cast<ZVKCanvas*>(area->getDlg(screenName));
}
}  // namespace

void installCanvasScreens(ZVKDialogArea& area, ZVKAdminApp& app) {
  area.setDlg(ZVKSystemStatusCanvas::KEY, new ZVKSystemStatusCanvas(&app, &area));
}

// Both operations are locked on the screen, so they run on the caller's thread.
void setCanvasState(ZVKDialogArea* area, bool reset, bool busy, const QString& screenName) {
  ZVKCanvas* screen = screenOf(area, screenName);
  if (!screen) return;
  if (reset)
    screen->restoreState();
  else
    screen->setBusy(busy);
}

void closeDialogs(ZVKDialogArea* area) {
  if (!area) return;
  if (QThread::currentThread() == area->thread()) {
    area->closeDialogs();
    return;
  }
  postToThreadOf(area, [area]() { area->closeDialogs(); });
}

void setCanvasStatusText(ZVKDialogArea* area, const QString& screenName, const QString& text) {
  ZVKCanvas* screen = screenOf(area, screenName);
  if (!screen) return;
  if (QThread::currentThread() == screen->thread()) {
    screen->setStatusString(text);
    return;
  }
  postToThreadOf(screen, [screen, text]() { screen->setStatusString(text); });
}

}  // namespace zvk
