#pragma once
// The routing-mailbox extensions and names (1317).
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingRoutingMailboxesPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingRoutingMailboxesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
