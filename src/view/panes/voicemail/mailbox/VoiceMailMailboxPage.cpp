/*
 * Shows and saves one mailbox whose data lie in five programs; their numbers come in a Programs
 * value, so the same code serves records that differ in numbers, third mailbox type and routing
 * field. Each program is paired with a loader, which the base class calls as the program's item
 * arrives. The loaders fill the controls, applyMailboxType and activeGreetingChanged decide which
 * of them are open, and writeValues puts all five programs together again. clearPage sets the
 * control pointers to null, and a null schedule table makes the enabling methods return early.
 */
#include "view/panes/voicemail/mailbox/VoiceMailMailboxPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/voip/SysChoiceCellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

using mailbox::flagHex;
using mailbox::HexCursor;
using mailbox::hourHex;

namespace {
const QString kRoutingNumbering = QStringLiteral("1317");
// Rows 0 to 2 are stored as fields 01 to 03 of the greetings program; field 04 holds the active
// greeting.
constexpr int kScheduleRows = 3;
// Column 0 is the greeting number, 1 and 2 are the start and end hours, 3 to 9 the seven days.
constexpr int kLastDayColumn = 9;

QGroupBox* section(QWidget* page, const QString& title) {
  auto* box = new QGroupBox(title, page);
  box->setAlignment(Qt::AlignLeft);
  return box;
}

QLabel* label(QWidget* page, const QString& text) { return new QLabel(text, page); }
}  // namespace

VoiceMailMailboxPage::VoiceMailMailboxPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                           Programs programs)
    : VoiceMailMailboxBasePage(area, tabSet, true), m_programs(std::move(programs)) {
  // Read from the member, as the parameter has been moved from by now. Each call both adds the
  // program to the page and ties it to the loader that is to read it.
  addMailboxProgram(m_programs.type, &VoiceMailMailboxPage::loadType);
  addMailboxProgram(m_programs.setup, &VoiceMailMailboxPage::loadSetup);
  addMailboxProgram(m_programs.options, &VoiceMailMailboxPage::loadOptions);
  addMailboxProgram(m_programs.attendant, &VoiceMailMailboxPage::loadAttendant);
  addMailboxProgram(m_programs.greetings, &VoiceMailMailboxPage::loadGreetings);
}

QStringList VoiceMailMailboxPage::defaultPrograms() const {
  return {m_programs.type, m_programs.setup, m_programs.options, m_programs.attendant, m_programs.greetings};
}

// ---------------------------------------------------------------- building

QLineEdit* VoiceMailMailboxPage::numberField(const QString& text, int columns, int minValue, bool required) {
  auto* field = new QLineEdit(this);
  field->setObjectName(text.trimmed());
  // The columns argument sets the width only: a field of 2 or of 3 columns takes at most two
  // digits and values up to 99.
  field->setFixedSize(columns == 2 ? 26 : 32, 22);
  installFieldRule(field,
                   new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"),
                                                      QStringLiteral(" Numeric Characters"), text, required),
                                            field, minValue, 99));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  // Joins the controls that are open only for a Personal mailbox.
  m_setupControls << field;
  return field;
}

QLineEdit* VoiceMailMailboxPage::routingField(const QString& text) {
  auto* field = new QLineEdit(this);
  field->setObjectName(text.trimmed());
  field->setFixedSize(32, 22);
  // Takes up to three digits, 0 to 999, with program 1317 as its numbering. The field joins no
  // list of controls here, because the two fields made this way follow different mailbox types.
  installFieldRule(
      field,
      new StationExtensionDocument(
          FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), text), field,
          {kRoutingNumbering}, 0, 999, stationMapping()));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

