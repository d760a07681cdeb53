/*
 * Shows and edits a mailbox's phone/pager notification, e-mail notification and find-me
 * destinations. The constructor ties each program to a load method, and those methods fill the
 * check boxes, combos and two tables that buildControls() made. The mailbox type is only read
 * here: loadType() keeps it, and applyMailboxType() turns the controls on for type 1 alone, within
 * what the connected software supports. writeValues() turns the controls back into the three
 * notification programs, in the byte order the load methods expect. The table pointers double as
 * the sign that controls exist, so clearPage() resets them.
 */
#include "view/panes/voicemail/mailbox/VoiceMailMailboxProPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/voip/SysChoiceCellEditors.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

using mailbox::flagHex;
using mailbox::HexCursor;
using mailbox::hourHex;

namespace {
// The trailing star lets the field stay empty, so a destination may have no number. Both tables'
// phone editors share this pattern.
const QString kPhonePattern = QStringLiteral("[0-9*#FWP]*");
// One byte per character, so a phone takes 32 hex digits in a row. Loading and saving both rely on
// this width, and the minimum row length in loadNotify() counts it too, so a change here has to be
// carried there.
constexpr int kPhoneBytes = 16;
// Notification table columns.
constexpr int kNType = 2, kNStart = 3, kNEnd = 4, kNFirstDay = 5, kNPhone = 12, kNBusy = 13, kNRna = 14,
              kNSecurity = 15;
// Find-me table columns.
constexpr int kFStart = 2, kFEnd = 3, kFFirstDay = 4, kFPhone = 11;

// Lists consecutive column numbers, mainly for the seven day columns: columnRange(5, 7) gives 5 to
// 11, the notification days, which end just before the phone column 12. A count of zero gives an
// empty list.
QList<int> columnRange(int first, int count) {
  QList<int> columns;
  for (int c = first; c < first + count; ++c) columns << c;
  return columns;
}
}  // namespace

// The body reads the program numbers from m_programs because the parameter has already been moved
// from.
VoiceMailMailboxProPage::VoiceMailMailboxProPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                                 Programs programs)
    : VoiceMailMailboxBasePage(area, tabSet, false), m_programs(std::move(programs)) {
  // The type program is loaded but is absent from defaultPrograms() and writeValues(), since this
  // page never changes the mailbox type.
  addMailboxProgram(m_programs.type, &VoiceMailMailboxProPage::loadType);
  addMailboxProgram(m_programs.notify, &VoiceMailMailboxProPage::loadNotify);
  addMailboxProgram(m_programs.email, &VoiceMailMailboxProPage::loadEmail);
  addMailboxProgram(m_programs.findMe, &VoiceMailMailboxProPage::loadFindMe);
}

// ---------------------------------------------------------------- building

void VoiceMailMailboxProPage::buildControls() {
  boxLayout()->addSpacing(5);
  buildNotifyBox();
  buildEmailBox();
  buildFindMeBox();
  boxLayout()->addStretch();
  // Comes last, once the three boxes have created their check boxes.
  mailbox::fitCheckBoxes(this);
}

