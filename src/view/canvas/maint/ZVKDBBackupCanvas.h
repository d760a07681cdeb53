#pragma once
#include <atomic>
// The database backup and restore screen: a "File Selection" box over the shared bottom
// panel. One class serves both cards; the mode is fixed when the screen is made. The logic
// reaches the controller through DBBackupLogic::Ports, made from the application unless a
// test gives its own.
#include "controller/maintenance/DBBackupLogic.h"
#include "view/canvas/maint/ZVKMaintCanvas.h"

class QLineEdit;
class QPushButton;

namespace zvk {

class ZVKDBBackupCanvas : public ZVKMaintCanvas {
  Q_OBJECT
 public:
  static inline const QString BACKUPIMAGE_FILENAME = QStringLiteral("/DatabaseBackup.png");
  static inline const QString RESTOREIMAGE_FILENAME = QStringLiteral("/DatabaseRestore.png");

  // ports: empty members are filled from the application.
  ZVKDBBackupCanvas(ZVKAdminApp* owner, bool restore, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                    DBBackupLogic::Ports ports = {}, QWidget* parent = nullptr);
  ~ZVKDBBackupCanvas() override;

  void create() override;
  void clearCanvas() override;
  void stateChanged(const ChangeEvent& event) override;
  DBBackupLogic& logic() { return m_logic; }
  QLineEdit* fileField() const { return m_fileFld; }
  QPushButton* browseButton() const { return m_fileBrowseBtn; }
  // The file chooser; a test replaces it. Returns the name and whether the ".zvk" filter
  // was the selected one (empty name: cancelled).
  std::function<std::pair<QString, bool>(bool restore, const QString& folder)> chooseFile;

 protected:
  void render() override;
  void onButton() override { m_logic.start(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DBBackupLogic::Ports completePorts(DBBackupLogic::Ports ports);
  void createForegroundBox();
  void browse();
  void listen(bool on);

  DBBackupLogic m_logic;
  QLineEdit* m_fileFld = nullptr;
  QPushButton* m_fileBrowseBtn = nullptr;
  bool m_listening = false;
  // Set when the engine starts sending, taken by the state that ends the sending.
  std::atomic<bool> m_sending{false};
};

}  // namespace zvk
