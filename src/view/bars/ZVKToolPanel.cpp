/*
 * Builds the three lists of tool buttons and decides which one the window shows. Each list is made
 * from a table of rows, and its buttons are known by their action command; a click marks the
 * button and then runs that command. The Start and Online lists listen to the application state
 * themselves and enable or disable their buttons, while the Prog list is told its state by
 * ZVKToolPanel::apply. State and flags are read on the thread that raises the event and the
 * widgets change later through each object's own queue. The shown card and its name change
 * together in show, and other methods rely on that name.
 */
#include "view/bars/ZVKToolPanel.h"

#include <QGridLayout>
#include <QPainter>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/ViewStyle.h"
#include "view/bars/ZVKToolButton.h"

namespace zvk {

ZVK_DEFINE_LOGGER(panelLogger, "ZVKToolPanel")
ZVK_DEFINE_LOGGER(startLogger, "ZVKStartToolPanel")
ZVK_DEFINE_LOGGER(onlineLogger, "ZVKOnlineToolPanel")
ZVK_DEFINE_LOGGER(progLogger, "ZVKProgToolPanel")

namespace {

// A thin line along the list's right edge.
class RightEdgeLine : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), style::TOOL_PANEL_COLOR);
  }
};

// A row without an action command becomes a heading. Commands are compared exactly, so the blank
// at the end of "New Connection " is part of the command and must be given in a lookup too.
const std::vector<ZVKToolList::Row>& startRows() {
  static const std::vector<ZVKToolList::Row> rows{
      {QStringLiteral("On Line"), {}, {}},
      {QStringLiteral("New Connection "), QStringLiteral("Make a New Connection to a ZVK System"),
       QStringLiteral("New Connection ")},
      {QStringLiteral("Recent Connections"), QStringLiteral("List of Recently Connected ZVK Systems"),
       QStringLiteral("Recent Connections")},
      {QStringLiteral("System Directory"), QStringLiteral("Directory of ZVK Systems for Adminstration"),
       QStringLiteral("System Directory")},
      {QStringLiteral("Off Line"), {}, {}},
      {QStringLiteral("New ZVK-40"), QStringLiteral("New ZVK-40 File"), QStringLiteral("New ZVK-40")},
      {QStringLiteral("New ZVK-80/160"), QStringLiteral("New ZVK-80/160 File"), QStringLiteral("New ZVK-80/160")},
      {QStringLiteral("Open"), QStringLiteral("Open File"), QStringLiteral("Open")},
  };
  return rows;
}

// Texts repeat, as with the two Backup rows, so only the command tells the buttons apart. The
// Vellora commands are listed a second time in ZVKOnlineToolPanel::setButtonsEnabled; a new or
// renamed one has to be changed in both places if the modem rule is to cover it.
const std::vector<ZVKToolList::Row>& onlineRows() {
  static const std::vector<ZVKToolList::Row> rows{
      {QStringLiteral("System"), {}, {}},
      {QStringLiteral("Status"), QStringLiteral("ZVK System Status"), QStringLiteral("StatusSystem")},
      {QStringLiteral("Reset"), QStringLiteral("Reset ZVK System"), QStringLiteral("ResetSys")},
      {QStringLiteral("Update"), QStringLiteral("Update ZVK System Software"), QStringLiteral("UpdateSys")},
      {QStringLiteral("Database"), {}, {}},
      {QStringLiteral("Edit"), QStringLiteral("Edit Database Online"), QStringLiteral("EditDB")},
      {QStringLiteral("Backup"), QStringLiteral("Backup Database to PC"), QStringLiteral("BackupDB")},
      {QStringLiteral("Restore"), QStringLiteral("Restore Database from PC"), QStringLiteral("RestoreDB")},
      {QStringLiteral("Initialize"), QStringLiteral("Initialize Database on System"), QStringLiteral("InitDB")},
      {QStringLiteral("Vellora"), {}, {}},
      {QStringLiteral("Backup"), QStringLiteral("Backup Vellora to PC"), QStringLiteral("BackupVRB")},
      {QStringLiteral("Restore"), QStringLiteral("Restore Vellora from PC"), QStringLiteral("RestoreVRB")},
      {QStringLiteral("Import"), QStringLiteral("Import Vellora Greeting"), QStringLiteral("ImportVRB")},
      {QStringLiteral("Maintenance"), QStringLiteral("Vellora Mailbox Maintenance"), QStringLiteral("MoveVRB")},
      {QStringLiteral("Prompt Update"), QStringLiteral("Update Vellora Prompts"), QStringLiteral("UpdateVRB")},
      {QStringLiteral("Initialize"), QStringLiteral("Initialize Vellora CF"), QStringLiteral("InitVRB")},
      {QStringLiteral("Utilities"), {}, {}},
      {QStringLiteral("CF Backup"), QStringLiteral("Backup Database to CF"), QStringLiteral("CF Backup")},
      {QStringLiteral("CF Restore"), QStringLiteral("Restore Database from CF"), QStringLiteral("CF Restore")},
      {QStringLiteral("Init Toll Restrictions"), QStringLiteral("Initialize Toll Restrictions"),
       QStringLiteral("Init Toll Restrictions")},
      {QStringLiteral("Init CID Logs"), QStringLiteral("Initialize Caller-ID Logs"), QStringLiteral("Init CID Logs")},
      {QStringLiteral("Reset Station Port"), QStringLiteral("Reset Station Port"), QStringLiteral("Reset Station Port")},
  };
  return rows;
}

