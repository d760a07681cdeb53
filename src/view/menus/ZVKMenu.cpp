/*
 * Builds the application's menu bar, switches its items on and off as the state changes, and runs
 * the command behind each item. A triggered item hands its command word to dispatch, which looks
 * first among the plain commands and then among the page commands, and so either calls a handler
 * or navigates to a page. Change events are copied into members and posted as calls to
 * updateEnabledState, which asks the menu tables about each stored item and sets the tool bar by
 * the same facts. Handlers that save, import, send, swap or report first commit the page being
 * edited and stop if it refuses its values.
 */
#include "view/menus/ZVKMenu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <stdexcept>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/files/XMLData.h"
#include "model/tree/FieldCount.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/JavaProperties.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/bars/ZVKToolbar.h"
#include "view/dialogs/SwapDlg.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/menus/IMenuConfigArea.h"
#include "view/menus/IMenuPage.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/undo/UndoManagerHelper.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKMenu")

using menus::Item;

namespace {

// The property that carries an item's command word. The label may change while the item lives, as
// the Toll Restriction labels do, but the word stays, so dispatching and findCommand go by the
// word.
const char* const kWordProperty = "zvkCommand";

// An action that was not made by addItem has no command word and is known by its text instead.
QString wordOf(const QAction* action) {
  const QString word = action->property(kWordProperty).toString();
  return word.isEmpty() ? action->text() : word;
}

// The tool bar's buttons run the menu bar's handlers directly (no "option selected" line).
class ToolbarHandlers : public IToolbarMenu {
 public:
  // The handler object is owned by the menu it refers to (setAppToolBar creates it), so the
  // reference holds for as long as the object exists.
  explicit ToolbarHandlers(ZVKMenu& menu) : m_menu(menu) {}
  // Save, Save As and Disconnect return a result in the menu, but this interface returns nothing,
  // so a tool bar button cannot tell a cancelled command from a finished one.
  void handlerFileSave() override { m_menu.handlerFileSave(); }
  void handlerFileSaveAs() override { m_menu.handlerFileSaveAs(); }
  void handlerFileImport() override { m_menu.handlerFileImport(); }
  void handlerConnectSend() override { m_menu.handlerConnectSend(); }
  void handlerConnectRetrieve() override { m_menu.handlerConnectRetrieve(); }
  void handlerDisconnect() override { m_menu.handlerDisconnect(); }
  void handlerStopEdit() override { m_menu.handlerStopEdit(); }
  void handlerStopRetrieveSend() override { m_menu.handlerStopRetrieveSend(); }

 private:
  ZVKMenu& m_menu;
};

// A question owned by the frame: Yes and No, or Yes, No and Cancel under the toolkit's
// default title.
QMessageBox::StandardButton ask(QWidget* owner, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons) {
  return QMessageBox::question(owner, title, text, buttons);
}

const QString kSelectAnOption = QStringLiteral("Select an Option");

}  // namespace

// Takes over the current file and application states so that there are values to work with before
// the first change event; a missing state object counts as a closed file or as APP_START. The gui
// may be null, and then there is no splash area, no undo history and no dialogue of its own. No
// menu is built here: createMenus does that.
ZVKMenu::ZVKMenu(QWidget* parentFrame, ZVKAdminApp* app, ZVK_GUI* gui)
    : QMenuBar(parentFrame), m_parentFrame(parentFrame), m_app(app), m_gui(gui) {
  // The frame owns the questions and dialogues, and m_app is used below without further checks, so
  // neither may be null.
  if (!parentFrame || !app) {
    LOG4CXX_ERROR(logger(), "Must specify the parentFrame and theApp");
    throw std::invalid_argument("Invalid construction");
  }
  m_fileState = app->getFileState() ? app->getFileState()->getFileState() : ZVKFileState::FILE_CLOSED;
  m_appState = app->getZVKAppState() ? app->getZVKAppState()->getAppState() : ZVKAppState::APP_START;
  m_currentFolder = app->getAppDataDir();
  // QCoreApplication::exit only tells the event loop to end, so handlerFileExit still returns in
  // the ordinary way afterwards.
  m_exitApp = []() { QCoreApplication::exit(0); };
}

// The tool bar holds a plain pointer to the handler object, which is destroyed together with this
// menu, so the pointer is taken back first.
ZVKMenu::~ZVKMenu() {
  if (m_toolBar) m_toolBar->setMenu(nullptr);
}

// Moves the handlers from one tool bar to another: the old bar is detached before the new one is
// attached, and a null argument only detaches. The handler object is made once and used again for
// later tool bars.
void ZVKMenu::setAppToolBar(ZVKToolbar* toolBar) {
  if (m_toolBar) m_toolBar->setMenu(nullptr);
  m_toolBar = toolBar;
  if (!m_toolBar) return;
  if (!m_toolBarHandlers) m_toolBarHandlers = std::make_unique<ToolbarHandlers>(*this);
  m_toolBar->setMenu(m_toolBarHandlers.get());
}

// ---------------------------------------------------------------- building

QMenu* ZVKMenu::addMenu(QWidget* parent, const QString& label, const QString& description) {
  auto* menu = new QMenu(label, parent);
  if (!description.isEmpty()) menu->setAccessibleDescription(description);
  // The parent is either the bar or another menu and nothing else; the two share no addMenu, so
  // its type decides which one is called.
  if (auto* bar = qobject_cast<QMenuBar*>(parent))
    bar->addMenu(menu);
  else
    qobject_cast<QMenu*>(parent)->addMenu(menu);
  return menu;
}

// Makes an item whose word is used twice: as the property that dispatch works from and as the
// object name. The label plays no part in finding the command.
QAction* ZVKMenu::addItem(QMenu* menu, const QString& label, const QString& word, const QString& description) {
  auto* action = menu->addAction(label);
  action->setProperty(kWordProperty, word);
  action->setObjectName(word);
  // The accessible text of a menu item is its status tip.
  action->setStatusTip(description);
  // The word is read when the item is triggered, not when it is connected. With the menu bar as
  // context the connection ends when either the bar or the action is destroyed.
  connect(action, &QAction::triggered, this, [this, action]() { actionPerformed(action); });
  return action;
}

// Fetches the splash area and the system type before building, because the Program menu's variants
// depend on the type. The order of the calls is the order of the menus in the bar.
void ZVKMenu::createMenus() {
  if (m_gui) m_splashArea = m_gui->getSplashArea();
  m_systemType = m_app->getSystemType();
  createStartMenu();
  createEditMenu();
  createProgramMenu();
  createUtilitiesMenu();
  createReportMenu();
  createHelpMenu();
  // New items start out enabled, so the first pass runs last, when m_items is full. It is called
  // directly, with fixed starting states, and does not wait for a change event.
  updateEnabledState(ZVKFileState::FILE_CLOSED, ZVKAppState::APP_NOACTIVE, false);
}

