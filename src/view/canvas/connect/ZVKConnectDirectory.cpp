// The connect screen's system directory (table, column layout, editing) and its recent
// connections (list, selection, hand-over to the directory).
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

#include "controller/ZVKAdminApp.h"
#include "model/addressbook/AddressBookData.h"
#include "utils/Log.h"
#include "view/ZVK_GUI.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/canvas/connect/ConnectRules.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/ReadOnlyTableModels.h"
#include "view/panes/tables/XTableColumnModel.h"

// Keeps three views of the connect screen's systems in step: the table, the selection box and the
// form. The selected name in m_selectedSystem ties them together, so actions set it first, then
// refill the box, then reload the form. Changes to the directory pass through storeDirectory,
// which writes the column layout, the preferences and the address book before it refills the
// table. Recent connections live in one list of text entries, with parallel lists that follow the
// rows of the box. An entry moves from the recent side to the directory as text left with the
// owner, which receiveHandOver takes up. m_adjustingSelection and m_refreshing mark changes made
// by the code rather than by the user.
ZVK_DEFINE_LOGGER(logger, "ZVKConnectCanvas")

namespace zvk {

using namespace connect;

namespace {
// These texts stand in row 0 of the selection box when it lists directory systems. Row 0 therefore
// means that no stored system is chosen, and the code tests for index 0 instead of comparing the
// text.
const QString kSelectSystem = QStringLiteral("<Select System>");
const QString kNewSystem = QStringLiteral("<New System>");
const QString kMultiple = QStringLiteral("<Multiple Systems Selected>");
const QString kSaveError = QStringLiteral("Save Error");
// Model index of the column whose text is the key for address book lookups. It stays the same when
// the user moves columns, because moving changes the visual place and not the model index.
constexpr int kSiteNameColumn = 0;
}  // namespace

// ---------------------------------------------------------------- column layout

void ZVKConnectCanvas::loadColumnLayout() {
  // Has to run before the properties are read below, since the loop reads the stored layout as the
  // upgrade leaves it.
  upgradeColumnLayout(m_prefs);
  m_columnDatas.clear();
  for (const ColumnDef& d : columnDefs()) {
    const QString prefix = QString::fromLatin1(d.prefix);
    // A missing or unreadable number becomes 0, and a column counts as visible only if its
    // property is exactly "true". buildTable raises a width of 0 to 10, so such a column can still
    // be seen and dragged.
    const int view = m_prefs.getProperty(prefix + QStringLiteral("ColIndex"), QString()).toInt();
    const int width = m_prefs.getProperty(prefix + QStringLiteral("ColWidth"), QString()).toInt();
    const bool visible = m_prefs.getProperty(prefix + QStringLiteral("ColVisible"), QString()) == u"true";
    m_columnDatas.emplace_back(QString::fromLatin1(d.name), d.modelIndex, view, visible, width);
  }
}

// Visibility is set first, because the places used below count visible columns only. Example: the
// columns stand as A, B, C with stored places 2, 0, 1. B moves to 0, giving B, A, C; then C moves
// to 1, giving B, C, A; A is already at 2 and is left alone.
void ZVKConnectCanvas::applyColumnLayout() {
  std::vector<const AddressBookColumnData*> shown;
  for (const AddressBookColumnData& c : m_columnDatas) {
    m_columnModel->setColumnVisible(c.getColumnModelIndex(), c.isVisible());
    if (c.isVisible()) shown.push_back(&c);
  }
  // In order of their stored places, so each move leaves the earlier ones where they are.
  std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) {
    return a->getColumnViewIndex() < b->getColumnViewIndex();
  });
  const int count = m_columnModel->getColumnCount(true);
  for (const AddressBookColumnData* c : shown) {
    // Looked up again on each pass, because the moves before it have shifted the remaining
    // columns.
    const int from = static_cast<int>(m_columnModel->getColumns(true).indexOf(c->getColumnModelIndex()));
    // A stored place may lie beyond the columns now visible. With four visible columns, a stored
    // place of 7 is clamped to 3, the last one.
    const int to = std::clamp(c->getColumnViewIndex(), 0, count - 1);
    if (from >= 0 && from != to) m_columnModel->moveColumn(from, to);
  }
}

