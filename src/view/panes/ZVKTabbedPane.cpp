#include "view/panes/ZVKTabbedPane.h"

#include <QMessageBox>
#include <QScopedValueRollback>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>
#include <utility>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKEventRegistration.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/LayOutNow.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKTabbedPane")

namespace {
ZVKTabbedPane::QuestionPresenter& questionPresenter() {
  static ZVKTabbedPane::QuestionPresenter presenter;
  return presenter;
}
}  // namespace

ZVKTabbedPane::ZVKTabbedPane(ZVKConfigurationArea* area) : QTabWidget(area), m_area(area) {
  if (m_area) m_frame = m_area->getFrame();
  setDataRequested(false);
  setPagesEnabled(false);
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_building) return;
    // Built before anyone hears of the change, so the page shown is always a built one.
    buildPageNow(pageAt(index));
    fireStateChanged();
  });
  tabBar()->installEventFilter(this);
}

ZVKTabbedPane::ZVKTabbedPane(ZVKConfigurationArea* area, const char* group) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QString::fromLatin1(group));
  if (const TabSetRow* row = tabsets::find(m_groupName)) {
    m_commands = row->commands;
    m_recordSelector = row->selector.kind;
    m_buildTogether = row->builtTogether;
  } else {
    LOG4CXX_ERROR(logger(), "No tab-set row for " << m_groupName);
  }
}

ZVKTabbedPane::~ZVKTabbedPane() {
  // The tab widget removes its pages as it goes; none of that is a tab change.
  m_building = true;
  disconnect(this, &QTabWidget::currentChanged, this, nullptr);
  setChangeListeners({});
  unwatchTabStates();
}

// ---------------------------------------------------------------- building and clearing

void ZVKTabbedPane::buildTabs() { makeTabs(true); }

void ZVKTabbedPane::prepareTabs() { makeTabs(false); }

void ZVKTabbedPane::makeTabs(bool shown) {
  // The groups its pages read besides their own are made ready first, every time the set is
  // shown, so no page loads (or saves) before the programs it looks up are asked for.
  prepareGroups();
  if (isBuilt()) {
    if (shown) buildPagesWithSet(false);
    return;
  }
  m_building = true;
  m_preparing = !shown;
  createPages();
  m_preparing = false;
  m_building = false;
  registerPageListeners();
  enablePages(isPagesEnabled());
  addChangeListenerOnce(this);
  m_pagesRecord = std::max(0, selectedRecord());
  for (ZVKPage* page : pages())
    if (m_recordSelector != RecordSelector::None) page->setEntryIndex(m_pagesRecord);
  setPrevTabIndex(0);
  if (count() > 0) setCurrentIndex(0);
  setBuilt(true);
  // The first tab's page is made when the set is shown or its page is asked for, so a
  // navigation to another tab does not make it as well.
  if (isVisible()) buildPageNow(pageAt(currentIndex()));
}

void ZVKTabbedPane::buildPageNow(ZVKPage* page) {
  if (!page || page->isBuilt() || !isBuilt() || m_building || m_tabStateScopes > 0) return;
  if (m_buildTogether) {
    // The others first: a page that loads unbuilt is shown among built pages only.
    buildPagesWithSet(false);
    if (page->isBuilt() || !page->loadsUnbuilt()) {
      layOutShownPage();
      return;
    }
  }
  const QScopedValueRollback<bool> late(m_makingLate, true);
  page->buildPage();
  if (m_buildTogether) leftPagesMade();
  if (page->isRegistered())
    page->loadRegisteredPrograms();
  else if (m_listenersRegistered)
    page->registerProgListeners();
  // The record first, then the enabled state, in the order a built page saw them.
  if (m_recordPending.remove(page)) page->changeEntryIndex(m_pagesRecord);
  page->enablePage(isPagesEnabled());
  layOutShownPage();
}

void ZVKTabbedPane::layOutShownPage() {
  // Built as it is shown: laid out before the paint that shows it, rather than painted once
  // where its controls were still being placed and again once they are.
  if (isVisible()) layOutNow();
}

void ZVKTabbedPane::buildLeftPages() { buildPagesWithSet(true); }

bool ZVKTabbedPane::heardUnbuilt(const ZVKPage* page) const {
  if (!m_buildTogether || !page->loadsUnbuilt()) return false;
  // Only once the pages built with the set are, so that every page hears in tab order.
  for (const ZVKPage* other : pages())
    if (!other->isBuilt() && !other->loadsUnbuilt()) return false;
  return true;
}