void VoiceMailMailboxPage::buildControls() {
  // The box builders append to m_setupControls, so it must start empty or a second build would
  // keep pointers from the first. The type box comes before the attendant box, which asks whether
  // the routing field exists.
  m_setupControls.clear();
  m_attendantControls.clear();
  boxLayout()->addSpacing(5);
  buildTypeBox();
  buildSetupBox();
  buildOptionsBox();
  buildAttendantBox();
  buildGreetingsBox();
  boxLayout()->addStretch();
  mailbox::fitCheckBoxes(this);
}

void VoiceMailMailboxPage::buildTypeBox() {
  auto* box = section(this, QStringLiteral(" Mailbox Type (%1) ").arg(m_programs.type));
  auto* row = new QHBoxLayout(box);
  // The position in this list is the mailbox type itself: 0 None, 1 Personal, 2 the third type
  // named by the record's Programs. applyMailboxType compares against these numbers.
  m_mailboxTypeCoBox =
      vmpage::makeCombo(this, {QStringLiteral("None"), QStringLiteral("Personal"), m_programs.thirdType},
                        QStringLiteral("MailboxType"), 70);
  // applyMailboxType does nothing until the schedule table exists, so a change of position during
  // the build reaches no control that is yet to be made.
  connect(m_mailboxTypeCoBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    applyMailboxType(index);
    update();
  });
  row->addWidget(label(this, QStringLiteral("Mailbox Type ")));
  row->addWidget(m_mailboxTypeCoBox);
  if (m_programs.routing) {
    m_routingMailboxFld = routingField(QStringLiteral("Routing Mailbox "));
    m_routing.attach(m_routingMailboxFld, this);
    row->addSpacing(15);
    row->addWidget(label(this, QStringLiteral("Routing Mailbox ")));
    row->addWidget(m_routingMailboxFld);
  }
  row->addStretch();
  boxLayout()->addWidget(box);
}

void VoiceMailMailboxPage::buildSetupBox() {
  auto* box = section(this, QStringLiteral(" Setup (%1) ").arg(m_programs.setup));
  auto* grid = new QGridLayout(box);
  // Asks for a value of at least 1, while the retention below may be 0 or left empty; writeValues
  // turns an empty text into 0.
  m_numberOfMessagesFld = numberField(QStringLiteral("Number of Messages "), 2, 1, true);
  m_messageRetentionFld = numberField(QStringLiteral("Message Retention "), 3, 0, false);
  m_systemAdminChkBox =
      vmpage::makeCheck(this, QStringLiteral("System Admin"), QStringLiteral("System Admin"));
  m_userInterfaceCoBox =
      vmpage::makeCombo(this, {QStringLiteral("Mnemonic Prompts"), QStringLiteral("Numeric Prompts")},
                        QStringLiteral("User Interface"), 120);
  m_promptLangCoBox = vmpage::makeCombo(
      this, {QStringLiteral("English (US)"), QStringLiteral("French (CAN)"), QStringLiteral("Spanish (MEX)")},
      QStringLiteral("Prompt Language"), 120);
  // The two number fields are not repeated here, since numberField has already added them.
  m_setupControls << m_systemAdminChkBox << m_userInterfaceCoBox << m_promptLangCoBox;
  grid->addWidget(label(this, QStringLiteral("Number of Messages ")), 0, 0);
  grid->addWidget(m_numberOfMessagesFld, 0, 1);
  grid->addWidget(label(this, QStringLiteral("Message Retention ")), 0, 3);
  grid->addWidget(m_messageRetentionFld, 0, 4);
  grid->addWidget(label(this, QStringLiteral("days (0 - 99)")), 0, 5);
  grid->addWidget(m_systemAdminChkBox, 0, 6);
  grid->addWidget(label(this, QStringLiteral("User Interface ")), 1, 0);
  grid->addWidget(m_userInterfaceCoBox, 1, 1);
  grid->addWidget(label(this, QStringLiteral("Prompt Language ")), 1, 3);
  grid->addWidget(m_promptLangCoBox, 1, 4, 1, 2);
  grid->setColumnMinimumWidth(2, 15);
  grid->setColumnStretch(7, 1);
  boxLayout()->addWidget(box);
}