// Builds the check boxes and the table of five destinations. Column positions are shared by the
// row defaults, headers, widths, editors, loadNotify() and writeValues(), so a column added or
// moved here must be changed in all of them and in the kN constants.
void VoiceMailMailboxProPage::buildNotifyBox() {
  auto* box = new QGroupBox(QStringLiteral(" Phone/Pager Notification (%1) ").arg(m_programs.notify), this);
  auto* column = new QVBoxLayout(box);
  auto* checks = new QHBoxLayout;
  m_enableAllNotificationChkBox = vmpage::makeCheck(this, QStringLiteral("Allow Phone/Pager Notification"),
                                                    QStringLiteral("Allow Phone/Pager Notification"));
  m_enableNotificationQueueingChkBox =
      vmpage::makeCheck(this, QStringLiteral("Queue Notifications"), QStringLiteral("Queue Notifications"));
  checks->addWidget(m_enableAllNotificationChkBox);
  checks->addSpacing(15);
  checks->addWidget(m_enableNotificationQueueingChkBox);
  checks->addStretch();
  column->addLayout(checks);

  // Each default row must fill all 16 columns: five leading cells, seven days from noDays(), then
  // phone, two attempt counts and security. These are also the values that remain when a loaded
  // row is too short to supply its own.
  QVector<UndoableTableModel::Row> rows;
  for (int r = 0; r < kNotifyRows; ++r)
    rows << (UndoableTableModel::Row{QString::number(r + 1), QStringLiteral("false"), QStringLiteral("Voice"),
                                     QStringLiteral("0"), QStringLiteral("0")} +
             mailbox::noDays() +
             UndoableTableModel::Row{QString(), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("false")});
  const auto parts = mailbox::makeScheduleTable(
      this, QStringLiteral("Notification"),
      QStringList{QStringLiteral("Dest."), QStringLiteral("Enable"), QStringLiteral("Type"),
                  QStringLiteral("Start Hour"), QStringLiteral("End Hour")} +
          mailbox::dayHeaders() +
          QStringList{QStringLiteral("Phone"), QStringLiteral("Busy Attempts"),
                      QStringLiteral("RNA Attempts"), QStringLiteral("Security")},
      rows, {40, 50, 55, 61, 61, 23, 23, 23, 23, 23, 23, 23, 125, 84, 84, 50}, 0, QSize(800, 140));
  m_notifyModel = parts.model;
  m_notifyTable = parts.table;
  auto* tick = new TickCellEditor(m_notifyTable);
  // One editor serves both hour columns, and one tick editor serves the enable, day and security
  // columns, so a change to either editor affects each column it is set on.
  auto* hours = new ChoiceCellEditor(mailbox::hourLabels(), m_notifyTable);
  m_notifyTable->setColumnEditor(1, tick);
  m_notifyTable->setColumnEditor(
      kNType, new ChoiceCellEditor({QStringLiteral("Voice"), QStringLiteral("Pager")}, m_notifyTable));
  m_notifyTable->setColumnEditor(kNStart, hours);
  m_notifyTable->setColumnEditor(kNEnd, hours);
  for (int c : columnRange(kNFirstDay, 7)) m_notifyTable->setColumnEditor(c, tick);
  m_notifyTable->setColumnEditor(
      kNPhone, new TextFieldCellEditor(0, kPhoneBytes, kPhonePattern, QStringLiteral("Phone "), this, this,
                                       m_notifyTable));
  // Two digits keep the count within the single byte it is saved in: 99 becomes 63 in hex.
  m_notifyTable->setColumnEditor(
      kNBusy, new NumericFieldCellEditor(0, 2, QStringLiteral("[0-9]*"), QStringLiteral("Busy Attempts "),
                                         this, 1, 99, m_notifyTable));
  m_notifyTable->setColumnEditor(
      kNRna, new NumericFieldCellEditor(0, 2, QStringLiteral("[0-9]*"), QStringLiteral("RNA Attempts "), this,
                                        1, 99, m_notifyTable));
  m_notifyTable->setColumnEditor(kNSecurity, tick);
  column->addWidget(parts.area);
  auto* note =
      new QLabel(QStringLiteral("The entire notification sequence will be repeated the maximum number of "
                                "attempts defined in the Vellora Configuration Notification (program 4202)."),
                 this);
  note->setTextFormat(Qt::PlainText);
  column->addWidget(note);
  boxLayout()->addWidget(box);
}

