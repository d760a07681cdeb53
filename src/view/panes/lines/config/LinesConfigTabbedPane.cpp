#include "view/panes/lines/config/LinesConfigTabbedPane.h"

#include "view/panes/lines/config/LinesConfigOptionsPage.h"
#include "view/panes/lines/config/LinesConfigSetupPage.h"

namespace zvk {

LinesConfigTabbedPane::LinesConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Line Config"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("CopyBtn")});
  setRecordSelector(RecordSelector::Line);
  setBuilt(false);
}

void LinesConfigTabbedPane::createPages() {
  addPage(new LinesConfigSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new LinesConfigOptionsPage(area(), this), QStringLiteral("Options"));
}

}  // namespace zvk