void VoiceMailMailboxPage::buildOptionsBox() {
  auto* box = section(this, QStringLiteral(" Options (%1) ").arg(m_programs.options));
  auto* grid = new QGridLayout(box);
  m_playbackOrderCoBox = vmpage::makeCombo(this, {QStringLiteral("LIFO"), QStringLiteral("FIFO")},
                                           QStringLiteral("Playback Order"), 70);
  m_autoSaveEraseCoBox = vmpage::makeCombo(this, {QStringLiteral("Save"), QStringLiteral("Erase")},
                                           QStringLiteral("Auto Save/Erase"), 70);
  m_securityCodeCoBox = vmpage::makeCombo(this, {QStringLiteral("Always"), QStringLiteral("Remote Only")},
                                          QStringLiteral("Security Code"), 90);
  m_autoTimeStampChkBox =
      vmpage::makeCheck(this, QStringLiteral("Auto Time Stamp"), QStringLiteral("Auto Time Stamp"));
  m_autoPlayChkBox = vmpage::makeCheck(this, QStringLiteral("Auto Play"), QStringLiteral("Auto Play"));
  m_updateMWLampChkBox = vmpage::makeCheck(this, QStringLiteral("Update Message Waiting Lamp"),
                                           QStringLiteral("Update Message Waiting Lamp"));
  m_recordConversationBeepChkBox = vmpage::makeCheck(this, QStringLiteral("Record Conversation Beep"),
                                                     QStringLiteral("Record Conversation Beep"));
  // Auto Play is not among them: applyMailboxType sets it by itself, as it also depends on whether
  // field 07 of the options program is supported.
  m_setupControls << m_playbackOrderCoBox << m_autoSaveEraseCoBox << m_securityCodeCoBox
                  << m_autoTimeStampChkBox << m_updateMWLampChkBox << m_recordConversationBeepChkBox;
  grid->addWidget(label(this, QStringLiteral("Playback Order ")), 0, 0);
  grid->addWidget(m_playbackOrderCoBox, 0, 1);
  grid->addWidget(label(this, QStringLiteral("Auto Save/Erase ")), 0, 2);
  grid->addWidget(m_autoSaveEraseCoBox, 0, 3);
  grid->addWidget(label(this, QStringLiteral("Security Code ")), 0, 4);
  grid->addWidget(m_securityCodeCoBox, 0, 5);
  grid->addWidget(m_autoTimeStampChkBox, 1, 0, 1, 2);
  grid->addWidget(m_autoPlayChkBox, 1, 2, 1, 2);
  grid->addWidget(m_updateMWLampChkBox, 1, 4, 1, 2);
  grid->addWidget(m_recordConversationBeepChkBox, 1, 6);
  grid->setColumnStretch(7, 1);
  boxLayout()->addWidget(box);
}

