#pragma once
// The "Toll Restriction" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesTollRestrictionTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesTollRestrictionTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
