#pragma once
// The "Email" page of the System Config group: the outgoing mail server (1105), the POP3
// log-in used before sending (1106) and the address and port through which the system
// synchronises its e-mail notifications (1108). While on line, "Test Settings" makes the
// system send a test e-mail and reports the outcome.
#include <QIcon>
#include <QString>

#include "view/panes/sys/config/SysConfigLivePage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zvk {

class SysConfigEmailPage : public SysConfigLivePage {
  Q_OBJECT
 public:
  // The pause between sending the settings and asking for the test.
  static constexpr int TEST_PAUSE_MS = 2000;
  static constexpr int TEST_SECONDS = 60;

  SysConfigEmailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  // Refuses a field that fails its check and passwords that differ from their confirmation.
  bool saveValues() override;
  // The save of 1105 and 1106 alone, made before a test.
  bool saveSmtpValues();
  // Whether "Test Settings" may run: on line, mail enabled, the needed fields filled.
  bool enableTestSettingBtn();
  // "Test Settings".
  void testSettings();

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void appStateChanged(int state) override;

 private:
  QLineEdit* textField(const QString& name, const QString& label, bool secret);
  QLineEdit* portField(const QString& name, const QString& label, int maxLength, int minValue, int maxValue);
  bool checkSmtpPassword();
  bool checkPop3Password();
  void writeSmtp(PageFragment& out) const;
  void writePop3(PageFragment& out) const;
  // "On": enabled and ticked.
  static bool isOn(const QCheckBox* box);

  QLineEdit* m_POP3ServerNameFld = nullptr;
  QLineEdit* m_POP3UserNameFld = nullptr;
  QLineEdit* m_POP3Pwd1Fld = nullptr;
  QLineEdit* m_POP3Pwd2Fld = nullptr;
  QLineEdit* m_POP3PortFld = nullptr;
  QCheckBox* m_bPOP3EncryptChkbox = nullptr;
  QLineEdit* m_SMTPServerNameFld = nullptr;
  QLineEdit* m_SMTPUserNameFld = nullptr;
  QLineEdit* m_SMTPPwd1Fld = nullptr;
  QLineEdit* m_SMTPPwd2Fld = nullptr;
  QLineEdit* m_SMTPSenderFld = nullptr;
  QLineEdit* m_SMTPReplyToFld = nullptr;
  QLineEdit* m_SMTPPortFld = nullptr;
  QCheckBox* m_bSMTPEnable = nullptr;
  QCheckBox* m_bEncryptChkbox = nullptr;
  QCheckBox* m_bAuthenticationChkbox = nullptr;
  QCheckBox* m_bPop3Chkbox = nullptr;
  QPushButton* m_testSMTPBtn = nullptr;
  QLineEdit* m_EmailResponseFld = nullptr;
  QLineEdit* m_EmailResponsePortFld = nullptr;
  QIcon m_icon;
};

}  // namespace zvk
