/*
 * Shows two speed-dial programs on one page, 1701 in a combo box and 1702 in a table, and moves
 * their values between program items, controls and an outgoing fragment. buildControls() creates
 * both controls and clearPage() drops both, so m_dials doubles as the sign that the page is built;
 * methods such as loadValues() and importWorkbook() test it first. An import only fills the
 * table's model, and its rows leave the page through writeValues() like typed ones.
 */
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "controller/WorkAside.h"
#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialTable.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysSpeedDialSetupPage")

using R = SpeedDialRecord;
// Rounded up so that a part-filled last entry is counted: (999 + 19) / 20 = 50, of which 49 are
// full and the last holds 19 records.
constexpr int kEntries = (SysSpeedDialSetupPage::kRows + SysSpeedDialSetupPage::kPerEntry - 1) /
                         SysSpeedDialSetupPage::kPerEntry;

}  // namespace

SysSpeedDialSetupPage::SysSpeedDialSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1701"));
  addProgNum(QStringLiteral("1702"));
}

SysSpeedDialSetupPage::~SysSpeedDialSetupPage() = default;

EditCellTable* SysSpeedDialSetupPage::table() const { return m_dials ? m_dials->table() : nullptr; }

UndoableTableModel* SysSpeedDialSetupPage::tableModel() const { return m_dials ? m_dials->model() : nullptr; }

void SysSpeedDialSetupPage::buildControls() {
  m_lines = app() && app()->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  auto* format = new QGroupBox(QStringLiteral(" Format (1701) "), this);
  auto* formatRow = new QHBoxLayout(format);
  formatRow->addWidget(new QLabel(QStringLiteral("Number of Dialable Speed Dials "), format));
  m_format = new QComboBox(format);
  m_format->setObjectName(QStringLiteral("SpeedDialFormat"));
  m_format->addItems({QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("999")});
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(m_format, this);
  formatRow->addWidget(m_format);
  formatRow->addStretch(1);
  boxLayout()->addWidget(format);

  m_dials = std::make_unique<SpeedDialTable>(this, kRows, m_lines, this);
  auto* assignment = new QGroupBox(QStringLiteral(" Assignment (1702) "), this);
  auto* layout = new QVBoxLayout(assignment);
  layout->addWidget(m_dials->table());
  boxLayout()->addWidget(assignment, 1);
}

// The combo box belongs to its Qt parent and is only forgotten here, while the table object is
// owned and destroyed. A later load, import or enable call then returns at its m_dials test.
void SysSpeedDialSetupPage::clearPage() {
  m_format = nullptr;
  m_dials.reset();
  m_lines = 64;
  ZVKPage::clearPage();
}

// ---------------------------------------------------------------- row types

void SysSpeedDialSetupPage::rowTypeChanged(int row, int column, const QString& value, int tableId) {
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (m_dials) m_dials->typeChanged(row, column, value, tableId);
}

void SysSpeedDialSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!m_dials) return;
  setLoading(true);
  if (progNumber == QLatin1String("1701"))
    m_format->setEnabled(enable);
  else if (progNumber == QLatin1String("1702"))
    m_dials->enable(enable);
  setLoading(false);
}

// ---------------------------------------------------------------- loading

void SysSpeedDialSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over values that arrive from outside. This test has to stay ahead of
  // setLoading(true), since a return after it would leave the page marked as loading.
  if (!item || isModified() || !m_dials) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1701")) {
    if (const FieldReader in = recordFields(item); in.hasEntry()) {
      in.expect(logger(), 1);
      if (const auto format = in.hex(QStringLiteral("01"))) {
        // The field is hexadecimal text counting from 1 and the list counts from 0: 03 gives 3,
        // index 2, the choice 999. writeValues() adds the 1 back.
        const int v = format->toInt(nullptr, 16);
        // A count the list does not offer leaves the choice as it was and goes back as held.
        if (!unshown().select(m_format, v - 1, *format))
          LOG4CXX_ERROR(logger(), "Number of Speed Dials from ZVK is invalid = index:  " << v);
      }
    }
  } else if (prog == QLatin1String("1702")) {
    loadList(item);
  }
  // Steps recorded before the load refer to values that are gone, so undo starts afresh from the
  // loaded ones.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

// Rows are filled by a running count across the entries, not by entry number, so an absent field
// takes up no row. Both loops test the row, because the last entry has room for 20 fields when
// only 19 rows are left; records past the table's end are ignored.
void SysSpeedDialSetupPage::loadList(const ZVKProgItemPtr& item) {
  int row = 0;
  for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
    if (row >= kRows) break;
    if (entry->getNumDataFields() > kPerEntry) LOG4CXX_ERROR(logger(), "ProgItem 1702:  too many data fields");
    for (int f = 1; f <= kPerEntry && row < kRows; ++f) {
      ZVKDataFieldPtr field = entry->getDataField(ZVKMsg::int2hex2(f));
      if (!field) continue;
      LOG4CXX_DEBUG(logger(), "Entry: " << entry->getEntryNumber() << " " << field->getDataFieldNumber() << " "
                                        << ZVKMsg::bytes2hex(field->getData()));
      m_dials->showRecord(row, SpeedDialTable::readField(field, logger()));
      ++row;
    }
  }
}

