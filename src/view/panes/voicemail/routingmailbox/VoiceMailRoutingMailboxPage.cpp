/*
 * Edits one routing mailbox at a time: its type, name and prompts, and the options that belong to
 * the type. buildControls makes all option boxes hidden, and typeChanged shows the one that fits
 * the type and renews focus order and enabling. loadValues takes one program item per call and
 * remembers stored ports and mailbox numbers, so their extensions can be shown again when
 * numbering programs 1311, 1315 or 1317 arrive. What a control cannot show is noted in unshown()
 * and goes back in writeValues. saveValues checks the input, has the fragments written and hands
 * them to the configuration area.
 */
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailSaveSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "VoiceMailRoutingMailboxPage")

namespace {
const QString k1311 = QStringLiteral("1311");
const QString k1315 = QStringLiteral("1315");
const QString k1317 = QStringLiteral("1317");
const QString kSetup = QStringLiteral("4221");
const QString kRouting = QStringLiteral("4222");
const QString kAnnc = QStringLiteral("4223");
const QString kDir = QStringLiteral("4224");
const QString kDist = QStringLiteral("4225");
// Extensions are turned into ports and back through these same two programs, so a value shown from
// a port finds its way back on save.
const QStringList kPorts{k1311, k1315};
const QString kDigits = QStringLiteral("[0-9]*");
// Written for a field that gives no port; isNoPort recognises it on loading in upper or lower
// case.
const QString kNone = QStringLiteral("FFFF");

bool isNoPort(const QString& hex) { return hex.compare(QLatin1String("ffff"), Qt::CaseInsensitive) == 0; }

// The field's number, or the value an empty field stands for.
int numberOr(const QLineEdit* field, int empty) {
  // An empty text fails the conversion, which is what selects the fallback: an empty dial action
  // table field, for instance, is saved as 1.
  bool ok = false;
  const int value = field->text().toInt(&ok);
  return ok ? value : empty;
}

QGroupBox* titledBox(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setMaximumWidth(800);
  // gridOf casts the layout of a box to QGridLayout without a check, so boxes passed to it or to
  // place must come from here.
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(4);
  return box;
}

QGridLayout* gridOf(QGroupBox* box) { return static_cast<QGridLayout*>(box->layout()); }

// A label, its control and its unit, in the row from the column on (later pairs stand off).
void place(QGroupBox* box, int row, int column, const QString& label, QWidget* control, const QString& unit = {}) {
  // A pair takes three grid columns: label, control and unit. Callers therefore start their pairs
  // at columns such as 0, 3 and 6, and a pair without a unit leaves its third column free.
  QGridLayout* grid = gridOf(box);
  if (!label.isEmpty()) {
    auto* l = new QLabel(label, box);
    l->setContentsMargins(column == 0 ? 1 : 25, 0, 0, 0);
    l->setBuddy(control);
    grid->addWidget(l, row, column);
  }
  grid->addWidget(control, row, column + 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, box), row, column + 2);
}
}  // namespace

VoiceMailRoutingMailboxPage::VoiceMailRoutingMailboxPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  // The numbering programs are registered beside the page's own ones, since loadValues has work to
  // do for them too.
  for (const QString& prog : {k1311, k1315, k1317, kSetup, kRouting, kAnnc, kDir, kDist}) addProgNum(prog);
  // Gives the list one place per member, which loadMembers and refreshFromNumbering index
  // directly. Clearing must empty the texts and keep the places.
  for (int i = 0; i < MEMBERS; ++i) m_distMboxPorts << QString();
}


// Asked afresh at each use, because whether mailbox fields hold extensions or plain numbers
// changes once 1317 has been loaded.
bool VoiceMailRoutingMailboxPage::has1317() const { return app() && app()->getProgItem(k1317) != nullptr; }

// The order matters: saveValues uses the mailbox type as a position in this list, with Setup
// standing at 0 for "None". Directory, at position 3, gives 4224.
QStringList VoiceMailRoutingMailboxPage::defaultPrograms() const { return {kSetup, kRouting, kAnnc, kDir, kDist}; }

