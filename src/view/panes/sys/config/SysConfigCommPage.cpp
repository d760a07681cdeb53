/*
 * Shows the RS-232, modem, DHCP and Ethernet programs in controls, writes them back as records of
 * a page fragment, and sends the lease commands. buildControls creates and connects the widgets;
 * loadValues then takes one record at a time, while writeValues writes 1101 to 1104 together.
 * Values the controls cannot display are kept in unshown() between the two, so that a save returns
 * them as they were held. The DHCP choice governs the Ethernet fields and the three buttons
 * through dhcpChanged, enableProgControls and appStateChanged. These three test a control pointer
 * first, because the pointers are null before buildControls and after clearPage.
 */
#include "view/panes/sys/config/SysConfigCommPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/config/SysConfigCommandUi.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "SysConfigCommPage")

const QString kBaud = QStringLiteral("1101");
const QString kModem = QStringLiteral("1102");
const QString kDhcp = QStringLiteral("1103");
const QString kEthernet = QStringLiteral("1104");
const QString kVoip = QStringLiteral("1800");
const QString kAddressFormat =
    QStringLiteral("{0,number,integer}.{1,number,integer}.{2,number,integer}.{3,number,integer}");

// These are positions in the DHCP list and also the codes of field 01 in 1103: loadValues selects
// an entry by the code and writeValues writes the index. The entries in buildControls must
// therefore keep this order.
constexpr int kDhcpNo = 0;
constexpr int kDhcpYes = 1;
// With this choice the IP address is typed by hand, while subnet mask, gateway and DNS stay locked
// as they are under "Yes".
constexpr int kDhcpManualIp = 2;

QLabel* hint(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(QFont(QStringLiteral("Arial"), 9));
  return label;
}
}  // namespace

SysConfigCommPage::SysConfigCommPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysConfigLivePage(area, tabSet), m_icon(createImageIcon(QStringLiteral("/checkicon.gif"))) {
  // 1800 is on the list although no control shows it: loadValues takes the VoIP flag from its
  // record.
  for (const QString& prog : {kBaud, kModem, kDhcp, kEthernet, kVoip}) addProgNum(prog);
}

// After clearPage the pointer is null and the connection already cut, so nothing is left to do
// here.
SysConfigCommPage::~SysConfigCommPage() {
  // The list's own end must not run the DHCP rule on a page being destroyed.
  if (m_DHCPComboBox) m_DHCPComboBox->disconnect(this);
}

std::optional<QString> SysConfigCommPage::addressText(const QByteArray& bytes) {
  // A short field would be read past its end: it shows nothing instead.
  if (bytes.size() < 4) return std::nullopt;
  QStringList parts;
  for (int i = 0; i < 4; ++i) parts << QString::number(static_cast<unsigned char>(bytes.at(i)));
  return parts.join(u'.');
}

QString SysConfigCommPage::addressHex(const QString& text) {
  QStringList parts = (text.isEmpty() ? QStringLiteral("0.0.0.0") : text).split(u'.');
  while (parts.size() < 4) parts << QStringLiteral("0");
  QString hex;
  for (int i = 0; i < 4; ++i) hex += ZVKMsg::int2hex2(parts.at(i).toInt() & 0xff);
  return hex;
}

// ---------------------------------------------------------------- controls

QLineEdit* SysConfigCommPage::addressField(const QString& name, const QString& label, const QString& initial,
                                           bool required) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setFixedSize(110, 22);
  installFieldRule(field, new FormattedTextFieldDocument(FieldRule(0, 15, QStringLiteral("[0-9.]*"),
                                                                   QStringLiteral(" ip characters"), label, required),
                                                         field, FormattedTextFieldDocument::Kind::PartFormat,
                                                         kAddressFormat));
  // The initial text goes in before the field is registered, so the undo mediator does not see it
  // as an edit of the user.
  field->setText(initial);
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

QLineEdit* SysConfigCommPage::portField(const QString& name, const QString& label, int minValue) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setFixedSize(40, 22);
  // Five digits are enough for 65535, the highest port number. The lower limit differs between
  // callers: 1024 for the admin port and 1 for the web port.
  installFieldRule(field, new NumericFieldDocument(FieldRule(0, 5, QStringLiteral("[0-9]*"),
                                                             QStringLiteral(" Numeric Characters"), label),
                                                   field, minValue, 65535));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

