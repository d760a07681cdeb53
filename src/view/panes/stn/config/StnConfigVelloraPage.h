#pragma once
// The "Vellora" tab of the station tab set: the station's mailbox in the built-in voice mail.
#include "view/panes/voicemail/mailbox/VoiceMailMailboxPage.h"

namespace zvk {

class StnConfigVelloraPage : public VoiceMailMailboxPage {
  Q_OBJECT
 public:
  StnConfigVelloraPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
