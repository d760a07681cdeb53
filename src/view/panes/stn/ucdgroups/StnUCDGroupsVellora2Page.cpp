/*
 * Ties the shared mailbox page for notifications to the department-group programs 2311 and 2315 to
 * 2317, adding no behaviour itself.
 */
#include "view/panes/stn/ucdgroups/StnUCDGroupsVellora2Page.h"

namespace zvk {

StnUCDGroupsVellora2Page::StnUCDGroupsVellora2Page(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : VoiceMailMailboxProPage(area, tabSet,
                              {QStringLiteral("2311"), QStringLiteral("2315"), QStringLiteral("2316"),
                               QStringLiteral("2317"), false}) {}

}  // namespace zvk
