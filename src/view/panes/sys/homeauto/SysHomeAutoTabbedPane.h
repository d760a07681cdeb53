#pragma once
// The "Automation" tab set: the controller set-up and the key definitions.
// "DataRefreshBtn" asks the connected system to fetch the automation data again, whatever
// page is shown; the new data arrives later as item changes.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysHomeAutoTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysHomeAutoTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
