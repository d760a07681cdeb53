#pragma once
// The internal modem's extension (1316); its name is shown as loaded.
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingModemPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingModemPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
