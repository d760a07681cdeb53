#include "view/panes/stn/textmessages/StnTextMessagesTabbedPane.h"

#include "view/panes/stn/textmessages/StnTextMessagesSetupPage.h"

namespace zvk {

StnTextMessagesTabbedPane::StnTextMessagesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Text Messages"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

void StnTextMessagesTabbedPane::createPages() {
  addPage(new StnTextMessagesSetupPage(area(), this), QStringLiteral("Setup"));
}

}  // namespace zvk
