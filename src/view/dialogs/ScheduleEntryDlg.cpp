/*
 * Edits one schedule entry and turns the controls into a new ScheduleEntry when saved. The
 * constructor builds the identification, schedule and destination sections and then loads the
 * entry, which is only read. The schedule section depends on the type and is rebuilt whole when
 * the type changes, so pointers to controls the current type lacks are null. The schedule itself
 * is kept as an English sentence: buildDateStr writes it and loadSchedControls takes it apart
 * again, so the two must change together. save runs its checks before it makes the result and
 * closes the dialog.
 */
#include "view/dialogs/ScheduleEntryDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/dialogs/DialogPlacement.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/lines/schedules/LinesScheduleRecord.h"
#include "view/panes/lines/schedules/LinesSchedulePorts.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ScheduleEntryDlg")

namespace {

using lines::LinesScheduleRecord;

// These words are compared with the texts of the combo boxes and with the types an entry holds, so
// they must match the lists letter for letter. "Line" is in neither destination list; the use-line
// check box stands for it.
const QString kDays = QStringLiteral("Days");
const QString kRange = QStringLiteral("Range");
const QString kDate = QStringLiteral("Date");
const QString kAlways = QStringLiteral("Always");
const QString kLine = QStringLiteral("Line");
const QString kExtension = QStringLiteral("Extension");
const QString kVellora = QStringLiteral("Vellora");

// A month and day of month typed as "m/d": digits and "/", and a real date of a year that is
// not a leap year, as a strict "MM/dd" reading takes it.
class ScheduleDateDocument : public TextFieldDocument {
 public:
  explicit ScheduleDateDocument(QWidget* parent)
      : TextFieldDocument(FieldRule(0, 10, QStringLiteral("[0-9//]*"), QStringLiteral(" date characters"),
                                    QStringLiteral("date"), true),
                          parent) {}
  // Month and day of a text, when it holds a real date.
  static bool monthDay(const QString& text, int& month, int& day) {
    // Leading zeros make no difference: "3/7" and "03/07" both give month 3 and day 7.
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)/([0-9]+)"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return false;
    month = m.captured(1).toInt();
    day = m.captured(2).toInt();
    // 1970 has no 29 February, so "2/29" is refused while "2/28" passes; "13/1" fails on the
    // month.
    return QDate(1970, month, day).isValid();
  }
  // Adds the date test to the base class's character test. An empty text passes, because save
  // reports a missing date with its own message.
  bool validateInput(const QString& text) override {
    if (!TextFieldDocument::validateInput(text)) return false;
    int month = 0, day = 0;
    if (text.isEmpty() || monthDay(text, month, day)) return true;
    setErrorMsg(QStringLiteral(" Invalid input: ") + text + QStringLiteral(" format invalid."));
    return false;
  }
};

// Plain text keeps a caption from being read as markup.
QLabel* label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QComboBox* combo(const QStringList& items, int width, const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setFixedWidth(width);
  box->setObjectName(name);
  return box;
}

QLineEdit* textField(const QString& name, QSize size, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setFixedSize(size);
  return field;
}

// A text that is not in the list leaves the selection as it was.
void selectText(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i >= 0) box->setCurrentIndex(i);
}

}  // namespace

// ---------------------------------------------------------------- vocabulary

const QStringList& ScheduleEntryDlg::activationList() { return LinesScheduleRecord::activations(); }
const QStringList& ScheduleEntryDlg::nightModeList() {
  static const QStringList l{"Off", "On"};
  return l;
}
const QStringList& ScheduleEntryDlg::schedTypeList() { return LinesScheduleRecord::types(); }
const QStringList& ScheduleEntryDlg::schedTypeListWithNone() {
  static const QStringList l = QStringList{"None"} + LinesScheduleRecord::types();
  return l;
}
const QStringList& ScheduleEntryDlg::dayNameList() { return LinesScheduleRecord::dayNames(); }
const QStringList& ScheduleEntryDlg::shortDayList() { return LinesScheduleRecord::shortDays(); }
// One bit per day in the order of shortDayList, where the five weekdays come first: position 0 has
// 2, position 4 has 32, and the last position has the lowest bit, 1. All seven together give 127.
const QList<int>& ScheduleEntryDlg::dayBitList() {
  static const QList<int> l{2, 4, 8, 16, 32, 64, 1};
  return l;
}
const QStringList& ScheduleEntryDlg::termTypeList() {
  static const QStringList l{"Key Ring", "Extension", "Vellora"};
  return l;
}
// The destination types with "None" in front, so a shared type sits one place later: "Extension"
// is 1 there and 2 here.
const QStringList& ScheduleEntryDlg::ovrTypeList() {
  static const QStringList l{"None", "Key Ring", "Extension", "Vellora"};
  return l;
}
const QStringList& ScheduleEntryDlg::monthList() { return LinesScheduleRecord::months(); }

// "Line" gets the index just past the end of the list, as it does in getOvrTypeIndex; an unknown
// type gives -1.
int ScheduleEntryDlg::getTermTypeIndex(const QString& type) {
  if (type == kLine) return 3;
  return int(termTypeList().indexOf(type));
}

