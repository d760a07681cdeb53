/*
 * Fills the tab set of the PROG_GROUP_SYSVOICEMAIL program group: createPages builds the setup
 * page and then the access page on the same area, so Setup is added before Access.
 */
#include "view/panes/voicemail/config/VoiceMailConfigTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/voicemail/config/VoiceMailConfigAccessPage.h"
#include "view/panes/voicemail/config/VoiceMailConfigSetupPage.h"

namespace zvk {

VoiceMailConfigTabbedPane::VoiceMailConfigTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSVOICEMAIL) {}

void VoiceMailConfigTabbedPane::createPages() {
  addPage(new VoiceMailConfigSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new VoiceMailConfigAccessPage(area(), this), QStringLiteral("Access"));
}

}  // namespace zvk
