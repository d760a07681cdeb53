#pragma once
// The "Line Groups" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesGroupsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesGroupsTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
