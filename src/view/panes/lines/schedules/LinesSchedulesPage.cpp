/*
 * Shows the entries of one line schedule in a read-only table and lets the user create, edit, move
 * and delete them. m_data holds the entries and the table merely renders them: a change goes to
 * m_data first, then updateTableDisplay renumbers the entries, refills the rows and resets the
 * highlight. Loaded records become entries in decodeEntry, and encodeEntry turns them back when
 * the page is written. Entries keep ports, and the numbers shown are looked up from them, so a
 * renumbering alters the display but not the stored destination.
 */
#include "view/panes/lines/schedules/LinesSchedulesPage.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/ReadOnlyTableModels.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesSchedulesPage")

namespace {
using lines::LinesScheduleRecord;
using lines::ScheduleRecord;

// A header's position is the column index that updateTableDisplay fills, such as 1 for the name
// and 6 for the night mark. Column 0 is also the key by which entryOfRow finds an entry.
const QStringList kHeaders{"Entry", "Name", "Activation", "Occurrence", "Destination", "Overflow", "Night"};
// The widths the columns are drawn in, in proportion to their preferred widths 21, 130, 40,
// 200, 76, 76 and 18 over the table's width.
const QList<int> kWidths{36, 168, 70, 252, 100, 100, 34};
const QString kNoPort = QStringLiteral("FFFF");

// The static inside the function is created on first use and shared by all pages of this class. It
// starts empty, which makes editEntry run the dialog with exec().
LinesSchedulesPage::DialogRunner& dialogRunner() {
  static LinesSchedulesPage::DialogRunner runner;
  return runner;
}

// Codes match in either letter case, so "fffb" equals "FFFB".
bool is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A port as the record writes it: four hex digits, blanks removed; "FFFF" for none.
QString portText(const QString& port) {
  // Length is the sole test: "01 2A" becomes "012A", while an empty or three-digit text becomes
  // "FFFF".
  QString p = port;
  p.remove(u' ');
  return p.size() == 4 ? p : kNoPort;
}
}  // namespace

// Passing an empty runner brings back the dialog's own exec().
void LinesSchedulesPage::setDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }

LinesSchedulesPage::LinesSchedulesPage(int scheduleIndex, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, scheduleIndex, area, tabSet),
      m_scheduleIndex(scheduleIndex),
      m_ports(area),
      m_data(kEntries, 0, this) {
  // Of these programs, saveValues writes back 3801 and 3802 only; 3800 is read for the active
  // entry and mode.
  for (const char* prog : {"1311", "1315", "1316", "1317", "1318", "3800", "3801", "3802"})
    addProgNum(QString::fromLatin1(prog));
  m_data.initEntries();
}

LinesSchedulesPage::~LinesSchedulesPage() { delete m_dialog; }

IStationMapping* LinesSchedulesPage::stationMapping() const {
  return ZVKPage::stationMapping();
}

// A missing name comes back as empty text, which updateTableDisplay takes as a sign to show the
// activation's own text.
QString LinesSchedulesPage::getManName(int index) const { return m_data.getManName(index).value_or(QString()); }

void LinesSchedulesPage::setManName(const QString& name, int index) {
  // The old name is read before it is overwritten, because an unchanged name must not reach
  // updateTableDisplay, which would mark the page modified. While loading, loadManNames redraws
  // once after its loop instead.
  const std::optional<QString> old = m_data.getManName(index);
  m_data.setManName(name, index);
  // The entry dialog stores a name at once (Enter, or a Save its checks refuse), and keeps it
  // when the entry is then cancelled: the table shows it and the page's save writes it.
  if (old && *old != name && !isLoading()) updateTableDisplay();
}

// ---------------------------------------------------------------- building

