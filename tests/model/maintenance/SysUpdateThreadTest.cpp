// The USB software update against a scripted updater on the other end of a socat pty pair.
// The updater prints its prompt, receives every entry through lrzsz rx (so each XMODEM
// block is checked by a real receiver) and then reports its check points.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include "model/ZVKData.h"
#include "model/maintenance/SysUpdateThread.h"
#include "model/maintenance/UpdatePackage.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/transport/SerialConnection.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/SessionDoubles.h"
#include "support/ScriptedUpdater.h"
#include "support/SocatPty.h"
#include "support/TempDir.h"
#include "support/UpdatePackageWriter.h"

using zvk::ChangeEvent;
using zvk::ChangeListener;
using zvk::SerialConnection;
using zvk::SerialParameters;
using zvk::SysUpdateThread;
using zvk::UpdatePackage;
using zvk::UpdateProgress;
using zvk::XferQData;
using zvk::ZVKData;
using zvk::test::PeerProcess;
using zvk::test::SessionAppState;
using zvk::test::SessionController;
using zvk::test::SocatPty;
using zvk::test::TempDir;
using zvk::test::randomData;
using zvk::test::writePackage;

namespace {

// Flips one byte inside the stored data of an entry (found by its contents).
bool damage(const QString& path, const QByteArray& entryData) {
  // Returns false if the file can't be opened, the data isn't found or the write falls short, so a
  // test can't go on with an undamaged package by mistake.
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return false;
  QByteArray all = f.readAll();
  // The search works only if the entry lies uncompressed in the archive; its first 64 bytes are
  // enough to find random data.
  const qsizetype at = all.indexOf(entryData.left(64));
  if (at < 0) return false;
  // The entry must be longer than 100 bytes, or the change would land outside its data. XOR with a
  // value other than zero is sure to change the byte.
  all[at + 100] = static_cast<char>(all[at + 100] ^ 0x5A);
  // Reading left the position at the end of the file; without going back, the changed copy would
  // be appended after the intact one.
  f.seek(0);
  return f.write(all) == all.size();
}

// Polls every 10 ms and tests the condition before the clock, so one that already holds returns at
// once. The limit is checked only between calls, so a slow condition can overrun it.
bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(10);
  }
  return true;
}

// Collects progress events, which arrive while the test's own thread is waiting. The mutex guards
// the updates; the tests read the fields without it, but only after the update thread has ended.
class ProgressRecorder : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent& event) override {
    auto* p = dynamic_cast<UpdateProgress*>(event.getSource());
    if (!p) return;
    std::lock_guard lock(m_mutex);
    // A set keeps each text once, however many blocks report it, so a run over two entries leaves
    // just two values.
    entries.insert(p->getFileEntry());
    // Overwritten by each event, so after the run it belongs to the entry sent last, while
    // maxXferred keeps the highest count over the whole run.
    lastToXfer = p->getBlocksToXfer();
    maxXferred = std::max(maxXferred, p->getBlocksXferred());
    // Runs with the mutex held, so the callback must not cause another progress event on the same
    // thread, which would lock the mutex twice. Set it before the package is queued.
    if (onBlock) onBlock(*p);
  }
  std::function<void(const UpdateProgress&)> onBlock;
  std::mutex m_mutex;
  QSet<QString> entries;
  qint64 lastToXfer = 0;
  qint64 maxXferred = 0;
};

