/*
 * Shows and edits four records of the system setup: identification (1011), clock (1021), time zone
 * (1022) and time server (1023). Loading fills the controls from one record at a time, while
 * saving writes all four together. Stored values that the controls cannot show faithfully are
 * noted in unshown() during the load and written back by the save as long as the user left them
 * alone. Three commands go beyond editing: Apply saves and sends the typed clock, and the two
 * synchronize buttons set the clock from the PC or from the time server, normally followed by
 * fetching 1021 again. The controls exist only between buildControls and clearPage, so the
 * enabling methods test for null first.
 */
#include "view/panes/sys/config/SysConfigSetupPage.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QUrl>

#include "controller/ZVKAdminApp.h"
#include "model/IZVKAppState.h"
#include "model/ZVKData.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/panes/sys/config/SysConfigCommandUi.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "SysConfigSetupPage")

const QString kIdent = QStringLiteral("1011");
const QString kDateTime = QStringLiteral("1021");
const QString kZone = QStringLiteral("1022");
const QString kServer = QStringLiteral("1023");
// The order matters: the position in this list is what writeValues stores as the zone code, so
// Eastern is 2 and Central is 3. Reordering or inserting names would change the meaning of codes
// already held by systems.
const QStringList kZones{QStringLiteral("Local"),    QStringLiteral("Atlantic"), QStringLiteral("Eastern"),
                         QStringLiteral("Central"),  QStringLiteral("Mountain"), QStringLiteral("Pacific"),
                         QStringLiteral("Alaska"),   QStringLiteral("Hawaii")};

// The cast keeps bytes above 127 positive where char is signed: 0xC8 reads as 200 rather than -56.
// The index must lie inside the array, so callers check the size first.
int byteAt(const QByteArray& bytes, int i) { return static_cast<unsigned char>(bytes.at(i)); }

// Online states in which the clock may be set.
bool isOnlineState(int state) { return state == 8 || state == 9 || state == 10 || state == 11 || state == 19; }
}  // namespace

SysConfigSetupPage::SysConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysConfigLivePage(area, tabSet), m_monthStrings(getMonthStrings()), m_icon(createImageIcon("/checkicon.gif")) {
  // Each record registered here also has its branch in loadValues and enableProgControls and its
  // block in writeValues; a further record needs all of them.
  addProgNum(kIdent);
  addProgNum(kDateTime);
  addProgNum(kZone);
  addProgNum(kServer);
}

// Returns January to December at indexes 0 to 11, in the language of the default locale. Because
// the names vary with the locale, dates are stored by list position and not by name.
QStringList SysConfigSetupPage::getMonthStrings() {
  QStringList names;
  const QLocale locale;
  for (int m = 1; m <= 12; ++m) names << locale.standaloneMonthName(m, QLocale::LongFormat);
  return names;
}

// The century exception applies only after 1582, when the Gregorian calendar began: 1900 is not a
// leap year, 2000 is, and 1500 counts as one under the older rule. Text that is not a number gives
// false.
bool SysConfigSetupPage::isLeapYear(const QString& yearText) {
  bool ok = false;
  const int year = yearText.trimmed().toInt(&ok);
  if (!ok) return false;
  if (year % 4 != 0) return false;
  if (year > 1582 && year % 100 == 0 && year % 400 != 0) return false;
  return true;
}

// The month index is zero-based, as in the combo box, so 1 is February. An empty year gives
// February 28 days, and an index outside 0 to 11, such as the -1 of an empty selection, gives 30.
int SysConfigSetupPage::monthLength(int monthIndex, const QString& yearText) {
  switch (monthIndex) {
    case 1:
      return (!yearText.isEmpty() && isLeapYear(yearText)) ? 29 : 28;
    case 3: case 5: case 8: case 10:
      return 30;
    case 0: case 2: case 4: case 6: case 7: case 9: case 11:
      return 31;
    default:
      return 30;
  }
}

// Pads both parts to two digits, so 20 and 5 give "2005". The width is a minimum: a second byte of
// 150 gives the five-character "20150", which loadValues then treats as a year the field cannot
// accept.
QString SysConfigSetupPage::yearText(int century, int yearOfCentury) {
  return QStringLiteral("%1%2").arg(century, 2, 10, QLatin1Char('0')).arg(yearOfCentury, 2, 10, QLatin1Char('0'));
}

// Builds the four stored bytes in the order month, day, century, year of century. Month index 11,
// day "25" and year "2024" give 12, 25, 20 and 24, in hex 0C 19 14 18. The year is cut after its
// second character, so it must have four digits to split correctly.
QString SysConfigSetupPage::dateHex(int monthIndex, const QString& dayText, const QString& yearText) {
  return ZVKMsg::int2hex2(monthIndex + 1) + ZVKMsg::int2hex2(dayText.toInt()) +
         ZVKMsg::int2hex2(yearText.left(2).toInt()) + ZVKMsg::int2hex2(yearText.mid(2).toInt());
}

