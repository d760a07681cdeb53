#include "view/panes/lines/accesscodes/LinesAccessCodesTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesAccountCodesPage.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesPBXCodesPage.h"

namespace zvk {

LinesAccessCodesTabbedPane::LinesAccessCodesTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESACCESSCODES) {}

void LinesAccessCodesTabbedPane::createPages() {
  addPage(new LinesAccessCodesPBXCodesPage(area(), this), QStringLiteral("PBX Codes"));
  addPage(new LinesAccessCodesAccountCodesPage(area(), this), QStringLiteral("Account Codes"));
}

void LinesAccessCodesTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  // Clearing all codes asks first. The question does not call it final: one Undo brings the
  // account codes back.
  if (command == QLatin1String("ClearBtn") &&
      !askYesNo(frame() ? frame() : this, QStringLiteral("Clear"), QStringLiteral("Clear all codes on this page?")))
    return;
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
