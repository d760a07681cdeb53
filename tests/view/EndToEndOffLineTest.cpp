// Off line, end to end through the program's own windows: a new ZVK-80/160 configuration
// edited on five pages, saved under a new name, the program left and started again with
// that file; what the window's first paint shows of a start with a file and of a page
// shown for the first time; and the swap dialog over the ports a saved file's slots hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <log4cxx/logger.h>
#include <map>

#include "EndToEndFixture.h"
#include "ViewTestSupport.h"
#include "support/LargeConfig.h"
#include "support/RunQueueWait.h"
#include "support/Screenshot.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ZVKDataState.h"
#include "support/Screenshot.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolButton.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/dialogs/CopyDlg.h"
#include "view/dialogs/ScheduleEntryDlg.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/SwapDlg.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/lines/schedules/LinesSchedulesPage.h"
#include "view/panes/sys/numbering/SysNumberingTablePage.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/sys/voip/SysVoIPProfilePage.h"
#include "view/panes/tables/UndoableTableModel.h"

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

// What the window shows, widget by widget, where the window shows it.
std::map<QWidget*, QRect> placed(QWidget* window) {
  std::map<QWidget*, QRect> where;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisible()) where[w] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  return where;
}

// The widgets that appeared or moved from one picture of the window to the next.
QString changedBetween(const std::map<QWidget*, QRect>& first, const std::map<QWidget*, QRect>& then) {
  QStringList changed;
  for (const auto& [widget, rect] : then) {
    const auto was = first.find(widget);
    if (was != first.end() && was->second == rect) continue;
    const QString from = was == first.end() ? QStringLiteral("not shown")
                                            : QStringLiteral("%1,%2 %3x%4")
                                                  .arg(was->second.x())
                                                  .arg(was->second.y())
                                                  .arg(was->second.width())
                                                  .arg(was->second.height());
    changed << QStringLiteral("%1 %2: %3 -> %4,%5 %6x%7")
                   .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), from)
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height());
  }
  return changed.join(u'\n');
}

