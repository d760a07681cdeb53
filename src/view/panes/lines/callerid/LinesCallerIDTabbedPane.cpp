/*
 * Puts one set-up page and three code tables into a tab set, and offers each command to the shared
 * list handler before the base class.
 */
#include "view/panes/lines/callerid/LinesCallerIDTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/callerid/LinesCallerIDCodesPage.h"
#include "view/panes/lines/callerid/LinesCallerIDSetupPage.h"

namespace zvk {

LinesCallerIDTabbedPane::LinesCallerIDTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESCALLERID) {}

void LinesCallerIDTabbedPane::createPages() {
  addPage(new LinesCallerIDSetupPage(this, area()), QStringLiteral("Setup"));
  addPage(new LinesCallerIDHomeNPAPage(this, area()), QStringLiteral("Home NPA"));
  // Both exception tables use the same page class; of the arguments given here, only the title
  // tells 3714 from 3715.
  addPage(new LinesCallerIDExceptionsPage(this, area(), QStringLiteral(" Codes (3714) ")), QStringLiteral("HNPA Exceptions"));
  addPage(new LinesCallerIDExceptionsPage(this, area(), QStringLiteral(" Codes (3715) ")), QStringLiteral("Foreign NPA Locals"));
}

void LinesCallerIDTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  // The code tables keep no undo step for Pack, Sort and Clear: each asks first.
  if (lines::runListCommand(this, command, page, false)) return;
  // Reached only when the list handler answered false, so a command it took does not run twice.
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
