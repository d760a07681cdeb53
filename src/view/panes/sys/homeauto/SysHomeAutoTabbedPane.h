#pragma once
// The "Automation" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysHomeAutoTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysHomeAutoTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
