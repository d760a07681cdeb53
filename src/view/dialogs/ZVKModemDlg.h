#pragma once
// The modem set-up dialog: the modem or serial port for modem links, the modem's
// initialisation string and the connection time-out. It starts from the preferences and,
// on OK, writes the three values back; the connect screen then reads them from the getters.
//
//   ZVKModemDlg dlg(mainFrame, &app);
//   dlg.exec();
//   port = dlg.getPortName();
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

#include "utils/JavaProperties.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zvk {

class TextFieldInputVerifier;
class ZVKAdminApp;

class ZVKModemDlg : public QDialog {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("Modem Setup");
  static inline const QString DEFAULT_INIT = QStringLiteral("ATQ0V1E0X4");

  // The ports offered: the installed modems (name and port each), then every serial port
  // (none when the port list could not be had).
  struct PortChoices {
    QStringList modemNames;
    QStringList modemPorts;
    std::optional<QStringList> comPorts;
    // What this machine has.
    static PortChoices search();
  };

  ZVKModemDlg(QWidget* owner, ZVKAdminApp* app);
  ZVKModemDlg(QWidget* owner, ZVKAdminApp* app, PortChoices choices);

  QString getModemInitString() const { return m_initString; }
  QString getPortName() const { return m_portName; }
  // None until the preferences gave a time-out.
  std::optional<QString> getTimeout() const { return m_timeout; }

  QComboBox* portBox() const { return m_portCobox; }
  QLineEdit* initField() const { return m_initModemFld; }
  QLineEdit* timeoutField() const { return m_timeoutFld; }
  QPushButton* okButton() const { return m_okBtn; }
  QPushButton* cancelButton() const { return m_cancelBtn; }

 private:
  void onOk();

  ZVKAdminApp* m_theApp;
  QPushButton* m_okBtn = nullptr;
  QPushButton* m_cancelBtn = nullptr;
  QComboBox* m_portCobox = nullptr;
  QLineEdit* m_initModemFld = nullptr;
  QLineEdit* m_timeoutFld = nullptr;
  TextFieldInputVerifier* m_initVerifier = nullptr;
  TextFieldInputVerifier* m_timeoutVerifier = nullptr;
  QString m_portName;
  QString m_initString = DEFAULT_INIT;
  std::optional<QString> m_timeout;
  QStringList m_ports;
  QStringList m_fnPorts;
  QStringList m_comPorts;
  QStringList m_modemPorts;
  int m_numModems = 0;
  JavaProperties m_appProps;
};

}  // namespace zvk
