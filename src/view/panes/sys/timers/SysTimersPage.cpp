/*
 * Shows and saves system timers described by static tables: each program gets a group box and each
 * timer a numeric field with label and unit. A timer's position in its table ties the steps
 * together, as it gives both the field number that loadValues() reads and writeValues() writes and
 * the index in m_fields; the screen order changes only the layout. Until buildControls() has run,
 * m_fields is empty and the loops over it do nothing. Saving checks the focused field, then the
 * size of the values, and only then sends the fragment.
 */
#include "view/panes/sys/timers/SysTimersPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysTimersPage")

namespace {
const char* const kSec = "sec (0-9999)";
TimerDesc sec(const char* label) { return {label, kSec, 0, 9999, 4, 0}; }
// A negative empty means that a blank field is saved as the low bound; another value replaces it.
// Loop Disconnect, 50 to 12750, saves 50 for a blank, while ms64(label, 2048) saves 2048.
TimerDesc ms(const char* label, const char* unit, int low, int high, int digits, int empty = -1) {
  return {label, unit, low, high, digits, empty < 0 ? low : empty};
}
// In this and the next three helpers the range runs from one step to 255 steps, so 4 gives 1020
// and 64 gives 16320. That last one needs five digits, where the others fit in four.
TimerDesc ms4(const char* label) { return ms(label, "mS (4-1020)", 4, 1020, 4); }
TimerDesc ms8(const char* label) { return ms(label, "mS (8-2040)", 8, 2040, 4); }
TimerDesc ms16(const char* label) { return ms(label, "mS (16-4080)", 16, 4080, 4); }
TimerDesc ms64(const char* label, int empty = -1) { return ms(label, "mS (64-16320)", 64, 16320, 5, empty); }
TimerDesc mfc(const char* label) { return ms(label, "mS (1-32)", 1, 32, 2); }

// Returned by value so that t1CardDesc() and t1e1Desc() can each hold a copy of one definition; a
// change here reaches both tables.
TimerProgramDesc t1Incoming() {
  return {"1631",
          " Incoming (1631) ",
          3,
          {ms16("Rx Loop Detect "), ms4("Rx Min Break "), ms4("Rx Max Break "), ms4("Rx Min Make "),
           ms4("Rx Max Make "), ms16("Rx Min Flash "), ms16("Rx Max Flash "), ms16("Rx Min Clear ")},
          {}};
}
TimerProgramDesc t1Outgoing() {
  return {"1632",
          " Outgoing (1632) ",
          3,
          {ms4("Tx Break Time "), ms4("Tx Make Time "), ms16("Tx Interdigit "), ms16("Tx Flash Time "),
           ms16("Tx Clear Time ")},
          {}};
}

// Table index 0 is field number 1. Inserting or moving a timer in a table therefore shifts the
// field numbers of those after it.
QString fieldNumber(int index) { return ZVKMsg::int2hex2(index + 1); }

// Entry FFFF is preferred when the item has both; the result can be null, which loadValues()
// catches through hasEntry().
ZVKProgEntryPtr timerEntry(const ZVKProgItemPtr& item) {
  ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("FFFF"));
  return entry ? entry : item->getProgEntry(QStringLiteral("0000"));
}

TextFieldInputVerifier* verifierOf(QLineEdit* field) { return field->findChild<TextFieldInputVerifier*>(); }
}  // namespace

// ---------------------------------------------------------------- the tables

const TimerPageDesc& SysTimersPage::featureDesc() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The last list of a program is its screen order: with {0, 1, 4, 2, 3} Recall Cycles
  // stands third on screen, after Hold Recall, yet stays field 5 in the data. An empty list keeps
  // the table order.
  static const TimerPageDesc desc{{
      {"1601",
       " Incoming (1601) ",
       2,
       {sec("Line No Answer "), sec("DIL No Answer "), sec("CFWD No Answer "), sec("UCD No Answer ")},
       {}},
      {"1602",
       " Outgoing (1602) ",
       3,
       {{"Interdigit Time ", "sec (1-9999)", 1, 9999, 4, 1},
        // An empty Line Response is saved as its least value, as the other timers are.
        {"Line Response ", "x100 mS (4-1020)", 4, 1020, 4, 4},
        {"DialTone Detect ", "x100 mS (0-9999)", 0, 9999, 4, 0},
        sec("Dial Pause "),
        {"Line Busy Out ", "x100 mS (10-9999)", 10, 9999, 4, 10},
        {"Repeat Dial ", "sec (1-99)", 1, 99, 2, 1},
        {"Repeat Busy ", "sec (1-99)", 1, 99, 2, 1}},
       {}},
      {"1603",
       " Recall (1603) ",
       3,
       {sec("Transfer Recall "), sec("Hold Recall "), sec("X-Hold Recall "), sec("Orbit Recall "),
        sec("Recall Cycles ")},
       {0, 1, 4, 2, 3}},
      {"1604", " Station (1604) ", 3, {sec("Delay Ring "), sec("CCK Delay "), sec("Extended Ring ")}, {}},
      {"1605",
       " Control (1605) ",
       3,
       {sec("Page Duration "), sec("Meetme Conf "), sec("Door Open "), {"Program Exit ", "sec (30-9999)", 30, 9999, 4, 30},
        {"Backlight Idle ", "sec (01-99)", 1, 99, 2, 1}, sec("Door Alerting ")},
       {0, 1, 5, 3, 4, 2}},
  }};
  return desc;
}

