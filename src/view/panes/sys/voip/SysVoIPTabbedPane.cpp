/*
 * Gathers the set-up page, four profile pages and the providers page in one tab set, where
 * createPages decides from the system version whether providers are allowed and enablePages
 * applies that on each call.
 */
#include "view/panes/sys/voip/SysVoIPTabbedPane.h"

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/sys/voip/SysVoIPProfilePage.h"
#include "view/panes/sys/voip/SysVoIPProviderPage.h"
#include "view/panes/sys/voip/SysVoIPSetupPage.h"

namespace zvk {

SysVoIPTabbedPane::SysVoIPTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSVOIP) {}

void SysVoIPTabbedPane::createPages() {
  addPage(new SysVoIPSetupPage(area(), this), QStringLiteral("Setup"));
  for (const char* n : {"1", "2", "3", "4"})
    addPage(new SysVoIPProfilePage(area(), this, QLatin1String(n)), QStringLiteral("Profile ") + QLatin1String(n));
  addPage(new SysVoIPProviderPage(area(), this), QStringLiteral("Providers"));
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  // Without an area or app the version is 0, which counts as unknown and allows providers.
  m_providers = providersAllowedFor(app ? app->getSystemVersionInt() : 0);
}

void SysVoIPTabbedPane::enablePages(bool enable) {
  // The base class must go first, or it could enable the providers tab again after the loop has
  // shut it.
  ZVKTabbedPane::enablePages(enable);
  if (m_providers) return;
  for (int i = 0; i < count(); ++i) {
    if (auto* providers = qobject_cast<SysVoIPProviderPage*>(pageAt(i))) {
      setTabEnabled(i, false);
      providers->enablePage(false);
    }
  }
}

void SysVoIPTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  // A profile's codec table may be mid-edit: stop it before the template comes in.
  if (command == QLatin1String("DefaultBtn")) {
    // The command ends here even when the user declines, so the base class never handles it.
    if (confirmLoadDefaults()) {
      page->stopTableEditing();
      page->loadDefaults();
    }
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
