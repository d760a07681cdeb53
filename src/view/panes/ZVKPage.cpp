#include "view/panes/ZVKPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <QUndoStack>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "controller/ZVKEventRegistration.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/ComboPopupDeferral.h"
#include "view/ViewStyle.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKPage")

ZVKPage::ZVKPage(int boxAxis, int entryIndex, ZVKConfigurationArea* configArea, ZVKTabbedPane* tabSet)
    : QWidget(tabSet), m_entryIndex(entryIndex), m_configArea(configArea), m_tabSet(tabSet) {
  // Pages hold many combo boxes, most of them never opened.
  ComboPopupDeferral::install();
  m_box = new QBoxLayout(boxAxis == 0 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  m_box->setContentsMargins(style::EMPTY_BORDER_5);
  if (m_configArea) {
    m_frame = m_configArea->getFrame();
    m_app = m_configArea->getZVKAdminApp();
    m_undoMediator = m_configArea->getUndoMediator();
    if (m_undoMediator) m_undoMgr = m_undoMediator->getUndoManager();
  }
  if (m_app) m_appState = m_app->getZVKAppState();
}

ZVKPage::~ZVKPage() { unregisterProgListeners(); }

// ---------------------------------------------------------------- life cycle

namespace {

bool laysOut(const QLayout* layout, const QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    if (const QLayout* inner = item->layout(); inner && laysOut(inner, widget)) return true;
  }
  return false;
}

}  // namespace

void ZVKPage::showControlsNow() {
  // Controls put into the layout of a page already on screen are shown by the toolkit a turn
  // of the event loop later, after a paint of the page without them: a page built as it is
  // first shown would flash empty and be painted twice. They are shown and laid out now, as
  // that later turn would show them (a control hidden on purpose stays hidden).
  if (!isVisible() || !layout()) return;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() || (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide))) continue;
    if (laysOut(layout(), child)) child->show();
  }
  layout()->activate();
}

void ZVKPage::buildPage() {
  if (isBuilt()) return;
  setBuilt(true);
  buildControls();
  showControlsNow();
  if (m_configArea && m_configArea->getMenu()) addChangeListener(m_configArea->getMenu());
}

void ZVKPage::clearPage() {
  // A modified page tells the menu it is clean before it goes, so the menu never keeps it
  // as the page to commit.
  {
    std::lock_guard lock(m_loadingMutex);
    m_loadingCount = 0;
  }
  setModified(false);
  unregisterProgListeners();
  m_progNums.clear();
  m_policy.reset();
  m_traversalOrder.reset();
  m_entryMissing = false;
  m_unshown.clear();
  releasePage();
  if (m_configArea && m_configArea->getMenu()) removeChangeListener(m_configArea->getMenu());
  const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) delete child;
  while (m_box->count() > 0) delete m_box->takeAt(0);
  setEnabled(true);
  setBuilt(false);
}

// ---------------------------------------------------------------- loading

void ZVKPage::stateChanged(const ChangeEvent& event) {
  auto* item = dynamic_cast<ZVKProgItem*>(event.getSource());
  if (!item) return;
  invokeLoadValues(item->weak_from_this().lock());
}

void ZVKPage::invokeLoadValues(const ZVKProgItemPtr& item) {
  if (item) runOnOwnerThread(this, [this, item]() { loadNow(item); });
}

void ZVKPage::loadNow(const ZVKProgItemPtr& item) {
  if (!isBuilt()) {
    if (m_registered && loadsUnbuilt()) loadUnbuilt(item);
    return;
  }
  // A program not kept per record loads whatever record is shown.
  if (!hasRecords() || !isRecordProgram(item->getProgItemNumber())) {
    loadItem(item);
    return;
  }
  if (!isRecordHeld(item)) {
    showEntryMissing();
    return;
  }
  // The program that makes the record whole: every program of the page loads, those that
  // were held already as well, as a record change loads them. One program alone would leave
  // the others' controls cleared, and the next save would write them over the record.
  if (m_entryMissing) {
    loadRecord();
    return;
  }
  loadItem(item);
}