// Builds the page from top to bottom and connects the signals only after all controls exist,
// because the DHCP rule reaches from the top row into the Ethernet fields and buttons.
void SysConfigCommPage::buildControls() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  boxLayout()->addSpacing(5);

  // Top row: RS232, modem (or the VoIP notice), DHCP.
  auto* top = new QHBoxLayout();
  auto* rs232 = new QGroupBox(QStringLiteral(" RS232 (1101) "), this);
  rs232->setFixedSize(260, 70);
  auto* rsRow = new QHBoxLayout(rs232);
  m_baudRateComboBox = new QComboBox(this);
  m_baudRateComboBox->setObjectName(QStringLiteral("BaudRate"));
  // The order of the rates is part of the data format: field 01 of 1101 holds the position counted
  // from 1, so a held 3 means the third entry, 19200. A rate put in between would change the
  // meaning of the codes after it.
  m_baudRateComboBox->addItems({QStringLiteral("2400"), QStringLiteral("9600"), QStringLiteral("19200"),
                                QStringLiteral("38400"), QStringLiteral("57600")});
  m_baudRateComboBox->setMinimumWidth(60);
  rsRow->addWidget(label(QStringLiteral("Baud Rate ")));
  rsRow->addSpacing(5);
  rsRow->addWidget(m_baudRateComboBox);
  rsRow->addStretch();

  m_modemGroup = new QGroupBox(QStringLiteral(" Modem (1102) "), this);
  m_modemGroup->setFixedSize(260, 70);
  auto* modemRow = new QHBoxLayout(m_modemGroup);
  m_bModemInstalled = new QCheckBox(QStringLiteral("Enabled"), m_modemGroup);
  m_bModemInstalled->setObjectName(QStringLiteral("ModemEnabled"));
  modemRow->addWidget(m_bModemInstalled);
  modemRow->addStretch();
  // This box and the one above share one place in the row. The notice starts hidden, and
  // enableProgControls shows one of the two by the VoIP flag.
  m_noModemGroup = new QGroupBox(QStringLiteral(" Modem (1102) "), this);
  m_noModemGroup->setFixedSize(260, 70);
  auto* noModemRow = new QHBoxLayout(m_noModemGroup);
  auto* notice = new QCheckBox(QStringLiteral("Unavailable when VoIP Gateway Installed"), m_noModemGroup);
  notice->setObjectName(QStringLiteral("ModemUnavailable"));
  notice->setEnabled(false);
  noModemRow->addWidget(notice);
  m_noModemGroup->hide();

  auto* dhcp = new QGroupBox(QStringLiteral(" DHCP (1103) "), this);
  dhcp->setMinimumSize(270, 70);
  auto* dhcpRow = new QHBoxLayout(dhcp);
  m_DHCPComboBox = new QComboBox(this);
  m_DHCPComboBox->setObjectName(QStringLiteral("DHCP"));
  // Filling an empty list selects its first entry, "No". This happens before the signal is
  // connected further down, so the DHCP rule does not run while the Ethernet fields are still
  // missing.
  m_DHCPComboBox->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Yes with Manual IP")});
  m_DHCPComboBox->setMinimumWidth(140);
  dhcpRow->addWidget(label(QStringLiteral("DHCP Enabled ")));
  dhcpRow->addSpacing(5);
  dhcpRow->addWidget(m_DHCPComboBox);
  dhcpRow->addStretch();
  top->addWidget(rs232);
  top->addWidget(m_modemGroup);
  top->addWidget(m_noModemGroup);
  top->addWidget(dhcp, 1);
  boxLayout()->addLayout(top);
  boxLayout()->addSpacing(5);

  // Ethernet.
  auto* ethernet = new QGroupBox(QStringLiteral(" Ethernet (1104) "), this);
  ethernet->setMinimumSize(800, 176);
  auto* grid = new QGridLayout(ethernet);
  m_ipFld = addressField(QStringLiteral("IPAddress"), QStringLiteral("ip address"), QStringLiteral("192.168.1.250"),
                         true);
  m_subnetFld = addressField(QStringLiteral("SubnetMask"), QStringLiteral("subnet mask"),
                             QStringLiteral("255.255.255.0"), true);
  m_gatewayFld = addressField(QStringLiteral("Gateway"), QStringLiteral("gateway address"),
                              QStringLiteral("0.0.0.0"), true);
  m_dns1Fld = addressField(QStringLiteral("DNS1"), QStringLiteral("DNS1 address"), QStringLiteral("0.0.0.0"), true);
  m_dns2Fld = addressField(QStringLiteral("DNS2"), QStringLiteral("DNS2 address"), QStringLiteral("0.0.0.0"), true);
  // Carried for the system, not shown.
  m_wanIPFld = addressField(QStringLiteral("WANAddress"), QStringLiteral("WAN IP address"), QStringLiteral("0.0.0.0"),
                            false);
  // load1104 fills the hidden field from field 09 and writeValues writes it from there, so the
  // address survives a save although the user never sees it.
  m_wanIPFld->hide();
  m_ipPortFld = portField(QStringLiteral("AdminPort"), QStringLiteral("System Admin Port "), 1024);
  m_phMgrPortFld = portField(QStringLiteral("WebPort"), QStringLiteral("Web Services Port "), 1);
  // The MAC address is for display only, so this field gets neither an input rule nor an undo
  // registration.
  m_macFld = new QLineEdit(this);
  m_macFld->setObjectName(QStringLiteral("MACAddress"));
  m_macFld->setFixedSize(130, 22);  // wide enough for the whole address in this font
  m_macFld->setEnabled(false);
  auto button = [this](const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(text);
    b->setFixedSize(60, 22);
    return b;
  };
  m_releaseBtn = button(QStringLiteral("Release"));
  m_renewBtn = button(QStringLiteral("Renew"));
  m_refreshBtn = button(QStringLiteral("Refresh"));
  grid->addWidget(label(QStringLiteral("IP Address ")), 0, 0);
  grid->addWidget(m_ipFld, 0, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("Gateway ")), 0, 3);
  grid->addWidget(m_gatewayFld, 0, 4, 1, 2);
  grid->addWidget(label(QStringLiteral("DNS #1 ")), 0, 6);
  grid->addWidget(m_dns1Fld, 0, 7);
  grid->addWidget(m_releaseBtn, 0, 8);
  grid->addWidget(m_refreshBtn, 0, 9, Qt::AlignLeft);
  grid->addWidget(label(QStringLiteral("Subnet Mask ")), 1, 0);
  grid->addWidget(m_subnetFld, 1, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("DNS #2 ")), 1, 6);
  grid->addWidget(m_dns2Fld, 1, 7);
  grid->addWidget(m_renewBtn, 1, 8);
  grid->addWidget(label(QStringLiteral(" ")), 2, 0);
  grid->addWidget(label(QStringLiteral("System Admin Port ")), 3, 0);
  grid->addWidget(m_ipPortFld, 3, 1);
  // The hint repeats the limits given to portField for this field and has to change together with
  // them; the same holds for the web port's hint below.
  grid->addWidget(hint(QStringLiteral("(1024-65535)"), this), 3, 2);
  grid->addWidget(label(QStringLiteral("MAC Address ")), 3, 6);
  grid->addWidget(m_macFld, 3, 7);
  grid->addWidget(label(QStringLiteral("Web Access Port ")), 4, 0);
  grid->addWidget(m_phMgrPortFld, 4, 1);
  grid->addWidget(hint(QStringLiteral("(1-65535)"), this), 4, 2);
  grid->setColumnStretch(9, 1);
  boxLayout()->addWidget(ethernet);
  boxLayout()->addSpacing(5);
  boxLayout()->addStretch();

  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_baudRateComboBox, this);
    undoMediator()->registerComboBoxForUndoableSelects(m_DHCPComboBox, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_bModemInstalled, this);
  }
  // Every selection, the user's or a load's, runs the DHCP rule.
  connect(m_DHCPComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { dhcpChanged(index); });
  connect(m_releaseBtn, &QPushButton::clicked, this, [this] { leaseCommand(true); });
  connect(m_renewBtn, &QPushButton::clicked, this, [this] { leaseCommand(false); });
  // "Refresh" only reads 1104 again. The two lease buttons end in the same reading after their
  // command has been sent.
  connect(m_refreshBtn, &QPushButton::clicked, this, [this] { fetchAgain(kEthernet, "SysConfigCommPage"); });

  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : std::initializer_list<QWidget*>{m_baudRateComboBox, m_bModemInstalled, m_DHCPComboBox, m_ipFld,
                                                    m_subnetFld, m_gatewayFld, m_ipPortFld, m_dns1Fld, m_dns2Fld,
                                                    m_releaseBtn, m_renewBtn})
    policy->addComponent(w);
  // appStateChanged works on the DHCP list and the three buttons, so the page starts to follow the
  // state only when they exist.
  followAppState();
}