// Joins the update thread and the scripted updater through a pty pair. A test starts the updater,
// then the thread, waits until the thread counts as connected and only then queues a package.
class SysUpdateThreadPeerTest : public testing::Test {
 protected:
  SysUpdateThreadPeerTest() {
    controller.appState = &appState;
    data.setAppState(&appState);
  }
  // Also cleans up after a test that stopped at a failed assertion. The thread is asked to stop
  // and waited for before its connection is closed, and the updater is killed only if it still
  // runs.
  ~SysUpdateThreadPeerTest() override {
    if (thread) {
      thread->disconnect();
      thread->waitForEnd(10000);
      thread->closeConnection();
    }
    if (updater.state() != QProcess::NotRunning) {
      updater.kill();
      updater.waitForFinished(2000);
    }
  }

  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without these programs
    // reports skipped tests instead of failures.
    if (SocatPty::findProgram({"socat"}).isEmpty() || SocatPty::findProgram({"rx"}).isEmpty() ||
        PeerProcess::python().isEmpty())
      GTEST_SKIP() << "socat, lrzsz rx and python3 are needed for the updater tests";
    pty = std::make_unique<SocatPty>(dir.path());
    ASSERT_TRUE(pty->waitReady()) << pty->diagnostics().toStdString();
  }

  void startUpdater(const QStringList& extra) {
    ASSERT_TRUE(zvk::test::startScriptedUpdater(updater, pty->end2(), dir.path(), extra));
  }

  // Opens the connection before starting the thread, so a port that fails to open is reported here
  // with its error text. The pause is a parameter because one test needs the drain to last longer.
  void startThread(int drainPauseMs = 20) {
    SerialParameters p(pty->end1(), 38400, SerialParameters::FLOWCONTROL_NONE, SerialParameters::FLOWCONTROL_NONE, 8,
                       SerialParameters::STOPBITS_1, SerialParameters::PARITY_NONE, 30000, std::nullopt, 0);
    serial = std::make_shared<SerialConnection>(p);
    // Short waits keep the tests quick; the limit for the first byte stays at 15 seconds, so a
    // receiver that is slow to start does not fail a transfer.
    SysUpdateThread::Timing t;
    t.promptPollMs = 10;
    t.replySettleMs = 50;
    t.parsePauseMs = 20;
    t.updateReplyMs = 100;
    t.firstBytePollMs = 20;
    t.firstByteLimitMs = 15000;
    t.xmodem.drainPauseMs = drainPauseMs;
    thread = SysUpdateThread::create(QStringLiteral("SysUpdateThread"), &data, serial, t);
    ASSERT_TRUE(thread->openConnection()) << data.getSerialErrorMsg().toStdString();
    thread->start();
  }

  // The updater's events of one kind.
  QList<QJsonObject> events(const QString& kind) const { return zvk::test::scriptedUpdaterEvents(dir.path(), kind); }
  // Reading empties the process buffer, so each call gives only what was printed since the call
  // before.
  QString updaterOutput() { return QString::fromLocal8Bit(updater.readAll()); }

  static QByteArray padded(const QByteArray& entry) { return zvk::test::rxPadded(entry); }

  // Members are destroyed from the last to the first: the thread goes before the data and
  // application state it works with, and the temporary directory outlives the pty and the updater
  // that use it.
  TempDir dir;
  SessionAppState appState;
  SessionController controller;
  ZVKData data{&controller};
  std::unique_ptr<SocatPty> pty;
  std::shared_ptr<SerialConnection> serial;
  std::shared_ptr<SysUpdateThread> thread;
  QProcess updater;
};

TEST_F(SysUpdateThreadPeerTest, SingleStagePackageArrivesWholeAndTheUpdateCompletes) {
  const QByteArray prog = randomData(5000, 1);
  const QByteArray image = randomData(8192, 2);
  const QString pkg = dir.file("update.zip");
  // readme.txt is not meant for the updater: the progress texts count two entries, and the updater
  // is told to expect two.
  ASSERT_TRUE(writePackage(pkg, {{"readme.txt", "x"}, {"usbprog", prog}, {"usbupdate.tgz", image}}));
  startUpdater({"--entries", "2"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();

  ProgressRecorder progress;
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, false, &progress)));
  // Nobody stops the thread here. It has to end by itself once the updater has reported that it is
  // done.
  ASSERT_TRUE(waitFor([&] { return !thread->isRunning(); }, 60000)) << updaterOutput().toStdString();

  EXPECT_TRUE(thread->isUpdateComplete());
  EXPECT_FALSE(thread->isUpdateFail());
  // 99 is the check point that stands for completion, so the thread must have read the updater's
  // texts to the end.
  EXPECT_EQ(thread->getCheckCount(), 99);
  EXPECT_FALSE(thread->isOpenConnection());
  EXPECT_EQ(appState.actions(), (std::vector<int>{SysUpdateThread::ACTION_XFER, SysUpdateThread::ACTION_XFER_COMPLETE}));
  // XMODEM sends whole blocks and no file length, so the received file is compared with the entry
  // filled up to its last block.
  EXPECT_EQ(dir.read("s1_0.bin"), padded(prog));
  EXPECT_EQ(dir.read("s1_1.bin"), padded(image));
  EXPECT_EQ(progress.entries, (QSet<QString>{"1 of 2", "2 of 2"}));
  // The image is the last entry: 8192 bytes in blocks of 1024 make 8.
  EXPECT_EQ(progress.lastToXfer, 8);
  EXPECT_EQ(data.getSerialErrorMsg(), QString());
}

