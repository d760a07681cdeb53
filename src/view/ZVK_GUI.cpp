/*
 * Assembles the main window and connects its parts to the application's notifiers. The constructor
 * needs the file and application states first, then builds the content pane, the menu bar, the
 * configuration area and the tool panel links in that order, since later steps use widgets made by
 * earlier ones. Afterwards stateChanged() turns events into title and system-type updates posted
 * to the window's queue. The destructor takes the listeners off again, and closing the window is
 * handed to the menu's exit handler.
 */
#include "view/ZVK_GUI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataState.h"
#include "utils/Log.h"
#include "view/Pictures.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/canvas/CanvasControl.h"
#include "view/dialogs/AboutDlg.h"
#include "view/dialogs/EditPrefsDlg.h"
#include "view/canvas/maint/ZVKMaintRequestCanvas.h"
#include "view/canvas/maint/ZVKUpdateUtilityDlg.h"
#include "view/bars/ToolPanelLink.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/bars/ZVKToolbar.h"
#include "view/mapping/WindowStationMapping.h"
#include "view/canvas/voicemail/VelloraScreens.h"
#include "view/canvas/connect/ConnectScreens.h"
#include "view/menus/ZVKMenu.h"
#include "view/undo/UndoMediator.h"
#include "view/panes/ConfigAreaInstall.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVK_GUI")

ZVK_GUI::ZVK_GUI(ZVKAdminApp& app, QWidget* parent)
    : QMainWindow(parent),
      m_app(app),
      m_undoMediator(std::make_unique<UndoMediator>()),
      m_stationMapping(std::make_unique<WindowStationMapping>(m_stationMappings, &app)) {
  // Made before the early returns below, so systemTypeLabel() has a label to give even when the
  // rest of the window isn't built. It is a hidden child here and enters the top row only through
  // setTitleSystemName().
  m_systemTypeLabel = new QLabel(this);
  m_systemTypeLabel->setTextFormat(Qt::PlainText);
  m_systemTypeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_systemTypeLabel->setFixedSize(200, 30);
  QFont typeFont(QStringLiteral("Gotthard"));
  typeFont.setPixelSize(18);
  m_systemTypeLabel->setFont(typeFont);
  m_systemTypeLabel->hide();

  m_fileState = app.getFileState();
  if (!m_fileState) {
    LOG4CXX_ERROR(logger(), "FileState not setup");
    // Returning here leaves a usable but empty window: the part pointers stay null, and the
    // destructor, drainForTest() and stateChanged() test for that.
    return;
  }
  m_appState = app.getZVKAppState();
  if (!m_appState) {
    LOG4CXX_ERROR(logger(), "AppState not setup");
    return;
  }
  m_appState->addChangeListener(this);
  m_app.addDataChangeListener(this);

  setWindowTitle(TITLE);
  setWindowIcon(QIcon(Pictures::load(QStringLiteral("/frameicon.gif"))));
  // Must precede createMenuBar(), which hands the tool bar made here to the menu. It also uses
  // m_appState without a test, relying on the check above.
  setCentralWidget(createContentPane());
  createMenuBar();
  installConfigurationArea(*this, m_app);
  linkToolPanels(*this);

  setWindowTitle(m_titleString);
  setFixedSize(WIDTH, HEIGHT);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres the window in the screen space left by task bars and docks. With 1920 by 1040 pixels
    // free from the origin the centre is (959, 519), so the window goes to (959 - 475, 519 - 361)
    // = (484, 158).
    move(area.center() - QPoint(WIDTH / 2, HEIGHT / 2));
  }
}

// The child widgets are still alive here, because the QWidget base deletes them after this body
// has run. Every registration made by the constructor and its helpers has to be undone now, or the
// notifiers would keep pointers to deleted objects. A part newly registered as a listener needs
// its removal here too.
ZVK_GUI::~ZVK_GUI() {
  if (m_appState) {
    m_appState->removeAppStateListener(this);
    if (m_zvkStatusBar) m_appState->removeAppStateListener(m_zvkStatusBar);
    if (m_zvkSplashArea) m_appState->removeAppStateListener(m_zvkSplashArea);
    if (m_zvkToolPanel) m_appState->removeAppStateListener(m_zvkToolPanel);
  }
  m_app.removeDataChangeListener(this);
  if (m_zvkMenu) {
    if (m_appState) m_appState->removeAppStateListener(m_zvkMenu);
    if (m_fileState) m_fileState->removeChangeListener(m_zvkMenu);
    m_app.removeDataChangeListener(m_zvkMenu);
  }
  if (m_zvkStatusBar) m_app.removeDataChangeListener(m_zvkStatusBar);
}

