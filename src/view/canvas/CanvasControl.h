#pragma once
// What the controller asks of the operation screens by their dialog-area key: the busy
// state, the restore of a screen after a failed connection, and the status text. The
// controller may ask from any thread; widget work runs on the user-interface thread.
#include <QString>

namespace zvk {

class ZVKAdminApp;
class ZVKDialogArea;

// Puts the system status screen in its place in the dialog area.
void installCanvasScreens(ZVKDialogArea& area, ZVKAdminApp& app);

// Empty key or no screen under it: nothing. `reset` runs the screen's restore, otherwise
// its setBusy(busy).
void setCanvasState(ZVKDialogArea* area, bool reset, bool busy, const QString& screenName);
// Every screen but the connect screens is taken down (any thread: done on the user-interface
// thread).
void closeDialogs(ZVKDialogArea* area);
void setCanvasStatusText(ZVKDialogArea* area, const QString& screenName, const QString& text);

}  // namespace zvk
