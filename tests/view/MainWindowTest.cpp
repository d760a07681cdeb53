// The main window as the program builds it: frame, title and system-type label, the cards
// of the splash area, the tool panels and the status bar by application state, the tool
// bar's buttons, the status bar's progress and data errors, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <thread>

#include "MainWindowFixture.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFragments.h"
#include "support/LogCapture.h"
#include "support/Screenshot.h"
#include "view/Pictures.h"
#include "view/UiQueue.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolButton.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/bars/ZVKToolbar.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

using test::name1011;

// Tests here call makeWindow() first: both app and windowView.gui are empty until then, and the
// helper below uses them without a check.
class MainWindowTest : public test::MainWindowFixture {
 protected:
  // Starts a new file from the template of the given system type. The type must be accepted by
  // setTemplateFileNameType() before fileNew() runs, because fileNew() is handed the template name
  // read back from the application. A refused type returns false with no file made. The drain
  // before returning lets the window catch up, so callers can check widgets straight away.
  bool newFor(const QString& type) {
    if (!app->setTemplateFileNameType(type)) return false;
    app->setSystemType(type);
    const bool ok = app->fileNew(app->getTemplateFileName());
    windowView.gui->drainForTest();
    return ok;
  }
  // Enabled flags of Save, Save As, Import, multi-purpose, Apply, Retrieve.
  static QString toolBarFlags(ZVKToolbar* bar) {
    QString s;
    // The order of this list fixes the meaning of each position in the result. "011100" reads as
    // Save off, Save As, Import and multi-purpose on, Apply and Retrieve off. Reordering it breaks
    // every expected string in the tests below.
    for (const char* c : {"FileSaveBtn", "FileSaveAsBtn", "FileImportBtn", "SystemDisconnectBtn", "SystemSendBtn",
                          "SystemRetrieveBtn"}) {
      // The multi-purpose button changes its role with the state, so it is fetched through its own
      // accessor; its name in the list just holds the fourth place.
      QToolButton* b = QString::fromLatin1(c) == u"SystemDisconnectBtn" ? bar->multiPurposeButton()
                                                                         : bar->button(QString::fromLatin1(c));
      s += b->isEnabled() ? u'1' : u'0';
    }
    return s;
  }
};

TEST_F(MainWindowTest, StartUpShowsTheSplashTheStartPanelAndNoSession) {
  ZVK_GUI& gui = makeWindow();
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(gui.size(), QSize(950, 723));
  EXPECT_EQ(gui.minimumSize(), gui.maximumSize()) << "not resizable";
  EXPECT_EQ(gui.windowTitle(), "ZVK System Administrator 3");
  EXPECT_FALSE(gui.windowIcon().isNull());
  EXPECT_FALSE(gui.isSystemTypeShown());
  EXPECT_EQ(gui.getSplashArea()->visibleCard(), "Splash");
  // The dialog area already has a current dialog while the splash card covers it, so this name
  // says nothing about which card is visible.
  EXPECT_EQ(gui.getSplashArea()->getCurrentDialogName(), "SystemStatus");
  EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), "Start");
  EXPECT_EQ(gui.getStatusBar()->stateLabel()->text(), "No Active Session");
  EXPECT_EQ(gui.getStatusBar()->fileLabel()->text(), "No Data File");
  EXPECT_EQ(toolBarFlags(gui.getToolBar()), "000000");
  EXPECT_EQ(gui.getToolBar()->multiPurposePicture(), "Stop24");
  for (ZVKToolPanelButton* b : gui.getZVKToolPanel()->startPanel()->buttons()) {
    EXPECT_EQ(b->width(), 125) << b->text().toStdString();
    EXPECT_TRUE(b->isEnabled());
  }
  EXPECT_EQ(gui.getZVKToolPanel()->width(), 126);
  test::saveScreenshot(&gui, QStringLiteral("main-window-start"));
}

