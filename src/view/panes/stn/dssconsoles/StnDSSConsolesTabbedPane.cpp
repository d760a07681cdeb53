#include "view/panes/stn/dssconsoles/StnDSSConsolesTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/stn/dssconsoles/StnDSSConsolesPage.h"

namespace zvk {

StnDSSConsolesTabbedPane::StnDSSConsolesTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_STNDSSCONSOLES) {}

// One tab per console; the tab is the console, so there is no record selector.
void StnDSSConsolesTabbedPane::createPages() {
  for (int n = 1; n <= 4; ++n) {
    const QString title = QStringLiteral("DSS %1").arg(n);
    addPage(new StnDSSConsolesPage(area(), this, title), title);
  }
}

}  // namespace zvk
