#pragma once
// The "Voice Mail" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class VoiceMailConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit VoiceMailConfigTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
