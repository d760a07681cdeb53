/*
 * Shows one program's options as a grid of check boxes and keeps the All and None boxes in step
 * with the class boxes. buildControls first fixes the rows from the system type; loading, saving
 * and enabling then walk m_rowFields and m_checkBoxes in parallel, so both must have the same
 * length. A click goes through boxClicked, which applies All or None, refreshes those two boxes
 * and records the row for undo. Only the class values are exchanged with the program; All and None
 * are worked out from them.
 */
#include "view/panes/sys/cos/SysCOSGridPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

constexpr int kLabelWidth = 160;
constexpr int kRowHeight = 22;
constexpr int kGridWidth = 772;
constexpr int kColumnWidth = 32;
constexpr int kActionGap = 20;  // before the All column, so All and None stand apart

// The layout column of a grid column: the gap before All takes one of its own.
int layoutColumn(int column) { return column >= cos::kAllColumn ? column + 1 : column; }

// One click on a grid: the row's 17 boxes before and after it, so undo and redo put the
// whole row back, All and None included.
class SysCOSRowEdit : public RecordedEdit {
 public:
  SysCOSRowEdit(SysCOSGridPage* page, int row, std::vector<bool> before, std::vector<bool> after)
      : RecordedEdit(QLatin1String(PageCatalogue::PROG_GROUP_SYSCOS)),
        m_page(page),
        m_row(row),
        m_before(std::move(before)),
        m_after(std::move(after)) {}

 protected:
  void undoEdit() override {
    if (m_page) m_page->restoreRow(m_row, m_before);
  }
  void redoEdit() override {
    if (m_page) m_page->restoreRow(m_row, m_after);
  }

 private:
  // Turns null when the page is destroyed, so an edit that outlives its page does nothing.
  QPointer<SysCOSGridPage> m_page;
  int m_row;
  std::vector<bool> m_before, m_after;
};

}  // namespace

SysCOSGridPage::SysCOSGridPage(const SysCOSGridDesc& grid, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet), m_grid(grid) {
  addProgNum(QLatin1String(grid.program));
}