// ---------------------------------------------------------------- load and save

bool SysConfigCommPage::importPageDefaults() { return importDefaults({kBaud, kModem, kDhcp, kEthernet}); }

namespace {
// A present field read as a number: an empty one counts as zero.
qint64 numberOf(const FieldReader& in, const char* field) { return in.number(QLatin1String(field)).value_or(0); }
}  // namespace

// Takes one record and fills the controls of its program. With unsaved edits on the page the
// record is ignored, so that a late arrival cannot overwrite what the user has entered.
void SysConfigCommPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const bool supported = !progNotSupported(prog);
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  if (prog == kBaud && supported) {
    in.expect(logger(), 1);
    if (!in.has(QStringLiteral("01"))) return;
    // The code counts from 1 and the list from 0, so a held 2 selects index 1, the rate 9600. An
    // empty field counts as 0 and gives -1, which names no entry.
    const qint64 n = numberOf(in, "01");
    // A rate the list does not name keeps the list's choice and goes back as it was held; an
    // empty field has nothing to give back.
    const QString held = in.hex(QStringLiteral("01")).value_or(QString());
    if (!unshown().select(m_baudRateComboBox, n - 1, held)) {
      LOG4CXX_ERROR(logger(), "BaudRate from ZVK is invalid = index:  " << n);
      if (held.isEmpty()) unshown().forget(m_baudRateComboBox);
    }
  } else if (prog == kModem && supported) {
    in.expect(logger(), 1, FieldCountLevel::Debug);
    if (const std::optional<QString> hex = in.hex(QStringLiteral("01"))) unshown().check(m_bModemInstalled, *hex);
  } else if (prog == kDhcp) {
    in.expect(logger(), 1);
    if (!in.has(QStringLiteral("01"))) return;
    const qint64 n = numberOf(in, "01");
    // This program is looked at even when it is not supported. A code other than 0 is then shown
    // as "No" and a code held earlier is dropped, so that the next save does not bring it back.
    if (!supported && n != 0) {
      m_DHCPComboBox->setCurrentIndex(kDhcpNo);
      unshown().forget(m_DHCPComboBox);
    } else if (!unshown().select(m_DHCPComboBox, n, in.hex(QStringLiteral("01")).value_or(QString()))) {
      // No such choice: the list keeps its choice and the code goes back as it was held.
      LOG4CXX_ERROR(logger(), "DHCP from ZVK is invalid = index:  " << n);
    }
  } else if (prog == kEthernet && supported) {
    load1104(in);
  } else if (prog == kVoip) {
    // Support is not asked here, since the record only sets the flag. The modem boxes do not
    // change at once: they follow when enableProgControls next runs for 1102.
    in.expect(logger(), 4);
    if (const std::optional<QString> hex = in.hex(QStringLiteral("01"))) m_voipInstalled = *hex == QLatin1String("01");
  }
}

