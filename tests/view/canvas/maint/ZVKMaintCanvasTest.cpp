// The maintenance screens' widgets over their logic: what the user sees and clicks, against
// a scripted controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "controller/ControllerFixture.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "view/canvas/maint/ZVKMaintRequestCanvas.h"
#include "view/canvas/maint/ZVKSystemResetCanvas.h"
#include "view/ViewTestSupport.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"

namespace zvk {
namespace {

// Drives the maintenance canvases without a real controller or a running clock. Each test calls
// makeApp(), builds a canvas with app.get() and requests(), and calls create() before it touches a
// widget. It then clicks, types or ticks the logic by hand, and compares the status text, the
// enabled controls and the calls kept in the scripted controller. That controller belongs to the
// canvas, so scripted may be used only while the canvas built with it lives.
class ZVKMaintCanvasTest : public test::ControllerFixture {
 protected:
  // The scripted controller the screen was given (the screen owns it).
  test::ScriptedMaintenanceRequests* scripted = nullptr;
  // Each call makes a new controller and points scripted at it, so with several canvases in a test
  // the pointer follows the last one built. The raw pointer is taken before ownership leaves
  // through the return value.
  std::unique_ptr<IMaintenanceRequests> requests() {
    auto r = std::make_unique<test::ScriptedMaintenanceRequests>();
    scripted = r.get();
    return r;
  }
  // Shows the screen as the user has it: the active window.
  static ::testing::AssertionResult showActive(QWidget& screen) {
    screen.show();
    QApplication::setActiveWindow(&screen);
    // Keyboard focus goes to widgets of the active window, so the tests that move the focus and
    // type assert on this result first.
    if (QTest::qWaitForWindowActive(&screen)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen did not become active";
  }
};

TEST_F(ZVKMaintCanvasTest, DatabaseInitialiseScreenFollowsTheBoxAndTheAnswer) {
  makeApp();
  ZVKDBInitCanvas screen(app.get(), requests());
  screen.resize(800, 500);
  screen.create();
  ASSERT_TRUE(screen.confirmBox());
  EXPECT_EQ(screen.statusText(), "Database Initialize:  Ready");
  EXPECT_EQ(screen.actionButton()->text(), "Start");
  EXPECT_FALSE(screen.actionButton()->isEnabled());
  screen.confirmBox()->click();
  EXPECT_TRUE(screen.actionButton()->isEnabled());
  screen.grab().save(QStringLiteral("/tmp/zvk_dbinit_canvas.png"));

  // The answer has to be in place before the click, because the outcome is checked straight after
  // it with no wait.
  scripted->answer = false;
  scripted->operationCode = "00";
  screen.actionButton()->click();
  EXPECT_EQ(scripted->calls, QStringList{"initSystem -1"});
  EXPECT_EQ(screen.statusText(), "Database Initialize:  Failed (resCode = 00)");
  EXPECT_EQ(screen.actionButton()->text(), "Cancel");
  EXPECT_FALSE(screen.actionButton()->isEnabled());
  EXPECT_FALSE(screen.confirmBox()->isEnabled());
  // Ticking by hand stands in for the settle time. Until then the button reads "Cancel" and both
  // controls are off; afterwards the box is unchecked and has to be ticked again for another
  // start.
  for (int i = 0; i < 10; ++i) screen.logic().tick(MaintScreenLogic::SettleTimer);
  EXPECT_FALSE(screen.confirmBox()->isChecked());
  EXPECT_TRUE(screen.confirmBox()->isEnabled());
  EXPECT_EQ(screen.actionButton()->text(), "Start");

  // Shown again: idle again.
  screen.create();
  EXPECT_EQ(screen.statusText(), "Database Initialize:  Ready");
}

TEST_F(ZVKMaintCanvasTest, StationPortScreenEnablesStartWithADigit) {
  makeApp();
  ZVKResetStationPortCanvas screen(app.get(), requests());
  screen.create();
  ASSERT_TRUE(screen.extensionField());
  EXPECT_FALSE(screen.actionButton()->isEnabled());
  screen.extensionField()->setText("12a34");
  EXPECT_LE(screen.extensionField()->text().size(), 3);
  screen.extensionField()->clear();
  screen.extensionField()->insert("9");
  // The logic gets the text directly, so the button check does not depend on which signals
  // insert() raises.
  screen.logic().setExtensionText(screen.extensionField()->text());
  EXPECT_TRUE(screen.actionButton()->isEnabled());
  // No station mapping lists 9 here: nothing is sent.
  screen.actionButton()->click();
  EXPECT_TRUE(scripted->calls.isEmpty());
  EXPECT_EQ(screen.statusText(), "Reset Station Port:  Failed (Invalid Extension)");
  // The field, idle again, sets the status back to "Ready" as it gains or loses the focus.
  for (QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
    screen.extensionField()->setText(QStringLiteral("9"));
    // setText() does not emit textEdited, so the logic is told of the new text here.
    screen.logic().setExtensionText(screen.extensionField()->text());
    screen.actionButton()->click();
    // Settling makes the screen idle but leaves the failure text standing, as the next assertion
    // confirms. Only then can the focus event be seen to clear it.
    for (int i = 0; i < 10; ++i) screen.logic().tick(MaintScreenLogic::SettleTimer);
    ASSERT_EQ(screen.statusText(), "Reset Station Port:  Failed (Invalid Extension)");
    QFocusEvent focus(type, Qt::TabFocusReason);
    // sendEvent() delivers at once to the field, so this works although the screen is never shown
    // or made active.
    QCoreApplication::sendEvent(screen.extensionField(), &focus);
    EXPECT_EQ(screen.statusText(), "Reset Station Port:  Ready") << type;
  }
}

TEST_F(ZVKMaintCanvasTest, StationPortFieldRefusesAsItsDocumentSays) {
  makeApp();
  ZVKResetStationPortCanvas screen(app.get(), requests());
  screen.create();
  auto* verifier = screen.extensionField()->findChild<TextFieldInputVerifier*>();
  ASSERT_NE(verifier, nullptr);
  screen.extensionField()->setText(QStringLiteral("12"));
  EXPECT_TRUE(verifier->verify(screen.extensionField()));
  test::BoxRecorder boxes;
  screen.extensionField()->setText(QString());
  // The "1" stays and the "x" is refused. The box quotes the text as it would have become, "1x",
  // while the field keeps "1".
  QTest::keyClicks(screen.extensionField(), QStringLiteral("1x"));
  EXPECT_EQ(screen.extensionField()->text(), QStringLiteral("1"));
  EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Error|Invalid character: 1x")});
}

TEST_F(ZVKMaintCanvasTest, SystemResetScreenShowsTheSchedule) {
  makeApp();
  // The fixed clock makes the defaults predictable: 14:10 on 5 March 2031 is offered as 15:00 on
  // the 5th of March.
  ZVKSystemResetCanvas screen(app.get(), requests(), [] { return QDateTime(QDate(2031, 3, 5), QTime(14, 10)); });
  screen.resize(800, 500);
  screen.create();
  EXPECT_EQ(screen.statusText(), "System Reset:  Ready");
  EXPECT_EQ(screen.timeField()->text(), "15:00");
  EXPECT_EQ(screen.dayField()->text(), "5");
  EXPECT_EQ(screen.monthBox()->currentText(), "March");
  EXPECT_FALSE(screen.dayField()->isEnabled());
  EXPECT_FALSE(screen.actionButton()->isEnabled());
  screen.scheduledBox()->click();
  EXPECT_TRUE(screen.dayField()->isEnabled());
  EXPECT_TRUE(screen.actionButton()->isEnabled());
  screen.grab().save(QStringLiteral("/tmp/zvk_sysreset_canvas.png"));
  screen.actionButton()->click();
  // The date runs time, "00", month, day, year: 15:00 on 5 March 2031 gives 1500, 00, 03, 05,
  // 2031.
  EXPECT_EQ(scripted->calls, QStringList{"resetSystemWithDate 15000003052031 0"});
  EXPECT_EQ(screen.statusText(), "System Reset:  The System Will Reset at the Scheduled Time");
}

// The time is read as its numbers between colons, so a time typed without one is a time too;
// the months are named as on the system set-up page, in the default locale.
TEST_F(ZVKMaintCanvasTest, SystemResetScheduleTakesATimeWithoutAColonAndTheLocalesMonths) {
  makeApp();
  {
    // Holds the default locale in force so that it can be put back; the default is global to the
    // process and would otherwise leak into later tests.
    const QLocale english;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both month lists must be made while German is the default, hence before it is restored.
    const QStringList setupMonths = SysConfigSetupPage::getMonthStrings();
    ZVKSystemResetCanvas german(app.get(), requests(), [] { return QDateTime(QDate(2031, 3, 5), QTime(14, 10)); });
    german.create();
    QLocale::setDefault(english);
    QStringList shown;
    for (int i = 0; i < german.monthBox()->count(); ++i) shown << german.monthBox()->itemText(i);
    EXPECT_EQ(shown, setupMonths);
    // Comparing the lists alone would pass if both were in the wrong language, so one German name
    // is checked as well.
    EXPECT_EQ(shown.value(2), QString::fromUtf8("März"));
  }
  ZVKSystemResetCanvas screen(app.get(), requests(), [] { return QDateTime(QDate(2031, 3, 5), QTime(14, 10)); });
  screen.resize(800, 500);
  screen.create();
  ASSERT_TRUE(showActive(screen));
  QTest::mouseClick(screen.scheduledBox(), Qt::LeftButton);
  struct Case {
    const char* typed;
    // "1230" and "0930" both have four digits yet differ in outcome, so length alone does not
    // decide. In "123:4" the hour is out of range, in "25:99" both numbers are.
    bool startEnabled;
  } const cases[] = {{"1230", true}, {"7:5", true}, {"123:4", false}, {"0930", false}, {"25:99", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    screen.timeField()->setFocus(Qt::MouseFocusReason);
    // Selecting first makes the typing replace the previous case's text instead of adding to it.
    screen.timeField()->selectAll();
    QTest::keyClicks(screen.timeField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(screen.actionButton()->isEnabled(), c.startEnabled);
  }
  // The last case left a bad time and Start off, so a good time is needed before the click. "1230"
  // is sent as 1230 followed by 00 and the unchanged date.
  screen.timeField()->selectAll();
  QTest::keyClicks(screen.timeField(), QStringLiteral("1230"));
  screen.actionButton()->click();
  EXPECT_EQ(scripted->calls, QStringList{"resetSystemWithDate 12300003052031 0"});
}

TEST_F(ZVKMaintCanvasTest, SystemResetScheduleRefusesValuesOutOfRange) {
  makeApp();
  // Declared before the screen, so it is destroyed after it.
  test::BoxRecorder boxes;
  ZVKSystemResetCanvas screen(app.get(), requests(), [] { return QDateTime(QDate(2031, 3, 5), QTime(14, 10)); });
  screen.resize(800, 500);
  screen.create();
  ASSERT_TRUE(showActive(screen));
  screen.scheduledBox()->click();
  ASSERT_TRUE(screen.actionButton()->isEnabled());

  // Each value replaces a good one; leaving the field shows its "Error" box and keeps the
  // focus there, and Start stays off until the value is good again.
  struct Case {
    QLineEdit* field;
    const char* bad;
    const char* good;
    // The box's title and its message, joined by a bar.
    const char* box;
  } const cases[] = {
      {screen.dayField(), "45", "5", "Error|day Invalid value: 45.  Range is 1 - 31"},
      {screen.dayField(), "0", "5", "Error|day Invalid value: 0.  Range is 1 - 31"},
      {screen.yearField(), "2200", "2031", "Error|year Invalid value: 2200.  Range is 1931 - 2131"},
      {screen.timeField(), "25:99", "15:00", "Error|time  Invalid input: 25:99 format invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    // Drops the previous row's box, so the comparison below sees only this row's.
    boxes.boxes.clear();
    c.field->setFocus(Qt::MouseFocusReason);
    c.field->selectAll();
    QTest::keyClicks(c.field, QString::fromLatin1(c.bad));
    // The field takes the bad value as typed; Start goes off at once, but the box waits until the
    // focus leaves.
    EXPECT_EQ(c.field->text(), QString::fromLatin1(c.bad));
    EXPECT_FALSE(screen.actionButton()->isEnabled());
    // Moving to the month box is what triggers the check on leaving.
    screen.monthBox()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes.settle(), QStringList{QString::fromLatin1(c.box)});
    EXPECT_TRUE(c.field->hasFocus());
    c.field->selectAll();
    QTest::keyClicks(c.field, QString::fromLatin1(c.good));
    EXPECT_TRUE(screen.actionButton()->isEnabled());
  }
  // Every row ended with its good value, so the request equals that of an untouched schedule.
  screen.actionButton()->click();
  EXPECT_EQ(scripted->calls, QStringList{"resetSystemWithDate 15000003052031 0"});
}

}  // namespace
}  // namespace zvk
