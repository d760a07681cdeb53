#include "view/panes/sys/voip/SysVoIPTabbedPane.h"

namespace zvk {

SysVoIPTabbedPane::SysVoIPTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System VoIP"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysVoIPTabbedPane::createPages() {}

}  // namespace zvk
