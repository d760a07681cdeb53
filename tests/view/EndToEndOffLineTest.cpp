// Off line, end to end through the program's own windows: a new ZVK-80/160 configuration
// edited on five pages, saved under a new name, the program left and started again with
// that file.
#include <gtest/gtest.h>

#include <QLabel>
#include <map>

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

// Started with a file, the program shows its window, opens the file and shows its first page
// in one turn of the event loop; the window system's first paint of the new window comes
// before anything those steps posted. What that paint shows must already be where it stays:
// no layout left waiting, which would move things a pixel and paint the whole page again.
TEST_F(EndToEndOffLineTest, AFileOnTheCommandLineIsLaidOutBeforeTheWindowFirstPaints) {
  const QString file = work.file(QStringLiteral("site.zvk"));
  ASSERT_TRUE(QFile::copy(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")), file));
  ui = std::make_unique<AppUi>();
  app = createAndShowGUI(file, *ui);
  ASSERT_TRUE(app);
  gui = qobject_cast<ZVK_GUI*>(ui->mainFrame());
  ASSERT_NE(gui, nullptr);
  ASSERT_NE(shownPage(), nullptr);
  const auto placed = [this] {
    std::map<QWidget*, QRect> where;
    for (QWidget* w : gui->findChildren<QWidget*>())
      if (w->isVisible()) where[w] = QRect(w->mapTo(gui, QPoint(0, 0)), w->size());
    return where;
  };
  const std::map<QWidget*, QRect> first = placed();
  for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QStringList moved;
  for (const auto& [widget, rect] : placed()) {
    const auto was = first.find(widget);
    if (was == first.end() || was->second != rect)
      moved << QStringLiteral("%1 %2: %3,%4 %5x%6")
                   .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height());
  }
  EXPECT_TRUE(moved.isEmpty()) << moved.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