const TimerPageDesc& SysTimersPage::coiDesc() {
  static const TimerPageDesc desc{{
      {"1611",
       " Incoming (1611) ",
       3,
       {ms8("Ring Detect "), ms8("Single Ring Min "), ms8("Double Ring Min "), ms8("Double Ring Max "),
        ms64("Ring Stop "), ms64("CID Detect ")},
       {}},
      {"1612",
       " Outgoing (1612) ",
       3,
       {ms4("Break Time "), ms4("Make Time "), ms("Interdigit time ", "mS (100-9999)", 100, 9999, 4),
        ms16("Loop Flash Time "), ms16("Disc Flash Time "), ms16("Ground Time "), ms4("Shunt Pause ")},
       {}},
      {"1613",
       " Loop Control (1613) ",
       3,
       {ms4("Loop Current Detect "), ms4("Far End Disconnect "), ms64("Loop Recovery ")},
       {}},
  }};
  return desc;
}

const TimerPageDesc& SysTimersPage::singleLineDesc() {
  // The nine incoming timers share one range, so a loop adds them. Ringer Offset passes 50
  // explicitly because its low bound is 0: without it a blank field would be saved as 0.
  static const TimerPageDesc desc = [] {
    TimerProgramDesc incoming{"1621", " Incoming (1621) ", 3, {}, {}};
    for (const char* label : {"Minimum Break ", "Maximum Break ", "Minimum Make ", "Maximum Make ", "Minimum Flash ",
                              "Maximum Flash ", "Minimum Off Hook ", "Dial Pulse Guard ", "Off Hook Guard "})
      incoming.timers.push_back(ms(label, "mS (5-1275)", 5, 1275, 4));
    TimerProgramDesc outgoing{"1622",
                              " Outgoing (1622) ",
                              3,
                              {ms("Loop Disconnect ", "mS (50-12750)", 50, 12750, 5),
                               ms("Ringer Offset ", "mS (0-12750)", 0, 12750, 5, 50)},
                              {}};
    return TimerPageDesc{{incoming, outgoing}};
  }();
  return desc;
}

const TimerPageDesc& SysTimersPage::t1CardDesc() {
  // GS Remove Ring carries an extra value, 0, which lies outside its range of 4 to 1020; a blank
  // field is still saved as 4.
  static const TimerPageDesc desc{{
      t1Incoming(),
      t1Outgoing(),
      {"1641",
       " Ring Detect (1641) ",
       3,
       {ms8("Ring Detect "), ms8("Single Ring Min "), ms4("Double Ring Min "), ms4("Double Ring Max "),
        ms64("Ring Stop ")},
       {}},
      {"1642",
       " Call Control (1642) ",
       2,
       {ms4("Tx Wink Time "), ms4("Rx Min Wink "), ms4("Rx Max Wink "),
        {"GS Remove Ring ", "mS (0,4-1020)", 4, 1020, 4, 4, 0}},
       {}},
  }};
  return desc;
}

const TimerPageDesc& SysTimersPage::e1CardDesc() {
  // Some 64 mS timers name their own value for a blank field, such as 2048 or 1536, where the low
  // bound of 64 would be used otherwise.
  static const TimerPageDesc desc{{
      {"1651",
       " Transmit (1651) ",
       3,
       {ms4("Tx Seize Ack "), ms4("Tx Digit Ack "), ms8("Tx Answer "), ms16("Tx Forced Clear "),
        ms16("Tx Seize Signal "), ms64("Tx Double Answer ", 2048)},
       {}},
      {"1652",
       " Receive (1652) ",
       3,
       {ms4("Rx Min Seize Ack "), ms4("Rx Max Seize Ack "), ms4("Rx Min Digit Ack "), ms4("Rx Max Digit Ack "),
        ms8("Rx Min Answer "), ms8("Rx Max Answer "), ms4("Rx Min Meter Pls "), ms4("Rx Max Meter Pls "),
        ms64("Rx Min Dbl Answer ", 1536), ms64("Rx Max Dbl Answer ", 3008), ms64("Rx Min Line Block ", 2048),
        ms64("Rx Line Block Recover ", 2048)},
       {}},
      {"1653",
       " MFC Incoming (1653) ",
       2,
       {mfc("GI Signal "), mfc("GI Tone Complete "), mfc("GII Signal "),
        ms("GA Pulse Response ", "mS (50-600)", 50, 600, 3)},
       {}},
      {"1654",
       " MFC Outgoing (1654) ",
       3,
       {mfc("GA Response "), mfc("GA Tone Complete "), mfc("GB Response "), mfc("GB Tone Complete "),
        mfc("GC Response "), mfc("GC Tone Complete ")},
       {}},
  }};
  return desc;
}

