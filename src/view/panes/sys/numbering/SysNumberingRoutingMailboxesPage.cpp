/*
 * Sets up the shared table page for program 1317 with 32 rows, hexadecimal 20 in the item length,
 * and a label that gives the name column its text editor.
 */
#include "view/panes/sys/numbering/SysNumberingRoutingMailboxesPage.h"

namespace zvk {

SysNumberingRoutingMailboxesPage::SysNumberingRoutingMailboxesPage(ZVKConfigurationArea* area,
                                                                   ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet,
                            {NumberingTableDef::make("1317", " Assignments (1317) ", "Mailbox", 32, 100, "20")},
                            QStringLiteral("Line Name ")) {}

}  // namespace zvk
