#include "view/panes/lines/did/LinesDIDTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/lines/did/LinesDIDSetupPage.h"

namespace zvk {

LinesDIDTabbedPane::LinesDIDTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESDIDTRANS) {}

// Pack here can be undone, so the base runs it without asking.
void LinesDIDTabbedPane::createPages() { addPage(new LinesDIDSetupPage(area(), this), QStringLiteral("Setup")); }

}  // namespace zvk