TEST_F(MainWindowTest, OpenFileNamesTheSystemAndClosingGivesTheBareTitleBack) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), IZVKAppState::APP_OFFLINE);
  // The suffix is the system's name from the template, not its type: "40-T" in the title stands
  // beside "ZVK-40" in the type label. Program 1011 holds that name, which is why changing it
  // below changes the title.
  EXPECT_EQ(gui.windowTitle(), "ZVK System Administrator 3 - 40-T");
  EXPECT_TRUE(gui.isSystemTypeShown());
  EXPECT_EQ(gui.systemTypeLabel()->text(), "ZVK-40");
  EXPECT_EQ(gui.getSplashArea()->visibleCard(), "ConfigArea");
  EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), "ProgToolBar");
  EXPECT_EQ(gui.getStatusBar()->stateLabel()->text(), "Offline");
  // Save waits for a change; the multi-purpose button leaves the editor.
  EXPECT_EQ(toolBarFlags(gui.getToolBar()), "011100");
  EXPECT_EQ(gui.getToolBar()->multiPurposePicture(), "Exit24");
  test::saveScreenshot(&gui, QStringLiteral("main-window-offline"));

  // A new name in program 1011 reaches the title without a state change; markup in it is
  // shown as the text it is.
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), name1011("<b>Main</b>")));
  gui.drainForTest();
  EXPECT_EQ(gui.windowTitle(), "ZVK System Administrator 3 - <b>Main</b>");
  EXPECT_EQ(gui.systemTypeLabel()->textFormat(), Qt::PlainText);

  ASSERT_TRUE(app->fileClose());
  // Closing the file is followed by an explicit state action here, and the checks below are made
  // against the state it leads to. Both steps come before the drain so that the window is examined
  // after the whole change.
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
  gui.drainForTest();
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(gui.windowTitle(), "ZVK System Administrator 3");
  EXPECT_FALSE(gui.isSystemTypeShown());
  EXPECT_EQ(gui.getSplashArea()->visibleCard(), "Splash");
  EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), "Start");
  EXPECT_EQ(gui.getStatusBar()->fileLabel()->text(), "No Data File");
}

TEST_F(MainWindowTest, ChangesRaisedOnAnotherThreadReachTheWidgetsThroughTheEventLoop) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  std::thread engine([&]() { app->updateProgItem(QStringLiteral("1011"), name1011("Remote")); });
  // Joining first means the update has finished on the other thread before the title is read. The
  // old title in the next check then shows that the change is still waiting for the event loop; a
  // drain placed between the two would defeat that check.
  engine.join();
  EXPECT_EQ(gui.windowTitle(), "ZVK System Administrator 3 - 40-T");
  EXPECT_TRUE(waitFor([&] { return gui.windowTitle() == u"ZVK System Administrator 3 - Remote"; }));
}

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
 public:
  // Watching a widget again sets its count back to zero. Qt moves an already installed filter
  // instead of adding it twice, so repeated calls do not count a paint event double. The tests use
  // this to start a fresh count before each step.
  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    m_counts[widget] = 0;
  }
  // A widget that was never watched gives 0, the same as one watched and not painted, so call
  // watch() before relying on a zero.
  int count(QWidget* widget) const { return m_counts.value(widget); }

 protected:
  // Returning false passes the event on to the widget, which still paints itself. Children receive
  // paint events of their own, so painting a child is not counted for its parent unless the parent
  // is painted too.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++m_counts[watched];
    return false;
  }

 private:
  QHash<QObject*, int> m_counts;
};

// What the window shows on the screen is what it draws afresh: nothing stale is left.
bool showsWhatItDraws(QWidget& window) {
  // Both pictures are brought to the same pixel format, so the comparison below is about colours
  // and not about how each grab happens to store its pixels.
  const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Two null images compare equal in Qt, so without the null check a screen that cannot be grabbed
  // would pass as a match.
  return !onScreen.isNull() && onScreen == drawn;
}

