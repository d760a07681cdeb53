/*
 * Checks the logging setup, atomic file replacement, Latin-1 conversion and the error box helper.
 * The file tests work in temporary folders and compare what is on disk afterwards. Logging and the
 * message presenter are process-wide state, so tests that change them put them back for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <log4cxx/logger.h>

#ifndef Q_OS_WIN
#include "support/FileSizeLimit.h"
#endif
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "utils/AtomicFile.h"
#include "utils/Latin1.h"
#include "utils/LoggingSetup.h"
#include "utils/widgets/DisplayMessage.h"

namespace {

TEST(LoggingSetup, RedirectsTheRFileIntoTheDocumentsFolder) {
  zvk::JavaProperties props;
  props.setProperty("log4j.appender.R.File", "logs\\admin.log");
  props.setProperty("log4j.rootLogger", "DEBUG, R");
  const auto out = zvk::log::redirectFileAppender(props, "/home/jo/Docs/");
#ifdef Q_OS_WIN
  // The folder is put in front of the configured name as it stands. On Windows the backslash is
  // already a separator; elsewhere it must become a slash, or it would be part of the file name.
  EXPECT_EQ(out.getProperty("log4j.appender.R.File"), QString("/home/jo/Docs/logs\\admin.log"));
#else
  EXPECT_EQ(out.getProperty("log4j.appender.R.File"), QString("/home/jo/Docs/logs/admin.log"));
#endif
  EXPECT_EQ(out.getProperty("log4j.rootLogger"), QString("DEBUG, R"));

  zvk::JavaProperties noR;
  noR.setProperty("log4j.rootLogger", "INFO");
  // A configuration without the R appender must not gain a File entry for it.
  EXPECT_EQ(zvk::log::redirectFileAppender(noR, "/x/").getProperty("log4j.appender.R.File"), std::nullopt);
}

TEST(LoggingSetup, ConfiguredLogLandsInTheDocumentsFolder) {
  // Separate folders for the configuration and the documents show which of the two the relative
  // log path is resolved against.
  zvk::test::TempDir install, docs;
  install.write("log4j.properties",
                "log4j.rootLogger=DEBUG, R\n"
                "log4j.appender.R=org.apache.log4j.RollingFileAppender\n"
                "log4j.appender.R.File=logs\\\\admin.log\n"
                "log4j.appender.R.layout=org.apache.log4j.PatternLayout\n"
                "log4j.appender.R.layout.ConversionPattern=%p %c - %m%n\n");
  ASSERT_TRUE(zvk::log::configureFromFile(install.file("log4j.properties"), docs.folder()));
  LOG4CXX_DEBUG(log4cxx::Logger::getLogger("LoggingSetupTest"), "hello file");
  // Configuring from the file replaced the capture appender, so without this call later tests
  // would find no captured lines.
  zvk::test::LogCapture::installGlobal();  // back to capturing for the other tests
  QFile f(docs.file("logs/admin.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("DEBUG LoggingSetupTest - hello file"));

  QString error;
  EXPECT_FALSE(zvk::log::configureFromFile(install.file("missing.properties"), docs.folder(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileWhole) {
  zvk::test::TempDir dir;
  dir.write("prefs.properties", "old=1\n");
  EXPECT_TRUE(zvk::writeFileAtomically(dir.file("prefs.properties"), "new=2\n"));
  EXPECT_EQ(dir.read("prefs.properties"), QByteArray("new=2\n"));

#ifndef Q_OS_WIN
  // A real write error, even for root: a file-size limit makes the write fail (EFBIG)
  // part way, which the file layer first reports as a short write without a reason.
  QString error;
  // Starts as true so that the check below passes only if the call itself reported failure.
  bool written = true;
  {
    // The limit of 64 bytes lies far below the 4096 to be written. The inner block ends the
    // guard's life before the results are checked.
    zvk::test::FileSizeLimit cap(64);
    ASSERT_TRUE(cap.ok());
    written = zvk::writeFileAtomically(dir.file("prefs.properties"), QByteArray(4096, 'x'), &error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, zvk::test::FileSizeLimit::reason());  // the system's reason, not "Unknown error"
  // The earlier successful write is the old content here, and it must survive in full rather than
  // be cut at 64 bytes.
  EXPECT_EQ(dir.read("prefs.properties"), QByteArray("new=2\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left behind
#endif
}

TEST(AtomicFile, TargetThatIsAFolderFails) {
  zvk::test::TempDir dir;
  QDir(dir.path()).mkdir("sub");
  EXPECT_FALSE(zvk::writeFileAtomically(dir.file("sub"), "x"));
}

TEST(Latin1, OneBytePerCharacter) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  // Each of the 256 byte values must survive the way to text and back, including NUL and 80 to 9F.
  EXPECT_EQ(zvk::text::toBytes(zvk::text::fromBytes(all)), all);
  // The euro sign has no place in Latin-1, so it becomes a single question mark and the length
  // stays one byte per character.
  EXPECT_EQ(zvk::text::toBytes(QString::fromUtf8("a\u20acb")), QByteArray("a?b"));
  // Control characters and blanks go at both ends only; the blank between a and b stays.
  EXPECT_EQ(zvk::text::trimControl(QString(" \t\x01 a b \r\n")), QString("a b"));
}

class DisplayMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording replaces the real dialog, which would wait for a user. The lambda holds this
    // fixture's pointer, so TearDown must remove it before the fixture is destroyed.
    zvk::DisplayMessage::setPresenter([this](QWidget*, const QString& title, const QString& message) {
      shown.append(title + "|" + message);
    });
  }
  void TearDown() override { zvk::DisplayMessage::setPresenter({}); }
  QStringList shown;
};

TEST_F(DisplayMessageTest, UiThreadShowsAtOnceAndEmptyShowsNothing) {
  zvk::DisplayMessage::showErrorBox(nullptr, "Line one\nLine two");
  zvk::DisplayMessage::showErrorBox(nullptr, "");
  EXPECT_EQ(shown, QStringList{"Error|Line one\nLine two"});
}

TEST_F(DisplayMessageTest, WorkerThreadPostsInOrderAndGoesOn) {
  QThread* worker = QThread::create([] {
    zvk::DisplayMessage::showErrorBox(nullptr, "first");
    zvk::DisplayMessage::showErrorBox(nullptr, "");
    zvk::DisplayMessage::showErrorBox(nullptr, "second");
  });
  worker->start();
  // The main thread runs no events while it waits here, so a worker that waited for its box to be
  // shown would run into the five-second limit.
  ASSERT_TRUE(worker->wait(5000));
  delete worker;
  EXPECT_TRUE(shown.isEmpty());  // nothing shown until the user-interface thread runs the posted boxes
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, (QStringList{"Error|first", "Error|second"}));
}

}  // namespace
