#pragma once
// The "Schedules" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesSchedulesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesSchedulesTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
