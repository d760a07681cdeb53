// The menu tree, the dispatcher's log lines and targets, and the system-type submenus.
#include <gtest/gtest.h>

#include <QMenu>

#include "MenuFixture.h"
#include "support/LogCapture.h"
#include "view/ZVKSplashArea.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {
namespace {

// Gives the entries in menu order, with a dash for each separator, so that one list comparison
// checks the wording, the order and the grouping together.
QStringList texts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

class MenuCommandsTest : public test::MenuFixture {};

TEST_F(MenuCommandsTest, TheBarHoldsSixMenusWithTheirItems) {
  makeWindow();
  QStringList top;
  for (QAction* a : menu().actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"Start", "Edit", "Program", "Tools", "Report", "Help"}));
  // Menus are reached by position from here on: in the Start menu 0 is On Line and 2 is File. A
  // new entry placed before them shifts these numbers.
  QMenu* start = menu().actions().at(0)->menu();
  EXPECT_EQ(texts(start), (QStringList{"On Line", "Off Line", "File", "-", "Exit"}));
  EXPECT_EQ(texts(start->actions().at(0)->menu()),
            (QStringList{"New Connection", "Recent Connections", "System Directory", "-", "Apply Changes", "Retrieve",
                         "-", "Disconnect"}));
  EXPECT_EQ(texts(start->actions().at(2)->menu()), (QStringList{"Save", "Save As...", "-", "Import..."}));
  // The first two entries of Edit are left out of the comparison, which begins at the separator.
  EXPECT_EQ(texts(menu().actions().at(1)->menu()).mid(2), (QStringList{"-", "Cut", "Copy", "Paste", "Delete"}));
  EXPECT_EQ(texts(menu().actions().at(2)->menu()), (QStringList{"System", "Stations", "Lines", "Voice Mail"}));
  EXPECT_EQ(texts(menu().systemMenu()),
            (QStringList{"Config", "Options", "Ports", "Numbering", "Class of Service", "Timers", "Speed Dial", "VoIP",
                         "Voice Mail"}));
  EXPECT_EQ(start->accessibleDescription(), QStringLiteral("The Start menu"));
  EXPECT_EQ(menu().findCommand(QStringLiteral("FileNew80"))->text(), QStringLiteral("New ZVK-80/160"));
  EXPECT_EQ(menu().findCommand(QStringLiteral("HelpAbout"))->text(), QStringLiteral("About ZVK System Administrator 3"));
  // Every page item's word is one the dispatcher knows.
  int pages = 0;
  // A command word is the group and the page joined without a space, so System Slots and SIP Lines
  // give System SlotsSIP Lines. The total checked after the loop matters too: with an empty list
  // the loop would pass without checking anything.
  for (const auto& sub : menus::stationPageMenus())
    for (const QString& page : sub.pages) {
      ++pages;
      EXPECT_NE(menu().findCommand(sub.group + page), nullptr) << (sub.group + page).toStdString();
    }
  EXPECT_EQ(pages, 19);
}

TEST_F(MenuCommandsTest, PageItemsLogAndNavigate) {
  makeWindow();
  test::LogCapture log;
  // The window's configuration area takes the page items.
  ZVKConfigurationArea* area = windowView.gui->getConfigArea();
  // An ASSERT, because the loop below uses the pointer.
  ASSERT_NE(area, nullptr);
  QStringList shown;
  // Each word names a page in a different group, so the group recorded after each choice shows
  // that the panel really moved.
  for (const char* word : {"System SlotsSIP Lines", "SchedulesSchedule 3", "Vellora ConfigSetup"}) {
    choose(QString::fromLatin1(word));
    shown << area->getTabbedPanel()->getCurrentGroup();
  }
  EXPECT_TRUE(log.contains(QStringLiteral("System SlotsSIP Lines option selected")));
  EXPECT_TRUE(log.contains(QStringLiteral("SchedulesSchedule 3 option selected")));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("System Slots"), QStringLiteral("Schedules"),
                                QStringLiteral("Vellora Config")}));
}

