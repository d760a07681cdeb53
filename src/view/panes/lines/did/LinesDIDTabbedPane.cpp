#include "view/panes/lines/did/LinesDIDTabbedPane.h"

namespace zvk {

LinesDIDTabbedPane::LinesDIDTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Direct Inward Dialing"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesDIDTabbedPane::createPages() {}

}  // namespace zvk