TEST_F(SysUpdateThreadPeerTest, CheckPointsSentRightAfterTheLastEntryAreRead) {
  // The updater reports its check points and its end at once after the last entry, within
  // the sender's drain, and while the application still counts the transfer as under way
  // (when the port's data events are left to the sender).
  const QString pkg = dir.file("quick.zip");
  ASSERT_TRUE(writePackage(pkg, {{"usbprog", randomData(3000, 12)}, {"usbupdate.tgz", randomData(2000, 13)}}));
  startUpdater({"--entries", "2", "--linger", "3"});
  // The drain's last look as long as the program's own, longer than the updater's pauses
  // between its texts: every text falls within the drain.
  startThread(200);
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();
  // Set by hand, and before the package is queued, so that the state already holds when the first
  // block goes out.
  appState.state = SysUpdateThread::APP_XFER_INPROGRESS;
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, false, nullptr)));
  ASSERT_TRUE(waitFor([&] { return !thread->isRunning(); }, 60000)) << updaterOutput().toStdString();
  EXPECT_TRUE(thread->isUpdateComplete());
  EXPECT_FALSE(thread->isUpdateFail());
  EXPECT_EQ(thread->getCheckCount(), 99);
  EXPECT_EQ(events("file").size(), 2);
}

TEST_F(SysUpdateThreadPeerTest, TwoStagePackageIsSentAgainAtTheSecondPrompt) {
  // The first program is sent in both stages, but the image differs: image1 goes with the first
  // prompt and image with the second.
  const QByteArray prog1 = randomData(3000, 3);
  const QByteArray image1 = randomData(2048, 4);
  const QByteArray image = randomData(6000, 5);
  const QString pkg = dir.file("update2.zip");
  ASSERT_TRUE(writePackage(pkg, {{"usbprog1", prog1}, {"usbupdate1.tgz", image1}, {"usbupdate.tgz", image}}));
  startUpdater({"--entries", "2", "--two-stage"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();

  // The second argument marks the package as a two-stage one; the single-stage tests pass false.
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, true, nullptr)));
  ASSERT_TRUE(waitFor([&] { return !thread->isRunning(); }, 90000)) << updaterOutput().toStdString();

  EXPECT_TRUE(thread->isUpdateComplete());
  // Each stage begins with its own transfer action. The first closes with the partial one, so the
  // full completion is reported just once, at the end.
  EXPECT_EQ(appState.actions(),
            (std::vector<int>{SysUpdateThread::ACTION_XFER, SysUpdateThread::ACTION_XFER_PART_COMPLETE,
                              SysUpdateThread::ACTION_XFER, SysUpdateThread::ACTION_XFER_COMPLETE}));
  EXPECT_EQ(events("reply").size(), 2);
  EXPECT_EQ(dir.read("s1_0.bin"), padded(prog1));
  EXPECT_EQ(dir.read("s1_1.bin"), padded(image1));
  // The file names hold the stage and then the entry's index, so s2_0.bin is the first entry as
  // received after the second prompt.
  EXPECT_EQ(dir.read("s2_0.bin"), padded(prog1));
  EXPECT_EQ(dir.read("s2_1.bin"), padded(image));
}

