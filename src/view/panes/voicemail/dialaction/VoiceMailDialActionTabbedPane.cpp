/*
 * Ties a tab set to the PROG_GROUP_VMDIALACTIONS program group and has createPages fill it with a
 * single dial action page on the tab set's own area.
 */
#include "view/panes/voicemail/dialaction/VoiceMailDialActionTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/voicemail/dialaction/VoiceMailDialActionPage.h"

namespace zvk {

VoiceMailDialActionTabbedPane::VoiceMailDialActionTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_VMDIALACTIONS) {}

void VoiceMailDialActionTabbedPane::createPages() {
  addPage(new VoiceMailDialActionPage(area(), this), QStringLiteral("Dial Action Table"));
}

}  // namespace zvk