// Fills the Ethernet controls field by field. A field that the record lacks, or that byMod does
// not admit, is passed over and its control keeps the earlier value.
void SysConfigCommPage::load1104(const FieldReader& in) {
  const int fields = in.count();
  // This program's line also names the count it found.
  checkFieldCount(logger(), fields, QStringLiteral("1104"), 5, FieldCountLevel::Error, QStringLiteral(" - %1").arg(fields));
  const std::optional<ModProgInfo> mod = modRecord(kEthernet);
  struct Address {
    const char* field;
    QLineEdit* control;
    const char* logPrefix;
  };
  // The numbers are those of the record. The WAN address has 09, not 06, because 06 and 07 are the
  // ports and 08 the MAC address, which are read separately below.
  const Address addresses[] = {{"01", m_ipFld, "IPAddress: "}, {"02", m_subnetFld, "subnetMask: "},
                               {"03", m_gatewayFld, "gatewayMask: "}, {"04", m_dns1Fld, "dns1: "},
                               {"05", m_dns2Fld, "dns2: "}, {"09", m_wanIPFld, "wan: "}};
  for (const Address& a : addresses) {
    const std::optional<QByteArray> bytes = in.bytes(QLatin1String(a.field));
    if (!bytes || !byMod(mod, a.field)) continue;
    const std::optional<QString> text = addressText(*bytes);
    if (!text) {
      LOG4CXX_ERROR(logger(), "ProgItem 1104:  field " << a.field << " holds " << bytes->size()
                                                       << " bytes, too few for an address; shown empty");
      // The field is emptied rather than left alone, as the old address would otherwise look like
      // the one just read.
      a.control->clear();
      // The bytes go back as they were held while the field stays empty.
      unshown().note(a.control, QString::fromLatin1(bytes->toHex()), bytes->isEmpty());
      continue;
    }
    LOG4CXX_DEBUG(logger(), a.logPrefix << *text);
    a.control->setText(*text);
    // A full address replaces bytes held from an earlier short field. Without this, writeValues
    // would find those bytes and write them instead of the text now shown.
    unshown().forget(a.control);
  }
  const std::pair<const char*, QLineEdit*> ports[] = {{"06", m_ipPortFld}, {"07", m_phMgrPortFld}};
  for (const auto& [field, control] : ports)
    if (in.has(QLatin1String(field)) && byMod(mod, field)) control->setText(QString::number(numberOf(in, field)));
  const std::optional<QByteArray> mac = in.bytes(QStringLiteral("08"));
  if (mac && byMod(mod, "08")) {
    QStringList pairs;
    // Each byte becomes two capital digits and the pairs are joined by colons, so 00 1A 2B shows
    // as "00:1A:2B". The length is not checked: a shorter field shows fewer pairs.
    for (char byte : *mac) pairs << ZVKMsg::int2hex2(static_cast<unsigned char>(byte)).toUpper();
    m_macFld->setText(pairs.join(u':'));
  }
}