std::vector<ZVKToolList::Row> progRows() {
  // Tool tips name the area of each heading ("Navigate to System Ports Pages").
  std::vector<ZVKToolList::Row> rows;
  auto heading = [&](const char* text) { rows.push_back({QString::fromLatin1(text), {}, {}}); };
  // The program group's key serves as the action command, which keeps the four Config buttons
  // distinct.
  auto button = [&](const char* text, const char* tip, const char* group) {
    rows.push_back({QString::fromLatin1(text), QString::fromLatin1(tip), QString::fromLatin1(group)});
  };
  heading("System");
  button("Config", "Navigate to System Configuration Pages", PageCatalogue::PROG_GROUP_SYSCONFIG);
  button("Options", "Navigate to System Options Pages", PageCatalogue::PROG_GROUP_SYSOPTIONS);
  button("Ports", "Navigate to System Ports Pages", PageCatalogue::PROG_GROUP_SYSSLOTS);
  button("Numbering", "Navigate to System Numbering Pages", PageCatalogue::PROG_GROUP_SYSNUMBERING);
  button("Class of Service", "Navigate to System Class of Service Pages", PageCatalogue::PROG_GROUP_SYSCOS);
  button("Timers", "Navigate to System Timers Pages", PageCatalogue::PROG_GROUP_SYSTIMERS);
  button("Speed Dial", "Navigate to System Speed Dial Pages", PageCatalogue::PROG_GROUP_SYSSPEEDDIAL);
  button("VoIP", "Navigate to System VoIP Pages", PageCatalogue::PROG_GROUP_SYSVOIP);
  button("Voice Mail", "Navigate to System Voice Mail Pages", PageCatalogue::PROG_GROUP_SYSVOICEMAIL);
  button("Automation", "Navigate to System Automation Pages", PageCatalogue::PROG_GROUP_SYSHOMEAUTO);
  heading("Stations");
  button("Config", "Navigate to Stations Configuration Pages", PageCatalogue::PROG_GROUP_STNCONFIG);
  button("Department Groups", "Navigate to Stations Department Groups Pages", PageCatalogue::PROG_GROUP_STNUCDGROUPS);
  button("DSS Consoles", "Navigate to Stations DSS Consoles Pages", PageCatalogue::PROG_GROUP_STNDSSCONSOLES);
  button("Text Messages", "Navigate to Stations Text Messages Pages", PageCatalogue::PROG_GROUP_STNTEXTMSGS);
  heading("Lines");
  button("Config", "Navigate to Lines Configuration Pages", PageCatalogue::PROG_GROUP_LINESCONFIG);
  button("Groups", "Navigate to Lines Groups Pages", PageCatalogue::PROG_GROUP_LINESGROUPS);
  button("DID", "Navigate to Lines DID Pages", PageCatalogue::PROG_GROUP_LINESDIDTRANS);
  button("Access Codes", "Navigate to Lines Access Codes Pages", PageCatalogue::PROG_GROUP_LINESACCESSCODES);
  button("Toll Restriction", "Navigate to Lines Toll Restriction Pages", PageCatalogue::PROG_GROUP_LINESTOLLREST);
  button("Caller ID", "Navigate to Lines Caller ID Pages", PageCatalogue::PROG_GROUP_LINESCALLERID);
  button("Schedules", "Navigate to Lines Schedules Pages", PageCatalogue::PROG_GROUP_LINESSCHEDULE);
  heading("Vellora");
  button("Config", "Navigate to Voice Mail Configuration Pages", PageCatalogue::PROG_GROUP_VMCONFIG);
  button("Routing Mailboxes", "Navigate to Voice Mail Routing Pages", PageCatalogue::PROG_GROUP_VMROUTING);
  button("Dial Actions", "Navigate to Voice Mail Dial Actions Pages", PageCatalogue::PROG_GROUP_VMDIALACTIONS);
  return rows;
}