// Only the minute is padded: 9 and 5 give "9:05".
QString SysConfigSetupPage::timeText(int hour, int minute) {
  return QStringLiteral("%1:%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0'));
}

// Turns "9:05" into the bytes 09 05 00. The last byte is fixed at 00, and loadValues reads only
// the first two.
QString SysConfigSetupPage::timeHex(const QString& text) {
  QString hex;
  for (const QString& part : text.split(u':')) {
    LOG4CXX_DEBUG(logger(), "time: " << part);
    hex += ZVKMsg::int2hex2(part.toInt());
  }
  return hex + QStringLiteral("00");
}

// ---------------------------------------------------------------- controls

QLineEdit* SysConfigSetupPage::textField(const QString& name, int maxLength, const QString& pattern,
                                         const QString& charDesc, int width) {
  // The rule's minimum length is 0, so these fields may be left empty, unlike the date and time
  // fields, whose minimum is 1.
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setMinimumWidth(width);
  // The field's caption stands beside it: its error box names no field.
  installFieldRule(field, new TextFieldDocument(FieldRule(0, maxLength, pattern, charDesc), field));
  // The page also works without an undo mediator, so registration is skipped when there is none.
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

// Makes the month, day and year controls of one date, preset to today; the caller puts them into a
// layout. The start values are set before the controls are registered for undo. The prefix keeps
// the object names of the two dates apart, as in InstallDay and DateDay.
SysConfigSetupPage::DateControls SysConfigSetupPage::dateControls(const QString& prefix, int yearWidth) {
  const QDate today = QDate::currentDate();
  DateControls d;
  d.month = new QComboBox(this);
  d.month->setObjectName(prefix + QStringLiteral("Month"));
  d.month->addItems(m_monthStrings);
  d.month->setMaxVisibleItems(12);
  // QDate counts months from 1, the list from 0.
  d.month->setCurrentIndex(today.month() - 1);
  d.day = new QLineEdit(this);
  d.day->setObjectName(prefix + QStringLiteral("Day"));
  d.day->setFixedWidth(30);
  // The upper limit of 31 is only a start value; updateDay moves it through dayDoc, which is why
  // that pointer is kept in the struct.
  d.dayDoc = new NumericFieldDocument(FieldRule(1, 2, QStringLiteral("[0-9]*"), QStringLiteral("day"),
                                                QStringLiteral("day"), true),
                                      d.day, 1, 31);
  installFieldRule(d.day, d.dayDoc);
  d.day->setText(QString::number(today.day()));
  d.year = new QLineEdit(this);
  d.year->setObjectName(prefix + QStringLiteral("Year"));
  d.year->setFixedWidth(yearWidth);
  // The range runs a hundred years either way from today, so in 2024 it accepts 1924 to 2124. A
  // system may hold a year outside it, a case that keepDate in loadValues provides for.
  installFieldRule(d.year, new NumericFieldDocument(FieldRule(1, 4, QStringLiteral("[0-9]*"), QStringLiteral("year"),
                                                              QStringLiteral("year"), true),
                                                    d.year, today.year() - 100, today.year() + 100));
  d.year->setText(QString::number(today.year()));
  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(d.month, this);
    undoMediator()->registerDocument(d.day, this);
    undoMediator()->registerDocument(d.year, this);
  }
  return d;
}

// Creates the controls first, then connects them, and last sets the keyboard order. Both the
// connections and the traversal list use the member pointers, so a new control has to be created
// before those blocks.
void SysConfigSetupPage::buildControls() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  // Identification (1011)
  auto* ident = new QGroupBox(QStringLiteral(" Identification (1011) "), this);
  auto* identBox = new QVBoxLayout(ident);
  // "&&" shows one ampersand; a single one would turn the next letter into a keyboard mnemonic.
  auto* namePhone = new QGroupBox(QStringLiteral(" Name && Phone "), ident);
  auto* npGrid = new QHBoxLayout(namePhone);
  m_sysNameFld = textField(QStringLiteral("SystemName"), 18, QStringLiteral("\\p{ASCII}*"),
                           QStringLiteral(" ASCII characters"), 180);
  m_sysPhoneFld = textField(QStringLiteral("PhoneNumber"), 18, QStringLiteral("[0-9*#FWP]*"),
                            QStringLiteral(" Phone characters"), 180);
  m_sysZipCodeFld = textField(QStringLiteral("ZipCode"), 5, QStringLiteral("[0-9]*"), QStringLiteral(" ASCII numbers"), 100);
  npGrid->addWidget(label(QStringLiteral("System Name ")));
  npGrid->addWidget(m_sysNameFld);
  npGrid->addSpacing(11);
  npGrid->addWidget(label(QStringLiteral("Phone Number ")));
  npGrid->addWidget(m_sysPhoneFld);
  npGrid->addSpacing(11);
  npGrid->addWidget(label(QStringLiteral("Zip Code ")));
  npGrid->addWidget(m_sysZipCodeFld, 1);
  auto* installBox = new QGroupBox(QStringLiteral(" Installation Date "), ident);
  auto* inRow = new QHBoxLayout(installBox);
  m_install = dateControls(QStringLiteral("Install"), 40);
  inRow->addWidget(label(QStringLiteral("Month ")));
  inRow->addWidget(m_install.month);
  inRow->addSpacing(11);
  inRow->addWidget(label(QStringLiteral("Day ")));
  inRow->addWidget(m_install.day);
  inRow->addSpacing(11);
  inRow->addWidget(label(QStringLiteral("Year ")));
  inRow->addWidget(m_install.year);
  inRow->addStretch();
  identBox->addWidget(namePhone);
  identBox->addWidget(installBox);
  boxLayout()->addWidget(ident);
  boxLayout()->addSpacing(5);

  // Date & Time
  auto* dateTime = new QGroupBox(QStringLiteral(" Date && Time "), this);
  auto* dtBox = new QVBoxLayout(dateTime);
  auto* dateBox = new QGroupBox(QStringLiteral(" Date && Time (1021) "), dateTime);
  auto* dRow = new QHBoxLayout(dateBox);
  m_date = dateControls(QStringLiteral("Date"), 40);
  m_timeFld = new QLineEdit(this);
  m_timeFld->setObjectName(QStringLiteral("Time"));
  m_timeFld->setFixedWidth(45);
  installFieldRule(m_timeFld, new FormattedTextFieldDocument(FieldRule(1, 5, QStringLiteral("[0-9:]*"),
                                                                       QStringLiteral(" time characters"),
                                                                       QStringLiteral("time"), true),
                                                             m_timeFld, FormattedTextFieldDocument::Kind::ParseFormat,
                                                             QStringLiteral("HH:mm")));
  m_timeFld->setText(QStringLiteral("00:00"));
  if (undoMediator()) undoMediator()->registerDocument(m_timeFld, this);
  m_setBtn = new QPushButton(QStringLiteral("Apply "), this);
  m_setBtn->setObjectName(QStringLiteral("Apply"));
  dRow->addWidget(label(QStringLiteral("Month")));
  dRow->addWidget(m_date.month);
  dRow->addSpacing(10);
  dRow->addWidget(label(QStringLiteral("Day")));
  dRow->addWidget(m_date.day);
  dRow->addSpacing(10);
  dRow->addWidget(label(QStringLiteral("Year")));
  dRow->addWidget(m_date.year);
  dRow->addSpacing(15);
  dRow->addWidget(label(QStringLiteral("Time")));
  dRow->addWidget(m_timeFld);
  dRow->addSpacing(15);
  dRow->addWidget(m_setBtn);
  dRow->addStretch();

  auto* zoneRow = new QHBoxLayout();
  auto* zoneBox = new QGroupBox(QStringLiteral(" Time Zone (1022) "), dateTime);
  auto* zRow = new QHBoxLayout(zoneBox);
  m_timeZoneComboBox = new QComboBox(this);
  m_timeZoneComboBox->setObjectName(QStringLiteral("TimeZone"));
  m_timeZoneComboBox->addItems(kZones);
  m_timeZoneComboBox->setItemDelegate(new ComboBoxCellRenderer(m_timeZoneComboBox));
  // Index 3 is Central, shown until record 1022 is loaded.
  m_timeZoneComboBox->setCurrentIndex(3);
  m_bAutoDST = new QCheckBox(QStringLiteral("Auto DST"), this);
  m_bAutoDST->setObjectName(QStringLiteral("AutoDST"));
  zRow->addWidget(label(QStringLiteral("Time Zone ")));
  zRow->addWidget(m_timeZoneComboBox);
  zRow->addWidget(m_bAutoDST);
  auto* serverBox = new QGroupBox(QStringLiteral(" Time Server (1023) "), dateTime);
  auto* sRow = new QHBoxLayout(serverBox);
  m_bTSEnable = new QCheckBox(QStringLiteral("Enable"), this);
  m_bTSEnable->setObjectName(QStringLiteral("TSEnable"));
  m_serverNameFld = textField(QStringLiteral("ServerName"), 48, QStringLiteral("\\p{ASCII}*"),
                              QStringLiteral(" ASCII characters"), 260);
  sRow->addWidget(m_bTSEnable);
  sRow->addWidget(label(QStringLiteral("Name ")));
  sRow->addWidget(m_serverNameFld, 1);
  m_serverBtn = new QPushButton(QStringLiteral("Time Servers..."), this);
  m_serverBtn->setObjectName(QStringLiteral("TimeServerInfo"));
  m_serverBtn->setToolTip(QStringLiteral("A public list of network time servers"));
  m_serverBtn->setFlat(true);
  // The button opens a web page and edits nothing, so it takes no keyboard focus and is also
  // missing from the traversal list below.
  m_serverBtn->setFocusPolicy(Qt::NoFocus);
  m_serverBtn->setFixedSize(120, 22);
  sRow->addWidget(m_serverBtn);
  zoneRow->addWidget(zoneBox);
  zoneRow->addWidget(serverBox, 1);

  auto* syncBox = new QGroupBox(QStringLiteral(" Time Synchronization "), dateTime);
  auto* syRow = new QHBoxLayout(syncBox);
  m_syncTimeBtn = new QPushButton(QStringLiteral("To PC Time"), this);
  m_syncTimeBtn->setObjectName(QStringLiteral("ToPCTime"));
  m_syncServerTimeBtn = new QPushButton(QStringLiteral("To Time Server"), this);
  m_syncServerTimeBtn->setObjectName(QStringLiteral("ToTimeServer"));
  for (QPushButton* b : {m_syncTimeBtn, m_syncServerTimeBtn}) {
    b->setMinimumWidth(100);
    syRow->addWidget(b);
  }
  syRow->addStretch();
  dtBox->addWidget(dateBox);
  dtBox->addLayout(zoneRow);
  dtBox->addWidget(syncBox);
  boxLayout()->addWidget(dateTime);
  boxLayout()->addStretch();

  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_timeZoneComboBox, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_bAutoDST, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_bTSEnable, this);
  }

  // The day's limit follows the month and the year of its own section.
  connect(m_date.month, &QComboBox::activated, this, [this] { updateDayFld(); });
  // Waits for the end of editing because a half-typed year would give a wrong February length and
  // could cut the day too early. An emptied year leaves the limit as it is.
  connect(m_date.year, &QLineEdit::editingFinished, this, [this] {
    if (!m_date.year->text().isEmpty()) updateDayFld();
  });
  // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code that
  // sets the month itself, as loadValues and syncToPcTime do, must therefore call the matching
  // update method afterwards.
  connect(m_install.month, &QComboBox::activated, this, [this] { updateInstallDayFld(); });
  connect(m_install.year, &QLineEdit::editingFinished, this, [this] {
    if (!m_install.year->text().isEmpty()) updateInstallDayFld();
  });
  // The synchronize buttons depend on the zone, the Enable tick and the server name, so a change
  // to any of these runs the 1023 branch of enableProgControls again. Without a tab set the pages
  // count as enabled.
  auto follow1023 = [this] { enableProgControls(tabSet() ? tabSet()->isPagesEnabled() : true, kServer); };
  connect(m_timeZoneComboBox, &QComboBox::activated, this, follow1023);
  connect(m_bTSEnable, &QCheckBox::clicked, this, follow1023);
  connect(m_serverNameFld, &QLineEdit::editingFinished, this, follow1023);
  connect(m_setBtn, &QPushButton::clicked, this, [this] { applySetCommand(); });
  connect(m_syncTimeBtn, &QPushButton::clicked, this, [this] { syncToPcTime(); });
  connect(m_syncServerTimeBtn, &QPushButton::clicked, this, [this] { syncToTimeServer(); });
  connect(m_serverBtn, &QPushButton::clicked, this,
          [this] { commandUi().openUrl(QUrl(QString::fromLatin1(TIMESERVERINFO_URI))); });
  followAppState();

  // The order of this list follows the layout, section by section, so a control that is moved on
  // the page should move here too.
  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_sysNameFld, m_sysPhoneFld, m_sysZipCodeFld, m_install.month, m_install.day, m_install.year, m_date.month,
           m_date.day, m_date.year, m_timeFld, m_setBtn, m_timeZoneComboBox, m_bAutoDST, m_bTSEnable, m_serverNameFld,
           m_syncTimeBtn, m_syncServerTimeBtn})
    policy->addComponent(w);
}

