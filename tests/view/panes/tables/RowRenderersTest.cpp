// The renderers that shape a row or a list: multi-line cells growing their row, the frame
// sizes a codec allows, the hardware table's highlighted slots and the combo-box list entries.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "view/ViewStyle.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/ReadOnlyTableModels.h"

using namespace zvk;

namespace {

// Opens the protected initStyleOption to the tests. The constructors are inherited because the
// renderers probed here are built with arguments, such as the size list or the slot vectors.
template <class R>
struct Probe : R {
  using R::R;
  QStyleOptionViewItem optionFor(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    option.state |= QStyle::State_Enabled;
    this->initStyleOption(&option, index);
    return option;
  }
};

// Long enough to wrap to more than three lines in the 120-pixel note column.
const QString kLongNote = QStringLiteral("This is a long note that tells the installer where the system hangs and who to call");

// A table whose row heights are set by painting: the renderer measures the wrapped text while it
// draws, so a test changes a width or a text, paints, and then reads the height.
class TextAreaRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = new AddressTableModel({{"Main office", kLongNote}, {"Branch", "short"}}, {"Name", "Note"}, &view);
    view.setModel(model);
    // 23 is the minimum row height, which the one-line row keeps and the shortened row returns to.
    view.setItemDelegate(new TextAreaRenderer(23, &view));
    view.setColumnWidth(0, 90);
    view.setColumnWidth(1, 120);
    view.resize(300, 300);
  }
  // Draws the table (twice: a row that changes height is drawn again) and gives row 0's height.
  int paintedRowHeight(int row = 0) {
    view.grab();
    view.grab();
    return view.rowHeight(row);
  }
  // Samples one pixel just inside the cell's top left corner, where background shows rather than
  // text. visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
  // view, whose headers would shift the point.
  QColor backgroundOf(int row) {
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model->index(row, 0));
    return image.pixelColor(cell.left() + 2, cell.top() + 1);
  }
  QTableView view;
  AddressTableModel* model = nullptr;
};

TEST_F(TextAreaRendererTest, ARowGrowsToItsTallestWrappedCellAndShrinksBackToTheMinimum) {
  const QFontMetrics metrics(view.font());
  // The expected height is worked out apart from the renderer: the text gets the column width less
  // 10 pixels, and the 100000 leaves the height unbounded so that no line is cut off.
  const int lines = metrics.boundingRect(QRect(0, 0, 120 - 10, 100000), Qt::TextWordWrap, kLongNote).height();
  EXPECT_EQ(paintedRowHeight(), lines + 2 * TextAreaRenderer::kMarginY);
  EXPECT_GT(paintedRowHeight(), 3 * metrics.height()) << "the whole note shows, not one cut line";
  EXPECT_EQ(paintedRowHeight(1), 23) << "a one-line row keeps the minimum";
  // A wider column needs fewer lines.
  view.setColumnWidth(1, 260);
  // At 260 pixels the same note wraps to fewer lines, so the row has to give height back and not
  // only grow.
  const int wider = paintedRowHeight();
  EXPECT_LT(wider, lines + 2 * TextAreaRenderer::kMarginY);
  // Shortened, the row shrinks, never below the minimum.
  model->setData(model->index(0, 1), QStringLiteral("ok"));
  EXPECT_EQ(paintedRowHeight(), 23);
}

TEST_F(TextAreaRendererTest, TwoRenderersShareTheRowAndTheHighlightedRowIsYellowUntilSelected) {
  auto* second = new TextAreaRenderer(0, &view);
  // A column delegate takes precedence over the view's own, so row 0 is now measured by two
  // renderers. The doubled note in the 90-pixel column is taller than the single one in 120
  // pixels, so the second renderer's maximum must equal the total for the row.
  view.setItemDelegateForColumn(0, second);
  model->setData(model->index(0, 0), kLongNote + kLongNote);
  const int tallest = paintedRowHeight();
  EXPECT_EQ(TextAreaRenderer::findTotalMaximumRowSize(&view, 0), tallest);
  EXPECT_EQ(second->findMaximumRowSize(&view, 0), tallest) << "the taller cell is column 0's";

  model->setHilitedRow(1);
  view.clearSelection();
  EXPECT_EQ(backgroundOf(1), QColor(Qt::yellow));
  EXPECT_EQ(backgroundOf(0), QColor(Qt::white));
  // Selecting the highlighted row changes its shade to light yellow.
  view.selectRow(1);
  EXPECT_EQ(backgroundOf(1), style::LIGHT_YELLOW_COLOR);
}

