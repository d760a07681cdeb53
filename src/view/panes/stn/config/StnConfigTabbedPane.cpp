#include "view/panes/stn/config/StnConfigTabbedPane.h"

namespace zvk {

StnConfigTabbedPane::StnConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Station Config"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("CopyBtn")});
  setRecordSelector(RecordSelector::Station);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void StnConfigTabbedPane::createPages() {}

}  // namespace zvk