TEST_F(MainWindowTest, AGroupShownAgainIsPaintedOnceAndTheAreaKeepsUpdating) {
  ZVK_GUI& gui = makeWindow();
  // A blinking text cursor would change the screen between the two pictures compared.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  // The flash time belongs to the whole application. The guard puts it back even when an ASSERT
  // leaves the test early, so later tests see the value they would have had.
  const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
  ZVKConfigurationArea* area = gui.getConfigArea();
  // The layout and the paint come from the event loop.
  auto settle = [&] {
    // Handling one batch of events can post the next, as when a layout change leads to a paint, so
    // a single pass could stop too soon for the paint counts.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    gui.drainForTest();
  };
  // Navigates to a page, lets layout and painting finish, and returns the page then selected in
  // that group's tab set. The returned pointer lets the test tell a page that is reused from one
  // that is built anew.
  auto show = [&](const char* group, const char* page) {
    area->navigate(QString::fromLatin1(group), QString::fromLatin1(page));
    settle();
    return area->getPane(QString::fromLatin1(group))->getSelectedPage();
  };
  // Both pages are shown once before any counting, so the cost of a first display stays out of the
  // counts. The order matters: "Setup" comes second and leaves "Features" hidden, ready to be
  // shown again.
  ZVKPage* features = show("Class of Service", "Features");
  ZVKPage* setup = show("System Config", "Setup");
  ASSERT_NE(features, nullptr);
  ASSERT_NE(setup, nullptr);
  // Taken while the page is hidden behind the other group, for comparison after its return:
  // showing it again must neither move nor resize it.
  const QRect placed = features->geometry();
  const QSize panelSize = area->getTabbedPanel()->size();

  PaintCounter paints;
  paints.watch(features);
  paints.watch(setup);
  // The same pointer as before proves that the page was kept. Together with the counts below, the
  // switch must cost one paint of the page that appears and none of the page that goes.
  EXPECT_EQ(show("Class of Service", "Features"), features);
  ConfigTabbedPanel* panel = area->getTabbedPanel();
  EXPECT_EQ(panel->shownTabSet(), area->getPane(QStringLiteral("Class of Service")));
  EXPECT_TRUE(features->isVisible());
  EXPECT_FALSE(setup->isVisible());
  EXPECT_TRUE(panel->updatesEnabled());
  EXPECT_TRUE(features->updatesEnabled());
  EXPECT_EQ(features->geometry(), placed);
  EXPECT_EQ(panel->size(), panelSize);
  EXPECT_EQ(paints.count(features), 1);
  EXPECT_EQ(paints.count(setup), 0);
  EXPECT_TRUE(showsWhatItDraws(gui));

  // What changes on the page shown later is painted as before.
  paints.watch(features);
  // The count was just reset, so the single paint expected after this request is a new one. A page
  // whose updates had been left switched off during the change of group would stay at 0.
  features->update();
  settle();
  EXPECT_EQ(paints.count(features), 1);

  // Data changed while a page is hidden is what the page shows, and paints, when it comes back.
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), name1011("Changed Unseen")));
  // "Class of Service" is still the group on show, so the new name arrives while the "Setup" page
  // is hidden.
  settle();
  auto* name = setup->findChild<QLineEdit*>(QStringLiteral("SystemName"));
  ASSERT_NE(name, nullptr);
  paints.watch(name);
  EXPECT_EQ(show("System Config", "Setup"), setup);
  EXPECT_EQ(name->text(), "Changed Unseen");
  EXPECT_TRUE(name->isVisible());
  // The number of paints of the field itself is left open, unlike the exact count for the page
  // above: what matters is that the new text was drawn at all.
  EXPECT_GE(paints.count(name), 1);
  EXPECT_TRUE(showsWhatItDraws(gui));
}