// Started with a file, the program shows its window, opens the file and shows its first page
// in one turn of the event loop, and the window system's first paint of the new window comes
// before anything those steps posted. That paint must already show the page whole and in
// place: nothing shown a turn later, nothing moved a pixel and painted again.
TEST_F(EndToEndOffLineTest, AFileOnTheCommandLineIsShownWholeInTheWindowsFirstPaint) {
  const QString file = work.file(QStringLiteral("site.zvk"));
  ASSERT_TRUE(QFile::copy(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")), file));
  ui = std::make_unique<AppUi>();
  app = createAndShowGUI(file, *ui);
  ASSERT_TRUE(app);
  gui = qobject_cast<ZVK_GUI*>(ui->mainFrame());
  ASSERT_NE(gui, nullptr);
  ASSERT_NE(control<QLineEdit>("SystemName"), nullptr);
  const std::map<QWidget*, QRect> first = placed(gui);
  EXPECT_TRUE(first.count(control<QLineEdit>("SystemName")));
  test::saveScreenshot(gui, QStringLiteral("command-line-file-first-paint"));
  settle();
  EXPECT_EQ(changedBetween(first, placed(gui)).toStdString(), "");
}

// A page built as it is first shown has its controls on screen and laid out in the same turn
// of the event loop: the next paint shows it whole, not an empty page and then the page.
TEST_F(EndToEndOffLineTest, APageShownForTheFirstTimeIsWholeInItsFirstPaint) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  const auto wholeAtOnce = [this] {
    ASSERT_NE(shownPage(), nullptr);
    const std::map<QWidget*, QRect> first = placed(gui);
    EXPECT_GT(shownPage()->findChildren<QWidget*>().size(), 0);
    for (QWidget* control : shownPage()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(!control->isHidden() || control->testAttribute(Qt::WA_WState_ExplicitShowHide))
          << control->metaObject()->className() << " " << control->objectName().toStdString() << " waits to be shown";
    settle();
    EXPECT_EQ(changedBetween(first, placed(gui)).toStdString(), "");
  };
  // Another group's page by the menu, then another page of the same set by its tab.
  for (const QStringList& path : {QStringList{"Program", "Stations", "Config", "Setup"},
                                  QStringList{"Program", "Lines", "Config", "Setup"},
                                  QStringList{"Program", "System", "Ports", "Slot 1"}}) {
    SCOPED_TRACE(path.join(u'/').toStdString());
    QAction* item = menuItem(path);
    ASSERT_NE(item, nullptr);
    item->trigger();
    wholeAtOnce();
    ZVKTabbedPane* set = gui->getConfigArea()->getCurrentPane();
    ASSERT_NE(set, nullptr);
    ASSERT_GT(set->count(), 1);
    SCOPED_TRACE(set->tabText(1).toStdString());
    set->setCurrentIndex(1);
    wholeAtOnce();
  }
}


// A large file (the template's programs fifteen times over, some 60 MB) opened from the menu
// or named on the command line: the window keeps painting while the file is read, and once
// the read has lasted about half a second the status bar shows it with its busy bar. A
// timer of the window's thread counts for the paints it could make.
TEST_F(EndToEndOffLineTest, ALargeFileOpensWithTheWindowPaintingAndItsProgressShown) {
  // Logged as the installed program logs (from INFO on): the suite's debug lines, one per
  // node read, would make the read many times slower than any user meets it.
  struct InfoLogging {
    log4cxx::LevelPtr before = log4cxx::Logger::getRootLogger()->getLevel();
    InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getInfo()); }
    ~InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(before); }
  } infoLogging;
  const QByteArray big = test::programsTimesOver(install.read(QStringLiteral("ZVKDefaultTemplate.zvt")), 15);
  ASSERT_FALSE(big.isEmpty());
  const QString file = work.file(QStringLiteral("large.zvk"));
  work.write(QStringLiteral("large.zvk"), big);

  // The longest gap between two beats is the longest the window could not paint, less the
  // time its thread stood ready for a processor (a loaded machine's, not the program's).
  struct Watch {
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0, lastQueuedNs = 0;
    bool busyShown = false;
    QString busyText;
  };
  const auto watch = [this](Watch& w) {
    auto* timer = new QTimer(gui);
    w.clock.start();
    w.lastQueuedNs = test::runQueueWaitNs();
    QObject::connect(timer, &QTimer::timeout, [this, &w] {
      const qint64 now = w.clock.elapsed();
      const qint64 queuedNs = test::runQueueWaitNs();
      w.longestGap = std::max(w.longestGap, now - w.last - (queuedNs - w.lastQueuedNs) / 1000000);
      w.last = now;
      w.lastQueuedNs = queuedNs;
      if (gui && gui->getStatusBar()->progressBar()->isVisible()) {
        if (!w.busyShown) test::saveScreenshot(gui, QStringLiteral("open-large-file-busy"));
        w.busyShown = true;
        w.busyText = gui->getStatusBar()->progressLabel()->text();
      }
    });
    timer->start(20);
    return timer;
  };

  startProgram();
  Watch menu;
  QTimer* timer = watch(menu);
  modals.chooseFile(file);
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "Open"}));
  const qint64 took = menu.clock.elapsed();
  delete timer;
  EXPECT_TRUE(modals.allAnswered());
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(gui->getStatusBar()->fileLabel()->text(), "large.zvk");
  EXPECT_FALSE(gui->getStatusBar()->progressBar()->isVisible()) << "the busy bar goes with the read";
  ASSERT_GT(took, 800) << "the file reads too fast to show anything";
  EXPECT_TRUE(menu.busyShown);
  EXPECT_EQ(menu.busyText, "Opening large.zvk...");
  EXPECT_LT(menu.longestGap, 400) << "the window stopped painting for " << menu.longestGap << " ms";
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  closeProgram();

  // Named on the command line: the window is up before the read ends, and paints meanwhile.
  ui = std::make_unique<AppUi>();
  Watch line;
  bool watching = false;
  QTimer* lineTimer = nullptr;
  QTimer starter;
  QObject::connect(&starter, &QTimer::timeout, [&] {
    if (watching || !ui || !ui->mainFrame()) return;
    gui = qobject_cast<ZVK_GUI*>(ui->mainFrame());
    if (!gui) return;
    watching = true;
    lineTimer = watch(line);
  });
  starter.start(5);
  app = createAndShowGUI(file, *ui);
  ASSERT_TRUE(app);
  ASSERT_TRUE(watching) << "the window was not up while the file was read";
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_FALSE(gui->getStatusBar()->progressBar()->isVisible());
  if (line.clock.elapsed() > 800) EXPECT_TRUE(line.busyShown);
  EXPECT_LT(line.longestGap, 400) << "the window stopped painting for " << line.longestGap << " ms";
  delete lineTimer;
}

