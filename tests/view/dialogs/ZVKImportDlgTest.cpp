// The program-import dialog: which programs each group offers and how, the "All" and "None"
// boxes of the group panes and the major tabs, and what "OK" hands to the controller.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>

#include "../ViewTestSupport.h"
#include "support/Screenshot.h"
#include "controller/ControllerFixture.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/ZVKImportDlg.h"

namespace zvk {
namespace {

// The grid column of each box of a pane.
std::vector<int> columnsOf(const ImportPane& pane) {
  std::vector<int> out;
  // findChild gives the first grid found below the pane, so the boxes are expected to sit in that
  // one. The columns come back in the order of programBoxes(), which callers rely on when they
  // read the last one.
  auto* grid = pane.findChild<QGridLayout*>();
  for (QCheckBox* box : pane.programBoxes()) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
    out.push_back(column);
  }
  return out;
}

TEST(ImportPaneTest, GroupsOfferTheirProgramsLessThoseNeverImported) {
  struct Case {
    const char* group;
    std::size_t boxes;
    int columns;
  };
  // A column takes 12 boxes before the next begins: 13 boxes make 12 + 1 and 14 make 12 + 2, two
  // columns each, and 30 make 12 + 12 + 6, three columns.
  for (const Case& c : {Case{"System Config", 13, 2}, Case{"System Timers", 14, 2}, Case{"Station Config", 30, 3}}) {
    GroupImportPane pane(QString::fromLatin1(c.group));
    EXPECT_EQ(pane.programBoxes().size(), c.boxes) << c.group;
    const auto columns = columnsOf(pane);
    // Columns count from 0, so the last box's column plus one is the number of columns in use.
    EXPECT_EQ(columns.back() + 1, c.columns) << c.group;
    EXPECT_EQ(std::count(columns.begin(), columns.end(), 0), 12) << c.group;
    for (const QString& never : GroupImportPane::neverOffered()) EXPECT_FALSE(pane.programs().contains(never));
  }
  GroupImportPane config(QStringLiteral("System Config"));
  EXPECT_EQ(config.programBoxes().front()->text(), QStringLiteral("1011  (Identification)"));
  // A new pane starts with nothing ticked, and "None" already shows it.
  EXPECT_TRUE(config.isNoneBtnSelected());
  EXPECT_FALSE(config.isAllBtnSelected());
  GroupImportPane stations(QStringLiteral("Station Config"));
  // 2133 comes before 2132, so the order offered is not plainly numeric; sorting the list would
  // break this.
  EXPECT_LT(stations.programs().indexOf(QStringLiteral("2133")), stations.programs().indexOf(QStringLiteral("2132")));
}

TEST(ImportPaneTest, AllAndNoneFollowTheBoxesAndDriveThem) {
  GroupImportPane pane(QStringLiteral("Access Codes"));
  ASSERT_FALSE(pane.programBoxes().empty());
  // click() toggles a box and sends its signals as a user's click does, where setChecked() would
  // not send clicked(). Ticking the last box has to bring "All" on without anyone touching it.
  for (QCheckBox* box : pane.programBoxes()) box->click();
  EXPECT_TRUE(pane.isAllBtnSelected());
  EXPECT_FALSE(pane.isNoneBtnSelected());
  // With one box cleared and others still ticked, neither "All" nor "None" is true, so both must
  // be off.
  pane.programBoxes().front()->click();
  EXPECT_FALSE(pane.isAllBtnSelected());
  EXPECT_FALSE(pane.isNoneBtnSelected());
  // Now the other direction: "None" clears the boxes still ticked, and "All" then ticks them and
  // switches "None" off.
  pane.noneBox()->click();
  EXPECT_TRUE(pane.areNoneChecked());
  EXPECT_FALSE(pane.isAllBtnSelected());
  pane.allBox()->click();
  EXPECT_TRUE(pane.areAllChecked());
  EXPECT_FALSE(pane.isNoneBtnSelected());
}

// Gives each dialog test a new ZVK-40 configuration and a recorder whose entries join a message
// box's title and text with a bar, as in "Import Error|Import failed".
class ZVKImportDlgTest : public test::ControllerFixture {
 protected:
  // The type has to be set before fileNew, because the template's file name is asked for after it.
  // The ASSERTs end SetUp early, and googletest then skips the test body.
  void SetUp() override {
    makeApp();
    ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-40")));
    ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  }
  // Parent of the dialogs. They live on the stack of a test body and so go before this member
  // does; a parent that went first would delete them as its children.
  QWidget owner;
  test::BoxRecorder boxes;
};

TEST_F(ZVKImportDlgTest, TheTabsFollowTheMajorGroupsAndTheirCatalogueGroups) {
  // The tabs are built without a parsed file, so null serves as the document here.
  ZVKImportDlg dialog(&owner, QStringLiteral("Choose Programs to Import"), app.get(), nullptr);
  QStringList majors, vellora;
  for (int i = 0; i < dialog.mainTabs()->count(); ++i) majors << dialog.mainTabs()->tabText(i);
  EXPECT_EQ(majors, (QStringList{"System", "Stations", "Lines", "Vellora"}));
  // The tab itself reads "Lines"; the longer name is in its tooltip.
  EXPECT_EQ(dialog.mainTabs()->tabToolTip(2), QStringLiteral("Line Options"));
  QTabWidget* velloraTabs = dialog.majorPanes().at(3)->getTabbedPane();
  for (int i = 0; i < velloraTabs->count(); ++i) vellora << velloraTabs->tabText(i);
  EXPECT_EQ(vellora, (QStringList{"Configuratoin", "Routing", "Dial Actions"}));
  EXPECT_EQ(dialog.majorPanes().at(0)->getTabbedPane()->count(), 10);
  EXPECT_EQ(dialog.size(), QSize(650, 530));
  dialog.show();
  test::saveScreenshot(&dialog, QStringLiteral("import-dialog"));
}

TEST_F(ZVKImportDlgTest, GroupAllOnLinesTicksEveryLineGroupAndItsAll) {
  ZVKImportDlg dialog(&owner, QStringLiteral("Choose Programs to Import"), app.get(), nullptr);
  MajorGroupImportPane* lines = dialog.majorPanes().at(2);
  // One click has to travel down two levels: to the boxes of each group, and to each group's own
  // "All".
  lines->allBox()->click();
  for (ImportPane* pane : lines->groupPanes()) {
    EXPECT_TRUE(pane->areAllChecked());
    EXPECT_TRUE(pane->isAllBtnSelected());
  }
  EXPECT_FALSE(lines->noneBox()->isChecked());
  // One box cleared: its group's "All" goes, and with it the major tab's.
  lines->groupPanes().front()->programBoxes().front()->click();
  // The major tab now has some programs ticked and one not, so like a single pane it shows neither
  // "All" nor "None".
  EXPECT_FALSE(lines->allBox()->isChecked());
  EXPECT_FALSE(lines->noneBox()->isChecked());
  // Every group back to "None" brings the major tab's "None" back.
  for (ImportPane* pane : lines->groupPanes()) pane->noneBox()->click();
  EXPECT_TRUE(lines->noneBox()->isChecked());
  // Untouched tabs are untouched.
  EXPECT_TRUE(dialog.majorPanes().at(0)->noneBox()->isChecked());
}

TEST_F(ZVKImportDlgTest, OkWithNothingTickedImportsNothingAndAFailureSaysSo) {
  {
    // The configuration is saved and parsed back, which gives the dialog a real document to import
    // from.
    ASSERT_TRUE(app->fileSave(work.file(QStringLiteral("self.zvk"))));
    auto document = app->importFile(work.file(QStringLiteral("self.zvk")));
    ASSERT_TRUE(document);
    ZVKImportDlg dialog(&owner, QStringLiteral("Choose Programs to Import"), app.get(), document);
    dialog.show();
    // With nothing ticked OK still closes the dialog, and no message box appears. The button stays
    // disabled after the press.
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.chosenPrograms().isEmpty());
    EXPECT_TRUE(boxes.settle().isEmpty());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.isVisible());
  }
  // No parsed file: the controller refuses, the box says so and the dialog still closes.
  ZVKImportDlg dialog(&owner, QStringLiteral("Choose Programs to Import"), app.get(), nullptr);
  dialog.show();
  // One program is ticked this time, so the controller is asked for an import it has to refuse.
  dialog.majorPanes().at(0)->groupPanes().at(0)->programBoxes().front()->click();
  dialog.okButton()->click();
  EXPECT_EQ(dialog.chosenPrograms(), QStringList{QStringLiteral("1011")});
  EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Import Error|Import failed")});
  EXPECT_FALSE(dialog.isVisible());
}