void ZVKMenu::createStartMenu() {
  QMenu* start = addMenu(this, QStringLiteral("Start"), QStringLiteral("The Start menu"));
  QMenu* online = addMenu(start, QStringLiteral("On Line"), QStringLiteral("The On-Line menu"));
  // Items stored in m_items are the ones that updateEnabledState looks up in the tables. An item
  // added without an entry there keeps whatever enabled state it was given.
  m_items[Item::NewConnection] = addItem(online, QStringLiteral("New Connection"), QStringLiteral("SystemNewConnect"),
                                         QStringLiteral("New Connection to ZVK System"));
  m_items[Item::RecentConnections] =
      addItem(online, QStringLiteral("Recent Connections"), QStringLiteral("SystemRecentConnect"),
              QStringLiteral("List of Recently Connected ZVK Systems"));
  m_items[Item::SystemDirectory] = addItem(online, QStringLiteral("System Directory"), QStringLiteral("EditAddressBook"),
                                           QStringLiteral("Directory of ZVK Systems for Administration"));
  online->addSeparator();
  m_items[Item::ApplyChanges] = addItem(online, QStringLiteral("Apply Changes"), QStringLiteral("SystemSend"),
                                        QStringLiteral("Apply data changes to ZVK System"));
  m_items[Item::Retrieve] = addItem(online, QStringLiteral("Retrieve"), QStringLiteral("SystemRetrieve"),
                                    QStringLiteral("Retrieve data from ZVK System"));
  online->addSeparator();
  m_items[Item::Disconnect] = addItem(online, QStringLiteral("Disconnect"), QStringLiteral("SystemDisconnect"),
                                      QStringLiteral("Disconnect ZVK System"));

  QMenu* offline = addMenu(start, QStringLiteral("Off Line"), QStringLiteral("The Off-Line menu"));
  m_items[Item::New40] = addItem(offline, QStringLiteral("New ZVK-40"), QStringLiteral("FileNew40"),
                                 QStringLiteral("Make new ZVK-40 config file"));
  m_items[Item::New80] = addItem(offline, QStringLiteral("New ZVK-80/160"), QStringLiteral("FileNew80"),
                                 QStringLiteral("Make new ZVK-80/160 config file"));
  m_items[Item::Open] =
      addItem(offline, QStringLiteral("Open"), QStringLiteral("FileOpen"), QStringLiteral("Open an existing config file"));

  QMenu* file = addMenu(start, QStringLiteral("File"), QStringLiteral("The File menu"));
  m_items[Item::Save] =
      addItem(file, QStringLiteral("Save"), QStringLiteral("FileSave"), QStringLiteral("Save this config file"));
  m_items[Item::SaveAs] = addItem(file, QStringLiteral("Save As..."), QStringLiteral("FileSaveAs"),
                                  QStringLiteral("SaveAs this config file"));
  file->addSeparator();
  m_items[Item::Import] =
      addItem(file, QStringLiteral("Import..."), QStringLiteral("FileImport"), QStringLiteral("Import a config file"));
  start->addSeparator();
  m_items[Item::Exit] =
      addItem(start, QStringLiteral("Exit"), QStringLiteral("FileExit"), QStringLiteral("Exit this application"));
}

void ZVKMenu::createEditMenu() {
  QMenu* edit = addMenu(this, QStringLiteral("Edit"), QStringLiteral("The edit menu"));
  // Undo and Redo act on the pages' one undo history; without a window (tests of the bar
  // alone) there is none and the items stand disabled in their places.
  UndoMediator* mediator = m_gui ? m_gui->getUndoMediator() : nullptr;
  if (mediator) {
    edit->addAction(UndoManagerHelper::getUndoAction(mediator->getUndoManager(), m_parentFrame));
    edit->addAction(UndoManagerHelper::getRedoAction(mediator->getUndoManager(), m_parentFrame));
  } else {
    edit->addAction(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z))->setEnabled(false);
    edit->addAction(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y))->setEnabled(false);
  }
  edit->addSeparator();
  // Cut, Copy, Paste and Delete act on whichever line edit or text area (a directory entry's
  // notes) holds the focus. A field that only shows a value (read-only) is copied from but
  // never changed: its text may be saved as it stands.
  const auto onFocusedEdit = [](auto op, auto areaOp, bool changes = true) {
    // Builds the slot for one editing command out of a QLineEdit member function and a matching
    // function for text areas. The focus is looked up when the command runs, so one action serves
    // whichever field is current; with any other widget in focus nothing happens. Copy passes
    // false for changes, which is what lets it work on read-only fields.
    return [op, areaOp, changes]() {
      QWidget* focus = QApplication::focusWidget();
      if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        if (!changes || !field->isReadOnly()) (field->*op)();
      } else if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
        if (!changes || !area->isReadOnly()) areaOp(area);
      }
    };
  };
  edit->addAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                  onFocusedEdit(&QLineEdit::cut, [](QPlainTextEdit* area) { area->cut(); }));
  edit->addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                  onFocusedEdit(&QLineEdit::copy, [](QPlainTextEdit* area) { area->copy(); }, false));
  // A paste from the menu is the user's insertion as much as Ctrl+V: the field's rule refuses
  // what it cannot hold there and then, as it does for the key.
  edit->addAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this, []() {
    if (auto* area = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) {
      area->paste();
      return;
    }
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field || field->isReadOnly()) return;
    // Only a field whose validator is a TextFieldDocument has a rule to apply, so its paste runs
    // inside runAsUserInput. A field with another validator, or with none, is pasted into
    // directly.
    if (const auto* document = qobject_cast<const TextFieldDocument*>(field->validator()))
      document->runAsUserInput([field]() { field->paste(); });
    else
      field->paste();
  });
  edit->addAction(QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete), this,
                  onFocusedEdit(&QLineEdit::del, [](QPlainTextEdit* area) {
                    // textCursor returns a copy, but deleting through it changes the area's own
                    // document, so it need not be set back. deleteChar removes the selection if
                    // there is one, otherwise the character after the cursor.
                    QTextCursor cursor = area->textCursor();
                    cursor.deleteChar();
                  }));
}

// Creates one page submenu and fills it from the table. A negative index, or one past the last
// entry, appends; any other index puts the submenu in front of the entry now at that place. Each
// item's word is the group followed by the page, the same joined text that dispatch compares, so
// the two must be formed alike.
QMenu* ZVKMenu::createPageSubMenu(QMenu* parent, const menus::PageSubMenu& sub, int index) {
  auto* menu = new QMenu(sub.label, parent);
  const QList<QAction*> existing = parent->actions();
  if (index >= 0 && index < existing.size())
    parent->insertMenu(existing.at(index), menu);
  else
    parent->addMenu(menu);
  for (const QString& page : sub.pages) addItem(menu, page, sub.group + page, page);
  return menu;
}

