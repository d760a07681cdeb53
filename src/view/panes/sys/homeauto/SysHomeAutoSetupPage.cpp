/*
 * Shows the state of the link to an automation controller and edits its enable flag and connection
 * settings. The constructor signs up for three programs, and loadValues gets one item per call and
 * fills the controls of that program, while writeValues writes just 1901 and 1902 because 1900 is
 * a status report. Stored bytes become text on loading (dotted address, decimal port, dashed key)
 * and are turned back on saving, so the two methods must change together. The control pointers are
 * set by buildControls and nulled by clearPage, and loadValues and enableProgControls take a null
 * m_enable to mean that there are no controls.
 */
#include "view/panes/sys/homeauto/SysHomeAutoSetupPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysHomeAutoSetupPage")

const QStringList kStatus{QStringLiteral("Disconnected"), QStringLiteral("Connecting..."),
                          QStringLiteral("Authenticating..."), QStringLiteral("Connected"),
                          QStringLiteral("Disconnecting...")};
// Indexed by the loading code and appended to the status text. Only code 1 adds anything: status 3
// with loading 1 reads "Connected...Loading Data", while codes 0 and 2 leave "Connected".
const QStringList kLoading{QString(), QStringLiteral("...Loading Data"), QString()};
// Turns a signed revision into a suffix: 1 to 26 become the letters a to z, so 2 gives "b". A
// negative one becomes X and a digit counted up from character 48, which is '0', so -1 gives "X1".
// Zero and numbers above 26 give no suffix.
QString revisionText(int r) {
  if (r >= 1 && r <= 26) return QString(QChar(u'a' + (r - 1)));
  if (r < 0) return QStringLiteral("X") + QChar(48 - r);
  return {};
}

}  // namespace

SysHomeAutoSetupPage::SysHomeAutoSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1900"));
  addProgNum(QStringLiteral("1901"));
  addProgNum(QStringLiteral("1902"));
}

// Codes outside the four listed ones read "unknown", including the 0 that loadValues passes when
// the field is there but its byte cannot be read.
QString SysHomeAutoSetupPage::modelText(int model) {
  switch (model) {
    case 16: return QStringLiteral("OmniPro II");
    case 30: return QStringLiteral("Omni IIe");
    case 36: return QStringLiteral("Lumina");
    case 37: return QStringLiteral("Lumina Pro");
    default: return QStringLiteral("unknown");
  }
}

// Needs three bytes and gives an empty text for fewer. The first two are read unsigned, so 200
// does not show as -56, but the third must be read signed for revisionText to see negative
// revisions: bytes 03 0C FF give " (3.12X1)".
QString SysHomeAutoSetupPage::versionText(const QByteArray& version) {
  if (version.size() < 3) return {};
  return QStringLiteral(" (%1.%2%3)")
      .arg(static_cast<unsigned char>(version[0]))
      .arg(static_cast<unsigned char>(version[1]))
      .arg(revisionText(static_cast<signed char>(version[2])));
}

