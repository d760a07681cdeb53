/*
 * Edits the SMTP (1105), POP3 (1106) and synchronization (1108) settings and runs the send test.
 * loadValues fills the controls from one record at a time and then applies the enabling rules, in
 * which SMTP governs authentication, authentication governs the POP3 log-in, and that log-in opens
 * the 1106 fields. writeSmtp and writePop3 serve both the full save and the shorter one before a
 * test. The test depends on a fixed order: save both programs, send them to the system, pause,
 * start the test, then show its outcome.
 */
#include "view/panes/sys/config/SysConfigEmailPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/config/SmtpTestOutcome.h"
#include "view/panes/sys/config/SysConfigCommandUi.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "SysConfigEmailPage")

const QString kSmtp = QStringLiteral("1105");
const QString kPop3 = QStringLiteral("1106");
const QString kSync = QStringLiteral("1108");
// Marks "no port" in 1105 and 1106. 1108 uses "0000" for the same purpose, so writePort takes the
// mark as a parameter.
const QString kNoPort = QStringLiteral("FFFF");
// A port field: the number typed, or `whenEmpty` for an empty field.
void writePort(FieldWriter& w, const QString& field, const QLineEdit* control, const QString& whenEmpty) {
  // The empty field needs its own case: toInt gives 0 for empty text, and the port would be
  // written as 0 instead of the mark.
  if (control->text().isEmpty())
    w.hex(field, whenEmpty);
  else
    w.number(field, control->text().toInt());
}
// Field 05 of 1105: 00 without authentication, 01 with it, 02 with the POP3 log-in as well.
int authCode(const QCheckBox* authentication, const QCheckBox* pop3) {
  // The POP3 box counts only while authentication is ticked: a tick left behind under an unticked
  // authentication gives 0, not 2.
  if (!authentication->isChecked()) return 0;
  return pop3->isChecked() ? 2 : 1;
}
}  // namespace

SysConfigEmailPage::SysConfigEmailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysConfigLivePage(area, tabSet), m_icon(createImageIcon(QStringLiteral("/checkicon.gif"))) {
  for (const QString& prog : {kSmtp, kPop3, kSync}) addProgNum(prog);
}

// A disabled box counts as off even when it is ticked. This carries a decision down the chain:
// with SMTP off the POP3 log-in box is disabled, and the 1106 rule then reads it as off although
// its tick is still there.
bool SysConfigEmailPage::isOn(const QCheckBox* box) { return box->isEnabled() && box->isChecked(); }

// ---------------------------------------------------------------- controls

QLineEdit* SysConfigEmailPage::textField(const QString& name, const QString& label, bool secret) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setFixedSize(280, 22);
  // One rule serves all text fields of the page, names and passwords alike: at most 48 characters,
  // all of them ASCII.
  const FieldRule rule(0, 48, QStringLiteral("\\p{ASCII}*"), QStringLiteral(" ASCII characters"), label);
  // Passwords echo a mask and never reach a message or a log line.
  installFieldRule(field, secret ? new PwdTextDocument(rule, field) : new TextFieldDocument(rule, field));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

QLineEdit* SysConfigEmailPage::portField(const QString& name, const QString& label, int maxLength, int minValue,
                                         int maxValue) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setFixedSize(80, 22);
  // The length limits the digits typed and the range limits the number. The two must fit together:
  // four digits with 9999 for the mail ports, five digits with 65535 for 1108.
  installFieldRule(field, new NumericFieldDocument(FieldRule(0, maxLength, QStringLiteral("[0-9]*"),
                                                             QStringLiteral(" Numeric Characters"), label),
                                                   field, minValue, maxValue));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