bool SysSpeedDialSetupPage::stopTableEditing() { return !m_dials || m_dials->table()->stopEditing(); }

bool SysSpeedDialSetupPage::saveValues() {
  // A cell still being edited has to be closed first, or its text could be missing from the
  // records written; if the editor will not close, nothing is saved.
  if (!stopTableEditing()) return false;
  return ZVKPage::saveValues();
}

void SysSpeedDialSetupPage::writeValues(PageFragment& fragment) {
  writeRecord(fragment, QStringLiteral("1701"))
      .keptOr(QStringLiteral("01"), unshown(), m_format, m_format->currentIndex() + 1);
  fragment.item(QStringLiteral("1702"), ZVKMsg::int2hex2(kEntries));
  for (int e = 0; e < kEntries; ++e) {
    // Entry 49 starts at row 980, so its count is min(20, 999 - 980) = 19; the others hold 20.
    // Entries are numbered from 0 and the fields inside them from 1.
    const int count = std::min(kPerEntry, kRows - e * kPerEntry);
    fragment.entry(ZVKMsg::int2hex4(e), ZVKMsg::int2hex2(count));
    for (int k = 0; k < count; ++k) {
      // A record is as long as its number and name make it; its length text is that byte
      // count in two digits, not a width of the program.
      const QString hex = m_dials->recordOf(e * kPerEntry + k).encodeHex();
      fragment.hexData(ZVKMsg::int2hex2(k + 1), hex, ZVKMsg::int2hex2(static_cast<int>(hex.size() / 2)));
    }
  }
}

// ---------------------------------------------------------------- clear and import

void SysSpeedDialSetupPage::clearValues() {
  if (!m_dials) return;
  m_dials->clear();
  // Clearing cannot be undone: older steps would otherwise put single values back into the emptied
  // list.
  if (undoMediator()) undoMediator()->discardAllEdits();
}

namespace {
// The reader process may take its whole time limit over a large or hostile workbook: it is
// waited for on a thread of its own while the window keeps painting and its timers keep
// running; the user's input waits until the read is done, so that nothing edits the list or
// starts another import meanwhile.
SpeedDialWorkbook readWithTheWindowPainting(IAppUi* ui, const QString& path) {
  const auto read = [&path] { return SpeedDialWorkbook::read(path); };
  if (!ui) return read();
  return runAside(*ui, QStringLiteral("Reading ") + QFileInfo(path).fileName() + QStringLiteral("..."), read);
}
}  // namespace

bool SysSpeedDialSetupPage::importWorkbook(const QString& path) {
  if (!m_dials) return false;
  // The window's own work goes on while the reader reads: a link lost meanwhile takes the
  // configuration's pages down, this one with its list, and the read then has no list to fill.
  const QPointer<SysSpeedDialSetupPage> self(this);
  const SpeedDialWorkbook book = readWithTheWindowPainting(app() ? app()->getGUI() : nullptr, path);
  if (!self || !m_dials) {
    LOG4CXX_DEBUG(logger(), "The page went while its workbook was read: nothing imported");
    return false;
  }
  // Fetched only after the wait, since a pointer taken earlier could belong to a table already
  // destroyed.
  UndoableTableModel* model = m_dials->model();
  // Tested before the first row is touched, so a refused file leaves the list as it was.
  if (!book.error.isEmpty()) {
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Speed Dial Import"),
                              book.error + QStringLiteral("\n") + path);
    return false;
  }
  // Speed dial 1 goes to row 0 and 999 to row 998. Entries come in sheet order, so when a number
  // occurs twice the later one overwrites the earlier, and speed dials the workbook does not name
  // keep their contents. The type is set first because the row's editable cells follow from it.
  for (const SpeedDialWorkbook::Entry& e : book.entries) {
    const int row = e.speedDial - 1;
    model->setValueAt(R::typeNames()[R::LineGroup], row, R::ColType);
    model->setValueAt(QStringLiteral("90"), row, R::ColLineGroup);
    model->setValueAt(e.number, row, R::ColNumber);
    model->setValueAt(e.name, row, R::ColName);
  }
  m_dials->table()->viewport()->update();
  const QString summary = book.summary();
  if (!summary.isEmpty())
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Speed Dial Import"), summary);
  return true;
}

}  // namespace zvk
