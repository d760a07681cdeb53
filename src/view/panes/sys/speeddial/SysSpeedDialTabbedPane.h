#pragma once
// The "System Speed Dial" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysSpeedDialTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysSpeedDialTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
