// The schedule entry dialog: the schedule texts its controls compose, the controls an entry's
// text fills when it is opened again, the destination and overflow rules, and the Save checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QTimeEdit>
#include <array>
#include <functional>

#include "view/panes/lines/LinesScheduleTestSupport.h"

namespace zvk {
namespace {

using test::dialogChild;
using test::PageTestBench;

// Drives the schedule entry dialog through its own widgets, found by object name, and compares the
// text or entry it hands back. A fake host stands in for the page: it keeps the four manual-mode
// names and answers as schedule owner, station mapping and port lookup from the bench's area. The
// fixture stores one extension and one mailbox number before a dialog opens, so that typed numbers
// resolve to ports. A case opens a dialog, acts on its controls and clicks Save;
// getScheduleEntry() stays null until a save is accepted.
class FakeScheduleHost : public IScheduleEntryHost, public IScheduleOwner {
 public:
  explicit FakeScheduleHost(ZVKConfigurationArea* area) : m_area(area), m_ports(area) {}
  // Slots count from 0 while the modes count from 1, so "Manual 3" uses index 2. An index outside
  // 0 to 3 gives an empty name.
  QString getManName(int index) const override { return index >= 0 && index < 4 ? names[size_t(index)] : QString(); }
  void setManName(const QString& name, int index) override {
    // An index outside the four slots is ignored, so a bad index cannot write past the array.
    if (index >= 0 && index < 4) names[size_t(index)] = name;
  }
  const IScheduleOwner* scheduleOwner() const override { return this; }
  IStationMapping* stationMapping() const override { return m_area->getStationMapping(); }
  const IPortLookup* getGUI() const override { return &m_ports; }
  std::array<QString, 4> names;

 private:
  // Not owned: the area belongs to the bench, which has to outlive this host.
  ZVKConfigurationArea* m_area;
  LinesSchedulePorts m_ports;
};

class LinesScheduleEntryDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both numbers must be in the station mapping before a dialog looks one up. Saving 801 later
    // yields port 0168 because of the second call.
    test::setNumber(bench, "1311", 4, 305);  // port 0004
    test::setNumber(bench, "1317", 0, 801);  // port 0168
    bench.window().show();
  }
  // A null entry opens the dialog as for a new schedule entry; otherwise the controls are filled
  // from the entry. It is shown without a modal loop, so the test keeps control and can act on the
  // widgets itself.
  std::unique_ptr<ScheduleEntryDlg> open(const ScheduleEntryPtr& entry = nullptr) {
    auto dlg = std::make_unique<ScheduleEntryDlg>(&bench.window(), &host, QStringLiteral("Edit Entry #3 on Schedule #1"), entry);
    dlg->show();
    // Key and focus steps need a window that is really on screen, so the helper waits for it. A
    // timeout is recorded as a failure but the dialog is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    return dlg;
  }
  // Builds an entry as a stored one would reach the dialog. The defaults describe a Key Ring
  // destination without a number and no overflow, so cases about schedule texts can leave the
  // routing out.
  ScheduleEntryPtr entry(const char* activation, const char* type, const char* text, const char* dest = "Key Ring",
                         const char* destNumber = "", const char* overflow = "None", const char* overflowNumber = "") {
    return std::make_shared<ScheduleEntry>("3", "N", activation, type, text, false, dest, destNumber, overflow, overflowNumber,
                                           &host);
  }
  // click() toggles and runs the same handlers as a user's click, so ticking the same box twice
  // clears it again.
  static void tick(ScheduleEntryDlg& d, const char* box) { dialogChild<QCheckBox>(d, box)->click(); }
  static void choose(ScheduleEntryDlg& d, const char* box, const char* text) {
    // A failed ASSERT leaves this helper but not the calling test, so the message names the box
    // and the text to make later failures traceable.
    ASSERT_TRUE(PageTestBench::choose(dialogChild<QComboBox>(d, box), text)) << box << " " << text;
  }
  // The end may be earlier than the start: 22:00 to 6:00 is how a case asks for a schedule that
  // runs past midnight.
  static void times(ScheduleEntryDlg& d, QTime start, QTime end) {
    dialogChild<QTimeEdit>(d, "StartTime")->setTime(start);
    dialogChild<QTimeEdit>(d, "EndTime")->setTime(end);
  }
  // Must stay above host, whose initializer calls bench.area(). Members are built in declaration
  // order and destroyed in reverse, so the area is there for the host's whole life.
  PageTestBench bench;
  FakeScheduleHost host{&bench.area()};
};

