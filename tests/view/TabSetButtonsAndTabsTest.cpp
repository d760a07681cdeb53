// The real window's tab sets as the user meets them: the action bar's buttons follow the tab
// set shown, whatever another set did with them before; and a page that refuses to be left
// shows its refusal while it is still on screen, the tab bar staying on it.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "view/EndToEndFixture.h"
#include "view/panes/ZVKActionArea.h"

namespace zvk::test {
namespace {

class TabSetButtonsAndTabsTest : public EndToEndFixture {
 protected:
  ZVKConfigurationArea* area() const { return gui->getConfigArea(); }
  // Shows the group's tab, the tab chosen with a click on the tab bar.
  ZVKTabbedPane* show(const QString& group, const QString& tab = QString()) {
    area()->navigate(group, QString());
    settle();
    ZVKTabbedPane* pane = area()->getPane(group);
    EXPECT_NE(pane, nullptr) << group.toStdString();
    if (!pane || tab.isEmpty()) return pane;
    for (int i = 0; i < pane->count(); ++i) {
      if (pane->tabText(i).trimmed() != tab) continue;
      QTest::mouseClick(pane->tabBar(), Qt::LeftButton, Qt::NoModifier, pane->tabBar()->tabRect(i).center());
      settle();
    }
    EXPECT_EQ(pane->tabText(pane->currentIndex()).trimmed(), tab);
    return pane;
  }
  bool defaultEnabled() const { return area()->getActionArea()->button(QStringLiteral("DefaultBtn"))->isEnabled(); }
};

TEST_F(TabSetButtonsAndTabsTest, DefaultFollowsTheTabSetShownAfterACallerIdListTurnedItOff) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  show(QStringLiteral("Caller ID"), QStringLiteral("Home NPA"));
  EXPECT_FALSE(defaultEnabled()) << "a Caller ID list page has no Default";
  show(QStringLiteral("Caller ID"), QStringLiteral("Setup"));
  EXPECT_TRUE(defaultEnabled()) << "the Caller ID set-up page has";

  // Every other set offers Default on its pages, after a list page of Caller ID turned it off.
  struct Step {
    const char* group;
    const char* tab;
  };
  const Step steps[] = {{"System Config", "Communication"}, {"Station Config", "Setup"},
                        {"Vellora Config", ""},            {"Line Config", ""},
                        {"Line Groups", ""},               {"Access Codes", ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.group);
    show(QStringLiteral("Caller ID"), QStringLiteral("Home NPA"));
    ASSERT_FALSE(defaultEnabled());
    show(QLatin1String(step.group), QLatin1String(step.tab));
    EXPECT_TRUE(defaultEnabled());
  }
  // Line Groups packs its list, after the Caller ID set-up page turned Pack off.
  show(QStringLiteral("Caller ID"), QStringLiteral("Setup"));
  show(QStringLiteral("Line Groups"));
  EXPECT_TRUE(area()->getActionArea()->button(QStringLiteral("PackBtn"))->isEnabled());

