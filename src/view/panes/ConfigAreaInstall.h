#pragma once
// Puts the configuration area into the main window: the splash area's configuration card,
// the splash area's page enabling, and the menu as the pages' change listener.
namespace zvk {

class ZVKAdminApp;
class ZVKConfigurationArea;
class ZVK_GUI;

ZVKConfigurationArea* installConfigurationArea(ZVK_GUI& gui, ZVKAdminApp& app);

}  // namespace zvk
