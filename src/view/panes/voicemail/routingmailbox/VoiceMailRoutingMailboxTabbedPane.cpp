#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxTabbedPane.h"

namespace zvk {

VoiceMailRoutingMailboxTabbedPane::VoiceMailRoutingMailboxTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Routing Mailboxes"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn")});
  setRecordSelector(RecordSelector::RoutingMailbox);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void VoiceMailRoutingMailboxTabbedPane::createPages() {}

}  // namespace zvk