void ZVKTabbedPane::buildPagesWithSet(bool all) {
  if (!m_buildTogether || !isBuilt() || m_building) return;
  QList<ZVKPage*> left;
  for (ZVKPage* page : pages())
    if (!page->isBuilt() && (all || !page->loadsUnbuilt())) left << page;
  if (left.isEmpty()) return;
  {
    const QScopedValueRollback<bool> late(m_makingLate, true);
    for (ZVKPage* page : left) page->buildPage();
    leftPagesMade();
    if (m_listenersRegistered) {
      // In tab order: those just built, and those that now hear their programs unbuilt; a
      // page that heard them already loads them now that it has its controls.
      for (ZVKPage* page : pages()) {
        if (page->isRegistered()) {
          if (left.contains(page)) page->loadRegisteredPrograms();
        } else if (page->isBuilt() || heardUnbuilt(page)) {
          page->registerProgListeners();
        }
      }
    }
    for (ZVKPage* page : left)
      if (m_recordPending.remove(page)) page->changeEntryIndex(m_pagesRecord);
  }
  // The set's own enabling, as buildTabs runs it once its pages are built (a set may grey a
  // tab the system's software lacks).
  enablePages(isPagesEnabled());
}

void ZVKTabbedPane::showEvent(QShowEvent* event) {
  QTabWidget::showEvent(event);
  buildPageNow(pageAt(currentIndex()));
}

void ZVKTabbedPane::prepareGroups() {
  if (!m_area) return;
  for (const QString& group : ZVKConfigurationArea::prerequisiteGroups(m_groupName))
    if (group != m_groupName) m_area->buildGroup(group);
}

void ZVKTabbedPane::addPage(ZVKPage* page, const QString& title) {
  if (!page) return;
  if (m_recordSelector != RecordSelector::None) page->setEntryIndex(std::max(0, selectedRecord()));
  if (m_buildTogether && !m_preparing && !page->loadsUnbuilt()) page->buildPage();
  addTab(page, title);
}

void ZVKTabbedPane::clearPages() {
  const QList<ZVKPage*> all = pages();
  m_building = true;
  // A page never shown has nothing to clear: it is deleted as it is, hearing nothing more
  // meanwhile (one that loads unbuilt would write into the set's shared state).
  for (ZVKPage* page : all) {
    if (page->isBuilt())
      page->clearPage();
    else
      page->unregisterProgListeners();
  }
  m_recordPending.clear();
  unwatchTabStates();
  m_listenersRegistered = false;
  setDataRequested(false);
  setPagesEnabled(false);
  clear();
  m_building = false;
  for (ZVKPage* page : all) page->deleteLater();
  setBuilt(false);
}

void ZVKTabbedPane::releaseTabs() { setPrevTabIndex(-1); }

void ZVKTabbedPane::enablePages(bool enable) {
  TabStateScope scope(this);
  // Pages whose group the system never gave (its read refused or failed) would show blank
  // controls as the system's values, and an edit there would be saved over programs never
  // read: they stay greyed, and the next visit or Retrieve asks for the group again.
  if (enable && !isGroupHeld()) enable = false;
  setPagesEnabled(enable);
  for (int i = 0; i < count(); ++i) {
    setTabEnabled(i, true);
    // A page not built yet takes the flag when it is; its tab is shown as enabling it would.
    if (ZVKPage* page = pageAt(i); page && page->isBuilt())
      page->enablePage(enable);
    else if (page && enable)
      page->applyTabState();
  }
}

// ---------------------------------------------------------------- queries

bool ZVKTabbedPane::isCurrentGroup() const {
  ZVKTabbedPane* current = m_area ? m_area->getCurrentPane() : nullptr;
  return current && current->getGroupName() == m_groupName;
}

void ZVKTabbedPane::reselectCurrentTab() {
  // Qt reports no change for the same index, so the set handles it as one.
  fireStateChanged();
}

