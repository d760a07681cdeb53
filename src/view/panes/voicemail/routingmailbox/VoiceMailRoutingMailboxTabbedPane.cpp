#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxTabbedPane.h"

#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxPage.h"

namespace zvk {

VoiceMailRoutingMailboxTabbedPane::VoiceMailRoutingMailboxTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Routing Mailboxes"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn")});
  setRecordSelector(RecordSelector::RoutingMailbox);
  setBuilt(false);
}

void VoiceMailRoutingMailboxTabbedPane::createPages() {
  addPage(new VoiceMailRoutingMailboxPage(area(), this), QStringLiteral("Routing Mailbox"));
}

void VoiceMailRoutingMailboxTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("PackBtn")) {
    if (confirmNotUndoable()) {
      page->packTable();
      page->checkDuplicates();
    }
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
