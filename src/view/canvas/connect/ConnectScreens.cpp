/*
 * Creates one ZVKConnectCanvas per mode, with the dialog area as its parent, and registers it
 * under the key that the canvas also takes as its object name.
 */
#include "view/canvas/connect/ConnectScreens.h"

#include "view/ZVKSplashArea.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"

namespace zvk {

void installConnectScreens(ZVKDialogArea& area, ZVKAdminApp& app) {
  area.setDlg(QStringLiteral("SystemConnect"), new ZVKConnectCanvas(&app, ZVKConnectCanvas::CANVASTYPE_NEW, &area));
  area.setDlg(QStringLiteral("RecentConnect"), new ZVKConnectCanvas(&app, ZVKConnectCanvas::CANVASTYPE_RECENT, &area));
  area.setDlg(QStringLiteral("AddressBook"), new ZVKConnectCanvas(&app, ZVKConnectCanvas::CANVASTYPE_ADDR, &area));
}

}  // namespace zvk
