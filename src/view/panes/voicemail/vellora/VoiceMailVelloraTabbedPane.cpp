#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

namespace zvk {

VoiceMailVelloraTabbedPane::VoiceMailVelloraTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Vellora Config"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void VoiceMailVelloraTabbedPane::createPages() {}

}  // namespace zvk