TEST(FrameSizeCellRendererTest, TheChoicesFollowTheRowsCodec) {
  QStandardItemModel model(1, 3);
  Probe<FrameSizeCellRenderer> renderer(FrameSizeCellRenderer::fSizeList);
  struct Case {
    const char* codec;
    const char* value;
    QStringList choices;
    const char* shown;
  };
  const QStringList upTo40{"10ms", "20ms", "30ms", "40ms"};
  // One renderer runs through these rows in order and carries its choices along, so the order
  // matters: the empty codec expects the two sizes left by G.723*, and G.999 the three left by
  // ILBC*. The lower-case g.729 shows that case is ignored for that codec.
  const Case cases[] = {
      {"G.711", "20ms", upTo40, "20ms"},
      {"g.729", "60ms", FrameSizeCellRenderer::fSizeList, "60ms"},
      {"G.723*", "30ms", {"30ms", "60ms"}, "30ms"},
      {"G.723*", "20ms", {"30ms", "60ms"}, ""},  // not a size this codec allows
      {"", "60ms", {"30ms", "60ms"}, "60ms"},   // an empty codec keeps the last choices
      {"ILBC*", "20ms", {"20ms", "30ms", "40ms"}, "20ms"},
      {"G.999", "40ms", {"20ms", "30ms", "40ms"}, "40ms"},  // an unknown codec too
      {"None", "20ms", {}, ""},
      {"G.722", "40ms", upTo40, "40ms"},
  };
  for (const Case& c : cases) {
    model.setData(model.index(0, 1), QString::fromLatin1(c.codec));
    model.setData(model.index(0, 2), QString::fromLatin1(c.value));
    // This call makes the renderer read the codec in column 1 and reset its choices, so it has to
    // come before choices() is checked.
    const QStyleOptionViewItem option = renderer.optionFor(model.index(0, 2));
    EXPECT_EQ(renderer.choices(), c.choices) << c.codec;
    EXPECT_EQ(option.text, QString::fromLatin1(c.shown)) << c.codec << " " << c.value;
  }
}

TEST(SlotCellRendererTest, OnlyTheDifferingCardsOfAReportedSlotAreHighlighted) {
  // Rows: station slot matching, station slot differing, line slot differing, nothing reported.
  SlotCellRenderer renderer({1, 1, 2, 1}, {3, 3, 4, -1}, {3, 5, 0, 7}, {0, 0, 6, 0}, Qt::white, Qt::yellow);
  // Columns expected per row. Row 1 has 3 in the second list against 5 in the third, giving
  // columns 2 and 3; row 2 has 4 against 6 in the fourth, giving 2 and 4. In row 3 the -1 means
  // nothing was reported, so the 7 beside it highlights nothing.
  const std::vector<std::vector<int>> highlighted{{}, {2, 3}, {2, 4}, {}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) {
      const auto& cols = highlighted[static_cast<size_t>(row)];
      EXPECT_EQ(renderer.isHighlighted(row, column), std::find(cols.begin(), cols.end(), column) != cols.end())
          << row << "," << column;
    }
  DisabledTableModel model({{"2", "Station", "8 KSPB", "8 TGPB", ""}}, {"a", "b", "c", "d", "e"});
  // A single row with card 3 against 5 in the third list: column 3 turns yellow, column 4 stays
  // white, and the text is left alone.
  Probe<SlotCellRenderer> probe(std::vector<int>{1}, std::vector<int>{3}, std::vector<int>{5}, std::vector<int>{0},
                                QColor(Qt::white), QColor(Qt::yellow));
  EXPECT_EQ(probe.optionFor(model.index(0, 3)).backgroundBrush.color(), QColor(Qt::yellow));
  EXPECT_EQ(probe.optionFor(model.index(0, 4)).backgroundBrush.color(), QColor(Qt::white));
  EXPECT_EQ(probe.optionFor(model.index(0, 3)).text, "8 TGPB");
}

TEST(ComboBoxCellRendererTest, ListEntriesAreSetOffFromTheListsEdges) {
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QStringLiteral("(GMT-05:00) Eastern Time"));
  QStyledItemDelegate plain;
  ComboBoxCellRenderer renderer;
  QStyleOptionViewItem option;
  // A plain delegate measures the same entry with the same option, so font and style cancel out
  // and only the extra 5 by 2 pixels remain.
  const QSize base = plain.sizeHint(option, model.index(0, 0));
  EXPECT_EQ(renderer.sizeHint(option, model.index(0, 0)), base + QSize(5, 2));
}

}  // namespace