// A file near the largest the reader takes (the template's programs sixteen times over, some
// 63 MB) chosen in File > Import: the window keeps painting while the file is read for the
// import dialog, where it stood still for the whole read, and the status bar shows the read
// once it lasts.
TEST_F(EndToEndOffLineTest, ALargeFileImportsWithTheWindowPainting) {
  struct InfoLogging {
    log4cxx::LevelPtr before = log4cxx::Logger::getRootLogger()->getLevel();
    InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getInfo()); }
    ~InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(before); }
  } infoLogging;
  const QByteArray big = test::programsTimesOver(install.read(QStringLiteral("ZVKDefaultTemplate.zvt")), 16);
  ASSERT_FALSE(big.isEmpty());
  const QString file = work.file(QStringLiteral("large.zvk"));
  work.write(QStringLiteral("large.zvk"), big);

  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  const int fileState = app->getFileState()->getFileState();
  QElapsedTimer clock;
  qint64 last = 0, longestGap = 0, took = -1;
  QString busyText;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    if (took >= 0) return;
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
    if (gui->getStatusBar()->progressBar()->isVisible()) busyText = gui->getStatusBar()->progressLabel()->text();
  });
  modals.chooseFile(file);
  bool offered = false;
  modals.expect([&](QWidget* w) {
    auto* dialog = qobject_cast<ZVKImportDlg*>(w);
    if (!dialog) return false;
    // The read is over once the dialog is up.
    took = clock.elapsed();
    longestGap = std::max(longestGap, took - last);
    offered = true;
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    return true;
  });
  clock.start();
  beat.start(20);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Import..."}));
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 30000));
  settle();
  ASSERT_TRUE(offered);
  // Read on the window's thread, the window stands still for about the whole read.
  ASSERT_GT(took, 250) << "the file reads too fast to show anything";
  EXPECT_LT(longestGap, std::max<qint64>(200, took / 2))
      << "the window stopped painting for " << longestGap << " ms of " << took;
  if (took > 800) EXPECT_EQ(busyText, "Reading large.zvk...");
  EXPECT_FALSE(gui->getStatusBar()->progressBar()->isVisible()) << "the busy bar goes with the read";
  EXPECT_EQ(app->getFileState()->getFileState(), fileState) << "a cancelled import changes nothing";
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// A whole ZVK-80/160 file imported into a ZVK-80/160 configuration with every program it
// offers ticked, as an installer takes a site's file over a fresh one: every "All" box
// clicked, the OK walks some 180 programs, and the site's values arrive without a box. (Its
// speed, once seconds with the window still while the search for each program went through
// the whole file three times over, is measured by BM_ImportIntoOpenConfiguration.)
TEST_F(EndToEndOffLineTest, AWholeFileImportedWithEveryProgramTickedTakesTheSitesValues) {
  // Logged as the installed program logs (from INFO on): the suite's debug lines, one per
  // node walked, would make the walk many times slower than any user meets it.
  struct InfoLogging {
    log4cxx::LevelPtr before = log4cxx::Logger::getRootLogger()->getLevel();
    InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getInfo()); }
    ~InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(before); }
  } infoLogging;
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  const QString file = work.file(QStringLiteral("site.zvk"));
  modals.chooseFile(file);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  const QString template1102 = fieldHex("1102", "0000", "01");
  // The site's file differs from the template in one program; the configuration it is
  // imported into is a fresh one.
  QByteArray site = work.read(QStringLiteral("site.zvk"));
  const QString siteHex = template1102 == u"07" ? QStringLiteral("08") : QStringLiteral("07");
  const QByteArray head = "<Prog-item name=\"1102\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
                          "<Prog-data name=\"01\" length=\"01\">";
  const QByteArray from = head + template1102.toLatin1() + "</Prog-data>";
  ASSERT_TRUE(site.contains(from)) << "the template's program 1102 is not as the test expects";
  work.write(QStringLiteral("site.zvk"), site.replace(from, head + siteHex.toLatin1() + "</Prog-data>"));
  closeProgram();
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ASSERT_EQ(fieldHex("1102", "0000", "01"), template1102);

  qsizetype ticked = 0;
  bool offered = false;
  modals.chooseFile(file);
  modals.expect([&](QWidget* w) {
    auto* dialog = qobject_cast<ZVKImportDlg*>(w);
    if (!dialog) return false;
    for (MajorGroupImportPane* major : dialog->majorPanes()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(major->parentWidget()->parentWidget())) tabs->setCurrentWidget(major);
      QTest::mouseClick(major->allBox(), Qt::LeftButton);
      for (ImportPane* pane : major->groupPanes()) ticked += pane->checkedPrograms().size();
    }
    offered = true;
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(chooseMenu({"Start", "File", "Import..."}));
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 30000));
  settle();
  ASSERT_TRUE(offered) << "the import dialog never came";
  EXPECT_GT(ticked, 150);
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  EXPECT_EQ(fieldHex("1102", "0000", "01"), siteHex);
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk

namespace zvk {
namespace {

// The swap dialog asks the slots pages which field holds a station's port: a station whose
// port is a secondary port of a card cannot be swapped, and its field says so as it is left,
// also when the slots pages were never shown since the file was opened.
TEST_F(EndToEndOffLineTest, TheSwapDialogRefusesAStationOnASecondaryPort) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  // Port 9 as the main board's first secondary port.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Ports", "Stations"}));
  QLineEdit* secondary = control<QLineEdit>("Secondary Port 1 in Digital Stations");
  ASSERT_NE(secondary, nullptr);
  test::PageTestBench::typeInto(secondary, QStringLiteral("9"));
  test::PageTestBench::tabAway(secondary);
  // Stations 9 and 10 (ports 9 and 10) get extensions 108 and 109.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Numbering", "Stations"}));
  auto* numbering = dynamic_cast<SysNumberingTablePage*>(shownPage());
  ASSERT_NE(numbering, nullptr);
  for (const auto& [row, extension] : {std::pair{8, "108"}, std::pair{9, "109"}}) {
    EditCellTable* table = numbering->table(0);
    ASSERT_EQ(numbering->tableModel(0)->getValueAt(row, 0).toInt(), row + 1);
    const QModelIndex index = table->model()->index(row, 1);
    table->scrollTo(index);
    table->setCurrentIndex(index);
    if (!table->isEditing()) table->edit(index);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QString::fromLatin1(extension));
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
  }
  const QString file = work.file(QStringLiteral("ports.zvk"));
  modals.chooseFile(file);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  ASSERT_EQ(fieldHex("1203", "0000", "01"), "0009");
  ASSERT_EQ(fieldHex("1311", "0008", "01"), "006c");  // 108
  closeProgram();