// Each case starts from a fresh dialog of type Days with 9:00 AM to 5:00 PM, so a case that sets
// no times expects those two in its text.
TEST_F(LinesScheduleEntryDlgTest, ScheduleTextsOfTheControls) {
  struct Case {
    const char* name;
    std::function<void(ScheduleEntryDlg&)> act;
    const char* type;
    const char* text;
  };
  const Case cases[] = {
      {"AllWeekdays", [](auto& d) { tick(d, "AllWeekdays"); }, "Days", "Every weekday from 9:00 AM to 5:00 PM"},
      {"WeekdaysAndSaturday",
       [](auto& d) {
         tick(d, "AllWeekdays");
         // Six days match neither the "weekday" nor the "Every day" short form, so the text falls
         // back to the list of names.
         tick(d, "Sat");
       },
       "Days", "Every Mon, Tue, Wed, Thu, Fri and Sat from 9:00 AM to 5:00 PM"},
      {"AllSevenDays",
       [](auto& d) {
         // Seven single ticks, without the AllWeekdays box, still shorten to "Every day": the text
         // depends on the days and not on how they were ticked.
         for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) tick(d, day);
       },
       "Days", "Every day from 9:00 AM to 5:00 PM"},
      {"OneDayHasNoAnd", [](auto& d) { tick(d, "Wed"); }, "Days", "Every Wed from 9:00 AM to 5:00 PM"},
      {"TwoDaysAndNoon",
       [](auto& d) {
         tick(d, "Mon");
         tick(d, "Thu");
         // Noon is the edge of the 12-hour clock: 12:00 has to read 12:00 PM, while 8:00 stays AM.
         times(d, QTime(8, 0), QTime(12, 0));
       },
       "Days", "Every Mon and Thu from 8:00 AM to 12:00 PM"},
      {"PastMidnight",
       [](auto& d) {
         tick(d, "Tue");
         tick(d, "Wed");
         tick(d, "Sat");
         // An end before the start adds "(next day)": 6:00 is earlier than 22:00. The three days
         // also show the joining, with commas and then "and" before the last name.
         times(d, QTime(22, 0), QTime(6, 0));
       },
       "Days", "Every Tue, Wed and Sat from 10:00 PM to 6:00 AM (next day)"},
      {"EqualTimesAreTheSameDay",
       [](auto& d) {
         tick(d, "Sun");
         // The next-day mark needs an end strictly before the start, so equal times go without it.
         // Hour 0 is written as 12, which makes 0:05 read 12:05 AM.
         times(d, QTime(0, 5), QTime(0, 5));
       },
       "Days", "Every Sun from 12:05 AM to 12:05 AM"},
      {"DateTwentyFirst",
       [](auto& d) {
         test::chooseType(d, "Date");
         // The zero in front of the month is accepted, and 21 takes "st" where 11 would take "th".
         PageTestBench::typeInto(dialogChild<QLineEdit>(d, "Date"), "01/21");
       },
       "Date", "Every January 21st from 9:00 AM to 5:00 PM"},
      {"DateTwelfth",
       [](auto& d) {
         test::chooseType(d, "Date");
         // 12 ends in 2 but takes "th", the exception that a rule on the last digit alone would
         // get wrong.
         PageTestBench::typeInto(dialogChild<QLineEdit>(d, "Date"), "12/12");
       },
       "Date", "Every December 12th from 9:00 AM to 5:00 PM"},
      {"DateSuffixFromTheTypedDay",
       [](auto& d) {
         test::chooseType(d, "Date");
         // The day is typed with a leading zero, which must neither show in the text nor hide the
         // "rd" of 3.
         PageTestBench::typeInto(dialogChild<QLineEdit>(d, "Date"), "3/03");
       },
       "Date", "Every March 3rd from 9:00 AM to 5:00 PM"},
      {"Range",
       [](auto& d) {
         test::chooseType(d, "Range");
         // A range carries a day at each end: the start time goes with Monday and the end time
         // with Friday.
         choose(d, "StartDay", "Monday");
         choose(d, "EndDay", "Friday");
       },
       "Range", "Every Monday 9:00 AM through Friday 5:00 PM"},
      {"AlwaysWhenAuto",
       [](auto& d) {
         // The Always text depends on the activation: Auto gives "All other times", a manual mode
         // gives "Always". The next case is the counterpart.
         choose(d, "Activation", "Auto");
         test::chooseType(d, "Always");
       },
       "Always", "All other times"},
      {"AlwaysWhenManual",
       [](auto& d) {
         choose(d, "Activation", "Manual 2");
         test::chooseType(d, "Always");
       },
       "Always", "Always"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dlg = open();
    c.act(*dlg);
    test::clickSave(*dlg);
    // Guards the dereferences below: a refused save leaves no entry, and the test should stop
    // rather than crash.
    ASSERT_NE(dlg->getScheduleEntry(), nullptr);
    EXPECT_EQ(dlg->getScheduleEntry()->getOccurrenceData(), c.type);
    EXPECT_EQ(dlg->getScheduleEntry()->getOccurrence(), c.text);
    // A new entry comes back without a number; the dialog does not take one from its title.
    EXPECT_EQ(dlg->getScheduleEntry()->getNumber(), "");
    // An accepted save closes the dialog, unlike the refused ones in SaveChecksKeepTheDialogOpen.
    EXPECT_FALSE(dlg->isVisible());
  }
}

