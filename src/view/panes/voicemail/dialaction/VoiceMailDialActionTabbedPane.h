#pragma once
// The "Dial Actions" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class VoiceMailDialActionTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit VoiceMailDialActionTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
};

}  // namespace zvk
