#include "view/panes/lines/accesscodes/LinesAccessCodesTabbedPane.h"

#include "view/panes/ZVKPage.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesAccountCodesPage.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesPBXCodesPage.h"

namespace zvk {

LinesAccessCodesTabbedPane::LinesAccessCodesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Access Codes"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("PackBtn"), QStringLiteral("SortBtn"), QStringLiteral("ClearBtn")});
  setBuilt(false);
}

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