  startProgram(file);
  // The other field holds a good extension, typed first; the field under test is left with Tab.
  struct Case {
    bool source;
    const char* extension;
    const char* box;  // "" accepted
  };
  const Case cases[] = {
      {true, "108", "Error|Source Extension  Secondary port cannot be swapped"},
      {false, "108", "Error|Destination Extension  Secondary port cannot be swapped"},
      {true, "109", ""},  // a port no field holds
  };
  const auto typeOver = [](QLineEdit* field, const char* text) {
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // the source starts as the station shown
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromLatin1(text));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    errorBoxes.clear();
    bool kept = false;
    modals.expect([&](QWidget* w) {
      auto* dialog = qobject_cast<SwapDlg*>(w);
      if (!dialog) return false;
      QApplication::setActiveWindow(dialog);
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      QLineEdit* field = c.source ? dialog->sourceField() : dialog->destinationField();
      QLineEdit* other = c.source ? dialog->destinationField() : dialog->sourceField();
      typeOver(other, "109");
      typeOver(field, c.extension);
      QTest::keyClick(field, Qt::Key_Tab);
      QCoreApplication::processEvents();
      kept = field->hasFocus();
      test::saveScreenshot(dialog, QStringLiteral("swap-secondary-port"));
      // Escape leaves without another field check.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      return true;
    });
    ASSERT_TRUE(chooseMenu({"Tools", "Swap", "Station Ports"}));
    ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 10000));
    settle();
    EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), c.box);
    EXPECT_EQ(kept, *c.box != 0) << "a refused extension keeps the focus";
  }
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