void LinesSchedulesPage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);
  QGroupBox* block = lines::makeBlock(this, QStringLiteral(" Schedule (3801) "), QBoxLayout::LeftToRight);
  block->setMaximumSize(800, 520);

  QVector<QStringList> rows(kEntries, QStringList(kHeaders.size(), QString()));
  // Column 0 needs its numbers from the start, since entryOfRow looks entries up by that text.
  for (int r = 0; r < kEntries; ++r) rows[r][0] = QString::number(r + 1);
  m_model = new AddressTableModel(rows, kHeaders, this);
  m_table = new QTableView(block);
  m_table->setObjectName(QStringLiteral("ScheduleTable"));
  m_table->setModel(m_model);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setShowGrid(true);
  m_table->setWordWrap(true);
  m_table->setItemDelegate(new TextAreaRenderer(23, m_table));
  m_table->verticalHeader()->hide();
  m_table->verticalHeader()->setMinimumSectionSize(23);
  m_table->verticalHeader()->setDefaultSectionSize(23);
  QHeaderView* header = m_table->horizontalHeader();
  header->setFixedHeight(23);
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setStretchLastSection(true);
  for (int c = 0; c < kWidths.size(); ++c) m_table->setColumnWidth(c, kWidths[c]);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_table->setMaximumSize(800, 496);
  m_table->setMinimumHeight(360);
  // Lets eventFilter see the Delete key before the table handles it.
  m_table->installEventFilter(this);
  block->layout()->addWidget(m_table);
  box->addWidget(block);
  box->addStretch();

  connect(m_table, &QTableView::doubleClicked, this, [this] { editEntry(false); });
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActionButtons(); });
  m_table->clearSelection();
}

bool LinesSchedulesPage::eventFilter(QObject* watched, QEvent* event) {
  // The Edit menu's Delete (for text fields) would take the key before the table sees it.
  if (watched == m_table && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Accepting the override makes Qt deliver the key as a normal key press, which the next branch
    // turns into a deletion.
    event->accept();
    return true;
  }
  if (watched == m_table && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteRequested();
    return true;
  }
  return LinesRecordPage::eventFilter(watched, event);
}

void LinesSchedulesPage::deleteRequested() {
  // Without a tab set, or when the confirmation is refused, nothing is deleted.
  if (tabSet() && tabSet()->confirmNotUndoable()) deleteEntry();
}

// ---------------------------------------------------------------- the table

ScheduleEntryPtr LinesSchedulesPage::entryOfRow(int row) const {
  // A row outside the table, or a page whose model is gone, gives null, so callers must test the
  // result.
  if (!m_model || row < 0 || row >= m_model->rowCount()) return nullptr;
  return m_data.findEntry(m_model->item(row, 0)->text());
}

QStringList LinesSchedulesPage::rowTexts(int row) const {
  QStringList texts;
  // Without a model the loop ends at once and the list is empty.
  for (int c = 0; m_model && c < m_model->columnCount(); ++c) texts << m_model->item(row, c)->text();
  return texts;
}

ScheduleEntryPtr LinesSchedulesPage::getSelectedEntry() const {
  // With several rows selected this is the topmost, as getSelectedEntries returns them in row
  // order.
  const auto selected = getSelectedEntries();
  return selected.empty() ? nullptr : selected.front();
}

std::vector<ScheduleEntryPtr> LinesSchedulesPage::getSelectedEntries() const {
  std::vector<ScheduleEntryPtr> entries;
  if (!m_table) return entries;
  QList<int> rows;
  for (const QModelIndex& i : m_table->selectionModel()->selectedRows()) rows << i.row();
  // Qt promises no order for selectedRows(), and callers treat the front entry as the topmost one.
  std::sort(rows.begin(), rows.end());
  for (int r : rows)
    if (ScheduleEntryPtr e = entryOfRow(r)) entries.push_back(e);
  return entries;
}

void LinesSchedulesPage::selectFirstRowIfNone() {
  // An existing selection is kept; row 0 is chosen only when there is none.
  if (m_table && !m_table->selectionModel()->hasSelection() && m_model->rowCount() > 0) m_table->selectRow(0);
  // The tab set's own display of the action bar runs after this; the page's comes last.
  QTimer::singleShot(0, this, [this] { updateActionButtons(); });
}