// Writes all four programs, whichever of them was edited. 1800 is left out, as it is only read.
void SysConfigCommPage::writeValues(PageFragment& out) {
  // The 1 added here is the counterpart of the 1 taken off in loadValues: index 1, the rate 9600,
  // is written as 2. A held code that the list could not show takes precedence over the index.
  writeRecord(out, kBaud).keptOr(QStringLiteral("01"), unshown(), m_baudRateComboBox, m_baudRateComboBox->currentIndex() + 1);
  writeRecord(out, kModem).hex(QStringLiteral("01"), unshown().flagOr(m_bModemInstalled));
  writeRecord(out, kDhcp).keptOr(QStringLiteral("01"), unshown(), m_DHCPComboBox, m_DHCPComboBox->currentIndex());
  FieldWriter w = writeRecord(out, kEthernet);
  const std::pair<const char*, QLineEdit*> addresses[] = {{"ipAddress: ", m_ipFld}, {"subnetMask: ", m_subnetFld},
                                                          {"gateway: ", m_gatewayFld}, {"dns1: ", m_dns1Fld},
                                                          {"dns2: ", m_dns2Fld}};
  // The field numbers are counted, not listed: the five addresses take 01 to 05 and the ports go
  // on with 06 and 07. The order of both lists is therefore the numbering of the record.
  int field = 1;
  auto address = [&](const char* prefix, QLineEdit* control, int number) {
    // Bytes held from a field too short for an address go out in their own length; filling them up
    // to four would change what the system had.
    if (const std::optional<QString> held = unshown().kept(control)) {
      w.ownLength(ZVKMsg::int2hex2(number), *held);
      return;
    }
    const QString hex = addressHex(control->text());
    for (int i = 0; i < 4; ++i) LOG4CXX_DEBUG(logger(), prefix << hex.mid(2 * i, 2));
    w.hex(ZVKMsg::int2hex2(number), hex);
  };
  for (const auto& [prefix, control] : addresses) address(prefix, control, field++);
  for (QLineEdit* port : {m_ipPortFld, m_phMgrPortFld}) w.number(ZVKMsg::int2hex2(field++), port->text().toInt());
  // Field 08 (the MAC address) is the system's own and never written.
  address("wan IP: ", m_wanIPFld, 9);
}

// ---------------------------------------------------------------- enabling and commands