// Compares addresses, so only the application's own state object matches. A true result also means
// the application is not null, and callers use it on that ground.
bool isStateEvent(const ChangeEvent& event, ZVKAdminApp* app) {
  return app && event.getSource() && event.getSource() == static_cast<ChangeNotifier*>(app->getZVKAppState());
}

}  // namespace

// --- ZVKToolList ---

ZVKToolList::ZVKToolList(ZVKAdminApp* app, const std::vector<Row>& rows, QWidget* parent)
    : QWidget(parent), m_app(app) {
  auto* grid = new QGridLayout(this);
  // The items' column and the edge line's column fill the panel's width between them.
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  int row = 0;
  for (const Row& r : rows) {
    QWidget* item = nullptr;
    if (r.actionCommand.isEmpty()) {
      item = new ZVKToolLabel(r.text, this);
    } else {
      auto* tb = new ZVKToolButton(r.text, r.toolTip, r.actionCommand, this);
      ZVKToolPanelButton* b = tb->getButton();
      // Kept in row order without the headings; selectHomeBtn takes the first entry.
      m_buttons.push_back(b);
      connect(b, &QAbstractButton::clicked, this, [this, b]() { clicked(b); });
      item = tb;
    }
    grid->addWidget(item, row++, 0, Qt::AlignLeft | Qt::AlignTop);
  }
  // The last row takes the remaining height, so the list stays at the top.
  grid->setRowStretch(row - 1, 1);
  auto* edge = new RightEdgeLine(this);
  edge->setFixedWidth(1);
  // After the loop row equals the number of items, 8 for the Start list, so the line spans the
  // whole column.
  grid->addWidget(edge, 0, 1, row, 1);
}

ZVKToolPanelButton* ZVKToolList::button(const QString& actionCommand) const {
  for (ZVKToolPanelButton* b : m_buttons) {
    if (b->actionCommand() == actionCommand) return b;
  }
  return nullptr;
}

// The old button is unmarked first, so at most one is marked in a list. Null is allowed and leaves
// nothing selected. This only marks; no command is run.
void ZVKToolList::select(ZVKToolPanelButton* button) {
  if (m_selected) m_selected->setSelected(false);
  m_selected = button;
  m_selectedCommand = button ? button->actionCommand() : QString();
  if (button) button->setSelected(true);
}

void ZVKToolList::clicked(ZVKToolPanelButton* button) {
  // Selection comes first, so the new button and selectedCommand are already in place while the
  // command runs.
  select(button);
  runCommand(button->actionCommand());
}

// The first button, not the first heading: "New Connection " on Start, Status on Online and the
// system Config on Prog.
void ZVKToolList::selectHomeBtn() { select(m_buttons.empty() ? nullptr : m_buttons.front()); }

void ZVKToolList::selectNone() { select(nullptr); }

bool ZVKToolList::selectCommand(const QString& actionCommand) {
  ZVKToolPanelButton* found = button(actionCommand);
  // An unknown command leaves the present selection alone, whereas selectAndRun would clear it.
  if (!found) return false;
  select(found);
  return true;
}

// --- Start ---

ZVKStartToolPanel::ZVKStartToolPanel(ZVKAdminApp* app, QWidget* parent) : ZVKToolList(app, startRows(), parent) {}

// Does from code what a click does to the highlight, then sends the signal. If no button has the
// command, the selection is cleared but the signal still goes out.
void ZVKStartToolPanel::selectAndRun(const QString& command) {
  select(button(command));
  emit toolButtonPressed(command);
}

void ZVKStartToolPanel::setButtonsEnabled(bool enabled) {
  for (ZVKToolPanelButton* b : buttons()) {
    b->setEnabled(enabled);
    // Qt takes the keyboard focus from a widget that is disabled, so it is given back to the
    // selected button once the list works again.
    if (enabled && b->actionCommand() == selectedCommand()) b->setFocus();
  }
}

