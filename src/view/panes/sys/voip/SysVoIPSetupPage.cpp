/*
 * Shows three numbered records as rows of fields and writes them back together in one fragment.
 * loadValues fills the fields record by record, but only while the page has no edits, so a late
 * record can't overwrite typing. saveValues checks the focused field and the RTP start, brings the
 * range end up to date and only then lets writeValues read the fields. m_udpStartPort is the start
 * last dealt with, which tells startChanged whether the end must be worked out again.
 */
#include "view/panes/sys/voip/SysVoIPSetupPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/voip/SysVoIPAddress.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysVoIPSetupPage")

namespace {
const QString kPorts = QStringLiteral("1801");
const QString kOptions = QStringLiteral("1802");
const QString kQoS = QStringLiteral("1803");
const QString kNumeric = QStringLiteral(" Numeric Characters");

// A value of 0 is shown as an empty field, and numberOf turns an empty field back into 0, so an
// unset port or expiry survives a load and a save. The DSCP fields bypass this, as 0 is a real
// mark there.
QString shownNumber(qint64 value) { return value == 0 ? QString() : QString::number(value); }
int numberOf(const QLineEdit* field) { return field->text().isEmpty() ? 0 : field->text().toInt(); }
}  // namespace

SysVoIPSetupPage::SysVoIPSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet) : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kPorts);
  addProgNum(kOptions);
  addProgNum(kQoS);
}

