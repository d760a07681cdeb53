#pragma once
// The "Line Access" page: which line groups 90-98 the station shown may use (2133) and how it
// may use each trunk line (2131).
#include <QList>

#include "view/panes/stn/config/StnStationPage.h"

class QCheckBox;

namespace zvk {

class StnLineChoiceGrid;

class StnConfigLineAccessPage : public StnStationPage {
  Q_OBJECT
 public:
  static constexpr int LINE_GROUPS = 9;

  StnConfigLineAccessPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  StnLineChoiceGrid* grid() const { return m_grid; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  QList<QCheckBox*> m_groups;
  StnLineChoiceGrid* m_grid = nullptr;
};

}  // namespace zvk
