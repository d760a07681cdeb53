// Renders pictures of the program for the README, through its own start-up and menus:
// the main window with a System Config page and a station feature-keys page of a new
// ZVK-80/160 configuration, the connect screen, and (connected to a telephone system at
// 127.0.0.1:<port>) the database backup screen.
//   zvk-screenshots <output folder> [port]
// With --all it writes a picture of every page of every tab set of both models (a new file
// from each template), every screen of the dialog area and the dialogs the menus open, so a
// person can look at all of them in one sitting:
//   zvk-screenshots --all <output folder>
// The install folder comes from ZVK_INSTALL_DIR, as for the program.
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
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
#include "view/dialogs/DialogGallery.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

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

// Starts the program as its entry does; its window, or none (said on the error output).
ZVK_GUI* start(AppUi& ui, std::unique_ptr<ZVKAdminApp>& app) {
  app = createAndShowGUI(QString(), ui);
  auto* gui = app ? qobject_cast<ZVK_GUI*>(ui.mainFrame()) : nullptr;
  if (!gui) std::fprintf(stderr, "the program did not start (is ZVK_INSTALL_DIR set?)\n");
  return gui;
}

// A file name from a page's or screen's words.
QString fileName(const QString& words) {
  QString name = words.toLower();
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
  return name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
}

bool save(QWidget* widget, const QString& folder, const QString& name) {
  const QString path = folder + u'/' + fileName(name) + QStringLiteral(".png");
  const bool ok = widget->grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

// Runs the command that opens a modal dialog, pictures the dialog and closes it.
bool shootDialog(ZVK_GUI& gui, const QString& folder, const QString& name, const std::function<void()>& open) {
  bool ok = false, seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || seen) return;
    seen = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ok = save(modal, folder, name);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  poll.start();
  open();
  waitUntil([&] { return seen; }, 3000);
  settle(gui);
  if (!seen) std::fprintf(stderr, "no dialog opened for %s\n", qPrintable(name));
  return ok;
}

int runAll(const QString& folder) {
  QDir().mkpath(folder);
  bool ok = true;
  for (const char* model : {"ZVK-40", "ZVK-80/160"}) {
    AppUi ui;
    std::unique_ptr<ZVKAdminApp> app;
    ZVK_GUI* gui = start(ui, app);
    if (!gui) return 1;
    const QString modelName = QLatin1String(model);
    ZVKMenu* menu = gui->getMenu();
    if (modelName == QLatin1String("ZVK-80/160")) {
      settle(*gui);
      ok &= save(gui, folder, QStringLiteral("start screen"));
    }
    menu->dispatch(modelName == QLatin1String("ZVK-40") ? QStringLiteral("FileNew40") : QStringLiteral("FileNew80"));
    ZVKConfigurationArea* area = gui->getConfigArea();
    for (const QString& group : ConfigTabbedPanel::cardNames()) {
      area->navigate(group, QString());
      ZVKTabbedPane* pane = area->getPane(group);
      for (int i = 0; pane && i < pane->count(); ++i) {
        pane->setCurrentIndex(i);
        settle(*gui);
        ok &= save(gui, folder, modelName + ' ' + group + ' ' + pane->tabText(i));
      }
    }
    const QString suffix = modelName == QLatin1String("ZVK-40") ? QStringLiteral(" 40") : QStringLiteral(" 80");
    for (const char* command : {"SwapStationPorts", "SwapLinePorts"})
      ok &= shootDialog(*gui, folder, QLatin1String(command) + suffix, [&] { menu->dispatch(QLatin1String(command)); });
    for (const char* group : {"Station Config", "Line Config"}) {
      area->navigate(QLatin1String(group), QString());
      settle(*gui);
      if (QPushButton* copy = area->getActionArea()->button(QStringLiteral("CopyBtn")))
        ok &= shootDialog(*gui, folder, QStringLiteral("Copy ") + QLatin1String(group) + suffix, [copy] { copy->click(); });
    }
    if (modelName == QLatin1String("ZVK-80/160")) {
      ok &= shootDialog(*gui, folder, QStringLiteral("About"), [&] { menu->dispatch(QStringLiteral("HelpAbout")); });
      for (const GalleryDialog& dialog : dialogGallery())
        ok &= shootDialog(*gui, folder, QLatin1String(dialog.name), [&] { dialog.open(*gui, *app); });
      menu->dispatch(QStringLiteral("StopEdit"));
      for (const char* command : {"SystemNewConnect", "SystemRecentConnect", "EditAddressBook"}) {
        menu->dispatch(QLatin1String(command));
        ok &= shoot(*gui, folder, command);
      }
      // The screens shown once connected, in the dialog area as the connect step shows it
      // (their layout does not depend on the link).
      const QStringList connectKeys{QStringLiteral("SystemConnect"), QStringLiteral("RecentConnect"),
                                    QStringLiteral("AddressBook")};
      for (const QString& key : ZVKDialogArea::screenKeys()) {
        if (connectKeys.contains(key)) continue;
        gui->getSplashArea()->navigate2Dialog(key);
        settle(*gui);
        ok &= save(gui, folder, QStringLiteral("screen ") + key);
      }
    }
    app.reset();
  }
  return ok ? 0 : 1;
}

int run(const QString& folder, const QString& port) {
  QDir().mkpath(folder);
  AppUi ui;
  std::unique_ptr<ZVKAdminApp> app;
  ZVK_GUI* gui = start(ui, app);
  if (!gui) return 1;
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
  if (argc < 2 || (QLatin1String(argv[1]) == QLatin1String("--all") && argc < 3)) {
    std::fprintf(stderr, "usage: %s <output folder> [port]\n       %s --all <output folder>\n", argv[0], argv[0]);
    return 2;
  }
  if (QLatin1String(argv[1]) == QLatin1String("--all")) return runAll(QString::fromLocal8Bit(argv[2]));
  return run(QString::fromLocal8Bit(argv[1]), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
}