// An import chosen while the page shown still holds an edit: the edit goes in first, as a
// save takes it, and the imported programs reach the page, so that the page's next save no
// longer writes what it showed before the import back over them.
TEST_F(EndToEndOffLineTest, AnImportWhileThePageHoldsAnEditKeepsWhatItImported) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  QComboBox* zone = control<QComboBox>("TimeZone");
  ASSERT_NE(zone, nullptr);
  const QString templateZone = zone->currentText();
  const QString templateHex = fieldHex("1022", "0000", "02");
  ASSERT_NE(templateZone, "Pacific");
  // A file whose time zone is Pacific, and the configuration saved again with the template's.
  ASSERT_TRUE(test::PageTestBench::choose(zone, "Pacific"));
  const QString source = work.file(QStringLiteral("source.zvk"));
  modals.chooseFile(source);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_EQ(fieldHex("1022", "0000", "02"), "05");
  ASSERT_TRUE(test::PageTestBench::choose(control<QComboBox>("TimeZone"), templateZone));
  modals.chooseFile(work.file(QStringLiteral("site.zvk")));
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  ASSERT_EQ(fieldHex("1022", "0000", "02"), templateHex);

  // The system name is typed and still being edited; the time zone alone is imported.
  test::PageTestBench::typeInto(control<QLineEdit>("SystemName"), QStringLiteral("Typed Name"));
  settle();
  modals.chooseFile(source);
  bool ticked = false;
  modals.expect([&](QWidget* w) {
    auto* dialog = qobject_cast<ZVKImportDlg*>(w);
    if (!dialog) return false;
    for (ImportPane* pane : dialog->majorPanes().at(0)->groupPanes())
      for (QCheckBox* box : pane->programBoxes())
        if (box->objectName() == u"1022") {
          QTest::mouseClick(box, Qt::LeftButton);
          ticked = box->isChecked();
        }
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(chooseMenu({"Start", "File", "Import..."}));
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 10000));
  settle();
  ASSERT_TRUE(ticked);
  EXPECT_EQ(fieldHex("1022", "0000", "02"), "05");
  EXPECT_EQ(control<QComboBox>("TimeZone")->currentText(), "Pacific") << "the page shows the imported zone";

  ASSERT_TRUE(chooseMenu({"Start", "File", "Save"}));
  EXPECT_EQ(fieldHex("1022", "0000", "02"), "05") << "the save wrote the page's old zone over the import";
  EXPECT_EQ(app->getSystemName(), QStringLiteral("Typed Name"));
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// A cell's text deleted in an edit still open (the cell not yet left) is an edit of the page,
// as a typed one is: File > Save is offered and closing the window asks, where the window
// closed without a word and the deletion was lost.
TEST_F(EndToEndOffLineTest, ACellEmptiedInAnEditStillOpenIsAskedAboutWhenTheWindowCloses) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Numbering", "Stations"}));
  auto* numbering = dynamic_cast<SysNumberingTablePage*>(shownPage());
  ASSERT_NE(numbering, nullptr);
  EditCellTable* table = numbering->table(0);
  const QModelIndex cell = table->model()->index(0, SysNumberingTablePage::ColName);
  const auto openEditor = [&]() -> QLineEdit* {
    table->scrollTo(cell);
    table->setCurrentIndex(cell);
    if (!table->isEditing()) table->edit(cell);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
    if (editor) editor->setFocus();
    return editor;
  };
  // A name typed, taken with Enter and saved.
  QLineEdit* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, QStringLiteral("Desk"));
  QTest::keyClick(editor, Qt::Key_Return);
  settle();
  modals.chooseFile(work.file(QStringLiteral("names.zvk")));
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  ASSERT_EQ(fieldHex("1311", "0000", "02"), test::paddedHex("Desk", 18));
  ASSERT_FALSE(menuItem({"Start", "File", "Save"})->isEnabled());

  // The name rubbed out with Backspace; the cell is still being edited.
  editor = openEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->text(), QStringLiteral("Desk"));
  QTest::keyClick(editor, Qt::Key_End);
  for (int i = 0; i < 4; ++i) QTest::keyClick(editor, Qt::Key_Backspace);
  settle();
  ASSERT_TRUE(table->isEditing());
  ASSERT_EQ(editor->text(), QString());
  EXPECT_TRUE(menuItem({"Start", "File", "Save"})->isEnabled()) << "the deletion is no edit to save";

  modals.answerBox(QMessageBox::Cancel);
  window.close();
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 2000)) << "closing asked nothing";
  settle();
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(modals.answered,
            QStringList{QStringLiteral("Select an Option|Changes have been made that have not been saved to file.  "
                                       "Save changes first?")});
  // Yes saves the name as the cell now holds it, and the program ends.
  modals.answerBox(QMessageBox::Yes);
  window.close();
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 2000));
  settle();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(fieldHex("1311", "0000", "02"), test::paddedHex("", 18));
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// Digits typed into a number cell whose edit is still open are an edit of the page, in the
// VoIP profiles' jitter cells as in any other cell: File > Save is offered and closing the
// window asks, where the window closed without a word and the digits were lost.
TEST_F(EndToEndOffLineTest, DigitsTypedIntoANumberCellStillBeingEditedAreAskedAboutOnClose) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ASSERT_TRUE(chooseMenu({"Program", "System", "VoIP", "Profile 1"}));
  auto* profile = dynamic_cast<SysVoIPProfilePage*>(shownPage());
  ASSERT_NE(profile, nullptr);
  SysTabWalkTable* table = profile->codecTable();
  // The first row gets a codec, chosen in its cell, so that its jitter cells open.
  const QModelIndex codec = table->model()->index(0, 1);
  table->setCurrentIndex(codec);
  if (!table->isEditing()) table->edit(codec);
  settle();
  auto* codecs = qobject_cast<QComboBox*>(table->indexWidget(codec));
  ASSERT_NE(codecs, nullptr);
  ASSERT_TRUE(test::PageTestBench::choose(codecs, QStringLiteral("G.711")));
  QTest::keyClick(codecs, Qt::Key_Return);
  settle();
  modals.chooseFile(work.file(QStringLiteral("voip.zvk")));
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  ASSERT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("G.711"));
  ASSERT_FALSE(menuItem({"Start", "File", "Save"})->isEnabled());

  const QModelIndex cell = table->model()->index(0, 3);  // the first codec's minimum jitter
  table->scrollTo(cell);
  table->setCurrentIndex(cell);
  if (!table->isEditing()) table->edit(cell);
  settle();
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, QStringLiteral("100"));
  settle();
  ASSERT_TRUE(table->isEditing());
  ASSERT_EQ(editor->text(), QStringLiteral("100"));
  EXPECT_TRUE(menuItem({"Start", "File", "Save"})->isEnabled()) << "the typed digits are no edit to save";

  modals.answerBox(QMessageBox::Cancel);
  window.close();
  ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 2000)) << "closing asked nothing";
  settle();
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(modals.answered,
            QStringList{QStringLiteral("Select an Option|Changes have been made that have not been saved to file.  "
                                       "Save changes first?")});
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  modals.forget();
}

