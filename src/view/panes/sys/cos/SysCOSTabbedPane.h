#pragma once
// The "Class of Service" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysCOSTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysCOSTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
