#include "view/panes/lines/config/LinesConfigTabbedPane.h"

namespace zvk {

LinesConfigTabbedPane::LinesConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Line Config"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("CopyBtn")});
  setRecordSelector(RecordSelector::Line);
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesConfigTabbedPane::createPages() {}

}  // namespace zvk