// The emergency number of the toll-restriction bar is taken when its field is left. Exit from
// the menu, or the window's close box, leaves the focus where it is: the number still being
// typed is asked about, and saved with the rest.
TEST_F(EndToEndOffLineTest, ExitWithAnEmergencyNumberStillBeingTypedAsksAndSavesIt) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  ASSERT_TRUE(chooseMenu({"Program", "Lines", "Toll Restriction", "Options"}));
  ZVKActionArea* bar = window.getConfigArea()->getActionArea();
  ASSERT_TRUE(test::PageTestBench::choose(bar->tollTypeBox(), QStringLiteral("Int'l")));
  const QString file = work.file(QStringLiteral("toll.zvk"));
  modals.chooseFile(file);
  ASSERT_TRUE(chooseMenu({"Start", "File", "Save As..."}));
  ASSERT_TRUE(modals.allAnswered());
  ASSERT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
  const auto savedNumber = [&file]() {
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly)) return QByteArray("(not saved)");
    const QByteArray text = saved.readAll();
    const qsizetype item = text.indexOf("<Prog-item name=\"3501\"");
    const qsizetype field = text.indexOf("<Prog-data name=\"02\"", item);
    const qsizetype start = text.indexOf('>', field) + 1;
    return item < 0 || field < 0 ? QByteArray("(no 3501)") : text.mid(start, text.indexOf('<', start) - start);
  };
  ASSERT_EQ(savedNumber(), QByteArray("0000000000000000"));

  const QString question =
      QStringLiteral("Select an Option|Changes have been made that have not been saved to file.  Save changes first?");

  // Start > Exit while a number is typed asks first; Cancel keeps the program and the number.
  test::PageTestBench::typeInto(bar->emergencyField(), QStringLiteral("112"));
  modals.answerBox(QMessageBox::Cancel);
  ASSERT_TRUE(chooseMenu({"Start", "Exit"}));
  EXPECT_EQ(modals.answered.join(u'\n').toStdString(), question.toStdString());
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(bar->emergencyField()->text(), QStringLiteral("112"));

  // The close box while another number is typed: the question again, and Yes saves it.
  test::PageTestBench::typeInto(bar->emergencyField(), QStringLiteral("999"));
  ASSERT_EQ(window.focusWidget(), bar->emergencyField());
  modals.answered.clear();
  modals.answerBox(QMessageBox::Yes);
  window.close();
  settle();
  EXPECT_EQ(modals.answered.join(u'\n').toStdString(), question.toStdString());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(savedNumber(), QByteArray("3939390000000000"));
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// An extension typed in the Station Config bar that no station has is refused, and the
// station shown stays, whether the number was entered or the field was left for Copy. The
// field shows that station's extension again: Copy offers that station as the source, and
// Next steps on from it.
TEST_F(EndToEndOffLineTest, AnUnknownExtensionTypedInTheBarLeavesTheStationShownToCopyAndNext) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  ASSERT_TRUE(chooseMenu({"Program", "Stations", "Config", "Setup"}));
  ZVKActionArea* bar = window.getConfigArea()->getActionArea();
  struct Case {
    const char* how;
    bool enter;
    const char* station;
    const char* extension;
    const char* box;
    const char* next;
    const char* nextExtension;
  };
  const Case cases[] = {
      {"entered", true, "1", "100", "Error|Ext is not valid", "2", "101"},
      // Left for the Copy button: the field's own check tells it as the focus goes.
      {"left", false, "2", "101", "Error|Extension  is not valid", "3", "102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    errorBoxes.clear();
    // The window is the active one again once the last case's dialog has gone.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(bar->numberField()->text().toStdString(), c.station);
    ASSERT_EQ(bar->extensionField()->text().toStdString(), c.extension);
    test::PageTestBench::typeInto(bar->extensionField(), QStringLiteral("555"));
    if (c.enter) {
      test::PageTestBench::pressEnter(bar->extensionField());
      settle();
      EXPECT_EQ(bar->extensionField()->text().toStdString(), c.extension);
    }
    QString offered = QStringLiteral("(no dialog)");
    modals.expect([&offered](QWidget* w) {
      auto* dialog = qobject_cast<CopyDlg*>(w);
      if (!dialog) return false;
      offered = dialog->sourceField()->text();
      dialog->reject();
      return true;
    });
    test::PageTestBench::click(bar->button(QStringLiteral("CopyBtn")));
    ASSERT_TRUE(waitFor([this] { return modals.allAnswered(); }, 10000));
    settle();
    EXPECT_EQ(errorBoxes.value(0).toStdString(), c.box);
    EXPECT_EQ(offered.toStdString(), c.extension);
    EXPECT_EQ(bar->numberField()->text().toStdString(), c.station);
    EXPECT_EQ(bar->extensionField()->text().toStdString(), c.extension);

    test::PageTestBench::click(bar->button(QStringLiteral("NextBtn")));
    settle();
    EXPECT_EQ(bar->numberField()->text().toStdString(), c.next);
    EXPECT_EQ(bar->extensionField()->text().toStdString(), c.nextExtension);
  }
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

// Edit > Paste puts the clipboard into the field that has the focus through the same check
// as typing or Ctrl+V: a text the field cannot hold is refused at once with the field's
// reason, and the field keeps what it held, rather than taking it and telling only when the
// page is left (in a box that names no field and so begins with a blank). A text it can hold
// goes in, and the page is then left without a word.
TEST_F(EndToEndOffLineTest, EditPasteIsCheckedAsTypingIs) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  auto* name = control<QLineEdit>("SystemName");
  ASSERT_NE(name, nullptr);
  const QString held = QStringLiteral("Main");
  const QString tooLong(40, u'x');
  struct Case {
    const char* how;
    bool menu;
    QString pasted;
    bool taken;
  };
  const Case cases[] = {
      {"Ctrl+V", false, QStringLiteral("Lobby\u00e9"), false},
      {"Edit > Paste", true, QStringLiteral("Lobby\u00e9"), false},
      {"Ctrl+V", false, tooLong, false},
      {"Edit > Paste", true, tooLong, false},
      {"Edit > Paste", true, QStringLiteral("Lobby"), true},
  };
  QStringList refusals;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + c.pasted.toStdString());
    test::PageTestBench::typeInto(name, held);
    test::keyClickWithControl(name, Qt::Key_A);
    QApplication::clipboard()->setText(c.pasted);
    // The user's way to the menu item turns the event loop: the keys typed are done with.
    settle();
    errorBoxes.clear();
    if (c.menu) {
      ASSERT_TRUE(chooseMenu({"Edit", "Paste"}));
    } else {
      test::keyClickWithControl(name, Qt::Key_V);
    }
    settle();
    EXPECT_EQ(name->text(), c.taken ? c.pasted : held);
    EXPECT_EQ(errorBoxes.size(), c.taken ? 0 : 1) << errorBoxes.join(u'\n').toStdString();
    if (!c.taken) refusals << errorBoxes.value(0);
  }
  // The menu's refusal is the key's, word for word.
  ASSERT_EQ(refusals.size(), 4);
  EXPECT_EQ(refusals.at(1), refusals.at(0));
  EXPECT_EQ(refusals.at(3), refusals.at(2));
  EXPECT_EQ(refusals.at(0), QStringLiteral("Error|Invalid character: Lobby\u00e9"));
  errorBoxes.clear();
  test::PageTestBench::click(window.getZVKToolPanel()->progPanel()->button(QStringLiteral("Line Config")));
  settle();
  EXPECT_EQ(window.getConfigArea()->getTabbedPanel()->getCurrentGroup(), QStringLiteral("Line Config"));
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

