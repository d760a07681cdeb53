#pragma once
// The "Caller ID" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesCallerIDTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesCallerIDTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