void VoiceMailMailboxPage::buildAttendantBox() {
  auto* box = section(this, QStringLiteral(" Auto Attendant (%1) ").arg(m_programs.attendant));
  auto* grid = new QGridLayout(box);
  // The position is the stored value: 0 for None, 1 to 8 for the single lists and 9 for All Lists,
  // so the order must not change.
  QStringList lists{QStringLiteral("None")};
  for (int i = 1; i <= 8; ++i) lists << QStringLiteral("List %1").arg(i);
  lists << QStringLiteral("All Lists");
  m_directoryListCoBox = vmpage::makeCombo(this, lists, QStringLiteral("Directory List"), 70);
  m_nextCallRoutingMboxFld = routingField(QStringLiteral("Next Call Routing Mailbox "));
  m_nextCallRouting.attach(m_nextCallRoutingMboxFld, this);
  m_pagingOptionCoBox = vmpage::makeCombo(this, {QStringLiteral("RNA"), QStringLiteral("Immediate")},
                                          QStringLiteral("Paging Option"), 80);
  m_directToVMChkBox = vmpage::makeCheck(this, QStringLiteral("Auto Attendant Direct to VM"),
                                         QStringLiteral("Auto Attendant Direct to VM"));
  m_forceUnscreenedTransferChkBox = vmpage::makeCheck(this, QStringLiteral("Force Unscreened Transfer"),
                                                      QStringLiteral("Force Unscreened Transfer"));
  m_dialingOptionChkBox =
      vmpage::makeCheck(this, QStringLiteral("Dialing Option"), QStringLiteral("Dialing Option"));
  m_enablePagingChkBox =
      vmpage::makeCheck(this, QStringLiteral("Enable Paging"), QStringLiteral("Enable Paging"));
  // Each control goes with its field number in the attendant program, by which applyMailboxType
  // asks whether the system supports it. The numbers must agree with those in loadAttendant and
  // writeValues.
  m_attendantControls = {
      {m_directToVMChkBox, QStringLiteral("01")},    {m_forceUnscreenedTransferChkBox, QStringLiteral("02")},
      {m_dialingOptionChkBox, QStringLiteral("03")}, {m_nextCallRoutingMboxFld, QStringLiteral("04")},
      {m_directoryListCoBox, QStringLiteral("05")},  {m_enablePagingChkBox, QStringLiteral("06")},
      {m_pagingOptionCoBox, QStringLiteral("07")}};
  grid->addWidget(label(this, QStringLiteral("Directory List ")), 0, 0);
  grid->addWidget(m_directoryListCoBox, 0, 1);
  grid->addWidget(label(this, QStringLiteral("Next Call Routing Mailbox ")), 0, 2);
  grid->addWidget(m_nextCallRoutingMboxFld, 0, 3);
  grid->addWidget(label(this, QStringLiteral("Paging Option ")), 0, 4);
  grid->addWidget(m_pagingOptionCoBox, 0, 5);
  grid->addWidget(m_directToVMChkBox, 1, 0, 1, 2);
  grid->addWidget(m_forceUnscreenedTransferChkBox, 1, 2, 1, 2);
  grid->addWidget(m_dialingOptionChkBox, 1, 4, 1, 2);
  grid->addWidget(m_enablePagingChkBox, 1, 6);
  grid->setColumnStretch(7, 1);
  boxLayout()->addWidget(box);
  if (m_routingMailboxFld) {
    // The two routing fields carry one routing mailbox: Enter in one, or leaving it, copies
    // its text into the other.
    for (QLineEdit* field : {m_routingMailboxFld, m_nextCallRoutingMboxFld}) {
      field->installEventFilter(this);
      connect(field, &QLineEdit::returnPressed, this, [this, field] { copyRouting(field); });
    }
  }
}

