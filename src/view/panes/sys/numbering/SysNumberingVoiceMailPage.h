#pragma once
// The voice-mail master (1318, extension only) and the eight ports (1312), whose names are
// made from the base name of program 4111 and are never typed.
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingVoiceMailPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingVoiceMailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
