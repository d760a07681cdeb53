/*
 * Builds the configuration area, wires it to the window's splash area, menu, undo mediator and
 * station-mapping table, and implements the AppUi hooks that reach it later. Every hook looks the
 * area up afresh from the main frame instead of keeping a pointer. Hooks that change the area hand
 * their work to runOnOwnerThread, while the queries read it directly on the calling thread.
 */
#include "view/panes/ConfigAreaInstall.h"

#include <QMetaObject>
#include <QThread>

#include "controller/ZVKAdminApp.h"
#include "utils/Log.h"
#include "view/Startup.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigAreaMenuLink.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKConfigurationArea")

ZVKConfigurationArea* installConfigurationArea(ZVK_GUI& gui, ZVKAdminApp& app) {
  ZVKSplashArea* splash = gui.getSplashArea();
  // Without a splash area nothing is built and the caller gets null.
  if (!splash) return nullptr;
  auto* area = new ZVKConfigurationArea(&gui, &app, splash);
  area->setMenu(gui.getMenu());
  // One undo history and one station-mapping table for the whole window.
  area->shareUndoMediator(gui.getUndoMediator());
  area->setStationMappingTable(&gui.getStationMappingTable());
  splash->setZVKConfigArea(area);
  splash->setTabSetsEnabler([area](bool on) { area->enableAllPages(on); });
  gui.setConfigArea(area);
  // The link makes itself a child of the area, so the area deletes it and the menu must not.
  if (ZVKMenu* menu = gui.getMenu()) menu->setConfigArea(new ConfigAreaMenuLink(area));
  return area;
}

// ---------------------------------------------------------------- the controller's hooks

namespace {

// The cast gives null for a null frame as well as for one that is not a ZVK_GUI, so both count as
// having no area.
ZVKConfigurationArea* areaOf(QWidget* frame) {
  auto* gui = qobject_cast<ZVK_GUI*>(frame);
  return gui ? gui->getConfigArea() : nullptr;
}

void onAreaThread(ZVKConfigurationArea* area, std::function<void()> work) { runOnOwnerThread(area, std::move(work)); }

}  // namespace

bool AppUi::hasConfigArea() const { return areaOf(mainFrame()) != nullptr; }

void AppUi::navigateTo(const QString& groupName, const QString& pageName) {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  // The closure holds its own copies of both names, so it does not depend on the caller's strings.
  onAreaThread(area, [area, groupName, pageName]() { area->navigate(groupName, pageName); });
}

bool AppUi::isAllGroupsRetrieved() const {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  return area && area->allGroupsRetrieved();
}

void AppUi::resetConfigAreaOnClose() {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  onAreaThread(area, [area]() {
    area->clearRetrieve();
    area->unregisterAllPageEvents();
    area->getTabbedPanel()->setCurrentGroup(QString());
    ZVKActionArea* bar = area->getActionArea();
    bar->setChangeListeners({});
    bar->setGroup(QStringLiteral("No group"));
    area->clearAllPanes();
  });
}

void AppUi::clearAllPanes() {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  onAreaThread(area, [area]() { area->clearAllPanes(); });
}

// Narrower than resetConfigAreaOnClose: it does not call clearRetrieve or change the action bar's
// group, and it drops the bar's listeners only when asked.
void AppUi::resetConfigAreaAfterDataClosed(bool removeActionBarListeners) {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  onAreaThread(area, [area, removeActionBarListeners]() {
    area->getTabbedPanel()->unregisterPageListeners();
    area->getTabbedPanel()->setCurrentGroup(QString());
    if (removeActionBarListeners) area->getActionArea()->setChangeListeners({});
    area->clearAllPanes();
  });
}

void AppUi::enablePagesInPane(const QString& groupName, bool enable) {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  onAreaThread(area, [area, groupName, enable]() { area->enablePagesInPane(groupName, enable); });
}

void AppUi::enableAllPages(bool enable) {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  onAreaThread(area, [area, enable]() { area->enableAllPages(enable); });
}

ChangeListener* AppUi::getActionArea() {
  ZVKConfigurationArea* area = areaOf(mainFrame());
  return area ? area->getActionArea() : nullptr;
}

}  // namespace zvk