void LinesSchedulesPage::updateActionButtons() {
  ZVKActionArea* bar = configArea() ? configArea()->getActionArea() : nullptr;
  // The action bar lies outside the page, so a page that is hidden or not the selected tab must
  // leave the buttons alone, or it would overwrite the state set for the page in view.
  if (!bar || !m_table || !isVisible() || (tabSet() && tabSet()->getSelectedPage() != this)) return;
  QPushButton* edit = bar->button(QStringLiteral("EditBtn"));
  QPushButton* clear = bar->button(QStringLiteral("DeleteBtn"));
  QPushButton* up = bar->button(QStringLiteral("MoveUpBtn"));
  QPushButton* down = bar->button(QStringLiteral("MoveDownBtn"));
  if (!edit || !clear || !up || !down) return;
  const auto selected = getSelectedEntries();
  const ScheduleEntryPtr entry = selected.empty() ? nullptr : selected.front();
  const bool one = selected.size() == 1;
  // The topmost selected entry decides. If it is empty, the edit button reads "New" and works for
  // a single selected row, while the other three are off.
  if (!entry || entry->isEmpty()) {
    edit->setText(QStringLiteral("New"));
    edit->setEnabled(entry && one);
    for (QPushButton* b : {clear, up, down}) b->setEnabled(false);
    return;
  }
  edit->setText(QStringLiteral("Edit"));
  edit->setEnabled(one);
  clear->setEnabled(true);
  const int number = entry->getNumber().toInt();
  // Moving needs a single entry with room to go: entry 1 cannot go up, and entry kEntries cannot
  // go down.
  up->setEnabled(one && number > 1);
  down->setEnabled(one && number < kEntries);
}

QString LinesSchedulesPage::numberOf(const QString& type, const QString& port) const {
  // Types other than "Extension" are looked up among the mailbox programs. A port without a number
  // gives empty text.
  const QStringList& progs = type == QLatin1String("Extension") ? LinesSchedulePorts::extensionProgs()
                                                                : LinesSchedulePorts::mailboxProgs();
  return m_ports.numberOfPort(port, progs).value_or(QString());
}

QString LinesSchedulesPage::destinationText(const QString& type, const QString& port) const {
  if (type == QLatin1String("Extension")) return QStringLiteral("Extension ") + numberOf(type, port);
  if (type == QLatin1String("Vellora")) return QStringLiteral("Mailbox ") + numberOf(type, port);
  // With mailbox 801 behind the port the text is "Line (Mailbox 801)"; with no number found it is
  // plain "Line".
  if (type == QLatin1String("Line")) {
    const QString mailbox = numberOf(type, port);
    return mailbox.isEmpty() ? type : QStringLiteral("Line (Mailbox ") + mailbox + u')';
  }
  // Types without a number, such as "Key Ring" or "None", are shown as they are.
  return type;
}

