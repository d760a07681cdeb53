#pragma once
// The "System Slots" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysSlotsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysSlotsTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
