#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"

namespace zvk {

LinesTollRestrictionTabbedPane::LinesTollRestrictionTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Toll Restriction"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn"), QStringLiteral("SortBtn"), QStringLiteral("ClearBtn")});
  setRecordSelector(RecordSelector::TollLevel);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesTollRestrictionTabbedPane::createPages() {}

}  // namespace zvk