// Recomputes the length of the chosen month and lowers a day that no longer fits: 31 becomes 30 on
// a change to April, and 28 on a change to February 2023. Going back to a longer month raises the
// limit but does not bring the old day back. An empty or non-numeric day is left alone.
void SysConfigSetupPage::updateDay(DateControls& date, int& max) {
  max = monthLength(date.month->currentIndex(), date.year->text());
  // The day field keeps its document (its undo registration with it): only the limit moves.
  date.dayDoc->setMaxValue(max);
  bool ok = false;
  const int day = date.day->text().toInt(&ok);
  if (ok && day > max) date.day->setText(QString::number(max));
}

void SysConfigSetupPage::updateDayFld() { updateDay(m_date, m_dayMax); }
void SysConfigSetupPage::updateInstallDayFld() { updateDay(m_install, m_installDayMax); }

// ---------------------------------------------------------------- load and save

void SysConfigSetupPage::readDate(const QByteArray& bytes, DateControls& date, bool zeroDayIsOne) {
  // The bytes are month, day, century and year of century. A missing or short value leaves the
  // date controls untouched.
  if (bytes.size() < 4) return;
  int month = byteAt(bytes, 0);
  int day = byteAt(bytes, 1);
  LOG4CXX_DEBUG(logger(), "Integer Month: " << month);
  // Month 0 is shown as January, since index -1 would clear the selection.
  if (month == 0) month = 1;
  // Only the installation date turns day 0 into 1. The clock shows the 0 as it is, and its field's
  // rule refuses that value, so keepDate makes sure it can go back unchanged.
  if (zeroDayIsOne && day == 0) day = 1;
  const QString year = yearText(byteAt(bytes, 2), byteAt(bytes, 3));
  date.day->setText(QString::number(day));
  // A month the list does not hold leaves the box as it was.
  if (month <= 12) date.month->setCurrentIndex(month - 1);
  date.year->setText(year);
  if (!zeroDayIsOne && month <= 12)
    LOG4CXX_DEBUG(logger(), "Date: " << m_monthStrings.value(month - 1) << ":" << day << ":" << year);
}

void SysConfigSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over an arriving record: while the page is modified nothing is loaded, so a
  // fetch cannot overwrite what the user has typed.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  // A field absent from the record leaves the control as it is, whereas a field present but empty
  // clears it.
  const auto text = [&in](const char* number, QLineEdit* field, const char* logPrefix) {
    const std::optional<QString> value = in.dataString(QLatin1String(number));
    if (!value) return;
    field->setText(*value);
    LOG4CXX_DEBUG(logger(), logPrefix << *value);
  };
  // An absent field becomes an empty array, which the size checks of the time and date code treat
  // like a value that is too short.
  const auto bytes = [&in](const char* number) { return in.bytes(QLatin1String(number)).value_or(QByteArray()); };
  // A date its fields show otherwise (a month past December, a day past the month's end or 0
  // shown as 1) goes back as it was held while none of its fields changed.
  const auto keepDate = [this](const QByteArray& stored, const DateControls& date) {
    // Compares the stored bytes with what a save would write from the controls now. A stored 31
    // February 2024 is 02 1F 14 18; the day field shows 29, so the save would write 02 1D 14 18,
    // and the difference marks the date as not shown.
    const QString storedHex = QString::fromLatin1(stored.toHex());
    const QString written = dateHex(date.month->currentIndex(), date.day->text(), date.year->text());
    // A day or year that shows as it is but that its field's rule refuses (the clock's day 0, a
    // year a century or more away, a year byte past 99) is kept too.
    const auto allowed = [&date] {
      // QLineEdit hands out its validator as const, but validateInput is called through a
      // non-const pointer. If the validator is of another type the cast gives null and only the
      // day is checked.
      auto* yearDoc = qobject_cast<TextFieldDocument*>(const_cast<QValidator*>(date.year->validator()));
      return date.dayDoc->validateInput(date.day->text()) && (!yearDoc || yearDoc->validateInput(date.year->text()));
    };
    // A value shorter than four bytes was never put into the controls, so it counts as shown and
    // there is nothing to hold on to.
    const bool shown =
        stored.size() < 4 || (storedHex.compare(written, Qt::CaseInsensitive) == 0 && allowed());
    // The whole date is noted under all three controls, which lets writeValues take it from the
    // month alone while still checking that day and year are unchanged.
    for (QWidget* w : std::initializer_list<QWidget*>{date.month, date.day, date.year}) unshown().note(w, storedHex, shown);
  };
  // A flag byte other than 00 and 01 shows unticked and goes back as it was held.
  const auto flag = [this, &in](const char* number, QCheckBox* box) {
    if (const std::optional<QString> hex = in.hex(QLatin1String(number))) unshown().check(box, *hex);
  };
  if (prog == kIdent) {
    in.expect(logger(), 3);
    text("01", m_sysNameFld, "Sysname data: ");
    text("02", m_sysPhoneFld, "Sysphone data: ");
    readDate(bytes("03"), m_install, true);
    text("04", m_sysZipCodeFld, "SysZipCode data: ");
    // Has to run between readDate and keepDate. It cuts the day to the month's length, and
    // keepDate must compare against the day finally shown; the other way round, a day past the
    // month's end would be missed and overwritten by the next save.
    updateInstallDayFld();
    keepDate(bytes("03"), m_install);
  } else if (prog == kDateTime) {
    in.expect(logger(), 2);
    const QByteArray time = bytes("01");
    // Two bytes, hour and minute, are enough; with fewer the field keeps its text.
    if (time.size() >= 2) {
      const QString shown = timeText(byteAt(time, 0), byteAt(time, 1));
      LOG4CXX_DEBUG(logger(), "Time: " << shown);
      m_timeFld->setText(shown);
    }
    readDate(bytes("02"), m_date, false);
    updateDayFld();
    keepDate(bytes("02"), m_date);
  } else if (prog == kZone) {
    in.expect(logger(), 2);
    flag("01", m_bAutoDST);
    // Without a zone byte the selection stays. With one, the hex text of the field goes along so
    // that a code outside the list can be written back.
    const std::optional<int> zone = in.byteAt(QStringLiteral("02"), 0);
    // A zone past the list leaves the box as it was; the save writes the stored code back.
    if (zone) unshown().select(m_timeZoneComboBox, *zone, in.hex(QStringLiteral("02")).value_or(QString()));
  } else if (prog == kServer) {
    in.expect(logger(), 2, FieldCountLevel::Debug);
    flag("01", m_bTSEnable);
    if (const std::optional<QString> name = in.dataString(QStringLiteral("02"))) m_serverNameFld->setText(*name);
  }
}

