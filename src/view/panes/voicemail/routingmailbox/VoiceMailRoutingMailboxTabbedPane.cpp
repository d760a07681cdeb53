/*
 * Builds the one-tab pane for routing mailboxes and catches the Pack command, handing other
 * commands to the base pane.
 */
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxPage.h"

namespace zvk {

VoiceMailRoutingMailboxTabbedPane::VoiceMailRoutingMailboxTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_VMROUTING) {}

void VoiceMailRoutingMailboxTabbedPane::createPages() {
  addPage(new VoiceMailRoutingMailboxPage(area(), this), QStringLiteral("Routing Mailbox"));
}

void VoiceMailRoutingMailboxTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("PackBtn")) {
    if (confirmNotUndoable()) {
      page->packTable();
      page->checkDuplicates();
    }
    // Leaves even when the user declines, so the base class does not handle PackBtn as well.
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