// Builds the three sections through small helpers, then connects the rules and the test button.
// The connections come last because the rules touch the controls of more than one section.
void SysConfigEmailPage::buildControls() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto check = [this](const QString& text, const QString& name) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
    return box;
  };
  const QMargins colInsets(25, 2, 2, 2);
  auto section = [this](const QString& title, int height) {
    auto* box = new QGroupBox(title, this);
    box->setMinimumSize(800, height);
    auto* grid = new QGridLayout(box);
    // The last column takes the spare width, so the labels and fields before it stay together at
    // the left when the window grows.
    grid->setColumnStretch(4, 1);
    boxLayout()->addWidget(box);
    return grid;
  };
  auto addLabel = [&](QGridLayout* grid, const QString& text, int row, int column) {
    QLabel* l = label(text);
    l->setContentsMargins(colInsets);
    grid->addWidget(l, row, column);
  };
  boxLayout()->addSpacing(5);

  // SMTP (1105)
  QGridLayout* smtp = section(QStringLiteral(" SMTP (1105) "), 200);
  m_bSMTPEnable = check(QStringLiteral("Enable"), QStringLiteral("SMTPEnable"));
  m_bEncryptChkbox = check(QStringLiteral("Encryption "), QStringLiteral("SMTPEncryption"));
  m_bAuthenticationChkbox = check(QStringLiteral("Authentication "), QStringLiteral("Authentication"));
  m_bPop3Chkbox = check(QStringLiteral("POP3 Login "), QStringLiteral("POP3Login"));
  m_SMTPServerNameFld = textField(QStringLiteral("SMTPServer"), QStringLiteral("SMTP Server Name"), false);
  m_SMTPUserNameFld = textField(QStringLiteral("SMTPUser"), QStringLiteral("SMTP User Name"), false);
  m_SMTPPwd1Fld = textField(QStringLiteral("SMTPPassword"), QStringLiteral("SMTP Password"), true);
  m_SMTPPwd2Fld = textField(QStringLiteral("SMTPConfirm"), QStringLiteral("SMTP Confirm Password"), true);
  m_SMTPSenderFld = textField(QStringLiteral("Sender"), QStringLiteral("Email"), false);
  m_SMTPReplyToFld = textField(QStringLiteral("ReplyTo"), QStringLiteral("Reply To"), false);
  m_SMTPPortFld = portField(QStringLiteral("SMTPPort"), QStringLiteral("SMTP Port "), 4, 0, 9999);
  m_testSMTPBtn = new QPushButton(QStringLiteral("Test Settings"), this);
  m_testSMTPBtn->setObjectName(QStringLiteral("TestSettings"));
  m_testSMTPBtn->setMinimumSize(80, 22);
  // Each row pairs a check box in column 0 with a label and a field in columns 1 and 2; the last
  // two rows have no box. The pairing is only a matter of layout: "Encryption" stands beside the
  // user name but does not govern it.
  const QList<QPair<QCheckBox*, QPair<QString, QLineEdit*>>> smtpRows{
      {m_bSMTPEnable, {QStringLiteral("Server Name "), m_SMTPServerNameFld}},
      {m_bEncryptChkbox, {QStringLiteral("User Name "), m_SMTPUserNameFld}},
      {m_bAuthenticationChkbox, {QStringLiteral("Password "), m_SMTPPwd1Fld}},
      {m_bPop3Chkbox, {QStringLiteral("Confirm Password "), m_SMTPPwd2Fld}},
      {nullptr, {QStringLiteral("Email "), m_SMTPSenderFld}},
      {nullptr, {QStringLiteral("Reply To "), m_SMTPReplyToFld}}};
  for (int row = 0; row < smtpRows.size(); ++row) {
    if (smtpRows[row].first) smtp->addWidget(smtpRows[row].first, row, 0);
    addLabel(smtp, smtpRows[row].second.first, row, 1);
    smtp->addWidget(smtpRows[row].second.second, row, 2);
  }
  addLabel(smtp, QStringLiteral("Port "), 0, 3);
  smtp->addWidget(m_SMTPPortFld, 0, 4, Qt::AlignLeft);
  smtp->addWidget(m_testSMTPBtn, 2, 4, Qt::AlignLeft);
  boxLayout()->addSpacing(5);

  // POP3 (1106)
  QGridLayout* pop3 = section(QStringLiteral(" POP3 (1106) "), 140);
  m_bPOP3EncryptChkbox = check(QStringLiteral("Encryption      "), QStringLiteral("POP3Encryption"));
  m_POP3ServerNameFld = textField(QStringLiteral("POP3Server"), QStringLiteral("POP3 Server Name"), false);
  m_POP3UserNameFld = textField(QStringLiteral("POP3User"), QStringLiteral("POP3 User Name"), false);
  m_POP3Pwd1Fld = textField(QStringLiteral("POP3Password"), QStringLiteral("POP3 Password"), true);
  m_POP3Pwd2Fld = textField(QStringLiteral("POP3Confirm"), QStringLiteral("POP3 Confirm Password"), true);
  m_POP3PortFld = portField(QStringLiteral("POP3Port"), QStringLiteral("POP3 Port "), 4, 0, 9999);
  pop3->addWidget(m_bPOP3EncryptChkbox, 0, 0);
  const QList<QPair<QString, QLineEdit*>> pop3Rows{{QStringLiteral("Server Name "), m_POP3ServerNameFld},
                                                   {QStringLiteral("User Name "), m_POP3UserNameFld},
                                                   {QStringLiteral("Password "), m_POP3Pwd1Fld},
                                                   {QStringLiteral("Confirm Password "), m_POP3Pwd2Fld}};
  for (int row = 0; row < pop3Rows.size(); ++row) {
    addLabel(pop3, pop3Rows[row].first, row, 1);
    pop3->addWidget(pop3Rows[row].second, row, 2);
  }
  addLabel(pop3, QStringLiteral("Port "), 0, 3);
  pop3->addWidget(m_POP3PortFld, 0, 4, Qt::AlignLeft);
  boxLayout()->addSpacing(5);

  // Email Notification Synchronization (1108)
  QGridLayout* sync = section(QStringLiteral(" Email Notification Synchronization (1108) "), 60);
  m_EmailResponseFld = textField(QStringLiteral("WANAddress"), QStringLiteral("WAN Address"), false);
  m_EmailResponsePortFld =
      portField(QStringLiteral("SyncPort"), QStringLiteral("Email Syncronization Port "), 5, 1, 65535);
  QLabel* wan = label(QStringLiteral("WAN Address "));
  wan->setContentsMargins(123, 2, 19, 2);
  sync->addWidget(wan, 0, 1);
  sync->addWidget(m_EmailResponseFld, 0, 2);
  addLabel(sync, QStringLiteral("Port "), 0, 3);
  sync->addWidget(m_EmailResponsePortFld, 0, 4, Qt::AlignLeft);
  boxLayout()->addSpacing(5);
  boxLayout()->addStretch();

  // The enabling rules follow the user's clicks, Enter and leaving a field.
  auto follow = [this](std::initializer_list<const char*> progs) {
    // The program numbers are copied into a list held by the slot, because the array behind an
    // initializer_list does not outlive the call. pagesEnabled() is asked at each signal, not once
    // when connecting.
    return [this, progs = QStringList(progs.begin(), progs.end())] {
      for (const QString& prog : progs) enableProgControls(pagesEnabled(), prog);
    };
  };
  // The clicked signal comes from the user's action and not from setChecked, so a load does not
  // raise it; loadValues therefore runs the rules itself at its end.
  connect(m_bSMTPEnable, &QCheckBox::clicked, this, follow({"1105"}));
  // These two boxes also decide about the 1106 fields. 1105 has to come first, since its rule
  // enables or disables the POP3 log-in box that the 1106 rule then reads.
  connect(m_bAuthenticationChkbox, &QCheckBox::clicked, this, follow({"1105", "1106"}));
  connect(m_bPop3Chkbox, &QCheckBox::clicked, this, follow({"1105", "1106"}));
  // The test button needs these texts filled in as the case requires, and the 1105 rule ends by
  // working out that button again.
  for (QLineEdit* f : {m_SMTPServerNameFld, m_SMTPUserNameFld, m_SMTPSenderFld, m_SMTPPortFld})
    connect(f, &QLineEdit::editingFinished, this, follow({"1105"}));
  for (QLineEdit* f : {m_POP3ServerNameFld, m_POP3UserNameFld, m_POP3PortFld})
    connect(f, &QLineEdit::editingFinished, this, follow({"1106"}));
  connect(m_testSMTPBtn, &QPushButton::clicked, this, [this] { testSettings(); });

  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_bSMTPEnable, m_bEncryptChkbox, m_bAuthenticationChkbox, m_bPop3Chkbox, m_SMTPServerNameFld,
           m_SMTPUserNameFld, m_SMTPPwd1Fld, m_SMTPPwd2Fld, m_SMTPSenderFld, m_SMTPReplyToFld, m_SMTPPortFld,
           m_bPOP3EncryptChkbox, m_POP3ServerNameFld, m_POP3UserNameFld, m_POP3Pwd1Fld, m_POP3Pwd2Fld,
           m_POP3PortFld, m_EmailResponseFld})
    policy->addComponent(w);
  // appStateChanged sets the test button from the contents of the other controls, so the page
  // starts to follow the state only when all of them exist.
  followAppState();
}

