/*
 * Shapes how table cells look, mostly by adjusting the style option that the base delegate has
 * filled in from the model. The initStyleOption overrides call the base version first and then
 * change state flags, colours or text, so their changes are not overwritten, and Qt's own painting
 * does the rest. Two renderers also override paint and sizeHint: one to wrap text, one to inset
 * list entries. The wrapping renderer keeps measured heights in a mutable map, because its const
 * paint path records them and then resizes the row.
 */
#include "view/panes/tables/CellRenderers.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <set>

#include "utils/Log.h"
#include "view/ViewStyle.h"
#include "view/panes/tables/ReadOnlyTableModels.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "CellRenderers")

namespace {
// The selection is read before its flag is cleared. With the flag still set, the style would draw
// its own highlight over the brush and take the highlighted text colour instead of black.
void plainBackground(QStyleOptionViewItem* option) {
  const bool selected = option->state & QStyle::State_Selected;
  option->backgroundBrush = selected ? QColor(Qt::cyan) : QColor(Qt::white);
  option->state &= ~QStyle::State_Selected;  // the background says it
  option->palette.setColor(QPalette::Text, Qt::black);
}

void greyUnless(QStyleOptionViewItem* option, bool enabled) {
  if (!enabled) option->state &= ~QStyle::State_Enabled;
}

// Cells of the page tables' own model: one the user may not change is greyed, except the
// row's name in column 0.
bool greyIfReadOnly(QStyleOptionViewItem* option, const QModelIndex& index) {
  // index.model() is the model the view shows directly, so with a proxy in between the cast gives
  // null and the caller falls back to its own look.
  const auto* model = qobject_cast<const UndoableTableModel*>(index.model());
  if (!model) return false;
  greyUnless(option, index.column() == 0 || model->isCellEditable(index.row(), index.column()));
  return true;
}
}  // namespace

void TextFieldRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Here the selected flag stays set, so the style draws its usual selection in an
  // UndoableTableModel.
  if (greyIfReadOnly(option, index)) return;
  plainBackground(option);
}

// The type test comes first because QVariant would turn a bool true into the text "true"; a real
// bool therefore stays unticked. UndoableTableModel stores bools as text, so its cells pass.
bool CheckboxCellRenderer::isTicked(const QVariant& value) {
  return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

void CheckboxCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->features |= QStyleOptionViewItem::HasCheckIndicator;
  option->checkState = isTicked(index.data(Qt::DisplayRole)) ? Qt::Checked : Qt::Unchecked;
  // Without this the word "true" or "false" would be drawn beside the box.
  option->text.clear();
  option->displayAlignment = Qt::AlignCenter;
}

void ComboBoxRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The model's own flags decide, so this works with any model, and column 0 gets no exemption.
  greyUnless(option, index.flags() & Qt::ItemIsEditable);
}

QString PasswordCellRenderer::masked(const QString& secret) {
  const QChar mask(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
  return QString(secret.length(), mask);
}

void PasswordCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // This must follow the base call, which puts the real text into the option; an empty text stays
  // empty.
  option->text = masked(option->text);
  plainBackground(option);
}

// ---- FrameSizeCellRenderer ----

FrameSizeCellRenderer::FrameSizeCellRenderer(const QStringList& choices, QObject* parent)
    : ComboBoxRenderer(parent), m_choices(choices) {}

// An empty list and an absent one differ: "None" replaces the choices with nothing, so each size
// shows blank, while an unknown codec gives nullopt and changes nothing. The asterisk is matched
// literally, not as a wildcard. mid(0, 4) gives 10ms to 40ms, and mid(1, 3) gives 20ms to 40ms.
std::optional<QStringList> FrameSizeCellRenderer::frameSizesFor(const QString& codec) {
  const auto is = [&codec](const char* name) { return codec.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("None")) return QStringList{};
  if (is("G.711") || is("G.726*") || is("G.722")) return fSizeList.mid(0, 4);
  if (is("G.729")) return fSizeList;
  if (is("G.723*")) return QStringList{"30ms", "60ms"};
  if (is("ILBC*")) return fSizeList.mid(1, 3);
  return std::nullopt;
}

void FrameSizeCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  ComboBoxRenderer::initStyleOption(option, index);
  const QString value = index.data(Qt::DisplayRole).toString();
  LOG4CXX_DEBUG(logger(), "render cobox in row: " << index.row() << " to value: " << value);
  const QString codec = index.sibling(index.row(), 1).data(Qt::DisplayRole).toString();
  if (!codec.isEmpty())
    if (auto sizes = frameSizesFor(codec)) m_choices = *sizes;
  // Only the shown text is blanked; the model keeps its value. With codec "G.711" a stored "50ms"
  // is not among 10ms to 40ms, so the cell looks empty.
  option->text = m_choices.contains(value) ? value : QString();
  LOG4CXX_DEBUG(logger(), "cobox selection is currently: " << (option->text.isEmpty() ? QStringLiteral("null") : option->text));
}

// ---- TextAreaRenderer ----

TextAreaRenderer::TextAreaRenderer(int minRowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_minRowHeight(minRowHeight) {}

QColor TextAreaRenderer::selectedColour() { return style::LIGHT_YELLOW_COLOR; }

// The text gets the column width less both side margins, and the height adds both vertical
// margins. A column of 100 leaves 90 for the text; if that wraps to a height of 32, the result is
// 38, or the minimum row height if that is larger. A column of 10 or less still measures with a
// width of 1.
int TextAreaRenderer::preferredHeight(const QFont& font, const QString& text, int columnWidth) const {
  const int width = std::max(1, columnWidth - 2 * kMarginX);
  const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::TextWordWrap, text);
  return std::max(bounds.height() + 2 * kMarginY, m_minRowHeight);
}

void TextAreaRenderer::addSize(const QAbstractItemView* table, int row, int column, int height) const {
  // Connected once per table, before its first entry exists. The pointer serves as a key, so a
  // stale entry could otherwise pass its heights on to a new table at the same address.
  if (!m_cellSizes.contains(table))
    connect(table, &QObject::destroyed, this, [this, table] { m_cellSizes.remove(table); });
  m_cellSizes[table][row][column] = height;
}

// constFind adds no entry for a table or row that was never measured; both give 0.
int TextAreaRenderer::findMaximumRowSize(const QAbstractItemView* table, int row) const {
  int most = 0;
  const auto t = m_cellSizes.constFind(table);
  if (t == m_cellSizes.cend()) return 0;
  const auto r = t->constFind(row);
  if (r == t->cend()) return 0;
  for (int height : *r) most = std::max(most, height);
  return most;
}

int TextAreaRenderer::findTotalMaximumRowSize(const QTableView* table, int row) {
  int most = 0;
  std::set<const TextAreaRenderer*> seen;
  const int columns = table->model() ? table->model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c) {
    QAbstractItemDelegate* d = table->itemDelegateForColumn(c);
    if (!d) d = table->itemDelegate();
    const auto* renderer = qobject_cast<const TextAreaRenderer*>(d);
    // A renderer shared by several columns is asked once, since its own maximum already covers all
    // the columns it recorded.
    if (!renderer || !seen.insert(renderer).second) continue;
    most = std::max(most, renderer->findMaximumRowSize(table, row));
  }
  return most;
}

int TextAreaRenderer::fitCell(QTableView* table, const QModelIndex& index) const {
  QStyleOptionViewItem option;
  option.initFrom(table);
  initStyleOption(&option, index);
  // The cell's old entry is replaced before the maximum is taken, so a row can shrink as well as
  // grow: with 20 and 44 recorded, remeasuring the second cell at 30 brings the row to 30.
  addSize(table, index.row(), index.column(), preferredHeight(option.font, option.text, table->columnWidth(index.column())));
  const int height = findTotalMaximumRowSize(table, index.row());
  if (height > 0 && table->rowHeight(index.row()) != height) table->setRowHeight(index.row(), height);
  return table->rowHeight(index.row());
}

