/*
 * Edits three preferences: the modem's port, its initialization string and the connection timeout.
 * The constructor reads them from a copy of the application's preferences and fills one combo box
 * with the modems found, by name, followed by the serial ports. OK checks the two text fields,
 * turns the chosen row back into a port name and saves a changed copy of the preferences. The
 * members take the new values after the save has succeeded, so a failed save leaves them as they
 * were.
 */
#include "view/dialogs/ZVKModemDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/transport/FindModemPort.h"
#include "model/transport/SerialConnection.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/dialogs/DialogPlacement.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKModemDlg")

ZVKModemDlg::PortChoices ZVKModemDlg::PortChoices::search() {
  PortChoices choices;
  FindModemPort finder;
  finder.search();
  choices.modemNames = finder.getFriendlyNames();
  choices.modemPorts = finder.getPorts();
  LOG4CXX_DEBUG(logger(), "call listPortChoices");
  choices.comPorts = SerialConnection::listPortChoices();
  return choices;
}

// The search for modems and ports runs before the dialog is built; the other constructor takes
// choices that are already known and searches nothing.
ZVKModemDlg::ZVKModemDlg(QWidget* owner, ZVKAdminApp* app) : ZVKModemDlg(owner, app, PortChoices::search()) {}

ZVKModemDlg::ZVKModemDlg(QWidget* owner, ZVKAdminApp* app, PortChoices choices) : QDialog(owner), m_theApp(app) {
  setModal(true);
  setWindowTitle(TITLE);
  if (app) m_appProps = app->getAllPrefsProperties();
  if (auto v = m_appProps.getProperty(QStringLiteral("ModemInit"))) m_initString = *v;
  if (auto v = m_appProps.getProperty(QStringLiteral("ModemPort"))) m_portName = *v;
  // An empty stored timeout is passed over like a missing one, so m_timeout keeps its initial
  // value.
  if (auto v = m_appProps.getProperty(QStringLiteral("ModemTimeout")); v && !v->isEmpty()) m_timeout = *v;

  m_fnPorts = choices.modemNames;
  m_modemPorts = choices.modemPorts;
  // Names and ports are matched by position, so both lists are cut to the shorter: three names and
  // two ports leave two modems. onOk() relies on this to use a row below m_numModems as an index
  // into m_modemPorts.
  m_numModems = static_cast<int>(std::min(m_fnPorts.size(), m_modemPorts.size()));
  m_fnPorts = m_fnPorts.mid(0, m_numModems);
  m_modemPorts = m_modemPorts.mid(0, m_numModems);
  m_ports << m_fnPorts;
  if (choices.comPorts) {
    m_comPorts = *choices.comPorts;
    m_ports << m_comPorts;
  } else {
    LOG4CXX_DEBUG(logger(), "comPorts returned null from listPortChoices");
  }
  // The modems come first in the box, so a modem's index is also its row there.
  const int modemIndex = static_cast<int>(m_modemPorts.indexOf(m_portName));

  auto* outer = new QVBoxLayout(this);
  auto* form = new QWidget(this);
  auto* grid = new QGridLayout(form);
  grid->addWidget(new QLabel(QStringLiteral("Select Modem/Port"), form), 0, 0);
  m_portCobox = new QComboBox(form);
  m_portCobox->addItems(m_ports);
  m_portCobox->setFixedSize(200, 22);
  // A saved port that belongs to a modem selects the modem's row even if the same port is listed
  // again as a serial port. With one modem on COM3 and serial ports COM1 and COM3, row 0 is
  // chosen, not row 2. If neither list has the port, indexOf() gives -1 and nothing is selected.
  m_portCobox->setCurrentIndex(modemIndex >= 0 ? modemIndex : static_cast<int>(m_ports.indexOf(m_portName)));
  grid->addWidget(m_portCobox, 0, 1);

  grid->addWidget(new QLabel(QStringLiteral("Modem Initialization string"), form), 1, 0);
  m_initModemFld = new QLineEdit(form);
  m_initModemFld->setFixedSize(200, 22);
  // The verifier is kept because onOk() runs the same check again. The pattern has capital letters
  // but no lower-case ones.
  m_initVerifier = installFieldRule(
      m_initModemFld,
      new TextFieldDocument(FieldRule(0, 28, QStringLiteral("[0-9A-Z+&;,!%=):?@]*"), QStringLiteral(" Modem characters")),
                            this));
  m_initModemFld->setText(m_initString);
  grid->addWidget(m_initModemFld, 1, 1);

  grid->addWidget(new QLabel(QStringLiteral("Modem Connection Timeout (sec)"), form), 2, 0);
  m_timeoutFld = new QLineEdit(form);
  m_timeoutFld->setFixedSize(200, 22);
  m_timeoutVerifier = installFieldRule(
      m_timeoutFld, new NumericFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                       QStringLiteral(" Numeric Characters"), QStringLiteral("Timeout")),
                                             this, 1, 999));
  m_timeoutFld->setText(m_timeout.value_or(QString()));
  grid->addWidget(m_timeoutFld, 2, 1);
  outer->addWidget(form);

  auto* buttons = new QHBoxLayout;
  m_okBtn = new QPushButton(QStringLiteral("OK"), this);
  m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(m_okBtn);
  buttons->addWidget(m_cancelBtn);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  connect(m_okBtn, &QPushButton::clicked, this, &ZVKModemDlg::onOk);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(450, 200);
  // Comes after the fixed size is set, so the dialog is placed by its final size.
  centreOnOwner(this);
}

void ZVKModemDlg::onOk() {
  // The fields' rules hold for the values written, not only when a field is left.
  if (!m_initVerifier->shouldYieldFocus(m_initModemFld) || !m_timeoutVerifier->shouldYieldFocus(m_timeoutFld)) return;
  const QString initString = m_initModemFld->text();
  const QString timeout = m_timeoutFld->text();
  QString portName = m_portName;
  const int index = m_portCobox->currentIndex();
  // With two modems, rows 0 and 1 show names and their ports come from m_modemPorts, while from
  // row 2 on the text is itself the port. With no modem the limit is -1, so row 0 is already a
  // serial port.
  if (index > m_numModems - 1) {
    portName = m_portCobox->currentText();
  } else if (index >= 0) {
    portName = m_modemPorts.at(index);
  }
  // With nothing selected (no modem found and no serial port listed) the port stays as it was.
  JavaProperties props = m_appProps;
  // Starting from a copy keeps the other preferences in what is saved, and leaves m_appProps
  // untouched if the save fails.
  props.setProperty(QStringLiteral("ModemInit"), initString);
  props.setProperty(QStringLiteral("ModemPort"), portName);
  props.setProperty(QStringLiteral("ModemTimeout"), timeout);
  if (m_theApp && !m_theApp->savePreferences(props)) {
    // Closing would look like a save: the dialog stays with the edits, to be saved again or
    // cancelled, and until then the getters give what the preferences still hold.
    DisplayMessage::showError(this, QStringLiteral("Save Error"),
                              QStringLiteral("The preferences could not be written to ") +
                                  m_theApp->getPrefsFilename() + u'.');
    return;
  }
  // Reached after a successful save, or without an application, where nothing is written and the
  // values live on in this dialog alone.
  m_appProps = props;
  m_initString = initString;
  m_timeout = timeout;
  m_portName = portName;
  accept();
}

}  // namespace zvk
