/*
 * Fills the tab set with its pages and handles the default command itself, while other commands go
 * on to the base class.
 */
#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/voicemail/vellora/VoiceMailVelloraSetupPage.h"

namespace zvk {

VoiceMailVelloraTabbedPane::VoiceMailVelloraTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_VMCONFIG) {}

void VoiceMailVelloraTabbedPane::createPages() {
  addPage(new VoiceMailVelloraSetupPage(area(), this), QStringLiteral("Setup"));
  if (ZVKPage* overridePage = makeMailboxOverridePage(area(), this))
    addPage(overridePage, QStringLiteral("Mailbox Override"));
}

void VoiceMailVelloraTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("DefaultBtn")) {
    if (confirmLoadDefaults()) {
      page->stopTableEditing();
      page->loadDefaults();
    }
    // Returns even when the user declines the confirmation, so the base class's runCommand never
    // gets to act on DefaultBtn as well.
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