TEST_F(MenuCommandsTest, CommandWordsLogTheirLinesAndUnknownWordsNothing) {
  makeWindow();
  test::LogCapture log;
  // Without a session the maintenance screens stay hidden; the connect screens show (the
  // maintenance screens with a session: OnlineCommandsTest).
  struct Case {
    const char* word;
    const char* key;
    const char* line;
  };
  // The logged line need not repeat the word: VVBackup logs BackupVellora and SystemNewConnect
  // logs ConnectNew. An empty key stands for no screen shown; the four such cases run before the
  // two that open one.
  for (const Case& c : {Case{"DBBackup", "", "DBBackup option selected"},
                        Case{"InitDB", "", "InitDB option selected"},
                        Case{"ResetSystem", "", "ResetSystem option selected"},
                        Case{"VVBackup", "", "BackupVellora option selected"},
                        Case{"SystemNewConnect", "SystemConnect", "ConnectNew option selected"},
                        Case{"EditAddressBook", "AddressBook", "EditAddressBook option selected"}}) {
    menu().dispatch(QString::fromLatin1(c.word));
    EXPECT_EQ(windowView.gui->getSplashArea()->getDialogArea()->currentKey(), QString::fromLatin1(c.key)) << c.word;
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << c.word;
  }
  // Counted after the known words, so the two calls below, one with an unknown word and one with a
  // null string, must add no line at all.
  const int lines = log.lines().size();
  menu().dispatch(QStringLiteral("NoSuchWord"));
  menu().dispatch(QString());
  EXPECT_EQ(log.lines().size(), lines);
}

TEST_F(MenuCommandsTest, SystemTypeRebuildsPortsTimersAndLineConfigInPlace) {
  makeWindow();
  QMenu* system = menu().systemMenu();
  // Looks the submenu up afresh on each call, because a rebuild may put another menu in its place.
  // In the System menu 2 is Ports and 5 is Timers.
  auto sub = [](QMenu* parent, int index) { return parent->actions().at(index)->menu(); };
  EXPECT_EQ(texts(sub(system, 2)), (QStringList{"Stations", "Lines", "SIP Stations", "SIP Lines"}));
  choose(QStringLiteral("FileNew80"));
  ASSERT_EQ(app->getSystemType(), QStringLiteral("ZVK-80/160"));
  // The title is checked at the same index as before, since a rebuilt menu added at the end would
  // shift the others. Ports grows from 4 entries to 10 here.
  EXPECT_EQ(sub(system, 2)->title(), QStringLiteral("Ports"));
  EXPECT_EQ(texts(sub(system, 2)).size(), 10);
  EXPECT_EQ(texts(sub(system, 2)).first(), QStringLiteral("Slot 1"));
  EXPECT_EQ(sub(system, 5)->title(), QStringLiteral("Timers"));
  EXPECT_EQ(texts(sub(system, 5)).last(), QStringLiteral("T1 Card"));
  EXPECT_EQ(sub(menu().linesMenu(), 0)->title(), QStringLiteral("Config"));
  EXPECT_EQ(texts(sub(menu().linesMenu(), 0)).last(), QStringLiteral("TIE Lines"));
  // A type differing only in letter case rebuilds nothing.
  QMenu* ports = sub(system, 2);
  app->setSystemType(QStringLiteral("zvk-80/160"));
  menu().updateMenus();
  EXPECT_EQ(sub(system, 2), ports);
}

TEST_F(MenuCommandsTest, TollRestrictionItemsAreRelabelledButKeepTheirWords) {
  makeWindow();
  // The type CA changes what the user reads, not what the dispatcher gets: entry 1 shows Local XXX
  // but still sends the word ending in 1010+XXX.
  menu().updateNewSysType(QStringLiteral("CA"));
  EXPECT_EQ(texts(menu().tollRestMenu()),
            (QStringList{"Options", "Local XXX", "TBL-A XXX", "TBL-A XXXXXX", "TBL-B XXX", "TBL-B XXXXXX"}));
  test::LogCapture log;
  menu().tollRestMenu()->actions().at(1)->trigger();
  EXPECT_TRUE(log.contains(QStringLiteral("Toll Restriction1010+XXX option selected")));
  // Switching back must restore the first label, so the relabelling has to work in both
  // directions.
  menu().updateNewSysType(QStringLiteral("US"));
  EXPECT_EQ(menu().tollRestMenu()->actions().at(1)->text(), QStringLiteral("1010+XXX"));
}

}  // namespace
}  // namespace zvk
