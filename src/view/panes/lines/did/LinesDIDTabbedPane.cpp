#include "view/panes/lines/did/LinesDIDTabbedPane.h"

#include "view/panes/lines/did/LinesDIDSetupPage.h"

namespace zvk {

LinesDIDTabbedPane::LinesDIDTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Direct Inward Dialing"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn")});
  setBuilt(false);
}

// Pack here can be undone, so the base runs it without asking.
void LinesDIDTabbedPane::createPages() { addPage(new LinesDIDSetupPage(area(), this), QStringLiteral("Setup")); }

}  // namespace zvk