void ZVKPage::loadItem(const ZVKProgItemPtr& item) {
  setLoading(true);
  loadValues(item);
  setLoading(false);
  // Undo reaches back only to the last load.
  if (m_undoMediator) m_undoMediator->discardAllEdits();
}

void ZVKPage::loadRecord() {
  if (m_entryMissing) {
    m_entryMissing = false;
    setEnabled(true);
  }
  setLoading(true);
  for (const QString& prog : m_progNums)
    if (ZVKProgItemPtr item = m_app ? m_app->getProgItem(prog) : nullptr) loadValues(item);
  setLoading(false);
  if (m_undoMediator) m_undoMediator->discardAllEdits();
}

bool ZVKPage::hasRecords() const {
  return m_tabSet && m_tabSet->recordSelector() != ZVKTabbedPane::RecordSelector::None;
}

bool ZVKPage::isRecordHeld(const ZVKProgItemPtr& arrived) const {
  if (!hasRecords()) return true;
  if (arrived && !arrived->getProgEntry(entryNumber())) return false;
  if (!m_app) return arrived != nullptr;
  for (const QString& prog : m_progNums) {
    if (!isRecordProgram(prog)) continue;
    ZVKProgItemPtr item = m_app->getProgItem(prog);
    if (!item || !item->getProgEntry(entryNumber())) return false;
  }
  return true;
}

void ZVKPage::showEntryMissing() {
  // Never leave the previous record's values on show: the next save would write them
  // into this record.
  LOG4CXX_DEBUG(logger(), "Entry " << entryNumber() << " missing on " << className());
  m_entryMissing = true;
  setLoading(true);
  clearControls();
  setLoading(false);
  setModified(false);
  setEnabled(false);
  if (m_undoMediator) m_undoMediator->discardAllEdits();
}

void ZVKPage::clearControls() {
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    // Combo boxes' own editors follow their box.
    if (qobject_cast<QComboBox*>(field->parentWidget())) continue;
    field->clear();
  }
  for (QComboBox* box : findChildren<QComboBox*>()) box->setCurrentIndex(box->count() > 0 ? 0 : -1);
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->isCheckable()) button->setChecked(false);
  for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>()) text->clear();
  for (KeyPanel* key : findChildren<KeyPanel*>()) key->setLabel1Text(QString());
  for (QTextEdit* text : findChildren<QTextEdit*>()) text->clear();
  for (QSpinBox* spin : findChildren<QSpinBox*>()) spin->setValue(spin->minimum());
}

void ZVKPage::setLoading(bool loading) {
  std::lock_guard lock(m_loadingMutex);
  if (loading)
    ++m_loadingCount;
  else if (m_loadingCount > 0)
    --m_loadingCount;
}

int ZVKPage::loadingCount() const {
  std::lock_guard lock(m_loadingMutex);
  return m_loadingCount;
}

// ---------------------------------------------------------------- change tracking

void ZVKPage::setModified(bool modified) {
  if (loadingCount() > 0 || modified == m_modified) return;
  m_modified = modified;
  fireStateChanged();
}

// ---------------------------------------------------------------- saving and defaults

bool ZVKPage::skipsVerification(const QLineEdit* field) const { return m_unshown.isKept(field); }

bool ZVKPage::verifyFields() {
  for (auto* verifier : findChildren<TextFieldInputVerifier*>()) {
    auto* field = qobject_cast<QLineEdit*>(verifier->parent());
    if (!field || !field->isEnabled() || skipsVerification(field)) continue;
    if (!verifier->verify(field)) {
      verifier->shouldYieldFocus(field);
      return false;
    }
  }
  return true;
}