void ZVKConnectCanvas::readColumnLayout() {
  const QList<int> visible = m_columnModel->getColumns(true);
  for (AddressBookColumnData& c : m_columnDatas) {
    const int mi = c.getColumnModelIndex();
    // Place among the visible columns; a hidden column is not in the list and gets -1, which also
    // serves as its visibility test.
    const int viewIndex = static_cast<int>(visible.indexOf(mi));
    c.setColumnViewIndex(viewIndex);
    c.setVisible(viewIndex != -1);
    // Qt reports a size of 0 for a hidden section. Skipping hidden columns keeps their last known
    // width for when they are shown again.
    if (viewIndex != -1) c.setColWidth(m_table->horizontalHeader()->sectionSize(mi));
    c.setColumnKey(m_tableModel->headerData(mi, Qt::Horizontal).toString());
    LOG4CXX_DEBUG(logger(), "modelIndex: " << mi << " name: " << c.getColumnKey() << " bVisible: " << c.isVisible()
                                           << " viewIndex: " << viewIndex << " colWidth: " << c.getColWidth());
  }
}

void ZVKConnectCanvas::storeColumnLayout() {
  // Any write of the layout also settles a pending delayed one, so the timer does not write the
  // same layout a second time.
  m_columnChangeTimer.stop();
  m_columnChangeTimerCount = 0;
  if (!m_table) return;
  readColumnLayout();
  for (const AddressBookColumnData& c : m_columnDatas) {
    // Properties are found through the header text that readColumnLayout has just copied into the
    // key. A column whose text has no known prefix is not stored.
    const QString prefix = columnPrefix(c.getColumnKey());
    if (prefix.isEmpty()) continue;
    m_prefs.setProperty(prefix + QStringLiteral("ColIndex"), c.getColumnViewIndexStr());
    m_prefs.setProperty(prefix + QStringLiteral("ColVisible"), c.isVisible() ? QStringLiteral("true")
                                                                             : QStringLiteral("false"));
    m_prefs.setProperty(prefix + QStringLiteral("ColWidth"), c.getColWidthStr());
  }
}

// Delays the write while the user drags. Every resize or move sets the count back to 0, so
// columnChangeTick writes once the header has been still for m_columnChangeTimeout ticks. With a
// limit of 3, the third quiet tick writes.
void ZVKConnectCanvas::columnChanged() {
  if (m_adjustingSelection) return;
  m_columnChangeTimerCount = 0;
  m_columnChangeTimer.start();
}

void ZVKConnectCanvas::columnChangeTick() {
  if (++m_columnChangeTimerCount < m_columnChangeTimeout) return;
  // Stops the timer as well, so one burst of changes leads to one write. It only sets the
  // properties; savePrefs puts them in the file.
  storeColumnLayout();
  savePrefs();
}

// ---------------------------------------------------------------- table

void ZVKConnectCanvas::buildTable() {
  loadColumnLayout();
  QStringList names;
  // The names are placed by model index, whatever order the columns are shown in. A model index
  // without column data gets an empty header, so the later names keep their positions.
  for (int mi = 0; mi < COLUMN_COUNT; ++mi) names << (findColumnData(mi) ? findColumnData(mi)->getColumnKey() : QString());
  m_tableModel = new AddressTableModel({}, names, this);
  m_table = new QTableView(this);
  m_table->setModel(m_tableModel);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->verticalHeader()->setDefaultSectionSize(23);
  m_table->verticalHeader()->hide();
  m_table->setFixedWidth(695);
  QHeaderView* header = m_table->horizontalHeader();
  header->setSectionsMovable(true);
  header->setFixedHeight(23);
  header->setSectionResizeMode(QHeaderView::Interactive);
  m_columnModel = new XTableColumnModel(header);
  m_adjustingSelection = true;
  for (int mi = 0; mi < COLUMN_COUNT; ++mi) {
    if (auto c = findColumnData(mi)) header->resizeSection(mi, std::max(c->getColWidth(), 10));
  }
  applyColumnLayout();
  m_adjustingSelection = false;
  // Long texts (a note) wrap and the row grows to show them whole.
  m_table->setItemDelegate(new TextAreaRenderer(m_table));
  // In Qt a delegate set for a column takes precedence over the one set for the whole view, so
  // this column does not use the wrapping renderer.
  m_table->setItemDelegateForColumn(1, new PasswordCellRenderer(m_table));
  // Connected after the stored layout has been applied, so building the table does not start the
  // delayed write.
  connect(header, &QHeaderView::sectionResized, this, [this] { columnChanged(); });
  connect(header, &QHeaderView::sectionMoved, this, [this] { columnChanged(); });
  connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { tableSelectionChanged(); });
  connect(m_table, &QTableView::doubleClicked, this, [this] { tableActivated(); });
  m_table->installEventFilter(this);
}