void ZVKMenu::createProgramMenu() {
  m_programMenu = addMenu(this, QStringLiteral("Program"), QStringLiteral("The Program menu"));
  m_systemSubMenu = new QMenu(QStringLiteral("System"), m_programMenu);
  m_programMenu->addMenu(m_systemSubMenu);
  // The type is read again here because updateMenus later compares against it to see whether the
  // variants built below still fit.
  m_systemType = m_app->getSystemType();
  const bool zvk80 = menus::isZvk80(m_systemType);
  const auto system = menus::systemPageMenus(zvk80);
  for (std::size_t i = 0; i < system.size(); ++i) {
    QMenu* sub = createPageSubMenu(m_systemSubMenu, system[i], -1);
    // Positions 2 and 5 are the submenus that depend on the system type and get rebuilt. They must
    // match the order of systemPageMenus and the numbers used in resetSystemSlotsSubMenu and
    // resetSystemTimersSubMenu.
    if (i == 2) m_systemSlotsSubMenu = sub;
    if (i == 5) m_systemTimersSubMenu = sub;
  }
  m_stationsSubMenu = new QMenu(QStringLiteral("Stations"), m_programMenu);
  m_programMenu->addMenu(m_stationsSubMenu);
  for (const auto& sub : menus::stationPageMenus()) {
    QMenu* menu = createPageSubMenu(m_stationsSubMenu, sub, -1);
    const QList<QAction*> items = menu->actions();
    if (sub.group == QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG)) {
      // A page submenu holds one action per page and no separators, so an action's position equals
      // its page's position in the table. This group therefore needs at least eleven pages, and
      // moving a page in the table means changing these numbers.
      m_velloraItems[0] = items.at(9);
      m_velloraItems[1] = items.at(10);
    } else if (sub.group == QLatin1String(PageCatalogue::PROG_GROUP_STNUCDGROUPS)) {
      // The second and third pages of this group join the two items above; updateVelloraItems
      // switches all four together.
      m_velloraItems[2] = items.at(1);
      m_velloraItems[3] = items.at(2);
    }
  }
  m_linesSubMenu = new QMenu(QStringLiteral("Lines"), m_programMenu);
  m_programMenu->addMenu(m_linesSubMenu);
  for (const auto& sub : menus::linePageMenus(zvk80)) {
    QMenu* menu = createPageSubMenu(m_linesSubMenu, sub, -1);
    // The lines submenus are recognised by their group word, not by position. This one is kept
    // because it is rebuilt for another system type, and the toll-restriction one below because
    // its items are relabelled.
    if (sub.group == QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG)) m_linesConfigSubMenu = menu;
    if (sub.group == QLatin1String(PageCatalogue::PROG_GROUP_LINESDIDTRANS))
      m_items[Item::DIDSetup] = menu->actions().at(0);
    if (sub.group == QLatin1String(PageCatalogue::PROG_GROUP_LINESTOLLREST)) m_tollRestSubMenu = menu;
  }
  auto* voiceMail = new QMenu(QStringLiteral("Voice Mail"), m_programMenu);
  m_programMenu->addMenu(voiceMail);
  for (const auto& sub : menus::voiceMailPageMenus()) createPageSubMenu(voiceMail, sub, -1);
  // The Program menu is stored through its menu action, so that one setEnabled call opens or bars
  // the whole menu with all its pages.
  m_items[Item::ProgramMenu] = m_programMenu->menuAction();
}

void ZVKMenu::createUtilitiesMenu() {
  QMenu* tools = addMenu(this, QStringLiteral("Tools"), QStringLiteral("The tools menu"));
  QMenu* swap = addMenu(tools, QStringLiteral("Swap"), QStringLiteral("Swap Submenu"));
  // The two swap items are stored so that the tables can enable each by its own rule.
  m_items[Item::SwapStations] = addItem(swap, QStringLiteral("Station Ports"), QStringLiteral("SwapStationPorts"),
                                        QStringLiteral("Swap Station Ports"));
  m_items[Item::SwapLines] =
      addItem(swap, QStringLiteral("Line Ports"), QStringLiteral("SwapLinePorts"), QStringLiteral("Swap Line Ports"));
}

void ZVKMenu::createReportMenu() {
  QMenu* report = addMenu(this, QStringLiteral("Report"), QStringLiteral("The Report menu"));
  m_items[Item::HardwareReport] = addItem(report, QStringLiteral("Hardware Compatibility Report"),
                                          QStringLiteral("HardwareReport"), QStringLiteral("Hardware"));
}

void ZVKMenu::createHelpMenu() {
  QMenu* help = addMenu(this, QStringLiteral("Help"), QStringLiteral("The Help menu"));
  // This item is not stored in m_items, so updateEnabledState leaves it alone and it stays
  // available in every application state.
  addItem(help, QStringLiteral("About ZVK System Administrator 3"), QStringLiteral("HelpAbout"), QStringLiteral("About"));
}

// Swaps one submenu for a newly built one at the same place. The field is a reference to the
// member pointer, so the member points to the new menu on return. The old entry is removed first,
// so that the index is counted without it.
void ZVKMenu::replaceSubMenu(QMenu* parent, QMenu*& field, const menus::PageSubMenu& sub, int index) {
  if (field) {
    parent->removeAction(field->menuAction());
    // Deletion waits for the event loop, so a rebuild that starts while the old menu is still
    // handling an event does not destroy it under that event. Its items go with it.
    field->deleteLater();
  }
  field = createPageSubMenu(parent, sub, index);
}

// The first 2 picks the table row and the second is the place in the System menu; both must stay
// equal to the position stored in createProgramMenu.
void ZVKMenu::resetSystemSlotsSubMenu() {
  m_systemType = m_app->getSystemType();
  replaceSubMenu(m_systemSubMenu, m_systemSlotsSubMenu, menus::systemPageMenus(menus::isZvk80(m_systemType))[2], 2);
}

// Works like the slots submenu, at position 5. If the System menu has six entries, five are left
// once the old one is removed, so index 5 is past the end and the new submenu is appended, which
// puts it back in sixth place.
void ZVKMenu::resetSystemTimersSubMenu() {
  m_systemType = m_app->getSystemType();
  replaceSubMenu(m_systemSubMenu, m_systemTimersSubMenu, menus::systemPageMenus(menus::isZvk80(m_systemType))[5], 5);
}

// Row 0 of linePageMenus must stay the line configuration group: createProgramMenu finds that
// submenu by its group word, but here it is taken by position.
void ZVKMenu::resetLinesConfigSubMenu() {
  m_systemType = m_app->getSystemType();
  replaceSubMenu(m_linesSubMenu, m_linesConfigSubMenu, menus::linePageMenus(menus::isZvk80(m_systemType))[0], 0);
}

void ZVKMenu::updateMenus() {
  const QString type = m_app->getSystemType();
  // Types that differ only in letter case give the same variants, so going from "zvk-40" to
  // "ZVK-40" rebuilds nothing. The comparison has to come before the resets, because each of them
  // overwrites m_systemType.
  if (type.compare(m_systemType, Qt::CaseInsensitive) == 0) {
    m_systemType = type;
    return;
  }
  resetSystemSlotsSubMenu();
  resetSystemTimersSubMenu();
  resetLinesConfigSubMenu();
  m_systemType = type;
}

// The argument is a toll-restriction type, not a system type. Only the texts change; the command
// words stay, so the items still lead to the same pages. Called before the Program menu exists, it
// just stores the type.
void ZVKMenu::updateNewSysType(const QString& type) {
  m_tollType = type;
  if (!m_tollRestSubMenu) return;
  const QStringList labels = menus::tollRestLabels(type);
  const QList<QAction*> items = m_tollRestSubMenu->actions();
  // The first item keeps its own text. Item 1 takes label 0 and item 5 takes label 4; a shorter
  // menu ends the loop early.
  for (int i = 1; i <= 5 && i < items.size(); ++i) items.at(i)->setText(labels.at(i - 1));
}

// Vellora stands for four actions that are switched together, so it has no entry in m_items and
// the first of the four answers for it. An item that has not been built gives null.
QAction* ZVKMenu::itemAction(Item item) const {
  if (item == Item::Vellora) return m_velloraItems[0];
  const auto it = m_items.find(item);
  return it == m_items.end() ? nullptr : it->second;
}