int ScheduleEntryDlg::getOvrTypeIndex(const QString& type) {
  if (type == kLine) return 4;
  return int(ovrTypeList().indexOf(type));
}

// ---------------------------------------------------------------- times

void ScheduleEntryDlg::setSpinnerDate(const QString& text, QTimeEdit* spinner) {
  // Text that cannot be read leaves the spinner unchanged, so a caller that wants a default sets
  // it beforehand.
  if (text.isEmpty() || !spinner) return;
  // Exactly two parts are needed, such as "9:00" and "AM". A lone blank, which loadSchedControls
  // passes when tokens are missing, yields no parts and is ignored.
  const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
  int hour = 0, minute = 0;
  if (parts.size() != 2 || !LinesScheduleRecord::parseTime(parts[0], parts[1], hour, minute)) return;
  // The second part has to be AM or PM, in capitals or not, whatever parseTime made of it.
  if (parts[1].compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0 &&
      parts[1].compare(QLatin1String("PM"), Qt::CaseInsensitive) != 0)
    return;
  const QTime time(hour, minute);
  if (time.isValid()) spinner->setTime(time);
}

// A missing spinner counts as midnight.
QString ScheduleEntryDlg::getSpinnerDate(const QTimeEdit* spinner) {
  const QTime t = spinner ? spinner->time() : QTime(0, 0);
  return LinesScheduleRecord::timeText(t.hour(), t.minute());
}

// ---------------------------------------------------------------- construction

ScheduleEntryDlg::ScheduleEntryDlg(QWidget* owner, IScheduleEntryHost* host, const QString& title,
                                   const ScheduleEntryPtr& entry)
    : QDialog(owner), m_owner(owner), m_host(host), m_entry(entry) {
  setModal(true);
  setWindowTitle(title);
  setObjectName(QStringLiteral("ScheduleEntryDlg"));
  m_stack = new QVBoxLayout(this);
  m_stack->setContentsMargins(10, 0, 10, 6);
  m_stack->setSpacing(0);
  m_stack->addSpacing(4);
  buildIdentification();
  // A new entry, or one without a type, starts as "Days".
  addSchedGroup(m_entry && !m_entry->getOccurrenceData().isEmpty() ? m_entry->getOccurrenceData() : kDays);
  buildDestination();

  auto* buttons = new QHBoxLayout;
  auto* saveBtn = new QPushButton(QStringLiteral("Save"), this);
  auto* cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  saveBtn->setObjectName(QStringLiteral("Save"));
  cancelBtn->setObjectName(QStringLiteral("Cancel"));
  // Buttons in a dialog are auto-default, so Enter in a field could press Save. The Manual Name
  // field needs Enter for itself, to store its name while the dialog stays open.
  saveBtn->setAutoDefault(false);
  cancelBtn->setAutoDefault(false);
  for (QPushButton* b : {saveBtn, cancelBtn}) b->setFixedSize(60, 22);
  buttons->addStretch();
  buttons->addWidget(saveBtn);
  buttons->addWidget(cancelBtn);
  buttons->addStretch();
  m_stack->addSpacing(6);
  m_stack->addLayout(buttons);
  m_stack->addStretch();
  connect(saveBtn, &QPushButton::clicked, this, [this] { save(); });
  connect(cancelBtn, &QPushButton::clicked, this, [this] { reject(); });

  // Loading sets controls in the identification and destination sections and sets off their change
  // handlers, so both must exist by now. The schedule section has already loaded itself in
  // addSchedGroup.
  loadEntry();
  setFixedSize(420, 500);
  centreOnOwner(this);
}

ScheduleEntryDlg::~ScheduleEntryDlg() = default;

// The heights 123, 170 and 124 add up to 417 of the dialog's fixed 500 pixels, so a taller section
// takes room from the buttons. The schedule section has the same height for every type, which
// keeps the part below it from moving.
QGroupBox* ScheduleEntryDlg::section(const QString& title, int height) {
  auto* box = new QGroupBox(title, this);
  box->setFixedSize(400, height);
  return box;
}