// Reuses the rows already there, appends what is missing and cuts off the rest. With five rows and
// three entries, rows 0 to 2 are overwritten and two rows are removed from row 3 on. An empty list
// removes all rows.
void ZVKConnectCanvas::fillTable(const std::vector<AddressBookEntryPtr>& entries) {
  if (!m_tableModel) return;
  m_adjustingSelection = true;
  m_bMultipleSelections = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const QStringList values = entries[i]->getRowValues();
    const int row = static_cast<int>(i);
    if (row < m_tableModel->rowCount()) {
      for (int c = 0; c < COLUMN_COUNT; ++c) m_tableModel->setData(m_tableModel->index(row, c), values.value(c));
    } else {
      QList<QStandardItem*> items;
      for (int c = 0; c < COLUMN_COUNT; ++c) items << new QStandardItem(values.value(c));
      m_tableModel->appendRow(items);
    }
  }
  if (m_tableModel->rowCount() > static_cast<int>(entries.size())) {
    m_tableModel->removeRows(static_cast<int>(entries.size()),
                             m_tableModel->rowCount() - static_cast<int>(entries.size()));
  }
  // Still under the guard: otherwise tableSelectionChanged would see an empty selection and clear
  // m_selectedSystem. The highlight is gone afterwards, and selectSystemRow can bring it back from
  // the name.
  m_table->clearSelection();
  m_adjustingSelection = false;
  m_table->viewport()->update();
}

// Makes the table follow m_selectedSystem, the reverse of tableSelectionChanged. The guard stops
// the two from calling each other. The comparison ignores case, the first match wins, and without
// a match or with the site name column hidden no row stays selected.
void ZVKConnectCanvas::selectSystemRow() {
  if (!m_table) return;
  m_bMultipleSelections = false;
  m_adjustingSelection = true;
  m_table->clearSelection();
  if (!m_selectedSystem.isEmpty() && m_columnModel->isColumnVisible(kSiteNameColumn)) {
    for (int r = 0; r < m_tableModel->rowCount(); ++r) {
      if (m_tableModel->index(r, kSiteNameColumn).data().toString().compare(m_selectedSystem, Qt::CaseInsensitive) ==
          0) {
        m_table->selectRow(r);
        m_table->scrollTo(m_tableModel->index(r, kSiteNameColumn));
        break;
      }
    }
  }
  m_adjustingSelection = false;
}

std::vector<AddressBookEntryPtr> ZVKConnectCanvas::getSelectedEntries() const {
  std::vector<AddressBookEntryPtr> entries;
  if (!m_table || !m_addressBookData) return entries;
  for (const QModelIndex& row : m_table->selectionModel()->selectedRows(kSiteNameColumn)) {
    // Rows whose name the address book does not know are left out, so the result can be shorter
    // than the selection.
    if (auto e = m_addressBookData->getEntry(row.data().toString())) entries.push_back(e);
  }
  return entries;
}

// Turns the user's table selection into the current system. One row gives its name; none or
// several give an empty name, and m_bMultipleSelections tells those two cases apart, which
// deletePressed relies on.
void ZVKConnectCanvas::tableSelectionChanged() {
  if (m_mode != CANVASTYPE_ADDR || m_adjustingSelection) return;
  m_bMultipleSelections = false;
  const QModelIndexList rows = m_table->selectionModel()->selectedRows(kSiteNameColumn);
  if (rows.size() == 1) {
    m_selectedSystem = rows.front().data().toString();
  } else {
    m_selectedSystem.clear();
    m_bMultipleSelections = rows.size() > 1;
  }
  fillDirectoryBox(m_bMultipleSelections ? kMultiple : kSelectSystem);
  formLoad(false);
  quietFormRefresh();
  controlStateRefresh();
}

// With no row or several rows selected the name is empty, and a double click then leaves the list
// open.
void ZVKConnectCanvas::tableActivated() {
  if (m_selectedSystem.isEmpty()) return;
  m_listShown = false;
  m_infoStack->setCurrentWidget(m_form);
  formRefresh();
}

void ZVKConnectCanvas::showListPressed() {
  m_showTextBox->setChecked(false);
  m_listShown = !m_listShown;
  m_infoStack->setCurrentWidget(m_listShown ? static_cast<QWidget*>(m_table) : m_form);
  formRefresh();
  m_tableSelectionTimer.start();
}