// ---------------------------------------------------------------- load

void SysConfigEmailPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits take precedence: a record that arrives meanwhile is ignored and does not replace
  // what the user has entered.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  if (progNotSupported(prog)) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  auto text = [&](const char* number, QLineEdit* control) {
    // A field missing from the record leaves the control unchanged, while a field that is present
    // but empty clears it.
    if (const std::optional<QString> value = in.dataString(QLatin1String(number))) control->setText(*value);
  };
  // A flag other than 00 and 01 shows unticked and goes back as it was held.
  auto box = [&](const char* number, QCheckBox* control) {
    if (const std::optional<QString> hex = in.hex(QLatin1String(number))) unshown().check(control, *hex);
  };
  // A port of "FFFF" (none) or of the given empty value shows an empty field.
  auto port = [&](const char* number, QLineEdit* control, int emptyValue) {
    const std::optional<QString> hex = in.hex(QLatin1String(number));
    if (!hex) return;
    bool ok = false;
    // The record holds the port in hexadecimal: 0019 is shown as 25. Text that is no such number
    // shows an empty field. The mail ports pass -1 as the empty value and so show 0000 as 0,
    // whereas 1108 passes 0 and shows it empty.
    const int value = hex->toInt(&ok, 16);
    if (hex->compare(kNoPort, Qt::CaseInsensitive) == 0 || !ok || value == emptyValue)
      control->clear();
    else
      control->setText(QString::number(value));
  };
  if (prog == kSmtp) {
    in.expect(logger(), 9);
    box("01", m_bSMTPEnable);
    text("02", m_SMTPServerNameFld);
    // "FFFF" (no port) empties the field: keeping the old port would save it back.
    port("03", m_SMTPPortFld, -1);
    box("04", m_bEncryptChkbox);
    if (const std::optional<QString> auth = in.hex(QStringLiteral("05"))) {
      // One code sets two boxes: 01 ticks authentication alone, 02 ticks both, and any other code
      // unticks both. authCode is the way back.
      m_bAuthenticationChkbox->setChecked(*auth == QLatin1String("01") || *auth == QLatin1String("02"));
      m_bPop3Chkbox->setChecked(*auth == QLatin1String("02"));
      // A code other than 00, 01 and 02 goes back as it was held while neither box changes.
      const QString written = ZVKMsg::int2hex2(authCode(m_bAuthenticationChkbox, m_bPop3Chkbox));
      // The code is noted for both boxes because field 05 is made from both. A held 07, for
      // example, unticks the two, for which authCode gives 0; writeSmtp returns the 07 only while
      // both boxes count as kept.
      unshown().noteWritten(m_bAuthenticationChkbox, *auth, written);
      unshown().noteWritten(m_bPop3Chkbox, *auth, written);
    }
    text("06", m_SMTPUserNameFld);
    // The one password of the record fills both fields, so that the comparison before a save
    // succeeds as long as the user changes neither.
    text("07", m_SMTPPwd1Fld);
    text("07", m_SMTPPwd2Fld);
    text("08", m_SMTPSenderFld);
    text("09", m_SMTPReplyToFld);
  } else if (prog == kPop3) {
    in.expect(logger(), 5);
    text("01", m_POP3ServerNameFld);
    port("02", m_POP3PortFld, -1);
    box("03", m_bPOP3EncryptChkbox);
    text("04", m_POP3UserNameFld);
    text("05", m_POP3Pwd1Fld);
    // As with SMTP, the confirmation is filled from the same field, so an untouched pair matches.
    text("05", m_POP3Pwd2Fld);
  } else if (prog == kSync) {
    in.expect(logger(), 2);
    text("01", m_EmailResponseFld);
    port("02", m_EmailResponsePortFld, 0);
  }
  // Values loaded (a Default, a retrieve) follow the enabling rules as the user's clicks do:
  // mail switched off by them greys its fields, switched on opens them.
  for (const QString& p : {kSmtp, kPop3, kSync}) enableProgControls(pagesEnabled(), p);
}