void ScheduleEntryDlg::buildIdentification() {
  QGroupBox* box = section(QStringLiteral(" Identification "), 123);
  auto* grid = new QGridLayout(box);
  m_nameFld = textField(QStringLiteral("Name"), QSize(220, 22), box);
  m_activationBox = combo(activationList(), 80, QStringLiteral("Activation"), box);
  m_manNameFld = textField(QStringLiteral("ManualName"), QSize(220, 22), box);
  // Stays disabled until activationChanged finds a manual mode selected.
  m_manNameFld->setEnabled(false);
  for (QLineEdit* f : {m_nameFld, m_manNameFld})
    installFieldRule(f, new TextFieldDocument(FieldRule(0, 24, QStringLiteral("\\p{ASCII}*"), QStringLiteral(" ASCII characters"),
                                                        f == m_nameFld ? QStringLiteral("Name ") : QStringLiteral("Manual Name ")),
                                              m_owner ? m_owner.data() : this));
  grid->addWidget(label(QStringLiteral("Name "), box), 0, 0);
  grid->addWidget(m_nameFld, 0, 1, Qt::AlignLeft);
  grid->addWidget(label(QStringLiteral("Activation "), box), 1, 0);
  grid->addWidget(m_activationBox, 1, 1, Qt::AlignLeft);
  grid->addWidget(label(QStringLiteral("Manual Name "), box), 2, 0);
  grid->addWidget(m_manNameFld, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  m_stack->addWidget(box);

  m_undo.registerDocument(m_nameFld, nullptr);
  m_undo.registerDocument(m_manNameFld, nullptr);
  m_undo.registerComboBoxForUndoableSelects(m_activationBox, nullptr);
  // This signal also comes when code changes the selection; loadEntry relies on that to fetch the
  // manual mode's name.
  connect(m_activationBox, &QComboBox::currentIndexChanged, this, [this] { activationChanged(); });
  // Enter stores the manual mode's name at once.
  connect(m_manNameFld, &QLineEdit::returnPressed, this, [this] {
    if (m_host && manualMode() >= 0) m_host->setManName(m_manNameFld->text(), manualMode());
  });
}

void ScheduleEntryDlg::buildDestination() {
  QGroupBox* box = section(QStringLiteral(" Destination "), 124);
  auto* grid = new QGridLayout(box);
  m_useLineBox = new QCheckBox(QStringLiteral("Use Line's Destination/Overflow"), box);
  m_useLineBox->setObjectName(QStringLiteral("UseLine"));
  m_nightBox = new QCheckBox(QStringLiteral("Night Mode "), box);
  m_nightBox->setObjectName(QStringLiteral("NightMode"));
  m_destBox = combo(termTypeList(), 100, QStringLiteral("Destination"), box);
  m_ovrBox = combo(ovrTypeList(), 100, QStringLiteral("Overflow"), box);
  m_destLabel = label(QStringLiteral("Extension "), box);
  m_ovrLabel = label(QStringLiteral("Extension "), box);
  m_destFld = textField(QStringLiteral("DestinationNumber"), QSize(32, 22), box);
  m_ovrFld = textField(QStringLiteral("OverflowNumber"), QSize(32, 22), box);
  // Both numbers start out disabled under the extension rule; the handlers for the type boxes
  // enable them and exchange the rule as the type requires.
  for (QLineEdit* f : {m_destFld, m_ovrFld}) {
    f->setEnabled(false);
    setNumberDocument(f, f == m_destFld ? m_destLabel : m_ovrLabel, false);
  }
  m_destLabel->setText(QStringLiteral("Extension "));
  m_ovrLabel->setText(QStringLiteral("Extension "));
  grid->addWidget(m_useLineBox, 0, 0, 1, 2);
  grid->addWidget(m_nightBox, 0, 2, 1, 2);
  grid->addWidget(label(QStringLiteral("Destination "), box), 1, 0);
  grid->addWidget(m_destBox, 1, 1);
  grid->addWidget(m_destLabel, 1, 2);
  grid->addWidget(m_destFld, 1, 3);
  grid->addWidget(label(QStringLiteral("Overflow "), box), 2, 0);
  grid->addWidget(m_ovrBox, 2, 1);
  grid->addWidget(m_ovrLabel, 2, 2);
  grid->addWidget(m_ovrFld, 2, 3);
  grid->setColumnStretch(4, 1);
  m_stack->addWidget(box);

  m_undo.registerDocument(m_destFld, nullptr);
  m_undo.registerDocument(m_ovrFld, nullptr);
  for (QCheckBox* b : {m_useLineBox, m_nightBox}) m_undo.registerCheckBoxForUndoableSelects(b, nullptr);
  for (QComboBox* b : {m_destBox, m_ovrBox}) m_undo.registerComboBoxForUndoableSelects(b, nullptr);
  // clicked rather than toggled: loadType also sets this box, and it must not run useLineClicked
  // halfway through loading.
  connect(m_useLineBox, &QCheckBox::clicked, this, [this] { useLineClicked(); });
  // The overflow is worked out again as well, because a "Vellora" destination switches it off and
  // any other destination has to make it available again.
  connect(m_destBox, &QComboBox::currentIndexChanged, this, [this] {
    enableTermTypeCobox(getTermTypeStr());
    enableOvflTypeCobox(getOvrTypeStr());
  });
  connect(m_ovrBox, &QComboBox::currentIndexChanged, this, [this] { enableOvflTypeCobox(getOvrTypeStr()); });
}

void ScheduleEntryDlg::loadEntry() {
  if (!m_entry) {
    // Without an entry the other controls keep the state they were built with; only the Manual
    // Name field needs to be matched to the first activation.
    activationChanged();
    return;
  }
  m_nameFld->setText(m_entry->getName());
  // Selecting the activation acts as the user's choice: a manual mode shows its name.
  const int activation = int(activationList().indexOf(m_entry->getActivation()));
  // The box already stands at 0, so selecting 0 would emit nothing, and an unknown activation
  // gives -1. In both cases the handler is called directly.
  if (activation > 0)
    m_activationBox->setCurrentIndex(activation);
  else
    activationChanged();
  m_nightBox->setChecked(m_entry->isNight());

  // For destination and overflow alike the type comes first, then the field's rule, then the
  // number, so that the number meets the rule of its own type.
  const QString destType = m_entry->getDestType();
  loadType(m_destBox, destType);
  enableTermTypeCobox(destType);
  m_destFld->setText(m_entry->getDestination());
  // The overflow comes second, so it decides the use-line box when the two differ.
  const QString ovrType = m_entry->getOverflowType();
  loadType(m_ovrBox, ovrType);
  enableOvflTypeCobox(ovrType);
  m_ovrFld->setText(m_entry->getOverflow());
}

// "Line" cannot be selected in the combo box, so it shows as a ticked use-line box with the combo
// box disabled and its selection untouched.
void ScheduleEntryDlg::loadType(QComboBox* box, const QString& type) {
  const bool line = type == kLine;
  m_useLineBox->setChecked(line);
  box->setEnabled(!line);
  if (!line) selectText(box, type);
}

// ---------------------------------------------------------------- the schedule section

QTimeEdit* ScheduleEntryDlg::makeSpinner(QWidget* parent, const QString& name) {
  auto* spinner = new QTimeEdit(parent);
  spinner->setObjectName(name);
  // A fixed US English locale keeps the day-half markers as AM and PM on every system.
  spinner->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  spinner->setDisplayFormat(QStringLiteral("h:mm AP"));
  spinner->setAlignment(Qt::AlignCenter);
  // 80 pixels wide; as high as its font needs (22 pixels or a little more).
  spinner->setFixedWidth(80);
  spinner->setMinimumHeight(22);
  return spinner;
}

// Builds the section for a type, loads it and only then puts it in the place of the former one. It
// serves both the constructor, where there is no former section, and every later change of type.
void ScheduleEntryDlg::addSchedGroup(const QString& type) {
  QGroupBox* box = section(QStringLiteral(" Schedule "), 170);
  box->setObjectName(QStringLiteral("ScheduleSection"));
  auto* grid = new QGridLayout(box);
  grid->setVerticalSpacing(4);
  m_typeBox = combo(schedTypeList(), 80, QStringLiteral("Type"), box);
  selectText(m_typeBox, type);
  grid->addWidget(label(QStringLiteral("Type "), box), 0, 0);
  grid->addWidget(m_typeBox, 0, 1, 1, 2, Qt::AlignLeft);
  // The former controls go away with their section. Null marks what the new type lacks, and
  // buildDateStr, isNextDay, dayClicked and verifyFields test for it.
  m_allWeekdaysBox = nullptr;
  m_dayBoxes.fill(nullptr);
  m_startSpinner = m_endSpinner = nullptr;
  m_dateFld = nullptr;
  m_startDayBox = m_endDayBox = nullptr;

  // Used by "Days" and "Date", which put the times on two rows of their own; "Range" places each
  // time beside its day instead.
  auto timeRows = [&](int row) {
    m_startSpinner = makeSpinner(box, QStringLiteral("StartTime"));
    m_endSpinner = makeSpinner(box, QStringLiteral("EndTime"));
    grid->addWidget(label(QStringLiteral("Start Time "), box), row, 0);
    grid->addWidget(m_startSpinner, row, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("End Time "), box), row + 1, 0);
    grid->addWidget(m_endSpinner, row + 1, 1, 1, 2, Qt::AlignLeft);
  };
  if (type == kDays) {
    m_allWeekdaysBox = new QCheckBox(QStringLiteral("All Weekdays"), box);
    m_allWeekdaysBox->setObjectName(QStringLiteral("AllWeekdays"));
    grid->addWidget(m_allWeekdaysBox, 0, 3, 1, 3);
    auto* days = new QGridLayout;
    days->setHorizontalSpacing(0);
    days->setVerticalSpacing(0);
    for (int d = 0; d < 7; ++d) {
      QLabel* caption = label(shortDayList().at(d), box);
      caption->setFixedSize(34, 22);
      caption->setAlignment(Qt::AlignCenter);
      days->addWidget(caption, 0, d);
      // The index is the position in shortDayList, so 0 to 4 are the weekdays; the loops elsewhere
      // depend on that.
      m_dayBoxes[size_t(d)] = new QCheckBox(box);
      m_dayBoxes[size_t(d)]->setObjectName(shortDayList().at(d));
      days->addWidget(m_dayBoxes[size_t(d)], 1, d, Qt::AlignCenter);
    }
    grid->addLayout(days, 1, 0, 1, 6, Qt::AlignLeft);
    timeRows(2);
    m_undo.registerCheckBoxForUndoableSelects(m_allWeekdaysBox, nullptr);
    // Listening to clicked means that loading the boxes or updating them in dayClicked does not
    // set the days again.
    connect(m_allWeekdaysBox, &QCheckBox::clicked, this, [this] { allWeekdaysClicked(); });
    for (QCheckBox* b : m_dayBoxes) {
      m_undo.registerCheckBoxForUndoableSelects(b, nullptr);
      connect(b, &QCheckBox::clicked, this, [this] { dayClicked(); });
    }
  } else if (type == kDate) {
    m_dateFld = textField(QStringLiteral("Date"), QSize(80, 22), box);
    installFieldRule(m_dateFld, new ScheduleDateDocument(m_owner ? m_owner.data() : this));
    grid->addWidget(label(QStringLiteral("Date "), box), 1, 0);
    grid->addWidget(m_dateFld, 1, 1);
    grid->addWidget(label(QStringLiteral("(mm/dd)"), box), 1, 2, Qt::AlignLeft);
    timeRows(2);
  } else if (type == kRange) {
    m_startDayBox = combo(dayNameList(), 100, QStringLiteral("StartDay"), box);
    m_endDayBox = combo(dayNameList(), 100, QStringLiteral("EndDay"), box);
    m_startSpinner = makeSpinner(box, QStringLiteral("StartTime"));
    m_endSpinner = makeSpinner(box, QStringLiteral("EndTime"));
    grid->addWidget(label(QStringLiteral("Start Day "), box), 1, 0);
    grid->addWidget(m_startDayBox, 1, 1);
    grid->addWidget(label(QStringLiteral("Time "), box), 1, 2);
    grid->addWidget(m_startSpinner, 1, 3);
    grid->addWidget(label(QStringLiteral("End Day "), box), 2, 0);
    grid->addWidget(m_endDayBox, 2, 1);
    grid->addWidget(label(QStringLiteral("Time "), box), 2, 2);
    grid->addWidget(m_endSpinner, 2, 3);
    for (QComboBox* b : {m_startDayBox, m_endDayBox}) m_undo.registerComboBoxForUndoableSelects(b, nullptr);
  } else {
    // "Always" has no controls, only this explanation, so every pointer cleared above stays null.
    int row = 1;
    for (const char* line : {"When Schedule Activation \"Auto\" is selected, an entry set to \"Always\"",
                             "represents those times that no other schedule entry is active.",
                             "For \"Manual\" Activations, an entry set to \"Always\" will override all other",
                             "entries in the schedule."})
      grid->addWidget(label(QString::fromLatin1(line), box), row++, 0, 1, 6);
  }
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(grid->rowCount(), 1);

  m_undo.registerComboBoxForUndoableSelects(m_typeBox, nullptr);
  // Connected only after the type was selected above, since otherwise that selection would start
  // another rebuild from inside this one. The box is captured by value, so the handler can tell
  // whether its own section is still the current one.
  QComboBox* typeBox = m_typeBox;
  connect(typeBox, &QComboBox::currentIndexChanged, this, [this, typeBox] {
    // Only the section shown decides; one already replaced says nothing.
    if (typeBox == m_typeBox) typeChanged();
  });
  loadSchedControls(type);

  // The section takes the place after the strut and " Identification ".
  // A type chosen with the keys leaves the focus in the new section's Type box.
  const bool hadFocus = m_schedBox && m_schedBox->isAncestorOf(QApplication::focusWidget());
  if (m_schedBox) {
    // Built last, the section's controls would come after Cancel in the Tab order: they
    // follow " Identification " as they stand.
    QWidget* previous = m_manNameFld;
    // Direct children come in the order they were created, which here is the reading order.
    // Widgets inside a child, such as the editor of a time field, are left to that child, and
    // labels drop out because Tab does not stop at them.
    for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!(w->focusPolicy() & Qt::TabFocus)) continue;
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
    // replaceWidget hands back the old layout item, which the caller has to delete; the old
    // section itself is not deleted by this.
    delete m_stack->replaceWidget(m_schedBox, box);
    // Out of the window at once (its own combo box may be the one calling); deleted later.
    m_schedBox->hide();
    m_schedBox->setParent(nullptr);
    m_schedBox->deleteLater();
  } else {
    // Index 0 is the 4-pixel strut and index 1 the identification section, so 2 lies between
    // identification and destination.
    m_stack->insertWidget(2, box);
  }
  m_schedBox = box;
  // A section built while the window is shown is shown at once, not after the next event.
  if (isVisible()) box->show();
  // Computes the new geometry at once, without waiting for the event loop.
  m_stack->activate();
  // The focus was looked up before the old section was hidden, because hiding takes the focus away
  // from it.
  if (hadFocus) m_typeBox->setFocus(Qt::OtherFocusReason);
}

