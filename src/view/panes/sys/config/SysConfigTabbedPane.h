#pragma once
// The "System Config" tab set: the pages of that program group, one tab each.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysConfigTabbedPane(ZVKConfigurationArea* area);
  // The tab text that shows the title as it is written.
  static QString literalTitle(const QString& title);

 protected:
  void createPages() override;
};

}  // namespace zvk
