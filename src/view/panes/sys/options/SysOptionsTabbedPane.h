#pragma once
// The "System Options" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysOptionsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysOptionsTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
