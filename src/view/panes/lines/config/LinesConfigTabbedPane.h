#pragma once
// The "Line Config" tab set: the pages of one trunk line, chosen with the action bar's line
// selector, one tab each.
#include <QPointer>

#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class CopyDlg;

class LinesConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesConfigTabbedPane(ZVKConfigurationArea* area);

  void releaseTabs() override;
  // Opens "Copy Line Data" with the line as the source, modally.
  void showCopyDialog(int lineNumber);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;

 private:
  QPointer<CopyDlg> m_copyDlg;
};

}  // namespace zvk