bool ZVKTabbedPane::isGroupHeld() const {
  ZVKAdminApp* app = m_area ? m_area->getZVKAdminApp() : nullptr;
  // Off line the file holds every group; a set of records greys a page whose record is
  // missing on its own.
  if (!app || !app->isConnected() || m_recordSelector != RecordSelector::None || m_groupName.isEmpty()) return true;
  QStringList progs, titles;
  PageCatalogue::getGroupPrograms(&progs, &titles, m_groupName);
  if (progs.isEmpty()) return true;
  ZVKProgGroupPtr group = app->getProgGroup(m_groupName);
  // Every program of it: a read answered in part would leave the missing programs' controls
  // blank among the others.
  return group && group->programsNotHeld().isEmpty();
}

bool ZVKTabbedPane::isEntryRetrieved(int entryIndex) const {
  if (entryIndex == -1 || !isBuilt() || m_groupName.isEmpty()) return false;
  ZVKAdminApp* app = m_area ? m_area->getZVKAdminApp() : nullptr;
  ZVKProgGroupPtr group = app ? app->getProgGroup(m_groupName) : nullptr;
  if (!group) return false;
  const QString entry = ZVKProgGroup::entryNumberText(entryIndex);
  for (const ZVKProgItemPtr& item : group->getProgItems())
    if (!item->getProgEntry(entry)) return false;
  return true;
}

ZVKProgEntryPtr ZVKTabbedPane::findEntry(int entryIndex) const {
  ZVKAdminApp* app = m_area ? m_area->getZVKAdminApp() : nullptr;
  ZVKProgGroupPtr group = app ? app->getProgGroup(m_groupName) : nullptr;
  if (!group) return nullptr;
  const auto items = group->getProgItems();
  if (items.empty()) return nullptr;
  return items.front()->getProgEntry(ZVKProgGroup::entryNumberText(entryIndex));
}

ZVKPage* ZVKTabbedPane::pageAt(int index) const { return qobject_cast<ZVKPage*>(widget(index)); }

ZVKPage* ZVKTabbedPane::getSelectedPage() const {
  auto* page = qobject_cast<ZVKPage*>(currentWidget());
  const_cast<ZVKTabbedPane*>(this)->buildPageNow(page);
  return page;
}

QList<ZVKPage*> ZVKTabbedPane::pages() const {
  QList<ZVKPage*> list;
  for (int i = 0; i < count(); ++i)
    if (ZVKPage* page = pageAt(i)) list << page;
  return list;
}

void ZVKTabbedPane::registerPageListeners() {
  // Pages not built yet register when they are. The set hears the programs that decide
  // pages' own tabs, ahead of every page, so those tabs follow them in tab order however
  // late each page is built.
  ZVKAdminApp* app = m_area ? m_area->getZVKAdminApp() : nullptr;
  ZVKEventRegistration* registry = app ? app->getEventRegistration() : nullptr;
  for (ZVKPage* page : pages()) {
    for (const QString& prog : page->tabStatePrograms()) {
      if (!registry || m_tabStatePrograms.contains(prog)) continue;
      m_tabStatePrograms << prog;
      registry->registerPageEvents(&m_tabStateWatch, prog);
    }
    if (page->isBuilt() || heardUnbuilt(page)) page->registerProgListeners();
  }
  m_listenersRegistered = true;
}

void ZVKTabbedPane::unregisterPageListeners() {
  for (ZVKPage* page : pages()) page->unregisterProgListeners();
  unwatchTabStates();
  m_listenersRegistered = false;
}

void ZVKTabbedPane::unwatchTabStates() {
  if (m_tabStatePrograms.isEmpty()) return;
  ZVKAdminApp* app = m_area ? m_area->getZVKAdminApp() : nullptr;
  ZVKEventRegistration* registry = app ? app->getEventRegistration() : nullptr;
  if (registry)
    for (const QString& prog : std::exchange(m_tabStatePrograms, {})) registry->unregisterEvents(&m_tabStateWatch, prog);
  m_tabStatePrograms.clear();
}

void ZVKTabbedPane::TabStateWatch::stateChanged(const ChangeEvent& event) {
  auto* item = dynamic_cast<ZVKProgItem*>(event.getSource());
  if (!item) return;
  const QString program = item->getProgItemNumber();
  ZVKTabbedPane* set = m_set;
  // As the pages load: at once on the set's thread, otherwise queued to it in arrival order.
  runOnOwnerThread(set, [set, program]() { set->applyTabStates(program); });
}

