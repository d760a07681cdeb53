// The page behind the "Mailbox Override" tab of the built-in voice mail: the line schedules'
// override page (program 4211), which the line-schedule pages provide.
//
// Hook: until that page is part of the program this gives none and the tab set leaves the
// tab out. Once it is, this becomes
//   return new LinesSchedulesOverridePage(area, tabSet);
// (with #include "view/panes/lines/schedules/LinesSchedulesOverridePage.h").
#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

namespace zvk {

ZVKPage* VoiceMailVelloraTabbedPane::makeMailboxOverridePage(ZVKConfigurationArea* area,
                                                             ZVKTabbedPane* tabSet) {
  (void)area;
  (void)tabSet;
  return nullptr;
}

}  // namespace zvk
