#pragma once
// The "Line Groups" tab set: one page for each line group 90 to 98 (program 3201).
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesGroupsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesGroupsTabbedPane(ZVKConfigurationArea* area);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
