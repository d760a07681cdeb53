/*
 * Sets up the shared table page for program 1311 with 128 rows, which the item length repeats in
 * hexadecimal as 80.
 */
#include "view/panes/sys/numbering/SysNumberingStationsPage.h"

namespace zvk {

SysNumberingStationsPage::SysNumberingStationsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet,
                            {NumberingTableDef::make("1311", " Assignments (1311) ", "Stations", 128, 100, "80")},
                            QStringLiteral("Station Name ")) {}

}  // namespace zvk