void ScheduleEntryDlg::typeChanged() {
  // Rebuilt from scratch: the former section's values are gone.
  addSchedGroup(m_typeBox->currentText());
}

void ScheduleEntryDlg::loadSchedControls(const QString& type) {
  if (type == kAlways) return;
  // The entry's text is used only while its own type is shown. Choosing another type gives the
  // defaults, and coming back shows the entry's saved values, not earlier edits.
  const bool own = m_entry && m_entry->getOccurrenceData() == type;
  // The defaults go in first, so a time that is missing or unreadable in the text leaves 9:00 AM
  // or 5:00 PM standing.
  setSpinnerDate(QStringLiteral("9:00 AM"), m_startSpinner);
  setSpinnerDate(QStringLiteral("5:00 PM"), m_endSpinner);
  if (!own) return;
  const QString text = m_entry->getOccurrence();
  // "from 9:00 AM" and "to 5:00 PM" in a list of tokens.
  auto readTimes = [this](const QStringList& tokens) {
    // "Every weekday from 9:00 AM to 5:00 PM" has "from" at index 2: tokens 3 and 4 are the start,
    // token 5 is "to", and tokens 6 and 7 are the end. A start without an end is accepted. A
    // closing "(next day)" is not read, since it follows from the two times.
    for (int i = 0; i + 2 < tokens.size(); ++i) {
      if (tokens[i] != QLatin1String("from")) continue;
      setSpinnerDate(tokens[i + 1] + u' ' + tokens[i + 2], m_startSpinner);
      if (i + 5 < tokens.size() && tokens[i + 3] == QLatin1String("to"))
        setSpinnerDate(tokens[i + 4] + u' ' + tokens[i + 5], m_endSpinner);
    }
  };
  if (type == kDays) {
    // Commas and blanks both separate, so words such as "Every" and "and" become tokens of their
    // own that match nothing below.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("[, ]+")), Qt::SkipEmptyParts);
    for (const QString& t : tokens) {
      // The comparison is with the whole token: the "(next day)" at the end yields "day)", which
      // does not tick all the days.
      if (t == QLatin1String("day"))
        for (QCheckBox* b : m_dayBoxes) b->setChecked(true);
      if (t == QLatin1String("weekday"))
        for (int d = 0; d < 5; ++d) m_dayBoxes[size_t(d)]->setChecked(true);
      const int d = int(shortDayList().indexOf(t));
      if (d >= 0) m_dayBoxes[size_t(d)]->setChecked(true);
    }
    readTimes(tokens);
    // Taken from the boxes and not from the wording, so five weekdays listed one by one also tick
    // "All Weekdays".
    m_allWeekdaysBox->setChecked(weekdaysOnly());
  } else if (type == kDate) {
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < tokens.size(); ++i) {
      // The token after a month name is the day with a two-letter ending, which is cut off: a
      // month at index 6 followed by "4th" gives "7/4". qMin keeps the cut within a token shorter
      // than two characters.
      const int m = int(monthList().indexOf(tokens[i]));
      if (m >= 0) m_dateFld->setText(QString::number(m + 1) + u'/' + QString::number(tokens[i + 1].chopped(qMin<qsizetype>(2, tokens[i + 1].size())).toInt()));
    }
    readTimes(tokens);
  } else if (type == kRange) {
    // The first half reads "Every", day, time, AM or PM, so the day is at 1 and the time at 2 and
    // 3; the second half has no "Every" and starts one place earlier. Missing tokens read as
    // empty, which leaves the default time.
    const QStringList halves = text.split(QStringLiteral(" through "));
    const QStringList first = halves.value(0).split(u' ', Qt::SkipEmptyParts);
    const QStringList second = halves.value(1).split(u' ', Qt::SkipEmptyParts);
    selectText(m_startDayBox, first.value(1));
    setSpinnerDate(first.value(2) + u' ' + first.value(3), m_startSpinner);
    selectText(m_endDayBox, second.value(0));
    setSpinnerDate(second.value(1) + u' ' + second.value(2), m_endSpinner);
  }
}

