/*
 * Application state events drive which card stands in the window's centre. stateChanged() reads
 * the state where the event arrives and posts it, and apply() later turns it into a card and,
 * where needed, a dialog key for ZVKDialogArea::navigate2Dlg(). Two records steer this beside the
 * layout itself: m_showingLayoutName, which may differ from the visible card, and
 * m_currentDialogName, the screen the next on-line state opens. Within the dialog area, a screen
 * change detaches the old screen from its event sources before the new one is attached, raised and
 * created.
 */
#include "view/ZVKSplashArea.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "utils/Log.h"
#include "view/GrowToContent.h"
#include "view/Pictures.h"
#include "view/canvas/ZVKCanvas.h"

namespace zvk {

ZVK_DEFINE_LOGGER(splashLogger, "ZVKSplashArea")
ZVK_DEFINE_LOGGER(dialogLogger, "ZVKDialogArea")

// --- ZVKDialogArea ---

const QStringList& ZVKDialogArea::screenKeys() {
  // Built at the first call and then shared, so the returned reference stays valid. Each key
  // serves both as the map key and as the object name of the empty screen.
  static const QStringList keys{
      QStringLiteral("SystemStatus"),  QStringLiteral("SystemReset"),    QStringLiteral("SystemUpdate"),
      QStringLiteral("DBBackup"),      QStringLiteral("DBRestore"),      QStringLiteral("DBInit"),
      QStringLiteral("VelloraImport"), QStringLiteral("VelloraMove"),    QStringLiteral("VelloraBackup"),
      QStringLiteral("VelloraRestore"), QStringLiteral("VelloraInit"),   QStringLiteral("VelloraUpdate"),
      QStringLiteral("BackupCF"),      QStringLiteral("RestoreCF"),      QStringLiteral("InitTollRest"),
      QStringLiteral("InitCIDLog"),    QStringLiteral("ResetStnPort"),   QStringLiteral("AddressBook"),
      QStringLiteral("SystemConnect"), QStringLiteral("RecentConnect")};
  return keys;
}

ZVKDialogArea::ZVKDialogArea(ZVKAdminApp* app, QWidget* parent) : QWidget(parent), m_app(app) {
  // A screen keeps the room its controls need: where it is wider or taller than the area,
  // the area scrolls.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("DialogScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The holder fills the area when there is room and is scrolled only when its minimum size
  // exceeds it.
  scroll->setWidgetResizable(true);
  auto* holder = new QWidget;
  // The layout is put on the holder before setWidget(), as QScrollArea requires; setWidget() then
  // takes ownership of the holder.
  m_cards = new QStackedLayout(holder);
  scroll->setWidget(holder);
  outer->addWidget(scroll);
  // Without an application the card layout exists but holds no screens, so getDlg() returns null
  // for every key until setDlg() adds one.
  if (!app) return;
  m_appState = app->getZVKAppState();
  for (const QString& key : screenKeys()) {
    // A plain QWidget is neither a ChangeListener nor a ZVKCanvas, so navigating to such a
    // placeholder only shows an empty card.
    auto* screen = new QWidget(this);
    screen->setObjectName(key);
    m_cards->addWidget(screen);
    m_screens.insert(key, screen);
  }
}

// The new screen takes over the old one's role before the old one goes. A null screen or the one
// already there changes nothing.
void ZVKDialogArea::setDlg(const QString& key, QWidget* screen) {
  QWidget* old = m_screens.value(key, nullptr);
  if (old == screen || !screen) return;
  // The old screen must leave the listener lists before it is deleted, or the sources would call a
  // dead object. The new one is attached only while a key is current; after navigate2Dlg() with an
  // empty key it waits for the next navigation.
  if (old == m_currentScreen) {
    detach(old);
    m_currentScreen = screen;
    if (!m_currentKey.isEmpty()) attach(screen);
  }
  m_cards->addWidget(screen);
  if (old) {
    // The replacement is raised before the old card is removed; otherwise the layout would pick
    // some other card by itself.
    if (m_cards->currentWidget() == old) m_cards->setCurrentWidget(screen);
    m_cards->removeWidget(old);
    // Deletion waits for the event loop, so a screen replaced from within one of its own handlers
    // can still return from it.
    old->deleteLater();
  }
  m_screens.insert(key, screen);
}

// Undoes attach(). A null screen, or one that doesn't listen, fails the cast and is passed over.
void ZVKDialogArea::detach(QWidget* screen) {
  // ChangeListener is a second base beside QWidget, so the cast goes across the class hierarchy
  // and needs dynamic_cast.
  auto* listener = dynamic_cast<ChangeListener*>(screen);
  if (!listener || !m_app) return;
  m_app->removeDataChangeListener(listener);
  // attach() makes no L2 registration; this removes one made elsewhere on the screen's behalf.
  m_app->removeL2ChangeListener(listener);
  if (m_appState) m_appState->removeAppStateListener(listener);
  if (auto* canvas = qobject_cast<ZVKCanvas*>(screen)) canvas->unRegisterEvents();
}

// Removed first, so a screen shown again is registered once.
void ZVKDialogArea::attach(QWidget* screen) {
  auto* listener = dynamic_cast<ChangeListener*>(screen);
  if (!listener || !m_app) return;
  m_app->removeDataChangeListener(listener);
  m_app->addDataChangeListener(listener);
  if (m_appState) {
    m_appState->removeAppStateListener(listener);
    m_appState->addChangeListener(listener);
  }
}

// Moves the registrations from the current screen to the requested one, then raises and creates
// it. An unknown key is logged and leaves everything as it was.
void ZVKDialogArea::navigate2Dlg(const QString& key) {
  if (key.isEmpty()) {
    LOG4CXX_DEBUG(dialogLogger(), "Navigate away from Dialog");
    if (!m_currentKey.isEmpty()) {
      // Only the registrations and the key go: the card stays raised and m_currentScreen still
      // points to it, which lets setDlg() recognise it later.
      detach(m_screens.value(m_currentKey, nullptr));
      m_currentKey.clear();
    }
    return;
  }
  LOG4CXX_DEBUG(dialogLogger(), "Navigate Dialog: dlgName = " << key);
  QWidget* screen = getDlg(key);
  if (!screen) {
    LOG4CXX_ERROR(dialogLogger(), "DlgCanvas requested doesn't exist:  " << key);
    return;
  }
  m_currentScreen = screen;
  if (m_currentKey.isEmpty()) {
    m_currentKey = key;
  } else if (m_currentKey.compare(key, Qt::CaseInsensitive) != 0) {
    // The screen to detach is looked up by the old key, since m_currentScreen already names the
    // new one. Going to the same key again skips this, and attach() registers the screen anew.
    detach(m_screens.value(m_currentKey, nullptr));
    m_currentKey = key;
  }
  attach(screen);
  // Only the shown screen asks for room; the others would give it the room of the largest.
  for (QWidget* other : m_screens)
    other->setSizePolicy(other == screen ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
  m_cards->setCurrentWidget(screen);
  // Runs at every navigation, also to the screen already shown. It comes before growToContent(),
  // which has to measure the controls that are then in place.
  if (auto* canvas = qobject_cast<ZVKCanvas*>(screen)) canvas->create();
  // A screen's controls keep their sizes where those hold their texts and fonts.
  growToContent(screen);
}

// Only clearCanvas() is called here; the widgets stay in the stack under their keys, and the
// current key and its registrations don't change.
void ZVKDialogArea::closeDialogs() {
  // The connect screens close themselves; every other screen is taken down, so the next
  // session builds it afresh for its system.
  for (auto it = m_screens.cbegin(); it != m_screens.cend(); ++it) {
    if (it.key() == u"AddressBook" || it.key() == u"SystemConnect" || it.key() == u"RecentConnect") continue;
    if (auto* canvas = qobject_cast<ZVKCanvas*>(it.value())) canvas->clearCanvas();
  }
}

// --- ZVKSplashArea ---

ZVKSplashArea::ZVKSplashArea(ZVKAdminApp* app, QWidget* parent) : QWidget(parent), m_app(app) {
  // Without an application m_cards stays null, which is why the methods that can be called from
  // outside test it or the dialog area first.
  if (!app) return;
  m_appState = app->getZVKAppState();
  m_cards = new QStackedLayout(this);
  m_configArea = new QWidget(this);
  m_configArea->setObjectName(QStringLiteral("ConfigArea"));
  m_cards->addWidget(m_configArea);

  const QPixmap picture = Pictures::load(QStringLiteral("/ZVK Splash Screen.gif"));
  LOG4CXX_DEBUG(splashLogger(), "imageURL " << (picture.isNull() ? QStringLiteral("null")
                                                                  : QStringLiteral(":/pictures/ZVK Splash Screen.png")));
  m_splash = new QWidget(this);
  m_splash->setObjectName(QStringLiteral("Splash"));
  auto* box = new QVBoxLayout(m_splash);
  auto* label = new QLabel(m_splash);
  label->setPixmap(picture);
  label->setAlignment(Qt::AlignCenter);
  box->addWidget(label);
  m_cards->addWidget(m_splash);

  m_dialogArea = new ZVKDialogArea(app, this);
  m_dialogArea->setObjectName(QStringLiteral("DialogArea"));
  m_cards->addWidget(m_dialogArea);
  // The starting card agrees with the initial values of m_showingLayoutName, "Splash", and
  // m_lastState, 4, which is a splash state.
  m_cards->setCurrentWidget(m_splash);
}

void ZVKSplashArea::setZVKConfigArea(QWidget* area) {
  if (!m_cards || !area || area == m_configArea) return;
  // Taken before the stack changes, so the new area is raised only if the old one was on screen;
  // the swap never pulls the configuration area over another card.
  const bool shown = m_cards->currentWidget() == m_configArea;
  m_cards->addWidget(area);
  if (shown) m_cards->setCurrentWidget(area);
  m_cards->removeWidget(m_configArea);
  m_configArea->deleteLater();
  m_configArea = area;
}

// Asks the layout and not m_showingLayoutName, because apply() lets the two differ while
// connecting.
QString ZVKSplashArea::visibleCard() const {
  if (!m_cards) return {};
  QWidget* w = m_cards->currentWidget();
  if (w == m_configArea) return QStringLiteral("ConfigArea");
  if (w == m_dialogArea) return QStringLiteral("DialogArea");
  return QStringLiteral("Splash");
}

// Prepares the screen inside the dialog area without raising that card. An empty key leaves the
// current screen but keeps the remembered name.
void ZVKSplashArea::navigate2Dialog(const QString& key) {
  if (!key.isEmpty()) m_currentDialogName = key;
  if (m_dialogArea) m_dialogArea->navigate2Dlg(key);
}

void ZVKSplashArea::showDialogOverConfigArea(const QString& key) {
  navigate2Dialog(key);
  if (m_dialogArea) showCard(m_dialogArea, QStringLiteral("DialogArea"));
}

void ZVKSplashArea::showConfigAreaOffLine() {
  if (!m_appState || m_appState->getAppState() != ZVKAppState::APP_OFFLINE) return;
  if (m_cards && m_cards->currentWidget() != m_configArea) {
    showCard(m_configArea, QStringLiteral("ConfigArea"));
    // The next on-line state then opens the status screen, not the screen just covered.
    m_currentDialogName = QStringLiteral("SystemStatus");
  }
}

// Keeps the card and its recorded name together. Code that wants them to differ has to set them
// separately, as apply() does for states 6, 7, 13 and 21.
void ZVKSplashArea::showCard(QWidget* card, const QString& name) {
  m_cards->setCurrentWidget(card);
  m_showingLayoutName = name;
}

void ZVKSplashArea::stateChanged(const ChangeEvent& event) {
  if (!m_appState || event.getSource() != static_cast<ChangeNotifier*>(m_appState)) return;
  const int state = m_appState->getAppState();
  const bool editOnline = m_app->isEditOnline();
  // State and edit mode are captured by value, so each posted call acts on the state its event
  // found, even if the application has moved on since.
  m_ui.post([this, state, editOnline]() { apply(state, editOnline); });
}

// Maps the state number to a card. The previous state matters only for state 5, yet it is recorded
// for every state, even those that change no card.
void ZVKSplashArea::apply(int state, bool editOnline) {
  const int previous = m_lastState;
  m_lastState = state;
  auto enableTabSets = [this](bool on) {
    // Without a connected enabler the request is dropped, not remembered for one connected later.
    if (m_enableTabSets) m_enableTabSets(on);
  };
  auto online = [&]() {
    if (editOnline) {
      showCard(m_configArea, QStringLiteral("ConfigArea"));
      m_currentDialogName = QStringLiteral("SystemStatus");
      return;
    }
    LOG4CXX_DEBUG(splashLogger(), "LayoutName = " << (m_showingLayoutName.isNull() ? QStringLiteral("null")
                                                                                   : m_showingLayoutName));
    // Example: 7 records "ConfigArea", so a following 8 opens SystemStatus and records
    // "DialogArea". A 9 after that finds "DialogArea" and leaves the screen the user has chosen
    // since.
    if (m_showingLayoutName.compare(QStringLiteral("DialogArea"), Qt::CaseInsensitive) != 0) {
      m_dialogArea->navigate2Dlg(m_currentDialogName);
      showCard(m_dialogArea, QStringLiteral("DialogArea"));
    }
  };
  switch (state) {
    case 3:
      LOG4CXX_DEBUG(splashLogger(), "Entered Start State. Should never see this.");
      break;
    case 4: case 14: case 15: case 16: case 17: case 18:
      m_currentDialogName = QStringLiteral("SystemStatus");
      // They stay disabled until state 5, 8, 11 or 19 enables them again.
      enableTabSets(false);
      LOG4CXX_DEBUG(splashLogger(), "splash panel dimensions: " << m_splash->width() << " : " << m_splash->height());
      showCard(m_splash, QStringLiteral("Splash"));
      break;
    case 5:
      enableTabSets(true);
      // A connection with the configuration that failed goes back off line: the connect
      // screen stays, showing why, until the user connects again or picks a page.
      if (previous == 7 && m_cards->currentWidget() == m_dialogArea) {
        m_currentDialogName = QStringLiteral("SystemStatus");
        break;
      }
      [[fallthrough]];
    case 22:
      showCard(m_configArea, QStringLiteral("ConfigArea"));
      m_currentDialogName = QStringLiteral("SystemStatus");
      break;
    case 6: case 7: case 13: case 21:
      LOG4CXX_DEBUG(splashLogger(), "Show dialogArea");
      // Set directly, not through showCard(), which would record "DialogArea" and make online()
      // skip the status screen.
      m_cards->setCurrentWidget(m_dialogArea);
      // Kept as "ConfigArea" on purpose: the next on-line state then shows the status screen.
      m_showingLayoutName = QStringLiteral("ConfigArea");
      m_currentDialogName = QStringLiteral("SystemStatus");
      break;
    case 8: case 11: case 19:
      enableTabSets(true);
      online();
      break;
    // Same choice of card as state 8, but the tab sets keep their condition: going from 4 straight
    // to 9 leaves them disabled.
    case 9: case 10: case 12:
      online();
      break;
    case 20:
      break;
    default:
      LOG4CXX_ERROR(splashLogger(), "ZVKSplashArea:  unknown appstate");
  }
}

}  // namespace zvk