void ZVKConnectCanvas::fillDirectoryBox(const QString& placeholder) {
  // The earlier value is put back at the end, so a call made during a larger refresh does not lift
  // the guard too soon.
  const bool was = m_refreshing;
  m_refreshing = true;
  m_selectionBox->clear();
  if (!placeholder.isEmpty()) m_selectionBox->addItem(placeholder);
  if (m_addressBookData) m_selectionBox->addItems(m_addressBookData->getEntryNamesVector(0));
  // MatchFixedString ignores case unless told otherwise, so "alpha" finds "Alpha". A name that is
  // not in the list falls back to row 0.
  int index = m_selectedSystem.isEmpty() ? 0 : m_selectionBox->findText(m_selectedSystem, Qt::MatchFixedString);
  if (index < 0) index = 0;
  m_selectionBox->setCurrentIndex(index);
  m_refreshing = was;
  // Row 0 is the placeholder. A selected name that has left the directory is dropped here, so
  // callers must read m_selectedSystem again after this call.
  if (index == 0) m_selectedSystem.clear();
}

void ZVKConnectCanvas::directoryBoxChosen() {
  // Read before the refill below, which clears the box. The refill also replaces a placeholder
  // left by newPressed or by a multiple selection.
  m_selectedSystem = m_selectionBox->currentIndex() > 0 ? m_selectionBox->currentText() : QString();
  m_connectType = m_prefConnType;
  fillDirectoryBox(kSelectSystem);
  finishAction();
}

void ZVKConnectCanvas::folderPressed() {
  const QString stored = m_prefs.getProperty(QStringLiteral("SystemDirectory"), QString());
  const auto chosen = m_prompts->chooseFolder(this, QStringLiteral("Select System Directory Folder"), stored,
                                              QStringLiteral("Select"));
  if (!chosen) return;
  QString folder = QDir::toNativeSeparators(*chosen);
  // The trailing separator gives the folder one fixed form. Choosing the current folder again then
  // compares equal to the stored text, and nothing is reloaded.
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  if (folder == stored) return;
  m_owner->setAddressBookFilename(folder);
  m_prefs.setProperty(QStringLiteral("SystemDirectory"), folder);
  // The folder serves this session either way; the next start would go back to the old one.
  if (!savePrefs()) tellPrefsNotWritten();
  m_owner->setConnectionType(0);
  create();
  // The folder's address book was read afresh: one that could not be read whole is told.
  if (const QString damage = m_owner->addressBookDamageText(); !damage.isEmpty())
    m_prompts->error(this, QStringLiteral("Settings Not Read"), damage);
}

void ZVKConnectCanvas::tellPrefsNotWritten() {
  m_prompts->error(this, kSaveError,
                   QStringLiteral("The preferences could not be written to ") + m_owner->getPrefsFilename() + u'.');
}

// ---------------------------------------------------------------- directory editing

void ZVKConnectCanvas::storeDirectory() {
  // Callers put the new ConnectAddr into the preferences before calling, so this one write carries
  // both the layout and the selected system.
  storeColumnLayout();
  savePrefs();
  if (!m_addressBookData) return;
  m_addressBookData->saveEntries(m_addressBookProps);
  // The list shows the change either way; a file that was not written would bring the old
  // entries back at the next start, so the installer is told now.
  const QString path = m_owner->getAddressBookFilename();
  if (!m_owner->saveAddressBookProperties(m_addressBookProps) && !path.isEmpty())
    m_prompts->error(m_mainFrame, kSaveError,
                     QStringLiteral("The address book could not be written to ") + path +
                         QStringLiteral(".\nThe change holds only until the program ends."));
  // Clears the table's selection. savePressed gets its row back through endEdit, which calls
  // selectSystemRow.
  fillTable(m_addressBookData->getEntries(0));
}

void ZVKConnectCanvas::finishAction() {
  reloadForm();
  setStatusString(QString());
  controlStateRefresh();
}

void ZVKConnectCanvas::endEdit() {
  clearChangeFlags();
  // The list page comes back only if it was open and the screen shows the directory; the recent
  // connections use the form.
  m_infoStack->setCurrentWidget(m_listShown && m_mode == CANVASTYPE_ADDR ? static_cast<QWidget*>(m_table) : m_form);
  setStatusString(QString());
  setStatus(STATUS_READY);
  quietFormRefresh();
  selectSystemRow();
}

// Common start of newPressed and editPressed. Both have already filled the form and noted
// m_previousSystem, which cancelPressed needs to go back.
void ZVKConnectCanvas::openEdit() {
  m_bEditEntryMode = true;
  clearChangeFlags();
  setStatusString(QString());
  setStatus(STATUS_MODIFYING);
  quietFormRefresh();
  selectSystemRow();
  controlStateRefresh();
}

void ZVKConnectCanvas::newPressed() {
  m_infoStack->setCurrentWidget(m_form);
  m_previousSystem = m_selectedSystem;
  // Emptied before the box is filled, so row 0 with the new-system text is chosen. savePressed
  // later reads the empty name as "no previous entry" and adds instead of replacing.
  m_selectedSystem.clear();
  m_recentSelection.clear();
  m_connectType = m_prefConnType;
  fillDirectoryBox(kNewSystem);
  formLoad(true);
  openEdit();
}