  // Left on a Caller ID list, the editor closed and a new file of the other model opened.
  show(QStringLiteral("Caller ID"), QStringLiteral("Home NPA"));
  gui->getMenu()->handlerStopEdit();
  settle();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  show(QStringLiteral("System Config"));
  EXPECT_TRUE(defaultEnabled());
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

// How the user asks for another tab: a click on it, or the arrow key on the tab bar.
struct Leave {
  const char* how;
  std::function<void(QTabBar*, int)> act;
};

TEST_F(TabSetButtonsAndTabsTest, ARefusedPageShowsItsErrorOverItselfAndKeepsTheTab) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ZVKTabbedPane* pane = show(QStringLiteral("System Config"), QStringLiteral("Setup"));
  ASSERT_NE(pane, nullptr);
  // Each box, with the tab and the page on screen while it is up.
  QStringList shownOver;
  DisplayMessage::setPresenter([&](QWidget*, const QString& title, const QString& message) {
    QWidget* page = pane->currentWidget();
    shownOver << title + u'|' + message + u'|' + pane->tabText(pane->currentIndex()).trimmed() + u'|' +
                     (page && page->isVisible() ? QStringLiteral("page shown") : QStringLiteral("page hidden"));
  });
  const std::vector<Leave> ways{
      {"click", [](QTabBar* bar, int tab) { QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center()); }},
      {"arrow key", [](QTabBar* bar, int) { QTest::keyClick(bar, Qt::Key_Right); }},
  };
  for (const Leave& way : ways) {
    SCOPED_TRACE(way.how);
    shownOver.clear();
    QLineEdit* day = control<QLineEdit>("InstallDay");
    ASSERT_NE(day, nullptr);
    // Typed, the field still has the focus: a click on the tab bar takes none, so only the
    // page's save on leaving checks the day.
    PageTestBench::typeInto(day, QStringLiteral("45"));
    settle();
    ASSERT_TRUE(shownOver.isEmpty()) << shownOver.join(u'\n').toStdString();
    way.act(pane->tabBar(), 1);  // Communication
    settle();
    EXPECT_EQ(shownOver.join(u'\n').toStdString(), "Error|day Invalid value: 45.  Range is 1 - 31|Setup|page shown");
    EXPECT_EQ(pane->tabText(pane->currentIndex()).trimmed().toStdString(), "Setup");
    EXPECT_TRUE(pane->currentWidget()->isVisible());
    // Put right, the page lets the user go.
    PageTestBench::typeInto(control<QLineEdit>("InstallDay"), QStringLiteral("15"));
    way.act(pane->tabBar(), 1);
    settle();
    EXPECT_EQ(pane->tabText(pane->currentIndex()).trimmed().toStdString(), "Communication");
    show(QStringLiteral("System Config"), QStringLiteral("Setup"));
  }
  DisplayMessage::setPresenter([this](QWidget*, const QString& title, const QString& message) {
    errorBoxes << title + u'|' + message;
  });
}

// On a desktop the "Error" box is a window of its own: while it is up the main window is not
// the active one, and the window system gives the activation back a moment after the box has
// gone. A click on a tab that hands the focus away from a refused field shows the field's
// refusal as the focus goes; the same click must not then show the page's refusal a second
// time because the window had not yet taken the activation back.
TEST_F(TabSetButtonsAndTabsTest, ARefusedTabClickShowsOneBoxWhileTheActivationComesBackLate) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ZVKTabbedPane* pane = show(QStringLiteral("System Config"), QStringLiteral("Setup"));
  ASSERT_NE(pane, nullptr);
  QStringList boxes;
  DisplayMessage::setPresenter([&](QWidget*, const QString& title, const QString& message) {
    boxes << title + u'|' + message;
    // The box takes the activation; the main window has it again only once the box is gone.
    QApplication::setActiveWindow(nullptr);
    QTimer::singleShot(0, gui, [this] { QApplication::setActiveWindow(gui); });
  });
  QLineEdit* day = control<QLineEdit>("InstallDay");
  ASSERT_NE(day, nullptr);
  PageTestBench::typeInto(day, QString());
  // The focus leaves the field as the click lands, as a click on the bar round the tabs does.
  pane->tabBar()->setFocusPolicy(Qt::StrongFocus);
  QTest::mouseClick(pane->tabBar(), Qt::LeftButton, Qt::NoModifier, pane->tabBar()->tabRect(1).center());
  settle();
  EXPECT_EQ(boxes.join(u'\n').toStdString(), "Error|day Invalid length: too short");
  EXPECT_EQ(pane->tabText(pane->currentIndex()).trimmed().toStdString(), "Setup");
  EXPECT_EQ(QApplication::focusWidget(), day);
  DisplayMessage::setPresenter([this](QWidget*, const QString& title, const QString& message) {
    errorBoxes << title + u'|' + message;
  });
}

}  // namespace
}  // namespace zvk::test
