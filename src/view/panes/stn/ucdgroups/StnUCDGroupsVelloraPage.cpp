/*
 * Ties the shared mailbox page to the department-group programs 2311 to 2314 and 2318, adding no
 * behaviour itself.
 */
#include "view/panes/stn/ucdgroups/StnUCDGroupsVelloraPage.h"

namespace zvk {

StnUCDGroupsVelloraPage::StnUCDGroupsVelloraPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : VoiceMailMailboxPage(
          area, tabSet,
          {QStringLiteral("2311"), QStringLiteral("2312"), QStringLiteral("2313"), QStringLiteral("2314"),
           QStringLiteral("2318"), QStringLiteral("Routing"), true}) {}

}  // namespace zvk