// Runs text to controls and back to text. Saving without a change must give the identical text, so
// the dialog's reading and its composing have to stay exact opposites for these forms.
TEST_F(LinesScheduleEntryDlgTest, ReopenedEntriesFillTheirControlsAndSaveTheSameText) {
  struct Case {
    const char* type;
    const char* text;
    std::function<void(ScheduleEntryDlg&)> check;
  };
  // Writes the day boxes as one string with a slot per day, a dash standing for an unticked one.
  // Monday, Wednesday and Sunday give "Mon-Wed---Sun", so one comparison covers the unticked boxes
  // too.
  auto ticked = [](ScheduleEntryDlg& d) {
    QString days;
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
      days += dialogChild<QCheckBox>(d, day)->isChecked() ? QString::fromLatin1(day) : QStringLiteral("-");
    return days + (dialogChild<QCheckBox>(d, "AllWeekdays")->isChecked() ? " all" : "");
  };
  const Case cases[] = {
      {"Days", "Every day from 7:30 AM to 7:30 PM",
       [&](auto& d) {
         // All seven days leave AllWeekdays unticked, as the missing " all" at the end shows; that
         // box stands for exactly Monday to Friday.
         EXPECT_EQ(ticked(d), "MonTueWedThuFriSatSun");
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "StartTime")->time(), QTime(7, 30));
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "EndTime")->time(), QTime(19, 30));
       }},
      {"Days", "Every weekday from 9:00 AM to 5:00 PM",
       [&](auto& d) { EXPECT_EQ(ticked(d), "MonTueWedThuFri-- all"); }},
      {"Days", "Every Mon, Wed and Sun from 10:00 PM to 6:00 AM (next day)",
       [&](auto& d) {
         EXPECT_EQ(ticked(d), "Mon-Wed---Sun");
         // "(next day)" has no control of its own. The end field holds plain 6:00, and saving
         // derives the mark again from the two times.
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "EndTime")->time(), QTime(6, 0));
       }},
      {"Date", "Every July 4th from 12:00 AM to 11:59 PM",
       [](auto& d) {
         // The date field gets month and day as numbers without padding, so "July 4th" becomes 7/4
         // and the ordinal ending is dropped.
         EXPECT_EQ(dialogChild<QLineEdit>(d, "Date")->text(), "7/4");
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "EndTime")->time(), QTime(23, 59));
       }},
      {"Range", "Every Tuesday 8:15 AM through Saturday 12:30 PM",
       [](auto& d) {
         EXPECT_EQ(dialogChild<QComboBox>(d, "StartDay")->currentText(), "Tuesday");
         EXPECT_EQ(dialogChild<QComboBox>(d, "EndDay")->currentText(), "Saturday");
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "StartTime")->time(), QTime(8, 15));
         EXPECT_EQ(dialogChild<QTimeEdit>(d, "EndTime")->time(), QTime(12, 30));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Auto is used for every row; none of these types words its text by the activation.
    auto dlg = open(entry("Auto", c.type, c.text));
    EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Type")->currentText(), c.type);
    c.check(*dlg);
    test::clickSave(*dlg);
    ASSERT_NE(dlg->getScheduleEntry(), nullptr);
    EXPECT_EQ(dlg->getScheduleEntry()->getOccurrence(), c.text);
  }
}

