// Off line, end to end through the program's own windows: a new ZVK-80/160 configuration
// edited on five pages, saved under a new name, the program left and started again with
// that file.
#include <gtest/gtest.h>

#include <QLabel>

#include "EndToEndFixture.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ZVKDataState.h"
#include "view/bars/ZVKStatusBar.h"

namespace zvk {
namespace {

class EndToEndOffLineTest : public test::EndToEndFixture {};

TEST_F(EndToEndOffLineTest, NewFileEditedOnFivePagesSavedAsAndReopenedKeepsEveryEdit) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(window.systemTypeLabel()->text(), "ZVK-80/160");

  const std::vector<test::PageEdit> edits = test::fivePageEdits();
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_TRUE(chooseMenu(e.menuPath));
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_NE(e.shown(*this), e.shownAfter) << "the template already holds the edit";
    e.edit(*this);
    settle();
    EXPECT_EQ(e.shown(*this), e.shownAfter);
  }
  // The last page is still being edited: Save As takes its edits too.
  const QString file = work.file(QStringLiteral("office.zvk"));
  modals.chooseFile(file);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  EXPECT_TRUE(modals.allAnswered());
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
  EXPECT_EQ(window.getStatusBar()->fileLabel()->text(), "office.zvk");

  // Saved: Exit asks nothing.
  ASSERT_TRUE(chooseMenu({"Start", "Exit"}));
  EXPECT_EQ(exits, 1);
  closeProgram();

  ZVK_GUI& again = startProgram(file);
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(again.windowTitle(), "ZVK System Administrator 3 - Main Office");
  for (const test::PageEdit& e : edits) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(fieldHex(e.prog, e.entry, e.field), e.hex);
    ASSERT_TRUE(chooseMenu(e.menuPath));
    EXPECT_EQ(e.shown(*this), e.shownAfter);
  }
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
