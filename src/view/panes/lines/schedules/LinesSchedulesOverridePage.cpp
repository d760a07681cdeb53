/*
 * Edits an override flag and a mailbox number for eight schedules in a table over an undoable
 * model. Loaded items fill the model, while m_portList keeps the stored port behind each number,
 * so that a later mailbox item can be answered with a fresh lookup. rowTypeChanged opens or closes
 * a row's mailbox cell by its flag. Saving takes the opposite path: the number in the table is
 * looked up again to find the port to write.
 */
#include "view/panes/lines/schedules/LinesSchedulesOverridePage.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesSchedulesOverridePage")

namespace {
constexpr int kOverride = 1;
constexpr int kMailbox = 2;

// The override column: a click (or the space bar) on a cell that may be edited flips it,
// through the model, so the change is recorded and undoable.
class OverrideCheckEditor : public CheckboxCellRenderer {
 public:
  using CheckboxCellRenderer::CheckboxCellRenderer;
  // No editor widget opens for this column; editorEvent flips the value in place.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    (void)option;
    // Returning false here and below leaves the event unhandled, so a read-only cell and other
    // keys or buttons change nothing.
    if (!(index.flags() & Qt::ItemIsEditable)) return false;
    const bool click = event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool key = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    if (!click && !key) return false;
    const bool ticked = isTicked(index.data(Qt::DisplayRole));
    // The flag is kept as text, so a ticked cell receives "false" and an unticked one "true".
    model->setData(index, ticked ? QStringLiteral("false") : QStringLiteral("true"), Qt::EditRole);
    return true;
  }
};

// The mailbox column: a number of the station, hunt-group or routing-mailbox programs, or
// nothing.
class MailboxCellEditor : public DocumentCellEditor {
 public:
  // The pattern also matches empty text, and writeValues turns an empty mailbox into port FFFF.
  MailboxCellEditor(QWidget* parent, IStationMapping* mapping, QObject* owner)
      : DocumentCellEditor(new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                                  QStringLiteral("Mailbox ")),
                                                        parent, LinesSchedulePorts::mailboxProgs(), 0, 999, mapping),
                           Revert::Common, owner) {}
};
}  // namespace

// ---------------------------------------------------------------- the table

QModelIndex LinesScheduleOverrideTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Walks from cell to cell and asks the model at each stop whether it takes edits. With 8 rows,
  // going forward from row 7, column 2 leads to column 1 of row (7 + 1) % 8 = 0; going back from
  // row 0, column 1 leads to column 2 of row (0 - 1 + 8) % 8 = 7.
  const QModelIndex current = currentIndex();
  auto* model = qobject_cast<UndoableTableModel*>(this->model());
  // Other cursor actions go to the base class, and so does an empty table, which keeps the modulo
  // below from dividing by zero.
  if (!model || model->rowCount() == 0 || !current.isValid() || (action != MoveNext && action != MovePrevious))
    return LinesTable::moveCursor(action, modifiers);
  const int rows = model->rowCount();
  int row = current.row();
  int column = current.column();
  // The override column can always be edited, so one pass over the table ends the search.
  for (int step = 0; step <= rows * 3; ++step) {
    if (action == MoveNext) {
      if (column >= kMailbox) {
        column = kOverride;
        row = (row + 1) % rows;
      } else {
        column = qMax(column + 1, kOverride);
      }
    } else if (column > kOverride) {
      column -= 1;
    } else {
      column = kMailbox;
      row = (row - 1 + rows) % rows;
    }
    // A row with its override off has a closed mailbox cell, so the walk passes over it to the
    // next override cell.
    if (model->isCellEditable(row, column)) return model->index(row, column);
  }
  return current;
}

// ---------------------------------------------------------------- the page

LinesSchedulesOverridePage::LinesSchedulesOverridePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet), m_ports(area) {
  addProgNum(QStringLiteral("4211"));
  // The mailboxes are shown by number: a renumbered mailbox shows its new number.
  for (const QString& prog : LinesSchedulePorts::mailboxProgs()) addProgNum(prog);
}

void LinesSchedulesOverridePage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);
  QGroupBox* block = lines::makeBlock(this, QStringLiteral(" Schedule Override (4211) "), QBoxLayout::LeftToRight);
  block->setMaximumSize(800, 250);

  // Rows begin with the override off and no mailbox, and a schedule that the 4211 item has no
  // entry for is left as it stands.
  QVector<UndoableTableModel::Row> data(kRows, UndoableTableModel::Row(3));
  for (int r = 0; r < kRows; ++r) {
    data[r][0] = QString::number(r + 1);
    data[r][kOverride] = QStringLiteral("false");
    data[r][kMailbox] = QString();
  }
  m_model = new UndoableTableModel(std::move(data), {"Schedule #", "Override", "Mailbox"}, this, 0, this);
  // Mailbox cells are not opened here: rowTypeChanged does that row by row when an override goes
  // on.
  m_model->enableCellEditing(-1, kOverride, true);
  // The mediator can be null, so its uses on this page test it first.
  if (undoMediator()) m_model->addUndoableEditListener(undoMediator());
  m_table = new LinesScheduleOverrideTable(m_model, kOverride, kMailbox, block);
  m_table->setObjectName(QStringLiteral("OverrideTable"));
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
  m_table->setShowGrid(false);
  m_table->setColumnEditor(0, new TextFieldRenderer(m_table));
  m_table->setColumnEditor(kOverride, new OverrideCheckEditor(m_table));
  m_table->setColumnEditor(kMailbox, new MailboxCellEditor(frame() ? frame() : this,
                                                           stationMapping(), m_table));
  m_table->fixColumns({70, 80, 70});
  m_table->horizontalHeader()->setFixedHeight(23);
  m_table->setFixedSize(225, 225);
  block->layout()->addWidget(m_table);
  static_cast<QBoxLayout*>(block->layout())->addStretch();
  box->addWidget(block);
  box->addStretch();
}