// The cards, tool panels and state texts along a session, one state after another (some
// rows keep what the row before showed).
TEST_F(MainWindowTest, CardsPanelsAndStateTextsFollowTheState) {
  ZVK_GUI& gui = makeWindow();
  // One step of the session: the state and edit flag handed to the widgets, then what each of them
  // must show. The last field is checked on the first button of the Start panel.
  struct Row {
    int state;
    bool edit;
    const char* card;
    const char* panel;
    const char* stateText;
    bool startEnabled;
  };
  // The edit flag counts as well as the state. States 10 and 9 both read "Retrieving Data", yet 10
  // without editing expects the dialog card and the Online panel, while 9 with editing expects the
  // configuration card and "ProgToolBar". Keep the rows in order, since the widgets carry over
  // from one to the next.
  const Row rows[] = {
      {4, false, "Splash", "Start", "No Active Session", true},
      {6, false, "DialogArea", "Start", "Connecting...", false},
      {7, false, "DialogArea", "Start", "Connecting...", false},
      {8, false, "DialogArea", "Online", "Online", true},
      {10, false, "DialogArea", "Online", "Retrieving Data", true},
      {11, false, "DialogArea", "Online", "Online", true},
      {9, true, "ConfigArea", "ProgToolBar", "Retrieving Data", true},
      {12, true, "ConfigArea", "ProgToolBar", "Sending Data", true},
      {19, true, "ConfigArea", "ProgToolBar", "Online", true},
      {13, false, "DialogArea", "Online", "No Active Session", true},
      {5, false, "ConfigArea", "ProgToolBar", "Offline", true},
      {22, false, "ConfigArea", "Start", "Offline", true},
      {4, false, "Splash", "Start", "No Active Session", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    // The three widgets are driven directly, without going through the application's state object,
    // so the table can use any sequence of states without performing a real connection or opening
    // a file.
    gui.getSplashArea()->apply(r.state, r.edit);
    gui.getZVKToolPanel()->apply(r.state, r.edit);
    gui.getStatusBar()->onState(r.state, r.edit);
    // The Start list's own listener: disabled only while connecting.
    gui.getZVKToolPanel()->startPanel()->setButtonsEnabled(r.state != 6 && r.state != 7);
    EXPECT_EQ(gui.getSplashArea()->visibleCard(), r.card);
    EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), r.panel);
    EXPECT_EQ(gui.getStatusBar()->stateLabel()->text(), r.stateText);
    EXPECT_EQ(gui.getZVKToolPanel()->startPanel()->buttons().front()->isEnabled(), r.startEnabled);
  }
}

TEST_F(MainWindowTest, ReachingOnlineAfterConnectingShowsTheStatusScreenWithStatusSelected) {
  ZVK_GUI& gui = makeWindow();
  ZVKSplashArea* splash = gui.getSplashArea();
  ZVKToolPanel* panel = gui.getZVKToolPanel();
  splash->apply(6, false);
  // The showing layout name is not the same thing as the visible card: for state 6 the table above
  // expects the card "DialogArea", while this name is still "ConfigArea". The change of name comes
  // with state 8.
  EXPECT_EQ(splash->getShowingLayoutName(), "ConfigArea");
  splash->apply(8, false);
  EXPECT_EQ(splash->getShowingLayoutName(), "DialogArea");
  EXPECT_EQ(splash->getDialogArea()->currentKey(), "SystemStatus");
  EXPECT_EQ(splash->getDialogArea()->currentCard()->objectName(), "SystemStatus");
  panel->apply(8, false);
  EXPECT_EQ(panel->onlinePanel()->selectedCommand(), "StatusSystem");
}

// An operation screen that listens while it is shown.
class ListeningScreen : public QWidget, public ChangeListener {
 public:
  // Nothing has to happen on a change: the test looks at whether the screen is registered, not at
  // what it receives.
  void stateChanged(const ChangeEvent&) override {}
};

// Counts entries instead of testing for presence, so a listener registered twice in one list shows
// up as 2.
int registrations(const std::vector<ChangeListener*>& listeners, ChangeListener* l) {
  return static_cast<int>(std::count(listeners.begin(), listeners.end(), l));
}