// A page that refuses to be left (a required day emptied) keeps its group shown, and the Prog
// panel keeps marking that group: the button clicked is not left lit over another group's
// pages. Once the day is mended, the same click goes through and lights its button.
// The Edit menu's Cut, Copy, Paste and Delete act on the notes of a system directory entry as
// on a one-line field, where they did nothing there while the keys worked.
TEST_F(EndToEndOffLineTest, EditMenuCutCopyPasteAndDeleteActOnTheDirectoryNotes) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "On Line", "System Directory"}));
  QPushButton* newEntry = nullptr;
  for (auto* b : gui->findChildren<QPushButton*>(QStringLiteral("New")))
    if (b->isVisible()) newEntry = b;
  ASSERT_NE(newEntry, nullptr);
  QTest::mouseClick(newEntry, Qt::LeftButton);
  settle();
  QPlainTextEdit* notes = nullptr;
  for (auto* n : gui->findChildren<QPlainTextEdit*>())
    if (n->isVisible() && n->isEnabled()) notes = n;
  ASSERT_NE(notes, nullptr);
  QTest::mouseClick(notes->viewport(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), notes);
  QTest::keyClicks(notes, QStringLiteral("Back door"));
  notes->selectAll();
  QApplication::clipboard()->clear();
  settle();

  ASSERT_TRUE(chooseMenu({"Edit", "Copy"}));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Back door");
  EXPECT_EQ(notes->toPlainText().toStdString(), "Back door");
  ASSERT_TRUE(chooseMenu({"Edit", "Cut"}));
  EXPECT_EQ(notes->toPlainText().toStdString(), "");
  ASSERT_TRUE(chooseMenu({"Edit", "Paste"}));
  EXPECT_EQ(notes->toPlainText().toStdString(), "Back door");
  notes->moveCursor(QTextCursor::Start);
  ASSERT_TRUE(chooseMenu({"Edit", "Delete"}));
  EXPECT_EQ(notes->toPlainText().toStdString(), "ack door");
}

// A field that only shows a value (the RTP range end follows its start) keeps it through the
// Edit menu: Paste, Cut and Delete change nothing there, as typing does not, and a save of the
// page writes the end the start gives. They replaced or emptied it and the save wrote that.
TEST_F(EndToEndOffLineTest, EditMenuLeavesAFieldThatOnlyShowsAsItIs) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ASSERT_TRUE(chooseMenu({"Program", "System", "VoIP", "Setup"}));
  auto* end = control<QLineEdit>("RTP Range End ");
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(end->isReadOnly());
  const QString shown = end->text();
  const QString held = fieldHex("1801", "0000", "05");
  ASSERT_FALSE(shown.isEmpty());
  ASSERT_FALSE(held.isEmpty());
  QTest::mouseClick(end, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), end);
  for (const char* item : {"Paste", "Cut", "Delete"}) {
    SCOPED_TRACE(item);
    end->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("30000"));
    settle();
    ASSERT_TRUE(chooseMenu({"Edit", item}));
    EXPECT_EQ(end->text().toStdString(), shown.toStdString());
  }
  // The keys of the menu's items, which the field itself leaves to the menu.
  for (const Qt::Key key : {Qt::Key_V, Qt::Key_X}) {
    end->selectAll();
    test::keyClickWithControl(end, key);
    settle();
    EXPECT_EQ(end->text().toStdString(), shown.toStdString()) << "Ctrl+" << char(key);
  }
  QTest::keyClick(end, Qt::Key_Delete);
  EXPECT_EQ(end->text().toStdString(), shown.toStdString()) << "Delete";
  end->selectAll();
  ASSERT_TRUE(chooseMenu({"Edit", "Copy"}));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), shown.toStdString()) << "a shown value can be copied";

  // Another edit of the page, then another page: the save writes the end as the start gives it.
  auto* udp = control<QLineEdit>("SIP UDP Port ");
  ASSERT_NE(udp, nullptr);
  test::PageTestBench::typeInto(udp, QStringLiteral("5070"));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  EXPECT_EQ(fieldHex("1801", "0000", "01"), "13ce");
  EXPECT_EQ(fieldHex("1801", "0000", "05").toStdString(), held.toStdString());
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

