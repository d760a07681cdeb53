#include "view/panes/voicemail/dialaction/VoiceMailDialActionTabbedPane.h"

namespace zvk {

VoiceMailDialActionTabbedPane::VoiceMailDialActionTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Dial Actions"));
  setCommands({QStringLiteral("DefaultBtn")});
  setRecordSelector(RecordSelector::DialActionTable);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void VoiceMailDialActionTabbedPane::createPages() {}

}  // namespace zvk
