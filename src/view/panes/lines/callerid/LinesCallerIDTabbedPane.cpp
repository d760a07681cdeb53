#include "view/panes/lines/callerid/LinesCallerIDTabbedPane.h"

namespace zvk {

LinesCallerIDTabbedPane::LinesCallerIDTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Caller ID"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn"), QStringLiteral("SortBtn"), QStringLiteral("ClearBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesCallerIDTabbedPane::createPages() {}

}  // namespace zvk