void SysConfigCommPage::dhcpChanged(int index) {
  // The Ethernet fields are missing after clearPage, and the rule has nothing to work on then.
  if (!m_ipFld) return;
  // Leaving "Yes" drops the address shown under DHCP, so that it is not taken for one set by hand.
  // A change between "No" and "Yes with Manual IP" keeps the address. The previous index is needed
  // for this test and may be updated only afterwards.
  if (m_prevDHCPindex == kDhcpYes && index != kDhcpYes) m_ipFld->setText(QStringLiteral("0.0.0.0"));
  m_prevDHCPindex = index;
  // The 1104 controls depend on the DHCP choice, so their rule runs again after each change.
  enableProgControls(pagesEnabled(), kEthernet);
}

// Sets the three buttons while DHCP is in use. enableProgControls calls this for the two "Yes"
// choices and disables the buttons itself for "No".
void SysConfigCommPage::applyButtonRule(int dhcp) {
  // Three outcomes are possible: a command state sets the buttons, any other known state disables
  // them, and an unknown state or pending edits leave them as they are.
  const int state = currentAppState();
  if (isCommandState(state)) {
    // Pending edits first: the buttons act on what the system holds.
    if (isModified()) return;
    const bool ethernet = app() && app()->getConnectionType() == 2;
    m_refreshBtn->setEnabled(true);
    // "Release" needs the full "Yes", whereas "Renew" is also offered with a manual IP. Over an
    // Ethernet connection (type 2) both stay disabled and "Refresh" remains.
    m_releaseBtn->setEnabled(dhcp == kDhcpYes && !ethernet);
    m_renewBtn->setEnabled(!ethernet);
  } else if (isUnknownState(state)) {
    LOG4CXX_ERROR(logger(), "SysConfigCommPage:  unknown appstate");
  } else {
    for (QPushButton* b : {m_releaseBtn, m_renewBtn, m_refreshBtn}) b->setEnabled(false);
  }
}

// Applies the rules to the controls of one program. The caller's wish to enable is narrowed by
// whether the program is supported and then, for most fields, by the modification record.
void SysConfigCommPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!m_ipFld) return;
  if (enable) enable = !progNotSupported(progNumber);
  const std::optional<ModProgInfo> mod = modRecord(progNumber);
  if (progNumber == kBaud) {
    m_baudRateComboBox->setEnabled(enable);
  } else if (progNumber == kModem) {
    // The exchange of the two modem boxes does not depend on `enable`: a disabled page also shows
    // the box that fits the VoIP flag.
    m_modemGroup->setVisible(!m_voipInstalled);
    m_noModemGroup->setVisible(m_voipInstalled);
    if (!m_voipInstalled) m_bModemInstalled->setEnabled(enable && byMod(mod, "01"));
  } else if (progNumber == kDhcp) {
    m_DHCPComboBox->setEnabled(enable && byMod(mod, "01"));
    // An unsupported 1103 is put back to "No". The new selection runs dhcpChanged, which calls
    // this method once more, but for 1104, so it does not come back to this branch.
    if (!enable && progNotSupported(kDhcp) && m_DHCPComboBox->currentIndex() != kDhcpNo)
      m_DHCPComboBox->setCurrentIndex(kDhcpNo);
  } else if (progNumber == kEthernet) {
    QWidget* all[] = {m_ipFld,  m_subnetFld, m_gatewayFld, m_dns1Fld,    m_dns2Fld,  m_ipPortFld,
                      m_phMgrPortFld, m_macFld, m_wanIPFld, m_releaseBtn, m_renewBtn, m_refreshBtn};
    if (!enable) {
      for (QWidget* w : all) w->setEnabled(false);
      return;
    }
    // An unsupported 1103 counts as "No" whatever the list shows, which opens the address fields
    // for entry by hand.
    const int dhcp = progNotSupported(kDhcp) ? kDhcpNo : m_DHCPComboBox->currentIndex();
    // A list without a selection has index -1; the controls then stay as they are.
    if (dhcp < kDhcpNo || dhcp > kDhcpManualIp) return;
    // "No" opens all five addresses, "Yes with Manual IP" only this one, and "Yes" none of them,
    // each still subject to the modification record.
    m_ipFld->setEnabled(dhcp != kDhcpYes && byMod(mod, "01"));
    const std::pair<QLineEdit*, const char*> manual[] = {
        {m_subnetFld, "02"}, {m_gatewayFld, "03"}, {m_dns1Fld, "04"}, {m_dns2Fld, "05"}};
    for (const auto& [field, number] : manual) field->setEnabled(dhcp == kDhcpNo && byMod(mod, number));
    m_ipPortFld->setEnabled(byMod(mod, "06"));
    m_phMgrPortFld->setEnabled(byMod(mod, "07"));
    m_macFld->setEnabled(false);
    m_wanIPFld->setEnabled(false);
    if (dhcp == kDhcpNo)
      for (QPushButton* b : {m_releaseBtn, m_renewBtn, m_refreshBtn}) b->setEnabled(false);
    else
      applyButtonRule(dhcp);
  }
}

