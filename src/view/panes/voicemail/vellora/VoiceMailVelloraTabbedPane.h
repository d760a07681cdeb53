#pragma once
// The "Vellora Config" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class VoiceMailVelloraTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit VoiceMailVelloraTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
