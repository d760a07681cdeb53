#pragma once
// The "Ring Assign" page: how each trunk line signals at the station shown (program 2132).
#include "view/panes/stn/config/StnStationPage.h"

namespace zvk {

class StnLineChoiceGrid;

class StnConfigRingAssignPage : public StnStationPage {
  Q_OBJECT
 public:
  StnConfigRingAssignPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enablePage(bool enable) override;
  void clearPage() override;
  StnLineChoiceGrid* grid() const { return m_grid; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  StnLineChoiceGrid* m_grid = nullptr;
};

}  // namespace zvk