// Reacts to a new override value. Switching it off closes the mailbox cell but leaves its number
// in place, so writeValues still stores that number beside the cleared flag.
void LinesSchedulesOverridePage::rowTypeChanged(int row, int column, const QString& value, int tableId) {
  (void)tableId;
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (column != kOverride || !m_model) return;
  if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    // The starting number goes into an empty cell only; a row that already shows 850 keeps it.
    m_model->enableCellEditing(row, kMailbox, true);
    // A mailbox to start from: the first routing mailbox.
    if (m_model->getValueAt(row, kMailbox).toString().isEmpty()) m_model->setValueAt(QStringLiteral("801"), row, kMailbox, false);
  } else {
    m_model->enableCellEditing(row, kMailbox, false);
  }
  if (m_table) m_table->viewport()->update();
}

// Shows the number that now belongs to the row's stored port. A row without a stored port is left
// alone, and a port that no number is found for is logged, dropped and shown as an empty cell.
void LinesSchedulesOverridePage::showPort(int row) {
  const std::optional<QString>& port = m_portList[size_t(row)];
  if (!port) return;
  const std::optional<QString> number = m_ports.numberOfPort(*port, LinesSchedulePorts::mailboxProgs());
  if (!number) {
    LOG4CXX_ERROR(logger(), "port not found");
    m_portList[size_t(row)].reset();
  }
  m_model->setValueAt(number.value_or(QString()), row, kMailbox, false);
}

// Items are ignored while the page has unsaved changes, so incoming data cannot overwrite them. A
// mailbox program refreshes the numbers shown; 4211 brings flags and ports.
void LinesSchedulesOverridePage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !m_model) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (LinesSchedulePorts::mailboxProgs().contains(prog)) {
    for (int r = 0; r < kRows; ++r) showPort(r);
  } else if (prog == QLatin1String("4211")) {
    for (int r = 0; r < kRows; ++r) {
      // Entry keys count from zero like the rows, and writeValues must build them the same way.
      const FieldReader in(item, ZVKMsg::int2hex4(r));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 2);
      // The flag goes in before the mailbox, because switching it on can put 801 into an empty
      // cell; the stored port below then has the last word. Just the single byte 01 counts as on.
      if (auto flag = in.bytes(QStringLiteral("02")))
        m_model->setValueAt(*flag == QByteArray(1, '\x01') ? QStringLiteral("true") : QStringLiteral("false"), r, kOverride,
                            false);
      if (auto stored = in.hex(QStringLiteral("03"))) {
        const QString& hex = *stored;
        // FFFF or an empty field stands for no mailbox; other values are remembered as the port
        // and shown by number.
        if (hex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0 || hex.isEmpty()) {
          m_portList[size_t(r)].reset();
          m_model->setValueAt(QString(), r, kMailbox, false);
        } else {
          m_portList[size_t(r)] = hex;
          showPort(r);
        }
      }
    }
  }
  // Undo must not lead back to values from before the load, so recorded edits are dropped.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

bool LinesSchedulesOverridePage::saveValues() {
  // An unchanged page counts as saved, with nothing written.
  if (!isModified()) return true;
  // A mailbox whose editor refuses its text is not saved over: the user stays on the page.
  if (!stopTableEditing()) {
    if (undoMediator()) undoMediator()->discardAllEdits();
    return false;
  }
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESSCHEDULE), QStringLiteral("1"), {QStringLiteral("4211")}, QString(), false);
}

void LinesSchedulesOverridePage::writeValues(PageFragment& out) {
  out.item(QStringLiteral("4211"), QStringLiteral("8"));
  FieldWriter w(out, QStringLiteral("4211"));
  // All rows are written, changed or not. The port comes from the number now in the table, not
  // from m_portList, which may still hold the port of a number since typed over.
  for (int r = 0; r < kRows; ++r) {
    out.entry(ZVKMsg::int2hex4(r), QStringLiteral("2"));
    w.flag(QStringLiteral("02"),
           m_model->getValueAt(r, kOverride).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    const QString mailbox = m_model->getValueAt(r, kMailbox).toString();
    // FFFF stays in place for an empty mailbox and for a number without a port; the latter is also
    // logged.
    QString port = QStringLiteral("FFFF");
    if (!mailbox.isEmpty()) {
      if (auto found = m_ports.getPortForExtension(mailbox, LinesSchedulePorts::mailboxProgs()))
        port = *found;
      else
        LOG4CXX_ERROR(logger(), "mailbox " << mailbox << ":  port not found");
    }
    w.port(QStringLiteral("03"), port);
  }
}

void LinesSchedulesOverridePage::loadDefaults() {
  // Closing the editor comes first, so that a change it may still commit is covered by the reset
  // of the modified mark. That reset must precede the import, since loadValues ignores items on a
  // modified page.
  stopTableEditing();
  setModified(false);
  if (importDefaults({QStringLiteral("4211")}))
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesSchedulesOverridePage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesSchedulesOverridePage");
}

void LinesSchedulesOverridePage::clearPage() {
  // Stored ports go with the controls, so a rebuilt page cannot show those of an earlier load.
  m_portList.fill(std::nullopt);
  delete m_model;
  // The null tests in rowTypeChanged, loadValues and stopTableEditing rely on these two pointers
  // being cleared. The table itself is a child of its block, so its pointer is just dropped.
  m_model = nullptr;
  m_table = nullptr;
  LinesRecordPage::clearPage();
}

}  // namespace zvk
