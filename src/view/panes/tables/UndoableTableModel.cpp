/*
 * Holds a table's cells as text and passes each cell edit on to the views, the page or screen, and
 * the undo listeners. An edit from a view enters through setData and goes to setValueAt, which
 * converts it to text, stores it, announces it and last hands an undo edit to the listeners. The
 * cell data and the editable flags are parallel lists with one entry per row, so whatever adds,
 * removes or replaces rows must change both. New rows start locked until enableCellEditing opens
 * their cells.
 */
#include "view/panes/tables/UndoableTableModel.h"

#include "view/panes/fields/IModifiablePage.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

UndoableTableModel::UndoableTableModel(QVector<Row> data, QStringList columnNames, IModifiablePage* page,
                                       int tableId, QObject* parent)
    : QAbstractTableModel(parent), m_data(std::move(data)), m_columnNames(std::move(columnNames)), m_page(page),
      m_tableId(tableId) {
  m_editable.fill(QVector<bool>(m_columnNames.size(), false), m_data.size());
}

// The page stays null and the table id 0 here, so changes are reported to the screen and listeners
// receive a null page.
UndoableTableModel::UndoableTableModel(QVector<Row> data, QStringList columnNames, ITableScreen* screen,
                                       QObject* parent)
    : UndoableTableModel(std::move(data), std::move(columnNames), static_cast<IModifiablePage*>(nullptr), 0, parent) {
  m_screen = screen;
}

void UndoableTableModel::addUndoableEditListener(IUndoableEditListener* listener) {
  // The duplicate check keeps one change from being recorded twice by the same listener.
  if (listener && !m_listeners.contains(listener)) m_listeners.append(listener);
}

void UndoableTableModel::removeUndoableEditListener(IUndoableEditListener* listener) {
  m_listeners.removeAll(listener);
}

// An index of -1 stands for all: (-1, 2, true) opens column 2 in each row. Any other index out of
// range makes the call do nothing.
void UndoableTableModel::enableCellEditing(int row, int column, bool editable) {
  const int rows = int(m_data.size()), columns = int(m_columnNames.size());
  const bool allRows = row == -1, allColumns = column == -1;
  if (!(allRows || (row >= 0 && row < rows)) || !(allColumns || (column >= 0 && column < columns))) return;
  for (int r = allRows ? 0 : row; r < (allRows ? rows : row + 1); ++r)
    for (int c = allColumns ? 0 : column; c < (allColumns ? columns : column + 1); ++c) m_editable[r][c] = editable;
}

// Out-of-range indexes give false, which also covers the -1 row and column of an invalid index
// passed in by flags.
bool UndoableTableModel::isCellEditable(int row, int column) const {
  if (row < 0 || row >= m_data.size() || column < 0 || column >= m_columnNames.size()) return false;
  return m_editable[row][column];
}

QVariant UndoableTableModel::getValueAt(int row, int column) const {
  // Checked against the row's own length, since a row may hold fewer cells than there are column
  // names; a missing cell reads as an invalid variant.
  if (row < 0 || row >= m_data.size() || column < 0 || column >= m_data[row].size()) return {};
  return m_data[row][column];
}

// An int 42 becomes "42" and a bool becomes the lower-case word that CheckboxCellRenderer looks
// for. Types not listed, such as double, give an invalid variant, so storing one empties the cell.
QVariant UndoableTableModel::textForm(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toString();
    case QMetaType::QString: return value;
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
  }
}

void UndoableTableModel::setValueAt(const QVariant& value, int row, int column, bool record) {
  if (row < 0 || row >= m_data.size() || column < 0 || column >= m_columnNames.size()) return;
  const QVariant text = textForm(value);
  Row& cells = m_data[row];
  // Pads a short row so that the cell exists before it is read and written.
  if (cells.size() < m_columnNames.size()) cells.resize(m_columnNames.size());
  const QVariant old = cells[column];
  // Comparing nullness first keeps an unset cell distinct from one holding empty text, as both
  // convert to "". Setting 5 over "5" stops here, with no signal and no undo edit. With record
  // false the value is stored and announced even if unchanged.
  if (record && old.isNull() == text.isNull() && (old.isNull() || old.toString() == text.toString())) return;
  cells[column] = text;
  const QModelIndex at = index(row, column);
  emit dataChanged(at, at);
  markModified(m_page);
  if (m_page) m_page->rowTypeChanged(row, column, text.toString(), m_tableId);
  if (m_screen) m_screen->rowTypeChanged(row, column, text.toString(), m_tableId);
  if (!record) return;
  // Each listener gets its own edit object, because ownership moves with the unique_ptr. The edit
  // carries the old text and the new value as it was passed in.
  for (auto* listener : m_listeners)
    listener->undoableEditHappened(std::make_unique<TableModelEdit>(this, row, column, old, value), m_page);
}

void UndoableTableModel::addRow(const Row& row) {
  const int at = int(m_data.size());
  // Both lists grow between the begin and end calls, so views never see them out of step.
  beginInsertRows({}, at, at);
  m_data.append(row);
  m_editable.append(QVector<bool>(m_columnNames.size(), false));
  endInsertRows();
}

void UndoableTableModel::removeRow(int row) {
  if (row < 0 || row >= m_data.size()) return;
  beginRemoveRows({}, row, row);
  m_data.removeAt(row);
  m_editable.removeAt(row);
  endRemoveRows();
}

void UndoableTableModel::setDataVector(QVector<Row> data) {
  beginResetModel();
  m_data = std::move(data);
  // Replacing the data locks each cell again, so callers have to enable editing anew.
  m_editable.fill(QVector<bool>(m_columnNames.size(), false), m_data.size());
  endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int UndoableTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_data.size()); }

int UndoableTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columnNames.size());
}

QVariant UndoableTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return getValueAt(index.row(), index.column());
}

bool UndoableTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  setValueAt(value, index.row(), index.column());
  // True is returned even when setValueAt found the value unchanged.
  return true;
}

Qt::ItemFlags UndoableTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (isCellEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

QVariant UndoableTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columnNames.size())
    return m_columnNames[section];
  // Row headers come from the base class, which numbers them from 1.
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace zvk
