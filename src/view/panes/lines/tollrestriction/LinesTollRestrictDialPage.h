#pragma once
// A dial-table tab of the "Toll Restriction" tab set: for the chosen toll level, whether the
// table allows or denies (program 35k1) the 96 dialled codes of program 35k2. Kinds 2 to 6
// are the five tables 3521/3522 to 3561/3562; tables 3541 and 3561 hold six-digit codes, the
// others three-digit ones.
#include "view/panes/lines/LinesCodeListPage.h"

class QComboBox;

namespace zvk {

class LinesTollRestrictDialPage : public LinesCodeListPage {
  Q_OBJECT
 public:
  // kind: 2 to 6.
  LinesTollRestrictDialPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, int kind);

  int kind() const { return m_kind; }
  bool saveValues() override;
  void loadDefaults() override;
  bool checkDuplicates() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  QString allowDenyProgram() const;
  int m_kind;
  QComboBox* m_allowDenyCobox = nullptr;
};

}  // namespace zvk
