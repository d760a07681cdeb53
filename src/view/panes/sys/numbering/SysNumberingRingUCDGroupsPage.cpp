/*
 * Sets up the shared table page for program 1315 with 30 rows, which the item length repeats in
 * hexadecimal as 1e.
 */
#include "view/panes/sys/numbering/SysNumberingRingUCDGroupsPage.h"

namespace zvk {

SysNumberingRingUCDGroupsPage::SysNumberingRingUCDGroupsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(
          area, tabSet, {NumberingTableDef::make("1315", " Department Groups (1315) ", "Group", 30, 150, "1e")},
          QStringLiteral("Department Group Name ")) {}

}  // namespace zvk
