#pragma once
// How cells of the page tables look.
//  - TextFieldRenderer: in an UndoableTableModel a cell the user may not edit is greyed (column 0,
//    the row's name, never is); elsewhere selected cells are cyan, others white.
//  - CheckboxCellRenderer: a box ticked exactly when the value is the text "true" (not
//    "True", "TRUE" or "1").
//  - ComboBoxRenderer: the value as the chosen entry, greyed when the cell is not editable.
//  - PasswordCellRenderer: one mask character per character, never the password; selected
//    cells cyan.
//  - FrameSizeCellRenderer: a VoIP profile row's frame size among the sizes its codec allows.
//  - TextAreaRenderer: text wrapped at word boundaries; the row grows to the tallest cell.
//  - SlotCellRenderer: the hardware table's slots whose reported card is not the programmed one.
//  - ComboBoxCellRenderer: the entries of a combo box's list, set off from its edges.
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

class QAbstractItemView;
class QTableView;

namespace zvk {

class TextFieldRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class CheckboxCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static bool isTicked(const QVariant& value);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class ComboBoxRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class PasswordCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The text a password cell shows.
  static QString masked(const QString& secret);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Shows the frame size of a VoIP profile row (column 1 holds the codec) among the sizes that
// codec allows. The choices persist from row to row: a codec this renderer does not know, or
// an empty codec text, keeps the last row's choices. A stored size outside the choices shows
// empty.
class FrameSizeCellRenderer : public ComboBoxRenderer {
  Q_OBJECT
 public:
  static inline const QStringList fSizeList{"10ms", "20ms", "30ms", "40ms", "50ms", "60ms"};
  explicit FrameSizeCellRenderer(const QStringList& choices, QObject* parent = nullptr);
  // The choices for a codec; absent when the codec leaves the choices as they were.
  static std::optional<QStringList> frameSizesFor(const QString& codec);
  QStringList choices() const { return m_choices; }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  mutable QStringList m_choices;
};

// Multi-line cells: the text wraps at word boundaries within the column, and the row takes
// the height of its tallest cell drawn by any TextAreaRenderer of the table, never less than
// the minimum given. Heights are remembered per table, row and column; a row's height is set
// only when it differs, so painting settles after one pass. Selected cells take the main
// window's selection colour; the highlighted row of an AddressTableModel is yellow.
class TextAreaRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kMarginX = 5;
  static constexpr int kMarginY = 3;
  explicit TextAreaRenderer(int minRowHeight = 0, QObject* parent = nullptr);
  explicit TextAreaRenderer(QObject* parent) : TextAreaRenderer(0, parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Measures the cell at its column's width, records it and fits the row to the tallest cell
  // recorded for it; gives the row's new height. Painting calls it for every cell.
  int fitCell(QTableView* table, const QModelIndex& index) const;
  // The largest height this renderer recorded for the row (0: none).
  int findMaximumRowSize(const QAbstractItemView* table, int row) const;
  // The largest height any TextAreaRenderer of the table's columns recorded for the row.
  static int findTotalMaximumRowSize(const QTableView* table, int row);
  static QColor selectedColour();

 private:
  int preferredHeight(const QFont& font, const QString& text, int columnWidth) const;
  void addSize(const QAbstractItemView* table, int row, int column, int height) const;

  int m_minRowHeight;
  mutable QHash<const QAbstractItemView*, QHash<int, QHash<int, int>>> m_cellSizes;
};

// The hardware compatibility table (column 0 slot, 1 category, 2 reported card, 3 programmed
// station card, 4 programmed line card): a slot whose reported card differs from the
// programmed card of its category shows the two cards in the highlight colour.
class SlotCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  SlotCellRenderer(std::vector<int> category, std::vector<int> systemCard, std::vector<int> stationCard,
                   std::vector<int> lineCard, const QColor& defColor, const QColor& hiColor, QObject* parent = nullptr);
  bool isHighlighted(int row, int column) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  std::vector<int> m_cat, m_sys, m_locStn, m_locLine;
  QColor m_defColor, m_hiColor;
};

// The list of a combo box: each entry drawn a little in from the list's edges (4 pixels on
// the left, 1 on the other sides).
class ComboBoxCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static inline const QMargins emptyBdr{4, 1, 1, 1};
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zvk
