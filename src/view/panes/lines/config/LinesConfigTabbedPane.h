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
  // A line chosen in the same bar event as Default is left for the next event: Default
  // works on the line shown. Otherwise the shown page is saved first, and the line change
  // is logged before the new line is asked for.
  bool changeRecord(int record) override;

 private:
  QPointer<CopyDlg> m_copyDlg;
};

}  // namespace zvk
