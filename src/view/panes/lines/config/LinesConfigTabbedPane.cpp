#include "view/panes/lines/config/LinesConfigTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/dialogs/CopyDlg.h"
#include "view/menus/MenuTables.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/lines/config/LinesConfigOptionsPage.h"
#include "view/panes/lines/config/LinesConfigSetupPage.h"
#include "view/panes/lines/config/LinesConfigTieLinePage.h"
#include "controller/ZVKAdminApp.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesConfigTabbedPane")

LinesConfigTabbedPane::LinesConfigTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESCONFIG) {}

void LinesConfigTabbedPane::createPages() {
  addPage(new LinesConfigSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new LinesConfigOptionsPage(area(), this), QStringLiteral("Options"));
  // The ZVK-40 has no tie lines.
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  if (app && menus::isZvk80(app->getSystemType()))
    addPage(new LinesConfigTieLinePage(area(), this), QStringLiteral("TIE Lines"));
}

void LinesConfigTabbedPane::releaseTabs() {
  ZVKTabbedPane::releaseTabs();
  if (m_copyDlg) {
    m_copyDlg->close();
    m_copyDlg->deleteLater();
  }
  m_copyDlg.clear();
}

void LinesConfigTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command.compare(QLatin1String("CopyBtn"), Qt::CaseInsensitive) != 0) {
    ZVKTabbedPane::runCommand(command, page);
    return;
  }
  // The copy reads the configuration, so the shown line's edits go in first; the dialog
  // opens even when they are refused, as the user asked for it.
  page->saveValues();
  showCopyDialog(selectedRecord() + 1);
}

bool LinesConfigTabbedPane::changeRecord(int record) {
  ZVKActionArea* bar = area() ? area()->getActionArea() : nullptr;
  if (bar && bar->getCommand().compare(QLatin1String("DefaultBtn"), Qt::CaseInsensitive) == 0) return false;
  ZVKPage* page = getSelectedPage();
  if (page && !page->saveValues()) {
    // The line shown stays, in the selector too.
    if (bar) bar->setCurrentRecord(pagesRecord() + 1);
    return false;
  }
  LOG4CXX_DEBUG(logger(), "lineIndex changed:  retrieveGroupNext(" << getGroupName() << ", " << record);
  // The page is saved: the base's own save finds nothing left to write.
  return ZVKTabbedPane::changeRecord(record);
}

void LinesConfigTabbedPane::showCopyDialog(int lineNumber) {
  ZVKConfigurationArea* configArea = area();
  if (!configArea) return;
  QWidget* owner = window();
  m_copyDlg = new CopyDlg(2, owner, QStringLiteral("Copy Line Data"), configArea->getZVKAdminApp(), lineNumber,
                          configArea->getStationMapping());
  m_copyDlg->setAttribute(Qt::WA_DeleteOnClose);
  m_copyDlg->exec();
  m_copyDlg.clear();
}

}  // namespace zvk