TEST_F(MainWindowTest, OneOperationScreenIsAttachedAtATime) {
  ZVK_GUI& gui = makeWindow();
  ZVKSplashArea* splash = gui.getSplashArea();
  ZVKDialogArea* area = splash->getDialogArea();
  auto* connect = new ListeningScreen;
  auto* backup = new ListeningScreen;
  area->setDlg(QStringLiteral("SystemConnect"), connect);
  area->setDlg(QStringLiteral("DBBackup"), backup);
  ZVKAppState* states = app->getZVKAppState();
  ZVKData* data = app->getZVKData();
  // Adds up the registrations with the application state and with the data. A screen registered
  // once with each gives 2, a fully detached one gives 0, and a screen attached a second time
  // without being detached would give 4.
  auto attached = [&](ChangeListener* l) {
    return registrations(states->getChangeListeners(), l) + registrations(data->getChangeListeners(), l);
  };
  splash->navigate2Dialog(QStringLiteral("SystemConnect"));
  splash->navigate2Dialog(QStringLiteral("SystemConnect"));  // shown again: still once
  EXPECT_EQ(attached(connect), 2);
  splash->navigate2Dialog(QStringLiteral("DBBackup"));
  EXPECT_EQ(attached(connect), 0);
  EXPECT_EQ(attached(backup), 2);
  EXPECT_EQ(area->currentCard(), backup);

  test::LogCapture log;
  // An unknown name is logged and otherwise ignored: the screen already shown keeps its
  // registrations, as the count of 2 below confirms.
  area->navigate2Dlg(QStringLiteral("NoSuchScreen"));
  EXPECT_TRUE(log.contains(QStringLiteral("DlgCanvas requested doesn't exist:  NoSuchScreen")));
  EXPECT_EQ(attached(backup), 2);

  // An empty name detaches the current screen without putting another in its place. Afterwards the
  // splash area still names "DBBackup" as its dialog, while the dialog area's own key is empty, so
  // the two must not be used for one another.
  splash->navigate2Dialog(QString());
  EXPECT_EQ(attached(backup), 0);
  EXPECT_EQ(splash->getCurrentDialogName(), "DBBackup");
  EXPECT_EQ(area->currentKey(), QString());
}

TEST_F(MainWindowTest, ToolBarButtonsByState) {
  // One bar goes through all the rows, so each row starts from what the last one left. State 9
  // expects "Exit24" because the row before it set that picture, and the final row, for state 3,
  // expects the zeros left by state 4 although all four of its flags are set.
  ZVKToolbar bar;
  struct Row {
    int state;
    bool d, e, a, u;
    const char* flags;  // Save, Save As, Import, multi-purpose, Apply, Retrieve
    const char* picture;
  };
  const Row rows[] = {
      {5, false, false, false, false, "011100", "Exit24"},
      {5, true, false, false, false, "111100", "Exit24"},
      {8, false, false, false, false, "000100", "Stop24"},
      {20, false, false, false, false, "000000", "Stop24"},
      {10, false, true, true, false, "000110", "stop3"},
      {10, false, true, false, true, "000100", "Exit24"},
      {9, false, false, false, false, "000000", "Exit24"},  // off: the last role stays
      {11, true, true, true, false, "111110", "Exit24"},
      {11, false, false, false, false, "010100", "Stop24"},
      {12, false, true, false, false, "000100", "stop3"},
      {19, false, true, true, false, "000111", "Exit24"},
      {4, false, false, false, false, "000000", "Exit24"},  // off, role kept
      {3, true, true, true, true, "000000", "Exit24"},      // not touched
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    bar.applyState(r.state, r.d, r.e, r.a, r.u);
    EXPECT_EQ(toolBarFlags(&bar), r.flags);
    EXPECT_EQ(bar.multiPurposePicture(), r.picture);
  }
  // This name is not among the six that toolBarFlags() reads, and enabling it must not switch on
  // any of those six.
  bar.updateBtnDisplay(QStringLiteral("FileOpenBtn"), true);
  EXPECT_EQ(toolBarFlags(&bar), "000000");
}

// Writes down each handler call by name, so that a test can check the order and the number of
// calls as well as which handler ran.
class RecordingMenu : public IToolbarMenu {
 public:
  void handlerFileSave() override { calls << "save"; }
  void handlerFileSaveAs() override { calls << "saveAs"; }
  void handlerFileImport() override { calls << "import"; }
  void handlerConnectSend() override { calls << "send"; }
  void handlerConnectRetrieve() override { calls << "retrieve"; }
  void handlerDisconnect() override { calls << "disconnect"; }
  void handlerStopEdit() override { calls << "stopEdit"; }
  void handlerStopRetrieveSend() override { calls << "stop"; }
  QStringList calls;
};