// ---------------------------------------------------------------- enabling

void SysConfigEmailPage::enableProgControls(bool enable, const QString& progNumber) {
  // The controls are missing before buildControls and after clearPage; this box stands for all of
  // them.
  if (!m_bSMTPEnable) return;
  // A program that is not supported is treated as disabled, whatever the caller asks for.
  if (enable) enable = !progNotSupported(progNumber);
  const std::optional<ModProgInfo> mod = modRecord(progNumber);
  if (progNumber == kSmtp) {
    QWidget* dependants[] = {m_SMTPServerNameFld, m_SMTPPortFld,  m_bEncryptChkbox,   m_bAuthenticationChkbox,
                             m_bPop3Chkbox,       m_SMTPUserNameFld, m_SMTPPwd1Fld, m_SMTPPwd2Fld,
                             m_SMTPSenderFld,     m_SMTPReplyToFld};
    // Three cases follow: the program is disabled, a modification record limits single fields, or
    // there is no such record and the check boxes alone decide.
    if (!enable) {
      m_bSMTPEnable->setEnabled(false);
      for (QWidget* w : dependants) w->setEnabled(false);
    } else if (mod) {
      m_bSMTPEnable->setEnabled(byMod(mod, "01"));
      // isOn also asks whether the box is enabled, so the line above has to come first. The same
      // order holds below for authentication, which is enabled before it is read.
      if (!isOn(m_bSMTPEnable)) {
        for (QWidget* w : dependants) w->setEnabled(false);
      } else {
        m_SMTPServerNameFld->setEnabled(byMod(mod, "02"));
        m_SMTPPortFld->setEnabled(byMod(mod, "03"));
        m_bEncryptChkbox->setEnabled(byMod(mod, "04"));
        m_bAuthenticationChkbox->setEnabled(byMod(mod, "05"));
        const bool auth = isOn(m_bAuthenticationChkbox);
        m_bPop3Chkbox->setEnabled(auth && byMod(mod, "05"));
        // In this case the user name and passwords follow authentication alone. Only the case
        // without a modification record also closes them for the POP3 log-in.
        m_SMTPUserNameFld->setEnabled(auth && byMod(mod, "06"));
        m_SMTPPwd1Fld->setEnabled(auth && byMod(mod, "07"));
        m_SMTPPwd2Fld->setEnabled(auth && byMod(mod, "07"));
        m_SMTPSenderFld->setEnabled(byMod(mod, "08"));
        m_SMTPReplyToFld->setEnabled(byMod(mod, "09"));
      }
    } else {
      // Without a modification record the SMTP box itself is open, and the rest follows from the
      // ticks.
      m_bSMTPEnable->setEnabled(true);
      const bool active = isOn(m_bSMTPEnable);
      for (QWidget* w : {static_cast<QWidget*>(m_SMTPServerNameFld), static_cast<QWidget*>(m_SMTPPortFld),
                         static_cast<QWidget*>(m_bEncryptChkbox), static_cast<QWidget*>(m_bAuthenticationChkbox),
                         static_cast<QWidget*>(m_SMTPSenderFld), static_cast<QWidget*>(m_SMTPReplyToFld)})
        w->setEnabled(active);
      // Read after the loop, which has just enabled or disabled this box: with SMTP off it is
      // disabled, so `auth` is false and the log-in fields close as well.
      const bool auth = isOn(m_bAuthenticationChkbox);
      m_bPop3Chkbox->setEnabled(auth);
      // With the POP3 log-in the system signs in with the POP3 account instead.
      const bool smtpLogin = auth && !isOn(m_bPop3Chkbox);
      for (QLineEdit* f : {m_SMTPUserNameFld, m_SMTPPwd1Fld, m_SMTPPwd2Fld}) f->setEnabled(smtpLogin);
    }
    // Comes last, because the button's rule asks whether the boxes set above are enabled as well
    // as ticked.
    m_testSMTPBtn->setEnabled(enableTestSettingBtn());
  } else if (progNumber == kPop3) {
    const std::pair<QWidget*, const char*> controls[] = {
        {m_POP3ServerNameFld, "01"}, {m_POP3PortFld, "02"}, {m_bPOP3EncryptChkbox, "03"},
        {m_POP3UserNameFld, "04"},   {m_POP3Pwd1Fld, "05"}, {m_POP3Pwd2Fld, "05"}};
    // The whole section is open only while the POP3 log-in is ticked and enabled, so the result
    // relies on the 1105 rule having set that box. Both password fields share field 05 of the
    // modification record.
    const bool pop3 = enable && isOn(m_bPop3Chkbox);
    for (const auto& [control, field] : controls) control->setEnabled(pop3 && byMod(mod, field));
  } else if (progNumber == kSync) {
    m_EmailResponseFld->setEnabled(enable && byMod(mod, "01"));
    m_EmailResponsePortFld->setEnabled(enable && byMod(mod, "02"));
    m_testSMTPBtn->setEnabled(enableTestSettingBtn());
  }
}

