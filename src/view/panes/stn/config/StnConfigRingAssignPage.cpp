/*
 * Offers one choice box per trunk line and moves the choices between the screen and the station's
 * 2132 record. The page itself holds only the grid pointer: loading, writing and enabling are
 * passed on to the grid, and load and write share the same unshown() store.
 */
#include "view/panes/stn/config/StnConfigRingAssignPage.h"

#include <QComboBox>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/stn/config/StnLineChoiceGrid.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigRingAssignPage")

namespace {
const QString kProg = QStringLiteral("2132");
}

StnConfigRingAssignPage::StnConfigRingAssignPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  addProgNum(kProg);
}

void StnConfigRingAssignPage::buildControls() {
  const int lines = StnLineChoiceGrid::lineCount(app() ? app()->getSystemType() : QString());
  m_grid = new StnLineChoiceGrid(QStringLiteral(" Line Ringing (2132) "), QStringLiteral("Ring Assignment"),
                                 {QStringLiteral("Lamp Only"), QStringLiteral("Always Ring"),
                                  QStringLiteral("Night Ring"), QStringLiteral("Delay Ring")},
                                 lines, QStringLiteral("RingAssign"), this);
  boxLayout()->addWidget(m_grid);
  boxLayout()->addStretch();
  // Tabbing follows the order in which the grid lists its boxes.
  PageTraversalPolicy* policy = newPolicy();
  for (QComboBox* box : m_grid->boxes()) policy->addComponent(box);
}

void StnConfigRingAssignPage::loadValues(const ZVKProgItemPtr& item) {
  // Records that arrive while the page holds edits are ignored, so they cannot overwrite them.
  if (!item || isModified() || !m_grid || item->getProgItemNumber() != kProg) return;
  m_grid->load(recordFields(item), logger(), unshown());
}

void StnConfigRingAssignPage::writeValues(PageFragment& out) {
  FieldWriter w = writeRecord(out, kProg);
  m_grid->write(w, unshown());
}

void StnConfigRingAssignPage::enablePage(bool enable) {
  if (m_grid) m_grid->setChoicesEnabled(enable);
  StnStationPage::enablePage(enable);
}

void StnConfigRingAssignPage::clearPage() {
  // Dropped before the base class clears the page; loadValues and enablePage then do nothing until
  // buildControls makes a new grid.
  m_grid = nullptr;
  StnStationPage::clearPage();
}

}  // namespace zvk