// Enter presses OK wherever the focus is in the dialog (here on the box just ticked), and
// Escape closes it with nothing imported, as Cancel does.
TEST_F(ZVKImportDlgTest, EnterImportsTheTickedProgramsAndEscapeCancels) {
  ASSERT_TRUE(app->fileSave(work.file(QStringLiteral("self.zvk"))));
  // Both keys go through the same steps on the same saved file, which is parsed anew for each
  // dialog, so the key is the one difference between the rounds.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    auto document = app->importFile(work.file(QStringLiteral("self.zvk")));
    ASSERT_TRUE(document);
    ZVKImportDlg dialog(&owner, QStringLiteral("Choose Programs to Import"), app.get(), document);
    dialog.show();
    // Real mouse and key events follow, so the window has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QCheckBox* box = dialog.majorPanes().at(0)->groupPanes().at(0)->programBoxes().front();
    // QTest clicks the centre of the widget, which need not lie on the box or its text; the ASSERT
    // after it confirms that the click took.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isChecked());
    QTest::keyClick(box, key);
    EXPECT_FALSE(dialog.isVisible());
    // The box is ticked in both rounds, yet Escape leaves chosenPrograms empty: ticking alone does
    // not fill the list, OK does.
    EXPECT_EQ(dialog.chosenPrograms(), key == Qt::Key_Return ? QStringList{QStringLiteral("1011")} : QStringList());
    EXPECT_TRUE(boxes.settle().isEmpty()) << boxes.boxes.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace zvk
