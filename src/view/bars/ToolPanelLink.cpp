#include "view/bars/ToolPanelLink.h"

#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {

void linkToolPanels(ZVK_GUI& gui) {
  ZVKToolPanel* panel = gui.getZVKToolPanel();
  if (!panel) return;
  // The area is looked up at each press: the window may replace it.
  ZVK_GUI* window = &gui;
  auto run = [window](const QString& command) {
    if (ZVKConfigurationArea* area = window->getConfigArea()) area->toolButtonPressed(command);
  };
  QObject::connect(panel->startPanel(), &ZVKToolList::toolButtonPressed, &gui, run);
  QObject::connect(panel->onlinePanel(), &ZVKToolList::toolButtonPressed, &gui, run);
  QObject::connect(panel->progPanel(), &ZVKToolList::navigateToGroup, &gui, [window, panel](const QString& group) {
    if (ZVKSplashArea* splash = window->getSplashArea()) splash->showConfigAreaOffLine();
    ZVKConfigurationArea* area = window->getConfigArea();
    if (!area) return;
    area->navigate(group, QString());
    // A page that refused to be left keeps its group shown: the panel marks that group again,
    // not the button clicked, which would stand lit over another group's pages.
    const QString shown = area->getTabbedPanel() ? area->getTabbedPanel()->getCurrentGroup() : QString();
    if (!shown.isEmpty() && shown != group) panel->progPanel()->selectCommand(shown);
  });
}

}  // namespace zvk