void LinesSchedulesPage::updateTableDisplay() {
  // Callers may come before the table is built or after clearPage; then there is nothing to draw.
  if (!m_model) return;
  const std::vector<ScheduleEntryPtr> entries = m_data.getEntries();
  for (int i = 0; i < int(entries.size()) && i < m_model->rowCount(); ++i) {
    const ScheduleEntryPtr& e = entries[size_t(i)];
    // Entries are numbered by their place, so after a move or a removal the entry at index 2
    // becomes "3" here, before its texts are made.
    if (e->getNumber() != QString::number(i + 1)) e->setNumber(QString::number(i + 1));
    QStringList texts(kHeaders.size(), QString());
    texts[0] = e->getNumber();
    // An entry without occurrence data counts as empty and shows its number alone.
    if (!e->getOccurrenceData().isEmpty()) {
      texts[1] = e->getName();
      texts[3] = e->getOccurrence();
      texts[6] = e->getValueAt(ScheduleEntry::COL_NIGHT);
      texts[2] = e->getActivation();
      // Manual modes start at index 2 of the activation list: index 2 gives mode 0 and the first
      // manual name. Index 1 gives -1 and an unlisted text -1 - 2 = -3, and both keep the
      // activation's own text.
      const int mode = int(ScheduleEntryDlg::activationList().indexOf(e->getActivation())) - 2;
      if (mode >= 0 && !getManName(mode).isEmpty()) texts[2] = getManName(mode);
      texts[4] = destinationText(e->getDestType(), e->getDestPort());
      // An overflow to the line is the line's own mailbox, which the destination holds.
      const QString overflowType = e->getOverflowType();
      texts[5] = destinationText(overflowType, overflowType == QLatin1String("Line") ? e->getDestPort() : e->getOverflowPort());
    }
    for (int c = 0; c < texts.size(); ++c)
      if (m_model->item(i, c)->text() != texts[c]) m_model->item(i, c)->setText(texts[c]);
  }
  // Row numbers may now belong to other entries, so the selection is dropped; a caller that wants
  // one, like moveEntry, selects afterwards.
  m_table->clearSelection();
  m_table->resizeRowsToContents();
  // Whether this mark took hold is asked next, not assumed: if the page still counts as
  // unmodified, the active entry that loadStatus has just set survives.
  setModified(true);
  // A schedule changed here has no active entry until the system reports one again.
  if (isModified()) m_data.setActiveEntry(0);
  // Active entries count from 1 and rows from 0, so 0 becomes row -1, which matches no row.
  m_model->setHilitedRow(m_data.getActiveEntry() - 1);
  m_table->viewport()->update();
}

// ---------------------------------------------------------------- entries

bool LinesSchedulesPage::replaceEntry(const ScheduleEntryPtr& newEntry, const ScheduleEntryPtr& oldEntry) {
  // A filled replacement takes the old entry's place, and an empty one removes a filled entry.
  // Empty for empty returns early, which leaves the selection and the modified mark untouched.
  bool done = true;
  if (newEntry && !newEntry->getOccurrenceData().isEmpty())
    done = m_data.replaceEntry(oldEntry, newEntry);
  else if (oldEntry && !oldEntry->getOccurrenceData().isEmpty())
    done = m_data.removeEntry(oldEntry);
  else
    return true;
  if (done)
    updateTableDisplay();
  else
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Entry Error"), QStringLiteral("Entry Not Found"));
  return done;
}

bool LinesSchedulesPage::addEntry(const ScheduleEntryPtr& entry) {
  // The table is redrawn only after the data has accepted the entry; a refusal is reported and
  // changes nothing on screen.
  if (!m_data.addEntry(entry)) {
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Entry Error"), QStringLiteral("Entry already exists"));
    return false;
  }
  updateTableDisplay();
  return true;
}

bool LinesSchedulesPage::removeEntries() {
  if (!m_data.removeEntry(getSelectedEntries())) return false;
  updateTableDisplay();
  return true;
}

void LinesSchedulesPage::clearEntries() {
  m_data.initEntries();
  updateTableDisplay();
  // This has to come last, because updateTableDisplay marks the page modified.
  setModified(false);
}

void LinesSchedulesPage::moveEntry(int step) {
  const ScheduleEntryPtr entry = getSelectedEntry();
  if (!entry) {
    LOG4CXX_ERROR(logger(), "Empty entry");
    return;
  }
  // Only the sign of step matters: a negative value moves up, zero or more moves down, by one call
  // either way. A refused move leaves table and selection as they are.
  if (!(step < 0 ? m_data.moveUp(entry) : m_data.moveDown(entry))) return;
  // The redraw gives the entry its new number and clears the selection, so the row to select can
  // be worked out only afterwards.
  updateTableDisplay();
  // The selection follows the moved entry.
  m_table->selectRow(entry->getNumber().toInt() - 1);
}

