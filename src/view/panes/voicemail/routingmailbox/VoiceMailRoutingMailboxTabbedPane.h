#pragma once
// The "Routing Mailboxes" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class VoiceMailRoutingMailboxTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit VoiceMailRoutingMailboxTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
  // Pack asks first (it cannot be undone), then checks the packed list for duplicates.
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
