// The operation-screen base: the connection line, listened programs, the hand-over of items
// to the user-interface thread, the background picture and the take-down, and how the
// dialog area drives a screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>

#include "controller/ControllerFixture.h"
#include "controller/ZVKEventRegistration.h"
#include "model/tree/ZVKProgItem.h"
#include "view/ZVKSplashArea.h"
#include "view/canvas/CanvasControl.h"
#include "view/canvas/ZVKCanvas.h"

namespace zvk {
namespace {

// Exercises screens through a recording subclass, whose counters, call list and thread pointers
// the tests read back after each step. Its create() may run many times but builds widgets only
// while isBuilt() is false, so builds and creates together tell a repeated showing from a rebuild.
// Each test makes the application first, because screens, dialog area and event registration are
// all reached through it. Tests with a worker thread join it and then turn the event loop, since
// work handed over by the worker runs only when this thread handles its events.
class TestScreen : public ZVKCanvas {
 public:
  using ZVKCanvas::ZVKCanvas;
  void create() override {
    ++creates;
    fetchMainFrame();
    setImage(imagePath);
    if (!isBuilt()) {
      auto* content = new QWidget;
      auto* label = new QLabel(QStringLiteral("Ready"), content);
      label->setObjectName(QStringLiteral("status"));
      // The content widget has no parent until this call puts it under the screen; the take-down
      // tests then find it and its label among the screen's children.
      wrapInBackgroundImage(content, getImage());
      setBuilt(true);
      ++builds;
    }
    // Registration stays outside the built check: leaving a screen unregisters it while its
    // widgets survive, so every showing has to register again.
    registerEvents();
  }
  void stateChanged(const ChangeEvent&) override {}
  void loadValues(const ZVKProgItemPtr& item) override {
    loaded.push_back(item);
    loadThread = QThread::currentThread();
  }
  void listen(const QStringList& programs) { setListenedPrograms(programs); }
  // Busy, restore and status calls share one list, so a test can compare their order as well as
  // their number.
  void setBusy(bool busy) override { calls << (busy ? "busy" : "idle"); }
  void restoreState() override { calls << "restore"; }
  void setStatusString(const QString& text) override {
    calls << "status " + text;
    statusThread = QThread::currentThread();
  }
  QStringList calls;
  QThread* statusThread = nullptr;