// Searches all actions below the bar, at any depth, and returns the first match. Only the stored
// word counts here, without the fall-back to the text that wordOf has, so Undo or Paste cannot be
// found this way.
QAction* ZVKMenu::findCommand(const QString& word) const {
  const QList<QAction*> all = findChildren<QAction*>();
  for (QAction* action : all)
    if (action->property(kWordProperty).toString() == word) return action;
  return nullptr;
}

// ---------------------------------------------------------------- enabling

void ZVKMenu::stateChanged(const ChangeEvent& event) {
  // The kind of source is found by casting: file state, application state, page or data. An event
  // without a source, or from any other kind of source, changes nothing.
  ChangeNotifier* source = event.getSource();
  if (!source) return;
  if (auto* fileState = dynamic_cast<ZVKFileState*>(source)) {
    m_fileState = fileState->getFileState();
    LOG4CXX_DEBUG(logger(), "FileState: " << m_fileState);
    const int file = m_fileState;
    const int app = m_appState;
    // The states are copied into the posted call, so the update works with the values at the time
    // of this event even if the members have moved on before it runs.
    m_ui.post([this, file, app]() { updateEnabledState(file, app, false); });
    return;
  }
  if (auto* appState = dynamic_cast<ZVKAppState*>(source)) {
    m_appState = appState->getAppState();
  } else if (auto* page = dynamic_cast<IMenuPage*>(source)) {
    // Only the page in front counts. A change reported by a page that is not selected neither sets
    // nor clears the flag.
    if (!page->isSelectedPage()) return;
    m_pageChanged = page->isModified();
    // The page is remembered so that commitChangedPage can save it later; a page that reports
    // itself unmodified is forgotten again.
    m_changedPage = m_pageChanged ? page : nullptr;
    LOG4CXX_DEBUG(logger(), "Page: " << page->pageText() << "\n  page changed: " << (m_pageChanged ? "true" : "false"));
  } else if (dynamic_cast<ZVKData*>(source)) {
    // No member changes for a data event, but the refresh below is still needed: whether there is
    // something to send depends on m_app->isZVKup2date, which is asked anew each time.
    LOG4CXX_DEBUG(logger(), "Data changed:  PageChanged = " << (m_pageChanged ? "true" : "false"));
  } else {
    return;
  }
  const int file = m_fileState;
  const int app = m_appState;
  const bool changed = m_pageChanged;
  m_ui.post([this, file, app, changed]() { updateEnabledState(file, app, changed); });
}

// Turns the states and a few questions to the application into one set of facts, then lets the
// menu tables decide for every stored item and tool bar button. It reads the states from its
// arguments, not from the members.
void ZVKMenu::updateEnabledState(int fileState, int appState, bool pageChanged) {
  if (appState < ZVKAppState::FIRST_STATE || appState > ZVKAppState::LAST_STATE) {
    LOG4CXX_ERROR(logger(), "ZVKMenu:  unknown appstate:" << appState);
    return;
  }
  const auto column = menus::columnOf(appState);
  // APP_START lies within the permitted range but has no column, so the items stay as they are.
  if (!column) {
    LOG4CXX_DEBUG(logger(), "Entered Start State. Should never see this.");
    return;
  }
  menus::Facts facts;
  facts.state = appState;
  facts.unsaved = pageChanged || fileState == ZVKFileState::FILE_CHANGED;
  facts.editOnline = m_app->isEditOnline();
  // Sending needs an on-line edit and something not yet sent. On line with an unchanged page and a
  // ZVK that is not up to date this is true; the same data off line gives false.
  facts.toSend = facts.editOnline && (pageChanged || !m_app->isZVKup2date());
  facts.update = m_app->isUpdateConnect();
  facts.zvk80 = menus::isZvk80(m_app->getSystemType());
  facts.keptEdits = m_app->hasUnsentEditsFromLostLink();
  for (const auto& [item, action] : m_items) {
    // An empty answer means that this column has no opinion, and the item keeps its present state;
    // it must not be read as disabled.
    if (const auto on = menus::enabledFor(item, *column, facts)) action->setEnabled(*on);
  }
  if (m_toolBar) {
    for (const QString& button : menus::toolBarButtons())
      m_toolBar->updateBtnDisplay(button, menus::toolBarButtonEnabled(button, *column, facts));
    const menus::MultiButton multi = menus::multiButtonFor(*column, facts);
    m_toolBar->updateDisconnectBtn(multi.role, multi.enabled);
  }
  // Here the table only says whether this column touches the Vellora items at all. Whether they
  // are on or off comes from the configuration data.
  if (menus::enabledFor(Item::Vellora, *column, facts).has_value()) updateVelloraItems();
}

// Enables the four Vellora items when field 01 of entry 0000 in program 4101 holds the number 2.
// If the program, the entry or the field is absent, the items stay as they were.
void ZVKMenu::updateVelloraItems() {
  const ZVKProgItemPtr item = m_app->getProgItem(QStringLiteral("4101"));
  if (!item) return;
  const ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
  if (!entry) return;
  checkFieldCount(logger(), entry, QStringLiteral("4101"), 2);
  const ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("01"));
  if (!field) return;
  bool ok = false;
  // The field's bytes are turned into hexadecimal text and read back in base 16: "02" gives 2 and
  // enables the items, "01" gives 1 and disables them. Text that is no number clears ok.
  const int type = ZVKMsg::bytes2hex(field->getData()).toInt(&ok, 16);
  // A field without a readable number leaves the items as they were.
  if (!ok) return;
  for (QAction* action : m_velloraItems)
    if (action) action->setEnabled(type == 2);
}

// ---------------------------------------------------------------- dispatching

void ZVKMenu::actionPerformed(QAction* action) {
  if (action) dispatch(wordOf(action));
}

// Plain commands are searched before pages, so a word found in both tables runs as a command. A
// word found in neither does nothing and is not logged.
void ZVKMenu::dispatch(const QString& word) {
  for (const menus::Command& command : menus::commands()) {
    if (command.word != word) continue;
    LOG4CXX_DEBUG(logger(), command.logText);
    runHandler(command);
    return;
  }
  for (const auto& [group, page] : menus::pageCommands()) {
    if (group + page != word) continue;
    LOG4CXX_DEBUG(logger(), word << " option selected");
    // The splash area is switched over before the navigation. Without a configuration area of its
    // own the menu passes the request on to the main window.
    if (m_splashArea) m_splashArea->showConfigAreaOffLine();
    if (m_configArea)
      m_configArea->navigate(group, page);
    else if (IAppUi* ui = m_app->getGUI())
      ui->navigateTo(group, page);
    return;
  }
}