// Tells whether a test can start: the state must admit commands, SMTP must be on, and server name,
// port and sender must be filled in. Passwords are not asked for, so an empty one does not hold
// the button back.
bool SysConfigEmailPage::enableTestSettingBtn() {
  if (!isCommandState(currentAppState())) return false;
  if (!isOn(m_bSMTPEnable)) return false;
  bool smtpOK = !m_SMTPServerNameFld->text().isEmpty() && !m_SMTPPortFld->text().isEmpty() &&
                !m_SMTPSenderFld->text().isEmpty();
  // The SMTP user name is required only when the SMTP account signs in. With the POP3 log-in the
  // server, port and user name of the POP3 section are required instead.
  if (m_bAuthenticationChkbox->isChecked() && !isOn(m_bPop3Chkbox)) smtpOK = smtpOK && !m_SMTPUserNameFld->text().isEmpty();
  if (isOn(m_bPop3Chkbox))
    return smtpOK && !m_POP3ServerNameFld->text().isEmpty() && !m_POP3PortFld->text().isEmpty() &&
           !m_POP3UserNameFld->text().isEmpty();
  return smtpOK;
}

void SysConfigEmailPage::appStateChanged(int state) {
  (void)state;
  // The state handed in is not used, as enableTestSettingBtn asks for the current one itself. The
  // pointer is null on a cleared page.
  if (m_testSMTPBtn) m_testSMTPBtn->setEnabled(enableTestSettingBtn());
}

