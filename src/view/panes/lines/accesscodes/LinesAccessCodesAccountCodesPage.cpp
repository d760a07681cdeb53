/*
 * Shows the 1000 account codes of program 3601 in a table, with the row number in column 0 and the
 * code in column 1. Row r stands for entry r, and loading and writing both use that zero-based
 * index. Bulk changes write their cells unrecorded inside one recorded edit, while loading
 * discards the edit history when it ends. A save closes the open cell editor first, then packs a
 * modified table, and only then passes the program on to be saved.
 */
#include "view/panes/lines/accesscodes/LinesAccessCodesAccountCodesPage.h"

#include <QGroupBox>

#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesAccessCodesAccountCodesPage")

namespace {
constexpr int kRows = 1000;
const QString kProg = QStringLiteral("3601");
}  // namespace

LinesAccessCodesAccountCodesPage::LinesAccessCodesAccountCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesTablePage(1, 0, area, tabSet) {
  addProgNum(kProg);
}

void LinesAccessCodesAccountCodesPage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);
  auto* codes = lines::makeBlock(this, QStringLiteral(" Codes (3601) "), QBoxLayout::LeftToRight);
  codes->setMaximumSize(800, 525);
  // Has to run before table() and tableModel() are used, since both are null until then. Tab stops
  // in column 1 alone, as it is both the first and the last editable column.
  makeTable(kRows, {"Code #", "Dial Code"}, true, 1, 1);
  LinesTable* t = table();
  t->setParent(codes);
  t->setObjectName(QStringLiteral("AccountCodes"));
  t->setFixedSize(170, 501);
  t->setColumnEditor(1, new TextFieldCellEditor(2, ProgramLayouts::fieldLength(kProg, QStringLiteral("01")), QStringLiteral("[0-9*#]*"), QStringLiteral("Code "), this, this, t));
  t->fixColumns({65, 85});
  codes->layout()->addWidget(t);
  box->addWidget(codes);
  box->addStretch();
}

void LinesAccessCodesAccountCodesPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  setLoading(true);
  if (item->getProgItemNumber().compare(kProg, Qt::CaseInsensitive) == 0) {
    for (int r = 0; r < kRows; ++r) {
      const FieldReader in(item, ZVKMsg::int2hex4(r));
      // A row without an entry keeps the text it already shows.
      if (!in.hasEntry()) continue;
      in.expect(logger(), 1);
      if (auto text = in.dataString(QStringLiteral("01"))) tableModel()->setValueAt(*text, r, 1, false);
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesAccessCodesAccountCodesPage::enableProgControls(bool enable, const QString& progNumber) {
  (void)progNumber;
  tableModel()->enableCellEditing(-1, -1, enable);
  // The call above also opens the number column, so it is locked again here; swapping the two
  // calls would leave the row numbers editable.
  if (enable) tableModel()->enableCellEditing(-1, 0, false);
  table()->viewport()->update();
}

void LinesAccessCodesAccountCodesPage::clearValues() {
  recordTableEdit([this] {
    for (int r = 0; r < kRows; ++r) tableModel()->setValueAt(QString(), r, 1, false);
  });
}

void LinesAccessCodesAccountCodesPage::packTable() { packTableRows(1, {1}, {QString()}); }

// Sorts as text, not by value, so "100" comes before "20". The codes "", "20", "", "100" sort to
// "", "", "100", "20", and packing then gives "100", "20", "", "".
void LinesAccessCodesAccountCodesPage::sortTable() {
  recordTableEdit([this] {
    QStringList codes;
    for (int r = 0; r < kRows; ++r) codes << cell(r, 1);
    // Case-insensitive text order; empty codes sort first and Pack then moves them to the end.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (int r = 0; r < kRows; ++r) tableModel()->setValueAt(codes.at(r), r, 1, false);
    // Packs without recording, because the surrounding recordTableEdit already covers the sort and
    // the pack as one undo step.
    packTableRows(1, {1}, {QString()}, false);
  });
}

bool LinesAccessCodesAccountCodesPage::saveValues() {
  // A code the editor refuses (one character) keeps the user on the page.
  if (!stopTableEditing()) {
    LOG4CXX_DEBUG(logger(), "Values did not get saved from LinesAccessCodesAccountCodesPage");
    return false;
  }
  // An unmodified table keeps its gaps: saving alone does not move codes.
  if (isModified()) packTable();
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESACCESSCODES), QStringLiteral("1"), {kProg});
}

void LinesAccessCodesAccountCodesPage::writeValues(PageFragment& out) {
  // Hex 3e8 is 1000, the entry count, and has to change together with kRows. Empty rows are
  // written too.
  out.item(kProg, QStringLiteral("3e8"));
  FieldWriter w(out, kProg, LengthText::TwoDigitsLower);
  for (int r = 0; r < kRows; ++r) {
    out.entry(ZVKMsg::int2hex4(r), QStringLiteral("1"));
    w.text(QStringLiteral("01"), cell(r, 1));
  }
}

}  // namespace zvk
