#pragma once
// The "Access Codes" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesAccessCodesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesAccessCodesTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
