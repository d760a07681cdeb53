/*
 * Gives the text-messages program group a tab set with a single "Setup" page, since that one page
 * holds all the messages.
 */
#include "view/panes/stn/textmessages/StnTextMessagesTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/stn/textmessages/StnTextMessagesSetupPage.h"

namespace zvk {

StnTextMessagesTabbedPane::StnTextMessagesTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_STNTEXTMSGS) {}

void StnTextMessagesTabbedPane::createPages() {
  addPage(new StnTextMessagesSetupPage(area(), this), QStringLiteral("Setup"));
}

}  // namespace zvk
