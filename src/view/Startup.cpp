#include "view/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "controller/ZVKAdminApp.h"
#include "platform/SessionBus.h"
#include "platform/StartupHeap.h"
#include "utils/StartupTrace.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/LayOutNow.h"
#include "view/ZVKStyle.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/canvas/CanvasControl.h"
#include "view/dialogs/SlotsHardwareDlg.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {

void setLookAndFeel() {
  const QStringList styles = QStyleFactory::keys();
  const QString base = styles.contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive)
                           ? QStringLiteral("windowsvista")
                           : QStringLiteral("Fusion");
  // The application takes ownership of the style.
  QApplication::setStyle(new ZVKStyle(QStyleFactory::create(base)));

  const QStringList families = QFontDatabase::families();
  for (const QString& wanted :
       {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Gotthard")}) {
    if (!families.contains(wanted)) QFont::insertSubstitution(wanted, QStringLiteral("Liberation Sans"));
  }
  QFont sans(QStringLiteral("Microsoft Sans Serif"));
  sans.setPixelSize(11);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(11);
  // Buttons, tabs, titled borders, frames, labels, option boxes and panels.
  QApplication::setFont(sans);
  for (const char* cls : {"QPushButton", "QTabBar", "QGroupBox", "QLabel", "QMessageBox", "QRadioButton"}) {
    QApplication::setFont(sans, cls);
  }
  // Check boxes, combo boxes, text fields and areas, formatted fields, spinners and tables.
  for (const char* cls : {"QCheckBox", "QComboBox", "QLineEdit", "QTextEdit", "QPlainTextEdit",
                          "QAbstractSpinBox", "QTableView", "QHeaderView"}) {
    QApplication::setFont(arial, cls);
  }
}

FocusHandler::FocusHandler(QObject* parent) : QObject(parent) {
  connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) { handleFocusOwner(now); });
}

void FocusHandler::handleFocusOwner(QWidget* now) {
  if (auto* line = qobject_cast<QLineEdit*>(now)) {
    if (!line->isReadOnly() && line->isEnabled() && line->cursorPosition() == line->text().size()) {
      line->selectAll();
    }
  } else if (auto* edit = qobject_cast<QTextEdit*>(now)) {
    QTextCursor c = edit->textCursor();
    if (!edit->isReadOnly() && c.position() == edit->document()->characterCount() - 1) edit->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(now)) {
    QTextCursor c = plain->textCursor();
    if (!plain->isReadOnly() && c.position() == plain->document()->characterCount() - 1) plain->selectAll();
  }
}

AppUi::AppUi() : m_waker(std::make_unique<QObject>()) {}
AppUi::~AppUi() = default;

void AppUi::showErrorBox(const QString& title, const QString& message, bool withMainFrame) {
  m_firstPaintPending = false;  // the box's own event loop paints the window
  DisplayMessage::showError(withMainFrame ? m_mainFrame.get() : nullptr, title, message);
}

void AppUi::createMainWindow(ZVKAdminApp& app) {
  m_app = &app;
  auto frame = std::make_unique<ZVK_GUI>(app);
  frame->show();
  m_mainFrame = std::move(frame);
  m_firstPaintPending = true;
  // Shown: the program leaves its start state for "No Active Session".
  app.getZVKAppState()->updateState(ZVKAppState::ACTION_DATA_CLOSED);
}

void AppUi::applicationClosing() {
  m_mainFrame.reset();
  m_app = nullptr;
}

QWidget* AppUi::mainFrame() const { return m_mainFrame.get(); }

namespace {
ZVK_GUI* windowOf(const std::unique_ptr<QWidget>& frame) { return qobject_cast<ZVK_GUI*>(frame.get()); }
}  // namespace

void AppUi::updateMenus() {
  if (ZVK_GUI* gui = windowOf(m_mainFrame); gui && gui->getMenu()) gui->getMenu()->updateMenus();
}

void AppUi::releaseAllStationMappings() {
  if (ZVK_GUI* gui = windowOf(m_mainFrame)) gui->releaseAllStationMappings();
}
void AppUi::updateStationMappings(const ZVKProgItemPtr& item) {
  if (ZVK_GUI* gui = windowOf(m_mainFrame)) gui->updateStationMappings(item);
}
void AppUi::removeStationMappingByProgItemNum(const QString& progNumber) {
  if (ZVK_GUI* gui = windowOf(m_mainFrame)) gui->removeStationMappingByProgItemNum(progNumber);
}
int AppUi::getStationMappingByExtProgItem(int extension, const QString& progNumber) {
  ZVK_GUI* gui = windowOf(m_mainFrame);
  return gui ? gui->getStationMappingByExtProgItem(extension, progNumber) : -1;
}
int AppUi::getNextStationByExtProgItem(int index, const QString& progNumber) {
  ZVK_GUI* gui = windowOf(m_mainFrame);
  return gui ? gui->getNextStationByExtProgItem(index, progNumber) : -1;
}
int AppUi::getMappingNumber(int index) {
  ZVK_GUI* gui = windowOf(m_mainFrame);
  return gui ? gui->getMappingNumber(index) : -1;
}
int AppUi::getNextMappingNumber(int number, const QString& progNumber) {
  ZVK_GUI* gui = windowOf(m_mainFrame);
  return gui ? gui->getNextMappingNumber(number, progNumber) : -1;
}

