#pragma once
// The "Vellora Pro" tab of the station tab set: notifications and find me follow me of the station's mailbox.
#include "view/panes/voicemail/mailbox/VoiceMailMailboxProPage.h"

namespace zvk {

class StnConfigVellora2Page : public VoiceMailMailboxProPage {
  Q_OBJECT
 public:
  StnConfigVellora2Page(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
