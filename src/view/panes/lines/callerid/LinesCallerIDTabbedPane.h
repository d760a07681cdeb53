#pragma once
// The "Caller ID" tab set: the set-up page and the three code tables (home NPA codes, home
// NPA exceptions and foreign NPA locals).
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesCallerIDTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesCallerIDTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
