/*
 * Fills the read-only model from rows of strings; cells beyond the column names are dropped, and
 * short rows leave their remaining cells unset.
 */
#include "view/panes/tables/ReadOnlyTableModels.h"

namespace zvk {

DisabledTableModel::DisabledTableModel(const QVector<QStringList>& rows, const QStringList& columnNames,
                                       QObject* parent)
    : QStandardItemModel(int(rows.size()), int(columnNames.size()), parent) {
  setHorizontalHeaderLabels(columnNames);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < columnNames.size(); ++c) setData(index(r, c), rows[r][c]);
}

}  // namespace zvk
