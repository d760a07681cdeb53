#pragma once
// The "Account Codes" tab: the system's 1000 account codes (program 3601) in a two-column
// table; Clear, Pack and Sort are each one undoable step.
#include "view/panes/lines/LinesTablePage.h"

namespace zvk {

class LinesAccessCodesAccountCodesPage : public LinesTablePage {
  Q_OBJECT
 public:
  LinesAccessCodesAccountCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  void clearValues() override;
  void packTable() override;
  void sortTable() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
};

}  // namespace zvk
