#pragma once
// The VoIP set-up page: the SIP and RTP ports (1801), the multicast address and registration
// expiry (1802) and the QoS marks (1803). The RTP range end always follows the start, 191
// ports above it.
#include "view/panes/ZVKPage.h"

class QLineEdit;

namespace zvk {

class SysVoIPSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  // The last RTP range start whose range end still fits its two bytes.
  static constexpr int kRtpRangeSize = 191;
  static constexpr int kMaxRtpStart = 65535 - kRtpRangeSize;

  SysVoIPSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The start field was confirmed or left: the end follows a new start.
  void startChanged();

  QLineEdit* m_sipUdpFld = nullptr;
  QLineEdit* m_udpStartFld = nullptr;
  QLineEdit* m_udpEndFld = nullptr;
  QLineEdit* m_multicastFld = nullptr;
  QLineEdit* m_sipRegExpireFld = nullptr;
  QLineEdit* m_SIPDSCPFld = nullptr;
  QLineEdit* m_RTPDSCPFld = nullptr;
  int m_udpStartPort = 0;
};

}  // namespace zvk
