#pragma once
// Puts the three connect screens (new connection, recent connections, system directory)
// into the main window's dialog area under their keys.
namespace zvk {

class ZVKAdminApp;
class ZVKDialogArea;

void installConnectScreens(ZVKDialogArea& area, ZVKAdminApp& app);

}  // namespace zvk
