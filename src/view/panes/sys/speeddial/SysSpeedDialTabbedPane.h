#pragma once
// The "System Speed Dial" tab set: its one "Setup" page, "ClearBtn" (every speed dial back
// to "None", after the not-undoable question) and "FileImportBtn" (a workbook chosen by the
// user fills the list).
#include <functional>

#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysSpeedDialTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysSpeedDialTabbedPane(ZVKConfigurationArea* area);

  // Tests choose the workbook (parent, start folder → path; empty: cancelled). Empty: a
  // real file dialog.
  using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
  static void setFileChooser(FileChooser chooser);
  // The folder the chooser opens in: the DatabaseBackup preference when set, else the
  // documents folder.
  QString importFolder() const;

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
};

}  // namespace zvk