void ZVKStartToolPanel::stateChanged(const ChangeEvent& event) {
  if (!isStateEvent(event, m_app)) return;
  const int state = m_app->getZVKAppState()->getAppState();
  // The state travels by value, so this call acts on the state of its own event even if others
  // have followed.
  m_ui.post([this, state]() {
    LOG4CXX_DEBUG(startLogger(), "State changed: " << state);
    // Just the two connecting states lock the list; in any other state it can be used.
    setButtonsEnabled(state != ZVKAppState::APP_CONNECTING_NODATA && state != ZVKAppState::APP_CONNECTING_WDATA);
  });
}

// --- Online ---

ZVKOnlineToolPanel::ZVKOnlineToolPanel(ZVKAdminApp* app, QWidget* parent) : ZVKToolList(app, onlineRows(), parent) {
  // Marks Status without running it.
  selectHomeBtn();
}

void ZVKOnlineToolPanel::setButtonsEnabled(bool enabled) {
  static const QStringList vellora{QStringLiteral("BackupVRB"), QStringLiteral("RestoreVRB"),
                                   QStringLiteral("ImportVRB"), QStringLiteral("MoveVRB"),
                                   QStringLiteral("InitVRB"),   QStringLiteral("UpdateVRB")};
  // Over a modem the voice-mail transfers are too slow to offer.
  const bool modem = m_app && m_app->getConnectionType() == 3;
  for (ZVKToolPanelButton* b : buttons()) {
    b->setEnabled(enabled && !(modem && vellora.contains(b->actionCommand())));
  }
}

void ZVKOnlineToolPanel::stateChanged(const ChangeEvent& event) {
  if (!isStateEvent(event, m_app)) return;
  const int state = m_app->getZVKAppState()->getAppState();
  // Taken together with the state, so both describe the same moment. It is true only when the
  // application is neither editing online nor connected for an update.
  const bool busyOffLimits = !m_app->isEditOnline() && !m_app->isUpdateConnect();
  m_ui.post([this, state, busyOffLimits]() {
    LOG4CXX_DEBUG(onlineLogger(), "State changed: " << state);
    switch (state) {
      case 9: case 10: case 12: case 20: case 23:
        // When the flag is false the buttons keep their present condition; this branch never
        // enables them.
        if (busyOffLimits) setButtonsEnabled(false);
        break;
      default:
        // Any state not listed above unlocks the list, though the modem rule still holds back the
        // Vellora buttons.
        setButtonsEnabled(true);
    }
  });
}

// --- Prog ---

ZVKProgToolPanel::ZVKProgToolPanel(ZVKAdminApp* app, QWidget* parent) : ZVKToolList(app, progRows(), parent) {
  // Locked until apply passes on a state that allows editing. The selection below still shows,
  // since pictureName gives a disabled button its selected picture.
  setButtonsEnabled(false);
  selectHomeBtn();
}

// Runs in the caller's thread without a queue; apply calls it when already on the user-interface
// thread. State 3 and unknown values are logged and leave the buttons unchanged.
void ZVKProgToolPanel::setAppState(int state) {
  switch (state) {
    case 5: case 8: case 9: case 10: case 11: case 12: case 19:
      setButtonsEnabled(true);
      break;
    case 4: case 6: case 7: case 13: case 14: case 15: case 16: case 17: case 18: case 20:
      setButtonsEnabled(false);
      break;
    case 3:
      LOG4CXX_DEBUG(progLogger(), "Entered Start State. Should never see this.");
      break;
    default:
      LOG4CXX_ERROR(progLogger(), "ZVKProgToolPanel:  unknown appstate");
  }
}

void ZVKProgToolPanel::setButtonsEnabled(bool enabled) {
  for (ZVKToolPanelButton* b : buttons()) b->setEnabled(enabled);
  // Must follow the loop, which would otherwise enable the Automation button again. It stays off
  // whenever the application reports 1900 as not supported.
  if (m_app && m_app->isProgNotSupported(QStringLiteral("1900"))) {
    if (ZVKToolPanelButton* b = button(QLatin1String(PageCatalogue::PROG_GROUP_SYSHOMEAUTO))) b->setEnabled(false);
  }
}

// --- The card panel ---