bool ZVKPage::saveValues() {
  // A page cleared for a record not held has nothing of that record to write.
  if (m_entryMissing || !wantsSave()) return true;
  if (!verifyFields()) return false;
  const QString group = m_tabSet ? m_tabSet->getGroupName() : QString();
  PageFragment fragment(group);
  writeValues(fragment);
  return commitFragment(fragment);
}

bool ZVKPage::commitFragment(const PageFragment& fragment) {
  LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
  const bool taken = m_configArea && m_configArea->updateProgItem(m_progNums, fragment.toBytes());
  if (taken) {
    LOG4CXX_DEBUG(logger(), "Saved values on " << className());
    setModified(false);
    if (m_undoMediator) m_undoMediator->discardAllEdits();
  } else {
    LOG4CXX_ERROR(logger(), "Values did not get saved from " << className());
  }
  return taken;
}

void ZVKPage::loadDefaults() {
  setModified(false);
  if (importPageDefaults())
    LOG4CXX_DEBUG(logger(), "Default values loaded on " << className());
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on " << className());
}

bool ZVKPage::importPageDefaults() {
  const bool record = m_tabSet && m_tabSet->recordSelector() != ZVKTabbedPane::RecordSelector::None;
  return importDefaults(m_progNums, record ? entryNumber() : QString());
}

bool ZVKPage::importDefaults(const QStringList& progNumbers, const QString& entry) {
  if (!m_app || progNumbers.isEmpty()) return false;
  const QString file = m_app->getSystemType() == QLatin1String("ZVK-40") ? m_app->getDef40TemplateFileName()
                                                                         : m_app->getDef180TemplateFileName();
  return entry.isEmpty() ? m_app->fileImport(file, progNumbers) : m_app->fileImport(file, progNumbers, entry);
}

// ---------------------------------------------------------------- enabling

void ZVKPage::enableProgControls(bool enable, const QString& progNumber) {
  (void)progNumber;
  // A page whose entry is missing stays grey until the entry arrives.
  setEnabled(enable && !m_entryMissing);
}

void ZVKPage::enablePage(bool enable) {
  for (const QString& prog : m_progNums) enableProgControls(enable, prog);
  update();
}

// ---------------------------------------------------------------- records

StationMappingTable* ZVKPage::stationMappingTable() const {
  return m_configArea ? m_configArea->getStationMappingTable() : nullptr;
}

IStationMapping* ZVKPage::stationMapping() const {
  return m_configArea ? m_configArea->getStationMapping() : nullptr;
}

FieldWriter ZVKPage::writeRecord(PageFragment& out, const QString& progNumber, LengthText lengthText) const {
  out.item(progNumber).entry(entryNumber());
  return FieldWriter(out, progNumber, lengthText);
}

QString ZVKPage::entryNumber() const { return ZVKProgGroup::entryNumberText(m_entryIndex); }

bool ZVKPage::decidesOwnTab() const { return !m_tabSet || !m_tabSet->isMakingPageLate(); }

void ZVKPage::changeEntryIndex(int index) {
  // A page that decides its own tab from data has the data decide it again first, as its
  // programs are listed; a built page holding edits loads nothing.
  if (!tabStatePrograms().isEmpty() && decidesOwnTab() && !(isBuilt() && isModified())) applyTabState();
  setEntryIndex(index);
  if (!isBuilt() || !m_app) return;
  if (isRecordHeld(nullptr))
    loadRecord();
  else
    showEntryMissing();
}

// ---------------------------------------------------------------- registration

void ZVKPage::registerProgListeners() {
  ZVKEventRegistration* registry = m_app ? m_app->getEventRegistration() : nullptr;
  if (!registry) return;
  // Registered before the first program arrives: registering hands the page each program
  // the data holds already, which a page that loads unbuilt must take as well.
  m_registered = true;
  for (const QString& prog : m_progNums) registry->registerPageEvents(this, prog);
}