void VoiceMailMailboxPage::buildGreetingsBox() {
  auto* box = section(this, QStringLiteral(" Greetings (%1) ").arg(m_programs.greetings));
  auto* row = new QHBoxLayout(box);
  // The inner layouts are made without a parent widget; their labels and controls move into the
  // box when each layout is added to the row.
  auto* left = new QGridLayout;
  m_activeGreetingCoBox =
      vmpage::makeCombo(this,
                        {QStringLiteral("Following Schedule"), QStringLiteral("Greeting 1"),
                         QStringLiteral("Greeting 2"), QStringLiteral("Greeting 3")},
                        QStringLiteral("ActiveGreeting"), 125);
  // The table is built further down, so activeGreetingChanged has to cope with being called before
  // it exists.
  connect(m_activeGreetingCoBox, &QComboBox::currentIndexChanged, this, [this] { activeGreetingChanged(); });
  left->addWidget(label(this, QStringLiteral("Activate Greeting ")), 0, 0);
  left->addWidget(m_activeGreetingCoBox, 0, 1);
  int line = 1;
  for (const char* help :
       {"Select greeting 1, 2, or 3 to be active at all", "times, or choose for greetings to be activated",
        "following a weekly schedule."}) {
    QLabel* text = label(this, QLatin1String(help));
    text->setFont(QFont(QStringLiteral("Arial"), 11, QFont::Normal, true));
    left->addWidget(text, line++, 0, 1, 2);
  }
  left->setRowStretch(line, 1);
  row->addLayout(left);
  row->addSpacing(15);

  QVector<UndoableTableModel::Row> rows;
  // Each row starts with its greeting number, both hours at 0 and no day ticked, ten cells in all
  // to match the ten widths given below.
  for (int r = 0; r < kScheduleRows; ++r)
    rows << (UndoableTableModel::Row{QString::number(r + 1), QStringLiteral("0"), QStringLiteral("0")} +
             mailbox::noDays());
  const auto parts = mailbox::makeScheduleTable(
      this, QStringLiteral("Weekly Schedule"),
      QStringList{QStringLiteral("Greeting"), QStringLiteral("Start Hour"), QStringLiteral("End Hour")} +
          mailbox::dayHeaders(),
      rows, {60, 70, 70, 23, 23, 23, 23, 23, 23, 23}, 0, QSize(363, 95));
  m_scheduleModel = parts.model;
  m_scheduleTable = parts.table;
  // One hour editor serves both hour columns and one tick editor the seven day columns; column 0,
  // the greeting number, gets none.
  auto* hours = new ChoiceCellEditor(mailbox::hourLabels(), m_scheduleTable);
  auto* tick = new TickCellEditor(m_scheduleTable);
  m_scheduleTable->setColumnEditor(1, hours);
  m_scheduleTable->setColumnEditor(2, hours);
  for (int c = 3; c <= kLastDayColumn; ++c) m_scheduleTable->setColumnEditor(c, tick);
  auto* right = new QVBoxLayout;
  right->addWidget(label(this, QStringLiteral("Weekly Schedule ")));
  right->addWidget(parts.area);
  row->addLayout(right);
  row->addStretch();
  boxLayout()->addWidget(box);
}

// ---------------------------------------------------------------- loading

void VoiceMailMailboxPage::numberingLoaded() {
  m_routing.refresh(loggerName());
  m_nextCallRouting.refresh(loggerName());
}

// With a routing field, two fields are expected, and a shorter entry is logged but still read as
// far as it goes. Without one, the count must be exactly 1: for an entry of two fields
// checkTypeFields passes 0 on to the check, and the method returns before it touches a control.
void VoiceMailMailboxPage::loadType(const FieldReader& in) {
  // A station's type entry of another shape is not read at all.
  if (!checkTypeFields(in, m_programs.routing ? 2 : 1, !m_programs.routing) && !m_programs.routing) return;
  vmpage::showPosition(unshown(), m_mailboxTypeCoBox, in, QStringLiteral("01"));
  // The list may already show the loaded type: its enabling still follows it.
  applyMailboxType(m_mailboxTypeCoBox->currentIndex());
  if (m_programs.routing)
    if (const auto number = in.number(QStringLiteral("02"))) m_routing.show(static_cast<int>(*number));
}

void VoiceMailMailboxPage::loadSetup(const FieldReader& in) {
  in.expect(pageLogger(), 4);
  // A field without a value gives an empty optional, and the text already in the control then
  // stays.
  if (const auto n = in.number(QStringLiteral("01"))) m_numberOfMessagesFld->setText(QString::number(*n));
  if (const auto n = in.number(QStringLiteral("02"))) m_messageRetentionFld->setText(QString::number(*n));
  mailbox::loadChecks(unshown(), in, {{m_systemAdminChkBox, "03"}});
  mailbox::selectFromOne(unshown(), m_userInterfaceCoBox, in, "04", "ui prompt", loggerName());
  mailbox::selectFromOne(unshown(), m_promptLangCoBox, in, "05", "prompt lang", loggerName());
}

