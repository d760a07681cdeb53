#pragma once
// The "Vellora Pro" tab of a department group: notifications and find me follow me of its mailbox.
#include "view/panes/voicemail/mailbox/VoiceMailMailboxProPage.h"

namespace zvk {

class StnUCDGroupsVellora2Page : public VoiceMailMailboxProPage {
  Q_OBJECT
 public:
  StnUCDGroupsVellora2Page(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
