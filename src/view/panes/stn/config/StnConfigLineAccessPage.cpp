#include "view/panes/stn/config/StnConfigLineAccessPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/stn/config/StnLineChoiceGrid.h"
#include "view/panes/stn/config/StnPageSupport.h"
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
  for (int g = 0; g < LINE_GROUPS; ++g) {
    auto* box = new QCheckBox(QStringLiteral("Group %1").arg(90 + g), groups);
    box->setObjectName(QStringLiteral("Group%1").arg(90 + g));
    if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
    row->addWidget(box);
    m_groups << box;
  }
  row->addStretch();
  boxLayout()->addWidget(groups);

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
  if (!item || isModified() || !m_grid) return;
  const QString prog = item->getProgItemNumber();
  ZVKProgEntryPtr entry = item->getProgEntry(entryNumber());
  if (!entry) return;
  if (prog == kGroups) {
    stn::checkFieldCount(entry, LINE_GROUPS, prog, logger());
    for (int g = 0; g < LINE_GROUPS; ++g) {
      const int value = stn::fieldValue(entry, stn::fieldNumber(g + 1));
      if (value >= 0) m_groups[g]->setChecked(value == 1);
    }
  } else if (prog == kLines) {
    m_grid->load(entry, prog, logger());
  }
}

void StnConfigLineAccessPage::writeValues(PageFragment& out) {
  out.item(kGroups).entry(entryNumber());
  for (int g = 0; g < LINE_GROUPS; ++g)
    out.hexData(stn::fieldNumber(g + 1), m_groups[g]->isChecked() ? QStringLiteral("01") : QStringLiteral("00"));
  m_grid->write(out, kLines, entryNumber());
}

void StnConfigLineAccessPage::enableProgControls(bool enable, const QString& progNumber) {
  StnStationPage::enableProgControls(enable, progNumber);
  if (progNumber == kGroups)
    for (QCheckBox* box : m_groups) box->setEnabled(enable);
  else if (progNumber == kLines && m_grid)
    m_grid->setChoicesEnabled(enable);
}

void StnConfigLineAccessPage::clearPage() {
  m_groups.clear();
  m_grid = nullptr;
  StnStationPage::clearPage();
}

}  // namespace zvk
