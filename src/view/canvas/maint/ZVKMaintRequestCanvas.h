/*
 * Declares one configurable screen and thin subclasses that fix its kind and text. The screen owns
 * its logic: the button calls start(), the controls feed their values in, and render() shows the
 * result. The logic in turn works through the requests object held by the base class.
 */
#pragma once
// The six one-request maintenance screens. Each member is its own class so the dialog area
// and the menus can name it; they differ only in their member of MaintRequestLogic and in
// their description lines.
#include "controller/maintenance/MaintRequestLogic.h"
#include "view/canvas/maint/ZVKMaintCanvas.h"

class QCheckBox;
class QLineEdit;

namespace zvk {

class ZVKMaintRequestCanvas : public ZVKMaintCanvas {
  Q_OBJECT
 public:
  // With requests left null, an adapter over the owner is used; passing an object replaces it, for
  // example in a test.
  ZVKMaintRequestCanvas(ZVKAdminApp* owner, MaintRequestLogic::Kind kind, QStringList description,
                        std::unique_ptr<IMaintenanceRequests> requests = nullptr, QWidget* parent = nullptr);

  void create() override;
  void clearCanvas() override;
  MaintRequestLogic& logic() { return m_logic; }
  // Null until create() has built the panel, after clearCanvas(), and for a kind without
  // confirmation. The same holds for extensionField() and a kind without an extension.
  QCheckBox* confirmBox() const { return m_confirmChkBox; }
  QLineEdit* extensionField() const { return m_stnExtFld; }

 protected:
  void render() override;
  void onButton() override { m_logic.start(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();

  // Refers to the requests in the base, which is built before this member and destroyed after it.
  MaintRequestLogic m_logic;
  // Kept for the life of the screen because the panel can be cleared and built again.
  const QStringList m_description;
  QCheckBox* m_confirmChkBox = nullptr;
  QLineEdit* m_stnExtFld = nullptr;
};

// This class and its siblings add no signals or slots and have no Q_OBJECT, so qobject_cast cannot
// name them; dynamic_cast can.
class ZVKDBInitCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKDBInitCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                           QWidget* parent = nullptr);
};
class ZVKBackupCFCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKBackupCFCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                             QWidget* parent = nullptr);
};
class ZVKRestoreCFCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKRestoreCFCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                              QWidget* parent = nullptr);
};
class ZVKInitTollRestCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKInitTollRestCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                                 QWidget* parent = nullptr);
};
class ZVKInitCIDLogCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKInitCIDLogCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                               QWidget* parent = nullptr);
};
class ZVKResetStationPortCanvas : public ZVKMaintRequestCanvas {
 public:
  explicit ZVKResetStationPortCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                                     QWidget* parent = nullptr);
};

class ZVKDialogArea;
// Puts the maintenance screens in their places in the dialog area.
void installMaintScreens(ZVKDialogArea& area, ZVKAdminApp& app);

}  // namespace zvk