void ZVKConnectCanvas::editPressed() {
  if (m_mode == CANVASTYPE_RECENT) {
    const int item = m_selectionBox->currentIndex();
    // Recent connections are not edited in place: the raw list text, with any password part, goes
    // to the directory side. m_recentIndex translates the box row to a position in the list.
    if (item >= 0 && item < m_recentIndex.size()) handOver(m_recentConnections.value(m_recentIndex[item]));
    return;
  }
  m_infoStack->setCurrentWidget(m_form);
  m_previousSystem = m_selectedSystem;
  formLoad(false);
  recentSelection();
  openEdit();
}

// Checks the fields, settles the name, asks before overwriting, and only then touches the address
// book. Each return before that point leaves the directory unchanged and the edit open.
void ZVKConnectCanvas::savePressed(bool saveAs) {
  controlStateRefresh();  // the values as the fields hold them now
  QWidget* frame = m_mainFrame;
  if (m_ethernetRadio->isChecked() && m_address.isEmpty()) {
    m_prompts->error(frame, kSaveError, QStringLiteral("IP Address/URL Required for Ethernet Selection"));
    return;
  }
  if (m_modemRadio->isChecked() && m_dialString.isEmpty()) {
    m_prompts->error(frame, kSaveError, QStringLiteral("Phone Number Required for Modem Selection"));
    return;
  }
  // The refresh drops a port its field refuses: the entry would be saved with no port, and
  // connect to the default one, after the field had only told its reason.
  if (!m_portDoc->validateInput(m_portField->text().trimmed())) {
    m_prompts->error(frame, kSaveError, m_portDoc->getLabel() + m_portDoc->getErrorMsg());
    return;
  }
  QString name = m_systemName.trimmed();
  if (saveAs) {
    const auto asked = m_prompts->askText(frame, QStringLiteral("Save New System"), QStringLiteral("System name"), name);
    if (!asked) return;
    name = asked->trimmed();
  }
  if (name.isEmpty()) {
    m_prompts->error(frame, kSaveError, QStringLiteral("System Name must be specified"));
    return;
  }
  if (!isValidSystemName(name)) {
    m_prompts->error(frame, kSaveError, QStringLiteral("Invalid System Name \"") + name + u'"');
    return;
  }
  if (!m_addressBookData) return;
  auto entry = std::make_shared<AddressBookEntry>(name, m_contactName, m_contactPhone, m_contactEmail, m_address,
                                                  m_port, m_dialString, m_connectTypeStr, m_notes, m_password, this);
  const AddressBookEntryPtr previous =
      m_selectedSystem.isEmpty() ? nullptr : m_addressBookData->getEntry(m_selectedSystem);
  // Names are compared ignoring case, as the address book stores them: a name that only
  // differs in case from another entry's is that entry.
  const AddressBookEntryPtr existing = m_addressBookData->getEntry(name);
  // Compares the entry objects, not the names. Changing "Alpha" to "ALPHA" finds the same entry
  // and saves without a question, while renaming it to the existing "Beta" finds another entry and
  // asks.
  const bool renamedOntoOther = existing && existing != previous;
  bool overwrite = false;
  if ((saveAs || m_nameChanged) && existing && (saveAs || renamedOntoOther)) {
    const QString message = QStringLiteral("System \"") + name + QStringLiteral("\" already exists.\n") +
                            QStringLiteral("Do you want to overwrite?\n");
    const int choice = m_prompts->choose(frame, kSaveError, message,
                                         {QStringLiteral("Overwrite"), QStringLiteral("Cancel")}, 1,
                                         QMessageBox::Critical);
    // Index 0 is "Overwrite"; any other result leaves the address book as it was.
    if (choice != 0) return;
    overwrite = true;
  }
  bool stored = false;
  bool previousRemoved = false;
  if (overwrite) {
    if (previous && previous != existing) previousRemoved = m_addressBookData->removeEntry(previous);
    stored = m_addressBookData->replaceEntry(existing, entry);
    // The old entry is added back when the replacement is refused, so a failed save does not cost
    // the user the stored system.
    if (!stored) m_addressBookData->addEntry(existing);
  } else if (previous && !saveAs) {
    stored = m_addressBookData->replaceEntry(previous, entry);
    if (!stored) m_addressBookData->addEntry(previous);
  } else {
    stored = m_addressBookData->addEntry(entry);
  }
  if (!stored) {
    if (previousRemoved) m_addressBookData->addEntry(previous);
    LOG4CXX_ERROR(logger(), "The directory entry \"" << name << "\" could not be stored");
    m_prompts->error(frame, kSaveError, QStringLiteral("System \"") + name + QStringLiteral("\" could not be saved."));
    return;
  }
  m_selectedEntry = entry;
  // Set before the box is refilled, because fillDirectoryBox searches for this name and would
  // otherwise select the earlier system or none.
  m_selectedSystem = name;
  m_prefs.setProperty(QStringLiteral("ConnectAddr"), name);
  storeDirectory();
  fillDirectoryBox(kSelectSystem);
  formLoad(false);
  recentSelection();
  m_bEditEntryMode = false;
  // Without this, a later cancelPressed would still take the edit for one handed over from the
  // recent connections and switch to that panel.
  m_bEditRecentMode = false;
  endEdit();
  controlStateRefresh();
}