  QString imagePath;
  int creates = 0;
  int builds = 0;
  std::vector<ZVKProgItemPtr> loaded;
  QThread* loadThread = nullptr;
};

class ZVKCanvasTest : public test::ControllerFixture {};

TEST_F(ZVKCanvasTest, ConnectionLineFollowsTheConnectionType) {
  makeApp();
  TestScreen screen(app.get());
  app->setConnectionIPAddr(QStringLiteral("127.0.0.1"));
  // The address is set for every case but shows up only for type 2. The values -1 and 7 lie on
  // either side of the known range 1 to 3 and both give the Unknown text.
  const std::vector<std::pair<int, QString>> cases{
      {1, QStringLiteral("Connected over USB")},
      {2, QStringLiteral("Connected over Ethernet:  127.0.0.1")},
      {3, QStringLiteral("Connected over Modem  (Vellora Options Disabled)")},
      {-1, QStringLiteral("Connected over Unknown")},
      {7, QStringLiteral("Connected over Unknown")},
  };
  for (const auto& [type, text] : cases) {
    app->setConnectionType(type);
    EXPECT_EQ(screen.getConnectionString(), text) << type;
  }
}

TEST_F(ZVKCanvasTest, ListenedProgramsAreRegisteredAndUnregistered) {
  makeApp();
  ZVKEventRegistration* registration = app->getEventRegistration();
  TestScreen none(app.get());
  none.registerEvents();  // no list: nothing happens
  none.unRegisterEvents();
  EXPECT_FALSE(registration->hasWishList(QStringLiteral("1011")));

  TestScreen screen(app.get());
  screen.listen({QStringLiteral("1011"), QStringLiteral("1200")});
  screen.registerEvents();
  for (const char* number : {"1011", "1200"}) {
    const auto pages = registration->getWishPages(QString::fromLatin1(number));
    // Exactly one entry is wanted per program: 0 would mean the screen hears nothing, 2 that it
    // was entered twice.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), static_cast<ChangeListener*>(&screen)), 1) << number;
  }
  screen.unRegisterEvents();
  for (const char* number : {"1011", "1200"}) {
    const auto pages = registration->getWishPages(QString::fromLatin1(number));
    EXPECT_EQ(std::count(pages.begin(), pages.end(), static_cast<ChangeListener*>(&screen)), 0) << number;
  }
}

TEST_F(ZVKCanvasTest, SafeLoadValuesRunsOnTheUserInterfaceThread) {
  makeApp();
  TestScreen screen(app.get());
  auto first = ZVKProgItem::create(QStringLiteral("1011"));
  // No event is processed between this call and the size check, so a load that was merely queued
  // would fail here.
  screen.safeLoadValues(first);  // on the user-interface thread: at once
  ASSERT_EQ(screen.loaded.size(), 1u);
  EXPECT_EQ(screen.loadThread, QThread::currentThread());

  auto second = ZVKProgItem::create(QStringLiteral("1200"));
  // 99 is a size the list cannot reach in this test, so reading 1 later proves that the worker
  // stored its own observation.
  std::atomic<size_t> seenOnReturn{99};
  std::thread worker([&]() {
    screen.safeLoadValues(second);
    // The main thread is blocked in join() and cannot run the queued load yet, so the worker still
    // sees only the first item.
    seenOnReturn = screen.loaded.size();
  });
  worker.join();
  EXPECT_EQ(seenOnReturn.load(), 1u);  // returned before loading
  // Turning the event loop here lets the queued load run; the wait ends once the second item is in
  // the list.
  ASSERT_TRUE(waitFor([&]() { return screen.loaded.size() == 2; }, 5000));
  EXPECT_EQ(screen.loaded[1], second);
  EXPECT_EQ(screen.loadThread, QThread::currentThread());
}

TEST_F(ZVKCanvasTest, ItemPostedToAScreenThatDiedIsDropped) {
  makeApp();
  auto* screen = new TestScreen(app.get());
  std::thread worker([&]() { screen->safeLoadValues(ZVKProgItem::create(QStringLiteral("1011"))); });
  worker.join();
  // The order matters: after join() the load is still queued, the screen is deleted next, and only
  // then does the loop turn. Reaching the end without touching the deleted object is the whole
  // result.
  delete screen;
  QCoreApplication::processEvents();  // nothing runs on the dead screen
  SUCCEED();
}

TEST_F(ZVKCanvasTest, SetImageFallsBackToTheConnectPicture) {
  makeApp();
  TestScreen screen(app.get());
  // Qt tells a null string from an empty one, so both forms of "no path" are tried.
  for (const QString& path : {QString(), QStringLiteral("")}) {
    screen.setImage(path);
    EXPECT_EQ(screen.getImageAddress(), QStringLiteral("/ZVK-40 Connect Screen 3.png"));
  }
  screen.setImage(QStringLiteral("/DatabaseInitialize.png"));
  EXPECT_EQ(screen.getImageAddress(), QStringLiteral("/DatabaseInitialize.png"));
}

TEST_F(ZVKCanvasTest, PictureNeverMakesTheScreenLarger) {
  makeApp();
  TestScreen screen(app.get());
  auto* content = new QWidget;
  content->setFixedSize(200, 100);
  // The picture is ten times as wide and fifteen times as high as the 200 by 100 content, so a
  // layout that followed the picture's size would break the limits below.
  QPixmap big(2000, 1500);
  big.fill(Qt::darkBlue);
  screen.wrapInBackgroundImage(content, big);
  ASSERT_NE(screen.getPictureLabel(), nullptr);
  EXPECT_EQ(screen.getPictureLabel()->sizeHint(), QSize(1, 1));
  EXPECT_EQ(screen.getPictureLabel()->minimumSizeHint(), QSize(1, 1));
  EXPECT_LE(screen.sizeHint().width(), 200);
  EXPECT_LE(screen.minimumSizeHint().height(), 100);
  // The content lies over the picture.
  const auto children = screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Qt keeps sibling widgets in stacking order, the later ones drawn on top, so the picture needs
  // the smaller index.
  EXPECT_LT(children.indexOf(screen.getPictureLabel()), children.indexOf(content));
}

TEST_F(ZVKCanvasTest, ClearCanvasTakesTheScreenDownAndCreateBuildsAgain) {
  makeApp();
  TestScreen screen(app.get());
  screen.listen({QStringLiteral("1011")});
  app->addDataChangeListener(&screen);
  screen.create();
  EXPECT_TRUE(screen.isBuilt());
  EXPECT_FALSE(screen.findChildren<QWidget*>().isEmpty());
  screen.create();  // shown again: the controls stay
  EXPECT_EQ(screen.builds, 1);

  screen.clearCanvas();
  EXPECT_FALSE(screen.isBuilt());
  // The search covers children at every depth, so nothing of the old build is left, and the
  // picture label's pointer has to be null rather than point at a deleted widget.
  EXPECT_TRUE(screen.findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(screen.getPictureLabel(), nullptr);
  // This screen was the only one listening to 1011, so its removal leaves the program with no
  // pages at all.
  EXPECT_TRUE(app->getEventRegistration()->getWishPages(QStringLiteral("1011")).empty());

  screen.create();
  EXPECT_EQ(screen.builds, 2);
  // The label is looked up afresh by name, because the one from the first build went with the
  // take-down.
  EXPECT_NE(screen.findChild<QLabel*>(QStringLiteral("status")), nullptr);
}

TEST_F(ZVKCanvasTest, DialogAreaCreatesTheScreenItShowsAndUnregistersTheOneItLeaves) {
  makeApp();
  ZVKDialogArea area(app.get());
  auto* status = new TestScreen(app.get());
  status->listen({QStringLiteral("1011")});
  auto* other = new TestScreen(app.get());
  area.setDlg(QStringLiteral("SystemStatus"), status);
  area.setDlg(QStringLiteral("DBInit"), other);
  ZVKEventRegistration* registration = app->getEventRegistration();

  area.navigate2Dlg(QStringLiteral("SystemStatus"));
  EXPECT_EQ(status->creates, 1);
  EXPECT_EQ(registration->getWishPages(QStringLiteral("1011")).size(), 1u);
  // The area has no parent, so window() returns the area itself; the screen picks this up when
  // create() calls fetchMainFrame().
  EXPECT_EQ(status->getMainFrame(), area.window());

  area.navigate2Dlg(QStringLiteral("DBInit"));
  EXPECT_EQ(other->creates, 1);
  // Only the screen being left listens to 1011, so an empty list shows that navigating away
  // unregistered it.
  EXPECT_TRUE(registration->getWishPages(QStringLiteral("1011")).empty());
  EXPECT_TRUE(status->isBuilt());  // kept while hidden

  area.navigate2Dlg(QStringLiteral("SystemStatus"));
  // Coming back runs create() a second time, which registers again, while builds stays at 1
  // because the widgets were kept.
  EXPECT_EQ(status->creates, 2);
  EXPECT_EQ(status->builds, 1);
}

TEST_F(ZVKCanvasTest, ControllerReachesTheScreenByItsKey) {
  makeApp();
  ZVKDialogArea area(app.get());
  auto* connect = new TestScreen(app.get());
  area.setDlg(QStringLiteral("SystemConnect"), connect);
  // With the first flag set the screen is restored; otherwise the second flag is passed on as busy
  // or idle. The three calls with a valid key therefore record restore, busy, idle.
  setCanvasState(&area, true, false, QStringLiteral("SystemConnect"));
  setCanvasState(&area, false, true, QStringLiteral("SystemConnect"));
  setCanvasState(&area, false, false, QStringLiteral("SystemConnect"));
  setCanvasState(&area, true, true, QString());                   // no name: nothing
  setCanvasState(&area, true, true, QStringLiteral("NoSuchKey"));  // no screen: nothing
  // The exact list also proves that the calls with an empty name and an unknown key added nothing.
  EXPECT_EQ(connect->calls, (QStringList{"restore", "busy", "idle"}));

  std::thread worker([&]() { setCanvasStatusText(&area, QStringLiteral("SystemConnect"), QStringLiteral("Dialing")); });
  worker.join();
  // Three entries are there already, so the fourth can only be the status text sent from the
  // worker.
  ASSERT_TRUE(waitFor([&]() { return connect->calls.size() == 4; }, 5000));
  EXPECT_EQ(connect->calls.last(), QStringLiteral("status Dialing"));
  EXPECT_EQ(connect->statusThread, QThread::currentThread());
}

TEST_F(ZVKCanvasTest, ClosingTheDialogsTakesDownAllButTheConnectScreens) {
  makeApp();
  ZVKDialogArea area(app.get());
  auto* status = new TestScreen(app.get());
  auto* connect = new TestScreen(app.get());
  area.setDlg(QStringLiteral("SystemStatus"), status);
  area.setDlg(QStringLiteral("SystemConnect"), connect);
  // Both screens are created directly rather than by navigation, so both are built when the
  // dialogs close.
  status->create();
  connect->create();
  std::thread worker([&]() { closeDialogs(&area); });  // a disconnect on another thread
  worker.join();
  ASSERT_TRUE(waitFor([&]() { return !status->isBuilt(); }, 5000));
  EXPECT_TRUE(status->findChildren<QLabel*>().isEmpty());
  // Checked after the wait, when the take-down has already reached the other screen; a check right
  // after join() could pass before anything had run.
  EXPECT_TRUE(connect->isBuilt());
}

}  // namespace
}  // namespace zvk