void AppUi::waitForWork(const QString& what, const WorkDone& done) {
  using std::chrono::milliseconds;
  if (done(milliseconds(0))) return;
  QElapsedTimer waited;
  waited.start();
  if (std::exchange(m_firstPaintPending, false)) {
    // The window has not painted yet (the command line's file, read while the window was
    // built): a read that ends within a moment is waited for outright. Painting the empty
    // window first, to paint it again with the file a moment later, takes the processor
    // from that very read wherever the two share a core, and the window's first picture
    // then shows the file.
    // (Blocked on the work itself, the thread wakes as it ends, not at a look after.)
    if (done(milliseconds(std::max<qint64>(0, kQuietWaitMs - waited.elapsed())))) return;
  }
  // The window keeps painting and its timers keep running; the user's input waits until
  // the work is done, so that nothing starts another open or an edit meanwhile.
  QEventLoop loop;
  // (A wait within a wait, which a timer could start, gives the outer one back after.)
  QEventLoop* const outerLoop = std::exchange(m_waitLoop, &loop);
  const WorkDone* const outerDone = std::exchange(m_waitDone, &done);
  // Work that says when it is done (workDone) ends the wait then; the look every 10 ms is
  // for work that does not.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done(milliseconds(0))) loop.quit();
  });
  poll.start(10);
  ZVKStatusBar* bar = nullptr;
  QTimer::singleShot(std::max<qint64>(0, kBusyAfterMs - waited.elapsed()), &loop, [&] {
    ZVK_GUI* gui = windowOf(m_mainFrame);
    bar = gui ? gui->getStatusBar() : nullptr;
    if (bar) bar->showBusy(what);
    if (m_mainFrame) m_mainFrame->setCursor(Qt::BusyCursor);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  m_waitLoop = outerLoop;
  m_waitDone = outerDone;
  if (bar) bar->endBusy();
  if (m_mainFrame) m_mainFrame->unsetCursor();
}

void AppUi::workDone() {
  // Queued to this thread, where the wait runs: it looks again at once. A wait that already
  // ended, or none at all, leaves nothing for it to do.
  QMetaObject::invokeMethod(
      m_waker.get(),
      [this] {
        if (m_waitLoop && (*m_waitDone)(std::chrono::milliseconds(0))) m_waitLoop->quit();
      },
      Qt::QueuedConnection);
}

void AppUi::closeDialogs() {
  if (auto* gui = windowOf(m_mainFrame)) zvk::closeDialogs(gui->getSplashArea()->getDialogArea());
}

void AppUi::setCanvasState(bool reset, bool busy, const QString& screenName) {
  if (auto* gui = windowOf(m_mainFrame))
    zvk::setCanvasState(gui->getSplashArea()->getDialogArea(), reset, busy, screenName);
}

void AppUi::showHardwareCompatibility(bool showAlways, const SlotReport& report, const QString& mode) {
  auto list = [](const std::array<int, 8>& values) { return std::vector<int>(values.begin(), values.end()); };
  SlotsHardwareDlg dlg(m_mainFrame.get(), SlotsHardwareDlg::TITLE, m_app, mode, list(report.cardTypes),
                       list(report.reportedNumbers), list(report.stationNumbers), list(report.lineNumbers), showAlways);
  dlg.exec();
}

void AppUi::setCanvasStatusText(const QString& screenName, const QString& text) {
  if (auto* gui = windowOf(m_mainFrame))
    zvk::setCanvasStatusText(gui->getSplashArea()->getDialogArea(), screenName, text);
}

std::unique_ptr<ZVKAdminApp> createAndShowGUI(const QString& commandLine, AppUi& ui,
                                              std::shared_ptr<ZVKAdminApp::EarlyRead> early) {
  setLookAndFeel();
  auto app = std::make_unique<ZVKAdminApp>(commandLine, &ui, std::move(early));
  ui.eventLoopServes();
  if (!app->isInstalled()) return nullptr;
  // The window was shown, then the command line's file opened and its first page shown, in
  // this one turn of the event loop: the window's first paint comes next.
  layOutNow();
  return app;
}

int runApplication(int argc, char** argv) {
  startup::mark("main");
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  // The command line proper is read once the toolkit has taken its own options out of it.
  // Before that, the arguments as they stand name the file to read while the toolkit
  // starts: the application object takes that read only if its own command line names the
  // same file (it does unless a toolkit option was given).
  const QString beforeToolkit = ZVKAdminApp::joinArguments(args);
  platform::prepareStartupHeap();
  platform::skipHopelessSessionBus();
  std::shared_ptr<ZVKAdminApp::EarlyRead> read = ZVKAdminApp::readAheadEarly(beforeToolkit);
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZVK System Administrator 3"));
  args.clear();
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const QString text = ZVKAdminApp::joinArguments(args);

  FocusHandler focusHandler;
  AppUi ui;
  std::unique_ptr<ZVKAdminApp> app;
  int status = 0;
  // The rest of start-up runs once the event loop serves the user-interface thread.
  QTimer::singleShot(0, &qapp, [&]() {
    startup::mark("event loop");
    app = createAndShowGUI(text, ui, std::move(read));
    startup::mark("start-up done");
    startup::markProcess("process at start-up done");
    if (!app) {
      status = 1;
      QCoreApplication::exit(1);
    } else {
      app->readTemplatesAhead();
    }
  });
  const int rc = QApplication::exec();
  return status != 0 ? status : rc;
}

}  // namespace zvk