TEST_F(MainWindowTest, ToolBarClicksRunTheMenuHandlerOfTheRole) {
  ZVKToolbar bar;
  RecordingMenu menu;
  bar.multiPurposeButton()->click();  // before setMenu: ignored
  bar.setMenu(&menu);
  bar.applyState(12, false, true, false, false);
  EXPECT_EQ(bar.multiPurposeButton()->toolTip(), "Stop");
  bar.multiPurposeButton()->click();
  // A click on a disabled button does nothing in Qt, so the state has to enable the buttons first.
  // With the first flag set, state 5 enables Save; without it the table above expects Save off.
  // The same state also turns the multi-purpose button from stopping into leaving the editor.
  bar.applyState(5, true, false, false, false);
  bar.button(QStringLiteral("FileSaveBtn"))->click();
  bar.multiPurposeButton()->click();
  // The click made before setMenu() has no entry here, and the two clicks on the multi-purpose
  // button give "stop" and "stopEdit": the role at the time of the click decides.
  EXPECT_EQ(menu.calls, (QStringList{"stop", "save", "stopEdit"}));
}

TEST(ZVKToolbarPictures, AMissingPictureGivesTheTextButtonAndOneError) {
  test::LogCapture log;
  // The hidden list is shared, so it is set just around the construction of the bar and cleared
  // before the checks. The Apply button must still be without an icon after that, which shows that
  // the picture is not looked up again later.
  Pictures::setHiddenForTest({QStringLiteral("Up24")});
  ZVKToolbar bar;
  Pictures::setHiddenForTest({});
  QToolButton* apply = bar.button(QStringLiteral("SystemSendBtn"));
  EXPECT_EQ(apply->text(), "Apply");
  EXPECT_TRUE(apply->icon().isNull());
  EXPECT_EQ(log.count(QStringLiteral("Resource not found: Up24.gif")), 1);
  // The count above pins the name of the missing picture; this wider one makes sure that no other
  // picture was reported missing.
  EXPECT_EQ(log.count(QStringLiteral("Resource not found")), 1);
  EXPECT_FALSE(bar.button(QStringLiteral("SystemRetrieveBtn"))->icon().isNull());
}

// Each step changes one condition and keeps the rest, so the order of the lines is part of the
// test. Selection and hover combine into "rollselect", disabling has no picture of its own, and a
// button held down looks "selected" without being selected.
TEST(ZVKToolButtonLook, PictureFollowsEnabledSelectedHoverAndPress) {
  ZVKToolButton item(QStringLiteral("A rather long text that does not fit"), QString(), QStringLiteral("x"));
  ZVKToolPanelButton* b = item.getButton();
  EXPECT_EQ(b->pictureName(), "idle");
  b->setHoveredForTest(true);
  EXPECT_EQ(b->pictureName(), "rollover");
  b->setSelected(true);
  EXPECT_EQ(b->pictureName(), "rollselect");
  b->setHoveredForTest(false);
  EXPECT_EQ(b->pictureName(), "selected");
  b->setEnabled(false);
  EXPECT_EQ(b->pictureName(), "selected");
  b->setSelected(false);
  EXPECT_EQ(b->pictureName(), "idle");
  b->setEnabled(true);
  b->setDown(true);
  EXPECT_EQ(b->pictureName(), "selected");
  EXPECT_EQ(b->width(), 125);
  // The long text does not widen the item: the size is fixed, and the panels rely on buttons of
  // equal width.
  EXPECT_EQ(item.size(), QSize(125, 22));
}

TEST_F(MainWindowTest, PanelsRunTheirCommandsAndKeepTheSelection) {
  ZVK_GUI& gui = makeWindow();
  ZVKToolPanel* panel = gui.getZVKToolPanel();
  QStringList groups, commands;
  QObject::connect(panel->progPanel(), &ZVKToolList::navigateToGroup, [&](const QString& g) { groups << g; });
  QObject::connect(panel->startPanel(), &ZVKToolList::toolButtonPressed, [&](const QString& c) { commands << c; });
  panel->progPanel()->setAppState(5);
  panel->progPanel()->button(QStringLiteral("System Slots"))->click();
  EXPECT_EQ(groups, QStringList{"System Slots"});
  EXPECT_TRUE(panel->progPanel()->button(QStringLiteral("System Slots"))->isSelected());
  // Selecting one button releases the one before, so the first button, which the reset below
  // selects again, must be off here.
  EXPECT_FALSE(panel->progPanel()->buttons().front()->isSelected());
  panel->resetProgToolPanel();
  EXPECT_TRUE(panel->progPanel()->buttons().front()->isSelected());

  panel->selectConnectBtn();
  // The command string ends in a space, and that space is part of what is compared. Selecting the
  // button from code must also send the command, as a click would.
  EXPECT_EQ(commands, QStringList{"New Connection "});
  EXPECT_EQ(panel->startPanel()->selectedCommand(), "New Connection ");
  panel->apply(8, false);
  panel->selectAddressBtn();  // Online shown: nothing
  EXPECT_EQ(commands.size(), 1);
}

