#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

#include "view/panes/voicemail/vellora/VoiceMailVelloraSetupPage.h"

namespace zvk {

VoiceMailVelloraTabbedPane::VoiceMailVelloraTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Vellora Config"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

void VoiceMailVelloraTabbedPane::createPages() {
  addPage(new VoiceMailVelloraSetupPage(area(), this), QStringLiteral("Setup"));
}

}  // namespace zvk
