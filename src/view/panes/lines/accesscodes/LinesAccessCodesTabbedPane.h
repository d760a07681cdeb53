#pragma once
// The "Access Codes" tab set: the PBX codes (3401) and the account codes (3601).
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesAccessCodesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesAccessCodesTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
