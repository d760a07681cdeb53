#include "view/panes/voicemail/config/VoiceMailConfigTabbedPane.h"

#include "view/panes/voicemail/config/VoiceMailConfigAccessPage.h"
#include "view/panes/voicemail/config/VoiceMailConfigSetupPage.h"

namespace zvk {

VoiceMailConfigTabbedPane::VoiceMailConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Voice Mail"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

void VoiceMailConfigTabbedPane::createPages() {
  addPage(new VoiceMailConfigSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new VoiceMailConfigAccessPage(area(), this), QStringLiteral("Access"));
}

}  // namespace zvk
