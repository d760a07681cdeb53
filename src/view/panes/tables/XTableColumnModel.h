#pragma once
// Hideable columns of a table: a hidden column keeps its place among all columns, so showing it
// again puts it back where it was, not at the end. Positions are counted among the visible
// columns (onlyVisible) or among all columns, in display order; columns are named by their
// model index. Moving a visible column moves it among all columns too, so it keeps its new
// place when hidden and shown later.
#include <QList>
#include <QObject>
#include <QPointer>

class QHeaderView;

namespace zvk {

class XTableColumnModel : public QObject {
  Q_OBJECT
 public:
  explicit XTableColumnModel(QHeaderView* header);

  void setColumnVisible(int modelIndex, bool visible);
  void setAllColumnsVisible();
  bool isColumnVisible(int modelIndex) const;
  int getColumnCount(bool onlyVisible) const;
  // The model index of the visible column at a visible position (-1 when none).
  int getColumn(int visiblePosition) const;
  // The column's model index when the model has it, hidden or not; -1 otherwise.
  int getColumnByModelIndex(int modelIndex) const;
  // Position of the first column whose header text is the identifier. Throws
  // std::invalid_argument "Identifier is null" or "Identifier not found".
  int getColumnIndex(const QString& identifier, bool onlyVisible) const;
  QList<int> getColumns(bool onlyVisible) const;
  // Moves between visible positions; throws std::invalid_argument
  // "moveColumn() - Index out of range" and changes nothing when either is outside.
  void moveColumn(int from, int to);

 private:
  QPointer<QHeaderView> m_header;
};

}  // namespace zvk