ZVKToolPanel::ZVKToolPanel(ZVKAdminApp* app, ZVKSplashArea* splashArea, QWidget* parent)
    : QWidget(parent), m_app(app), m_appState(app ? app->getZVKAppState() : nullptr), m_cards(new QStackedLayout(this)),
      m_prog(new ZVKProgToolPanel(app, this)), m_start(new ZVKStartToolPanel(app, this)),
      m_online(new ZVKOnlineToolPanel(app, this)) {
  (void)splashArea;
  // The buttons' 125 pixels plus one for the line at the right edge.
  setFixedWidth(ZVKToolPanelButton::WIDTH + 1);
  m_cards->addWidget(m_prog);
  m_cards->addWidget(m_start);
  m_cards->addWidget(m_online);
  // The Prog list is not registered, because apply hands it the states for which it is shown.
  if (m_appState) {
    m_appState->addChangeListener(m_start);
    m_appState->addChangeListener(m_online);
  }
  // Gives the panel a card and a name before the first state event.
  show(m_start, QStringLiteral("Start"));
}

ZVKToolPanel::~ZVKToolPanel() {
  // The lists are child widgets and are destroyed after this body, so they are taken off the state
  // object first; it would otherwise keep pointers to deleted listeners. The state object has to
  // outlive this panel.
  if (m_appState) {
    m_appState->removeAppStateListener(m_start);
    m_appState->removeAppStateListener(m_online);
  }
}

// Switch cards only through here: apply and the select methods judge which card is in front by the
// name, not by the layout.
void ZVKToolPanel::show(QWidget* card, const QString& name) {
  m_cards->setCurrentWidget(card);
  m_currentToolPanel = name;
}

void ZVKToolPanel::resetProgToolPanel() { m_prog->selectHomeBtn(); }

// Does nothing unless the Start card is in front, and so do the two methods after it.
void ZVKToolPanel::selectAddressBtn() {
  if (m_currentToolPanel == u"Start") m_start->selectAddressBtn();
}
void ZVKToolPanel::selectConnectBtn() {
  if (m_currentToolPanel == u"Start") m_start->selectConnectBtn();
}
void ZVKToolPanel::selectRecentBtn() {
  if (m_currentToolPanel == u"Start") m_start->selectRecentBtn();
}

void ZVKToolPanel::stateChanged(const ChangeEvent& event) {
  if (!isStateEvent(event, m_app)) return;
  const int state = m_appState->getAppState();
  // Read here with the state, because the flag decides between the Prog and the Online card and
  // could have changed by the time apply runs.
  const bool editOnline = m_app->isEditOnline();
  m_ui.post([this, state, editOnline]() { apply(state, editOnline); });
}

void ZVKToolPanel::apply(int state, bool editOnline) {
  m_state = state;
  LOG4CXX_DEBUG(panelLogger(), "State changed: " << state);
  auto toOnline = [this]() {
    // The first button is marked only on arrival from another card. Going from state 8 to 9
    // outside online editing keeps the user's selection, for instance Backup.
    if (m_currentToolPanel != u"Online") m_online->selectHomeBtn();
    show(m_online, QStringLiteral("Online"));
  };
  switch (state) {
    case 3:
      LOG4CXX_DEBUG(panelLogger(), "Entered Start State. Should never see this.");
      [[fallthrough]];
    case 4: case 6: case 14: case 15: case 16: case 17: case 18: case 22:
      // Done while the card is out of use, so the next database opens with the first group marked.
      m_prog->selectHomeBtn();
      // Coming from another card, Start opens with nothing marked. If it is already in front, as
      // when state 4 turns to 6, the button the user chose stays marked.
      if (m_currentToolPanel != u"Start") m_start->selectNone();
      show(m_start, QStringLiteral("Start"));
      break;
    case 5:
      m_prog->setAppState(state);
      show(m_prog, QStringLiteral("ProgToolBar"));
      break;
    case 8: case 13:
      toOnline();
      break;
    case 9: case 10: case 11: case 12: case 19:
      // The same transfer states serve online editing and the Online commands. The flag tells them
      // apart, so a transfer started from the Online list does not bring up the Prog card.
      if (editOnline) {
        m_prog->setAppState(state);
        show(m_prog, QStringLiteral("ProgToolBar"));
      } else {
        toOnline();
      }
      break;
    // States such as 7 and 20 come here and leave the present card in front.
    default:
      break;
  }
}

void ZVKToolPanel::drainForTest() {
  // The panel and the two lists have separate queues, so draining one does not run what waits in
  // the others.
  m_ui.drain();
  m_start->drainUi();
  m_online->drainUi();
}

}  // namespace zvk