// "None" has no box and gets a null pointer. typeChanged uses the result unchecked, so all types
// from ROUTING to DISTRIBUTION need a case here.
QGroupBox* VoiceMailRoutingMailboxPage::optionBox(int type) const {
  switch (type) {
    case ROUTING: return m_routingGroup;
    case ANNOUNCEMENT: return m_announcementGroup;
    case DIRECTORY: return m_directoryGroup;
    case DISTRIBUTION: return m_distributionGroup;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- building

QLineEdit* VoiceMailRoutingMailboxPage::addField(QWidget* box, const QString& name, int width,
                                                const std::function<TextFieldDocument*(QLineEdit*)>& document) {
  auto* field = new QLineEdit(box);
  field->setObjectName(name);
  field->setFixedSize(width, 22);
  // The factory runs here, before addField returns, so callers may let their lambdas capture
  // arguments by reference.
  installFieldRule(field, document(field));
  // Without an undo mediator the field still works, but its edits are not registered for undo.
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

QLineEdit* VoiceMailRoutingMailboxPage::numberField(QWidget* box, const QString& name, const QString& label, int lowest,
                                                    int highest, int digits) {
  // The rule limits the number of digits and the document gets the value range: STRF Timeout
  // allows three digits but has 255 as its highest value.
  return addField(box, name, 36, [&](QLineEdit* field) {
    return new NumericFieldDocument(FieldRule(0, digits, kDigits, QStringLiteral(" Numeric Characters"), label, true),
                                    field, lowest, highest);
  });
}

// A station or department-group extension (ports of 1311 and 1315); or, over program 1317, a
// routing mailbox extension while 1317 is loaded and its number (0-16) while not.
QLineEdit* VoiceMailRoutingMailboxPage::extensionField(QWidget* box, const QString& name, const QString& label,
                                                       const QStringList& programs) {
  // configArea() is used without a check, so the page needs its configuration area before its
  // controls are built.
  return addField(box, name, 40, [&](QLineEdit* field) {
    return new StationExtensionDocument(FieldRule(0, 3, kDigits, QStringLiteral(" numeric characters"), label), field,
                                        programs, 0, 999, configArea()->getStationMapping());
  });
}

void VoiceMailRoutingMailboxPage::buildControls() {
  boxLayout()->addSpacing(5);
  // The order of the option boxes does not show: at most one is visible at a time, and a hidden
  // box takes no room in the layout.
  addSetupGroup();
  addAnnouncementGroup();
  addDirectoryGroup();
  addDistributionGroup();
  addRoutingGroup();
  boxLayout()->addStretch();
  // Uses the current type index and the field pointers, so it has to follow the groups.
  loadComponentsForTraversal();
  // Connected after everything is built: typeChanged uses all four option boxes and marks the page
  // modified, neither of which may happen while the lists are being filled.
  connect(m_type, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
}

// An option box shows only while its type is chosen; the columns after its last stretch.
void VoiceMailRoutingMailboxPage::addOptionBox(QGroupBox* box, int stretchColumn) {
  // A negative column asks for no stretch, as for the distribution list, whose box has a fixed
  // width.
  if (stretchColumn >= 0) gridOf(box)->setColumnStretch(stretchColumn, 1);
  box->hide();
  boxLayout()->addWidget(box);
}

void VoiceMailRoutingMailboxPage::addSetupGroup() {
  QGroupBox* box = titledBox(QStringLiteral(" Setup (4221) "), this);
  // The position in this list is the stored type code and is also compared with the type
  // constants, so entries cannot be reordered on their own: "None" is 0 and "Distribution" is 4.
  m_type = vmpage::makeCombo(this, {QStringLiteral("None"), QStringLiteral("Routing"), QStringLiteral("Announcement"),
                                    QStringLiteral("Directory"), QStringLiteral("Distribution")},
                             QStringLiteral("MailboxType"));
  m_name = new QLineEdit(box);
  m_name->setObjectName(QStringLiteral("Name"));
  m_name->setFixedSize(200, 22);
  // The length limit is that of field 02 of program 1317, because saveValues writes the name there
  // and not into 4221.
  installFieldRule(
      m_name, new TextFieldDocument(FieldRule(0, ProgramLayouts::fieldLength(k1317, QStringLiteral("02")),
                                              QStringLiteral("\\p{ASCII}*"),
                                              QStringLiteral(" ASCII characters"), QStringLiteral("Name ")),
                                    m_name));
  if (undoMediator()) undoMediator()->registerDocument(m_name, this);
  // This list and the language list are stored as position plus one: "Numeric Prompts" is 02 and
  // "Spanish (MEX)" is 03.
  m_ui = vmpage::makeCombo(this, {QStringLiteral("Mnemonic Prompts"), QStringLiteral("Numeric Prompts")},
                           QStringLiteral("UserInterface"));
  m_lang = vmpage::makeCombo(this, {QStringLiteral("English (US)"), QStringLiteral("French (CAN)"),
                                    QStringLiteral("Spanish (MEX)")},
                             QStringLiteral("PromptLanguage"));
  place(box, 0, 0, QStringLiteral("Mailbox Type "), m_type);
  place(box, 0, 3, QStringLiteral("Name "), m_name);
  place(box, 1, 0, QStringLiteral("User Interface "), m_ui);
  place(box, 1, 3, QStringLiteral("Prompt Language "), m_lang);
  gridOf(box)->setColumnStretch(6, 1);
  boxLayout()->addWidget(box);
}

void VoiceMailRoutingMailboxPage::addRoutingGroup() {
  QGroupBox* box = m_routingGroup = titledBox(QStringLiteral(" Routing Options (4222) "), this);
  // Decides both the highest value of the field and the text of its unit label, so the two agree.
  // Without an application object the range stays at 16.
  const bool wide = app() && app()->getSystemVersionInt() >= 0x34205;
  m_r.table = numberField(box, QStringLiteral("DialActionTable"), QStringLiteral("Dial Action Table "), 1, wide ? 32 : 16, 2);
  m_r.timeout = numberField(box, QStringLiteral("RoutingDialingTimeout"), QStringLiteral("Dialing Timeout "), 0, 99, 2);
  m_r.fax = vmpage::makeCheck(this, QStringLiteral("Fax Detection"), QStringLiteral("RoutingFaxDetection"));
  m_r.faxExt = extensionField(box, QStringLiteral("RoutingFaxTransferExtension"), QStringLiteral("Fax Transfer Extension "));
  // Passing 1317 makes this a routing mailbox field, not a station field. It is loaded through
  // showMailboxNumber and must be saved through mailboxToSave, not portToSave.
  m_r.postDial = extensionField(box, QStringLiteral("PostDialAnncMailbox"), QStringLiteral("Post Dial Announcement Mailbox "), {k1317});
  m_r.strf = numberField(box, QStringLiteral("RoutingSTRFTimeout"), QStringLiteral("STRF Timeout "), 0, 255, 3);
  place(box, 0, 0, QStringLiteral("Dial Action Table "), m_r.table);
  m_dialTableUnit = new QLabel(wide ? QStringLiteral("(1 - 32)") : QStringLiteral("(1 - 16)"), box);
  gridOf(box)->addWidget(m_dialTableUnit, 0, 2);
  place(box, 0, 3, QStringLiteral("Dialing Timeout "), m_r.timeout, QStringLiteral("secs(0 - 99)"));
  // A check box carries its own text, so it goes straight into a control column without place().
  gridOf(box)->addWidget(m_r.fax, 0, 7);
  place(box, 0, 8, QStringLiteral("Fax Transfer Extension "), m_r.faxExt);
  place(box, 1, 0, QStringLiteral("Post Dial Annc. Mailbox "), m_r.postDial);
  place(box, 1, 3, QStringLiteral("STRF Timeout "), m_r.strf, QStringLiteral("secs(0 - 255)"));
  // The controls end in column 9; the empty column 10 takes the spare width and keeps them to the
  // left.
  addOptionBox(box, 10);
}

void VoiceMailRoutingMailboxPage::addAnnouncementGroup() {
  QGroupBox* box = m_announcementGroup = titledBox(QStringLiteral(" Announcement Options (4223) "), this);
  m_a.repeats = numberField(box, QStringLiteral("NumberOfRepeats"), QStringLiteral("Number of Repeats "), 0, 10, 2);
  // Like the post dial mailbox, this field stands for a mailbox number and not for a port.
  m_a.next = extensionField(box, QStringLiteral("AnncNextCallRoutingMailbox"), QStringLiteral("Next Call Routing Mailbox "), {k1317});
  // Stored as the position itself, unlike the prompt lists of the Setup box: "None" is 00 and
  // "Silent" is 02.
  m_a.hangUp = vmpage::makeCombo(this, {QStringLiteral("None"), QStringLiteral("Goodbye"), QStringLiteral("Silent")},
                                 QStringLiteral("HangUpAfterAnnouncement"));
  place(box, 0, 0, QStringLiteral("Number of Repeats "), m_a.repeats, QStringLiteral("(0 - 10)"));
  place(box, 0, 3, QStringLiteral("Next Call Routing Mailbox "), m_a.next);
  place(box, 0, 6, QStringLiteral("Hang up after Announcement "), m_a.hangUp);
  addOptionBox(box, 9);
}

void VoiceMailRoutingMailboxPage::addDirectoryGroup() {
  QGroupBox* box = m_directoryGroup = titledBox(QStringLiteral(" Directory Options (4224) "), this);
  m_d.list = numberField(box, QStringLiteral("DirectoryList"), QStringLiteral("Directory List "), 1, 8, 1);
  m_d.timeout = numberField(box, QStringLiteral("DirectoryDialingTimeout"), QStringLiteral("Dialing Timeout "), 0, 99, 2);
  // This list and the transfer option are stored as position plus one, so "First" and "STRF" are
  // 01.
  m_d.match = vmpage::makeCombo(this, {QStringLiteral("First"), QStringLiteral("Last")}, QStringLiteral("NameMatch"));
  m_d.match->setFixedWidth(70);
  m_d.strf = numberField(box, QStringLiteral("DirectorySTRFTimeout"), QStringLiteral("STRF Timeout "), 0, 255, 3);
  m_d.letters = numberField(box, QStringLiteral("MinimumLetters"), QStringLiteral("Minimum Letters "), 1, 3, 1);
  m_d.transfer = vmpage::makeCombo(this, {QStringLiteral("STRF"), QStringLiteral("UTRF")}, QStringLiteral("TransferOption"));
  m_d.transfer->setFixedWidth(70);
  m_d.next = extensionField(box, QStringLiteral("DirectoryNextCallRoutingMailbox"), QStringLiteral("Next Call Routing Mailbox "), {k1317});
  m_d.faxExt = extensionField(box, QStringLiteral("DirectoryFaxTransferExtension"), QStringLiteral("Fax Transfer Extension "));
  m_d.fax = vmpage::makeCheck(this, QStringLiteral("Fax Detection"), QStringLiteral("DirectoryFaxDetection"));
  place(box, 0, 0, QStringLiteral("Directory List "), m_d.list, QStringLiteral("(1 - 8)"));
  place(box, 0, 3, QStringLiteral("Dialing Timeout "), m_d.timeout, QStringLiteral("secs (0 - 99)"));
  place(box, 0, 6, QStringLiteral("Name Match "), m_d.match);
  place(box, 1, 0, QStringLiteral("STRF Timeout "), m_d.strf, QStringLiteral("secs (0 - 255)"));
  place(box, 1, 3, QStringLiteral("Minimum Letters "), m_d.letters, QStringLiteral("(1 - 3)"));
  place(box, 1, 6, QStringLiteral("Transfer Option "), m_d.transfer);
  place(box, 2, 0, QStringLiteral("Next Call Routing Mailbox "), m_d.next);
  place(box, 2, 3, QStringLiteral("Fax Transfer Extension "), m_d.faxExt);
  gridOf(box)->addWidget(m_d.fax, 2, 7);
  addOptionBox(box, 9);
}

void VoiceMailRoutingMailboxPage::addDistributionGroup() {
  QGroupBox* box = m_distributionGroup = titledBox(QStringLiteral(" Distribution List (4225) "), this);
  box->setFixedWidth(800);
  QGridLayout* grid = gridOf(box);
  // Headings for five column pairs. With four rows under each there is room for 20 members.
  for (int pair = 0; pair < 5; ++pair) {
    grid->addWidget(new QLabel(QStringLiteral("Entry"), box), 0, 2 * pair, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Extension"), box), 0, 2 * pair + 1);
  }
  // The position in this list is the member number less one, so old pointers must go before the
  // fields are built again.
  m_distMboxFld.clear();
  for (int k = 1; k <= MEMBERS; ++k) {
    QLineEdit* field = extensionField(box, QStringLiteral("Mailbox %1").arg(k), QStringLiteral("Mailbox: "));
    // Members run down four rows and then move to the next column pair. Member 6 gives pair 5 / 4
    // = 1 and row 5 % 4 + 1 = 2; row 0 holds the headings.
    const int pair = (k - 1) / 4;
    const int row = (k - 1) % 4 + 1;
    grid->addWidget(new QLabel(QString::number(k) + u' ', box), row, 2 * pair, Qt::AlignCenter);
    grid->addWidget(field, row, 2 * pair + 1);
    m_distMboxFld << field;
  }
  addOptionBox(box, -1);
}

// The focus order: the Setup box, then the box of the type.
void VoiceMailRoutingMailboxPage::loadComponentsForTraversal() {
  // A new policy is started on each call, so fields of the previously chosen type drop out of the
  // focus order.
  PageTraversalPolicy* policy = newPolicy();
  QList<QWidget*> order{m_type, m_name, m_ui, m_lang};
  switch (m_mailboxTypeIndex) {
    case ROUTING: order << m_r.table << m_r.timeout << m_r.postDial << m_r.strf << m_r.fax << m_r.faxExt; break;
    case ANNOUNCEMENT: order << m_a.repeats << m_a.next << m_a.hangUp; break;
    case DIRECTORY:
      order << m_d.list << m_d.timeout << m_d.match << m_d.strf << m_d.letters << m_d.transfer << m_d.next << m_d.faxExt
            << m_d.fax;
      break;
    case DISTRIBUTION:
      for (QLineEdit* field : m_distMboxFld) order << field;
      break;
    default: break;
  }
  for (QWidget* w : order) policy->addComponent(w);
}

// ---------------------------------------------------------------- type switching

void VoiceMailRoutingMailboxPage::typeChanged() {
  // A list with nothing selected reports -1 and is treated as "None". The index is set first
  // because the focus order, the enabling and the Pack button below all depend on it.
  m_mailboxTypeIndex = qMax(0, m_type->currentIndex());
  for (int t = ROUTING; t <= DISTRIBUTION; ++t) optionBox(t)->setVisible(t == m_mailboxTypeIndex);
  loadComponentsForTraversal();
  // enableProgControls enables option controls for the current type alone, so enabling is worked
  // out again after a switch.
  enablePage(tabSet() ? tabSet()->isPagesEnabled() : true);
  updatePackButton();
  setModified(true);
  update();
}

void VoiceMailRoutingMailboxPage::updatePackButton() {
  ZVKActionArea* bar = configArea() ? configArea()->getActionArea() : nullptr;
  // The button belongs to the action area, not to this page, and may be missing. Packing works on
  // the member fields, hence the test for the distribution type.
  if (QPushButton* pack = bar ? bar->button(QStringLiteral("PackBtn")) : nullptr)
    pack->setEnabled(m_mailboxTypeIndex == DISTRIBUTION);
}

// ---------------------------------------------------------------- enabling and records

void VoiceMailRoutingMailboxPage::enableProgControls(bool enable, const QString& prog) {
  // m_type is null before the controls are built and after clearPage, and then the other control
  // pointers are not usable either.
  if (!m_type) return;
  // Support by the system outranks the caller: an unsupported program stays disabled whatever was
  // asked for.
  if (enable && app() && app()->isProgNotSupported(prog)) enable = false;
  // The name field belongs to program 1317 and is not switched by any branch of this method.
  if (prog == kSetup) {
    for (QWidget* w : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_ui), static_cast<QWidget*>(m_lang)})
      w->setEnabled(enable);
  } else if (prog == kRouting) {
    // The controls of a type that is not chosen stay disabled even when the page as a whole is
    // enabled; the other option programs follow the same rule.
    enable = enable && m_mailboxTypeIndex == ROUTING;
    for (QWidget* w : {static_cast<QWidget*>(m_r.table), static_cast<QWidget*>(m_r.timeout),
                       static_cast<QWidget*>(m_r.strf), static_cast<QWidget*>(m_r.fax), static_cast<QWidget*>(m_r.faxExt)})
      w->setEnabled(enable);
    // Field 06 can be unsupported while the rest of 4222 is supported, so the post dial mailbox
    // gets a test of its own.
    const auto info = app() ? app()->getModProgNotSupported(kRouting) : std::nullopt;
    m_r.postDial->setEnabled(enable && !(info && info->isFldNotSupported(QStringLiteral("06"))));
  } else if (prog == kAnnc) {
    enable = enable && m_mailboxTypeIndex == ANNOUNCEMENT;
    for (QWidget* w : {static_cast<QWidget*>(m_a.repeats), static_cast<QWidget*>(m_a.next), static_cast<QWidget*>(m_a.hangUp)})
      w->setEnabled(enable);
  } else if (prog == kDir) {
    enable = enable && m_mailboxTypeIndex == DIRECTORY;
    for (QWidget* w : {static_cast<QWidget*>(m_d.list), static_cast<QWidget*>(m_d.timeout), static_cast<QWidget*>(m_d.match),
                       static_cast<QWidget*>(m_d.strf), static_cast<QWidget*>(m_d.letters),
                       static_cast<QWidget*>(m_d.transfer), static_cast<QWidget*>(m_d.next),
                       static_cast<QWidget*>(m_d.faxExt), static_cast<QWidget*>(m_d.fax)})
      w->setEnabled(enable);
  } else if (prog == kDist) {
    enable = enable && m_mailboxTypeIndex == DISTRIBUTION;
    for (QLineEdit* field : m_distMboxFld) field->setEnabled(enable);
  }
}

void VoiceMailRoutingMailboxPage::changeEntryIndex(int index) {
  // Routing mailboxes 17 to 32 exist only with program 1317.
  if (app() && app()->isProgNotSupported(k1317) && index >= 16) {
    // The index counts from 0, so 16 is mailbox 17. It is set by hand because this branch returns
    // before the base class gets the call.
    setEntryIndex(index);
    enablePage(false);
    setEnabled(false);
    return;
  }
  // Takes back the setEnabled(false) of the branch above when the user returns to a mailbox that
  // exists.
  if (!isEntryMissing()) setEnabled(true);
  enablePage(tabSet() ? tabSet()->isPagesEnabled() : true);
  StnStationPage::changeEntryIndex(index);
}

// ---------------------------------------------------------------- loading

void VoiceMailRoutingMailboxPage::showPort(QLineEdit* field, const std::optional<QString>& port) {
  // No value means the record had no such field, so the control keeps what it shows.
  if (!port) return;
  StationMappingTable* table = stationMappingTable();
  // "FFFF", a missing mapping table and a port without an extension all show as blank.
  field->setText(isNoPort(*port) || !table ? QString() : table->getExtByLogicalPort(*port, kPorts).value_or(QString()));
  // Noted after the text is set, because a stored value is kept for as long as the control shows
  // what it showed then. It lets portToSave return a port whose extension is unknown.
  unshown().notePort(field, *port);
}

// A routing mailbox number shown by its extension while 1317 is loaded, as the number while not.
void VoiceMailRoutingMailboxPage::showMailboxNumber(QLineEdit* field, const std::optional<QString>& number,
                                                    bool logMissing) {
  if (!number) return;
  if (number->isEmpty()) {
    field->clear();
    return;
  }
  const int n = number->toInt();
  // Without 1317 the user works with the bare mailbox number, so the text goes in unchanged.
  if (!has1317()) {
    field->setText(*number);
    return;
  }
  // Text that is no number converts to 0 and lands here as well. With 1317 loaded, 0 has no
  // extension: it shows as "0" when called from load1317 and as blank on a plain load.
  if (n <= 0) {
    field->setText(logMissing ? QStringLiteral("0") : QString());
    return;
  }
  StationMappingTable* table = stationMappingTable();
  const auto record = table ? table->getStationMappingByNumber(n, k1317) : std::nullopt;
  // A record with a negative extension counts as no mapping.
  if (!record || record->getStationExt() < 0) {
    if (logMissing) LOG4CXX_ERROR(logger(), "No mapping for Routing MBox: " << n);
    field->clear();
    return;
  }
  field->setText(QString::number(record->getStationExt()));
}

void VoiceMailRoutingMailboxPage::refreshFromNumbering() {
  // Works from the remembered ports, not from the texts on show, so a field left blank while the
  // numbering was absent can now get its extension.
  showPort(m_r.faxExt, m_faxTransferExtensionPort);
  showPort(m_d.faxExt, m_directoryFaxXferExtPort);
  StationMappingTable* table = stationMappingTable();
  for (int k = 0; k < MEMBERS; ++k) {
    const QString& port = m_distMboxPorts.at(k);
    // A place without a remembered port is left as it is.
    if (port.isEmpty()) continue;
    m_distMboxFld[k]->setText(table ? table->getExtByLogicalPort(port, kPorts).value_or(QString()) : QString());
  }
}

void VoiceMailRoutingMailboxPage::load1317(const ZVKProgItemPtr& item) {
  LOG4CXX_DEBUG(logger(), "Load 1317 on station config");
  // The name is the one thing taken from the 1317 record itself; the mailbox fields below go
  // through the mapping table, which loadValues has already updated.
  if (const FieldReader names = recordFields(item); names.hasEntry()) {
    names.expect(logger(), 2);
    if (const auto name = names.dataString(QStringLiteral("02"))) m_name->setText(*name);
  } else {
    LOG4CXX_ERROR(logger(), "1317 entry is null for entrynum: " << getEntryIndex());
  }
  // Now that 1317 is loaded, a remembered number without an extension is worth an error, so
  // logging is switched on for these calls.
  showMailboxNumber(m_a.next, m_nextCallRoutingMboxPort, true);
  showMailboxNumber(m_d.next, m_DirectoryNextCallRoutingMailboxPort, true);
  showMailboxNumber(m_r.postDial, m_postDialAnnouncementMboxPort, true);
}

void VoiceMailRoutingMailboxPage::loadMembers(const FieldReader& in) {
  // Without an entry the member list is empty, so texts and remembered ports are wiped together.
  // Otherwise the members of the mailbox shown before would stay.
  if (!in.hasEntry()) {
    for (int k = 0; k < MEMBERS; ++k) {
      m_distMboxFld[k]->clear();
      m_distMboxPorts[k].clear();
    }
    return;
  }
  in.expect(logger(), MEMBERS);
  StationMappingTable* table = stationMappingTable();
  for (int k = 0; k < MEMBERS; ++k) {
    // Field names are hex: member 1 is read from field 01 and member 16 from field 10.
    const auto port = in.hex(ZVKMsg::int2hex2(k + 1));
    // Cleared before the checks, so that each way out of this step leaves no old text or port
    // behind.
    m_distMboxFld[k]->clear();
    m_distMboxPorts[k].clear();
    if (!port || port->isEmpty() || isNoPort(*port)) continue;
    const auto ext = table ? table->getExtByLogicalPort(*port, kPorts) : std::nullopt;
    // A member the numbering cannot name shows blank and goes back as stored.
    unshown().note(m_distMboxFld[k], *port, ext.has_value());
    if (!ext) {
      LOG4CXX_ERROR(logger(), "dist mbox port not found");
      continue;
    }
    // Reached only with an extension in hand, so a remembered port is one that could be shown.
    m_distMboxPorts[k] = *port;
    m_distMboxFld[k]->setText(*ext);
  }
}

void VoiceMailRoutingMailboxPage::loadValues(const ZVKProgItemPtr& item) {
  // Stored data does not replace unsaved changes: a modified page ignores the item, and so does a
  // page whose controls are not built.
  if (!item || isModified() || !m_type) return;
  const QString prog = item->getProgItemNumber();
  if (prog == k1311 || prog == k1315 || prog == k1317) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable()) table->updateStationMappings(item);
    // Has to follow the table update above, because these look-ups and those in load1317 read the
    // extensions from that table.
    refreshFromNumbering();
    if (prog == k1317) load1317(item);
    return;
  }
  const FieldReader in = recordFields(item);
  // Comes before the test for an entry because loadMembers must empty the list when there is none.
  // The other programs leave their controls alone in that case.
  if (prog == kDist) {
    loadMembers(in);
    return;
  }
  if (!in.hasEntry()) return;
  auto number = [&in](const char* field) { return in.number(QLatin1String(field)); };
  auto showNumber = [&](QLineEdit* field, const char* f) {
    // An absent field leaves the control as it is; it is not set to 0.
    if (const auto v = number(f)) field->setText(QString::number(*v));
  };
  // A stored value a control cannot show is kept for the save as long as the control shows
  // what it showed (a flag beyond 00 and 01, a code past the list).
  auto keep = [&](QWidget* control, const char* f, bool shown) {
    if (const auto hex = in.hex(QLatin1String(f))) unshown().note(control, *hex, shown);
  };
  auto showFlag = [&](QCheckBox* box, const char* f) {
    vmpage::showFlag(unshown(), box, in, QLatin1String(f));
  };
  auto showPosition = [&](QComboBox* box, const char* f, std::optional<qint64> position) {
    const bool shown = vmpage::selectPosition(box, position);
    keep(box, f, shown);
    return shown;
  };
  // A list stored as its position plus one; a code below 1 is logged and changes nothing.
  auto showChoice = [&](QComboBox* box, const char* f, const char* invalid) {
    // A code of 0 is logged and then passed on as position -1, so that showPosition can still note
    // the stored byte for the save.
    if (const auto v = number(f)) {
      if (*v < 1) LOG4CXX_ERROR(logger(), invalid << *v);
      showPosition(box, f, *v - 1);
    }
  };
  auto rememberPort = [&](QLineEdit* field, const char* f, std::optional<QString>& kept,
                          const char* missing) {
    const auto port = in.hex(QLatin1String(f));
    if (!port) return;
    // The port is remembered even when no extension is found, so refreshFromNumbering can show it
    // later.
    kept = *port;
    showPort(field, port);
    // "FFFF" is a normal blank; a real port that leaves the field empty is the case to log.
    if (!isNoPort(*port) && field->text().isEmpty())
      LOG4CXX_ERROR(logger(), "Item " << prog << ", MailBox " << getEntryIndex() << missing << *port);
  };
  auto rememberMailbox = [&](QLineEdit* field, const char* f, std::optional<QString>& kept) {
    const auto v = number(f);
    if (!v) return;
    // Kept as decimal text, the form that showMailboxNumber converts with toInt and shows when
    // 1317 is absent.
    kept = QString::number(*v);
    showMailboxNumber(field, kept, false);
  };
  if (prog == kSetup) {
    in.expect(logger(), 2);
    // Setting a list to the position it already has sends no change signal, so typeChanged is
    // called directly to bring the option box into line with the type.
    if (const auto type = number("01"); type && showPosition(m_type, "01", *type)) typeChanged();
    showChoice(m_ui, "02", "Invalid ui prompt choice: ");
    showChoice(m_lang, "03", "Invalid prompt lang choice: ");
  } else if (prog == kRouting) {
    in.expect(logger(), 5);
    showNumber(m_r.table, "01");
    showNumber(m_r.timeout, "02");
    showNumber(m_r.strf, "03");
    showFlag(m_r.fax, "04");
    rememberPort(m_r.faxExt, "05", m_faxTransferExtensionPort, " fax transfer port not found ");
    rememberMailbox(m_r.postDial, "06", m_postDialAnnouncementMboxPort);
  } else if (prog == kAnnc) {
    in.expect(logger(), 3);
    showNumber(m_a.repeats, "01");
    // The position is stored as it is, without the plus one of the prompt lists, so showChoice
    // would be off by one here.
    showPosition(m_a.hangUp, "02", number("02"));
    rememberMailbox(m_a.next, "03", m_nextCallRoutingMboxPort);
  } else if (prog == kDir) {
    in.expect(logger(), 9);
    showNumber(m_d.list, "01");
    showNumber(m_d.timeout, "02");
    showNumber(m_d.strf, "03");
    showNumber(m_d.letters, "05");
    showChoice(m_d.match, "04", "Name Match invalid ");
    showChoice(m_d.transfer, "06", "Transfer Option invalid ");
    rememberMailbox(m_d.next, "07", m_DirectoryNextCallRoutingMailboxPort);
    showFlag(m_d.fax, "08");
    rememberPort(m_d.faxExt, "09", m_directoryFaxXferExtPort, " directory fax transfer port not found ");
  }
}

// ---------------------------------------------------------------- Pack and duplicates

void VoiceMailRoutingMailboxPage::packTable() {
  bool changed = false;
  lines::packRows(
      MEMBERS, [this](int row) { return lines::isEmptyPlace(m_distMboxFld[row]->text()); },
      [this, &changed](int from, int to) {
        // Compared before the text is copied, since afterwards the two are equal. Once set, the
        // flag stays set for the remaining rows.
        changed = changed || m_distMboxFld[to]->text() != m_distMboxFld[from]->text();
        m_distMboxFld[to]->setText(m_distMboxFld[from]->text());
      },
      [this, &changed](int row) {
        // Emptying a place that was already blank is no change, so an already packed list does not
        // mark the page modified.
        changed = changed || !m_distMboxFld[row]->text().isEmpty();
        m_distMboxFld[row]->clear();
      });
  // The packed list differs from the stored one until it is saved.
  if (changed) setModified(true);
  // Pack is not undoable: the tab set asked before.
  if (undoMediator()) undoMediator()->discardAllEdits();
}

bool VoiceMailRoutingMailboxPage::checkDuplicates() {
  QStringList texts;
  for (QLineEdit* field : m_distMboxFld) texts << field->text();
  // Blank places are left out of the comparison; otherwise two empty members would count as
  // duplicates.
  const auto duplicate = lines::firstDuplicate(texts, &lines::isEmptyPlace);
  if (!duplicate) return true;
  QLineEdit* field = m_distMboxFld[duplicate->first];
  // The box takes the focus from the field: its verifier must not object to that.
  auto* verifier = field->findChild<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
  if (verifier) field->removeEventFilter(verifier);
  // The positions count from 0, so 1 is added to match the numbers beside the fields.
  DisplayMessage::showError(frame(), QStringLiteral("Error"),
                            QStringLiteral("Duplicate Entry: original in ") + QString::number(duplicate->second + 1));
  field->setFocus();
  // Put back after the focus has returned. Installing a filter again makes it the one Qt asks
  // first.
  if (verifier) field->installEventFilter(verifier);
  return false;
}

// ---------------------------------------------------------------- saving

QString VoiceMailRoutingMailboxPage::portToSave(const QLineEdit* field) const {
  // A port noted on loading goes first, so an untouched field returns exactly what was stored,
  // even if its extension is unknown or has moved. Otherwise the typed extension is looked up, and
  // "FFFF" stands for one without a port.
  if (const auto kept = unshown().kept(field)) return *kept;
  StationMappingTable* table = stationMappingTable();
  return table ? table->getPortForExtension(field->text(), kPorts).value_or(kNone) : kNone;
}

// The routing mailbox number of the field's extension (1317 loaded) or the number itself.
QString VoiceMailRoutingMailboxPage::mailboxToSave(const QLineEdit* field) const {
  // An empty field counts as 0, which without 1317 is written as 00. A typed 16 is written as 10
  // hex.
  const int v = numberOr(field, 0);
  if (!has1317()) return ZVKMsg::int2hex2(v);
  StationMappingTable* table = stationMappingTable();
  const auto record = table ? table->getStationMappingByExtProgItem(v, k1317) : std::nullopt;
  // An extension that 1317 does not know is written as mailbox 00.
  return record ? ZVKMsg::int2hex2(record->getNumber()) : QStringLiteral("00");
}

void VoiceMailRoutingMailboxPage::writeValues(PageFragment& out) {
  const QString entry = entryNumber();
  // A stored value that the control could not show replaces the computed one, so saving one
  // setting does not alter another the user never saw.
  const auto kept = [this](const QWidget* control, const QString& computed) {
    return unshown().storedOr(control, computed);
  };
  // The setup, routing and distribution entries keep the field counts they have always been
  // written with.
  out.item(kSetup).entry(entry, QStringLiteral("2"));
  // The type goes out as its position and the other two lists as position plus one: "Directory" is
  // 03 and "French (CAN)" is 02.
  FieldWriter(out, kSetup)
      .hex(QStringLiteral("01"), kept(m_type, ZVKMsg::int2hex2(m_type->currentIndex())))
      .hex(QStringLiteral("02"), kept(m_ui, ZVKMsg::int2hex2(m_ui->currentIndex() + 1)))
      .hex(QStringLiteral("03"), kept(m_lang, ZVKMsg::int2hex2(m_lang->currentIndex() + 1)));
  // Besides Setup, just the record of the chosen type is written; the records of the other types
  // are not part of the update. saveValues must name the same programs.
  switch (m_type->currentIndex()) {
    case ROUTING:
      out.item(kRouting).entry(entry, QStringLiteral("5"));
      // Empty fields get fallback values: 1 for the dial action table and the STRF timeout, 0 for
      // the dialing timeout.
      FieldWriter(out, kRouting)
          .number(QStringLiteral("01"), numberOr(m_r.table, 1))
          .number(QStringLiteral("02"), numberOr(m_r.timeout, 0))
          .number(QStringLiteral("03"), numberOr(m_r.strf, 1))
          .hex(QStringLiteral("04"), unshown().flagOr(m_r.fax))
          .port(QStringLiteral("05"), portToSave(m_r.faxExt))
          .hex(QStringLiteral("06"), mailboxToSave(m_r.postDial));
      break;
    case ANNOUNCEMENT:
      // With nothing selected in the hang-up list the position is -1, which is raised to 0 and so
      // means "None".
      writeRecord(out, kAnnc)
          .number(QStringLiteral("01"), numberOr(m_a.repeats, 0))
          .hex(QStringLiteral("02"), kept(m_a.hangUp, ZVKMsg::int2hex2(qMax(0, m_a.hangUp->currentIndex()))))
          .hex(QStringLiteral("03"), mailboxToSave(m_a.next));
      break;
    case DIRECTORY:
      // The match and transfer lists add one to their position, so no selection at all comes out
      // as 00. An empty STRF timeout is 0 here, not 1 as in the routing record.
      writeRecord(out, kDir)
          .number(QStringLiteral("01"), numberOr(m_d.list, 1))
          .number(QStringLiteral("02"), numberOr(m_d.timeout, 0))
          .number(QStringLiteral("03"), numberOr(m_d.strf, 0))
          .hex(QStringLiteral("04"), kept(m_d.match, ZVKMsg::int2hex2(m_d.match->currentIndex() + 1)))
          .number(QStringLiteral("05"), numberOr(m_d.letters, 0))
          .hex(QStringLiteral("06"), kept(m_d.transfer, ZVKMsg::int2hex2(m_d.transfer->currentIndex() + 1)))
          .hex(QStringLiteral("07"), mailboxToSave(m_d.next))
          .hex(QStringLiteral("08"), unshown().flagOr(m_d.fax))
          .port(QStringLiteral("09"), portToSave(m_d.faxExt));
      break;
    case DISTRIBUTION: {
      out.item(kDist).entry(entry, ZVKMsg::int2hex4(MEMBERS));
      FieldWriter members(out, kDist);
      // All places are written, blank ones too, so a removed member is overwritten by "FFFF" and
      // the entry keeps its full count.
      for (int k = 1; k <= MEMBERS; ++k) {
        const QLineEdit* field = m_distMboxFld[k - 1];
        // The value for a blank field: the stored port if the numbering could not name it on
        // loading, otherwise "FFFF".
        QString port = unshown().storedOr(field, kNone);
        if (!field->text().isEmpty()) {
          port = portToSave(field);
          // The member still goes out as "FFFF" and the save carries on.
          if (port == kNone) LOG4CXX_ERROR(logger(), "extension port not found: " << field->text());
        }
        members.port(ZVKMsg::int2hex2(k), port);
      }
      break;
    }
    default:
      break;
  }
}

bool VoiceMailRoutingMailboxPage::saveValues() {
  bool saved = true;
  // A page without changes counts as saved and sends nothing.
  if (isModified()) {
    // The focused field has not been left yet, so its input is checked here first. A distribution
    // list is then packed before the search for duplicates, so the position in the message is the
    // one the user sees after packing.
    if (!vmpage::verifyFocusedField(this)) {
      saved = false;
    } else if (m_mailboxTypeIndex == DISTRIBUTION && (packTable(), !checkDuplicates())) {
      LOG4CXX_DEBUG(logger(), "Duplicate found; values did not get saved from VoiceMailRoutingMailboxPage");
      saved = false;
    } else {
      // The name belongs to the system numbering group and the rest to the voice-mail routing
      // group, hence two fragments.
      PageFragment numbering(QLatin1String(PageCatalogue::PROG_GROUP_SYSNUMBERING));
      writeRecord(numbering, k1317).text(QStringLiteral("02"), m_name->text());
      // The group's length is kept as it has always been written.
      PageFragment mailbox(QLatin1String(PageCatalogue::PROG_GROUP_VMROUTING), QStringLiteral("4"));
      writeValues(mailbox);
      // Must name exactly the programs the text holds. 1317 stands first because removeFirst below
      // relies on that place.
      QStringList programs{k1317, kSetup};
      // Type "None" has no option record, so its list ends with Setup.
      if (m_type->currentIndex() >= ROUTING && m_type->currentIndex() <= DISTRIBUTION)
        programs << defaultPrograms().value(m_type->currentIndex());
      // A name never read (1317 not loaded for this mailbox) and left blank is no name to
      // write: the numbering keeps what it holds.
      const ZVKProgItemPtr names = app() ? app()->getProgItem(k1317) : nullptr;
      const bool nameUnread = m_name->text().isEmpty() && !(names && names->getProgEntry(entryNumber()));
      if (nameUnread) programs.removeFirst();
      // One text is made for the log and one for sending; the two are built in the same way but
      // are not interchangeable.
      const QByteArray logText = nameUnread ? mailbox.toLogText() : vmpage::joinFragments(numbering, mailbox, true);
      const QByteArray text = nameUnread ? mailbox.toBytes() : vmpage::joinFragments(numbering, mailbox, false);
      LOG4CXX_DEBUG(logger(), "Save XML: " << logText);
      if (configArea() && configArea()->updateProgItem(programs, text)) {
        LOG4CXX_DEBUG(logger(), "Saved values on VoiceMailRoutingMailboxPage");
        // The page is marked unmodified only once the update has been accepted; after a refusal it
        // stays modified and can be saved again.
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from VoiceMailRoutingMailboxPage");
        saved = false;
      }
    }
  }
  // Reached on all paths, so the undo history is dropped after a refused save as well.
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

// ---------------------------------------------------------------- clearing

void VoiceMailRoutingMailboxPage::clearControls() {
  StnStationPage::clearControls();
  // The remembered values belong to the mailbox just left. If they stayed, the next numbering load
  // would show its extensions for another mailbox.
  m_faxTransferExtensionPort.reset();
  m_directoryFaxXferExtPort.reset();
  m_postDialAnnouncementMboxPort.reset();
  m_nextCallRoutingMboxPort.reset();
  m_DirectoryNextCallRoutingMailboxPort.reset();
  // Empties the texts but keeps the places, which other methods index by member.
  for (QString& port : m_distMboxPorts) port.clear();
}

void VoiceMailRoutingMailboxPage::clearPage() {
  // Nothing is deleted here, the pointers are just dropped. The null m_type is what makes
  // loadValues and enableProgControls return early until the controls are built again.
  m_type = m_ui = m_lang = nullptr;
  m_name = nullptr;
  m_routingGroup = m_announcementGroup = m_directoryGroup = m_distributionGroup = nullptr;
  m_dialTableUnit = nullptr;
  m_r = {};
  m_a = {};
  m_d = {};
  // Emptied and not filled with nulls, so loops over the fields find nothing to touch.
  m_distMboxFld.clear();
  m_faxTransferExtensionPort.reset();
  m_directoryFaxXferExtPort.reset();
  m_postDialAnnouncementMboxPort.reset();
  m_nextCallRoutingMboxPort.reset();
  m_DirectoryNextCallRoutingMailboxPort.reset();
  for (QString& port : m_distMboxPorts) port.clear();
  // Back to "None", which matches newly built controls, where no option box is visible.
  m_mailboxTypeIndex = 0;
  // The base class comes last, when this page holds no more pointers to its controls.
  StnStationPage::clearPage();
}

}  // namespace zvk