// Measures as fitCell does but records nothing. Outside a QTableView the width comes from the
// option's rectangle.
QSize TextAreaRenderer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const auto* table = qobject_cast<const QTableView*>(option.widget);
  const int width = table ? table->columnWidth(index.column()) : option.rect.width();
  return {width, preferredHeight(opt.font, opt.text, width)};
}

void TextAreaRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const bool selected = option.state & QStyle::State_Selected;
  const auto* address = qobject_cast<const AddressTableModel*>(index.model());
  QColor background = selected ? selectedColour() : QColor(Qt::white);
  // Selection wins over the highlighted row, and the test for 0 or more keeps -1 as "none".
  if (!selected && address && address->getHilitedRow() >= 0 && address->getHilitedRow() == index.row())
    background = QColor(Qt::yellow);
  painter->save();
  painter->fillRect(option.rect, background);
  painter->setFont(opt.font);
  painter->setPen(Qt::black);
  painter->drawText(option.rect.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    opt.text);
  painter->restore();
  // Growing the row here (as the cell is drawn) follows every change of text or column width.
  if (auto* table = qobject_cast<QTableView*>(const_cast<QWidget*>(option.widget))) fitCell(table, index);
}

// ---- SlotCellRenderer ----

SlotCellRenderer::SlotCellRenderer(std::vector<int> category, std::vector<int> systemCard, std::vector<int> stationCard,
                                   std::vector<int> lineCard, const QColor& defColor, const QColor& hiColor, QObject* parent)
    : QStyledItemDelegate(parent),
      m_cat(std::move(category)),
      m_sys(std::move(systemCard)),
      m_locStn(std::move(stationCard)),
      m_locLine(std::move(lineCard)),
      m_defColor(defColor),
      m_hiColor(hiColor) {}

// A row beyond the shortest of the four vectors is never highlighted, nor is one whose reported
// card is -1. Category 1 compares with the station card: reported 7 against station 5 marks
// columns 2 and 3. Any other category compares with the line card and marks columns 2 and 4.
bool SlotCellRenderer::isHighlighted(int row, int column) const {
  const auto r = static_cast<size_t>(row);
  if (row < 0 || r >= m_cat.size() || r >= m_sys.size() || r >= m_locStn.size() || r >= m_locLine.size()) return false;
  const int reported = m_sys[r];
  if (reported == -1) return false;
  if (m_cat[r] == 1) return reported != m_locStn[r] && (column == 2 || column == 3);
  return reported != m_locLine[r] && (column == 2 || column == 4);
}

void SlotCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  greyIfReadOnly(option, index);
  option->backgroundBrush = isHighlighted(index.row(), index.column()) ? m_hiColor : m_defColor;
  // Selection is dropped so that it cannot hide the two slot colours.
  option->state &= ~QStyle::State_Selected;
  option->palette.setColor(QPalette::Text, Qt::black);
}

// ---- ComboBoxCellRenderer ----

void ComboBoxCellRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // The highlight fills the whole cell first, because the base paint below only covers the reduced
  // rectangle and would leave the border strip unselected.
  if (opt.state & QStyle::State_Selected) painter->fillRect(option.rect, opt.palette.highlight());
  opt.rect = option.rect.marginsRemoved(emptyBdr);
  QStyledItemDelegate::paint(painter, opt, index);
}

QSize ComboBoxCellRenderer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Adds back what paint takes off, so the entry keeps its full room: a hint of 60 by 20 becomes
  // 65 by 22.
  return QStyledItemDelegate::sizeHint(option, index).grownBy(emptyBdr);
}

}  // namespace zvk
