/*
 * Shows, hides, counts and moves table columns by asking the QHeaderView directly, with no column
 * list of its own. getColumns walks the header in display order, and the count, position, search
 * and move methods build on the list it returns. Calls take either a model index or a position in
 * such a list, and the two differ once columns are moved or hidden.
 */
#include "view/panes/tables/XTableColumnModel.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <stdexcept>

namespace zvk {

XTableColumnModel::XTableColumnModel(QHeaderView* header) : QObject(header), m_header(header) {}

void XTableColumnModel::setColumnVisible(int modelIndex, bool visible) {
  if (m_header && modelIndex >= 0 && modelIndex < m_header->count()) m_header->setSectionHidden(modelIndex, !visible);
}

void XTableColumnModel::setAllColumnsVisible() {
  if (!m_header) return;
  for (int i = 0; i < m_header->count(); ++i) m_header->setSectionHidden(i, false);
}

bool XTableColumnModel::isColumnVisible(int modelIndex) const {
  return m_header && modelIndex >= 0 && modelIndex < m_header->count() && !m_header->isSectionHidden(modelIndex);
}

QList<int> XTableColumnModel::getColumns(bool onlyVisible) const {
  QList<int> columns;
  if (!m_header) return columns;
  for (int visual = 0; visual < m_header->count(); ++visual) {
    const int logical = m_header->logicalIndex(visual);
    if (!onlyVisible || !m_header->isSectionHidden(logical)) columns.append(logical);
  }
  return columns;
}

int XTableColumnModel::getColumnCount(bool onlyVisible) const { return int(getColumns(onlyVisible).size()); }

// A position outside the visible columns, negative ones included, falls back to -1 through
// QList::value.
int XTableColumnModel::getColumn(int visiblePosition) const { return getColumns(true).value(visiblePosition, -1); }

int XTableColumnModel::getColumnByModelIndex(int modelIndex) const {
  return m_header && modelIndex >= 0 && modelIndex < m_header->count() ? modelIndex : -1;
}

// Without a header or model the search ends in "Identifier not found"; an empty but non-null
// identifier is still searched for.
int XTableColumnModel::getColumnIndex(const QString& identifier, bool onlyVisible) const {
  if (identifier.isNull()) throw std::invalid_argument("Identifier is null");
  const QList<int> columns = getColumns(onlyVisible);
  const auto* model = m_header ? m_header->model() : nullptr;
  for (int i = 0; model && i < columns.size(); ++i)
    if (model->headerData(columns[i], Qt::Horizontal).toString() == identifier) return i;
  throw std::invalid_argument("Identifier not found");
}

// Without a header the visible list is empty, so the range check throws before m_header is used.
// With columns 0 to 3 in order and 1 hidden, moveColumn(0, 1) moves display place 0 to 2, giving
// 1, 2, 0, 3.
void XTableColumnModel::moveColumn(int from, int to) {
  const QList<int> visible = getColumns(true);
  if (from < 0 || from >= visible.size() || to < 0 || to >= visible.size())
    throw std::invalid_argument("moveColumn() - Index out of range");
  if (from == to) return;
  // Among all columns, the moved one takes the place the target column had.
  m_header->moveSection(m_header->visualIndex(visible[from]), m_header->visualIndex(visible[to]));
}

}  // namespace zvk