// ---------------------------------------------------------------- saving

bool SysConfigEmailPage::checkSmtpPassword() {
  // A mismatch shows an error box, and the false returned makes the caller give up its save before
  // anything is written.
  if (m_SMTPPwd1Fld->text() == m_SMTPPwd2Fld->text()) return true;
  commandUi().showBox(frame(), QStringLiteral("SMTP Password Error"),
                      QStringLiteral("SMTP Confirm Password entry does not match Password entry"),
                      SysConfigCommandUi::Box::Error, QIcon());
  return false;
}

bool SysConfigEmailPage::checkPop3Password() {
  if (m_POP3Pwd1Fld->text() == m_POP3Pwd2Fld->text()) return true;
  commandUi().showBox(frame(), QStringLiteral("POP3 Password Error"),
                      QStringLiteral("POP3 Confirm Password entry does not match Password entry"),
                      SysConfigCommandUi::Box::Error, QIcon());
  return false;
}

void SysConfigEmailPage::writeSmtp(PageFragment& out) const {
  // Field 05 depends on two boxes, so the held code is returned only while both count as kept.
  // Once either has changed, the code is worked out from the ticks again.
  const std::optional<QString> heldAuth = unshown().kept(m_bAuthenticationChkbox);
  const bool authKept = heldAuth && unshown().isKept(m_bPop3Chkbox);
  FieldWriter w = writeRecord(out, kSmtp);
  // A flag held in a form the box cannot show takes precedence over the tick, here and for the
  // encryption in field 04.
  w.hex(QStringLiteral("01"), unshown().flagOr(m_bSMTPEnable)).text(QStringLiteral("02"), m_SMTPServerNameFld->text());
  writePort(w, QStringLiteral("03"), m_SMTPPortFld, kNoPort);
  w.hex(QStringLiteral("04"), unshown().flagOr(m_bEncryptChkbox))
      .hex(QStringLiteral("05"), authKept ? *heldAuth : ZVKMsg::int2hex2(authCode(m_bAuthenticationChkbox, m_bPop3Chkbox)))
      .text(QStringLiteral("06"), m_SMTPUserNameFld->text())
      .text(QStringLiteral("07"), m_SMTPPwd1Fld->text())
      .text(QStringLiteral("08"), m_SMTPSenderFld->text())
      .text(QStringLiteral("09"), m_SMTPReplyToFld->text());
}

