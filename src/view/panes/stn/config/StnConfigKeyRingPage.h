#pragma once
// The "Key Ring" page: how each programmable key of the station shown rings (program 2122).
// Each key shows the function the feature keys page gave it (2121, read only here); only keys
// whose function rings offer their ring type. A stored ring type past the list is kept and
// written back as it was until the user chooses one for that key.
#include <QList>
#include <QString>
#include <memory>

#include "view/panes/stn/config/StnFeatureKeyCodec.h"
#include "view/panes/stn/config/StnKeyPage.h"

namespace zvk {

class StnConfigKeyRingPage : public StnKeyPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 24;

  StnConfigKeyRingPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void clearPage() override;

 protected:
  void forgetKeys() override { m_keptRing = QList<QString>(KEYS); }
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void ringTypeChosen(int number);

  std::unique_ptr<StnKeyFunctions> m_functions;
  QList<QString> m_keptRing;  // a stored ring type the list lacks, per key ("" when none)
};

}  // namespace zvk