void VoiceMailMailboxPage::loadOptions(const FieldReader& in) {
  in.expect(pageLogger(), 5);
  mailbox::selectFromOne(unshown(), m_playbackOrderCoBox, in, "01", "playback order", loggerName());
  mailbox::selectFromOne(unshown(), m_autoSaveEraseCoBox, in, "02", "autosave erase", loggerName());
  mailbox::selectFromOne(unshown(), m_securityCodeCoBox, in, "06", "security code", loggerName());
  mailbox::loadChecks(unshown(), in,
                      {{m_autoTimeStampChkBox, "03"},
                       {m_updateMWLampChkBox, "04"},
                       {m_recordConversationBeepChkBox, "05"},
                       {m_autoPlayChkBox, "07"}});
}

void VoiceMailMailboxPage::loadAttendant(const FieldReader& in) {
  in.expect(pageLogger(), 7);
  mailbox::loadChecks(unshown(), in,
                      {{m_directToVMChkBox, "01"},
                       {m_forceUnscreenedTransferChkBox, "02"},
                       {m_dialingOptionChkBox, "03"},
                       {m_enablePagingChkBox, "06"}});
  vmpage::showPosition(unshown(), m_directoryListCoBox, in, QStringLiteral("05"));
  vmpage::showPosition(unshown(), m_pagingOptionCoBox, in, QStringLiteral("07"));
  // Shown through its holder rather than set as text, as writeValues takes the number back from
  // the holder's store.
  if (const auto number = in.number(QStringLiteral("04"))) m_nextCallRouting.show(static_cast<int>(*number));
}

void VoiceMailMailboxPage::loadGreetings(const FieldReader& in) {
  in.expect(pageLogger(), 4);
  // Each cell takes two digits, so a full row has 18: the two hours leave 14, which fill the seven
  // days. A row of 8 digits sets both hours and the first two days, and the other days keep what
  // they showed.
  mailbox::readRows(in, kScheduleRows, loggerName(), [this](int row, HexCursor& cells) {
    // An hour is taken only while a further byte follows it.
    if (cells.remaining() > 2) mailbox::setHourCell(m_scheduleModel, row, 1, cells.take(2));
    if (cells.remaining() > 2) mailbox::setHourCell(m_scheduleModel, row, 2, cells.take(2));
    for (int column = 3; column <= kLastDayColumn && cells.remaining() >= 2; ++column)
      mailbox::setFlagCell(m_scheduleModel, row, column, cells.take(2));
  });
  vmpage::showPosition(unshown(), m_activeGreetingCoBox, in, QStringLiteral("04"));
  // Called outright because the list sends no change signal when it already stands at the loaded
  // position.
  activeGreetingChanged();
}

// ---------------------------------------------------------------- enabling

void VoiceMailMailboxPage::applyMailboxType(int type) {
  // Type 1 opens the Personal controls, type 2 only the routing mailbox field, and any other value
  // closes them all; the base class passes 0 for a disabled page. What the system does not support
  // stays closed even for type 1.
  if (!m_scheduleTable) return;
  const bool on = type == 1;
  // Without an app the optional is empty, and then no field is held back.
  const auto attendantLimits = app() ? app()->getModProgNotSupported(m_programs.attendant) : std::nullopt;
  // For a Personal mailbox and limits that name only field 06, Enable Paging stays disabled and
  // the other six controls open.
  for (const auto& [control, field] : m_attendantControls)
    control->setEnabled(on && !(attendantLimits && attendantLimits->isFldNotSupported(field)));
  // The next call field opens for type 1 and this one for type 2, so at most one of the pair can
  // be edited at a time.
  if (m_routingMailboxFld) m_routingMailboxFld->setEnabled(type == 2);
  for (QWidget* control : m_setupControls) control->setEnabled(on);
  const auto optionLimits = app() ? app()->getModProgNotSupported(m_programs.options) : std::nullopt;
  m_autoPlayChkBox->setEnabled(on &&
                               !(optionLimits && optionLimits->isFldNotSupported(QStringLiteral("07"))));
  // Kept as a member because activeGreetingChanged needs it later without being given the mailbox
  // type. It has to be set before the two lines that use it.
  m_greetingsOn = on && !(app() && app()->isProgNotSupported(m_programs.greetings));
  m_activeGreetingCoBox->setEnabled(m_greetingsOn);
  m_scheduleTable->setCellsEditable(m_greetingsOn && m_activeGreetingCoBox->currentIndex() == 0);
}

