/*
 * Feeds the shared table page a single table for program 1316, one row long, whose name cannot be
 * typed.
 */
#include "view/panes/sys/numbering/SysNumberingModemPage.h"

namespace zvk {

SysNumberingModemPage::SysNumberingModemPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(
          area, tabSet,
          {NumberingTableDef::make("1316", " Assignments (1316) ", "Modem", 1, 100, "1").withReadOnlyNames()},
          QString()) {}

}  // namespace zvk