const TimerPageDesc& SysTimersPage::t1e1Desc() {
  static const TimerPageDesc desc{{t1Incoming(), t1Outgoing()}};
  return desc;
}

// ---------------------------------------------------------------- the page

SysTimersPage::SysTimersPage(const TimerPageDesc& desc, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet), m_desc(desc) {
  for (const TimerProgramDesc& program : m_desc.programs) addProgNum(QLatin1String(program.program));
}

// Null for an unknown program, an index out of range, or a page whose fields are not built. The
// index is the table position, not the place on screen.
QLineEdit* SysTimersPage::timerField(const QString& program, int index) const {
  for (int p = 0; p < m_fields.size(); ++p)
    if (program == QLatin1String(m_desc.programs[p].program))
      return index >= 0 && index < m_fields[p].size() ? m_fields[p][index] : nullptr;
  return nullptr;
}

void SysTimersPage::buildControls() {
  boxLayout()->addSpacing(5);
  for (const TimerProgramDesc& program : m_desc.programs) {
    auto* box = new QGroupBox(QLatin1String(program.title), this);
    // Rows of three long captions need more than 800 pixels: only the height is bounded.
    box->setMaximumHeight(program.timers.size() > 9 ? 130 : program.timers.size() > 6 ? 110 : 90);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 1, 2, 2);
    QList<QLineEdit*> fields;
    for (const TimerDesc& timer : program.timers) {
      auto* field = new QLineEdit(box);
      field->setObjectName(QLatin1String(timer.label));
      field->setFixedSize(80, 22);
      installFieldRule(field, new NumericFieldDocument(FieldRule(0, timer.digits, QStringLiteral("[0-9]*"),
                                                                 QStringLiteral(" Numeric Characters"),
                                                                 QLatin1String(timer.label), true),
                                                       field, timer.low, timer.high, timer.altValue));
      if (undoMediator()) undoMediator()->registerDocument(field, this);
      fields << field;
    }
    std::vector<int> order = program.screenOrder;
    if (order.empty())
      for (int i = 0; i < static_cast<int>(program.timers.size()); ++i) order.push_back(i);
    for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
      const TimerDesc& timer = program.timers[order[pos]];
      // Each timer takes three columns: label, field, unit. In 1603, position 4 holds index 3,
      // Orbit Recall, and with three timers a row it lands in row 1, column 3.
      const int row = pos / program.perRow, col = (pos % program.perRow) * 3;
      auto* label = new QLabel(QLatin1String(timer.label), box);
      if (col > 0) label->setContentsMargins(25, 0, 0, 0);
      label->setMinimumWidth(label->sizeHint().width());
      grid->addWidget(label, row, col, Qt::AlignLeft);
      grid->addWidget(fields[order[pos]], row, col + 1, Qt::AlignLeft);
      auto* unit = new QLabel(QLatin1String(timer.unit), box);
      unit->setMinimumWidth(unit->sizeHint().width());
      grid->addWidget(unit, row, col + 2, Qt::AlignLeft);
    }
    grid->setColumnStretch(program.perRow * 3 - 1, 1);
    // Kept in table order, whatever the screen order, because load and save derive the field
    // number from this index.
    m_fields << fields;
    boxLayout()->addWidget(box);
  }
  boxLayout()->addStretch();
}

void SysTimersPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits are not overwritten by an item that arrives meanwhile.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  for (int p = 0; p < m_fields.size(); ++p) {
    if (prog != QLatin1String(m_desc.programs[p].program)) continue;
    const FieldReader in(timerEntry(item), prog);
    if (!in.hasEntry()) return;
    in.expect(logger(), static_cast<int>(m_fields[p].size()));
    for (int i = 0; i < m_fields[p].size(); ++i)
      if (const std::optional<qint64> value = in.number(fieldNumber(i))) m_fields[p][i]->setText(QString::number(*value));
    return;
  }
}

