#include "view/panes/lines/groups/LinesGroupsTabbedPane.h"

namespace zvk {

LinesGroupsTabbedPane::LinesGroupsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Line Groups"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesGroupsTabbedPane::createPages() {}

}  // namespace zvk