TEST_F(SysUpdateThreadPeerTest, DamagedOrForeignPackageIsRefusedBeforeAnyBlock) {
  const QByteArray prog = randomData(5000, 6);
  const QByteArray image = randomData(9000, 7);
  const QString bad = dir.file("bad.zip");
  ASSERT_TRUE(writePackage(bad, {{"usbprog", prog}, {"usbupdate.tgz", image}}));
  // The second entry is damaged: not even the first may be sent.
  ASSERT_TRUE(damage(bad, image));
  // Shows that the damaged archive still opens and that only the check of its contents finds the
  // fault, naming the bad entry. The refusal further down thus can't come from an unreadable file.
  UpdatePackage check(bad);
  ASSERT_TRUE(check.open());
  EXPECT_FALSE(check.verifyEntries({"usbprog", "usbupdate.tgz"}));
  EXPECT_TRUE(check.errorString().contains("usbupdate.tgz")) << check.errorString().toStdString();

  startUpdater({"--entries", "1", "--linger", "1", "--rx-limit", "4"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(bad, false, nullptr)));
  // Waits for the failure action and not for the end of the thread, which the test stops itself
  // further down.
  ASSERT_TRUE(waitFor([&] { return appState.count(SysUpdateThread::ACTION_XFER_FAILED) > 0; }, 20000));

  EXPECT_EQ(appState.actions(), (std::vector<int>{SysUpdateThread::ACTION_XFER, SysUpdateThread::ACTION_SERIALERR,
                                                  SysUpdateThread::ACTION_XFER_FAILED}));
  EXPECT_TRUE(data.getSerialErrorMsg().startsWith("Transfer failure: \nPlease take the following actions: "));
  // The refused item must have left the queue, or it would be there to be taken again.
  EXPECT_EQ(data.getXferQ()->size(), 0);
  thread->disconnect();
  ASSERT_TRUE(thread->waitForEnd(10000));
  updater.waitForFinished(20000);
  // rx was waiting for the first block and never got one.
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 1) << updaterOutput().toStdString();
  // A missing rc would read as 0 and fail here too, so this also proves that the updater reported
  // a result.
  EXPECT_NE(files[0].value("rc").toInt(), 0);
  EXPECT_LE(files[0].value("size").toInt(), 0);
}

TEST_F(SysUpdateThreadPeerTest, PackageWithAnEmptyEntryFailsBeforeAnyBlock) {
  // The updater receives every entry it was given; an entry with nothing in it would leave
  // it waiting, while the transfer counted as done.
  const QString pkg = dir.file("hollow.zip");
  ASSERT_TRUE(writePackage(pkg, {{"usbprog", randomData(5000, 14)}, {"usbupdate.tgz", QByteArray()}}));
  startUpdater({"--entries", "2", "--linger", "1", "--rx-limit", "4"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, false, nullptr)));
  // Either outcome ends the wait, so a transfer wrongly counted as complete shows up in the
  // comparison of actions below instead of as a timeout.
  ASSERT_TRUE(waitFor([&] {
    return appState.count(SysUpdateThread::ACTION_XFER_FAILED) + appState.count(SysUpdateThread::ACTION_XFER_COMPLETE) >
           0;
  }, 20000));

  EXPECT_EQ(appState.actions(), (std::vector<int>{SysUpdateThread::ACTION_XFER, SysUpdateThread::ACTION_SERIALERR,
                                                  SysUpdateThread::ACTION_XFER_FAILED}));
  EXPECT_TRUE(data.getSerialErrorMsg().startsWith("Transfer failure: \nPlease take the following actions: "))
      << data.getSerialErrorMsg().toStdString();
  thread->disconnect();
  ASSERT_TRUE(thread->waitForEnd(10000));
  EXPECT_FALSE(thread->isUpdateComplete());
  updater.waitForFinished(20000);
  // Not even the entry that holds something was sent.
  const QList<QJsonObject> files = events("file");
  // The updater was told to expect two entries but reports just one receive, the first, which
  // failed for want of data.
  ASSERT_EQ(files.size(), 1) << updaterOutput().toStdString();
  EXPECT_NE(files[0].value("rc").toInt(), 0);
}

