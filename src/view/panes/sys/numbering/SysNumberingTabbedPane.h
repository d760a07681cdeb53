#pragma once
// The "System Numbering" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysNumberingTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysNumberingTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
