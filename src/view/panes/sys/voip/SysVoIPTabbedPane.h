#pragma once
// The "System VoIP" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysVoIPTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysVoIPTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
