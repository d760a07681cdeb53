#include "view/panes/lines/accesscodes/LinesAccessCodesTabbedPane.h"

namespace zvk {

LinesAccessCodesTabbedPane::LinesAccessCodesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Access Codes"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn"), QStringLiteral("SortBtn"), QStringLiteral("ClearBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesAccessCodesTabbedPane::createPages() {}

}  // namespace zvk