TEST_F(MainWindowTest, OverAModemTheVelloraButtonsStayDisabled) {
  ZVK_GUI& gui = makeWindow();
  ZVKOnlineToolPanel* online = gui.getZVKToolPanel()->onlinePanel();
  // The connection type has to be set before the buttons are enabled, because the enabling call
  // below is expected to leave some of them off according to it.
  app->setConnectionType(3);
  online->setButtonsEnabled(true);
  for (ZVKToolPanelButton* b : online->buttons()) {
    // The buttons concerned are recognised by the ending of their command, so one added later with
    // the same ending falls under this check too.
    const bool vellora = b->actionCommand().endsWith(QStringLiteral("VRB"));
    EXPECT_EQ(b->isEnabled(), !vellora) << b->actionCommand().toStdString();
  }
}

TEST_F(MainWindowTest, WholeStationConfigRetrieveAdvancesTheBar128PerLexerEvent) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
  ZVKStatusBar* bar = gui.getStatusBar();
  ZVKData* data = app->getZVKData();
  ZVKProgGroupPtr group = app->getProgGroup(QStringLiteral("Station Config"));
  ASSERT_TRUE(group);
  group->setGroupItemWeight(-1);
  data->setReceiveGroup(group);
  const int programs = static_cast<int>(group->getProgNumbers().size());
  ASSERT_GT(programs, 0);

  // Without online editing the bar stays hidden and lexer events change nothing.
  bar->onState(10, false);
  EXPECT_EQ(bar->stateLabel()->text(), "Retrieving Data");
  EXPECT_TRUE(bar->progressBar()->isHidden());
  bar->onLexer(false);
  EXPECT_EQ(bar->progressBar()->maximum(), 0);

  bar->onState(10, true);
  EXPECT_FALSE(bar->progressBar()->isHidden());
  for (int i = 0; i < 3; ++i) bar->onLexer(true);
  // The maximum is 128 for each program plus a fixed 2560: a group of 10 programs would give 1280
  // + 2560 = 3840. The value after three events is 256, which is 2 × 128, so one of the three adds
  // nothing.
  EXPECT_EQ(bar->progressBar()->maximum(), programs * 128 + 2560);
  EXPECT_EQ(bar->progressBar()->value(), 256);
  EXPECT_EQ(bar->progressLabel()->text(), "Station Config");

  // "System Slots" is shown as "System Ports".
  ZVKProgGroupPtr slotGroup = app->getProgGroup(QStringLiteral("System Slots"));
  // A template without this group skips the check instead of failing it.
  if (slotGroup) {
    data->setReceiveGroup(slotGroup);
    bar->onLexer(true);
    EXPECT_EQ(bar->progressLabel()->text(), "System Ports");
  }
}

TEST_F(MainWindowTest, DataErrorsAreListedAndShownOnlyInTheirStates) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  ZVKStatusBar* bar = gui.getStatusBar();
  ZVKData* data = app->getZVKData();
  data->addReceiveGroupFailed(QStringLiteral("Station Config"));
  // The markup must reach the list as plain characters, as the expected row below shows.
  data->addImportProgramFailed(QStringLiteral("<i>2101</i>"));
  data->addSendMsgFailed(QStringLiteral("1011"));
  gui.drainForTest();
  using Rows = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(bar->dataErrorRows(), (Rows{{"Station Config", "Receive failed"},
                                        {"<i>2101</i>", "Import failed"},
                                        {"1011", "Send failed"}}));
  EXPECT_FALSE(bar->errorButton()->isHidden());
  EXPECT_EQ(bar->errorButton()->toolTip(), "Errors during communication");
  bar->onState(9, false);
  EXPECT_TRUE(bar->errorButton()->isHidden());
  bar->onState(11, false);
  // No error was added since the button was hidden in state 9, so its return shows that hiding it
  // does not discard the errors.
  EXPECT_FALSE(bar->errorButton()->isHidden());
  // "No Active Session" clears the lists.
  bar->onState(4, false);
  EXPECT_TRUE(bar->errorButton()->isHidden());
  // The errors are gone from the data object itself, not just from the bar, so a later state
  // cannot bring the old ones back.
  EXPECT_FALSE(data->hasErrors());
  EXPECT_TRUE(bar->dataErrorRows().empty());
}

