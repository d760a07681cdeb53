/*
 * Edits which line groups (2133) and which lines (2131) a station may use, as a row of check boxes
 * and a grid of choices. Each program is a record of its own, loaded when its item arrives, but
 * writeValues sends both. Stored values the controls cannot show are held by unshown() during
 * loading and asked for again on saving, so both directions must go through it.
 */
#include "view/panes/stn/config/StnConfigLineAccessPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/stn/config/StnLineChoiceGrid.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigLineAccessPage")

namespace {
const QString kLines = QStringLiteral("2131");
const QString kGroups = QStringLiteral("2133");
}  // namespace

StnConfigLineAccessPage::StnConfigLineAccessPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  addProgNum(kLines);
  addProgNum(kGroups);
}

void StnConfigLineAccessPage::buildControls() {
  auto* groups = new QGroupBox(QStringLiteral(" Line Groups Access (2133) "), this);
  auto* row = new QHBoxLayout(groups);
  // Group g has the caption 90 + g but is stored in field g + 1, so "Group 90" is field 01 and
  // "Group 91" is field 02.
  for (int g = 0; g < LINE_GROUPS; ++g) {
    auto* box = new QCheckBox(QStringLiteral("Group %1").arg(90 + g), groups);
    box->setObjectName(QStringLiteral("Group%1").arg(90 + g));
    if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
    row->addWidget(box);
    m_groups << box;
  }
  row->addStretch();
  boxLayout()->addWidget(groups);

  // The number of lines depends on the system type, so the grid is sized when the controls are
  // built.
  const int lines = StnLineChoiceGrid::lineCount(app() ? app()->getSystemType() : QString());
  m_grid = new StnLineChoiceGrid(QStringLiteral(" Line Access (2131) "), QStringLiteral("Line Access"),
                                 {QStringLiteral("Disable"), QStringLiteral("Incoming Only"),
                                  QStringLiteral("Outgoing Only"), QStringLiteral("Full Access")},
                                 lines, QStringLiteral("LineAccess"), this);
  boxLayout()->addWidget(m_grid);
  boxLayout()->addStretch();

  PageTraversalPolicy* policy = newPolicy();
  for (QCheckBox* box : m_groups) policy->addComponent(box);
  for (QComboBox* box : m_grid->boxes()) policy->addComponent(box);
}

void StnConfigLineAccessPage::loadValues(const ZVKProgItemPtr& item) {
  // The grid is made after the group boxes, so testing it alone shows that both exist.
  if (!item || isModified() || !m_grid) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  if (prog == kGroups) {
    in.expect(logger(), LINE_GROUPS);
    // A flag other than 00 and 01 shows unticked and goes back as it was held.
    for (int g = 0; g < LINE_GROUPS; ++g)
      if (const auto value = in.hex(ZVKMsg::int2hex2(g + 1))) unshown().check(m_groups[g], *value);
  } else if (prog == kLines) {
    // The grid gets unshown() as well, so that line values outside its four choices can be held
    // for saving.
    m_grid->load(in, logger(), unshown());
  }
}

void StnConfigLineAccessPage::writeValues(PageFragment& out) {
  FieldWriter groups = writeRecord(out, kGroups);
  // flagOr is given the box, so a value held for it while loading can take the place of the plain
  // tick.
  for (int g = 0; g < LINE_GROUPS; ++g) groups.hex(ZVKMsg::int2hex2(g + 1), unshown().flagOr(m_groups[g]));
  FieldWriter lines = writeRecord(out, kLines);
  m_grid->write(lines, unshown());
}

// Each program switches its own half, so 2133 can be disabled while the lines of 2131 stay usable.
// The grid needs a null test because it is gone after clearPage; the group list is simply empty
// then.
void StnConfigLineAccessPage::enableProgControls(bool enable, const QString& progNumber) {
  StnStationPage::enableProgControls(enable, progNumber);
  if (progNumber == kGroups)
    for (QCheckBox* box : m_groups) box->setEnabled(enable);
  else if (progNumber == kLines && m_grid)
    m_grid->setChoicesEnabled(enable);
}

void StnConfigLineAccessPage::clearPage() {
  // buildControls appends to this list. Without clearing it, a rebuild would leave the old boxes
  // in front, and m_groups[g] would reach those instead of the new ones.
  m_groups.clear();
  m_grid = nullptr;
  StnStationPage::clearPage();
}

}  // namespace zvk
