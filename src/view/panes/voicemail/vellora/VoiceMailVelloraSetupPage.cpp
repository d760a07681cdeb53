/*
 * Shows and saves the voice-mail settings of programs 4201, 4202 and 4203 on one page. The numeric
 * fields come from a single table that gives their place, limits and program field; buildControls
 * turns it into a list of edits, and loading, saving and enabling walk that list. Loading and
 * enabling do nothing while the list is empty, which is the state before buildControls and after
 * clearPage. Check box and combo box values pass through unshown(), so a value they cannot display
 * survives a save.
 */
#include "view/panes/voicemail/vellora/VoiceMailVelloraSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "VoiceMailVelloraSetupPage")
const QString kMessages = QStringLiteral("4201");
const QString kNotify = QStringLiteral("4202");
const QString kOptions = QStringLiteral("4203");

// A numeric field of the page as laid out: box, grid cell, texts and limits.
struct NumberDesc {
  int box;  // 0 messages, 1 notification
  int row;
  // Multiplied by four to get the first grid column of the half.
  int half;  // 0 left, 1 right
  const char* label;
  const char* unit;
  const char* docName;
  const char* prog;
  const char* field;
  // Longest text the field takes, so it has to be wide enough for max: 4 digits for 4095.
  int digits;
  int min;
  int max;
  // Saved when the text is empty. Each row below sets it equal to its min, and a new row should do
  // the same.
  int emptyValue;
};
// In focus order: down the left half of each box, then the right half.
const NumberDesc kNumbers[] = {
    {0, 0, 0, "OGM Message Length ", "sec (1 - 4095)", "OGM  Message Length ", "4201", "01", 4, 1, 4095, 1},
    {0, 1, 0, "Backup/Advance Time Interval ", "sec (0 - 60)", "Backup/Advance Time Interval ", "4201", "03",
     2, 0, 60, 0},
    {0, 0, 1, "ICM Message Length ", "sec (1 - 4095)", "ICM Message Length ", "4201", "02", 4, 1, 4095, 1},
    {1, 0, 0, "Notification Interval ", "min (1 - 255)", "Notification Interval ", "4202", "01", 3, 1, 255,
     1},
    {1, 1, 0, "Busy Notification Interval ", "min (1 - 255)", "Busy Notification Interval ", "4202", "03", 3,
     1, 255, 1},
    {1, 2, 0, "# of RNA Rings ", "rings (1 - 99)", "RNA # of Rings ", "4202", "05", 2, 1, 99, 1},
    {1, 3, 0, "Pager Dial Delay ", "sec (0 - 99)", "Pager Dial Delay ", "4202", "09", 2, 0, 99, 0},
    {1, 0, 1, "Pager Notification Interval ", "min (1 - 255)", "Pager Notification Interval ", "4202", "02",
     3, 1, 255, 1},
    {1, 1, 1, "RNA Notification Interval ", "min (1 - 255)", "RNA Notification Interval ", "4202", "04", 3, 1,
     255, 1},
    {1, 2, 1, "Maximum Attempts ", "attempts (1 - 64)", "Maximum Attempts ", "4202", "06", 2, 1, 64, 1},
};
}  // namespace

VoiceMailVelloraSetupPage::VoiceMailVelloraSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kMessages);
  addProgNum(kNotify);
  addProgNum(kOptions);
}

// Looks an edit up by program and field together, because field numbers repeat between programs.
// Gives nullptr for an unknown pair, and for any pair while the controls are not built.
QLineEdit* VoiceMailVelloraSetupPage::numberField(const char* prog, const char* field) const {
  for (const Number& n : m_numbers)
    if (qstrcmp(n.prog, prog) == 0 && qstrcmp(n.field, field) == 0) return n.edit;
  return nullptr;
}

