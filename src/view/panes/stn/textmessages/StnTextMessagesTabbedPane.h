#pragma once
// The "Text Messages" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class StnTextMessagesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit StnTextMessagesTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
