/*
 * Builds the one-page tab set and turns its two button commands into calls on the setup page. A
 * chooser set through setFileChooser() is shared by the tab sets of the whole program and replaces
 * the file dialog until an empty one is set.
 */
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"

#include <QFileDialog>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"

namespace zvk {

namespace {
SysSpeedDialTabbedPane::FileChooser& fileChooser() {
  static SysSpeedDialTabbedPane::FileChooser chooser;
  return chooser;
}
}  // namespace

SysSpeedDialTabbedPane::SysSpeedDialTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSSPEEDDIAL) {}

void SysSpeedDialTabbedPane::createPages() {
  addPage(new SysSpeedDialSetupPage(area(), this), QStringLiteral("Setup"));
}

void SysSpeedDialTabbedPane::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

QString SysSpeedDialTabbedPane::importFolder() const {
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  if (!app) return {};
  const QString backup = app->getAllPrefsProperties().getProperty(QStringLiteral("DatabaseBackup"), QString());
  return backup.isEmpty() ? app->getAppDataDir() : backup;
}

void SysSpeedDialTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  auto* setup = qobject_cast<SysSpeedDialSetupPage*>(page);
  // A page of another type, or none, makes the command do nothing.
  if (!setup) return;
  if (command == QLatin1String("ClearBtn")) {
    // The question comes first, so a refusal leaves an open cell editor alone; the editor must
    // then close before the list is emptied, or its text could end up in a cleared row.
    if (confirmNotUndoable() && setup->stopTableEditing()) setup->clearValues();
  } else if (command == QLatin1String("FileImportBtn")) {
    QWidget* parent = area() && area()->getFrame() ? area()->getFrame() : this;
    const QString folder = importFolder();
    const QString path =
        fileChooser() ? fileChooser()(parent, folder)
                      : QFileDialog::getOpenFileName(parent, QString(), folder,
                                                     QStringLiteral("Excel Spreadsheet Files (*.xls)"));
    if (!path.isEmpty()) setup->importWorkbook(path);
  }
}

}  // namespace zvk
