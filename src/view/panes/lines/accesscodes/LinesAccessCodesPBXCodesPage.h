#pragma once
// The "PBX Codes" tab: the ten codes (program 3401, up to two digits or "*") that a line
// marked as a PBX line treats as a request for an outside line.
#include <QList>

#include "view/panes/lines/config/LinesRecordPage.h"

class QLineEdit;

namespace zvk {

class LinesAccessCodesPBXCodesPage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesAccessCodesPBXCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  // Code n, 1 to 10.
  QLineEdit* codeField(int n) const { return n >= 1 && n <= m_codes.size() ? m_codes.at(n - 1) : nullptr; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  QList<QLineEdit*> m_codes;
};

}  // namespace zvk