void VoiceMailMailboxProPage::buildEmailBox() {
  auto* box = new QGroupBox(QStringLiteral(" Email Notification (%1) ").arg(m_programs.email), this);
  auto* grid = new QGridLayout(box);
  m_enableEmailChkBox = vmpage::makeCheck(this, QStringLiteral("Enable Email Notification"),
                                          QStringLiteral("Enable Email Notification"));
  m_attachChkBox = vmpage::makeCheck(this, QStringLiteral("Message as Attachment"),
                                     QStringLiteral("Message as Attachment"));
  // The selected position is what gets saved, not the text, so reordering these entries would
  // change the meaning of stored settings. The same holds for the message disposition below.
  m_attachFormatCoBox = vmpage::makeCombo(this, {QStringLiteral("Linear"), QStringLiteral("G.711")},
                                          QStringLiteral("Attachment Format"), 80);
  m_emailAddrFld = new QLineEdit(this);
  m_emailAddrFld->setObjectName(QStringLiteral("Address"));
  m_emailAddrFld->setFixedSize(460, 22);
  // The length limit comes from the program's own layout for field 02, so the entry cannot outgrow
  // the field it is saved to.
  installFieldRule(
      m_emailAddrFld,
      new TextFieldDocument(FieldRule(0, ProgramLayouts::fieldLength(m_programs.email, QStringLiteral("02")),
                                      QStringLiteral("\\p{ASCII}*"), QStringLiteral(" ASCII characters"),
                                      QStringLiteral("Address ")),
                            m_emailAddrFld));
  if (undoMediator()) undoMediator()->registerDocument(m_emailAddrFld, this);
  m_messageDispositionCoBox =
      vmpage::makeCombo(this,
                        {QStringLiteral("None"), QStringLiteral("Save when Sent"),
                         QStringLiteral("Erase when Sent"), QStringLiteral("Sync when Read")},
                        QStringLiteral("Message Disposition"), 120);
  grid->addWidget(m_enableEmailChkBox, 0, 0, 1, 2);
  grid->addWidget(m_attachChkBox, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Attachment Format "), this), 0, 3);
  grid->addWidget(m_attachFormatCoBox, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Address "), this), 1, 0);
  grid->addWidget(m_emailAddrFld, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Message Disposition "), this), 1, 3);
  grid->addWidget(m_messageDispositionCoBox, 1, 4);
  grid->setColumnStretch(5, 1);
  boxLayout()->addWidget(box);
}

// Builds the find-me table in the same way as the notification table but with 12 columns: there is
// no type, attempt or security column, so the days start at 4 and the phone is column 11.
void VoiceMailMailboxProPage::buildFindMeBox() {
  auto* box = new QGroupBox(QStringLiteral(" Find Me Follow Me (%1) ").arg(m_programs.findMe), this);
  auto* column = new QVBoxLayout(box);
  m_enableAllFMFMNotificationChkBox = vmpage::makeCheck(this, QStringLiteral("Allow Find Me Follow Me"),
                                                        QStringLiteral("Allow Find Me Follow Me"));
  column->addWidget(m_enableAllFMFMNotificationChkBox);
  QVector<UndoableTableModel::Row> rows;
  for (int r = 0; r < kFindMeRows; ++r)
    rows << (UndoableTableModel::Row{QString::number(r + 1), QStringLiteral("false"), QStringLiteral("0"),
                                     QStringLiteral("0")} +
             mailbox::noDays() + UndoableTableModel::Row{QString()});
  const auto parts =
      mailbox::makeScheduleTable(this, QStringLiteral("Find Me"),
                                 QStringList{QStringLiteral("Destination"), QStringLiteral("Enable"),
                                             QStringLiteral("Start Hour"), QStringLiteral("End Hour")} +
                                     mailbox::dayHeaders() + QStringList{QStringLiteral("Phone")},
                                 rows, {70, 60, 70, 70, 23, 23, 23, 23, 23, 23, 23, 188}, 1, QSize(621, 140));
  m_findMeModel = parts.model;
  m_findMeTable = parts.table;
  auto* tick = new TickCellEditor(m_findMeTable);
  auto* hours = new ChoiceCellEditor(mailbox::hourLabels(), m_findMeTable);
  m_findMeTable->setColumnEditor(1, tick);
  m_findMeTable->setColumnEditor(kFStart, hours);
  m_findMeTable->setColumnEditor(kFEnd, hours);
  for (int c : columnRange(kFFirstDay, 7)) m_findMeTable->setColumnEditor(c, tick);
  m_findMeTable->setColumnEditor(
      kFPhone, new TextFieldCellEditor(0, kPhoneBytes, kPhonePattern, QStringLiteral("Phone "), this, this,
                                       m_findMeTable));
  auto* row = new QHBoxLayout;
  row->addWidget(parts.area);
  row->addStretch();
  column->addLayout(row);
  boxLayout()->addWidget(box);
}

// ---------------------------------------------------------------- loading

void VoiceMailMailboxProPage::loadType(const FieldReader& in) {
  // A station's type entry should hold one field only, while a department group's can also carry a
  // routing mailbox in field 02, hence the flag.
  checkTypeFields(in, 1, m_programs.exactTypeCount);
  // Without field 01 the earlier type and the enabled state are left alone.
  if (const auto type = in.number(QStringLiteral("01"))) {
    // Stored before enablePage(), because shownMailboxType() answers from this member. A page
    // without a tab set counts as enabled.
    m_mailboxType = static_cast<int>(*type);
    enablePage(tabSet() ? tabSet()->isPagesEnabled() : true);
  }
}

// Fills the five destinations from their row fields, then the two general check boxes from fields
// 06 and 07. Inside the row function, "in" is the cursor over one row's hex digits and hides the
// reader of the same name.
void VoiceMailMailboxProPage::loadNotify(const FieldReader& in) {
  in.expect(pageLogger(), 6);
  UndoableTableModel* m = m_notifyModel;
  mailbox::readRows(in, kNotifyRows, loggerName(), [m](int row, HexCursor& in) {
    // A row of 22 bytes or fewer is not a notification destination.
    if (in.remaining() <= 45) return;
    // Each take() moves the cursor on, so these reads must follow the stored order: enable, type,
    // start, end, phone, busy, RNA, security, days. That is not the table's order, where the days
    // stand before the phone. The shortest accepted row has 46 digits: 8 for the first four
    // values, 32 for the phone and 6 for the next three.
    mailbox::setFlagCell(m, row, 1, in.take(2));
    if (in.remaining() > 2) {
      // A code other than 01 or 02 leaves the type cell as it was.
      const QString type = in.take(2);
      if (type == QLatin1String("01"))
        m->setValueAt(QStringLiteral("Voice"), row, kNType, false);
      else if (type == QLatin1String("02"))
        m->setValueAt(QStringLiteral("Pager"), row, kNType, false);
    }
    if (in.remaining() > 2) mailbox::setHourCell(m, row, kNStart, in.take(2));
    if (in.remaining() > 2) mailbox::setHourCell(m, row, kNEnd, in.take(2));
    if (in.remaining() <= kPhoneBytes * 2) return;
    m->setValueAt(ZVKMsg::hex2ascii(in.take(kPhoneBytes * 2)), row, kNPhone, false);
    // Counts are stored in hex and shown in decimal, so 0C appears as 12.
    for (int column : {kNBusy, kNRna})
      if (in.remaining() > 2)
        m->setValueAt(QString::number(in.take(2).toInt(nullptr, 16)), row, column, false);
    // Accepts exactly two digits left, since security is the last value in a row without days.
    if (in.remaining() >= 2) mailbox::setFlagCell(m, row, kNSecurity, in.take(2));
    // Days are optional at the end of the row. A 60-digit row has 14 digits left here, enough for
    // seven flags; a 46-digit row has none, and its day cells keep their values.
    for (int column : columnRange(kNFirstDay, 7))
      if (in.remaining() >= 2) mailbox::setFlagCell(m, row, column, in.take(2));
  });
  mailbox::loadChecks(unshown(), in,
                      {{m_enableAllNotificationChkBox, "06"}, {m_enableNotificationQueueingChkBox, "07"}});
}

void VoiceMailMailboxProPage::loadEmail(const FieldReader& in) {
  in.expect(pageLogger(), 3);
  mailbox::loadChecks(unshown(), in, {{m_enableEmailChkBox, "01"}, {m_attachChkBox, "03"}});
  // A missing address field leaves the text untouched, whereas a present but empty one clears it.
  if (const auto address = in.dataString(QStringLiteral("02"))) m_emailAddrFld->setText(*address);
  mailbox::selectFromOne(unshown(), m_attachFormatCoBox, in, "04", "attachment format", loggerName());
  mailbox::selectFromOne(unshown(), m_messageDispositionCoBox, in, "05", "message disposition", loggerName());
}

// Works like loadNotify() on three shorter rows: 38 digits without the days (6 for enable and
// hours, 32 for the phone) or 52 with them. There is no minimum length up front, so a short row
// still supplies the leading values it has.
void VoiceMailMailboxProPage::loadFindMe(const FieldReader& in) {
  in.expect(pageLogger(), 4);
  UndoableTableModel* m = m_findMeModel;
  mailbox::readRows(in, kFindMeRows, loggerName(), [m](int row, HexCursor& in) {
    if (in.remaining() > 2) mailbox::setFlagCell(m, row, 1, in.take(2));
    if (in.remaining() > 2) mailbox::setHourCell(m, row, kFStart, in.take(2));
    if (in.remaining() > 2) mailbox::setHourCell(m, row, kFEnd, in.take(2));
    // Exactly 32 digits are enough, because the phone may end the row. With fewer, the phone and
    // day cells stay as they are.
    if (in.remaining() < kPhoneBytes * 2) return;
    m->setValueAt(ZVKMsg::hex2ascii(in.take(kPhoneBytes * 2)), row, kFPhone, false);
    for (int column : columnRange(kFFirstDay, 7))
      if (in.remaining() >= 2) mailbox::setFlagCell(m, row, column, in.take(2));
  });
  mailbox::loadChecks(unshown(), in, {{m_enableAllFMFMNotificationChkBox, "04"}});
}

// ---------------------------------------------------------------- enabling

void VoiceMailMailboxProPage::applyMailboxType(int type) {
  // Before the controls are built, or after clearPage(), there is nothing to switch.
  if (!m_notifyTable) return;
  const bool on = type == 1;
  ZVKAdminApp* a = app();
  // Software below kDayColumnsVersion does not take the day columns, so their numbers go to
  // setCellsEditable() as the exception. Version 0x34204 is held back, 0x34205 is not. Without an
  // application object, the software counts as current and every program and field as supported.
  const bool oldSoftware = a && a->getSystemVersionInt() < kDayColumnsVersion;
  auto supported = [a](const QString& prog) { return !(a && a->isProgNotSupported(prog)); };
  auto fieldMissing = [a](const QString& prog, const char* field) {
    // No limits for a program means that none of its fields is missing.
    const auto limits = a ? a->getModProgNotSupported(prog) : std::nullopt;
    return limits && limits->isFldNotSupported(QLatin1String(field));
  };

  const bool notify = on && supported(m_programs.notify);
  m_enableAllNotificationChkBox->setEnabled(notify);
  m_enableNotificationQueueingChkBox->setEnabled(notify && !fieldMissing(m_programs.notify, "07"));
  m_notifyTable->setCellsEditable(notify, oldSoftware ? columnRange(kNFirstDay, 7) : QList<int>{});

  const bool email = on && supported(m_programs.email);
  // The casts give the list a single element type; the braces could not be deduced from mixed
  // widget pointers.
  for (QWidget* control : {static_cast<QWidget*>(m_enableEmailChkBox), static_cast<QWidget*>(m_emailAddrFld),
                           static_cast<QWidget*>(m_attachChkBox), static_cast<QWidget*>(m_attachFormatCoBox)})
    control->setEnabled(email);
  m_messageDispositionCoBox->setEnabled(email && !fieldMissing(m_programs.email, "05"));

  const bool findMe = on && supported(m_programs.findMe);
  m_enableAllFMFMNotificationChkBox->setEnabled(findMe);
  m_findMeTable->setCellsEditable(findMe, oldSoftware ? columnRange(kFFirstDay, 7) : QList<int>{});
}

// ---------------------------------------------------------------- saving

bool VoiceMailMailboxProPage::stopTableEditing() {
  // Both tables are asked, and one refusal is enough to keep the page from saving.
  bool stopped = true;
  // A table that does not exist has no open edit and so cannot refuse.
  for (mailbox::MailboxTable* table : {m_notifyTable, m_findMeTable})
    if (table && !table->stopEditing()) stopped = false;
  return stopped;
}

void VoiceMailMailboxProPage::writeValues(PageFragment& out) {
  // Text that is not a number, including an empty cell, is saved as zero.
  auto number = [](const QString& text) { return ZVKMsg::int2hex2(text.toInt()); };

  writeRecord(out, m_programs.email)
      .hex(QStringLiteral("01"), unshown().flagOr(m_enableEmailChkBox))
      .text(QStringLiteral("02"), m_emailAddrFld->text())
      .hex(QStringLiteral("03"), unshown().flagOr(m_attachChkBox))
      .hex(QStringLiteral("04"), vmpage::positionToSave(unshown(), m_attachFormatCoBox, 1))
      .hex(QStringLiteral("05"), vmpage::positionToSave(unshown(), m_messageDispositionCoBox, 1));

  // Rows are numbered from one, so the five destinations take fields 01 to 05 and the check boxes
  // follow at 06 and 07. Raising kNotifyRows would run into those two.
  FieldWriter notify = writeRecord(out, m_programs.notify);
  for (int row = 0; row < kNotifyRows; ++row) {
    auto cell = [&](int column) { return m_notifyModel->getValueAt(row, column).toString(); };
    // Must match the reading order in loadNotify(). Any type other than "Voice" is saved as 02,
    // the code for a pager.
    QString hex = flagHex(cell(1)) + (cell(kNType) == QLatin1String("Voice") ? "01" : "02") +
                  hourHex(cell(kNStart)) + hourHex(cell(kNEnd)) +
                  ZVKMsg::ascii2hex(cell(kNPhone), kPhoneBytes) + number(cell(kNBusy)) + number(cell(kNRna)) +
                  flagHex(cell(kNSecurity));
    for (int column : columnRange(kNFirstDay, 7)) hex += flagHex(cell(column));
    notify.hex(ZVKMsg::int2hex2(row + 1), hex);
  }
  notify.hex(QStringLiteral("06"), unshown().flagOr(m_enableAllNotificationChkBox))
      .hex(QStringLiteral("07"), unshown().flagOr(m_enableNotificationQueueingChkBox));

  FieldWriter findMe = writeRecord(out, m_programs.findMe);
  for (int row = 0; row < kFindMeRows; ++row) {
    auto cell = [&](int column) { return m_findMeModel->getValueAt(row, column).toString(); };
    QString hex = flagHex(cell(1)) + hourHex(cell(kFStart)) + hourHex(cell(kFEnd)) +
                  ZVKMsg::ascii2hex(cell(kFPhone), kPhoneBytes);
    for (int column : columnRange(kFFirstDay, 7)) hex += flagHex(cell(column));
    // Three rows take fields 01 to 03, directly before the check box in field 04, so kFindMeRows
    // cannot grow without a clash.
    findMe.hex(ZVKMsg::int2hex2(row + 1), hex);
  }
  findMe.hex(QStringLiteral("04"), unshown().flagOr(m_enableAllFMFMNotificationChkBox));
}

// ---------------------------------------------------------------- life cycle

void VoiceMailMailboxProPage::clearPage() {
  // Zero is not the Personal type, so the next record starts with its controls off until its own
  // type has loaded.
  m_mailboxType = 0;
  m_enableAllNotificationChkBox = m_enableNotificationQueueingChkBox = m_enableEmailChkBox = nullptr;
  m_attachChkBox = m_enableAllFMFMNotificationChkBox = nullptr;
  m_emailAddrFld = nullptr;
  m_attachFormatCoBox = m_messageDispositionCoBox = nullptr;
  m_notifyModel = m_findMeModel = nullptr;
  // Clearing the table pointers makes hasControls() false and applyMailboxType() return at once,
  // and this happens before the base class does its own clearing. Nothing is deleted here; the
  // members are only forgotten.
  m_notifyTable = m_findMeTable = nullptr;
  VoiceMailMailboxBasePage::clearPage();
}

}  // namespace zvk