void LinesSchedulesPage::editEntry(bool isNew) {
  (void)isNew;  // the selected row decides between a new entry and an edit
  const ScheduleEntryPtr entry = getSelectedEntry();
  if (!entry) {
    LOG4CXX_ERROR(logger(), "Edit without Selected Entry");
    return;
  }
  const QString title = (entry->isEmpty() ? QStringLiteral("New Entry #") : QStringLiteral("Edit Entry #")) +
                        entry->getNumber() + QStringLiteral(" on Schedule #") + QString::number(m_scheduleIndex + 1);
  // The dialog is held in a member so that clearPage can reject it while it is still running.
  m_dialog = new ScheduleEntryDlg(frame() ? frame() : window(), this, title, entry);
  if (dialogRunner())
    dialogRunner()(*m_dialog);
  else
    m_dialog->exec();
  // The pointer is tested again because the page can be cleared while the dialog runs. A null
  // result leaves the entry as it was.
  const ScheduleEntryPtr result = m_dialog ? m_dialog->getScheduleEntry() : nullptr;
  delete m_dialog;
  m_dialog = nullptr;
  if (result) replaceEntry(result, entry);
}

// ---------------------------------------------------------------- record format

std::pair<QString, QString> LinesSchedulesPage::typeAndNumber(const QString& code, const QString& port,
                                                              bool overflow) const {
  QString type;
  // Codes that need no lookup return first. FFFC gives an empty type for a destination but "None"
  // for an overflow, and a code not listed here gives two empty texts.
  if (is(code, "FFFC")) return {overflow ? QStringLiteral("None") : QString(), QString()};
  if (is(code, "FFFF")) return {QStringLiteral("Key Ring"), QString()};
  if (is(code, "FFFB"))
    type = QStringLiteral("Extension");
  else if (is(code, "FFFD"))
    type = QStringLiteral("Vellora");
  else if (is(code, "FFFE"))
    type = QStringLiteral("Line");
  else
    return {};
  const QString number = numberOf(type, port);
  // A missing number is logged but the type is still returned, since decodeEntry keeps the port
  // and a later numbering item may supply the number.
  if (number.isEmpty()) LOG4CXX_ERROR(logger(), "Item 3801 Default port not found " << port << " for " << type);
  return {type, number};
}

ScheduleEntryPtr LinesSchedulesPage::decodeEntry(const QString& hex, const QString& number) {
  const ScheduleRecord r = LinesScheduleRecord::decode(hex);
  const auto [destType, destNumber] = typeAndNumber(r.destCode, r.destPort, false);
  const auto [overflowType, overflowNumber] = typeAndNumber(r.overflowCode, r.overflowPort, true);
  auto entry = std::make_shared<ScheduleEntry>(number, r.name, r.activation, r.type, r.schedule, r.night, destType,
                                               destNumber, overflowType, overflowNumber, this);
  // The stored ports stay as they are, even those the numbering shows no number for, so an
  // entry the user does not touch is written back unchanged.
  auto keep = [](const QString& code, const QString& port) {
    // Codes that carry no port get FFFF whatever the record holds: FFFB with "01 2A" keeps "012A",
    // while FFFF gives "FFFF".
    return is(code, "FFFB") || is(code, "FFFD") || is(code, "FFFE") ? portText(port) : kNoPort;
  };
  // A record without occurrence data is an empty entry, so its ports are not taken over.
  if (!r.type.isEmpty()) {
    entry->setDestPort(keep(r.destCode, r.destPort));
    entry->setOverflowPort(keep(r.overflowCode, r.overflowPort));
  }
  return entry;
}