// m_bSet makes an unedited page count as worth saving, because applying the clock must write the
// date and time shown even when the user changed nothing.
bool SysConfigSetupPage::wantsSave() const { return isModified() || m_bSet; }

// The three parts of a date stand or fall together. With a stored clock day of 0, a change to the
// system name saves without complaint, but once the user picks another month the day 0 is checked
// like any typed value. Fields outside the two dates follow the base class.
bool SysConfigSetupPage::skipsVerification(const QLineEdit* field) const {
  // A date the system held and the user left as it was goes back as held (a clock's day 0
  // among them): it is no reason to refuse the save of another edit.
  for (const DateControls* d : {&m_install, &m_date})
    if (field == d->day || field == d->year)
      return unshown().isKept(d->month) && unshown().isKept(d->day) && unshown().isKept(d->year);
  return SysConfigLivePage::skipsVerification(field);
}

// All four records are written whichever one was edited, so controls the user did not touch must
// give back what was loaded; the notes in unshown() serve that purpose.
void SysConfigSetupPage::writeValues(PageFragment& out) {
  const auto date = [this](const DateControls& d) {
    // The text noted under the month is the complete stored date, not just the month byte. It is
    // used only while all three parts are unchanged; otherwise the date is built from the
    // controls.
    const std::optional<QString> kept = unshown().kept(d.month);
    if (kept && unshown().isKept(d.day) && unshown().isKept(d.year)) return *kept;
    return dateHex(d.month->currentIndex(), d.day->text(), d.year->text());
  };
  writeRecord(out, kIdent)
      .text(QStringLiteral("01"), m_sysNameFld->text())
      .text(QStringLiteral("02"), m_sysPhoneFld->text())
      .hex(QStringLiteral("03"), date(m_install));
  // The zip code's length is kept as two upper-case digits.
  FieldWriter(out, kIdent, LengthText::TwoDigitsUpper).text(QStringLiteral("04"), m_sysZipCodeFld->text());
  writeRecord(out, kDateTime)
      .hex(QStringLiteral("01"), timeHex(m_timeFld->text()))
      .hex(QStringLiteral("02"), date(m_date));
  // A zone code that the list could not show goes back as stored; otherwise the list position is
  // the code.
  writeRecord(out, kZone)
      .hex(QStringLiteral("01"), unshown().flagOr(m_bAutoDST))
      .keptOr(QStringLiteral("02"), unshown(), m_timeZoneComboBox, m_timeZoneComboBox->currentIndex());
  writeRecord(out, kServer)
      .hex(QStringLiteral("01"), unshown().flagOr(m_bTSEnable))
      .text(QStringLiteral("02"), m_serverNameFld->text());
}

