/*
 * Sets the look of a cell before the base delegate paints it: black wrapped text on a background
 * that selection decides first and the model's highlighted row second.
 */
#include "view/panes/lines/schedules/LinesScheduleTextAreaRenderer.h"

#include <QStyle>

#include "view/panes/tables/ReadOnlyTableModels.h"

namespace zvk {

void LinesScheduleTextAreaRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->features |= QStyleOptionViewItem::WrapText;
  option->textElideMode = Qt::ElideNone;
  // A model of another class casts to null, and then no row counts as highlighted.
  const auto* model = qobject_cast<const AddressTableModel*>(index.model());
  const bool hilited = model && model->getHilitedRow() == index.row();
  const bool selected = option->state & QStyle::State_Selected;
  option->backgroundBrush = selected ? QColor(Qt::cyan) : hilited ? hilitedColour() : QColor(Qt::white);
  option->state &= ~QStyle::State_Selected;  // the background says it
  option->palette.setColor(QPalette::Text, Qt::black);
}

}  // namespace zvk