void ZVKTabbedPane::applyTabStates(const QString& program) {
  TabStateScope scope(this);
  // A page holding edits loads nothing, its tab's state included.
  for (ZVKPage* page : pages())
    if (page->tabStatePrograms().contains(program) && !(page->isBuilt() && page->isModified())) page->applyTabState();
}

void ZVKTabbedPane::selectPage(const QString& title) {
  if (title.isEmpty()) return;
  for (int i = 0; i < count(); ++i) {
    if (tabText(i) == title) {
      if (currentIndex() != i) setCurrentIndex(i);
      return;
    }
  }
}

void ZVKTabbedPane::setSelectedTab(ZVKPage* page) {
  if (!page) return;
  const int index = indexOf(page);
  if (index >= 0) setCurrentIndex(index);
}

int ZVKTabbedPane::selectedRecord() const {
  ZVKActionArea* bar = m_area ? m_area->getActionArea() : nullptr;
  if (!bar) return -1;
  switch (m_recordSelector) {
    case RecordSelector::None:
      return -1;
    case RecordSelector::Station:
      return bar->getStnIndex() - 1;
    case RecordSelector::Line:
      return bar->getLineIndex() - 1;
    case RecordSelector::DepartmentGroup:
      return bar->getUCDGrpIndex() - 1;
    case RecordSelector::TollLevel:
      return bar->getTollLevelIndex() - 1;
    case RecordSelector::RoutingMailbox:
      return bar->getRoutingMBoxIndex() - 1;
    case RecordSelector::DialActionTable:
      return bar->getDATableIndex() - 1;
  }
  return -1;
}

// ---------------------------------------------------------------- events

void ZVKTabbedPane::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  if (source == this) {
    tabChanged();
  } else if (auto* bar = dynamic_cast<ZVKActionArea*>(source)) {
    actionBarEvent(bar);
  }
}

bool ZVKTabbedPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tabBar() && !m_building) {
    const int asked = tabAskedFor(event);
    if (asked >= 0 && asked != currentIndex()) {
      ZVKPage* shown = getSelectedPage();
      // The click handed the focus on (to the bar or a widget round it), and a field of the
      // page kept it: its verifier has shown the refusal already. The window's own focus
      // widget tells it: the verifier's box may have taken the activation, and the window
      // system gives it back to this window only after the box has gone.
      if (event->type() == QEvent::MouseButtonPress && shown && shown->isAncestorOf(shown->window()->focusWidget()) &&
          takesClickFocus(tabBar()))
        return true;
      // The page asked for is built first, as a tab change builds it before the page left
      // is saved: a save may look at what the other pages hold.
      buildPageNow(pageAt(asked));
      if (shown && shown->isBuilt() && !shown->saveValues()) return true;  // the user stays on it
    }
  }
  return QTabWidget::eventFilter(watched, event);
}

bool ZVKTabbedPane::takesClickFocus(const QWidget* clicked) {
  // As the application gives the focus on a click: the widget or the nearest one round it in
  // its window that takes focus by clicks.
  for (const QWidget* w = clicked; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return true;
  return false;
}

int ZVKTabbedPane::tabAskedFor(QEvent* event) const {
  const QTabBar* bar = tabBar();
  auto usable = [bar](int index) {
    return index >= 0 && index < bar->count() && bar->isTabEnabled(index) && bar->isTabVisible(index) ? index : -1;
  };
  // The next usable tab from the current one in the direction, as the bar itself steps.
  auto step = [this, usable](int direction) {
    for (int i = currentIndex() + direction; i >= 0 && i < count(); i += direction)
      if (usable(i) >= 0) return i;
    return -1;
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->button() == Qt::LeftButton ? usable(bar->tabAt(mouse->position().toPoint())) : -1;
    }
    case QEvent::KeyPress:
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
          return step(-1);
        case Qt::Key_Right:
        case Qt::Key_Down:
          return step(1);
        default:
          return -1;
      }
    case QEvent::Wheel:
      return step(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? -1 : 1);
    default:
      return -1;
  }
}

void ZVKTabbedPane::tabChanged() {
  const int selected = currentIndex();
  const int previous = getPrevTabIndex();
  if (selected != -1 && previous != -1 && selected != previous) {
    ZVKPage* left = pageAt(previous);
    if (left && left->isBuilt() && !left->saveValues()) {
      // The page refused: the user stays on it.
      setCurrentIndex(previous);
      return;
    }
  }
  setPrevTabIndex(selected);
}

