#pragma once
// The "Station Config" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class StnConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit StnConfigTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