QString LinesSchedulesPage::encodeEntry(const ScheduleEntry& e) const {
  // These tables are indexed by positions in the dialog's type lists, so their order must follow
  // those lists. The overflow table has FFFC in front, which shifts the rest by one: index 1 is
  // FFFB for a destination but FFFF for an overflow.
  static const char* const kDestCodes[] = {"FFFF", "FFFB", "FFFD", "FFFE"};
  static const char* const kOverflowCodes[] = {"FFFC", "FFFF", "FFFB", "FFFD", "FFFE"};
  ScheduleRecord r;
  r.name = e.getName();
  r.activation = e.getActivation();
  r.type = e.getOccurrenceData();
  r.schedule = e.getOccurrence();
  r.night = e.isNight();
  const int dest = ScheduleEntryDlg::getTermTypeIndex(e.getDestType());
  const int overflow = ScheduleEntryDlg::getOvrTypeIndex(e.getOverflowType());
  // A type no list knows is written as no destination.
  r.destCode = dest >= 0 ? QString::fromLatin1(kDestCodes[dest]) : QStringLiteral("FFFC");
  r.overflowCode = overflow >= 0 ? QString::fromLatin1(kOverflowCodes[overflow]) : QStringLiteral("FFFC");
  // portText makes sure that four digits go into the record, with FFFF for an entry without a
  // port.
  r.destPort = portText(e.getDestPort());
  r.overflowPort = portText(e.getOverflowPort());
  return LinesScheduleRecord::encode(r);
}

// ---------------------------------------------------------------- loading

void LinesSchedulesPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved changes win over incoming items, so a modified page ignores them.
  if (!item || isModified()) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  // Numbering and entries may arrive in either order: entries loaded first keep their ports, and
  // refreshNumbers looks the numbers up when the numbering follows.
  if (LinesSchedulePorts::extensionProgs().contains(prog) || LinesSchedulePorts::mailboxProgs().contains(prog))
    refreshNumbers();
  else if (prog == QLatin1String("3801"))
    loadEntries(item);
  else if (prog == QLatin1String("3800"))
    loadStatus(item);
  else if (prog == QLatin1String("3802"))
    loadManNames(item);
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesSchedulesPage::refreshNumbers() {
  // Renumbered extensions and mailboxes show their new numbers; the ports stay.
  for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
    const ScheduleEntryPtr old = entryOfRow(row);
    if (!old || old->getOccurrenceData().isEmpty()) continue;
    auto lookup = [this](const QString& type, const QString& port) {
      const bool known = type == QLatin1String("Extension") || type == QLatin1String("Vellora") || type == QLatin1String("Line");
      return known ? numberOf(type, port) : QString();
    };
    // The same rule as in updateTableDisplay: an overflow to the line is looked up by the
    // destination's port.
    const QString overflowPort = old->getOverflowType() == QLatin1String("Line") ? old->getDestPort() : old->getOverflowPort();
    // The numbers go in through the constructor, so a new entry is built and swapped for the old
    // one.
    auto fresh = std::make_shared<ScheduleEntry>(old->getNumber(), old->getName(), old->getActivation(),
                                                 old->getOccurrenceData(), old->getOccurrence(), old->isNight(),
                                                 old->getDestType(), lookup(old->getDestType(), old->getDestPort()),
                                                 old->getOverflowType(), lookup(old->getOverflowType(), overflowPort), this);
    // Copying the ports keeps them even where the lookup has found no number.
    fresh->setDestPort(old->getDestPort());
    fresh->setOverflowPort(old->getOverflowPort());
    replaceEntry(fresh, old);
  }
}

void LinesSchedulesPage::loadEntries(const ZVKProgItemPtr& item) {
  const FieldReader in = recordFields(item);
  // A schedule without a record in the item is emptied, not left with its earlier entries.
  if (!in.hasEntry()) {
    m_data.initEntries();
    updateTableDisplay();
    return;
  }
  in.expect(logger(), kEntries);
  for (int row = 0; row < kEntries; ++row) {
    // Field keys count from 1, so row 0 reads field 01. A row whose field is absent keeps its
    // entry.
    const auto hex = in.hex(ZVKMsg::int2hex2(row + 1));
    const ScheduleEntryPtr old = entryOfRow(row);
    if (!hex || !old) continue;
    // The new entry takes over the old one's number, so it stands for the same row.
    const ScheduleEntryPtr fresh = decodeEntry(*hex, old->getNumber());
    replaceEntry(fresh, old);
  }
}