void ZVKTabbedPane::actionBarEvent(ZVKActionArea* bar) {
  const QString command = bar->getCommand();
  const int record = selectedRecord();
  if (isBuilt() && record >= 0 && record != m_pagesRecord) changeRecord(record);
  // While the pages wait for the system's data they are greyed, and so are the commands that
  // change it: run now, one would put its change over values the page has not loaded, which
  // the page, changed, would then not load, and its save would write over the system's.
  const bool allowed = isPagesEnabled() || readsOnly(command);
  if (ZVKPage* page = getSelectedPage(); page && allowed && m_commands.contains(command)) runCommand(command, page);
  bar->setCommand(QStringLiteral("None"));
}

bool ZVKTabbedPane::readsOnly(const QString& command) {
  // Asks the system for its data again, changing nothing of the page's.
  return command == QLatin1String("DataRefreshBtn");
}

void ZVKTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("DefaultBtn")) {
    if (confirmLoadDefaults()) page->loadDefaults();
  } else if (command == QLatin1String("ClearBtn")) {
    if (page->stopTableEditing()) page->clearValues();
  } else if (command == QLatin1String("PackBtn")) {
    page->packTable();
  } else if (command == QLatin1String("SortBtn")) {
    page->sortTable();
  } else if (command == QLatin1String("DeleteBtn")) {
    page->deleteEntry();
  } else if (command == QLatin1String("NewBtn")) {
    page->editEntry(true);
  } else if (command == QLatin1String("EditBtn")) {
    page->editEntry(false);
  } else if (command == QLatin1String("MoveUpBtn")) {
    page->moveEntryUp();
  } else if (command == QLatin1String("MoveDownBtn")) {
    page->moveEntryDown();
  } else {
    page->runCommand(command);
  }
}

bool ZVKTabbedPane::changeRecord(int record) {
  if (ZVKPage* page = getSelectedPage(); page && !page->saveValues()) {
    // The page keeps its record, and so does the selector.
    LOG4CXX_DEBUG(logger(), "Record change refused by " << page->className());
    if (ZVKActionArea* bar = m_area ? m_area->getActionArea() : nullptr) bar->setCurrentRecord(m_pagesRecord + 1);
    return false;
  }
  m_pagesRecord = record;
  if (m_area) m_area->retrieveGroup(m_groupName, record, false);
  TabStateScope scope(this);
  for (ZVKPage* page : pages()) {
    if (page->isBuilt()) {
      page->changeEntryIndex(record);
    } else {
      page->setEntryIndex(record);
      m_recordPending.insert(page);
      page->applyTabState();
    }
  }
  return true;
}

ZVKTabbedPane::TabStateScope::TabStateScope(ZVKTabbedPane* set) : m_set(set) {
  if (m_set->m_tabStateScopes++ == 0) m_set->m_tabBeforeScopes = m_set->currentIndex();
}

ZVKTabbedPane::TabStateScope::~TabStateScope() {
  if (--m_set->m_tabStateScopes > 0 || m_set->currentIndex() == m_set->m_tabBeforeScopes) return;
  ZVKPage* shown = m_set->pageAt(m_set->currentIndex());
  if (!shown || shown->isBuilt() || !m_set->isBuilt() || m_set->m_building) return;
  // The tab that stayed forward is built now, and its set's listeners hear of it built.
  m_set->buildPageNow(shown);
  m_set->fireStateChanged();
}

// ---------------------------------------------------------------- questions

void ZVKTabbedPane::setQuestionPresenter(QuestionPresenter presenter) { questionPresenter() = std::move(presenter); }

bool ZVKTabbedPane::askYesNo(QWidget* parent, const QString& title, const QString& text) {
  if (questionPresenter()) return questionPresenter()(parent, title, text);
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

bool ZVKTabbedPane::confirmLoadDefaults() {
  return askYesNo(m_frame ? m_frame : this, QStringLiteral("Default"),
                  QStringLiteral("Default values will overwrite current values.  This action is not undoable.  "
                                 "Overwrite?"));
}

bool ZVKTabbedPane::confirmNotUndoable() {
  return askYesNo(m_frame ? m_frame : this, QStringLiteral("Action Not Undoable"),
                  QStringLiteral("This action is not undoable.  All undo history will be lost.  Continue?"));
}

}  // namespace zvk
