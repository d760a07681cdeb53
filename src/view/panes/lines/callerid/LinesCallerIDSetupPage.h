#pragma once
// The "Setup" tab of the "Caller ID" tab set: the log size of each of the eight caller-ID
// groups (3701), the callback route (3711: none, a trunk line or a line group) and the
// callback options (3712).
#include <QList>

#include "view/panes/lines/config/LinesRecordPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class LinesCallerIDSetupPage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesCallerIDSetupPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area);

  void clearPage() override;
  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

  // The highest callback line number: 16 on a ZVK-40, else 64 (fixed when the page is built).
  int maxLineValue() const { return m_maxLineValue; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  // The user chose a route type: the number field of that type opens with its preset.
  void routeTypeChosen();
  // Enables the number field of the route type shown; the texts stay as they are.
  void followRouteType();

  int m_maxLineValue = 64;
  QList<QLineEdit*> m_cidLogSizeGroupFld;
  QComboBox* m_routeTypeCoBox = nullptr;
  QLineEdit* m_callbackLineFld = nullptr;
  QLineEdit* m_callbackGroupFld = nullptr;
  QComboBox* m_exceptionTypeCobox = nullptr;
  QCheckBox* m_10DigitLocalCallsChkBox = nullptr;
  QCheckBox* m_useCIDChkBox = nullptr;
};

}  // namespace zvk