void ZVK_GUI::createMenuBar() {
  // The menu bar listens to the same three sources as the window and runs Exit on close.
  m_zvkMenu = new ZVKMenu(this, &m_app, this);
  // QMainWindow takes ownership of the menu bar.
  setMenuBar(m_zvkMenu);
  // One evaluation enables the menu items and the tool-bar buttons alike.
  m_zvkMenu->setAppToolBar(m_zvkToolBar);
  m_appState->addChangeListener(m_zvkMenu);
  m_fileState->addChangeListener(m_zvkMenu);
  m_app.addDataChangeListener(m_zvkMenu);
  m_zvkMenu->createMenus();
  installUpdateUtilityMenu(*m_zvkMenu, m_app);
  // Closing the frame thus takes the same path as the menu's Exit. setExitHandler() can replace
  // this after construction.
  m_exitHandler = [this]() { m_zvkMenu->handlerFileExit(); };
}

// Builds the top row, the middle row and the status bar from top to bottom, registering each
// listening part as soon as it exists. The splash area comes before the tool panel, which is given
// a pointer to it.
QWidget* ZVK_GUI::createContentPane() {
  auto* content = new QWidget(this);
  auto* border = new QVBoxLayout(content);
  border->setContentsMargins(0, 0, 0, 0);
  border->setSpacing(0);

  LOG4CXX_DEBUG(logger(), "m_toolPanel");
  m_toolPanel = new QWidget(content);
  m_topRow = new QGridLayout(m_toolPanel);
  // The system-type label keeps 5 pixels from the right edge.
  m_topRow->setContentsMargins(0, 0, 5, 0);
  m_topRow->setSpacing(0);
  m_zvkToolBar = new ZVKToolbar(m_toolPanel);
  m_zvkToolBar->setFixedSize(462, 30);
  m_topRow->addWidget(m_zvkToolBar, 0, 0, 1, 3, Qt::AlignLeft);
  // The tool bar spans columns 0 to 2 and is aligned left; column 0 takes the spare width, which
  // pushes the system-type label in column 4 to the right edge.
  m_topRow->setColumnStretch(0, 1);
  border->addWidget(m_toolPanel);
  LOG4CXX_DEBUG(logger(), "m_zvkToolBar");

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  m_zvkStatusBar = new ZVKStatusBar(this);
  m_appState->addChangeListener(m_zvkStatusBar);
  m_app.addDataChangeListener(m_zvkStatusBar);
  LOG4CXX_DEBUG(logger(), "m_zvkStatusBar");

  m_zvkSplashArea = new ZVKSplashArea(&m_app, content);
  if (ZVKDialogArea* area = m_zvkSplashArea->getDialogArea()) installConnectScreens(*area, m_app);
  m_appState->addChangeListener(m_zvkSplashArea);
  installCanvasScreens(*m_zvkSplashArea->getDialogArea(), m_app);
  // Help > About and Edit > Preferences open their dialogs unless a test replaced the hooks.
  if (!m_aboutHook) m_aboutHook = [this] { AboutDlg(this).exec(); };
  if (!m_preferencesHook)
    m_preferencesHook = [this] {
      // A local object, so each opening starts with a new dialog and exec() returns only when it
      // is closed.
      EditPrefsDlg dlg(this, QStringLiteral("Edit Preferences"), &m_app);
      dlg.exec();
    };
  installVelloraScreens(*m_zvkSplashArea->getDialogArea(), m_app);
  installMaintScreens(*m_zvkSplashArea->getDialogArea(), m_app);

  m_zvkToolPanel = new ZVKToolPanel(&m_app, m_zvkSplashArea, content);
  m_appState->addChangeListener(m_zvkToolPanel);
  LOG4CXX_DEBUG(logger(), "m_zvkToolPanel");

  middle->addWidget(m_zvkToolPanel);
  // The stretch of 1 gives the splash area all the spare width, while the tool panel keeps the
  // width it asks for. The row's own stretch below does the same for the height.
  middle->addWidget(m_zvkSplashArea, 1);
  border->addLayout(middle, 1);
  border->addWidget(m_zvkStatusBar);

  // The status bar counts progress against the weight of every group.
  m_zvkStatusBar->setZVKConfigArea(&m_app, 0);
  LOG4CXX_DEBUG(logger(), "m_zvkSplashArea set configArea");
  return content;
}