TEST_F(EndToEndOffLineTest, ARefusedGroupChangeLeavesTheShownGroupMarkedInTheProgPanel) {
  ZVK_GUI& window = startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-40"}));
  ZVKProgToolPanel* prog = window.getZVKToolPanel()->progPanel();
  ConfigTabbedPanel* cards = window.getConfigArea()->getTabbedPanel();
  test::PageTestBench::click(prog->button(QStringLiteral("System Config")));
  settle();
  ASSERT_EQ(cards->getCurrentGroup(), QStringLiteral("System Config"));
  auto* day = control<QLineEdit>("InstallDay");
  ASSERT_NE(day, nullptr);
  const QString held = day->text();
  test::PageTestBench::typeInto(day, QString());
  ASSERT_TRUE(day->text().isEmpty());

  errorBoxes.clear();
  test::PageTestBench::click(prog->button(QStringLiteral("Line Config")));
  settle();
  EXPECT_EQ(errorBoxes.size(), 1) << errorBoxes.join(u'\n').toStdString();
  EXPECT_EQ(cards->getCurrentGroup(), QStringLiteral("System Config"));
  ASSERT_NE(prog->selectedButton(), nullptr);
  EXPECT_EQ(prog->selectedCommand(), QStringLiteral("System Config"));
  EXPECT_TRUE(prog->button(QStringLiteral("System Config"))->isSelected());
  EXPECT_FALSE(prog->button(QStringLiteral("Line Config"))->isSelected());

  test::PageTestBench::typeInto(day, held);
  errorBoxes.clear();
  test::PageTestBench::click(prog->button(QStringLiteral("Line Config")));
  settle();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  EXPECT_EQ(cards->getCurrentGroup(), QStringLiteral("Line Config"));
  EXPECT_EQ(prog->selectedCommand(), QStringLiteral("Line Config"));
  EXPECT_FALSE(prog->button(QStringLiteral("System Config"))->isSelected());
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

// The Delete key on a chosen schedule entry asks, as Clear does, and empties the entry once
// the user agrees: the Edit menu's Delete, there for text fields, took the key and the table
// never heard it, so nothing happened.
TEST_F(EndToEndOffLineTest, DeleteKeyOnAScheduleEntryAsksAndClearsIt) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", "New ZVK-80/160"}));
  ASSERT_TRUE(chooseMenu({"Program", "Lines", "Schedules", "Schedule 1"}));
  auto* page = qobject_cast<LinesSchedulesPage*>(shownPage());
  ASSERT_NE(page, nullptr);
  modals.expect([](QWidget* w) {
    auto* dlg = qobject_cast<ScheduleEntryDlg*>(w);
    if (!dlg) return false;
    QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("Name")), QStringLiteral("Day"));
    QTest::mouseClick(dlg->findChild<QCheckBox*>(QStringLiteral("Mon")), Qt::LeftButton);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
    return true;
  });
  auto* newButton = gui->getConfigArea()->getActionArea()->findChild<QPushButton*>(QStringLiteral("EditBtn"));
  ASSERT_EQ(newButton->text(), "New");
  QTest::mouseClick(newButton, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return page->rowTexts(0).value(1) == QLatin1String("Day"); }, 5000))
      << page->rowTexts(0).join(u'|').toStdString() << modals.unexpected.join(u'\n').toStdString()
      << errorBoxes.join(u'\n').toStdString() << modals.allAnswered();

  QTableView* table = page->table();
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "agreed" : "declined");
    // The dialog or box before closed: the window is the active one again.
    QApplication::setActiveWindow(gui);
    settle();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    ASSERT_EQ(QApplication::focusWidget(), table);
    ASSERT_TRUE(table->selectionModel()->isRowSelected(0, QModelIndex()));
    modals.answered.clear();
    modals.answerBox(agree ? QMessageBox::Yes : QMessageBox::No);
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_TRUE(modals.allAnswered()) << "no question came";
    modals.forget();
    EXPECT_EQ(modals.answered.join(u'\n').toStdString(),
              "Action Not Undoable|This action is not undoable.  All undo history will be lost.  Continue?");
    EXPECT_EQ(page->rowTexts(0).value(1).toStdString(), agree ? "" : "Day");
  }
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