// True only for the five weekdays ticked and both weekend days clear; six ticked days do not
// count.
bool ScheduleEntryDlg::weekdaysOnly() const {
  for (int d = 0; d < 7; ++d)
    if (m_dayBoxes[size_t(d)]->isChecked() != (d < 5)) return false;
  return true;
}

// Ticking clears the weekend too, so the days end up exactly as weekdaysOnly demands and the box
// agrees with them.
void ScheduleEntryDlg::allWeekdaysClicked() {
  const bool on = m_allWeekdaysBox->isChecked();
  for (int d = 0; d < 5; ++d) m_dayBoxes[size_t(d)]->setChecked(on);
  if (on)
    for (int d = 5; d < 7; ++d) m_dayBoxes[size_t(d)]->setChecked(false);
}

// After any click on a day the summary box is worked out anew, so it goes off with the first
// weekday cleared or weekend day added.
void ScheduleEntryDlg::dayClicked() {
  if (m_allWeekdaysBox) m_allWeekdaysBox->setChecked(weekdaysOnly());
}

// ---------------------------------------------------------------- activation

int ScheduleEntryDlg::manualMode() const {
  // The first two activations are not manual; index 2 is manual mode 0, index 3 is mode 1. -1
  // stands for no manual mode, and callers test for it before asking the host.
  const int a = m_activationBox->currentIndex();
  return a >= 2 ? a - 2 : -1;
}

