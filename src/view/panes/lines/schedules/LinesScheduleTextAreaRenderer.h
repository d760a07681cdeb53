#pragma once
// The cells of the schedule table: long texts wrap at word boundaries (the row grows to show
// them all), selected cells are cyan, and the row that the model marks as highlighted (the
// entry the telephone system reports as active) is yellow.
#include <QStyledItemDelegate>

namespace zvk {

class LinesScheduleTextAreaRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static QColor hilitedColour() { return QColor(255, 255, 160); }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace zvk
