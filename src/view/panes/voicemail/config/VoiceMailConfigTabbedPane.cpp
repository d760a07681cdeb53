#include "view/panes/voicemail/config/VoiceMailConfigTabbedPane.h"

namespace zvk {

VoiceMailConfigTabbedPane::VoiceMailConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Voice Mail"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void VoiceMailConfigTabbedPane::createPages() {}

}  // namespace zvk
