#include "view/panes/stn/textmessages/StnTextMessagesTabbedPane.h"

namespace zvk {

StnTextMessagesTabbedPane::StnTextMessagesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Text Messages"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void StnTextMessagesTabbedPane::createPages() {}

}  // namespace zvk
