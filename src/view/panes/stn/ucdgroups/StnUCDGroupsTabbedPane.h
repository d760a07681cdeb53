#pragma once
// The "Department Groups" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class StnUCDGroupsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit StnUCDGroupsTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