// Returns to the system noted when the edit began. If it is no longer in the directory,
// fillDirectoryBox clears the name and the placeholder is shown.
void ZVKConnectCanvas::cancelPressed() {
  m_selectedSystem = m_previousSystem;
  fillDirectoryBox(kSelectSystem);
  formLoad(false);
  recentSelection();
  m_bEditEntryMode = false;
  endEdit();
  controlStateRefresh();
  // The edit came through receiveHandOver, so cancelling leads back to the recent connections the
  // user started from.
  if (m_bEditRecentMode) {
    m_bEditRecentMode = false;
    selectToolPanelButton(QStringLiteral("RecentConnect"));
  }
}

void ZVKConnectCanvas::deletePressed() {
  if (!m_addressBookData) return;
  auto confirm = [this](const QString& message) {
    return m_prompts->choose(m_mainFrame, QStringLiteral("Warning"), message,
                             {QStringLiteral("Confirm"), QStringLiteral("Cancel")}, 1, QMessageBox::Warning) == 0;
  };
  if (m_bMultipleSelections) {
    if (!confirm(QStringLiteral("All Selected Systems will be deleted from directory."))) return;
    // getSelectedEntries runs once, before the first removal, and its shared pointers keep the
    // loop independent of what the address book drops.
    for (const auto& e : getSelectedEntries()) m_addressBookData->removeEntry(e);
    m_bMultipleSelections = false;
    fillDirectoryBox(kSelectSystem);
    m_prefs.setProperty(QStringLiteral("ConnectAddr"), m_selectedSystem);
    storeDirectory();
    finishAction();
    return;
  }
  const AddressBookEntryPtr entry = m_selectedSystem.isEmpty() ? nullptr : m_addressBookData->getEntry(m_selectedSystem);
  if (!entry) return;
  if (!confirm(QStringLiteral("System \"") + m_selectedSystem + QStringLiteral("\" will be deleted from directory.")))
    return;
  m_addressBookData->removeEntry(entry);
  // Remembered before the refill so that a neighbour can be chosen. Deleting row 1 of several
  // selects the system that moves up into row 1. Deleting row 3 of 3 leaves rows 0 to 2, so row 2
  // is taken. Deleting the last system leaves row 0, the placeholder, and an empty name.
  int index = m_selectionBox->currentIndex();
  fillDirectoryBox(kSelectSystem);
  if (index >= m_selectionBox->count()) index = m_selectionBox->count() - 1;
  m_refreshing = true;
  m_selectionBox->setCurrentIndex(index);
  m_refreshing = false;
  m_selectedSystem = index > 0 ? m_selectionBox->currentText() : QString();
  m_prefs.setProperty(QStringLiteral("ConnectAddr"), m_selectedSystem);
  storeDirectory();
  finishAction();
}

// ---------------------------------------------------------------- recent connections

void ZVKConnectCanvas::readRecentList() {
  bool legacy = false;
  m_recentConnections = connect::readRecentList(m_prefs, &legacy);
  if (legacy) {
    // Older files hold remembered passwords in the clear: write them back protected.
    writeRecentList();
    savePrefs();
  }
}

void ZVKConnectCanvas::writeRecentList() { connect::writeRecentList(m_prefs, m_recentConnections); }