TEST_F(SysUpdateThreadPeerTest, StopInTheMiddleOfAnEntryCancelsIt) {
  const QByteArray prog = randomData(2000, 8);
  // 200 blocks of 1024 bytes, so a stop at block 6 comes long before the entry could be finished.
  const QByteArray image = randomData(200 * 1024, 9);
  const QString pkg = dir.file("big.zip");
  ASSERT_TRUE(writePackage(pkg, {{"usbprog", prog}, {"usbupdate.tgz", image}}));
  // rx may miss the CANs (it flushes its input after each ACK); it is ended after 6 s then.
  startUpdater({"--entries", "2", "--rx-limit", "6"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();

  zvk::test::LogCapture log;
  ProgressRecorder progress;
  QElapsedTimer sinceStop;
  // Called from the update's own progress report, so the stop arrives while an entry is being
  // sent. The timer is read only after the thread has ended.
  progress.onBlock = [&](const UpdateProgress& p) {
    // Testing for exactly 6 keeps later blocks from restarting the timer, and the entry text makes
    // sure that the first entry is already through.
    if (p.getFileEntry() == QLatin1String("2 of 2") && p.getBlocksXferred() == 6) {
      sinceStop.start();
      thread->requestStop();
    }
  };
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, false, &progress)));
  const bool ended = waitFor([&] { return !thread->isRunning(); }, 30000);
  // Taken before the assertion, so that a thread that does not end is reported with the last 60
  // log lines; max keeps the start from going negative when there are fewer.
  const QStringList lines = log.lines();
  ASSERT_TRUE(ended) << updaterOutput().toStdString() << lines.mid(std::max<qsizetype>(0, lines.size() - 60)).join("\n").toStdString();
  // Without this check, a stop that was never requested would leave the timer unstarted and its
  // elapsed time without meaning.
  ASSERT_TRUE(sinceStop.isValid());
  // The stop ends the thread within the XMODEM answer of the block under way, not after
  // the receiver has given up.
  EXPECT_LT(sinceStop.elapsed(), 5000);
  updater.waitForFinished(20000);

  EXPECT_FALSE(thread->isUpdateComplete());
  EXPECT_FALSE(thread->isOpenConnection());
  EXPECT_LT(progress.maxXferred, 200);
  // Only the action that started the item: a stop is no transfer failure to report.
  EXPECT_EQ(appState.actions(), (std::vector<int>{SysUpdateThread::ACTION_XFER}));
  const QList<QJsonObject> files = events("file");
  ASSERT_EQ(files.size(), 2) << updaterOutput().toStdString();
  // The entry before the stop arrived whole; only the one under way may fail.
  EXPECT_EQ(files[0].value("rc").toInt(), 0);
  // rx saw the cancel, not an end of file.
  EXPECT_NE(files[1].value("rc").toInt(), 0);
  EXPECT_NE(dir.read("s1_1.bin"), padded(image));
}

TEST_F(SysUpdateThreadPeerTest, UpdaterThatNeverPromptsOrIsCutShortLeavesTheThreadStoppable) {
  for (const char* mode : {"silent", "cut"}) {
    SCOPED_TRACE(mode);
    startUpdater({"--mode", mode, "--linger", "2"});
    startThread();
    // The wait is meant to run out: neither a silent updater nor a prompt cut short may count as a
    // connection.
    EXPECT_FALSE(waitFor([&] { return thread->isConnected(); }, 1200));
    thread->disconnect();
    EXPECT_TRUE(thread->waitForEnd(5000));
    EXPECT_FALSE(thread->isOpenConnection());
    EXPECT_TRUE(appState.actions().empty());
    // The same process object is started again in the next round, so it has to have finished
    // first; the reset below likewise clears the way for a new thread.
    updater.waitForFinished(10000);
    thread.reset();
  }
}

TEST_F(SysUpdateThreadPeerTest, UpdaterFailureEndsTheUpdateAsFailed) {
  const QString pkg = dir.file("small.zip");
  ASSERT_TRUE(writePackage(pkg, {{"usbprog", randomData(1500, 10)}, {"usbupdate.tgz", randomData(100, 11)}}));
  startUpdater({"--mode", "fail"});
  startThread();
  ASSERT_TRUE(waitFor([&] { return thread->isConnected(); }, 20000)) << updaterOutput().toStdString();
  ASSERT_TRUE(data.getXferQ()->push(std::make_shared<XferQData>(pkg, false, nullptr)));
  ASSERT_TRUE(waitFor([&] { return !thread->isRunning(); }, 60000)) << updaterOutput().toStdString();
  EXPECT_TRUE(thread->isUpdateFail());
  EXPECT_FALSE(thread->isUpdateComplete());
  // The count stays at the last check point reported, 42, and does not reach the 99 of a completed
  // update.
  EXPECT_EQ(thread->getCheckCount(), 42);
}

