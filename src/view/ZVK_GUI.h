#pragma once
// The main window: the program's one frame. From top to bottom: the menu bar, a top row
// with the tool bar and the connected or loaded system's type, the tool panel at the left
// with the splash area filling the rest, and the status bar. It keeps the title up to date
// and is the hub through which the controller, the menus, the pages and the operation
// screens reach the other parts of the window.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"
#include "view/UiQueue.h"
#include "view/mapping/StationMappingTable.h"

class QGridLayout;
class QLabel;

namespace zvk {

class ZVKAdminApp;
class ZVKAppState;
class ZVKConfigurationArea;
class ZVKFileState;
class ZVKSplashArea;
class ZVKStatusBar;
class ZVKToolbar;
class ZVKToolPanel;
class ZVKMenu;
class IStationMapping;
class UndoMediator;
class WindowStationMapping;

class ZVK_GUI : public QMainWindow, public ChangeListener {
  Q_OBJECT
 public:
  static constexpr int WIDTH = 950;
  static constexpr int HEIGHT = 723;
  static inline const QString TITLE = QStringLiteral("ZVK System Administrator 3");

  explicit ZVK_GUI(ZVKAdminApp& app, QWidget* parent = nullptr);
  ~ZVK_GUI() override;

  ZVKAdminApp& app() const { return m_app; }
  ZVKAdminApp* getApp() const { return &m_app; }
  QMainWindow* getFrame() { return this; }
  ZVKToolbar* getToolBar() const { return m_zvkToolBar; }
  ZVKToolPanel* getZVKToolPanel() const { return m_zvkToolPanel; }
  ZVKSplashArea* getSplashArea() const { return m_zvkSplashArea; }
  ZVKStatusBar* getStatusBar() const { return m_zvkStatusBar; }
  ZVKMenu* getMenu() const { return m_zvkMenu; }
  ZVKConfigurationArea* getConfigArea() const { return m_configArea; }
  void setConfigArea(ZVKConfigurationArea* area) { m_configArea = area; }
  QLabel* systemTypeLabel() const { return m_systemTypeLabel; }
  // True while the system-type label is placed in the top row.
  bool isSystemTypeShown() const;

  // Shows the system type at the right end of the top row; an empty text removes it.
  void setTitleSystemName(const QString& text);
  void stateChanged(const ChangeEvent& event) override;

  // What closing the frame runs (the menu bar's exit handler, which may keep the program
  // running). Without one, closing ends the program.
  void setExitHandler(std::function<void()> handler) { m_exitHandler = std::move(handler); }
  // Runs what listeners posted from other threads (tests).
  void drainForTest();

  // The one undo history of the pages (the Edit menu's Undo and Redo act on it).
  UndoMediator* getUndoMediator() const { return m_undoMediator.get(); }

  // --- Station mapping table (ports and extensions of programs 1311-1318) ---
  StationMappingTable& getStationMappingTable() { return m_stationMappings; }
  IStationMapping* getStationMapping() const;
  void updateStationMappings(const ZVKProgItemPtr& item) { m_stationMappings.updateStationMappings(item); }
  void releaseAllStationMappings() { m_stationMappings.releaseAllStationMappings(); }
  void removeStationMappingByProgItemNum(const QString& prog) { m_stationMappings.removeStationMappingByProgItemNum(prog); }
  // The controller's entry-index forms (an entry index is a record's number minus one).
  int getStationMappingByExtProgItem(int extension, const QString& prog) const;
  int getNextStationByExtProgItem(int entryIndex, const QString& prog) const;
  int getMappingNumber(int entryIndex) const;
  int getNextMappingNumber(int number, const QString& prog) const;

  // Dialogs that other parts of the window provide: the menu's About (and the preferences
  // command) run these; without one they do nothing.
  void setAboutDialogHook(std::function<void()> hook) { m_aboutHook = std::move(hook); }
  void setPreferencesDialogHook(std::function<void()> hook) { m_preferencesHook = std::move(hook); }
  void showAboutDialog() { if (m_aboutHook) m_aboutHook(); }
  void showPreferencesDialog() { if (m_preferencesHook) m_preferencesHook(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* createContentPane();
  void createMenuBar();
  void setTitleFromName(const QString& systemName);
  static bool showsSystem(int state);

  ZVKAdminApp& m_app;
  ZVKFileState* m_fileState = nullptr;
  ZVKAppState* m_appState = nullptr;
  QWidget* m_toolPanel = nullptr;  // the top row
  QGridLayout* m_topRow = nullptr;
  ZVKToolbar* m_zvkToolBar = nullptr;
  ZVKToolPanel* m_zvkToolPanel = nullptr;
  ZVKSplashArea* m_zvkSplashArea = nullptr;
  ZVKStatusBar* m_zvkStatusBar = nullptr;
  QLabel* m_systemTypeLabel = nullptr;
  ZVKMenu* m_zvkMenu = nullptr;
  ZVKConfigurationArea* m_configArea = nullptr;
  QString m_titleString = TITLE;
  std::function<void()> m_exitHandler;
  std::function<void()> m_aboutHook;
  std::function<void()> m_preferencesHook;
  std::unique_ptr<UndoMediator> m_undoMediator;
  StationMappingTable m_stationMappings;
  std::unique_ptr<WindowStationMapping> m_stationMapping;
  UiQueue m_ui{this};
};

}  // namespace zvk