// Rebuilds the box and the parallel lists together, so one row number fits them all. Entries that
// cannot be parsed get no row: if the second of three is such an entry, m_recentIndex holds 0 and
// 2, and box row 1 means list position 2.
void ZVKConnectCanvas::fillRecentBox() {
  const bool was = m_refreshing;
  m_refreshing = true;
  m_selectionBox->clear();
  m_recentIndex.clear();
  m_recentConnType.clear();
  m_recentConnIPPort.clear();
  m_recentConnPassword.clear();
  m_recentAddrBookName.clear();
  const QStringList names = m_addressBookData ? m_addressBookData->getEntryNamesVector(0) : QStringList();
  for (qsizetype i = 0; i < m_recentConnections.size(); ++i) {
    const auto e = parseRecent(m_recentConnections[i]);
    if (!e) continue;  // kept in the list, not shown
    const RecentDisplay d = recentDisplay(*e);
    if (!d.name.isEmpty() && !names.contains(d.name, Qt::CaseInsensitive)) {
      // Stepping i back makes the loop visit the entry that slid into the gap: after removing
      // position 1, i becomes 0 and then 1 again. The entry goes from memory here and from the
      // preferences when the list is next written.
      m_recentConnections.removeAt(i--);  // its directory system was deleted
      continue;
    }
    m_recentIndex << static_cast<int>(i);
    m_recentConnType << e->type;
    m_recentConnIPPort << d.port;
    m_recentConnPassword << e->passwordPart;
    m_recentAddrBookName << d.name;
    m_selectionBox->addItem(d.display);
  }
  // With nothing remembered the first row is taken, or -1 for an empty box. A remembered text that
  // is no longer shown gives -1 as well, which clears both selections below.
  int index = m_recentSelection.isEmpty() ? (m_selectionBox->count() > 0 ? 0 : -1)
                                          : m_selectionBox->findText(m_recentSelection, Qt::MatchExactly);
  m_selectionBox->setCurrentIndex(index);
  m_refreshing = was;
  if (index < 0) {
    m_recentSelection.clear();
    m_selectedSystem.clear();
  } else {
    m_selectedSystem = m_recentAddrBookName.value(index);
  }
}

void ZVKConnectCanvas::recentSelection() {
  if (m_mode != CANVASTYPE_RECENT) return;
  QString text = m_recentSelection;
  m_recentSelection.clear();
  if (text.isEmpty()) text = m_selectionBox->currentText();
  m_rememberBox->setChecked(false);
  const int index = m_selectionBox->currentIndex();
  // The remembered text must still be the current row, since the lists below are read by that row.
  // On a mismatch the selection stays cleared and the form values are left untouched.
  if (text.isEmpty() || index < 0 || m_selectionBox->itemText(index) != text) return;
  m_recentSelection = text;
  const QString type = m_recentConnType.value(index);
  QString address, dial;
  if (type == CONNTYPESTR_USB) {
    m_connectType = CONNTYPE_USB;
  } else if (type == CONNTYPESTR_ETHERNET) {
    m_connectType = CONNTYPE_ETHERNET;
    address = text;
  } else if (type == CONNTYPESTR_MODEM) {
    m_connectType = CONNTYPE_MODEM;
    dial = text;
  }
  // A recent entry that names a directory system keeps the link values already in the form; only
  // an entry without one supplies its own address, port or number.
  if (m_selectedSystem.isEmpty()) {
    m_address = address;
    m_port = m_recentConnIPPort.value(index);
    m_dialString = dial;
  }
  const QString part = m_recentConnPassword.value(index);
  // The mark "^" introduces a stored password: "^abc" gives "abc". A bare "^" or an empty part
  // gives no password, and the remember box stays unticked.
  m_password = part.startsWith(u'^') ? part.mid(1) : QString();
  m_rememberedPassword = !m_password.isEmpty();
  m_rememberBox->setChecked(m_rememberedPassword);
}

void ZVKConnectCanvas::recentBoxChosen() {
  const int index = m_selectionBox->currentIndex();
  // Noted before the refill, which empties the box and finds the row again by this text; without
  // it the first row would be chosen.
  m_recentSelection = m_selectionBox->currentText();
  m_selectedSystem = m_recentAddrBookName.value(index);
  m_connectType = m_prefConnType;
  fillRecentBox();
  finishAction();
}

void ZVKConnectCanvas::updateRecentConnectionList(const QString& address) {
  // A directory system is stored as "!" and its name instead of its address, so the entry follows
  // later changes to that system. receiveHandOver strips the mark again.
  const QString stored = m_request.selectedSystem.isEmpty() ? address : u'!' + m_request.selectedSystem;
  // Read from the form, not from the request. connectTick therefore runs the posted work, this
  // method included, before it clears m_password.
  const QString typed = m_password;
  // A password of more than 8 characters is not remembered: the connection is stored with an empty
  // password part even if the box is ticked.
  const QString part = m_rememberBox->isChecked() && typed.size() <= 8 ? u'^' + typed : QString();
  addRecent(m_recentConnections, m_request.typeWord, part, stored);
  writeRecentList();
  savePrefs();
}

