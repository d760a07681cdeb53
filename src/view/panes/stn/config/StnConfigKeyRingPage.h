#pragma once
// The "Key Ring" page: how each programmable key of the station shown rings (program 2122).
// Each key shows the function the feature keys page gave it (2121, read only here); only keys
// whose function rings offer their ring type. A stored ring type past the list is kept and
// written back as it was until the user chooses one for that key.
#include <QList>
#include <QString>
#include <memory>

#include "view/panes/stn/config/StnStationPage.h"
#include "view/panes/stn/config/StnFeatureKeyCodec.h"

namespace zvk {

class StnKeyGrid;

class StnConfigKeyRingPage : public StnStationPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 24;

  StnConfigKeyRingPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enablePage(bool enable) override;
  void clearPage() override;
  StnKeyGrid* keyGrid() const { return m_grid; }

 protected:
  QStringList defaultPrograms() const override;
  // Also forgets the keys held, so nothing of the previous station is written.
  void clearControls() override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void ringTypeChosen(int number);
  void setStationTypeKeys();

  std::unique_ptr<StnKeyFunctions> m_functions;
  StnKeyGrid* m_grid = nullptr;
  QList<QString> m_keptRing;  // a stored ring type the list lacks, per key ("" when none)
  int m_stationType = 0;
};

}  // namespace zvk