// Each box is a grid of one row, so the column passed to label and numeric is the place from left
// to right. The last label's column takes the spare width, which keeps the row packed to the left.
void SysVoIPSetupPage::buildControls() {
  boxLayout()->addSpacing(5);
  QFont rangeFont(QStringLiteral("Arial"), 9);
  auto section = [this](const char* title) {
    auto* box = new QGroupBox(QLatin1String(title), this);
    box->setFixedHeight(70);
    box->setMinimumWidth(800);
    auto* grid = new QGridLayout(box);
    boxLayout()->addWidget(box);
    return std::pair{box, grid};
  };
  auto label = [&](QGroupBox* box, QGridLayout* grid, int col, const QString& text, int inset, bool range) {
    auto* l = new QLabel(text, box);
    if (range) l->setFont(rangeFont);
    l->setContentsMargins(inset, 0, 0, 0);
    // Font and inset both change the size hint, so the width is taken after they are set.
    l->setMinimumWidth(l->sizeHint().width());
    grid->addWidget(l, 0, col, Qt::AlignLeft);
  };
  // The name serves as object name and as the label in the field's rule. A minLen of 0 allows an
  // empty field, as for ports and expiry; the DSCP fields need a digit.
  auto numeric = [this](QGroupBox* box, QGridLayout* grid, int col, const char* name, int minLen, int maxLen, int low,
                        int high, int width) {
    auto* f = new QLineEdit(box);
    f->setObjectName(QLatin1String(name));
    f->setFixedSize(width, 22);
    installFieldRule(f, new NumericFieldDocument(FieldRule(minLen, maxLen, QStringLiteral("[0-9]*"), kNumeric,
                                                           QLatin1String(name), true),
                                                 f, low, high));
    if (undoMediator()) undoMediator()->registerDocument(f, this);
    grid->addWidget(f, 0, col, Qt::AlignLeft);
    return f;
  };

  auto [ports, pGrid] = section(" SIP Ports (1801) ");
  label(ports, pGrid, 0, QStringLiteral("SIP UDP Port "), 0, false);
  m_sipUdpFld = numeric(ports, pGrid, 1, "SIP UDP Port ", 0, 5, 1024, 65535, 80);
  label(ports, pGrid, 2, QStringLiteral("(1024-65535)"), 0, true);
  label(ports, pGrid, 3, QStringLiteral("RTP Range Start "), 25, false);
  // The range end (start + 191) must fit its two bytes, so the start stops at 65344.
  m_udpStartFld = numeric(ports, pGrid, 4, "RTP Range Start ", 0, 5, 1024, kMaxRtpStart, 80);
  label(ports, pGrid, 5, QStringLiteral("(1024-%1)").arg(kMaxRtpStart), 0, true);
  label(ports, pGrid, 6, QStringLiteral("RTP Range End "), 25, false);
  // The end is derived, so the field is read-only and has no rule or undo; only startChanged and
  // loadValues set its text.
  m_udpEndFld = new QLineEdit(ports);
  m_udpEndFld->setObjectName(QStringLiteral("RTP Range End "));
  m_udpEndFld->setFixedSize(80, 22);
  m_udpEndFld->setReadOnly(true);
  pGrid->addWidget(m_udpEndFld, 0, 7, Qt::AlignLeft);
  label(ports, pGrid, 8, QStringLiteral("(1088-65535)"), 0, true);
  pGrid->setColumnStretch(8, 1);
  // Enter arrives through this signal and leaving the field through the event filter. A setText in
  // code triggers neither, so loadValues has to fill in the end itself.
  connect(m_udpStartFld, &QLineEdit::returnPressed, this, &SysVoIPSetupPage::startChanged);
  m_udpStartFld->installEventFilter(this);

  auto [options, oGrid] = section(" SIP Options (1802) ");
  label(options, oGrid, 0, QStringLiteral("Multicast IP Address "), 0, false);
  m_multicastFld = new QLineEdit(options);
  m_multicastFld->setObjectName(QStringLiteral("Multicast IP Address "));
  m_multicastFld->setFixedSize(100, 22);
  installFieldRule(m_multicastFld, new FormattedTextFieldDocument(
                                       FieldRule(0, 15, QStringLiteral("[0-9.]*"), QStringLiteral(" ip characters"),
                                                 QStringLiteral("Address"), true),
                                       m_multicastFld,
                                       QStringLiteral("{0,number,integer}.{1,number,integer}.{2,number,integer}."
                                                      "{3,number,integer}"),
                                       {239, 255, 255, 255}, {224, 0, 0, 0}));
  if (undoMediator()) undoMediator()->registerDocument(m_multicastFld, this);
  oGrid->addWidget(m_multicastFld, 0, 1, Qt::AlignLeft);
  label(options, oGrid, 2, QStringLiteral("SIP Registration Expiry "), 25, false);
  m_sipRegExpireFld = numeric(options, oGrid, 3, "SIP Registration Expiry ", 0, 3, 30, 999, 80);
  label(options, oGrid, 4, QStringLiteral("(30-999 seconds)"), 0, true);
  oGrid->setColumnStretch(4, 1);

  auto [qos, qGrid] = section(" SIP QoS (1803) ");
  label(qos, qGrid, 0, QStringLiteral("SIP DSCP Value "), 0, false);
  m_SIPDSCPFld = numeric(qos, qGrid, 1, "SIP DSCP Value ", 1, 2, 0, 63, 40);
  label(qos, qGrid, 2, QStringLiteral("(0-63)"), 0, true);
  label(qos, qGrid, 3, QStringLiteral("RTP DSCP Value "), 76, false);
  m_RTPDSCPFld = numeric(qos, qGrid, 4, "RTP DSCP Value ", 1, 2, 0, 63, 40);
  label(qos, qGrid, 5, QStringLiteral("(0-63)"), 0, true);
  qGrid->setColumnStretch(5, 1);
  // These fields may not be empty, so they start at 0 in case no record is loaded.
  m_SIPDSCPFld->setText(QStringLiteral("0"));
  m_RTPDSCPFld->setText(QStringLiteral("0"));
  boxLayout()->addStretch();
}

// The event is only watched: the base class still receives it and decides the result.
bool SysVoIPSetupPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_udpStartFld && event->type() == QEvent::FocusOut) startChanged();
  return ZVKPage::eventFilter(watched, event);
}

// Does nothing for a start already dealt with, so Enter followed by leaving the field is harmless.
// A new start of 30000 gives an end of 30191.
void SysVoIPSetupPage::startChanged() {
  const int start = numberOf(m_udpStartFld);
  if (start == m_udpStartPort) return;
  m_udpStartPort = start;
  m_udpEndFld->setText(QString::number(start + kRtpRangeSize));
}

void SysVoIPSetupPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  // An absent field reads as -1 and leaves its control alone, so a partial record changes only
  // what it holds.
  auto number = [&](const char* field) { return in.number(QLatin1String(field)).value_or(-1); };
  if (prog == kPorts) {
    in.expect(logger(), 5);
    if (number("01") >= 0) m_sipUdpFld->setText(shownNumber(number("01")));
    if (number("04") >= 0) {
      m_udpStartFld->setText(shownNumber(number("04")));
      // Remembering the loaded start keeps startChanged from taking it for a new one, so the end
      // read from field 05 stays until the start is edited.
      m_udpStartPort = static_cast<int>(number("04"));
    }
    if (number("05") >= 0) m_udpEndFld->setText(shownNumber(number("05")));
  } else if (prog == kOptions) {
    in.expect(logger(), 1);
    if (const auto address = in.bytes(QStringLiteral("01"))) {
      const QString text = voipaddress::fromBytes(*address);
      LOG4CXX_DEBUG(logger(), "IPAddress: " << text);
      m_multicastFld->setText(text);
    }
    if (number("02") >= 0) m_sipRegExpireFld->setText(shownNumber(number("02")));
  } else if (prog == kQoS) {
    in.expect(logger(), 2);
    if (number("01") >= 0) m_SIPDSCPFld->setText(QString::number(number("01")));
    if (number("02") >= 0) m_RTPDSCPFld->setText(QString::number(number("02")));
  }
}

bool SysVoIPSetupPage::saveValues() {
  if (!isModified()) return true;
  QWidget* focused = focusWidget();
  // A save can come while the cursor is still in a field, before the check made on leaving it, so
  // that check is run here.
  for (QLineEdit* field : {m_sipUdpFld, m_udpStartFld, m_multicastFld, m_sipRegExpireFld, m_SIPDSCPFld, m_RTPDSCPFld}) {
    if (field != focused || !field->isEnabled()) continue;
    auto* verifier = field->findChild<TextFieldInputVerifier*>();
    if (verifier && !verifier->shouldYieldFocus(field)) return false;
  }
  // A loaded start whose range end would pass 65535 is refused as a typed one is.
  if (numberOf(m_udpStartFld) > kMaxRtpStart) {
    // A start of 65345 would give 65536, one more than two bytes hold. The verifier's answer isn't
    // used: the save is refused even without a verifier.
    auto* verifier = m_udpStartFld->findChild<TextFieldInputVerifier*>();
    if (verifier) verifier->shouldYieldFocus(m_udpStartFld);
    return false;
  }
  // Must come before writeValues, which takes the end from its field and doesn't work it out.
  startChanged();
  PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSVOIP), QStringLiteral("3"));
  writeValues(fragment);
  const bool taken = commitFragment(fragment);
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

// Writes all three records whichever field was edited, with empty number fields as 0.
void SysVoIPSetupPage::writeValues(PageFragment& out) {
  writeRecord(out, kPorts)
      .number(QStringLiteral("01"), numberOf(m_sipUdpFld))
      .number(QStringLiteral("04"), numberOf(m_udpStartFld))
      .number(QStringLiteral("05"), numberOf(m_udpEndFld));
  writeRecord(out, kOptions)
      .hex(QStringLiteral("01"), voipaddress::toHex(m_multicastFld->text(), "ipAddress: "))
      .number(QStringLiteral("02"), numberOf(m_sipRegExpireFld));
  writeRecord(out, kQoS)
      .number(QStringLiteral("01"), numberOf(m_SIPDSCPFld))
      .number(QStringLiteral("02"), numberOf(m_RTPDSCPFld));
}

// Only the QoS record switches controls. The null test covers a call before buildControls, which
// makes the two DSCP fields together, so testing one is enough. An unsupported record stays
// disabled whatever enable says.
void SysVoIPSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  if (progNumber != kQoS || !m_SIPDSCPFld) return;
  const bool on = enable && !(app() && app()->isProgNotSupported(progNumber));
  m_SIPDSCPFld->setEnabled(on);
  m_RTPDSCPFld->setEnabled(on);
}

}  // namespace zvk
