#pragma once
// "Setup" of the Automation group: the link to the home-automation controller as the
// telephone system reports it (1900, read only), its enable flag (1901) and the connection
// settings (1902: address, TCP port and the two halves of the encryption key). The key is
// shown masked and revealed only on request, and never reaches a log (its fields are secret
// fields, so every logged copy writes their bytes as "**").
#include "view/panes/ZVKPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zvk {

class SysHomeAutoSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  SysHomeAutoSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  // The controller's model name (1900 field 03) and its version text (field 04: major,
  // minor, signed revision), e.g. "OmniPro II" and " (3.2a)".
  static QString modelText(int model);
  static QString versionText(const QByteArray& version);

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  QLineEdit* keyField(const QString& name);

  QCheckBox* m_enable = nullptr;
  QLineEdit* m_statusFld = nullptr;
  QLabel* m_controller = nullptr;
  QLineEdit* m_ipAddress = nullptr;
  QLineEdit* m_tcpPort = nullptr;
  QLineEdit* m_encryptKey1Fld = nullptr;
  QLineEdit* m_encryptKey2Fld = nullptr;
  QCheckBox* m_showKey = nullptr;
};

}  // namespace zvk