// A manual mode brings its name from the host into the field. For the other activations the field
// is only disabled: its text stays visible, but save does not store it.
void ScheduleEntryDlg::activationChanged() {
  const int mode = manualMode();
  m_manNameFld->setEnabled(mode >= 0);
  if (mode >= 0 && m_host) m_manNameFld->setText(m_host->getManName(mode));
}

// ---------------------------------------------------------------- destination and overflow

QString ScheduleEntryDlg::getTermTypeStr() const {
  // The use-line box outranks the combo box, whose selection stays underneath and counts again
  // once the box is cleared.
  return m_useLineBox->isChecked() ? kLine : m_destBox->currentText();
}

QString ScheduleEntryDlg::getOvrTypeStr() const { return m_useLineBox->isChecked() ? kLine : m_ovrBox->currentText(); }

// A key ring has no number, so the result is empty even if the disabled field still holds one from
// an earlier type.
QString ScheduleEntryDlg::getTermExtStr() const {
  const QString type = getTermTypeStr();
  return type == kExtension || type == kVellora || type == kLine ? m_destFld->text() : QString();
}

QString ScheduleEntryDlg::getOvrExtStr() const {
  const QString type = getOvrTypeStr();
  if (type == kExtension || type == kVellora) return m_ovrFld->text();
  // An overflow to the line means the line's own mailbox, which the destination holds.
  if (type == kLine) return m_destFld->text();
  // "None" and "Key Ring" carry no number, whatever text remains in the field.
  return QString();
}

