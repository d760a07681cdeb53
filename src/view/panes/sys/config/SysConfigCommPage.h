#pragma once
// The "Communication" page of the System Config group: the RS-232 baud rate (1101), the
// modem (1102), DHCP (1103) and the Ethernet settings (1104). Program 1800 is read only, to
// learn whether a VoIP gateway replaces the modem. While on line, "Release" and "Renew" ask
// the system to release or renew its DHCP lease and "Refresh" reads 1104 again.
#include <QByteArray>
#include <QIcon>
#include <QString>

#include "view/panes/sys/config/SysConfigLivePage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zvk {

class SysConfigCommPage : public SysConfigLivePage {
  Q_OBJECT
 public:
  SysConfigCommPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  ~SysConfigCommPage() override;

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  // The template's 1101 to 1104; 1800 is a report of the system that no file holds.
  bool importPageDefaults() override;

  // Four address bytes as dotted decimal text; none when the field holds fewer than four.
  static std::optional<QString> addressText(const QByteArray& bytes);
  // A dotted address as four bytes of hexadecimal text ("0.0.0.0" when empty).
  static QString addressHex(const QString& text);

  bool isVoipInstalled() const { return m_voipInstalled; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void appStateChanged(int state) override;

 private:
  QLineEdit* addressField(const QString& name, const QString& label, const QString& initial, bool required);
  QLineEdit* portField(const QString& name, const QString& label, int minValue);
  void dhcpChanged(int index);
  // "Release" and "Renew": the system's DHCP lease, then 1104 read again.
  void leaseCommand(bool release);
  void load1104(const FieldReader& in);
  void applyButtonRule(int dhcp);

  QLineEdit* m_ipFld = nullptr;
  QLineEdit* m_ipPortFld = nullptr;
  QLineEdit* m_phMgrPortFld = nullptr;
  QLineEdit* m_subnetFld = nullptr;
  QLineEdit* m_gatewayFld = nullptr;
  QLineEdit* m_dns1Fld = nullptr;
  QLineEdit* m_dns2Fld = nullptr;
  QLineEdit* m_macFld = nullptr;
  QLineEdit* m_wanIPFld = nullptr;
  QCheckBox* m_bModemInstalled = nullptr;
  QComboBox* m_baudRateComboBox = nullptr;
  QComboBox* m_DHCPComboBox = nullptr;
  QPushButton* m_releaseBtn = nullptr;
  QPushButton* m_renewBtn = nullptr;
  QPushButton* m_refreshBtn = nullptr;
  QGroupBox* m_modemGroup = nullptr;
  QGroupBox* m_noModemGroup = nullptr;
  QIcon m_icon;
  bool m_voipInstalled = false;
  int m_prevDHCPindex = 0;
};

}  // namespace zvk