// ---------------------------------------------------------------- commands and enabling

QByteArray SysConfigSetupPage::pcTimeBytes(qint64 seconds) {
  // Writes the seconds as four bytes, highest first, with shifts of 24, 16, 8 and 0. 1700000000 is
  // 0x6553F100 and gives 65 53 F1 00. Only the low 32 bits are kept, so a count of 4294967296 or
  // more wraps round.
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((seconds >> (24 - 8 * i)) & 0xff);
  return bytes;
}

QString SysConfigSetupPage::timeServerPort(int systemVersion) {
  // Software 03 42 04 and later ask the time server over NTP, earlier ones over TIME.
  return systemVersion >= 0x34204 ? QStringLiteral("123 (NTP)") : QStringLiteral("37 (TIME)");
}

void SysConfigSetupPage::sendDateTime() { sendNow(kDateTime, "SysConfigSetupPage"); }

// The flag is raised for this one save only, so that later saves again depend on real edits. The
// save comes before the send so that the typed date and time are in the record first.
void SysConfigSetupPage::applySetCommand() {
  m_bSet = true;
  saveValues();
  m_bSet = false;
  sendDateTime();
}

void SysConfigSetupPage::fetchDateTimeAgain() { fetchAgain(kDateTime, "SysConfigSetupPage"); }

