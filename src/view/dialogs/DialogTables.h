#pragma once
// The look the dialogs' tables share: rows and header 23 pixels high, no row numbers, no
// grid lines.
#include <QHeaderView>
#include <QTableView>

namespace zvk {

inline void styleDialogTable(QTableView* table) {
  table->setShowGrid(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(23);
  table->horizontalHeader()->setFixedHeight(23);
}

}  // namespace zvk
