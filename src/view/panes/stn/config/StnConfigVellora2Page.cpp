/*
 * Configures the shared mailbox page for a station by passing it programs 2141 and 2145 to 2147.
 */
#include "view/panes/stn/config/StnConfigVellora2Page.h"

namespace zvk {

StnConfigVellora2Page::StnConfigVellora2Page(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : VoiceMailMailboxProPage(area, tabSet,
                              {QStringLiteral("2141"), QStringLiteral("2145"), QStringLiteral("2146"),
                               QStringLiteral("2147"), true}) {}

}  // namespace zvk