TEST_F(LinesScheduleEntryDlgTest, NewEntryDefaultsAndTypeSwitchesStartAfresh) {
  auto dlg = open();
  test::shoot(dlg.get(), "ScheduleEntryDlg-new");
  EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Type")->currentText(), "Days");
  EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Activation")->currentText(), "Disabled");
  EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Destination")->currentText(), "Key Ring");
  EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Overflow")->currentText(), "None");
  // With Key Ring, None and Disabled chosen there is nothing to number or name, so the three text
  // fields start closed.
  EXPECT_FALSE(dialogChild<QLineEdit>(*dlg, "DestinationNumber")->isEnabled());
  EXPECT_FALSE(dialogChild<QLineEdit>(*dlg, "OverflowNumber")->isEnabled());
  EXPECT_FALSE(dialogChild<QLineEdit>(*dlg, "ManualName")->isEnabled());
  tick(*dlg, "Fri");
  test::chooseType(*dlg, "Range");
  test::shoot(dlg.get(), "ScheduleEntryDlg-range");
  test::chooseType(*dlg, "Days");
  // Leaving Days and coming back rebuilds the section, so the tick on Friday made before the
  // switch is lost rather than restored.
  EXPECT_FALSE(dialogChild<QCheckBox>(*dlg, "Fri")->isChecked());
  EXPECT_EQ(dialogChild<QTimeEdit>(*dlg, "StartTime")->time(), QTime(9, 0));
  EXPECT_EQ(dialogChild<QTimeEdit>(*dlg, "EndTime")->time(), QTime(17, 0));
  // A Days entry without a day would be refused, so one is ticked to let the save through.
  tick(*dlg, "Mon");
  test::clickSave(*dlg);
  ASSERT_NE(dlg->getScheduleEntry(), nullptr);
  // The reference points into the entry held by the dialog, so dlg has to stay alive while it is
  // read.
  const ScheduleEntry& e = *dlg->getScheduleEntry();
  EXPECT_EQ((QStringList{e.getDestType(), e.getDestination(), e.getOverflowType(), e.getOverflow()}),
            (QStringList{"Key Ring", "", "None", ""}));
  EXPECT_EQ(e.getActivation(), "Disabled");
}

// The stops of Tab from the name field to Save, by object name.
QStringList tabStops(ScheduleEntryDlg& d) {
  // The focus widget is looked up for the whole application, so this dialog must be the active
  // window or another one's controls would be listed.
  d.activateWindow();
  dialogChild<QLineEdit>(d, "Name")->setFocus(Qt::TabFocusReason);
  QStringList stops;
  // The limit of 40 ends the walk if the Tab order never reaches Save. Save itself is not
  // recorded, and a lost focus also ends the loop.
  for (int i = 0; i < 40 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != "Save"; ++i) {
    stops << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return stops;
}

// A type chosen with the arrow keys in the Type box keeps the focus there, so the next arrow
// steps on through the types, and the section built for the type takes its place in the Tab
// order, between Activation and the destination, as in an entry opened with that type: the
// focus went to "Use Line's Destination/Overflow" and the section's controls came after
// Cancel.
TEST_F(LinesScheduleEntryDlgTest, TypeChosenWithTheKeysKeepsTheFocusAndTheSectionItsTabPlace) {
  // Listed in the order the Down key meets them after Days; the loop further down relies on it by
  // pressing the key once per row.
  const std::pair<const char*, const char*> kinds[] = {
      {"Range", "Every Monday 9:00 AM through Friday 5:00 PM"},
      {"Date", "Every March 5th from 9:00 AM to 5:00 PM"},
      {"Always", "All other times"}};
  QMap<QString, QStringList> opened;
  // The temporary dialog lives until its stops have been collected and is destroyed before the
  // next one opens, so no two dialogs compete for the focus.
  for (const auto& [type, text] : kinds) opened[type] = tabStops(*open(entry("Auto", type, text)));
  auto dlg = open();
  dlg->activateWindow();
  auto* name = dialogChild<QLineEdit>(*dlg, "Name");
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_Tab);
  // Two Tabs lead from Name over Activation to Type; the assertion after this stops the test if
  // that order changes.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialogChild<QComboBox>(*dlg, "Type"));
  for (const auto& [type, text] : kinds) {
    SCOPED_TRACE(type);
    // Sent to whatever holds the focus, not to the Type box directly, so a focus lost in the
    // previous step shows up as a wrong type.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Looked up again after each key, because the change of type rebuilds controls and an earlier
    // pointer might no longer be the box on show.
    auto* typeBox = dialogChild<QComboBox>(*dlg, "Type");
    ASSERT_EQ(typeBox->currentText(), type);
    ASSERT_EQ(QApplication::focusWidget(), typeBox)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    // A date is required: an empty one would keep the focus with its refusal.
    if (auto* date = dlg->findChild<QLineEdit*>("Date")) date->setText("3/5");
    const QStringList stops = tabStops(*dlg);
    // The order after switching types must equal that of a dialog opened with the type from the
    // start.
    EXPECT_EQ(stops.join(u' ').toStdString(), opened[type].join(u' ').toStdString());
    EXPECT_EQ(stops.value(stops.indexOf("Activation") + 1).toStdString(), "Type");
    // Collecting the stops moved the focus away, so it goes back to Type for the next Down key.
    dialogChild<QComboBox>(*dlg, "Type")->setFocus(Qt::TabFocusReason);
  }
}

