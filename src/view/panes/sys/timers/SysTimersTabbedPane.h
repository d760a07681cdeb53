#pragma once
// The "System Timers" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysTimersTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysTimersTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
