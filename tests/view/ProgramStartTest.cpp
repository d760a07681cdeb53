// The program itself, started as a user starts it: a configuration named on its command line
// opens, and the toolkit's own options never become part of that name.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "support/TempDir.h"

namespace {

// The program's own start-up moments (ZVK_STARTUP_TRACE), one text a line.
QStringList momentsIn(const QString& path) {
  QFile f(path);
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() > 4) out << QString::fromLatin1(words.mid(4).join(' '));
  }
  return out;
}

struct Start {
  QStringList moments;
  bool finished = false;  // its start-up ran to the end within the time allowed
};

// The display comes from the command line (a toolkit option among `args`) or, when
// `platform` is given, from the environment.
Start startProgram(const zvk::test::TempDir& dir, const QStringList& args, const QString& platform = QString()) {
  const QString trace = dir.file(QStringLiteral("trace"));
  QFile::remove(trace);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZVK_INSTALL_DIR"), QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR));
  env.insert(QStringLiteral("HOME"), dir.path());
  env.insert(QStringLiteral("ZVK_STARTUP_TRACE"), trace);
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(ZVK_TEST_PROGRAM), args);
  Start start;
  if (!program.waitForStarted(10000)) return start;
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired() && program.state() == QProcess::Running) {
    start.moments = momentsIn(trace);
    if (start.moments.contains(QStringLiteral("start-up done"))) {
      start.finished = true;
      break;
    }
    QThread::msleep(20);
  }
  program.kill();
  program.waitForFinished(10000);
  return start;
}

TEST(ProgramStartTest, AFileNamedOnTheCommandLineOpensAndTheToolkitsOptionsAreNotPartOfItsName) {
  zvk::test::TempDir dir;
  QFile templ(QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR) + QStringLiteral("/ZVKDefaultTemplate.zvt"));
  ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
  // A name with a blank: the command line is the arguments joined by one blank.
  dir.write(QStringLiteral("site one.zvk"), templ.readAll());

  const QStringList platform{QStringLiteral("-platform"), QStringLiteral("offscreen")};
  const Start opened = startProgram(dir, platform + QStringList{dir.file(QStringLiteral("site")), QStringLiteral("one.zvk")});
  ASSERT_TRUE(opened.finished) << opened.moments.join(u'|').toStdString();
  // Read ahead while the window was built, then opened and shown.
  EXPECT_TRUE(opened.moments.contains(QStringLiteral("file loaded ahead"))) << opened.moments.join(u'|').toStdString();
  EXPECT_TRUE(opened.moments.contains(QStringLiteral("open: read-ahead in hand")));
  EXPECT_TRUE(opened.moments.contains(QStringLiteral("open: first page shown")));

  // With no toolkit option, the file is read from before the toolkit starts, and the open
  // takes that read.
  const Start early = startProgram(dir, {dir.file(QStringLiteral("site one.zvk"))}, QStringLiteral("offscreen"));
  ASSERT_TRUE(early.finished) << early.moments.join(u'|').toStdString();
  const qsizetype started = early.moments.indexOf(QStringLiteral("read-ahead started"));
  EXPECT_TRUE(started >= 0 && started < early.moments.indexOf(QStringLiteral("event loop")))
      << early.moments.join(u'|').toStdString();
  EXPECT_TRUE(early.moments.contains(QStringLiteral("file loaded ahead")));
  EXPECT_TRUE(early.moments.contains(QStringLiteral("open: first page shown")));
  // The toolkit's options kept it from reading early: the read was made after them.
  EXPECT_FALSE(opened.moments.contains(QStringLiteral("read-ahead started")));

  // Without a file the program starts as ever, with nothing to open.
  const Start plain = startProgram(dir, platform);
  ASSERT_TRUE(plain.finished) << plain.moments.join(u'|').toStdString();
  EXPECT_TRUE(plain.moments.contains(QStringLiteral("window built")));
  EXPECT_FALSE(plain.moments.contains(QStringLiteral("template tree begins")));
  EXPECT_FALSE(plain.moments.contains(QStringLiteral("open: first page shown")));
}

}  // namespace