void ZVKConnectCanvas::removePressed() {
  int index = m_recentSelection.isEmpty() ? m_selectionBox->currentIndex()
                                          : m_selectionBox->findText(m_recentSelection, Qt::MatchExactly);
  if (index < 0 || index >= m_recentIndex.size()) return;
  // The row is translated to a list position, because unparsed entries in the list have no row in
  // the box.
  m_recentConnections.removeAt(m_recentIndex[index]);
  writeRecentList();
  // Left in the file, the connection (and a password remembered with it) comes back at the
  // next start.
  if (!savePrefs()) tellPrefsNotWritten();
  m_recentSelection.clear();
  fillRecentBox();
  // Keeps the selection near the removed row. Removing row 1 of two selects row 0; removing the
  // only row gives -1, and the text and the system name become empty.
  if (index >= m_selectionBox->count()) index = m_selectionBox->count() - 1;
  m_refreshing = true;
  m_selectionBox->setCurrentIndex(index);
  m_refreshing = false;
  m_recentSelection = m_selectionBox->currentText();
  m_selectedSystem = index >= 0 ? m_recentAddrBookName.value(index) : QString();
  finishAction();
}

void ZVKConnectCanvas::addPressed() {
  // Builds the same text form as a list entry. For an Ethernet link with password "abc", address
  // "host" and port 5000, the type word is followed by ":^abc:host:5000".
  QString text = m_connectTypeStr + QStringLiteral(":^") + m_password + u':';
  if (m_connectType == CONNTYPE_ETHERNET) text += m_address;
  if (m_connectType == CONNTYPE_MODEM) text += m_dialString;
  if (!m_port.isEmpty()) text += u':' + m_port;
  handOver(text);
}

void ZVKConnectCanvas::handOver(const QString& text) {
  // Stored before the panel is switched, because the directory side picks the text up from the
  // owner.
  m_owner->setRecentConnection(text);
  selectToolPanelButton(QStringLiteral("AddressBook"));
}

void ZVKConnectCanvas::selectToolPanelButton(const QString& which) {
  auto* gui = qobject_cast<ZVK_GUI*>(window());
  // The canvas may sit in a window of another kind, or the window may have no panel; the request
  // is then logged and dropped.
  ZVKToolPanel* panel = gui ? gui->getZVKToolPanel() : nullptr;
  if (!panel) {
    LOG4CXX_DEBUG(logger(), "No tool panel to show " << which);
    return;
  }
  if (which == u"AddressBook") panel->selectAddressBtn();
  if (which == u"RecentConnect") panel->selectRecentBtn();
}

void ZVKConnectCanvas::receiveHandOver(const QString& text) {
  m_infoStack->setCurrentWidget(m_form);
  // Taken once: the owner's copy is emptied so that the next visit to the directory does not open
  // the same entry again.
  m_owner->setRecentConnection(QString());
  // Text that cannot be parsed becomes an empty entry and opens as a new system without a link
  // type of its own.
  const RecentEntry e = parseRecent(text).value_or(RecentEntry{});
  m_previousSystem = m_selectedSystem;
  if (e.address.startsWith(u'!')) {
    m_selectedSystem = e.address.mid(1);
    m_recentSelection.clear();
    fillDirectoryBox(kSelectSystem);
    formLoad(false);
  } else {
    m_selectedSystem.clear();
    m_recentSelection.clear();
    m_selectionBox->setCurrentIndex(m_selectionBox->count() > 0 ? 0 : -1);
    formLoad(false);
    if (e.type == CONNTYPESTR_USB) {
      m_connectType = CONNTYPE_USB;
    } else if (e.type == CONNTYPESTR_ETHERNET) {
      m_connectType = CONNTYPE_ETHERNET;
      // The port travels inside the address: "host:5000" splits into "host" and "5000", and
      // without a colon the port is empty.
      const qsizetype colon = e.address.indexOf(u':');
      m_address = colon < 0 ? e.address : e.address.left(colon);
      m_port = colon < 0 ? QString() : e.address.mid(colon + 1);
    } else if (e.type == CONNTYPESTR_MODEM) {
      m_connectType = CONNTYPE_MODEM;
      m_dialString = e.address;
    }
    m_password = e.password();
    // Selects row 0 and keeps m_selectedSystem empty, so savePressed adds this connection as a new
    // entry.
    fillDirectoryBox(kNewSystem);
  }
  m_bEditEntryMode = true;
  // Lets cancelPressed know that it should switch back to the recent connections.
  m_bEditRecentMode = true;
  setStatus(STATUS_MODIFYING);
}

}  // namespace zvk
