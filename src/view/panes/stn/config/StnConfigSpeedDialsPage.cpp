/*
 * Connects a SpeedDialTable to the life of a station page. Loading decodes each stored field of
 * 2151 into a row, and saving encodes the rows back, while editing and undo happen in the table
 * and its model. The table exists only between buildControls and clearPage, so the accessors,
 * loading and defaults test for it first. An open cell editor has to be closed before a save,
 * because the records are taken from the table.
 */
#include "view/panes/stn/config/StnConfigSpeedDialsPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialTable.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigSpeedDialsPage")

namespace {
const QString k2151 = QStringLiteral("2151");
}

StnConfigSpeedDialsPage::StnConfigSpeedDialsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  addProgNum(k2151);
}

// Defined here because the unique_ptr needs the complete SpeedDialTable to delete it, and the
// header only declares that class.
StnConfigSpeedDialsPage::~StnConfigSpeedDialsPage() = default;

EditCellTable* StnConfigSpeedDialsPage::table() const { return m_dials ? m_dials->table() : nullptr; }

UndoableTableModel* StnConfigSpeedDialsPage::tableModel() const { return m_dials ? m_dials->model() : nullptr; }

void StnConfigSpeedDialsPage::buildControls() {
  // Set before the table is created, which takes the line count as an argument. Without a
  // controller the count is 64.
  m_lines = app() && app()->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  m_dials = std::make_unique<SpeedDialTable>(this, kRows, m_lines, this);
  auto* assignment = new QGroupBox(QStringLiteral(" Assignment (2151) "), this);
  auto* layout = new QVBoxLayout(assignment);
  layout->addWidget(m_dials->table());
  boxLayout()->addWidget(assignment, 1);
}

void StnConfigSpeedDialsPage::rowTypeChanged(int row, int column, const QString& value, int tableId) {
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (m_dials) m_dials->typeChanged(row, column, value, tableId);
}

void StnConfigSpeedDialsPage::enableProgControls(bool enable, const QString& progNumber) {
  StnStationPage::enableProgControls(enable, progNumber);
  if (!m_dials || progNumber != k2151) return;
  // The table is switched with the loading flag up, so changes it reports meanwhile arrive while
  // the page counts as loading.
  setLoading(true);
  m_dials->enable(enable);
  setLoading(false);
}

// ---------------------------------------------------------------- loading

void StnConfigSpeedDialsPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over a load that arrives late.
  if (!item || isModified() || !m_dials || item->getProgItemNumber() != k2151) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  in.expect(logger(), kRows);
  const ZVKProgEntryPtr& entry = in.entry();
  for (int n = 1; n <= kRows; ++n) {
    // The record's codec reads the stored field whole, its declared length with it.
    ZVKDataFieldPtr field = entry->getDataField(ZVKMsg::int2hex2(n));
    if (!field) continue;  // the row keeps what it showed
    LOG4CXX_DEBUG(logger(), "Entry: " << entry->getEntryNumber() << " field: " << field->getDataFieldNumber()
                                      << " data: " << ZVKMsg::bytes2hex(field->getData()));
    // Fields count from 1 and rows from 0: field 1 fills row 0, field 20 fills row 19.
    m_dials->showRecord(n - 1, SpeedDialTable::readField(field, logger()));
  }
}

// Shows an empty record in each row through the same call loading uses; loadDefaults empties the
// table through clear() instead.
void StnConfigSpeedDialsPage::clearControls() {
  if (!m_dials) return;
  for (int r = 0; r < kRows; ++r) m_dials->showRecord(r, SpeedDialRecord{});
}

// ---------------------------------------------------------------- saving

bool StnConfigSpeedDialsPage::stopTableEditing() { return !m_dials || m_dials->table()->stopEditing(); }

bool StnConfigSpeedDialsPage::saveValues() {
  // Text still in an open editor would be missing from the saved records. If the editor refuses to
  // close, nothing is written and the undo history stays.
  if (!stopTableEditing()) return false;
  const bool saved = StnStationPage::saveValues();
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void StnConfigSpeedDialsPage::writeValues(PageFragment& out) {
  // A record is as long as its number and name make it, not the layout's width.
  FieldWriter w = writeRecord(out, k2151, LengthText::TwoDigitsLower);
  // All twenty rows are written, empty ones too. Each record goes out as hex, two characters a
  // byte, so 10 bytes become 20 characters.
  for (int n = 1; n <= kRows; ++n)
    w.ownLength(ZVKMsg::int2hex2(n), QString::fromLatin1(m_dials->recordOf(n - 1).encode().toHex()));
}

// ---------------------------------------------------------------- defaults

void StnConfigSpeedDialsPage::loadDefaults() {
  // The mark is lowered before the rows are emptied; lowering it afterwards would hide the
  // emptying from the save on leaving.
  setModified(false);
  if (!m_dials) return;
  // No template holds a station's personal list: Default empties it, and leaving the page
  // saves the emptied rows.
  m_dials->clear();
  LOG4CXX_DEBUG(logger(), "Default values loaded on StnConfigSpeedDialsPage");
}

// With the table gone, later loads and enable calls do nothing to it until buildControls runs
// again and sets the line count anew.
void StnConfigSpeedDialsPage::clearPage() {
  m_dials.reset();
  m_lines = 64;
  StnStationPage::clearPage();
}

}  // namespace zvk
