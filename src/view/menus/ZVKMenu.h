#pragma once
// The main window's menu bar: Start, Edit, Program, Tools, Report and Help. Every item
// outside Edit carries a command word that the bar's own dispatcher turns into a handler or
// a configuration page; the bar enables its items by the application state, the file state
// and the selected page's unsaved edits, and rebuilds the submenus that differ between the
// ZVK-40 and the ZVK-80/160.
#include <QMenuBar>
#include <QPointer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"
#include "view/menus/MenuTables.h"

class QAction;
class QMenu;

namespace zvk {

class IMenuConfigArea;
class IMenuPage;
class IToolbarMenu;
class ZVKAdminApp;
class ZVKSplashArea;
class ZVKToolbar;
class ZVK_GUI;

class ZVKMenu : public QMenuBar, public ChangeListener {
 public:
  // Both the frame and the application are required ("Invalid construction").
  ZVKMenu(QWidget* parentFrame, ZVKAdminApp* app, ZVK_GUI* gui);
  ~ZVKMenu() override;

  // The tool bar whose buttons the enabling drives and whose clicks run the handlers here.
  void setAppToolBar(ZVKToolbar* toolBar);
  // The configuration area that page commands, Start Edit and Retrieve act on.
  void setConfigArea(IMenuConfigArea* area) { m_configArea = area; }
  void createMenus();
  // Rebuilds the system-type submenus when the system type changed.
  void updateMenus();
  // Relabels the Toll Restriction items for the toll-restriction type.
  void updateNewSysType(const QString& type);
  void stateChanged(const ChangeEvent& event) override;
  // The dispatcher: runs the command of the chosen item.
  void actionPerformed(QAction* action);
  void dispatch(const QString& word);

  // Handlers (also called by the tool bar, the tool panels and closing the window).
  void handlerFileNew(const QString& systemType);
  void handlerFileOpen();
  bool handlerFileSave();
  bool handlerFileSaveAs();
  void handlerFileImport();
  void handlerFileProperties() {}
  void handlerFileExit();
  void handlerEditPreferences();
  void handlerStartEdit();
  void handlerStopEdit();
  void handlerHelpAbout();
  void handlerEditAddressBook();
  void handlerSystemConnect();
  void handlerRecentConnect();
  bool handlerDisconnect();
  void handlerConnectSend();
  void handlerConnectRetrieve();
  void handlerStopRetrieveSend();
  void handlerOnlineOperation(const QString& screenKey);
  void handlerBackupVellora();
  void handlerRestoreVellora();
  void handlerImportVellora();
  void handlerCopyVellora();
  void handlerUpdateVellora();
  void handlerInitializeVellora();
  void handlerSwapStations();
  void handlerSwapLines();
  void handlerHardwareCompReport();
  void handlerSystemStatus();

  // Enables items and tool-bar buttons for the given states (the listener runs it).
  void updateEnabledState(int fileState, int appState, bool pageChanged);

  // The questions before closing, disconnecting and exiting; true when the caller may go on.
  // With `inAnyState` the question comes whenever something is unsaved or unsent, not only
  // in the states where editing happens (exit must never drop changes unasked).
  bool confirmSaveChanges(bool inAnyState = false);
  bool confirmUnsentChanges(const QString& action, bool inAnyState = false);

  // Checks a chosen path; on success records it and its folder.
  bool validateFileName(const QString& path, bool mustExist);
  QString chosenFile() const { return m_chosenFile; }
  QString currentFolder() const { return m_currentFolder; }

  // The item or menu that follows the state.
  QAction* itemAction(menus::Item item) const;
  QMenu* systemMenu() const { return m_systemSubMenu; }
  QMenu* linesMenu() const { return m_linesSubMenu; }
  QMenu* tollRestMenu() const { return m_tollRestSubMenu; }
  // The action carrying a command word (first found), for tests and the tool bar.
  QAction* findCommand(const QString& word) const;
  bool isPageChanged() const { return m_pageChanged; }
  // What ends the program; by default the event loop's exit with status 0.
  void setExitApp(std::function<void()> exitApp) { m_exitApp = std::move(exitApp); }
  void drainForTest() { m_ui.drain(); }

 private:
  QMenu* addMenu(QWidget* parent, const QString& label, const QString& description);
  QAction* addItem(QMenu* menu, const QString& label, const QString& word, const QString& description);
  void createStartMenu();
  void createEditMenu();
  void createProgramMenu();
  void createUtilitiesMenu();
  void createReportMenu();
  void createHelpMenu();
  QMenu* createPageSubMenu(QMenu* parent, const menus::PageSubMenu& sub, int index);
  void resetSystemSlotsSubMenu();
  void resetSystemTimersSubMenu();
  void resetLinesConfigSubMenu();
  void replaceSubMenu(QMenu* parent, QMenu*& field, const menus::PageSubMenu& sub, int index);
  void updateVelloraItems();
  // Writes the changed page into the configuration; false when the page refused its edits
  // (it then keeps them and stays the changed page).
  bool commitChangedPage();
  // A new file chooser's starting folder, from the documents folder and "DatabaseBackup".
  void resetCurrentFolder();
  void rememberFolder();
  QString chooseFileOpen();
  QString chooseBackupFile();
  void showKey(const QString& key);
  // Shows an operation screen only while connected; `notConnected` is the error logged else.
  void showOnlineKey(const QString& key, const QString& notConnected);
  void showConnectKey(const QString& key);
  void openSwapDialog(int mode, const QString& title);
  void showDisconnectError();
  void runHandler(const menus::Command& command);

  QWidget* m_parentFrame;
  ZVKAdminApp* m_app;
  ZVK_GUI* m_gui;
  ZVKSplashArea* m_splashArea = nullptr;
  QPointer<ZVKToolbar> m_toolBar;  // the window may delete it first
  std::unique_ptr<IToolbarMenu> m_toolBarHandlers;
  IMenuConfigArea* m_configArea = nullptr;
  // State listeners are called on whatever thread raised the change (an update or engine
  // thread for the application state); the menu reads these on the user-interface thread.
  std::atomic<int> m_fileState{0};
  std::atomic<int> m_appState{4};
  std::atomic<bool> m_pageChanged{false};
  IMenuPage* m_changedPage = nullptr;  // user-interface thread only
  QString m_systemType;
  QString m_tollType = QStringLiteral("US");
  QString m_currentFolder;
  QString m_chosenFile;
  // Why validateFileName last refused a name it could not create; empty for any other refusal.
  QString m_createError;
  std::function<void()> m_exitApp;

  std::map<menus::Item, QAction*> m_items;
  QAction* m_velloraItems[4] = {};
  QMenu* m_programMenu = nullptr;
  QMenu* m_systemSubMenu = nullptr;
  QMenu* m_linesSubMenu = nullptr;
  QMenu* m_stationsSubMenu = nullptr;
  QMenu* m_systemSlotsSubMenu = nullptr;
  QMenu* m_systemTimersSubMenu = nullptr;
  QMenu* m_linesConfigSubMenu = nullptr;
  QMenu* m_tollRestSubMenu = nullptr;
  UiQueue m_ui{this};
};

}  // namespace zvk
