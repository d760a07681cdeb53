#pragma once
// The "Vellora Config" tab set: the built-in voice mail's "Setup" page and the "Mailbox
// Override" tab, which shows the line schedules' override page (program 4211, saved under
// the group "Schedules").
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class ZVKPage;

class VoiceMailVelloraTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit VoiceMailVelloraTabbedPane(ZVKConfigurationArea* area);

  // The page of the "Mailbox Override" tab (VoiceMailMailboxOverrideTab.cpp); none leaves
  // the tab out.
  static ZVKPage* makeMailboxOverridePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

 protected:
  void createPages() override;
  // Default ends a cell edit of the page's table before the template's values come in.
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
