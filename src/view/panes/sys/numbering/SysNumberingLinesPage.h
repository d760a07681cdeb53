#pragma once
// The trunk-line extensions, names and phone numbers (1313). The only numbering page that
// decides something at build time: its row count and whether its phone column is shown.
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingLinesPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void clearPage() override;
  int rowCount() const { return defs().first().rows; }
  bool showsPhone() const { return defs().first().phone; }

 protected:
  void prepareTables() override;

 private:
  // Whether the configuration still keeps line phone numbers in program 3101 (older
  // software with no system connected): then the phone column is hidden.
  bool phoneNumbersInLineSetup(int rows) const;
};

}  // namespace zvk