// Matches the handler name in the table with the method to call. A name without a branch here is
// ignored silently, so a new table row with a new handler also needs a line here. The results of
// handlers that return one are dropped.
void ZVKMenu::runHandler(const menus::Command& c) {
  const QString& h = c.handler;
  if (h == QLatin1String("handlerFileNew")) handlerFileNew(c.argument);
  else if (h == QLatin1String("handlerFileOpen")) handlerFileOpen();
  else if (h == QLatin1String("handlerFileSave")) handlerFileSave();
  else if (h == QLatin1String("handlerFileSaveAs")) handlerFileSaveAs();
  else if (h == QLatin1String("handlerFileImport")) handlerFileImport();
  else if (h == QLatin1String("handlerFileProperties")) handlerFileProperties();
  else if (h == QLatin1String("handlerFileExit")) handlerFileExit();
  else if (h == QLatin1String("handlerEditPreferences")) handlerEditPreferences();
  else if (h == QLatin1String("handlerEditAddressBook")) handlerEditAddressBook();
  else if (h == QLatin1String("handlerSystemConnect")) handlerSystemConnect();
  else if (h == QLatin1String("handlerRecentConnect")) handlerRecentConnect();
  else if (h == QLatin1String("handlerDisconnect")) handlerDisconnect();
  else if (h == QLatin1String("handlerConnectSend")) handlerConnectSend();
  else if (h == QLatin1String("handlerConnectRetrieve")) handlerConnectRetrieve();
  else if (h == QLatin1String("handlerOnlineOperation")) handlerOnlineOperation(c.argument);
  else if (h == QLatin1String("handlerSwapStations")) handlerSwapStations();
  else if (h == QLatin1String("handlerSwapLines")) handlerSwapLines();
  else if (h == QLatin1String("handlerHelpAbout")) handlerHelpAbout();
  else if (h == QLatin1String("handlerHardwareCompReport")) handlerHardwareCompReport();
  else if (h == QLatin1String("handlerBackupVellora")) handlerBackupVellora();
  else if (h == QLatin1String("handlerRestoreVellora")) handlerRestoreVellora();
  else if (h == QLatin1String("handlerImportVellora")) handlerImportVellora();
  else if (h == QLatin1String("handlerCopyVellora")) handlerCopyVellora();
  else if (h == QLatin1String("handlerUpdateVellora")) handlerUpdateVellora();
  else if (h == QLatin1String("handlerInitializeVellora")) handlerInitializeVellora();
  else if (h == QLatin1String("handlerStartEdit")) handlerStartEdit();
  else if (h == QLatin1String("handlerStopEdit")) handlerStopEdit();
}

bool ZVKMenu::commitChangedPage() {
  // A number typed in the action bar is written first, so that the questions and the save
  // that follow see it.
  if (m_configArea) m_configArea->commitActionBarEdits();
  // The flag is tested after the action bar has been written, because that write may itself change
  // the page and so set it.
  if (!m_pageChanged) return true;
  if (m_changedPage && !m_changedPage->saveValues()) {
    // The page keeps its edits and its flag; the command does not go on.
    LOG4CXX_DEBUG(logger(), "Page refused its changes: command not run");
    return false;
  }
  // The flag and the page are cleared only once the save has succeeded, so a refused page is
  // offered for saving again by the next command.
  m_changedPage = nullptr;
  m_pageChanged = false;
  return true;
}

// Returns true when the caller may go on: nothing is unsaved, the question does not apply, the
// save worked, or the user chose No. It returns false when the page refuses its values, the user
// cancels or the save fails.
bool ZVKMenu::confirmSaveChanges(bool inAnyState) {
  // Taken before the commit, which clears the flag; otherwise an edit that was only on the page
  // until now could pass without a question.
  const bool wasChanged = m_pageChanged;
  if (!commitChangedPage()) return false;
  // The commit may have changed the file state, so it is read from its source and not taken from
  // the last event.
  if (m_app->getFileState()) m_fileState = m_app->getFileState()->getFileState();
  const bool unsaved = wasChanged || m_fileState == ZVKFileState::FILE_CHANGED;
  // With inAnyState false the question belongs to APP_OFFLINE alone: a changed file in an on-line
  // state then returns true without asking.
  if (!(unsaved && (inAnyState || m_appState == ZVKAppState::APP_OFFLINE))) return true;
  const auto answer =
      ask(m_parentFrame, kSelectAnOption,
          QStringLiteral("Changes have been made that have not been saved to file.  Save changes first?"),
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) {
    // The outcome of the save decides whether the caller goes on. With no file name yet Save As is
    // used, and cancelling its chooser stops the command too.
    return m_app->getFileName().isEmpty() ? handlerFileSaveAs() : handlerFileSave();
  }
  if (answer == QMessageBox::Cancel) {
    LOG4CXX_DEBUG(logger(), "Cancelled FileClose");
    return false;
  }
  return true;
}

// Returns true when the caller may drop the link or the data. The action text goes into both the
// title and the question: "Disconnect" gives "Disconnect?" and "Are you sure you want to
// Disconnect?". Without a connection it returns false, so callers that also work off line must
// check that first.
bool ZVKMenu::confirmUnsentChanges(const QString& action, bool inAnyState) {
  if (!m_app->isConnected()) return false;
  if (m_configArea) m_configArea->commitActionBarEdits();
  if (m_pageChanged) {
    // A page that has just been committed holds edits the ZVK has not had, so the question follows
    // without asking isZVKup2date.
    if (!commitChangedPage()) return false;
  } else if (m_app->isZVKup2date()) {
    return true;
  }
  if (!inAnyState && m_appState != ZVKAppState::APP_ONLINE_ALLDATA &&
      m_appState != ZVKAppState::APP_ONLINE_PARTDATA)
    return true;
  const auto answer = ask(
      m_parentFrame, action + u'?',
      QStringLiteral("Changes have been made that have not been sent to the ZVK.\nAre you sure you want to ") + action +
          u'?',
      QMessageBox::Yes | QMessageBox::No);
  // Closing the box with Escape counts as No, since No is its only rejecting button, so the
  // command is not run by accident.
  return answer != QMessageBox::No;
}

// ---------------------------------------------------------------- file commands

void ZVKMenu::resetCurrentFolder() {
  // The application's data folder is the fallback; a stored folder replaces it only when it is not
  // empty. Open, Save As and Import call this before their chooser, so each starts from the stored
  // folder.
  m_currentFolder = m_app->getAppDataDir();
  const auto saved = m_app->getAllPrefsProperties().getProperty(QStringLiteral("DatabaseBackup"));
  if (saved && !saved->isEmpty()) m_currentFolder = *saved;
}

void ZVKMenu::rememberFolder() {
  // The whole set of preferences is copied, one entry is changed and the set is saved, so the
  // other preferences are written back as they were read.
  JavaProperties prefs = m_app->getAllPrefsProperties();
  prefs.setProperty(QStringLiteral("DatabaseBackup"), m_currentFolder);
  m_app->savePreferences(prefs);
}

namespace {

// Shows a chooser over the frame; returns the accepted path with ".zvk" added when the
// configuration filter was selected and the name has no extension; empty when cancelled.
std::optional<QString> runChooser(QWidget* owner, const QString& folder, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, QString(), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The chooser's own overwrite question is off because it would come before ".zvk" is added: for
  // "site" it would look for "site", while the file written is "site.zvk". chooseBackupFile asks
  // about the final name instead.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QString all = QStringLiteral("All Files (*)");
  dialog.setNameFilters({all, ZVKFileFilter.nameFilter()});
  dialog.selectNameFilter(all);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  QString path = files.isEmpty() ? QString() : files.first();
  // An accepted dialogue without a file gives an empty string, unlike a cancelled one, which gives
  // no value; the callers log the two differently.
  if (path.isEmpty()) return QString();
  // With the configuration filter "site" becomes "site.zvk", while "site.cfg" stays as it is. The
  // test for a dot also keeps "site." unchanged, which has an empty suffix but was typed with a
  // dot. Under All Files nothing is added.
  if (dialog.selectedNameFilter() == ZVKFileFilter.nameFilter() && QFileInfo(path).suffix().isEmpty() &&
      !QFileInfo(path).fileName().contains(u'.'))
    path += QStringLiteral(".zvk");
  return path;
}

}  // namespace

