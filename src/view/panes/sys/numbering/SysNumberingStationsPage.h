#pragma once
// The station extensions and names (1311).
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingStationsPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingStationsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