QLineEdit* SysHomeAutoSetupPage::keyField(const QString& name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  // Eight pairs of required hex digits, 16 in all, with a space as the blank character. With a
  // mask, text() returns the dashes too, which is why writeValues removes them before the key is
  // stored.
  field->setInputMask(QStringLiteral("HH-HH-HH-HH-HH-HH-HH-HH; "));
  field->setEchoMode(QLineEdit::Password);
  field->setFixedWidth(200);
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

void SysHomeAutoSetupPage::buildControls() {
  auto* system = new QGroupBox(QStringLiteral(" System (1901) "), this);
  auto* sGrid = new QGridLayout(system);
  m_enable = new QCheckBox(QStringLiteral("Enable"), system);
  m_enable->setObjectName(QStringLiteral("Enable"));
  if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(m_enable, this);
  m_statusFld = new QLineEdit(system);
  m_statusFld->setObjectName(QStringLiteral("Status"));
  m_statusFld->setReadOnly(true);
  // Keeps the read only status out of the Tab order and from taking the focus on a click.
  m_statusFld->setFocusPolicy(Qt::NoFocus);
  m_controller = new QLabel(QStringLiteral("Controller: "), system);
  m_controller->setObjectName(QStringLiteral("Controller"));
  // Without this the label would guess the format and could take a text that looks like markup as
  // rich text.
  m_controller->setTextFormat(Qt::PlainText);
  sGrid->addWidget(m_enable, 0, 0);
  sGrid->addWidget(new QLabel(QStringLiteral("Status: "), system), 1, 0);
  sGrid->addWidget(m_statusFld, 1, 1);
  sGrid->addWidget(m_controller, 2, 0, 1, 2);
  sGrid->setColumnStretch(2, 1);
  boxLayout()->addWidget(system);

  auto* connection = new QGroupBox(QStringLiteral(" Connection (1902) "), this);
  auto* cGrid = new QGridLayout(connection);
  m_ipAddress = new QLineEdit(connection);
  m_ipAddress->setObjectName(QStringLiteral("IPAddress"));
  // The limit of 15 characters is the longest dotted address: four parts of three digits and three
  // dots.
  installFieldRule(m_ipAddress,
                   new FormattedTextFieldDocument(FieldRule(0, 15, QStringLiteral("[0-9.]*"), QStringLiteral(" ip characters"),
                                                            QStringLiteral("ip address")),
                                                  m_ipAddress, FormattedTextFieldDocument::Kind::PartFormat,
                                                  QStringLiteral("{0,number,integer}.{1,number,integer}."
                                                                 "{2,number,integer}.{3,number,integer}")));
  if (undoMediator()) undoMediator()->registerDocument(m_ipAddress, this);
  m_tcpPort = new QLineEdit(connection);
  m_tcpPort->setObjectName(QStringLiteral("TCPPort"));
  // Five digits alone would allow 99999, so the numeric range 0 to 65535 is given as well.
  installFieldRule(m_tcpPort, new NumericFieldDocument(FieldRule(0, 5, QStringLiteral("[0-9]*"),
                                                                 QStringLiteral(" Numeric Characters"),
                                                                 QStringLiteral("TCP Port ")),
                                                       m_tcpPort, 0, 65535));
  if (undoMediator()) undoMediator()->registerDocument(m_tcpPort, this);
  // keyField makes the fields as children of the page; adding them to the grid below moves them
  // into the group box.
  m_encryptKey1Fld = keyField(QStringLiteral("EncryptKey1"));
  m_encryptKey2Fld = keyField(QStringLiteral("EncryptKey2"));
  m_showKey = new QCheckBox(QStringLiteral("Show Key"), connection);
  m_showKey->setObjectName(QStringLiteral("ShowKey"));
  // Changes only how both key fields are displayed. The box belongs to no program, so it is
  // neither loaded nor saved, nor is it registered for undo.
  connect(m_showKey, &QCheckBox::toggled, this, [this](bool show) {
    const auto mode = show ? QLineEdit::Normal : QLineEdit::Password;
    m_encryptKey1Fld->setEchoMode(mode);
    m_encryptKey2Fld->setEchoMode(mode);
  });
  m_ipAddress->setFixedWidth(200);
  m_tcpPort->setFixedWidth(200);
  cGrid->addWidget(new QLabel(QStringLiteral("IP Address "), connection), 0, 0);
  cGrid->addWidget(m_ipAddress, 0, 1);
  cGrid->addWidget(new QLabel(QStringLiteral("TCP Port "), connection), 1, 0);
  cGrid->addWidget(m_tcpPort, 1, 1);
  cGrid->addWidget(new QLabel(QStringLiteral("(0-65535)"), connection), 1, 2);
  cGrid->addWidget(new QLabel(QStringLiteral("Encryption Key Part 1 "), connection), 2, 0);
  cGrid->addWidget(m_encryptKey1Fld, 2, 1);
  cGrid->addWidget(new QLabel(QStringLiteral("Encryption Key Part 2 "), connection), 3, 0);
  cGrid->addWidget(m_encryptKey2Fld, 3, 1);
  cGrid->addWidget(m_showKey, 3, 2);
  cGrid->setColumnStretch(3, 1);
  boxLayout()->addWidget(connection);
  boxLayout()->addStretch(1);
}

// The pointers are dropped before the base class clears the page, so an item that arrives
// afterwards is ignored by loadValues instead of reaching old controls.
void SysHomeAutoSetupPage::clearPage() {
  m_enable = nullptr;
  m_statusFld = m_ipAddress = m_tcpPort = m_encryptKey1Fld = m_encryptKey2Fld = nullptr;
  m_controller = nullptr;
  m_showKey = nullptr;
  ZVKPage::clearPage();
}

void SysHomeAutoSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  // Only the enable flag follows its program here; calls for 1900 and 1902 change nothing.
  if (progNumber == QLatin1String("1901") && m_enable) m_enable->setEnabled(enable);
}

void SysHomeAutoSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // A page with unsaved edits ignores the incoming item, so a report from the system does not
  // overwrite what the user is typing.
  if (!item || isModified() || !m_enable) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (const FieldReader in = recordFields(item); in.hasEntry()) {
    const int fields = in.count();
    if (prog == QLatin1String("1900")) {
      in.expect(logger(), 2);
      const int status = in.byteAt(QStringLiteral("01"), 0).value_or(0);
      const int loading = in.byteAt(QStringLiteral("02"), 0).value_or(0);
      // Codes past the lists show nothing for their part.
      m_statusFld->setText(kStatus.value(status) + kLoading.value(loading));
      QString controller = QStringLiteral("Controller: ");
      // Status 3 is "Connected" in kStatus. In the other states the label goes back to the bare
      // "Controller: ", so the model and version of an earlier connection do not stay on display.
      if (status == 3) {
        if (in.has(QStringLiteral("03"))) controller += modelText(in.byteAt(QStringLiteral("03"), 0).value_or(0));
        if (const auto version = in.bytes(QStringLiteral("04"))) controller += versionText(*version);
      }
      m_controller->setText(controller);
    } else if (prog == QLatin1String("1901")) {
      // More fields than the one are logged as well.
      checkFieldCount(logger(), fields == 1 ? fields : 0, prog, 1);
      // A flag other than 00 and 01 shows unticked and goes back as it was held.
      if (const auto on = in.hex(QStringLiteral("01"))) unshown().check(m_enable, *on);
    } else if (prog == QLatin1String("1902")) {
      // This program's log line gives the count too.
      checkFieldCount(logger(), fields, prog, 4, FieldCountLevel::Error, QStringLiteral(" - %1").arg(fields));
      if (const auto ip = in.bytes(QStringLiteral("01"))) {
        QStringList parts;
        // The cast keeps bytes from 80 up positive: C0 shows as 192, where a signed char would
        // give -64.
        for (char b : *ip) parts << QString::number(static_cast<unsigned char>(b));
        m_ipAddress->setText(parts.join(u'.'));
        LOG4CXX_DEBUG(logger(), "IPAddress: " << m_ipAddress->text());
      }
      if (in.has(QStringLiteral("02")))
        m_tcpPort->setText(QString::number(in.number(QStringLiteral("02")).value_or(0)));
      // The key halves are never logged.
      for (const auto& [name, field] : {std::pair{"03", m_encryptKey1Fld}, std::pair{"04", m_encryptKey2Fld}})
        if (const auto key = in.bytes(QLatin1String(name)))
          field->setText(QString::fromLatin1(key->left(in.width(QLatin1String(name)))));
    }
  }
  // Filling the controls may have been recorded as edits, since they are registered for undo. They
  // are discarded while the page still counts as loading, so that Undo cannot take back loaded
  // values.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void SysHomeAutoSetupPage::writeValues(PageFragment& fragment) {
  // flagOr is the counterpart of the check call in loadValues, which noted the stored flag for
  // this box.
  writeRecord(fragment, QStringLiteral("1901")).hex(QStringLiteral("01"), unshown().flagOr(m_enable));
  FieldWriter w = writeRecord(fragment, QStringLiteral("1902"));
  // An empty address is written as four zero bytes.
  const QString ip = m_ipAddress->text().isEmpty() ? QStringLiteral("0.0.0.0") : m_ipAddress->text();
  QString ipHex;
  // Each part becomes exactly two hex digits, so 192 gives C0 and 5 gives 05. A part that is empty
  // or not a number counts as 0.
  for (const QString& part : ip.split(u'.')) ipHex += ZVKMsg::int2hex2(part.toInt() & 0xff);
  w.hex(QStringLiteral("01"), ipHex);
  // An empty port is written as FFFF, not as 0, because 0 is a port value the field accepts.
  if (m_tcpPort->text().isEmpty())
    w.hex(QStringLiteral("02"), QStringLiteral("FFFF"));
  else
    w.number(QStringLiteral("02"), m_tcpPort->text().toInt());
  // Secret fields: the logged copy of the save writes their bytes as "**".
  for (const auto& [name, field] : {std::pair{"03", m_encryptKey1Fld}, std::pair{"04", m_encryptKey2Fld}})
    w.text(QLatin1String(name), field->text().remove(u'-').trimmed());
}

}  // namespace zvk