QString ZVKMenu::chooseFileOpen() {
  const auto chosen = runChooser(m_parentFrame, m_currentFolder, QFileDialog::AcceptOpen);
  if (!chosen) {
    LOG4CXX_ERROR(logger(), "Open ZVK file selection cancelled by user.\n");
    return QString();
  }
  if (chosen->isEmpty()) {
    LOG4CXX_ERROR(logger(), "Chosen ZVK file to open was null");
    return QString();
  }
  // The chooser accepts existing files only, but the name may have gained ".zvk" since, so the
  // final path is checked again. Every failure returns an empty string, which the callers treat as
  // a cancel.
  if (QFileInfo::exists(*chosen)) return *chosen;
  LOG4CXX_ERROR(logger(), "Invalid ZVK Backup file: file does not exist " << *chosen);
  return QString();
}

QString ZVKMenu::chooseBackupFile() {
  const auto chosen = runChooser(m_parentFrame, m_currentFolder, QFileDialog::AcceptSave);
  if (!chosen) {
    LOG4CXX_DEBUG(logger(), "Save file selection cancelled by user.\n");
    return QString();
  }
  if (chosen->isEmpty()) {
    LOG4CXX_ERROR(logger(), "Chosen file in SaveAs was null");
    return QString();
  }
  LOG4CXX_DEBUG(logger(), "DBBackup File: " << *chosen << ".\n");
  if (QFileInfo::exists(*chosen)) {
    LOG4CXX_DEBUG(logger(), "File already exists: " << *chosen);
    const auto answer = QMessageBox::question(m_parentFrame, QStringLiteral("Overwrite file?"),
                                              QStringLiteral("This file already exits.  Overwrite?"),
                                              QMessageBox::Yes | QMessageBox::No);
    // Only Yes lets the path through; any other way of closing the box leaves the existing file
    // untouched and ends the command.
    if (answer != QMessageBox::Yes) {
      if (answer == QMessageBox::No) LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
      return QString();
    }
    // The old file stays until the save has written the new one in its place.
  }
  return *chosen;
}

// Checks a path and, only on success, stores it trimmed in m_chosenFile and its folder in
// m_currentFolder. On failure both keep their former values. m_createError is filled only when a
// new file could not be created, which lets Save As tell that case from a cancel.
bool ZVKMenu::validateFileName(const QString& rawPath, bool mustExist) {
  m_createError.clear();
  const QString path = rawPath.trimmed();
  // A path ending in a separator names a folder, so there is no file name to use.
  if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/')) return false;
  const QFileInfo info(path);
  if (!(info.exists() && info.isFile())) {
    // Something that exists but is not a file, such as a folder, is refused in either mode; a path
    // that does not exist is refused only when the file must be there.
    if (mustExist || info.exists()) return false;
    QFile probe(path);
    // The only sure test of whether a file can be created is to create it. NewOnly fails if the
    // file has appeared in the meantime, so the probe cannot empty or remove one that belongs to
    // someone else.
    if (!probe.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
      LOG4CXX_DEBUG(logger(), "Unable to create file: " << path);
      m_createError = probe.errorString();
      return false;
    }
    probe.close();
    probe.remove();
  }
  // The folder is made absolute and ends in a slash: "/data/cfg/site.zvk" gives "/data/cfg/".
  m_currentFolder = QFileInfo(path).absolutePath() + u'/';
  m_chosenFile = path;
  return true;
}

void ZVKMenu::handlerFileNew(const QString& systemType) {
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_CLOSE);
  IAppUi* ui = m_app->getGUI();
  // The template is looked for before the system type is set, so a missing template leaves the
  // current type unchanged.
  if (!m_app->setTemplateFileNameType(systemType)) {
    if (ui)
      ui->showErrorBox(QStringLiteral("File/New Error"),
                       QStringLiteral("Template file for this system is missing. Please reinstall application and retry."),
                       true);
    return;
  }
  const QString templatePath = m_app->getTemplateFileName();
  m_app->setSystemType(systemType);
  if (m_app->fileNew(templatePath)) {
    // The menus follow the new system type only after the template has been opened; if it cannot
    // be opened they keep their present variants.
    updateMenus();
  } else if (ui) {
    ui->showErrorBox(QStringLiteral("File/New Error"),
                     QStringLiteral("Open of template file failed for system type: ") + systemType, true);
  }
}

void ZVKMenu::handlerFileOpen() {
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_CLOSE);
  resetCurrentFolder();
  const QString path = chooseFileOpen();
  if (path.isEmpty() || !validateFileName(path, false)) {
    LOG4CXX_DEBUG(logger(), "Open command cancelled by user.\n");
    return;
  }
  LOG4CXX_DEBUG(logger(), "Openin filename: " << m_chosenFile);
  // The folder is stored before the open is tried, so the next chooser starts there even if this
  // file turns out to be unreadable.
  rememberFolder();
  if (m_app->fileOpenAside(m_chosenFile)) {
    updateMenus();
  } else {
    LOG4CXX_ERROR(logger(), "FileOpen: problem");
    if (IAppUi* ui = m_app->getGUI())
      ui->showErrorBox(QStringLiteral("File/Open Error"),
                       m_app->fileFailureText(QStringLiteral("Open failed for file: "), m_chosenFile), true);
  }
}

bool ZVKMenu::handlerFileSave() {
  if (!commitChangedPage()) return false;
  if (m_app->fileSave()) return true;
  LOG4CXX_DEBUG(logger(), "FileSave: problem.  Try SaveAs.");
  // Any failed save leads to the chooser, so the user can pick another place. Save As commits the
  // page again, but the flag is already clear and that does nothing. Its result becomes the result
  // of this save.
  return handlerFileSaveAs();
}

// Returns true only when the file has been written. confirmSaveChanges relies on this: a cancelled
// chooser, a refused page or a failed write must stop the command that asked for the save.
bool ZVKMenu::handlerFileSaveAs() {
  if (!commitChangedPage()) return false;
  resetCurrentFolder();
  const QString path = chooseBackupFile();
  if (path.isEmpty() || !validateFileName(path, false)) {
    LOG4CXX_DEBUG(logger(), "Save file selection cancelled by user.\n");
    // A name that cannot be created (its folder gone, say) is a failed save, not a cancel:
    // the chooser closed as though the file had been written.
    if (!path.isEmpty() && !m_createError.isEmpty())
      if (IAppUi* ui = m_app->getGUI())
        ui->showErrorBox(QStringLiteral("File/Save Error"),
                         QStringLiteral("Save failed for file: ") + path.trimmed() + u'\n' + m_createError, true);
    return false;
  }
  LOG4CXX_DEBUG(logger(), "Save File as: " << m_chosenFile);
  // Comes after validateFileName, which is what sets m_currentFolder to the chosen file's folder.
  rememberFolder();
  if (m_app->fileSave(m_chosenFile)) return true;
  LOG4CXX_ERROR(logger(), "FileSaveAs: problem");
  // A failed save must not pass unnoticed: the old file is still whole, the edits unsaved.
  if (IAppUi* ui = m_app->getGUI())
    ui->showErrorBox(QStringLiteral("File/Save Error"),
                     m_app->fileFailureText(QStringLiteral("Save failed for file: "), m_chosenFile), true);
  return false;
}

