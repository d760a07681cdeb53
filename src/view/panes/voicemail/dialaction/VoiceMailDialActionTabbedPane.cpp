#include "view/panes/voicemail/dialaction/VoiceMailDialActionTabbedPane.h"

#include "view/panes/voicemail/dialaction/VoiceMailDialActionPage.h"

namespace zvk {

VoiceMailDialActionTabbedPane::VoiceMailDialActionTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Dial Actions"));
  setCommands({QStringLiteral("DefaultBtn")});
  setRecordSelector(RecordSelector::DialActionTable);
  setBuilt(false);
}

void VoiceMailDialActionTabbedPane::createPages() {
  addPage(new VoiceMailDialActionPage(area(), this), QStringLiteral("Dial Action Table"));
}

}  // namespace zvk
