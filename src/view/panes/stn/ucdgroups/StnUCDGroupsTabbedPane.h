#pragma once
// The "Department Groups" tab set: the Setup page and the group's two mailbox pages. The
// mailbox tabs ("Vellora", "Vellora Pro") come forward only while 4101 names the built-in
// voice mail.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class StnUCDGroupsTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit StnUCDGroupsTabbedPane(ZVKConfigurationArea* area);

  void selectPage(const QString& title) override;

 protected:
  void createPages() override;
};

}  // namespace zvk