void ZVKMenu::handlerFileImport() {
  // A page keeps its edits over a reload: committed first, as a save commits them, the
  // programs imported reach it, and its next save does not write what it showed before the
  // import back over them.
  if (!commitChangedPage()) return;
  resetCurrentFolder();
  const QString path = chooseFileOpen();
  // The file must exist here, so validateFileName does not go on to its creation probe.
  if (path.isEmpty() || !validateFileName(path, true)) {
    LOG4CXX_DEBUG(logger(), "Import command cancelled by user.\n");
    return;
  }
  LOG4CXX_DEBUG(logger(), "Importing from : " << m_chosenFile);
  rememberFolder();
  // Read with the window painting: a large file takes a while.
  const std::shared_ptr<XMLData> document = m_app->importFileAside(m_chosenFile);
  // The window's own work goes on during the read: a link lost meanwhile closes the
  // configuration the import was for (the loss has been told), and leaves nothing to import
  // into.
  if (m_app->getZVKData()->getNumProgGroups() == 0) {
    LOG4CXX_DEBUG(logger(), "Import dropped: the configuration went while the file was read");
    return;
  }
  if (!document) {
    QMessageBox::information(m_parentFrame, QStringLiteral("Message"),
                             QStringLiteral("Import file invalid: ") + m_chosenFile);
    return;
  }
  // A larger system's programs do not fit a ZVK-40: a ZVK-80/160 file's line programs hold
  // 64 lines where a ZVK-40 has 16, and the configuration, its save and its send would take
  // them all. (A ZVK-40 file's programs fit the larger system's, which keeps its other lines.)
  QString fileType = document->getSysType();
  // A file that names no type is treated as a ZVK-40 file and is therefore accepted by either kind
  // of configuration.
  if (fileType.isEmpty()) fileType = QStringLiteral("ZVK-40");
  const QString configType = m_app->getSystemType();
  const auto forty = [](const QString& type) {
    return type.compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0;
  };
  // All three conditions are needed to refuse: a ZVK-80/160 file with programs is turned away from
  // a ZVK-40 configuration, while a ZVK-40 file passes into a ZVK-80/160 one, and a file without
  // programs passes into both.
  if (document->holdsPrograms() && forty(configType) && !forty(fileType)) {
    LOG4CXX_ERROR(logger(), "Import of a " << fileType << " file into a " << configType << " configuration refused");
    document->close();
    QMessageBox::information(m_parentFrame, QStringLiteral("Message"),
                             QStringLiteral("Import file invalid: ") + m_chosenFile +
                                 QStringLiteral("\nThe file is for system type ") + fileType +
                                 QStringLiteral(", the configuration for ") + configType);
    return;
  }
  // The choice of programs is made in the dialogue, which gets the document already read; exec
  // keeps this handler waiting until it is closed.
  ZVKImportDlg dialog(m_parentFrame, QStringLiteral("Choose Programs to Import"), m_app, document);
  dialog.exec();
}

// An empty message means there is nothing to report. Both disconnecting handlers call this
// whatever the result was, so an error is shown even when the disconnect itself succeeded.
void ZVKMenu::showDisconnectError() {
  const QString error = m_app->getSerialErrorMsg();
  if (error.isEmpty()) return;
  LOG4CXX_ERROR(logger(), "Disconnect: problem");
  if (IAppUi* ui = m_app->getGUI()) ui->showErrorBox(QStringLiteral("Error"), error, true);
}

void ZVKMenu::handlerFileExit() {
  // An update whose dialogue was closed goes on until it ends; exiting ends it half sent or
  // half installed, so the user is asked first.
  switch (m_app->getZVKAppState() ? m_app->getZVKAppState()->getAppState() : 0) {
    // In these states the update question comes first, before the questions about unsent or
    // unsaved changes, and anything but Yes keeps the application running.
    case ZVKAppState::APP_ONLINE_NOACTIVE:
    case ZVKAppState::APP_XFER_INPROGRESS:
    case ZVKAppState::APP_XFER_COMPLETE:
    case ZVKAppState::APP_XFER_FAILED:
    case ZVKAppState::APP_XFER_PARTIAL:
      if (ask(m_parentFrame, QStringLiteral("Exit?"),
              QStringLiteral("An update of the ZVK system software is in progress.\nAre you sure you want to Exit?"),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
      break;
    default:
      break;
  }
  // Exit asks about unsent or unsaved changes in every state: nothing is dropped unasked.
  if (m_app->isConnected()) {
    // The connected and the off-line case lose different things, so they ask differently: changes
    // not sent to the ZVK here, changes not saved to file below.
    if (!confirmUnsentChanges(QStringLiteral("Disconnect"), true)) return;
    const bool ok = m_app->disconnectZVK(false);
    showDisconnectError();
    // If the link could not be closed the application stays open, after the error has been shown.
    if (!ok) return;
  } else if (!confirmSaveChanges(true)) {
    return;
  }
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_CLOSE);
  if (m_exitApp) m_exitApp();
}

void ZVKMenu::handlerEditPreferences() {
  if (m_changedPage) {
    // If the page refuses its values the preferences dialogue does not open, and the page stays
    // remembered as changed.
    if (!m_changedPage->saveValues()) return;
    m_changedPage = nullptr;
  }
  if (m_gui) m_gui->showPreferencesDialog();
}

void ZVKMenu::handlerStartEdit() {
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
  // The state is read back at once, so that the handlers which test m_appState see the edit state
  // without depending on a change event.
  m_appState = m_app->getZVKAppState()->getAppState();
  if (m_app->isConnected() && m_splashArea) m_splashArea->navigate2Dialog(QString());
  if (!m_configArea) {
    if (IAppUi* ui = m_app->getGUI())
      ui->navigateTo(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSCONFIG), QStringLiteral("Setup"));
    return;
  }
  const QString group = m_configArea->currentGroup();
  // With no group open, or only the address book, there is no configuration page to return to, so
  // the start page is shown.
  if (group.isEmpty() || group == QLatin1String(PageCatalogue::ADDRESS_BOOK)) {
    m_configArea->showStartPage();
    return;
  }
  // With the group forgotten, navigation builds it, asks for its data and selects the tab
  // without saving the page being left.
  const QString title = m_configArea->currentPaneTitle();
  // The group and the title are read before this call, because they are needed for the navigation
  // that follows it.
  m_configArea->clearCurrentGroup();
  m_configArea->navigate(group, title);
}

// Leaves the edit mode after the question that fits: unsent changes when connected, unsaved ones
// otherwise. The state moves on only once the file has been closed, so a failed close leaves the
// application in edit mode.
void ZVKMenu::handlerStopEdit() {
  const bool goOn = m_app->isConnected()
                        ? confirmUnsentChanges(QStringLiteral("exit the \"Edit\" mode"))
                        : confirmSaveChanges();
  if (!goOn) return;
  if (m_app->fileClose())
    m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
  else
    LOG4CXX_ERROR(logger(), "FileClose: problem");
}

void ZVKMenu::handlerHelpAbout() {
  if (m_gui) m_gui->showAboutDialog();
}

