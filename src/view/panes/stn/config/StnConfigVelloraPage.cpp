/*
 * Configures the shared mailbox page for a station by passing it programs 2141 to 2144 and 2149,
 * and the text Group.
 */
#include "view/panes/stn/config/StnConfigVelloraPage.h"

namespace zvk {

StnConfigVelloraPage::StnConfigVelloraPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : VoiceMailMailboxPage(area, tabSet,
                           {QStringLiteral("2141"), QStringLiteral("2142"), QStringLiteral("2143"),
                            QStringLiteral("2144"), QStringLiteral("2149"), QStringLiteral("Group"), false}) {
}

}  // namespace zvk
