#include "view/panes/stn/ucdgroups/StnUCDGroupsTabbedPane.h"

namespace zvk {

StnUCDGroupsTabbedPane::StnUCDGroupsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Department Groups"));
  setCommands({QStringLiteral("DefaultBtn")});
  setRecordSelector(RecordSelector::DepartmentGroup);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void StnUCDGroupsTabbedPane::createPages() {}

}  // namespace zvk