// Works in one of two ways. If record 1023 is not supported, the PC's date and time are entered
// into the fields of 1021 and handled much like Apply. Otherwise the time goes out directly as a
// count of seconds, and the fields are refreshed by fetching 1021 again.
void SysConfigSetupPage::syncToPcTime() {
  if (!app()) return;
  // The time is read once, so date and time of day belong to the same moment even around midnight.
  const QDateTime now = commandUi().now();
  if (progNotSupported(kServer)) {
    // Software without the time server takes the PC's date and time as typed values.
    const QDate date = now.date();
    // An invalid QDate reports month 0; the lower bound then keeps the index at 0 instead of -1.
    const int month = std::max(0, date.month() - 1);
    LOG4CXX_DEBUG(logger(), "Date: " << m_monthStrings.value(month) << ":" << date.day() << ":" << date.year());
    m_date.day->setText(QString::number(date.day()));
    m_date.month->setCurrentIndex(month);
    m_date.year->setText(QString::number(date.year()));
    // Setting the month and year from code does not trigger the connected updates, so the day's
    // limit is brought into line here.
    updateDayFld();
    const QString time = now.time().toString(QStringLiteral("HH:mm"));
    LOG4CXX_DEBUG(logger(), "Time: " << time);
    m_timeFld->setText(time);
    // The PC's date replaces whatever date the system held, shown or not.
    for (QWidget* w : std::initializer_list<QWidget*>{m_date.month, m_date.day, m_date.year}) unshown().forget(w);
    m_bSet = true;
    saveValues();
    m_bSet = false;
    // The Apply button is enabled only in the online states, so its state decides whether there is
    // a system to send to. Off line the values are saved but not sent.
    if (m_setBtn->isEnabled()) sendDateTime();
    return;
  }
  // Seconds since 1 January 1970 in UTC, so the PC's own time zone does not enter into the number.
  const qint64 seconds = now.toMSecsSinceEpoch() / 1000;
  LOG4CXX_DEBUG(logger(), "Time: " << seconds);
  if (app()->getZVKData()->syncPCTime(pcTimeBytes(seconds))) {
    LOG4CXX_DEBUG(logger(), "Send SyncPCTime succeeded");
    TimeoutDlg wait(frame(), QStringLiteral("Please wait for ZVK to synchronize the time..."), app(),
                    app()->getSyncTimeServerTimeout());
    commandUi().runWait(wait);
    // The fields still show the old clock at this point; fetching the record again brings in the
    // time the system now holds.
    fetchDateTimeAgain();
    return;
  }
  // A lost link is reported by the link's own error path.
  if (app()->getConnectResCode().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return;
  LOG4CXX_DEBUG(logger(), "Send SyncPCTime failed");
  const QString code = app()->getOperationResultCode();
  // Without a result code there is nothing to tell the user. Of the codes handled below, only 00
  // opens a box; the others go to the log.
  if (code.isEmpty()) return;
  if (code == QLatin1String("00")) {
    LOG4CXX_ERROR(logger(), "SyncPCTime error:  No ethernet connection.");
    commandUi().showBox(frame(), QStringLiteral("SyncTimeServer Error"),
                        QStringLiteral("SyncTimeServer error:  No ethernet connection."),
                        SysConfigCommandUi::Box::Error, QIcon());
  } else if (code == QLatin1String("01")) {
    LOG4CXX_ERROR(logger(), "SyncPCTime error:  Network Time Settings not configured.");
  } else {
    LOG4CXX_ERROR(logger(), "SyncPCTime error:  unknown return code " << code);
  }
}

void SysConfigSetupPage::syncToTimeServer() {
  if (!app()) return;
  const QString title = QStringLiteral("Synchronize to Network Time Server");
  using Box = SysConfigCommandUi::Box;
  if (app()->getZVKData()->syncTimeServer()) {
    // An accepted request can go on in two ways. With a result code, a plain timed wait is
    // followed by a fetch. Without one, NetworkTimeSyncDlg waits for the outcome and its result
    // selects the message.
    if (!app()->getOperationResultCode().isEmpty()) {
      TimeoutDlg wait(frame(), QStringLiteral("Please wait for ZVK to synchronize the time..."), app(),
                      app()->getSyncTimeServerTimeout());
      commandUi().runWait(wait);
      fetchDateTimeAgain();
      return;
    }
    NetworkTimeSyncDlg wait(frame(), app(), 60);
    int result = commandUi().runWait(wait);
    // A lost connection overrides whatever the dialog returned, so the user is told about the link
    // and no fetch is tried over it.
    if (!isConnected()) result = 2;
    LOG4CXX_ERROR(logger(), "NetworkTimeSync result: " << result);
    switch (result) {
      case 0:
        commandUi().showBox(frame(), title, QStringLiteral("Network Time Sync Succeeded."), Box::Passed, m_icon);
        fetchDateTimeAgain();
        break;
      case 1:
        commandUi().showBox(frame(), title, QStringLiteral("Network Time Sync Failed: \nNo response in allotted time."),
                            Box::Error, QIcon());
        break;
      case 2:
        commandUi().showBox(frame(), title, QStringLiteral("Network Time Sync Failed: \nLost Connection"),
                            Box::Information, QIcon());
        break;
      case 3:
        commandUi().showBox(frame(), title,
                            QStringLiteral("Network Time Sync Failed: \nCheck for possible problems:\n"
                                           "1. Invalid Time Server\n2. UDP Port ") +
                                timeServerPort(app()->getSystemVersionInt()) +
                                QStringLiteral(" Blocked by Firewall\n3. Incorrect Ethernet Settings (1104)"),
                            Box::Error, QIcon());
        break;
      default:  // closed by the user: the clock may have been set all the same
        fetchDateTimeAgain();
        break;
    }
    return;
  }
  // From here on the request was refused. While connected, code FF stays silent, as in
  // syncToPcTime, and anything else is reported as a missing Ethernet connection.
  if (isConnected()) {
    if (app()->getConnectResCode().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return;
    commandUi().showBox(frame(), title, QStringLiteral("Network Time Sync Failed: \nNo Ethernet Connection."),
                        Box::Error, QIcon());
    return;
  }
  // The error text is read and shown before the disconnect; an empty one opens no box, but the
  // disconnect still follows.
  const QString error = app()->getSerialErrorMsg();
  if (!error.isEmpty()) commandUi().showBox(frame(), title, error, Box::Error, QIcon());
  app()->disconnectZVK(false);
}

void SysConfigSetupPage::appStateChanged(int state) {
  // State changes can arrive before the controls are built or after clearPage has dropped them.
  if (!m_setBtn) return;
  if (isOnlineState(state)) {
    m_setBtn->setEnabled(true);
    // Coming on line is not enough for the synchronize buttons, which also depend on the zone and
    // server settings, so the 1023 rules are applied again.
    enableProgControls(pagesEnabled(), kServer);
  } else if (state >= 3 && state <= 20 && !isUnknownState(state)) {
    // In the other known states from 3 to 20 there is no clock to set, so both buttons go off. A
    // state outside that group is only logged and leaves them as they are.
    m_setBtn->setEnabled(false);
    m_syncServerTimeBtn->setEnabled(false);
  } else {
    LOG4CXX_ERROR(logger(), "SysConfigSetupPage:  unknown appstate");
  }
}

// A control is enabled when the record is allowed and byMod accepts its field number. The
// modification record is looked up once for the whole group, and not at all when the record is not
// allowed. Controls may share a number, as the three parts of the installation date share 03.
void SysConfigSetupPage::enableByRecord(bool allowed, const QString& prog,
                                        std::initializer_list<std::pair<QWidget*, const char*>> controls) {
  const std::optional<ModProgInfo> mod = allowed ? modRecord(prog) : std::nullopt;
  for (const auto& [control, field] : controls) control->setEnabled(allowed && byMod(mod, field));
}

void SysConfigSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  // The first field stands for the whole page: it is set in buildControls and cleared in
  // clearPage.
  if (!m_sysNameFld) return;
  // Runs for whichever record is passed in, because setting the clock from the PC does not need
  // 1023. The 1023 branch below may switch the button off again, so a later call for another
  // record can turn it back on.
  m_syncTimeBtn->setEnabled(enable);
  const bool allowed = enable && !progNotSupported(progNumber);
  if (progNumber == kIdent) {
    enableByRecord(allowed, kIdent,
                   {{m_sysNameFld, "01"}, {m_sysPhoneFld, "02"}, {m_install.month, "03"}, {m_install.day, "03"},
                    {m_install.year, "03"}, {m_sysZipCodeFld, "04"}});
  } else if (progNumber == kDateTime) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_timeFld, m_date.month, m_date.day, m_date.year})
      w->setEnabled(allowed);
    // The fields may be edited off line, but Apply also needs an online state.
    m_setBtn->setEnabled(allowed && isOnlineState(currentAppState()));
  } else if (progNumber == kZone) {
    enableByRecord(allowed, kZone, {{m_bAutoDST, "01"}, {m_timeZoneComboBox, "02"}});
  } else if (progNumber == kServer) {
    enableByRecord(allowed, kServer, {{m_bTSEnable, "01"}, {m_serverNameFld, "02"}});
    // Only the time server button goes off here. The PC button keeps the value set above, since
    // syncToPcTime has its own way for systems without 1023.
    if (!allowed) {
      m_syncServerTimeBtn->setEnabled(false);
      return;
    }
    // With a record of missing fields the buttons stay as they are.
    if (modRecord(kServer)) return;
    const int state = currentAppState();
    if (isCommandState(state)) {
      // The first entry, Local, does not count as a chosen zone, nor does an empty selection, so
      // both synchronize buttons stay off until another zone is picked.
      const bool zoned = m_timeZoneComboBox->currentIndex() > 0;
      // The server button needs the Enable box and the name field both usable, the box ticked, a
      // name entered and a zone chosen; with any one of them missing it is disabled.
      m_syncServerTimeBtn->setEnabled(m_bTSEnable->isEnabled() && m_bTSEnable->isChecked() &&
                                      m_serverNameFld->isEnabled() && !m_serverNameFld->text().isEmpty() && zoned);
      m_syncTimeBtn->setEnabled(zoned);
    } else if (isUnknownState(state)) {
      LOG4CXX_ERROR(logger(), "SysConfigSetupPage:  unknown appstate");
    } else {
      m_syncTimeBtn->setEnabled(false);
      m_syncServerTimeBtn->setEnabled(false);
    }
  }
}

void SysConfigSetupPage::clearPage() {
  // Only the pointers are dropped here, before the base class does its part. Calls that arrive
  // meanwhile stop at the null tests in appStateChanged and enableProgControls instead of reaching
  // controls that may be gone. A control added to the page should be reset here too.
  m_sysNameFld = m_sysPhoneFld = m_sysZipCodeFld = m_serverNameFld = m_timeFld = nullptr;
  m_install = DateControls{};
  m_date = DateControls{};
  m_bAutoDST = m_bTSEnable = nullptr;
  m_timeZoneComboBox = nullptr;
  m_setBtn = m_syncTimeBtn = m_syncServerTimeBtn = m_serverBtn = nullptr;
  SysConfigLivePage::clearPage();
}

}  // namespace zvk