TEST_F(LinesScheduleEntryDlgTest, DestinationAndOverflowRules) {
  {
    SCOPED_TRACE("a mailbox destination has no overflow");
    auto dlg = open(entry("Auto", "Days", "Every Mon from 9:00 AM to 5:00 PM", "Extension", "305", "Extension", "305"));
    EXPECT_EQ(dialogChild<QLineEdit>(*dlg, "OverflowNumber")->text(), "305");
    // Choosing this destination drops the overflow of 305 that the entry came with: the type falls
    // back to None and the number is emptied, not just greyed out.
    choose(*dlg, "Destination", "Vellora");
    EXPECT_EQ(dialogChild<QComboBox>(*dlg, "Overflow")->currentText(), "None");
    EXPECT_FALSE(dialogChild<QComboBox>(*dlg, "Overflow")->isEnabled());
    EXPECT_FALSE(dialogChild<QLineEdit>(*dlg, "OverflowNumber")->isEnabled());
    EXPECT_EQ(dialogChild<QLineEdit>(*dlg, "OverflowNumber")->text(), "");
  }
  {
    SCOPED_TRACE("the line's destination and overflow are its mailbox");
    auto dlg = open();
    tick(*dlg, "Mon");
    // With this box ticked both selectors are closed, and the one open number field serves
    // destination and overflow alike. Typing 801 therefore saves Line and 801 twice.
    tick(*dlg, "UseLine");
    EXPECT_FALSE(dialogChild<QComboBox>(*dlg, "Destination")->isEnabled());
    EXPECT_FALSE(dialogChild<QComboBox>(*dlg, "Overflow")->isEnabled());
    EXPECT_FALSE(dialogChild<QLineEdit>(*dlg, "OverflowNumber")->isEnabled());
    auto* number = dialogChild<QLineEdit>(*dlg, "DestinationNumber");
    EXPECT_TRUE(number->isEnabled());
    PageTestBench::typeInto(number, "801");
    test::shoot(dlg.get(), "ScheduleEntryDlg-line");
    test::clickSave(*dlg);
    ASSERT_NE(dlg->getScheduleEntry(), nullptr);
    const ScheduleEntry& e = *dlg->getScheduleEntry();
    EXPECT_EQ((QStringList{e.getDestType(), e.getDestination(), e.getOverflowType(), e.getOverflow()}),
              (QStringList{"Line", "801", "Line", "801"}));
    EXPECT_EQ(e.getDestPort(), "0168");
  }
  {
    SCOPED_TRACE("a key ring keeps no number the field still shows");
    auto dlg = open();
    tick(*dlg, "Mon");
    choose(*dlg, "Destination", "Extension");
    PageTestBench::typeInto(dialogChild<QLineEdit>(*dlg, "DestinationNumber"), "305");
    // The field goes on showing 305, so saving has to decide by the destination type and not by
    // the field's text. The entry gets an empty destination and port FFFF.
    choose(*dlg, "Destination", "Key Ring");
    EXPECT_EQ(dialogChild<QLineEdit>(*dlg, "DestinationNumber")->text(), "305");
    test::clickSave(*dlg);
    ASSERT_NE(dlg->getScheduleEntry(), nullptr);
    EXPECT_EQ(dlg->getScheduleEntry()->getDestination(), "");
    EXPECT_EQ(dlg->getScheduleEntry()->getDestPort(), "FFFF");
  }
  {
    SCOPED_TRACE("an opened line entry ticks the use-line box");
    // The box is not stored on its own; it is derived from the entry's Line destination and
    // overflow.
    auto dlg = open(entry("Auto", "Days", "Every Mon from 9:00 AM to 5:00 PM", "Line", "801", "Line", "801"));
    EXPECT_TRUE(dialogChild<QCheckBox>(*dlg, "UseLine")->isChecked());
    EXPECT_EQ(dialogChild<QLineEdit>(*dlg, "DestinationNumber")->text(), "801");
    EXPECT_FALSE(dialogChild<QComboBox>(*dlg, "Overflow")->isEnabled());
  }
}

