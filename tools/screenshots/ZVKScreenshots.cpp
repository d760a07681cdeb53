// Renders pictures of the program for the README, through its own start-up and menus:
// the main window with a System Config page and a station feature-keys page of a new
// ZVK-80/160 configuration, the connect screen, and (connected to a telephone system at
// 127.0.0.1:<port>) the database backup screen.
//   zvk-screenshots <output folder> [port]
// The install folder comes from ZVK_INSTALL_DIR, as for the program.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "view/Startup.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/canvas/connect/ConnectRules.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"
#include "view/menus/ZVKMenu.h"

namespace {

using namespace zvk;

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void settle(ZVK_GUI& gui) {
  waitUntil([] { return false; }, 300);
  gui.drainForTest();
}

bool shoot(ZVK_GUI& gui, const QString& folder, const char* name) {
  settle(gui);
  const QString path = folder + u'/' + QLatin1String(name) + QStringLiteral(".png");
  const bool ok = gui.grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

int run(const QString& folder, const QString& port) {
  QDir().mkpath(folder);
  AppUi ui;
  std::unique_ptr<ZVKAdminApp> app = createAndShowGUI(QString(), ui);
  auto* gui = app ? qobject_cast<ZVK_GUI*>(ui.mainFrame()) : nullptr;
  if (!gui) {
    std::fprintf(stderr, "the program did not start (is ZVK_INSTALL_DIR set?)\n");
    return 1;
  }
  ZVKMenu* menu = gui->getMenu();
  bool ok = true;

  menu->dispatch(QStringLiteral("FileNew80"));
  menu->dispatch(QStringLiteral("System ConfigSetup"));
  ok &= shoot(*gui, folder, "system-config-setup");
  menu->dispatch(QStringLiteral("Station ConfigFeature Keys"));
  ok &= shoot(*gui, folder, "station-feature-keys");
  menu->dispatch(QStringLiteral("StopEdit"));

  menu->dispatch(QStringLiteral("SystemNewConnect"));
  if (auto* screen = qobject_cast<ZVKConnectCanvas*>(gui->getSplashArea()->getDialogArea()->currentCard())) {
    screen->ethernetButton()->click();
    screen->addressField()->setText(QStringLiteral("192.168.1.20"));
  }
  ok &= shoot(*gui, folder, "connect-screen");

  if (!port.isEmpty()) {
    // As the connect screen records an Ethernet connect.
    app->setConnectionType(connect::CONNTYPE_ETHERNET);
    app->setConnectionIPAddr(QStringLiteral("127.0.0.1"));
    const bool connected = app->openConnection(QStringLiteral("127.0.0.1"), port) &&
                           app->connectZVK(QStringLiteral("1234"), QString()) &&
                           waitUntil(
                               [&] {
                                 const int state = app->getZVKAppState()->getAppState();
                                 return state == ZVKAppState::APP_ONLINE_NODATA ||
                                        state == ZVKAppState::APP_ONLINE_PARTDATA;
                               },
                               20000);
    if (connected) {
      settle(*gui);
      menu->dispatch(QStringLiteral("DBBackup"));
      ok &= shoot(*gui, folder, "maintenance-db-backup");
      app->disconnectZVK(false);
    } else {
      std::fprintf(stderr, "no connection to 127.0.0.1:%s\n", qPrintable(port));
      ok = false;
    }
  }
  app.reset();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder> [port]\n", argv[0]);
    return 2;
  }
  return run(QString::fromLocal8Bit(argv[1]), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
}