void LinesSchedulesPage::loadStatus(const ZVKProgItemPtr& item) {
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  in.expect(logger(), 3);
  if (auto v = in.number(QStringLiteral("01"))) {
    // 0 means that no entry is active, and 1 to kEntries name a row. A value outside the range is
    // logged and the previous one stays.
    if (*v >= 0 && *v <= kEntries)
      m_data.setActiveEntry(int(*v));
    else
      LOG4CXX_ERROR(logger(), "Active Schedule Entry invalid value: " << *v);
  }
  if (auto v = in.number(QStringLiteral("02"))) {
    if (*v >= 0 && *v <= 4)
      m_data.setActiveManualMode(int(*v));
    else
      LOG4CXX_ERROR(logger(), "Active Manual Mode invalid value: " << *v);
  }
  if (auto flag = in.hex(QStringLiteral("03"))) m_data.setPageFlag(*flag == QLatin1String("01"));
  // Needed even though no entry has changed, because the highlight is set from the active entry
  // there.
  updateTableDisplay();
}

void LinesSchedulesPage::loadManNames(const ZVKProgItemPtr& item) {
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  in.expect(logger(), ScheduleData::MAN_MODE_COUNT);
  // A name the item lacks stays as it was.
  for (int k = 0; k < ScheduleData::MAN_MODE_COUNT; ++k)
    if (auto name = in.dataString(ZVKMsg::int2hex2(k + 1))) setManName(*name, k);
  updateTableDisplay();
}

// ---------------------------------------------------------------- saving and defaults

bool LinesSchedulesPage::saveValues() {
  // Entries and manual names are saved together, and no open editor has to be closed first because
  // the table allows no editing in place.
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESSCHEDULE), QStringLiteral("2"), {QStringLiteral("3801"), QStringLiteral("3802")},
                      QString(), false);
}

void LinesSchedulesPage::writeValues(PageFragment& out) {
  FieldWriter entries = writeLineRecord(out, QStringLiteral("3801"), QStringLiteral("14"));
  // Empty rows are written too, so the record always has kEntries fields.
  for (int row = 0; row < kEntries; ++row) {
    const ScheduleEntryPtr e = entryOfRow(row);
    // A row for which no entry is found gets 48 zero digits, that is 24 bytes, followed by the
    // tail of an empty record.
    entries.hex(ZVKMsg::int2hex2(row + 1), e ? encodeEntry(*e) : QString(48, u'0') + LinesScheduleRecord::emptyRecordTail());
  }
  FieldWriter names = writeLineRecord(out, QStringLiteral("3802"), QStringLiteral("4"));
  for (int k = 0; k < ScheduleData::MAN_MODE_COUNT; ++k) names.text(ZVKMsg::int2hex2(k + 1), getManName(k));
}

void LinesSchedulesPage::loadDefaults() {
  // The mark has to go before the import, since loadValues ignores items while the page is
  // modified.
  setModified(false);
  // Every schedule goes back to the template, whole: the imported items reach each schedule
  // page through its listeners. The status (3800) is the system's own report, which no file
  // and so no template holds: asking for it would refuse the whole import.
  if (importDefaults({QStringLiteral("3801"), QStringLiteral("3802")})) {
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesSchedulesPage");
  } else {
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesSchedulesPage");
  }
}

void LinesSchedulesPage::clearPage() {
  // Rejecting an open dialog lets the call in editEntry return instead of leaving it running over
  // a cleared page.
  if (m_dialog) m_dialog->reject();
  // The data is reset directly, not through clearEntries, so the table about to go is not redrawn
  // first.
  m_data.initEntries();
  delete m_model;
  // entryOfRow, getSelectedEntries and updateTableDisplay test these pointers, so late calls find
  // nothing to work on.
  m_model = nullptr;
  m_table = nullptr;
  LinesRecordPage::clearPage();
}

}  // namespace zvk
