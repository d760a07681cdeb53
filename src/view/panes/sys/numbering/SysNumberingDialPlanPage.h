#pragma once
// "Dialing Plan": for each first dialled digit, what it starts (operator, extension or line
// group) and how many digits follow (program 1301; field "0a" is digit 0). Three digits
// are offered only for an extension.
#include <QList>

#include "view/panes/ZVKPage.h"

class QComboBox;

namespace zvk {

class SysNumberingDialPlanPage : public ZVKPage {
  Q_OBJECT
 public:
  SysNumberingDialPlanPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  // The controls of a digit (0 to 9).
  QComboBox* typeBox(int digit) const { return m_type.value(digit); }
  QComboBox* digitsBox(int digit) const { return m_digits.value(digit); }
  void enableProgControls(bool enable, const QString& progNumber) override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  void typeChanged(int digit);
  QList<QComboBox*> m_type;
  QList<QComboBox*> m_digits;
};

}  // namespace zvk