// Writes all five fields even when the section is disabled, so the POP3 settings are kept while
// the log-in is switched off. Only the first password field is written; callers have compared it
// with the confirmation before.
void SysConfigEmailPage::writePop3(PageFragment& out) const {
  FieldWriter w = writeRecord(out, kPop3);
  w.text(QStringLiteral("01"), m_POP3ServerNameFld->text());
  writePort(w, QStringLiteral("02"), m_POP3PortFld, kNoPort);
  w.hex(QStringLiteral("03"), unshown().flagOr(m_bPOP3EncryptChkbox))
      .text(QStringLiteral("04"), m_POP3UserNameFld->text())
      .text(QStringLiteral("05"), m_POP3Pwd1Fld->text());
}

void SysConfigEmailPage::writeValues(PageFragment& out) {
  writeSmtp(out);
  writePop3(out);
  FieldWriter w = writeRecord(out, kSync);
  w.text(QStringLiteral("01"), m_EmailResponseFld->text());
  // An empty port of 1108 is written as zero, which loadValues shows as an empty field again.
  writePort(w, QStringLiteral("02"), m_EmailResponsePortFld, QStringLiteral("0000"));
}

// With nothing to save the method reports success. Otherwise the field rules and both password
// pairs must pass before the base class does the actual saving.
bool SysConfigEmailPage::saveValues() {
  if (!wantsSave()) return true;
  // The checks stop at the first failure, so at most one of the two password boxes appears. Both
  // pairs are compared even when their fields are disabled, because they are written in that case
  // too.
  if (!verifyFields() || !checkSmtpPassword() || !checkPop3Password()) return false;
  return SysConfigLivePage::saveValues();
}

// The shorter save before a test: it applies the same checks as saveValues but puts only 1105 and
// 1106 into the fragment. A page without changes returns true, so a test can be repeated without
// an edit.
bool SysConfigEmailPage::saveSmtpValues() {
  if (!wantsSave()) return true;
  if (!verifyFields() || !checkSmtpPassword() || !checkPop3Password()) return false;
  // The fragment needs the name of its group; a page without a tab set takes the name from the
  // catalogue.
  PageFragment fragment(tabSet() ? tabSet()->getGroupName() : QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSCONFIG));
  writeSmtp(fragment);
  writePop3(fragment);
  // The logged copy masks the passwords.
  LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
  // The result is false when there is no configuration area or when it does not take the values;
  // testSettings then stops before sending anything.
  const bool taken = configArea() && configArea()->updateProgItem({kSmtp, kPop3}, fragment.toBytes());
  // The page stays modified: edits of 1108 are not part of this save and wait for the next.
  if (taken)
    LOG4CXX_DEBUG(logger(), "Saved 1105, 1106 values on SysConfigEmailPage");
  else
    LOG4CXX_ERROR(logger(), "1105, 1106 Values did not get saved from SysConfigEmailPage");
  return taken;
}