// Column 0 is refused because it belongs to the row label and its array slot is null. Methods of
// this class dereference the result unchecked, so they must stay within rowCount() and columns 1
// to 17.
QCheckBox* SysCOSGridPage::box(int row, int column) const {
  if (row < 0 || static_cast<size_t>(row) >= m_checkBoxes.size() || column < 1 || column >= cos::kColumns)
    return nullptr;
  return m_checkBoxes[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// ---------------------------------------------------------------- building

void SysCOSGridPage::buildControls() {
  // The rows follow the configuration open now; a page built for another model is cleared
  // and built again with the tab set.
  m_sysType = app() ? app()->getSystemType() : QString();
  // Set before anything that is sized by rowCount(), such as gridHeight() below.
  m_rowFields = m_grid.rowFields(ProgramLayouts::modelOf(m_sysType));

  boxLayout()->addSpacing(5);
  m_cmpBdr = new QGroupBox(m_grid.frameTitle(), this);
  m_cmpBdr->setObjectName(QStringLiteral("GridFrame"));
  auto* frameBox = new QVBoxLayout(m_cmpBdr);

  auto* panel = new QWidget(m_cmpBdr);
  panel->setObjectName(QStringLiteral("GridPanel"));
  panel->setFixedSize(kGridWidth, gridHeight());
  auto* layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(4);

  const QStringList titles = cos::columnTitles();
  layout->setColumnMinimumWidth(0, kLabelWidth);
  for (int column = 0; column < cos::kColumns; ++column) {
    auto* heading = new QLabel(titles[column], panel);
    heading->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (column > 0) layout->setColumnMinimumWidth(layoutColumn(column), kColumnWidth);
    layout->addWidget(heading, 0, layoutColumn(column));
  }
  // Layout column 16 is the gap: layoutColumn moves All from 16 to 17 and None from 17 to 18, and
  // the stretch in column 19 takes up the remaining width.
  layout->setColumnMinimumWidth(cos::kAllColumn, kActionGap);
  layout->setColumnStretch(layoutColumn(cos::kColumns), 1);

  m_checkBoxes.assign(m_rowFields.size(), {});
  for (int row = 0; row < rowCount(); ++row) {
    // Field numbers start at 1 and options at 0: a row for field 5 takes options[4], whatever its
    // place in the grid.
    const SysCOSOption& option = m_grid.options[static_cast<size_t>(m_rowFields[row] - 1)];
    auto* label = new QLabel(QLatin1String(option.label), panel);
    // At least the label column's width, and wider where a font needs it to show the text whole.
    label->setMinimumWidth(kLabelWidth);
    label->setFixedHeight(kRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label, row + 1, 0, Qt::AlignLeft | Qt::AlignTop);
    for (int column = 1; column < cos::kColumns; ++column) {
      auto* check = new QCheckBox(panel);
      check->setObjectName(QStringLiteral("R%1C%2").arg(row + 1).arg(column));
      // clicked, unlike toggled, is not emitted by setChecked, so loading, undo and the All and
      // None updates do not come back into boxClicked.
      connect(check, &QCheckBox::clicked, this, [this, row, column] { boxClicked(row, column); });
      if (undoMediator()) undoMediator()->installKeyHandler(check);
      layout->addWidget(check, row + 1, layoutColumn(column), Qt::AlignCenter);
      m_checkBoxes[static_cast<size_t>(row)][static_cast<size_t>(column)] = check;
    }
  }
  frameBox->addWidget(panel);
  frameBox->addStretch();
  boxLayout()->addWidget(m_cmpBdr);
  boxLayout()->addStretch();
}

// Rows and boxes are emptied together, since rowCount() reads one and box() the other; a count
// left behind would lead the loops to null boxes.
void SysCOSGridPage::clearPage() {
  m_checkBoxes.clear();
  m_rowFields.clear();
  m_cmpBdr = nullptr;
  m_sysType.clear();
  ZVKPage::clearPage();
}

// ---------------------------------------------------------------- clicks and the row rule

std::vector<bool> SysCOSGridPage::rowStates(int row) const {
  // Index 0 is class 1, 15 is All and 16 is None; restoreRow and boxClicked rely on the same shift
  // of one.
  std::vector<bool> states;
  for (int column = 1; column < cos::kColumns; ++column) states.push_back(box(row, column)->isChecked());
  return states;
}

void SysCOSGridPage::restoreRow(int row, const std::vector<bool>& states) {
  if (row < 0 || row >= rowCount() || states.size() != cos::kColumns - 1) return;
  for (int column = 1; column < cos::kColumns; ++column)
    box(row, column)->setChecked(states[static_cast<size_t>(column - 1)]);
}

void SysCOSGridPage::boxClicked(int row, int column) {
  // The click has already toggled the box: the row before it differs in that box only.
  std::vector<bool> before = rowStates(row);
  before[static_cast<size_t>(column - 1)] = !before[static_cast<size_t>(column - 1)];
  const auto logger = log::get(className().toLatin1().constData());
  // The box's new state is not consulted: clicking a ticked None unticks it, the classes are
  // cleared again, and the refresh below ticks it once more.
  if (column == cos::kNoneColumn) {
    LOG4CXX_DEBUG(logger, "none checkbox");
    for (int c = 1; c <= cos::kClasses; ++c) box(row, c)->setChecked(false);
  } else if (column == cos::kAllColumn) {
    LOG4CXX_DEBUG(logger, "all checkbox");
    for (int c = 1; c <= cos::kClasses; ++c) box(row, c)->setChecked(true);
  }
  // Must run before rowStates(row) is taken for the edit, so that redo restores All and None as
  // they end up.
  updateAllNoneCheckBox();
  if (undoMediator())
    undoMediator()->undoableEditHappened(std::make_unique<SysCOSRowEdit>(this, row, before, rowStates(row)), this);
  else
    setModified(true);
}

void SysCOSGridPage::updateAllNoneCheckBox() {
  for (int row = 0; row < rowCount(); ++row) {
    int ticked = 0;
    for (int c = 1; c <= cos::kClasses; ++c) ticked += box(row, c)->isChecked() ? 1 : 0;
    // With 15 ticks All is set, with 0 None is set, and with 7, say, both are cleared.
    box(row, cos::kAllColumn)->setChecked(ticked == cos::kClasses);
    box(row, cos::kNoneColumn)->setChecked(ticked == 0);
  }
}

// ---------------------------------------------------------------- enabling

void SysCOSGridPage::enablePage(bool enable) {
  bool on = enable;
  std::optional<ModProgInfo> gaps;
  if (m_grid.followsSoftware && app()) {
    if (on && app()->isProgNotSupported(QLatin1String(m_grid.program))) on = false;
    gaps = app()->getModProgNotSupported(QLatin1String(m_grid.program));
  }
  for (int row = 0; row < rowCount(); ++row) {
    // The test uses the row's field number, not its position, since the rows shown depend on the
    // model.
    const bool rowOn = on && !(gaps && gaps->isFldNotSupported(ZVKMsg::int2hex2(m_rowFields[row])));
    for (int column = 1; column < cos::kColumns; ++column) box(row, column)->setEnabled(rowOn);
  }
  update();
}

// ---------------------------------------------------------------- loading and saving

void SysCOSGridPage::loadValues(const ZVKProgItemPtr& item) {
  // A reload never overwrites the user's edits.
  if (!item || isModified()) return;
  if (item->getProgItemNumber() != QLatin1String(m_grid.program)) return;
  const auto logger = log::get(className().toLatin1().constData());
  try {
    // Decoding finishes before any box changes, so an exception from it leaves the grid as it was.
    const cos::DecodedGrid decoded = cos::decode(*item, m_rowFields, m_grid.fieldCount());
    // One line per short entry; the fields it holds still load.
    for (const QString& entry : decoded.shortEntries) FieldReader(item, entry).expect(logger, m_grid.fieldCount());
    // A class without a decoded value keeps its present tick, which still counts in the refresh
    // below.
    for (int row = 0; row < rowCount(); ++row)
      for (int c = 1; c <= cos::kClasses; ++c)
        if (const std::optional<bool> value = decoded.rows[static_cast<size_t>(row)][static_cast<size_t>(c - 1)])
          box(row, c)->setChecked(*value);
    updateAllNoneCheckBox();
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger, m_grid.loadFailureText << e.what());
  }
}

// Collects only the 15 class boxes, class c at index c - 1, the same layout loadValues reads from
// the decoded rows.
std::vector<cos::ClassValues> SysCOSGridPage::values() const {
  std::vector<cos::ClassValues> rows(static_cast<size_t>(rowCount()));
  for (int row = 0; row < rowCount(); ++row)
    for (int c = 1; c <= cos::kClasses; ++c)
      rows[static_cast<size_t>(row)][static_cast<size_t>(c - 1)] = box(row, c)->isChecked();
  return rows;
}

// m_rowFields goes along because a row's position in the values does not tell its field number.
void SysCOSGridPage::writeValues(PageFragment& out) { cos::encode(out, m_grid, m_rowFields, values()); }

}  // namespace zvk
