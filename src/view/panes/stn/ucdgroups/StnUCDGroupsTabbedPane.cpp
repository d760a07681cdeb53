#include "view/panes/stn/ucdgroups/StnUCDGroupsTabbedPane.h"

#include "view/panes/stn/ucdgroups/StnUCDGroupsSetupPage.h"

namespace zvk {

StnUCDGroupsTabbedPane::StnUCDGroupsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Department Groups"));
  setCommands({QStringLiteral("DefaultBtn")});
  setRecordSelector(RecordSelector::DepartmentGroup);
  setBuilt(false);
}

void StnUCDGroupsTabbedPane::createPages() { addPage(new StnUCDGroupsSetupPage(area(), this), QStringLiteral("Setup")); }

}  // namespace zvk