// The combo boxes get their plain state first, because enableOvflTypeCobox may then disable the
// overflow again, as it does when clearing the box brings back a "Vellora" destination.
void ScheduleEntryDlg::useLineClicked() {
  const bool on = m_useLineBox->isChecked();
  m_destBox->setEnabled(!on);
  m_ovrBox->setEnabled(!on);
  enableTermTypeCobox(getTermTypeStr());
  enableOvflTypeCobox(getOvrTypeStr());
}

// Extensions and mailboxes are checked against different program lists, so the whole rule is
// replaced when the kind of number changes. The label changes along with it, to tell the user
// which number is wanted.
void ScheduleEntryDlg::setNumberDocument(QLineEdit* field, QLabel* numberLabel, bool mailbox) {
  const QString text = mailbox ? QStringLiteral("Mailbox: ") : QStringLiteral("Extension: ");
  lines::replaceFieldRule(field, new StationExtensionDocument(
                              FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), text, true),
                              m_owner ? m_owner.data() : this,
                              mailbox ? LinesSchedulePorts::mailboxProgs() : LinesSchedulePorts::extensionProgs(), 0, 999,
                              m_host ? m_host->stationMapping() : nullptr));
  numberLabel->setText(mailbox ? QStringLiteral("Mailbox") : QStringLiteral("Extension"));
}

void ScheduleEntryDlg::enableTermTypeCobox(const QString& type) {
  if (type == kExtension) {
    m_destFld->setEnabled(true);
    setNumberDocument(m_destFld, m_destLabel, false);
  } else if (type == kVellora || type == kLine) {
    m_destFld->setEnabled(true);
    setNumberDocument(m_destFld, m_destLabel, true);
  } else {
    // The number and its rule stay in the disabled field; getTermExtStr leaves them out.
    m_destFld->setEnabled(false);
  }
}

// The destination is looked at before the type passed in, because a "Vellora" destination decides
// the matter alone.
void ScheduleEntryDlg::enableOvflTypeCobox(const QString& type) {
  if (getTermTypeStr() == kVellora) {
    // A call to a mailbox never overflows.
    m_ovrFld->setEnabled(false);
    m_ovrBox->setEnabled(false);
    // Going to "None" can emit currentIndexChanged and enter this method again. The inner call
    // takes the same branch, finds index 0 already set and ends there.
    m_ovrBox->setCurrentIndex(0);
    m_ovrFld->clear();
    m_ovrLabel->setText(QStringLiteral("Extension"));
    return;
  }
  if (type == kExtension || type == kVellora) {
    // An earlier "Vellora" destination or a ticked use-line box may have left the combo box
    // disabled.
    m_ovrBox->setEnabled(true);
    m_ovrFld->setEnabled(true);
    setNumberDocument(m_ovrFld, m_ovrLabel, type == kVellora);
  } else if (type == kLine) {
    m_ovrBox->setEnabled(false);
    m_ovrFld->setEnabled(false);
    // getOvrExtStr takes the mailbox of a line overflow from the destination field, so that field
    // must accept input even when only the overflow is "Line".
    m_destFld->setEnabled(true);
  } else {
    m_ovrBox->setEnabled(true);
    m_ovrFld->setEnabled(false);
    m_ovrLabel->setText(QStringLiteral("Extension"));
  }
}

// ---------------------------------------------------------------- the schedule text

bool ScheduleEntryDlg::isNextDay() const {
  // Only a start later than the end crosses midnight: 10 PM to 6 AM does, while equal times do
  // not. Without spinners the answer is false.
  return m_startSpinner && m_endSpinner && m_startSpinner->time() > m_endSpinner->time();
}

// Begins with a blank so that it can be joined straight to the day or date text.
QString ScheduleEntryDlg::timeTail() const {
  QString tail = QStringLiteral(" from ") + getSpinnerDate(m_startSpinner) + QStringLiteral(" to ") + getSpinnerDate(m_endSpinner);
  if (isNextDay()) tail += QStringLiteral(" (next day)");
  return tail;
}

