#pragma once
// The "Line Config" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesConfigTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
