/*
 * Checks hiding, showing, moving and finding columns through an XTableColumnModel laid over a
 * table's horizontal header. Two kinds of number are in play: setColumnVisible and isColumnVisible
 * take the model's column, while moveColumn and getColumn take a position among the visible
 * columns. The tests compare the header labels in display order, so a column that comes back in
 * the wrong place shows up at once.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <stdexcept>

#include "view/panes/tables/XTableColumnModel.h"

using namespace zvk;

namespace {

class ColumnModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.setHorizontalHeaderLabels({"A", "B", "C", "D", "E"});
    view.setModel(&model);
  }
  QStringList visible() const {
    QStringList names;
    for (int c : columns.getColumns(true)) names << model.headerData(c, Qt::Horizontal).toString();
    return names;
  }
  QStandardItemModel model{2, 5};
  QTableView view;
  // Built on the header before SetUp gives the view its model, so it has to cope with columns that
  // arrive later.
  XTableColumnModel columns{view.horizontalHeader()};
};

TEST_F(ColumnModelTest, AShownColumnReturnsToItsPlace) {
  columns.setColumnVisible(1, false);
  EXPECT_EQ(visible(), (QStringList{"A", "C", "D", "E"}));
  columns.setColumnVisible(1, true);
  EXPECT_EQ(visible(), (QStringList{"A", "B", "C", "D", "E"}));

  columns.setColumnVisible(1, false);
  columns.setColumnVisible(2, false);
  EXPECT_EQ(columns.getColumnCount(true), 3);
  EXPECT_EQ(columns.getColumnCount(false), 5);
  // C returns while its neighbour B is still hidden, so its place must be found without B.
  columns.setColumnVisible(2, true);
  EXPECT_EQ(visible(), (QStringList{"A", "C", "D", "E"}));
  columns.setColumnVisible(1, true);
  EXPECT_EQ(visible(), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST_F(ColumnModelTest, AMovedColumnKeepsItsNewPlaceWhenHiddenAndShown) {
  columns.setColumnVisible(4, false);
  // Positions count visible columns: A goes from first to third, behind B and C.
  columns.moveColumn(0, 2);
  EXPECT_EQ(visible(), (QStringList{"B", "C", "A", "D"}));
  columns.setColumnVisible(0, false);
  columns.setColumnVisible(0, true);
  EXPECT_EQ(visible(), (QStringList{"B", "C", "A", "D"}));
  columns.setColumnVisible(1, false);
  columns.setColumnVisible(3, false);
  columns.setAllColumnsVisible();
  EXPECT_EQ(visible(), (QStringList{"B", "C", "A", "D", "E"}));
}

TEST_F(ColumnModelTest, LookupsAndErrors) {
  columns.setColumnVisible(1, false);
  EXPECT_FALSE(columns.isColumnVisible(1));
  EXPECT_EQ(columns.getColumnByModelIndex(1), 1) << "a hidden column is found";
  EXPECT_EQ(columns.getColumnByModelIndex(9), -1);
  // With B hidden, C is second among the visible columns but third among all five.
  EXPECT_EQ(columns.getColumnIndex("C", true), 1);
  EXPECT_EQ(columns.getColumnIndex("C", false), 2);
  EXPECT_EQ(columns.getColumn(1), 2);
  try {
    columns.getColumnIndex("Z", false);
    // Reached only if the call above did not throw.
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Identifier not found");
  }
  try {
    columns.getColumnIndex(QString(), false);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Identifier is null");
  }
  try {
    columns.moveColumn(0, 4);  // only four visible
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "moveColumn() - Index out of range");
  }
  // The refused move left the order as it was.
  EXPECT_EQ(visible(), (QStringList{"A", "C", "D", "E"}));
}

}  // namespace