// The status groups' names are the engine's own: the user reads the title of the one program
// each holds, in the progress label while it is read and in the Data Errors list.
TEST_F(MainWindowTest, StatusGroupsAreShownByTheirProgramsTitle) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
  ZVKStatusBar* bar = gui.getStatusBar();
  ZVKData* data = app->getZVKData();
  // "Line Config" is the counterexample: an ordinary group must keep its own name.
  const std::vector<std::pair<QString, QString>> groups{{"Slots1200only", "Slot Status"},
                                                        {"VOIP1800only", "VOIP Status"},
                                                        {"Schedules3800only", "Schedule Status"},
                                                        {"VM4200only", "Vellora Status"},
                                                        {"Line Config", "Line Config"}};
  using Rows = std::vector<std::pair<QString, QString>>;
  Rows expected;
  for (const auto& [name, title] : groups) {
    SCOPED_TRACE(name.toStdString());
    data->addReceiveGroupFailed(name);
    expected.emplace_back(title, QStringLiteral("Receive failed"));
    ZVKProgGroupPtr group = app->getProgGroup(name);
    // The failure and its expected row are recorded before this point, so a group absent from the
    // template still has its title checked in the error list; just the progress label is skipped.
    if (!group) continue;
    data->setReceiveGroup(group);
    bar->onState(10, true);
    bar->onLexer(true);
    EXPECT_EQ(bar->progressLabel()->text(), title);
  }
  gui.drainForTest();
  EXPECT_EQ(bar->dataErrorRows(), expected);
}

TEST_F(MainWindowTest, SendProgressShowsSentOfTotalAndResetsAtTheEnd) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  ZVKStatusBar* bar = gui.getStatusBar();
  ZVKData* data = app->getZVKData();
  // With no group being received, progress is measured by the messages sent: 1 of 4 gives 25%.
  data->setReceiveGroup(nullptr);
  bar->onState(12, true);
  data->setSendMsgCount(4);
  data->setMsgSentCount(1);
  bar->onData(data, true);
  EXPECT_EQ(bar->progressBar()->maximum(), 4);
  EXPECT_EQ(bar->progressBar()->value(), 1);
  EXPECT_EQ(bar->progressText(), "25%");
  data->setMsgSentCount(4);
  bar->onData(data, true);
  EXPECT_EQ(bar->progressText(), "100%");
  // Once all four messages are counted as sent, the total goes back to 0 so that the next sending
  // starts afresh, while the text already shown stays at 100%.
  EXPECT_EQ(data->getSendMsgCount(), 0);
}

TEST(UiQueue, WorkFromOtherThreadsRunsOnTheUiThreadInArrivalOrder) {
  // Declared before the queue, so the owner is destroyed after it.
  QObject owner;
  UiQueue queue(&owner);
  QStringList done;
  std::thread worker([&]() {
    queue.post([&]() { done << "a"; });
    queue.post([&]() { done << "b"; });
  });
  worker.join();
  // After the join both pieces of work have been posted, and the empty list proves that neither
  // ran on the posting thread. The join also keeps the list from being touched by two threads at
  // once.
  EXPECT_TRUE(done.isEmpty());
  // Posted on the user-interface thread while others wait: it keeps its place.
  queue.post([&]() { done << "c"; });
  // No event loop has turned since the worker finished, so the post of "c" itself must have run
  // the waiting "a" and "b" first and then its own work.
  EXPECT_EQ(done, (QStringList{"a", "b", "c"}));
  queue.post([&]() { done << "d"; });  // nothing waiting: at once
  EXPECT_EQ(done.size(), 4);
}

}  // namespace
}  // namespace zvk
