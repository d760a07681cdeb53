// The page behind the "Mailbox Override" tab of the built-in voice mail: the line schedules'
// override page (program 4211), shared with the line-schedule pages rather than built twice.
#include "view/panes/lines/schedules/LinesSchedulesOverridePage.h"
#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

namespace zvk {

ZVKPage* VoiceMailVelloraTabbedPane::makeMailboxOverridePage(ZVKConfigurationArea* area,
                                                             ZVKTabbedPane* tabSet) {
  return new LinesSchedulesOverridePage(area, tabSet);
}

}  // namespace zvk