void VoiceMailMailboxPage::activeGreetingChanged() {
  if (!m_scheduleTable) return;
  // The schedule serves only a Personal mailbox that follows it; a Group or None mailbox
  // keeps it read-only whatever greeting its stored data names.
  m_scheduleTable->setCellsEditable(m_greetingsOn && m_activeGreetingCoBox->currentIndex() == 0);
  update();
}

void VoiceMailMailboxPage::enablePage(bool enable) {
  // The base method asks shownMailboxType, which reads this list without a check, so the call must
  // not go on before the list exists.
  if (!m_mailboxTypeCoBox) return;
  // The type list belongs to none of the control lists and is set here. Disabling the page leaves
  // its position alone, so enabling it again brings back the same controls.
  m_mailboxTypeCoBox->setEnabled(enable);
  VoiceMailMailboxBasePage::enablePage(enable);
}

int VoiceMailMailboxPage::shownMailboxType() const { return m_mailboxTypeCoBox->currentIndex(); }

// ---------------------------------------------------------------- routing fields

void VoiceMailMailboxPage::copyRouting(QLineEdit* from) {
  QLineEdit* to = from == m_routingMailboxFld ? m_nextCallRoutingMboxFld : m_routingMailboxFld;
  // setText causes neither an Enter signal nor a loss of focus, so the copy does not set off a
  // copy back.
  if (to && to->text() != from->text()) to->setText(from->text());
}

