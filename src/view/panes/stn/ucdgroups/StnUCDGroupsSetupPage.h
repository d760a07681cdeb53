#pragma once
// The "Setup" page of a department group: its name (kept in the numbering table 1315 and in
// 2301), ring and group type (2301) and overflow destination (2302), shown as an extension.
#include <QString>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class StationMappingTable;

class StnUCDGroupsSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  StnUCDGroupsSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // The name goes to two program groups, so the page writes two groups in one fragment.
  bool saveValues() override;
  void loadDefaults() override;
  void enablePage(bool enable) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  QString extensionOf(const QString& portHex) const;
  // Whether the numbering holds a name for the group shown.
  bool hasNumberingName() const;

  QLineEdit* m_nameFld = nullptr;
  QComboBox* m_ringTypeCoBox = nullptr;
  QComboBox* m_groupTypeCoBox = nullptr;
  QLineEdit* m_overflowFld = nullptr;
  QString m_overflowPort;  // 2302 field 01 as last loaded; empty before the first load
};

}  // namespace zvk
