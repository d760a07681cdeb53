#pragma once
// The code-table tabs of the "Caller ID" tab set: the home NPA codes (3713) and the two
// exception lists (3714, 3715), each one flat list of codes in the entry "0000". The two
// page classes differ only in the shape of their list.
#include "view/panes/lines/LinesCodeListPage.h"

namespace zvk {

class LinesCallerIDCodesPage : public LinesCodeListPage {
  Q_OBJECT
 public:
  LinesCallerIDCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const LinesCodeListShape& shape);

  bool saveValues() override;
  // These lists have no defaults: the command changes nothing.
  void loadDefaults() override {}
  void enablePage(bool enable) override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override { writeCodes(out); }
};

// "Home NPA": 16 codes of three digits or "*".
class LinesCallerIDHomeNPAPage : public LinesCallerIDCodesPage {
  Q_OBJECT
 public:
  LinesCallerIDHomeNPAPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area);
};

// "HNPA Exceptions" (title " Codes (3714) ") and "Foreign NPA Locals" (any other title,
// program 3715): 96 codes of six digits, "*" or "#".
class LinesCallerIDExceptionsPage : public LinesCallerIDCodesPage {
  Q_OBJECT
 public:
  LinesCallerIDExceptionsPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area, const QString& title);
};

}  // namespace zvk
