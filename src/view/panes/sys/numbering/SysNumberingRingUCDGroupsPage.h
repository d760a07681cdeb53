#pragma once
// The department-group extensions and names (1315).
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingRingUCDGroupsPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingRingUCDGroupsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