// ---------------------------------------------------------------- on-line and maintenance

void ZVKMenu::showKey(const QString& key) {
  if (m_splashArea) m_splashArea->navigate2Dialog(key);
}

void ZVKMenu::showConnectKey(const QString& key) {
  if (m_app->isConnected()) {
    LOG4CXX_ERROR(logger(), "Already connected");
    return;
  }
  // Checked before the state is changed below, so that the application does not enter its
  // connecting state with no screen to show for it.
  if (!m_splashArea) {
    LOG4CXX_ERROR(logger(), "No splash area to show " << key);
    return;
  }
  // With a configuration open (edits a lost link left unsent) the connection is made
  // with it: the state machine goes from off line straight to connecting, and the screen
  // comes over the configuration area meanwhile.
  if (m_app->getZVKAppState()->getAppState() == ZVKAppState::APP_OFFLINE) {
    m_splashArea->showDialogOverConfigArea(key);
    return;
  }
  // The state changes first and the screen follows. The key names the screen, and the three
  // callers below differ in nothing else.
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
  showKey(key);
}

// Shows a screen that needs a connection. Without one the given text goes to the log only, and the
// user sees nothing happen.
void ZVKMenu::showOnlineKey(const QString& key, const QString& notConnected) {
  if (!m_app->isConnected()) {
    LOG4CXX_ERROR(logger(), notConnected);
    return;
  }
  if (!m_splashArea) {
    LOG4CXX_ERROR(logger(), "Theapp or statuscanvas is null in Handler: " << key);
    return;
  }
  showKey(key);
}

void ZVKMenu::handlerEditAddressBook() { showConnectKey(QStringLiteral("AddressBook")); }
void ZVKMenu::handlerSystemConnect() { showConnectKey(QStringLiteral("SystemConnect")); }
void ZVKMenu::handlerRecentConnect() { showConnectKey(QStringLiteral("RecentConnect")); }

// The screen key comes from the command table's argument, so another operation of this kind needs
// only a table row. The handlers below have their keys fixed in the code.
void ZVKMenu::handlerOnlineOperation(const QString& screenKey) {
  showOnlineKey(screenKey, QStringLiteral("handlerOnlineOperation but not connected"));
}

void ZVKMenu::handlerBackupVellora() {
  showOnlineKey(QStringLiteral("VelloraBackup"), QStringLiteral("handlerBackupVellora but not connected"));
}
void ZVKMenu::handlerRestoreVellora() {
  showOnlineKey(QStringLiteral("VelloraRestore"), QStringLiteral("handlerRestoreVellora but not connected"));
}
void ZVKMenu::handlerImportVellora() {
  showOnlineKey(QStringLiteral("VelloraImport"), QStringLiteral("handlerImportVellora but not connected"));
}
void ZVKMenu::handlerCopyVellora() {
  showOnlineKey(QStringLiteral("VelloraMove"), QStringLiteral("handlerCopyVellora but not connected"));
}
void ZVKMenu::handlerUpdateVellora() {
  showOnlineKey(QStringLiteral("VelloraUpdate"), QStringLiteral("handlerUpdateVellora but not connected"));
}
void ZVKMenu::handlerInitializeVellora() {
  showOnlineKey(QStringLiteral("VelloraInit"), QStringLiteral("handlerInitializeVellora but not connected"));
}
void ZVKMenu::handlerSystemStatus() {
  showOnlineKey(QStringLiteral("SystemStatus"), QStringLiteral("handlerSystemStatus but not connected"));
}

// Returns true only when the link has been closed. False covers a missing connection, a refused
// page, a No from the user and a failed disconnect, which also shows its error.
bool ZVKMenu::handlerDisconnect() {
  if (!confirmUnsentChanges(QStringLiteral("Disconnect"))) return false;
  const bool ok = m_app->disconnectZVK(false);
  showDisconnectError();
  return ok;
}

void ZVKMenu::handlerConnectSend() {
  // The page's edits have to be in the configuration before the send, or they would be left out of
  // it.
  if (!commitChangedPage()) return;
  m_app->sendData();
}

void ZVKMenu::handlerConnectRetrieve() {
  // Tells whether retrieving would overwrite something. A page committed just now counts as unsent
  // without further question; otherwise the application's own record decides.
  bool unsent = false;
  if (m_pageChanged) {
    if (!commitChangedPage()) return;
    unsent = true;
  } else {
    unsent = !m_app->isZVKup2date();
  }
  // Only the state in which all data is held leads to the question; in the other states the
  // retrieve goes ahead.
  if (unsent && m_appState == ZVKAppState::APP_ONLINE_ALLDATA) {
    const auto answer = ask(m_parentFrame, kSelectAnOption,
                            QStringLiteral("Changes have been made that have not been sent to the ZVK.  Retrieve will "
                                           "overwrite these changes. Send these changes first?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
      LOG4CXX_DEBUG(logger(), "Cancelled Retrieve");
      return;
    }
    // Yes starts the send and then carries on to the retrieve below. No carries on as well and
    // gives up the unsent changes; only Cancel returns.
    if (answer == QMessageBox::Yes) m_app->sendData();
  }
  if (!m_configArea) return;
  if (m_configArea->isCurrentPaneUnrequested()) m_configArea->showStartPage();
  m_configArea->retrieveRemainingGroups();
}

// One button stops either direction, so the current state decides which question is asked and what
// is stopped. Outside an on-line edit, or in a state that is neither receiving nor sending,
// nothing happens.
void ZVKMenu::handlerStopRetrieveSend() {
  if (!m_app->getZVKAppState() || !m_app->isEditOnline()) return;
  if (m_appState == ZVKAppState::APP_ONLINE_WAITING_PART || m_appState == ZVKAppState::APP_ONLINE_WAITING_ALL) {
    if (ask(m_parentFrame, QStringLiteral("Stop Receiving?"),
            QStringLiteral("Currently receiving data from the ZVK.  Are you sure you want to stop receiving? "),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
      m_app->stopReceiveZVK();
  } else if (m_appState == ZVKAppState::APP_ONLINE_SENDING) {
    if (ask(m_parentFrame, QStringLiteral("Stop Sending?"),
            QStringLiteral("Currently sending data to the ZVK.  Are you sure you want to stop sending?"),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
      m_app->stopSendThread();
      m_app->stopSendZVK();
    }
  }
}

// The page is committed first so that the swap works on the values the user has just typed; if it
// refuses them the dialogue is not opened.
void ZVKMenu::openSwapDialog(int mode, const QString& title) {
  if (!commitChangedPage()) return;
  SwapDlg dialog(mode, m_parentFrame, title, m_app, -1);
  dialog.exec();
}

void ZVKMenu::handlerSwapStations() { openSwapDialog(ZVKCopySwapDlg::DLG_STATIONS, QStringLiteral("Swap Station Ports")); }
void ZVKMenu::handlerSwapLines() { openSwapDialog(ZVKCopySwapDlg::DLG_LINES, QStringLiteral("Swap Line Ports")); }

void ZVKMenu::handlerHardwareCompReport() {
  // As with the swaps, the page's edits are written first so that the check sees them, and a
  // refusal means no report.
  if (!commitChangedPage()) return;
  m_app->slotsHardwareCompatibilityCheck(QStringLiteral("CONNECT"), true);
}

}  // namespace zvk
