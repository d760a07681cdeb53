/*
 * Creates the controller host and the station mapping as one shared object, wires them together,
 * and registers six screens that work over them. The context given to the screens carries the
 * shared pointer, so host and mapping outlive the installing call. The host receives its port
 * look-up and its informer before a screen is built on it.
 */
#include "view/canvas/voicemail/VelloraScreens.h"

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKVelloraHost.h"
#include "view/ZVKSplashArea.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {

namespace {
struct VelloraSide {
  explicit VelloraSide(ZVKAdminApp& app)
      : host(app), mapping([&app](const QString& prog) { return app.getProgItem(prog); }) {}
  ZVKVelloraHost host;
  VelloraStationMapping mapping;
};
}  // namespace

void installVelloraScreens(ZVKDialogArea& area, ZVKAdminApp& app) {
  ZVKVelloraMoveCanvas::sweepTempFiles(app.getAppDataDir());
  auto side = std::make_shared<VelloraSide>(app);
  // Captured as a plain pointer: if the look-up held the shared pointer, the host would keep its
  // own owner alive and neither would be freed.
  VelloraStationMapping* mapping = &side->mapping;
  side->host.setPortLookup([mapping](const QString& port, const QStringList& programs) {
    return mapping->getExtByIntegerLogicalPort(port, programs);
  });
  QWidget* owner = &area;
  // A transfer may tell from a thread of its own: the box is shown on the window's thread.
  side->host.setInformer([owner](const QString& text) {
    // The text is captured by value because a call from another thread is queued, and the caller's
    // string may be gone when it runs.
    QMetaObject::invokeMethod(owner, [owner, text] { VelloraUi::information(owner->window(), text); });
  });
  installVelloraScreens(area, VelloraContext{&side->host, mapping, nullptr, side, &app});
}

void installVelloraScreens(ZVKDialogArea& area, const VelloraContext& context) {
  area.setDlg(QStringLiteral("VelloraBackup"), new ZVKVelloraBackupCanvas(context, false));
  area.setDlg(QStringLiteral("VelloraRestore"), new ZVKVelloraBackupCanvas(context, true));
  area.setDlg(QStringLiteral("VelloraImport"), new ZVKVelloraImportCanvas(context));
  area.setDlg(QStringLiteral("VelloraMove"), new ZVKVelloraMoveCanvas(context));
  area.setDlg(QStringLiteral("VelloraInit"), new ZVKVelloraInitCanvas(context));
  area.setDlg(QStringLiteral("VelloraUpdate"), new ZVKVelloraUpdateCanvas(context));
}

}  // namespace zvk
