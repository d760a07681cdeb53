/*
 * Creates the three tabs of the department groups and decides by title whether a requested one may
 * come forward. selectPage compares against the same title texts that createPages passes to
 * addPage, so a tab must be renamed in both places.
 */
#include "view/panes/stn/ucdgroups/StnUCDGroupsTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsSetupPage.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsVellora2Page.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsVelloraPage.h"
#include "view/panes/voicemail/mailbox/VoiceMailMailboxSupport.h"

namespace zvk {

StnUCDGroupsTabbedPane::StnUCDGroupsTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_STNUCDGROUPS) {}

void StnUCDGroupsTabbedPane::createPages() {
  addPage(new StnUCDGroupsSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new StnUCDGroupsVelloraPage(area(), this), QStringLiteral("Vellora"));
  addPage(new StnUCDGroupsVellora2Page(area(), this), QStringLiteral("Vellora Pro"));
}

// Any title but the two mailbox ones goes straight to the base class.
void StnUCDGroupsTabbedPane::selectPage(const QString& title) {
  if (title != QLatin1String("Vellora") && title != QLatin1String("Vellora Pro")) {
    ZVKTabbedPane::selectPage(title);
    return;
  }
  // Without a readable voice-mail type the selection stays as it is.
  const auto type = mailbox::voiceMailType(area() ? area()->getZVKAdminApp() : nullptr,
                                           QStringLiteral("StnUCDGroupsTabbedPane"));
  if (!type) return;
  // For another voice-mail type the request falls back to index 0, which is "Setup" only because
  // createPages adds that page first.
  if (*type == mailbox::kVelloraType)
    ZVKTabbedPane::selectPage(title);
  else
    setCurrentIndex(0);
}

}  // namespace zvk