void VoiceMailVelloraSetupPage::buildControls() {
  PageTraversalPolicy* policy = newPolicy();
  QGridLayout* grids[3];
  const char* titles[] = {" Messages (4201) ", " Notification (4202) ", " Options (4203) "};
  const int heights[] = {90, 140, 70};
  for (int b = 0; b < 3; ++b) {
    auto* box = new QGroupBox(QLatin1String(titles[b]), this);
    box->setMaximumSize(900, heights[b]);
    grids[b] = new QGridLayout(box);
    grids[b]->setVerticalSpacing(2);
    boxLayout()->addWidget(box);
  }
  // The stretch takes the spare height, so the three boxes stay together at the top.
  boxLayout()->addStretch();
  auto label = [this](const char* text) { return new QLabel(QLatin1String(text), this); };
  // Columns: label, field, unit | 15-pixel gap | label, field, unit | extra.
  for (QGridLayout* grid : grids) {
    grid->setColumnMinimumWidth(3, 15);
    // Column 8 lies past the last control, in column 7, so spare width goes there and not between
    // the fields.
    grid->setColumnStretch(8, 1);
  }
  // Drops edits of an earlier build, which would otherwise be found first by numberField and
  // written twice on save.
  m_numbers.clear();
  for (const NumberDesc& s : kNumbers) {
    auto* edit = new QLineEdit(this);
    // The table's names end in a space for use in messages; the object name goes without it.
    edit->setObjectName(QLatin1String(s.docName).trimmed());
    edit->setFixedSize(40, 22);
    installFieldRule(edit, new NumericFieldDocument(FieldRule(1, s.digits, QStringLiteral("[0-9]*"),
                                                              QStringLiteral(" Numeric Characters"),
                                                              QLatin1String(s.docName), true),
                                                    edit, s.min, s.max));
    // The page can run without an undo mediator, so registering is skipped when there is none.
    if (undoMediator()) undoMediator()->registerDocument(edit, this);
    // Half 0 fills columns 0 to 2 and half 1 columns 4 to 6, which leaves column 3 as the gap.
    const int col = s.half * 4;
    grids[s.box]->addWidget(label(s.label), s.row, col);
    grids[s.box]->addWidget(edit, s.row, col + 1);
    grids[s.box]->addWidget(label(s.unit), s.row, col + 2);
    m_numbers.append(Number{s.prog, s.field, s.emptyValue, edit});
  }
  m_pagerCallbackNumberFld = new QLineEdit(this);
  m_pagerCallbackNumberFld->setObjectName(QStringLiteral("Pager Callback Number"));
  m_pagerCallbackNumberFld->setFixedSize(120, 22);
  // The length limit comes from the program layout of 4202 field 08, so the text cannot outgrow
  // the stored field.
  installFieldRule(
      m_pagerCallbackNumberFld,
      new TextFieldDocument(FieldRule(0, ProgramLayouts::fieldLength(kNotify, QStringLiteral("08")),
                                      QStringLiteral("[0-9*#MX]*"), QStringLiteral(" Phone characters"),
                                      QStringLiteral("Pager Callback Number ")),
                            m_pagerCallbackNumberFld));
  if (undoMediator()) undoMediator()->registerDocument(m_pagerCallbackNumberFld, this);
  grids[1]->addWidget(label("Pager Callback Number "), 3, 4);
  // Has no unit label, so the wider field spans the field and unit columns.
  grids[1]->addWidget(m_pagerCallbackNumberFld, 3, 5, 1, 2);
  m_pagerRetryUntilAckChkBox =
      vmpage::makeCheck(this, QStringLiteral("Pager Retry Until Acknowledged"), QStringLiteral("PagerRetry"));
  grids[1]->addWidget(m_pagerRetryUntilAckChkBox, 0, 7);

  m_interfaceCoBox = vmpage::makeCombo(this, {QStringLiteral("Mnemonic Prompts"), QStringLiteral("Numeric Prompts")},
                                       QStringLiteral("DefaultInterface"));
  m_languageCoBox = vmpage::makeCombo(
      this, {QStringLiteral("English (US)"), QStringLiteral("French (CAN)"), QStringLiteral("Spanish (MEX)")},
      QStringLiteral("DefaultLanguage"));
  m_interfaceCoBox->setFixedSize(150, 22);
  m_languageCoBox->setFixedSize(150, 22);
  m_firstTimeSetupChkBox = vmpage::makeCheck(this, QStringLiteral("First Time Setup"), QStringLiteral("FirstTimeSetup"));
  grids[2]->addWidget(label("Default Interface "), 0, 0);
  grids[2]->addWidget(m_interfaceCoBox, 0, 1);
  grids[2]->addWidget(label("Default Language "), 0, 4);
  grids[2]->addWidget(m_languageCoBox, 0, 5);
  grids[2]->addWidget(m_firstTimeSetupChkBox, 0, 7);

  // Focus order follows the table. Maximum Attempts (4202 field 06) is its last row, so the
  // callback number and the retry box come after the numeric fields and before the options,
  // wherever they sit in the grid.
  for (const Number& n : m_numbers) {
    policy->addComponent(n.edit);
    if (n.edit == numberField("4202", "06")) {
      policy->addComponent(m_pagerCallbackNumberFld);
      policy->addComponent(m_pagerRetryUntilAckChkBox);
    }
  }
  policy->addComponent(m_interfaceCoBox);
  policy->addComponent(m_languageCoBox);
  policy->addComponent(m_firstTimeSetupChkBox);
}

void VoiceMailVelloraSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over arriving data: a modified page is left as it is.
  if (!item || isModified() || m_numbers.isEmpty()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = vmpage::systemFields(item);
  // Without an entry the controls keep what they show.
  if (!in.hasEntry()) return;
  if (prog == kMessages)
    in.expect(logger(), 3);
  else if (prog == kNotify)
    in.expect(logger(), 9);
  else if (prog == kOptions)
    in.expect(logger(), 1);
  // Only the edits of the arriving program are touched, and a field missing from the data leaves
  // its text alone. The number is shown without leading zeros.
  for (const Number& n : m_numbers)
    if (prog == QLatin1String(n.prog))
      if (const auto value = in.number(QLatin1String(n.field))) n.edit->setText(QString::number(*value));
  // A value the controls cannot show goes back as it was.
  const auto flag = [this, &in](const char* field, QCheckBox* box) {
    vmpage::showFlag(unshown(), box, in, QLatin1String(field));
  };
  if (prog == kNotify) {
    flag("07", m_pagerRetryUntilAckChkBox);
    if (const auto number = in.dataString(QStringLiteral("08"))) m_pagerCallbackNumberFld->setText(*number);
  } else if (prog == kOptions) {
    // An out-of-range choice is only logged here; showPosition still gets it and deals with it.
    if (const auto lang = in.number(QStringLiteral("01")); lang && *lang < 1)
      LOG4CXX_ERROR(logger(), "Invalid prompt lang choice: " << *lang);
    // Stored choices count from 1 while combo positions count from 0, so a stored 2 selects the
    // second entry, French (CAN). Saving passes the same 1 to turn the position back.
    vmpage::showPosition(unshown(), m_languageCoBox, in, QStringLiteral("01"), 1);
    flag("02", m_firstTimeSetupChkBox);
    if (const auto ui = in.number(QStringLiteral("03")); ui && *ui < 1)
      LOG4CXX_ERROR(logger(), "Invalid user interface choice: " << *ui);
    vmpage::showPosition(unshown(), m_interfaceCoBox, in, QStringLiteral("03"), 1);
  }
}

// Writes all three programs on each save, whichever of them was edited, with the fields of each in
// ascending order.
void VoiceMailVelloraSetupPage::writeValues(PageFragment& out) {
  // Each number in its field's width; an empty text stands for the field's lowest value.
  const auto number = [this](FieldWriter& w, const char* field) {
    // Program and field must both match, since 4201 and 4202 each have a field 01. If Notification
    // Interval is empty, 4202 field 01 is written as 1; a text of 30 is written as 30.
    for (const Number& n : m_numbers)
      if (w.program() == QLatin1String(n.prog) && qstrcmp(n.field, field) == 0)
        w.number(QLatin1String(field), n.edit->text().isEmpty() ? n.emptyValue : n.edit->text().toInt());
  };
  FieldWriter messages = vmpage::writeSystemEntry(out, kMessages);
  for (const char* f : {"01", "02", "03"}) number(messages, f);
  FieldWriter notify = vmpage::writeSystemEntry(out, kNotify);
  for (const char* f : {"01", "02", "03", "04", "05", "06"}) number(notify, f);
  notify.hex(QStringLiteral("07"), unshown().flagOr(m_pagerRetryUntilAckChkBox));
  // The callback number's length is kept in two digits.
  FieldWriter(out, kNotify, LengthText::TwoDigitsLower)
      .text(QStringLiteral("08"), m_pagerCallbackNumberFld->text());
  // Comes after the callback number so that field 09 follows 08; moving it up to the loop would
  // change the field order.
  number(notify, "09");
  vmpage::writeSystemEntry(out, kOptions)
      .hex(QStringLiteral("01"), vmpage::positionToSave(unshown(), m_languageCoBox, 1))
      .hex(QStringLiteral("02"), unshown().flagOr(m_firstTimeSetupChkBox))
      .hex(QStringLiteral("03"), vmpage::positionToSave(unshown(), m_interfaceCoBox, 1));
}

// Switches the controls of one program per call and leaves those of the other two as they are.
void VoiceMailVelloraSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  if (m_numbers.isEmpty()) return;
  for (const Number& n : m_numbers)
    if (progNumber == QLatin1String(n.prog)) n.edit->setEnabled(enable);
  if (progNumber == kNotify) {
    m_pagerRetryUntilAckChkBox->setEnabled(enable);
    m_pagerCallbackNumberFld->setEnabled(enable);
  } else if (progNumber == kOptions) {
    m_languageCoBox->setEnabled(enable);
    // Support is looked up only when enabling, since disabling turns the boxes off regardless.
    // With no result, no field counts as unsupported.
    const std::optional<ModProgInfo> mod = enable && app() ? app()->getModProgNotSupported(kOptions) : std::nullopt;
    // First Time Setup (field 02) and Default Interface (field 03) stay disabled if listed as not
    // supported, even when the program is enabled. The language box has no such test.
    m_firstTimeSetupChkBox->setEnabled(enable && !(mod && mod->isFldNotSupported(QStringLiteral("02"))));
    m_interfaceCoBox->setEnabled(enable && !(mod && mod->isFldNotSupported(QStringLiteral("03"))));
  }
}

// Forgets the control pointers before the base class clears the page. The emptied list is what
// makes later loadValues and enableProgControls calls return early instead of using null pointers.
void VoiceMailVelloraSetupPage::clearPage() {
  m_numbers.clear();
  m_pagerRetryUntilAckChkBox = m_firstTimeSetupChkBox = nullptr;
  m_pagerCallbackNumberFld = nullptr;
  m_interfaceCoBox = m_languageCoBox = nullptr;
  ZVKPage::clearPage();
}

}  // namespace zvk