// Sets the buttons when the application state changes. In a command state the result matches
// applyButtonRule for both "Yes" choices, but here the DHCP list must also be enabled, and pending
// edits are not considered.
void SysConfigCommPage::appStateChanged(int state) {
  if (!m_releaseBtn) return;
  if (isCommandState(state)) {
    const int dhcp = m_DHCPComboBox->currentIndex();
    if (m_DHCPComboBox->isEnabled() && dhcp != kDhcpNo) {
      const bool ethernet = app() && app()->getConnectionType() == 2;
      m_refreshBtn->setEnabled(true);
      m_releaseBtn->setEnabled(!ethernet && dhcp == kDhcpYes);
      m_renewBtn->setEnabled(!ethernet);
    } else {
      for (QPushButton* b : {m_releaseBtn, m_renewBtn, m_refreshBtn}) b->setEnabled(false);
    }
  } else if (isUnknownState(state)) {
    LOG4CXX_ERROR(logger(), "SysConfigCommPage:  unknown appstate");
  } else {
    for (QPushButton* b : {m_releaseBtn, m_renewBtn, m_refreshBtn}) b->setEnabled(false);
  }
}

// Sends the command, waits for the system in a modal dialog and reads 1104 again, since the lease
// decides the addresses shown. A command that could not be sent ends in the log and shows no box
// here.
void SysConfigCommPage::leaseCommand(bool release) {
  if (!app()) return;
  const char* name = release ? "releaseDHCP" : "renewDHCP";
  ZVKData* data = app()->getZVKData();
  const bool sent = release ? data->releaseDHCP() : data->renewDHCP();
  if (sent) {
    LOG4CXX_DEBUG(logger(), "Send " << name << " succeeded");
    TimeoutDlg wait(frame(),
                    release ? QStringLiteral("Please wait for ZVK to release DHCP settings ...")
                            : QStringLiteral("Please wait for ZVK to renew DHCP settings ..."),
                    app(), app()->getSyncTimeServerTimeout());
    // The result of the wait is not used: 1104 is requested again after a timeout or a cancelled
    // wait too.
    commandUi().runWait(wait);
    fetchAgain(kEthernet, "SysConfigCommPage");
    return;
  }
  // A lost link is reported by the link's own error path.
  if (app()->getConnectResCode().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return;
  LOG4CXX_DEBUG(logger(), "Send " << name << " failed");
  const QString code = app()->getOperationResultCode();
  if (code.isEmpty()) return;
  if (code == QLatin1String("00"))
    LOG4CXX_ERROR(logger(), name << " error:  No ethernet connection.");
  else if (code == QLatin1String("01"))
    LOG4CXX_ERROR(logger(), name << " error:  DHCP not enabled.");
  else
    LOG4CXX_ERROR(logger(), name << " error:  unknown return code " << code);
}

void SysConfigCommPage::clearPage() {
  // The connection is cut before the pointers go, so that a later change of the list does not
  // reach dhcpChanged on a cleared page.
  if (m_DHCPComboBox) m_DHCPComboBox->disconnect(this);
  m_ipFld = m_ipPortFld = m_phMgrPortFld = m_subnetFld = m_gatewayFld = m_dns1Fld = m_dns2Fld = m_macFld =
      m_wanIPFld = nullptr;
  m_bModemInstalled = nullptr;
  m_baudRateComboBox = m_DHCPComboBox = nullptr;
  m_releaseBtn = m_renewBtn = m_refreshBtn = nullptr;
  m_modemGroup = m_noModemGroup = nullptr;
  m_voipInstalled = false;
  // A rebuilt list starts at "No", so the remembered index has to start there as well. Left at
  // "Yes", it would make the first change to another choice reset the address.
  m_prevDHCPindex = 0;
  SysConfigLivePage::clearPage();
}

}  // namespace zvk
