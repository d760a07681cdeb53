#pragma once
// The USB system-software update dialogue: the user picks an update package, which is
// checked before anything is connected; Start makes the update connection, the package is
// sent when the connection stands, the sender's progress is shown per entry, and the end of
// the installation is polled until the updater reports it or the upgrade time-out passes.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "controller/maintenance/UpdateUtilityLogic.h"
#include "controller/maintenance/ZVKUpdateConnectThread.h"
#include "model/tree/ChangeListener.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zvk {

class ZVKAdminApp;

class ZVKUpdateUtilityDlg : public QDialog, public ChangeListener {
  Q_OBJECT
 public:
  // ports: empty members are filled from the application.
  explicit ZVKUpdateUtilityDlg(ZVKAdminApp* app, UpdateUtilityLogic::Ports ports = {}, QWidget* parent = nullptr);
  ~ZVKUpdateUtilityDlg() override;

  void stateChanged(const ChangeEvent& event) override;
  UpdateUtilityLogic& logic() { return m_logic; }
  QLineEdit* packageField() const { return m_fileFld; }
  QPushButton* startButton() const { return m_startBtn; }
  QLabel* statusLabel() const { return m_statusLbl; }
  QProgressBar* progressBar() const { return m_bar; }
  bool isPolling() const;
  // The package chooser; a test replaces it (empty: cancelled).
  std::function<QString()> choosePackage;
  // The waits of the connect thread; a test shrinks them.
  ZVKUpdateConnectThread::Timing connectTiming;
  ZVKUpdateConnectThread* connectThread() const { return m_connectThread.get(); }

 private:
  UpdateUtilityLogic::Ports completePorts(UpdateUtilityLogic::Ports ports);
  void render();
  void listen(bool on);

  ZVKAdminApp* m_app;
  UpdateUtilityLogic m_logic;
  QLineEdit* m_fileFld = nullptr;
  QPushButton* m_browseBtn = nullptr;
  QPushButton* m_startBtn = nullptr;
  QLabel* m_statusLbl = nullptr;
  QProgressBar* m_bar = nullptr;
  QTimer* m_pollTimer = nullptr;
  std::shared_ptr<ZVKUpdateConnectThread> m_connectThread;
  // Tells the dialogue that its connect thread gave up; the thread may outlive the dialogue.
  struct ConnectFailRelay;
  std::shared_ptr<ConnectFailRelay> m_connectFailRelay;
  bool m_listening = false;
};

class ZVKMenu;

// Adds Tools > "USB Software Update" to the menu bar: it opens the update dialogue (one at a
// time) over the main window.
QAction* installUpdateUtilityMenu(ZVKMenu& menu, ZVKAdminApp& app);

}  // namespace zvk