// Placement in the layout decides, not visibility, so the answer is right even while the window
// itself is hidden.
bool ZVK_GUI::isSystemTypeShown() const { return m_topRow && m_topRow->indexOf(m_systemTypeLabel) >= 0; }

// Changes the label in the top row, not the window title; stateChanged() passes it the system
// type. The same label is reused throughout and is only put into the layout or taken out of it.
void ZVK_GUI::setTitleSystemName(const QString& text) {
  if (!m_topRow) return;
  if (!text.isEmpty()) {
    m_systemTypeLabel->setText(text);
    // Adding it only when absent keeps repeated calls from giving the layout a second entry for
    // the label.
    if (m_topRow->indexOf(m_systemTypeLabel) < 0) {
      m_topRow->addWidget(m_systemTypeLabel, 0, 4, Qt::AlignRight);
    }
    m_systemTypeLabel->show();
  } else {
    // Removal from the layout doesn't hide a widget or change its parent, so it is hidden as well
    // and can be added again later.
    m_topRow->removeWidget(m_systemTypeLabel);
    m_systemTypeLabel->hide();
  }
  m_topRow->invalidate();
}

// True for states 5, 8 to 12, 19 and 20. In any other, such as 7 or 13, stateChanged() passes
// empty texts, which clear the label and reduce the title to TITLE.
bool ZVK_GUI::showsSystem(int state) {
  return state == 5 || (state >= 8 && state <= 12) || state == 19 || state == 20;
}

// A system named "Main" gives "ZVK System Administrator 3 - Main"; an empty name gives the bare
// title. Comparing with m_titleString avoids setting the same title again at every event.
void ZVK_GUI::setTitleFromName(const QString& systemName) {
  const QString wanted = systemName.isEmpty() ? TITLE : TITLE + QStringLiteral(" - ") + systemName;
  if (wanted != m_titleString) {
    m_titleString = wanted;
    setWindowTitle(m_titleString);
  }
}

// Name and type are read here, where the event arrives, and captured by value; the widgets are
// touched only by the posted call. An application state event refreshes label and title, a data
// event only the title, and other sources are ignored.
void ZVK_GUI::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  // Since a null source is turned away here, it can't match a null data pointer in the comparison
  // below.
  if (!source || !m_appState) return;
  const int state = m_appState->getAppState();
  const bool shows = showsSystem(state);
  if (source == static_cast<ChangeNotifier*>(m_appState)) {
    const QString name = shows ? m_app.getSystemName() : QString();
    const QString type = shows ? m_app.getSystemType() : QString();
    m_ui.post([this, name, type]() {
      setTitleSystemName(type);
      setTitleFromName(name);
    });
  } else if (source == static_cast<ChangeNotifier*>(m_app.getZVKData())) {
    const QString name = shows ? m_app.getSystemName() : QString();
    m_ui.post([this, name]() { setTitleFromName(name); });
  }
}

// This object is given m_stationMappings when it is constructed, so the header has to declare the
// table before it. The lookups below go through it, while the header's update and release methods
// change the table directly.
IStationMapping* ZVK_GUI::getStationMapping() const { return m_stationMapping.get(); }

int ZVK_GUI::getStationMappingByExtProgItem(int extension, const QString& prog) const {
  return m_stationMapping->entryIndexByExt(extension, prog);
}

int ZVK_GUI::getNextStationByExtProgItem(int entryIndex, const QString& prog) const {
  return m_stationMapping->nextEntryIndexByExt(entryIndex, prog);
}

int ZVK_GUI::getMappingNumber(int entryIndex) const { return m_stationMapping->stationExtOfEntryIndex(entryIndex); }

// Unlike getNextStationByExtProgItem(), this starts from a number and not from an entry index.
int ZVK_GUI::getNextMappingNumber(int number, const QString& prog) const {
  return m_stationMapping->nextNumber(number, prog);
}

// Drains the window's own queue first, then those of the parts that exist.
void ZVK_GUI::drainForTest() {
  m_ui.drain();
  if (m_zvkStatusBar) m_zvkStatusBar->drainForTest();
  if (m_zvkSplashArea) m_zvkSplashArea->drainForTest();
  if (m_zvkMenu) m_zvkMenu->drainForTest();
  if (m_zvkToolPanel) m_zvkToolPanel->drainForTest();
}

void ZVK_GUI::closeEvent(QCloseEvent* event) {
  if (m_exitHandler) {
    // The exit handler decides; it ends the program itself when it should.
    event->ignore();
    m_exitHandler();
    return;
  }
  // Reached only without an exit handler, as when construction stopped before createMenuBar().
  event->accept();
}

}  // namespace zvk
