#include "view/panes/lines/groups/LinesGroupsTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/groups/LinesGroupsGroupPage.h"

namespace zvk {

LinesGroupsTabbedPane::LinesGroupsTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESGROUPS) {}

// One page for each line group, 90 to 98, in both system types.
void LinesGroupsTabbedPane::createPages() {
  for (int group = 90; group <= 98; ++group) {
    const QString title = QStringLiteral("Group %1").arg(group);
    addPage(new LinesGroupsGroupPage(area(), this, title), title);
  }
}

void LinesGroupsTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  // Pack here cannot be undone, so it asks first; the packed list is checked at once.
  if (command == QLatin1String("PackBtn") && lines::runListCommand(this, command, page, true)) return;
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
