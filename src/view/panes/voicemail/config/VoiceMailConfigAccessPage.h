#pragma once
// The "Access" page of the Voice Mail group: which trunk lines the voice mail may answer or
// call on (4113, one list per line) and which line groups 90-98 it may use (4114).
#include <QList>

#include "view/panes/ZVKPage.h"

class QCheckBox;
class QComboBox;

namespace zvk {

class VoiceMailConfigAccessPage : public ZVKPage {
  Q_OBJECT
 public:
  VoiceMailConfigAccessPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  int lineCount() const { return m_lineCount; }
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  int m_lineCount = 64;
  QList<QComboBox*> m_lineBoxes;  // index 0: line 1
  QList<QCheckBox*> m_groupChks;  // Group 90 .. Group 98
};

}  // namespace zvk
