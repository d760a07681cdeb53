#pragma once
// The "DSS Consoles" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class StnDSSConsolesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit StnDSSConsolesTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
