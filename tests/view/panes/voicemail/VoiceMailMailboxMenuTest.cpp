// The mailbox pages in the real main window: the voice-mail type saved on the Voice Mail
// Setup page turns the four mailbox menu items on ("Vellora" only) and off, and the station
// tab set carries the two mailbox pages as its last tabs.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>

#include "support/PageTestBench.h"
#include "view/MainWindowFixture.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/stn/config/StnConfigVellora2Page.h"
#include "view/panes/stn/config/StnConfigVelloraPage.h"

namespace zvk {
namespace {

class VoiceMailMailboxMenuTest : public test::MainWindowFixture {
 protected:
  ZVKPage* openPage(ZVK_GUI& gui, const QString& group, const QString& tab) {
    ZVKConfigurationArea* area = gui.getConfigArea();
    area->navigate(group, tab);
    gui.drainForTest();
    ZVKTabbedPane* pane = area->getPane(group);
    return pane ? pane->getSelectedPage() : nullptr;
  }
  void saveType(ZVK_GUI& gui, const QString& type) {
    ZVKPage* setup = openPage(gui, QStringLiteral("Voice Mail"), QStringLiteral("Setup"));
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(test::PageTestBench::choose(setup->findChild<QComboBox*>(QStringLiteral("Type")), type));
    ASSERT_TRUE(setup->saveValues());
    gui.drainForTest();
  }
};

TEST_F(VoiceMailMailboxMenuTest, OnlyTheBuiltInVoiceMailEnablesTheFourMailboxItems) {
  ZVK_GUI& gui = makeWindow();
  app->setTemplateFileNameType(QStringLiteral("ZVK-80/160"));
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  gui.drainForTest();
  const QStringList words{"Station ConfigVellora", "Station ConfigVellora Pro", "Department GroupsVellora",
                          "Department GroupsVellora Pro"};
  for (const char* type : {"Vellora", "External", "Vellora", "Auto-Attendant Only"}) {
    SCOPED_TRACE(type);
    saveType(gui, QLatin1String(type));
    const bool on = QLatin1String(type) == QLatin1String("Vellora");
    for (const QString& word : words) {
      QAction* action = gui.getMenu()->findCommand(word);
      ASSERT_NE(action, nullptr) << word.toStdString();
      EXPECT_EQ(action->isEnabled(), on) << word.toStdString();
    }
  }
  // With the built-in voice mail the menu item opens the station's mailbox page.
  saveType(gui, QStringLiteral("Vellora"));
  gui.getMenu()->dispatch(QStringLiteral("Station ConfigVellora Pro"));
  gui.drainForTest();
  ZVKTabbedPane* stations = gui.getConfigArea()->getPane(QStringLiteral("Station Config"));
  ASSERT_NE(stations, nullptr);
  EXPECT_NE(qobject_cast<StnConfigVellora2Page*>(stations->getSelectedPage()), nullptr);
  const int count = stations->count();
  EXPECT_EQ(stations->tabText(count - 2), "Vellora");
  EXPECT_NE(qobject_cast<StnConfigVelloraPage*>(stations->pageAt(count - 2)), nullptr);
  EXPECT_EQ(stations->tabText(count - 1), "Vellora Pro");
}

}  // namespace
}  // namespace zvk