void ZVKPage::loadRegisteredPrograms() {
  if (!m_app) return;
  // Told as registering tells it, so that the page hears of each item as it then would.
  for (const QString& prog : m_progNums)
    if (ZVKProgItemPtr item = m_app->getProgItem(prog)) item->fireStateChangedTo(this);
}

void ZVKPage::unregisterProgListeners() {
  if (!m_registered) return;
  ZVKEventRegistration* registry = m_app ? m_app->getEventRegistration() : nullptr;
  if (!registry) return;
  for (const QString& prog : m_progNums) registry->unregisterEvents(this, prog);
  m_registered = false;
}

// ---------------------------------------------------------------- where it lives

bool ZVKPage::isSelectedPage() const {
  return m_tabSet && m_tabSet->isCurrentGroup() && m_tabSet->currentWidget() == this;
}

QString ZVKPage::pageText() const {
  if (m_tabSet) {
    const int index = m_tabSet->indexOf(const_cast<ZVKPage*>(this));
    if (index >= 0) return m_tabSet->tabText(index);
  }
  return className();
}

QString ZVKPage::className() const {
  QString name = QString::fromLatin1(metaObject()->className());
  const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? name.mid(colons + 2) : name;
}

// ---------------------------------------------------------------- focus order

bool ZVKPage::focusNextPrevChild(bool next) {
  if (m_policy && m_traversalOrder && !m_traversalOrder->isEmpty()) {
    QWidget* current = QApplication::focusWidget();
    if (current && m_traversalOrder->contains(current)) {
      if (QWidget* target = next ? m_policy->getComponentAfter(current) : m_policy->getComponentBefore(current)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
  }
  return QWidget::focusNextPrevChild(next);
}

PageTraversalPolicy* ZVKPage::newPolicy() {
  m_traversalOrder = std::make_unique<QList<QPointer<QWidget>>>();
  m_traversalOrder->reserve(25);
  m_policy.reset(new PageTraversalPolicy(this));
  return m_policy.get();
}

PageTraversalPolicy::PageTraversalPolicy(ZVKPage* page) : m_page(page) {}

void PageTraversalPolicy::addComponent(QWidget* component) {
  if (m_page && m_page->m_traversalOrder) m_page->m_traversalOrder->append(component);
}

void PageTraversalPolicy::removeComponent(QWidget* component) {
  if (m_page && m_page->m_traversalOrder) m_page->m_traversalOrder->removeAll(component);
}

void PageTraversalPolicy::clear() {
  if (m_page && m_page->m_traversalOrder) m_page->m_traversalOrder->clear();
}

int PageTraversalPolicy::count() const {
  return m_page && m_page->m_traversalOrder ? static_cast<int>(m_page->m_traversalOrder->size()) : 0;
}

QWidget* PageTraversalPolicy::getFirstComponent() const {
  return count() > 0 ? m_page->m_traversalOrder->first().data() : nullptr;
}

QWidget* PageTraversalPolicy::getLastComponent() const {
  return count() > 0 ? m_page->m_traversalOrder->last().data() : nullptr;
}

QWidget* PageTraversalPolicy::getComponentAfter(QWidget* component) const { return step(component, true); }

QWidget* PageTraversalPolicy::getComponentBefore(QWidget* component) const { return step(component, false); }

QWidget* PageTraversalPolicy::step(QWidget* component, bool forward) const {
  const int n = count();
  if (n == 0) return nullptr;
  const auto& order = *m_page->m_traversalOrder;
  int pos = static_cast<int>(order.indexOf(component));
  if (pos < 0 && !forward) pos = 0;
  QWidget* reached = nullptr;
  // One pass and one step at most, so an order of disabled components ends.
  for (int steps = 0; steps <= n; ++steps) {
    pos = forward ? (pos + 1) % n : (pos - 1 + n) % n;
    reached = order.at(pos);
    if (reached && reached->isEnabled() && reached->isVisibleTo(m_page)) return reached;
  }
  return reached;
}

}  // namespace zvk
