#pragma once
// The "Direct Inward Dialing" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesDIDTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesDIDTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