TEST(SysUpdateThreadTextTest, XmodemResultsNameTheirFailure) {
  EXPECT_EQ(SysUpdateThread::xferErrorText(-1), " Cancelled");
  EXPECT_EQ(SysUpdateThread::xferErrorText(-2), " Sync error");
  // -3 is the one code here without a text of its own. The other texts begin with a blank, which
  // belongs to the result.
  EXPECT_EQ(SysUpdateThread::xferErrorText(-3), "");
  EXPECT_EQ(SysUpdateThread::xferErrorText(-4), " Transmit error");
  EXPECT_EQ(SysUpdateThread::xferErrorText(-5), " EOT error");
}

TEST(UpdatePackageTest, NotAZipFileIsRefusedWithAReason) {
  TempDir dir;
  // The name ends in .zip, so only the contents can give the file away.
  dir.write("plain.zip", "this is not a zip archive");
  UpdatePackage p(dir.file("plain.zip"));
  EXPECT_FALSE(p.open());
  EXPECT_FALSE(p.errorString().isEmpty());
  // Checking entries after a failed open must simply give false.
  EXPECT_FALSE(p.verifyEntries({"usbprog"}));
  // The well-known check value of CRC-32 for these nine digits, starting from 0.
  EXPECT_EQ(UpdatePackage::crc32(0, "123456789", 9), 0xCBF43926u);
}

TEST(UpdatePackageTest, ClassifiesSingleAndTwoStagePackagesByTheirEntries) {
  TempDir dir;
  // The text is 32 bytes long, filled with blanks to 300. Its marker line starts at offset 10; the
  // case with 130 blanks in front moves it to 140, which is too late to be accepted.
  const QByteArray header = QByteArray("#!/bin/sh\n#ZVKUpdateUtility 1.0\n").leftJustified(300, ' ');
  struct Case {
    const char* name;
    QList<QPair<QString, QByteArray>> entries;
    UpdatePackage::Kind kind;
  };
  const Case cases[] = {
      {"single", {{"usbprog", header}, {"usbupdate.tgz", "img"}}, UpdatePackage::Kind::SingleStage},
      {"two", {{"usbprog1", header}, {"usbupdate1.tgz", "a"}, {"usbupdate.tgz", "b"}}, UpdatePackage::Kind::TwoStage},
      {"no_header", {{"usbprog", QByteArray(300, '#')}, {"usbupdate.tgz", "img"}}, UpdatePackage::Kind::Invalid},
      {"header_too_late", {{"usbprog", QByteArray(130, ' ') + header}, {"usbupdate.tgz", "i"}},
       UpdatePackage::Kind::Invalid},
      {"missing_image", {{"usbprog", header}}, UpdatePackage::Kind::Invalid},
      {"case_counts", {{"USBPROG", header}, {"usbupdate.tgz", "img"}}, UpdatePackage::Kind::Invalid},
      // An empty entry gives the updater nothing to receive, and it would wait for it.
      {"empty_image", {{"usbprog", header}, {"usbupdate.tgz", ""}}, UpdatePackage::Kind::Invalid},
      {"two_empty_first_image", {{"usbprog1", header}, {"usbupdate1.tgz", ""}, {"usbupdate.tgz", "b"}},
       UpdatePackage::Kind::Invalid},
      {"two_empty_image", {{"usbprog1", header}, {"usbupdate1.tgz", "a"}, {"usbupdate.tgz", ""}},
       UpdatePackage::Kind::Invalid},
  };
  for (const Case& c : cases) {
    // Each case writes a file of its own, named after the case, so no package can be mistaken for
    // an earlier one.
    const QString path = dir.file(QString::fromLatin1(c.name) + ".zip");
    ASSERT_TRUE(writePackage(path, c.entries));
    UpdatePackage p(path);
    // classify is called without open, so it has to read the file by itself. A wrong kind is
    // reported with the case's name and the remaining cases still run.
    EXPECT_EQ(p.classify(), c.kind) << c.name;
  }
}

}  // namespace
