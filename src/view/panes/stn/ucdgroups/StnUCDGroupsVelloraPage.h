#pragma once
// The "Vellora" tab of a department group: its mailbox, which may also be a routing mailbox.
#include "view/panes/voicemail/mailbox/VoiceMailMailboxPage.h"

namespace zvk {

class StnUCDGroupsVelloraPage : public VoiceMailMailboxPage {
  Q_OBJECT
 public:
  StnUCDGroupsVelloraPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