bool VoiceMailMailboxPage::eventFilter(QObject* watched, QEvent* event) {
  // The cast holds because watched has just been matched with one of the two line edits. The event
  // still goes on to the base class after the copy.
  if (event->type() == QEvent::FocusOut &&
      (watched == m_routingMailboxFld || watched == m_nextCallRoutingMboxFld))
    copyRouting(static_cast<QLineEdit*>(watched));
  return VoiceMailMailboxBasePage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- saving

void VoiceMailMailboxPage::writeValues(PageFragment& out) {
  // The fields are written whether their controls are enabled or not, so a mailbox switched to
  // None still carries its setup, options, attendant and greeting data.
  auto number = [](QLineEdit* field) { return field->text().isEmpty() ? 0 : field->text().toInt(); };
  // A stored value a control could not show goes back as it was.
  auto check = [this](QCheckBox* box) { return unshown().flagOr(box); };
  // These lists are stored counting from 1, so their first entry is saved as 1, where position
  // would save it as 0.
  auto fromOne = [this](QComboBox* box) { return vmpage::positionToSave(unshown(), box, 1); };
  auto position = [this](QComboBox* box) { return vmpage::positionToSave(unshown(), box); };

  FieldWriter type = writeRecord(out, m_programs.type);
  // Without a routing field this is the entry's only field, and one field is the count loadType
  // insists on for such a record.
  type.hex(QStringLiteral("01"), position(m_mailboxTypeCoBox));
  // A routing mailbox number goes as its hex digits, all of them, as the routing mailbox
  // page writes it.
  if (m_programs.routing) type.hex(QStringLiteral("02"), ZVKMsg::int2hex2(m_routing.store()));
  writeRecord(out, m_programs.setup)
      .number(QStringLiteral("01"), number(m_numberOfMessagesFld))
      .number(QStringLiteral("02"), number(m_messageRetentionFld))
      .hex(QStringLiteral("03"), check(m_systemAdminChkBox))
      .hex(QStringLiteral("04"), fromOne(m_userInterfaceCoBox))
      .hex(QStringLiteral("05"), fromOne(m_promptLangCoBox));
  writeRecord(out, m_programs.options)
      .hex(QStringLiteral("01"), fromOne(m_playbackOrderCoBox))
      .hex(QStringLiteral("02"), fromOne(m_autoSaveEraseCoBox))
      .hex(QStringLiteral("03"), check(m_autoTimeStampChkBox))
      .hex(QStringLiteral("04"), check(m_updateMWLampChkBox))
      .hex(QStringLiteral("05"), check(m_recordConversationBeepChkBox))
      .hex(QStringLiteral("06"), fromOne(m_securityCodeCoBox))
      .hex(QStringLiteral("07"), check(m_autoPlayChkBox));
  writeRecord(out, m_programs.attendant)
      .hex(QStringLiteral("01"), check(m_directToVMChkBox))
      .hex(QStringLiteral("02"), check(m_forceUnscreenedTransferChkBox))
      .hex(QStringLiteral("03"), check(m_dialingOptionChkBox))
      .hex(QStringLiteral("04"), ZVKMsg::int2hex2(m_nextCallRouting.store()))
      .hex(QStringLiteral("05"), position(m_directoryListCoBox))
      .hex(QStringLiteral("06"), check(m_enablePagingChkBox))
      .hex(QStringLiteral("07"), position(m_pagingOptionCoBox));
  FieldWriter greetings = writeRecord(out, m_programs.greetings);
  for (int row = 0; row < kScheduleRows; ++row) {
    auto cell = [&](int column) { return m_scheduleModel->getValueAt(row, column).toString(); };
    // The digits are joined in the order loadGreetings takes them: start hour, end hour, then the
    // days in columns 3 to 9.
    QString hex = hourHex(cell(1)) + hourHex(cell(2));
    for (int column = 3; column <= kLastDayColumn; ++column) hex += flagHex(cell(column));
    greetings.hex(ZVKMsg::int2hex2(row + 1), hex);
  }
  greetings.hex(QStringLiteral("04"), position(m_activeGreetingCoBox));
}

// ---------------------------------------------------------------- life cycle

void VoiceMailMailboxPage::clearPage() {
  // A fresh holder lets go of the field attached in the last build; the next build attaches the
  // new one.
  m_routing = {};
  m_nextCallRouting = {};
  m_attendantControls.clear();
  m_setupControls.clear();
  // Set to null so that enablePage returns at its check until the list is built again.
  m_mailboxTypeCoBox = nullptr;
  m_routingMailboxFld = m_numberOfMessagesFld = m_messageRetentionFld = m_nextCallRoutingMboxFld = nullptr;
  m_systemAdminChkBox = m_autoTimeStampChkBox = m_autoPlayChkBox = m_updateMWLampChkBox = nullptr;
  m_recordConversationBeepChkBox = m_directToVMChkBox = m_forceUnscreenedTransferChkBox = nullptr;
  m_dialingOptionChkBox = m_enablePagingChkBox = nullptr;
  m_userInterfaceCoBox = m_promptLangCoBox = m_playbackOrderCoBox = m_autoSaveEraseCoBox = nullptr;
  m_securityCodeCoBox = m_directoryListCoBox = m_pagingOptionCoBox = m_activeGreetingCoBox = nullptr;
  m_scheduleModel = nullptr;
  // This null is what applyMailboxType and activeGreetingChanged test, so a list signal sent after
  // this point changes no control.
  m_scheduleTable = nullptr;
  m_greetingsOn = false;
  // Comes last, when the pointers above are already null and the enabling methods no longer reach
  // a control.
  VoiceMailMailboxBasePage::clearPage();
}

}  // namespace zvk