// Checks that each value fits the bytes its field has in the program layout, which is separate
// from the timer's own range. The limit is 2 to the power of 8 times the length: 255 is the most
// for one byte and 65535 for two, the length assumed when no layout is found. The first value that
// does not fit is reported and gets the focus, and the rest are not looked at.
bool SysTimersPage::valuesFit() {
  for (int p = 0; p < m_fields.size(); ++p) {
    const ProgramLayout* layout = ProgramLayouts::find(QLatin1String(m_desc.programs[p].program));
    for (int i = 0; i < m_fields[p].size(); ++i) {
      const int bytes = layout ? layout->fieldLength(fieldNumber(i)) : 2;
      const QString text = m_fields[p][i]->text();
      bool ok = true;
      // A blank counts as 0 here and passes; a number too large for 64 bits clears ok and is
      // refused like an oversized value.
      const qint64 value = text.isEmpty() ? 0 : text.toLongLong(&ok);
      if (ok && value < (qint64(1) << (8 * std::max(bytes, 1)))) continue;
      QLineEdit* field = m_fields[p][i];
      LOG4CXX_ERROR(logger(), "Timer value too large for its field: " << field->objectName());
      DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Error"),
                                field->objectName() + "Invalid value: " + text + ".  Range is " +
                                    QString::number(m_desc.programs[p].timers[i].low) + " - " +
                                    QString::number(m_desc.programs[p].timers[i].high));
      field->setFocus();
      return false;
    }
  }
  return true;
}

// An unmodified page counts as saved and sends nothing. Otherwise a failed check, or an update
// that the configuration area does not accept, returns false and leaves the modified flag set, so
// the edits can be saved again. The undo history is dropped in either case.
bool SysTimersPage::saveValues() {
  bool saved = true;
  if (isModified()) {
    // The focused timer is checked here; the others were checked when the focus left them.
    QLineEdit* focused = qobject_cast<QLineEdit*>(focusWidget());
    bool verified = true;
    for (const QList<QLineEdit*>& fields : m_fields)
      if (focused && fields.contains(focused) && focused->isEnabled())
        if (TextFieldInputVerifier* verifier = verifierOf(focused)) verified = verifier->shouldYieldFocus(focused);
    if (!verified || !valuesFit()) {
      saved = false;
    } else {
      PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSTIMERS));
      writeValues(fragment);
      LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
      if (configArea() && configArea()->updateProgItem(getProgNums(), fragment.toBytes())) {
        LOG4CXX_DEBUG(logger(), "Saved values on " << className());
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from " << className());
        saved = false;
      }
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void SysTimersPage::writeValues(PageFragment& out) {
  for (int p = 0; p < m_fields.size(); ++p) {
    const TimerProgramDesc& program = m_desc.programs[p];
    FieldWriter w = writeRecord(out, QLatin1String(program.program));
    for (int i = 0; i < m_fields[p].size(); ++i) {
      const QString text = m_fields[p][i]->text();
      // A blank field is written as its timer's value for blanks, so Line Response left empty goes
      // out as 4. Disabled fields are written too.
      w.number(fieldNumber(i), text.isEmpty() ? program.timers[i].emptyValue : text.toInt());
    }
  }
}

void SysTimersPage::enableProgControls(bool enable, const QString& progNumber) {
  for (int p = 0; p < m_fields.size(); ++p)
    if (progNumber == QLatin1String(m_desc.programs[p].program))
      for (QLineEdit* field : m_fields[p]) field->setEnabled(enable);
}

void SysTimersPage::clearPage() {
  // The fields belong to their group boxes, so only the pointers are dropped here; later loops
  // over m_fields then find nothing.
  m_fields.clear();
  ZVKPage::clearPage();
}

// ---------------------------------------------------------------- feature page

SysTimersFeaturePage::SysTimersFeaturePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysTimersPage(featureDesc(), area, tabSet) {}

void SysTimersFeaturePage::enableProgControls(bool enable, const QString& progNumber) {
  // The base call switches the whole program, so it has to come first: run later, it would undo
  // the exception made below for one field.
  SysTimersPage::enableProgControls(enable, progNumber);
  if (progNumber != QLatin1String("1605")) return;
  // Door Alerting depends on the system software.
  const std::optional<ModProgInfo> info = app() ? app()->getModProgNotSupported(progNumber) : std::nullopt;
  // With no support information the field counts as supported. Number 06 is table index 5, Door
  // Alerting, which the screen order shows third in its box.
  const bool supported = !info || !info->isFldNotSupported(QStringLiteral("06"));
  if (QLineEdit* doorAlert = timerField(progNumber, 5)) doorAlert->setEnabled(enable && supported);
}

}  // namespace zvk