// Composes the sentence stored with the entry. The words "Every", "day", "weekday", "from", "to"
// and "through" and their order are what loadSchedControls looks for, so a new wording here needs
// the same change there.
QString ScheduleEntryDlg::buildDateStr(const QString& type, const QString& activation) const {
  if (type == kDays && m_dayBoxes[0]) {
    QStringList days;
    for (int d = 0; d < 7; ++d)
      if (m_dayBoxes[size_t(d)]->isChecked()) days << shortDayList().at(d);
    QString text;
    if (days.size() == 7)
      text = QStringLiteral("Every day");
    else if (weekdaysOnly())
      text = QStringLiteral("Every weekday");
    else if (!days.isEmpty())
      text = QStringLiteral("Every ") + days.join(QStringLiteral(", "));
    // Only the last comma becomes "and": days A, B and C first give "Every A, B, C" and then
    // "Every A, B and C". A single day has no comma, so the index is -1 and nothing changes.
    const int last = int(text.lastIndexOf(QStringLiteral(", ")));
    if (last >= 0) text.replace(last, 2, QStringLiteral(" and "));
    return text + timeTail();
  }
  if (type == kDate && m_dateFld) {
    QString text;
    const QString date = m_dateFld->text();
    if (!date.isEmpty()) {
      const QStringList parts = date.split(u'/');
      const QString dayText = parts.value(1);
      QString suffix = QStringLiteral("th");
      // 11, 12 and 13 keep "th", while 1, 21 and 31 get "st", 2 and 22 "nd", 3 and 23 "rd". The
      // test looks at the typed text, so "01" ends in 1 as well.
      if (!dayText.endsWith(QLatin1String("11")) && !dayText.endsWith(QLatin1String("12")) &&
          !dayText.endsWith(QLatin1String("13"))) {
        if (dayText.endsWith(u'1')) suffix = QStringLiteral("st");
        if (dayText.endsWith(u'2')) suffix = QStringLiteral("nd");
        if (dayText.endsWith(u'3')) suffix = QStringLiteral("rd");
      }
      // The month list starts at 0, hence the minus one. Converting the day to a number drops a
      // leading zero: "07/04" gives the seventh month and "4th".
      text = QStringLiteral("Every ") + monthList().value(parts.value(0).toInt() - 1) + u' ' +
             QString::number(dayText.toInt()) + suffix;
    }
    return text + timeTail();
  }
  if (type == kRange && m_startDayBox) {
    // Each time stands next to its own day, so there is no "from" and "to" and no "(next day)"
    // mark.
    return QStringLiteral("Every ") + m_startDayBox->currentText() + u' ' + getSpinnerDate(m_startSpinner) +
           QStringLiteral(" through ") + m_endDayBox->currentText() + u' ' + getSpinnerDate(m_endSpinner);
  }
  // What is left is "Always", whose wording depends on the activation, as the section's
  // explanation says. Loading does not parse either text.
  return activation == QLatin1String("Auto") ? QStringLiteral("All other times") : QStringLiteral("Always");
}

// ---------------------------------------------------------------- save and close

void ScheduleEntryDlg::showError(const QString& message) {
  DisplayMessage::showError(m_owner ? m_owner.data() : this, QStringLiteral("Error"), message);
}

bool ScheduleEntryDlg::verifyFields() {
  // The date field is null unless the type is "Date". Disabled fields are passed over because
  // their text does not go into the entry. A field without a verifier passes, and the first one
  // refused ends the check.
  for (QLineEdit* field : {m_destFld, m_ovrFld, m_dateFld}) {
    if (!field || !field->isEnabled()) continue;
    auto* verifier = field->findChild<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (verifier && !verifier->shouldYieldFocus(field)) return false;
  }
  return true;
}

void ScheduleEntryDlg::save() {
  const QString activation = m_activationBox->currentText();
  // The manual mode's name is kept even when the checks below refuse the entry.
  if (m_manNameFld->isEnabled() && m_host && manualMode() >= 0) m_host->setManName(m_manNameFld->text(), manualMode());
  // The section is rebuilt with every change of this box, so the type read here matches the
  // controls that exist, and the day boxes or the date field can be used below without a null
  // test.
  const QString type = m_typeBox->currentText();
  // Only "Days" and "Date" can be left incomplete; the controls of "Range" have a value from the
  // start and "Always" has none to fill in.
  if (type == kDays) {
    bool any = false;
    for (QCheckBox* b : m_dayBoxes) any = any || b->isChecked();
    if (!any) {
      showError(QStringLiteral("For Days type, at least one day must be specified."));
      m_typeBox->setFocus();
      return;
    }
  } else if (type == kDate && m_dateFld->text().isEmpty()) {
    showError(QStringLiteral("For Date type, a date must be specified."));
    m_typeBox->setFocus();
    return;
  }
  // An unknown extension or mailbox, or a date that is no date, would be written as no port
  // or month 0: the field's own check runs before the entry is made.
  if (!verifyFields()) return;
  const bool night = m_nightBox->isChecked();
  // The text is composed after the checks because buildDateStr does not test the date itself.
  const QString schedule = buildDateStr(type, activation);
  // A fresh entry is made and the one passed in stays untouched. m_result is assigned nowhere else
  // here, so a cancelled dialog leaves it as it was.
  m_result = std::make_shared<ScheduleEntry>(QString(), m_nameFld->text(), activation, type, schedule, night,
                                             getTermTypeStr(), getTermExtStr(), getOvrTypeStr(), getOvrExtStr(),
                                             m_host ? m_host->scheduleOwner() : nullptr);
  LOG4CXX_DEBUG(logger(), "Schedule entry saved: " << schedule);
  accept();
}

void ScheduleEntryDlg::closeEvent(QCloseEvent* event) {
  // Closing through the title bar is a Cancel.
  event->accept();
  // Ends the dialog with the same rejected result as the button, so a caller has one case to
  // handle.
  reject();
}

}  // namespace zvk
