#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "controller/WorkAside.h"
#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/Startup.h"
#include "view/ZVKStyle.h"
#include "view/ZVK_GUI.h"

namespace {

class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    zvk::DisplayMessage::setPresenter([this](QWidget* parent, const QString& title, const QString& message) {
      boxes.append(title + "|" + message + (parent ? "|parent" : "|none"));
    });
  }
  void TearDown() override {
    zvk::DisplayMessage::setPresenter({});
  }
  zvk::test::TempDir install, home;
  zvk::test::ScopedEnv installEnv{"ZVK_INSTALL_DIR", install.path()};
  zvk::test::ScopedEnv homeEnv{"HOME", home.path()};
  QStringList boxes;
};

TEST_F(StartupFixture, ShowsTheMainFrameAndLogsToTheDocumentsFolder) {
  install.write("ZVKSysAdmin.properties", "ZVKCommPause=5\n");
  install.write("log4j.properties",
                "log4j.rootLogger=DEBUG, R\n"
                "log4j.appender.R=org.apache.log4j.RollingFileAppender\n"
                "log4j.appender.R.File=ZVKSysAdmin.log\n"
                "log4j.appender.R.layout=org.apache.log4j.PatternLayout\n"
                "log4j.appender.R.layout.ConversionPattern=%m%n\n");
  zvk::AppUi ui;
  auto app = zvk::createAndShowGUI("", ui);
  zvk::test::LogCapture::installGlobal();
  ASSERT_TRUE(app);
  auto* frame = qobject_cast<zvk::ZVK_GUI*>(ui.mainFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), "ZVK System Administrator 3");
  EXPECT_EQ(frame->size(), QSize(950, 723));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(boxes.isEmpty());

  QFile log(home.path() + "/Documents/Harlune/ZVK System Administrator 3/ZVKSysAdmin.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  for (const char* line : {"Log4jPropertyFile property = ", "ZVKCommPause property = 5",
                           "SyncTimeServerTimeout property = 4", "Lang4Ver property = 2.20",
                           "ZVKAdminApp constructor complete"}) {
    EXPECT_TRUE(text.contains(line)) << line;
  }
}

TEST_F(StartupFixture, NoInstallFolderShowsOnlyTheInstallationError) {
  installEnv.set(install.path() + "/gone");
  zvk::AppUi ui;
  auto app = zvk::createAndShowGUI("", ui);
  EXPECT_FALSE(app);
  EXPECT_EQ(ui.mainFrame(), nullptr);
  EXPECT_EQ(boxes, QStringList{"Installation Error|Registry entry for Install directory is missing.\n"
                               "Please reinstall ZVK System Administrator.|none"});
  EXPECT_TRUE(QDir(home.path()).isEmpty());
}

TEST(FocusHandler, SelectsAllOnlyForEditableFieldWithCaretAtEnd) {
  QLineEdit filled("1234");
  filled.setCursorPosition(4);
  zvk::FocusHandler::handleFocusOwner(&filled);
  EXPECT_EQ(filled.selectedText(), "1234");

  QLineEdit caretInside("1234");
  caretInside.setCursorPosition(2);
  zvk::FocusHandler::handleFocusOwner(&caretInside);
  EXPECT_FALSE(caretInside.hasSelectedText());
  EXPECT_EQ(caretInside.cursorPosition(), 2);

  QLineEdit readOnly("1234");
  readOnly.setReadOnly(true);
  readOnly.setCursorPosition(4);
  zvk::FocusHandler::handleFocusOwner(&readOnly);
  EXPECT_FALSE(readOnly.hasSelectedText());
}

// Tabs are highlighted in the program's grey-blue and push buttons keep only their narrow
// inner margins, with no platform minimum width: "OK" is as wide as its text plus 5 + 5.
TEST(LookAndFeel, TabHighlightAndButtonMargins) {
  zvk::setLookAndFeel();
  QTabBar tabs;
  tabs.ensurePolished();
  EXPECT_EQ(tabs.palette().color(QPalette::Highlight), QColor(145, 155, 156));

  QPushButton ok(QStringLiteral("OK"));
  const int frame = ok.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QSize text = ok.fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("OK"));
  EXPECT_EQ(ok.sizeHint().width(), text.width() + 5 + 5 + 2 * frame);
  EXPECT_EQ(ok.sizeHint().height(), text.height() + 2 + 2 + 2 * frame);
  EXPECT_NE(qobject_cast<zvk::ZVKStyle*>(QApplication::style()), nullptr);
}

// A look that work queues as it ends reaches only the wait under way: one left over from
// work that ended before the wait began does not end that wait early, a wait inside it does
// not take the outer one's look, and each wait ends once its own work is done.
TEST(WaitForWork, EachWaitEndsWithItsOwnWork) {
  zvk::AppUi ui;
  std::atomic<bool> innerStarted{false}, outerDone{false}, innerDone{false};
  bool innerWaited = false;
  const auto until = [](const std::atomic<bool>& flag) {
    for (int i = 0; i < 5000 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ui.workDone();  // from work that ended before this wait began
  // The outer work ends while the inner wait runs, and says so then.
  std::thread outer([&] {
    until(innerStarted);
    outerDone = true;
    ui.workDone();
  });
  QObject context;
  QTimer::singleShot(0, &context, [&] {
    std::thread inner([&] {
      until(outerDone);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      innerDone = true;
      ui.workDone();
    });
    innerStarted = true;
    ui.waitForWork(QStringLiteral("inner"), [&](std::chrono::milliseconds) { return innerDone.load(); });
    innerWaited = innerDone;
    inner.join();
  });
  ui.waitForWork(QStringLiteral("outer"), [&](std::chrono::milliseconds) { return outerDone.load(); });
  const bool outerWaited = outerDone;
  outer.join();
  EXPECT_TRUE(outerWaited) << "the outer wait ended before its work";
  EXPECT_TRUE(innerWaited) << "the inner wait ended before its work";
}

// Work run aside gives its result, or what it threw, to the caller, on the caller's thread,
// through the program's wait and the plain one alike. A work that throws ends the wait as
// one that returns does, rather than leaving the window waiting for a result that never
// comes, and the next work runs aside as before.
TEST(WaitForWork, WorkRunAsideGivesBackItsResultOrWhatItThrew) {
  struct PlainUi : zvk::IAppUi {
    void showErrorBox(const QString&, const QString&, bool) override {}
    void createMainWindow(zvk::ZVKAdminApp&) override {}
  };
  zvk::AppUi painting;
  PlainUi plain;
  for (zvk::IAppUi* ui : std::initializer_list<zvk::IAppUi*>{&painting, &plain}) {
    SCOPED_TRACE(ui == &painting ? "the program's wait" : "the plain wait");
    const std::thread::id caller = std::this_thread::get_id();
    const std::thread::id worker = zvk::runAside(*ui, QStringLiteral("Working..."), [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return std::this_thread::get_id();
    });
    EXPECT_NE(worker, caller) << "the work ran on the window's thread";
    try {
      zvk::runAside(*ui, QStringLiteral("Working..."), []() -> int {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        throw std::runtime_error("the read failed");
      });
      ADD_FAILURE() << "what the work threw did not reach the caller";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "the read failed");
    }
    EXPECT_EQ(zvk::runAside(*ui, QStringLiteral("Working..."), [] { return 7; }), 7);
  }
}

}  // namespace