TEST_F(LinesScheduleEntryDlgTest, SaveChecksKeepTheDialogOpen) {
  struct Case {
    const char* name;
    std::function<void(ScheduleEntryDlg&)> act;
    const char* error;
  };
  const Case cases[] = {
      {"NoDay", [](auto&) {}, "Error|For Days type, at least one day must be specified."},
      {"NoDate", [](auto& d) { test::chooseType(d, "Date"); }, "Error|For Date type, a date must be specified."},
      // An extension the numbering does not hold would be written without a port.
      {"UnknownExtension",
       [](auto& d) {
         // The day comes first because a Days entry without one is refused with a different
         // message. 399 is not among the numbers SetUp stores.
         tick(d, "Mon");
         choose(d, "Destination", "Extension");
         PageTestBench::typeInto(dialogChild<QLineEdit>(d, "DestinationNumber"), "399");
       },
       "Error|Extension:  is not valid"},
      {"EmptyExtension",
       [](auto& d) {
         tick(d, "Mon");
         choose(d, "Destination", "Extension");
       },
       "Error|Extension:  value required."},
      {"NoSuchDate",
       [](auto& d) {
         test::chooseType(d, "Date");
         // The input has the shape of a date, but February has no 30th, so the check must look at
         // the calendar and not just the format.
         PageTestBench::typeInto(dialogChild<QLineEdit>(d, "Date"), "2/30");
       },
       "Error|date  Invalid input: 2/30 format invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dlg = open();
    // Every case selects a manual mode and types a name, so each refusal also shows what happens
    // to the name.
    choose(*dlg, "Activation", "Manual 3");
    PageTestBench::typeInto(dialogChild<QLineEdit>(*dlg, "ManualName"), "Storm");
    // The bench gathers error boxes over all cases. Without a growth in this count, last() could
    // be the message of the case before.
    const qsizetype before = bench.errorBoxes().size();
    c.act(*dlg);
    test::clickSave(*dlg);
    EXPECT_EQ(dlg->getScheduleEntry(), nullptr);
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_GT(bench.errorBoxes().size(), before);
    EXPECT_EQ(bench.errorBoxes().last(), c.error);
    // The manual mode's name was stored before the checks.
    EXPECT_EQ(host.names[2], "Storm");
    // Emptied so that the next case has to store the name itself to pass.
    host.names[2].clear();
    dlg->close();
    // Closing after a refusal must not produce an entry either; the caller sees it as cancelled.
    EXPECT_EQ(dlg->getScheduleEntry(), nullptr);
  }
}

TEST_F(LinesScheduleEntryDlgTest, ManualNamesFollowTheActivation) {
  // Set before the dialog opens, since the field takes the name of the entry's activation at that
  // time. Slot 0 belongs to Manual 1.
  host.names[0] = "Holiday";
  auto dlg = open(entry("Manual 1", "Always", "Always"));
  auto* field = dialogChild<QLineEdit>(*dlg, "ManualName");
  EXPECT_TRUE(field->isEnabled());
  EXPECT_EQ(field->text(), "Holiday");
  PageTestBench::typeInto(field, "Vacation");
  // Enter alone stores the new name with the host; no Save follows here.
  PageTestBench::pressEnter(field);
  EXPECT_EQ(host.names[0], "Vacation");
  choose(*dlg, "Activation", "Auto");
  EXPECT_FALSE(field->isEnabled());
  // Switching to Auto closes the field but leaves the last name in it.
  EXPECT_EQ(field->text(), "Vacation");
  // The destination and overflow lists are numbered differently: Line is 3 in one and 4 in the
  // other. An index must not be carried across, and None is no destination at all, which gives -1.
  EXPECT_EQ(ScheduleEntryDlg::getTermTypeIndex("Line"), 3);
  EXPECT_EQ(ScheduleEntryDlg::getOvrTypeIndex("Line"), 4);
  EXPECT_EQ(ScheduleEntryDlg::getOvrTypeIndex("Key Ring"), 1);
  EXPECT_EQ(ScheduleEntryDlg::getTermTypeIndex("None"), -1);
}

}  // namespace
}  // namespace zvk