// ---------------------------------------------------------------- the test

void SysConfigEmailPage::testSettings() {
  // The test command carries no settings from the page, so the values on screen must first be
  // saved and then sent to the system. A failure at any of these steps ends the test before it
  // begins.
  if (!app() || !saveSmtpValues()) return;
  if (!sendNow(kSmtp, "SysConfigEmailPage")) return;
  // The POP3 settings matter to the test only when the log-in uses them, so 1106 is sent only
  // then.
  if (isOn(m_bPop3Chkbox) && !sendNow(kPop3, "SysConfigEmailPage")) return;
  // The system needs some time between the settings just sent and the test command.
  commandUi().pause(TEST_PAUSE_MS);
  const QString title = QStringLiteral("SMTP Test");
  using Box = SysConfigCommandUi::Box;
  // True means that the test was started, not that it passed; the outcome comes from the dialog
  // that waits for it.
  if (app()->getZVKData()->testSMTPSettings()) {
    TestSMTPDlg wait(frame(), app(), TEST_SECONDS);
    int result = commandUi().runWait(wait);
    // A lost link overrides whatever the dialog returned, even a 0 for a passed test: 2 is the
    // result that smtpTestOutcome explains as a lost link.
    if (!isConnected()) result = 2;
    LOG4CXX_ERROR(logger(), "TestSMTP result: " << result);
    const SmtpTestOutcome outcome = smtpTestOutcome(result);
    // A result without a message ends the test without a box.
    if (outcome.message.isEmpty()) return;
    // An error takes precedence over the icon, so the check mark can appear only for an outcome
    // that is no error.
    const Box kind = outcome.error ? Box::Error : (outcome.withIcon ? Box::Passed : Box::Information);
    commandUi().showBox(frame(), title, outcome.message, kind, m_icon);
    return;
  }
  // From here on the test could not be started. While the link stands, the box names the missing
  // Ethernet connection, except after the code FF, for which no box is shown here.
  if (isConnected()) {
    if (app()->getConnectResCode().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return;
    commandUi().showBox(frame(), title, QStringLiteral("SMTP Send Failed: \nNo Ethernet Connection."), Box::Error,
                        QIcon());
    return;
  }
  // Without a link the error text of the connection is shown if there is one, and the session is
  // then closed in either case.
  const QString error = app()->getSerialErrorMsg();
  if (!error.isEmpty()) commandUi().showBox(frame(), title, error, Box::Error, QIcon());
  app()->disconnectZVK(false);
}

void SysConfigEmailPage::clearPage() {
  // Only the pointers are reset; no widget is deleted here. The null values are what
  // enableProgControls and appStateChanged test before they touch a control, so a field added to
  // the page belongs in these lists too.
  for (QLineEdit** f : {&m_POP3ServerNameFld, &m_POP3UserNameFld, &m_POP3Pwd1Fld, &m_POP3Pwd2Fld, &m_POP3PortFld,
                        &m_SMTPServerNameFld, &m_SMTPUserNameFld, &m_SMTPPwd1Fld, &m_SMTPPwd2Fld, &m_SMTPSenderFld,
                        &m_SMTPReplyToFld, &m_SMTPPortFld, &m_EmailResponseFld, &m_EmailResponsePortFld})
    *f = nullptr;
  for (QCheckBox** b : {&m_bPOP3EncryptChkbox, &m_bSMTPEnable, &m_bEncryptChkbox, &m_bAuthenticationChkbox,
                        &m_bPop3Chkbox})
    *b = nullptr;
  m_testSMTPBtn = nullptr;
  // The base class clears its part last, when this page no longer refers to any of its controls.
  SysConfigLivePage::clearPage();
}

}  // namespace zvk
