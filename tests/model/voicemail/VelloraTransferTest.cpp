// Backup, restore and import against a scripted voice-mail peer on an in-memory link: the
// codes and blocks on the wire, the files written, the outcome and its error text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/WavHdrUtil.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "VoicemailPeers.h"
#include "VoicemailTestSupport.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;
using VP = VelloraProcessing;
using test::BackupPeer;
using test::RestorePeer;

// Runs a backup on the host against the peer; the transfer once it has ended.
std::shared_ptr<VP> runBackupOn(test::FakeVelloraHost& host, BackupPeer& peer, const QString& path,
                                int waitPolls = 1000) {
  // The responder holds a reference to the peer, so the peer has to outlive the transfer. It is
  // installed, like the timing, before startTransfer, because the transfer then runs on its own
  // thread and talks to the link at once.
  host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  auto vp = VP::makeBackup(&host, path);
  VelloraTiming t = test::fastTiming();
  // Limits how long a silent peer is waited for; tests that expect a timeout pass a smaller number
  // to end sooner.
  t.waitPolls = waitPolls;
  vp->setTiming(t);
  vp->startTransfer();
  EXPECT_TRUE(test::waitComplete(*vp));
  return vp;
}

// Runs a restore or import on the host against the peer (start: the system's DL_START).
bool runRestoreOn(test::FakeVelloraHost& host, RestorePeer& peer, const std::shared_ptr<VP>& vp, bool start = true,
                  int waitPolls = 1000) {
  // Set before the start, since the peer may have to answer the first block through this transfer.
  peer.vp = vp;
  host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  VelloraTiming t = test::fastTiming();
  t.waitPolls = waitPolls;
  vp->setTiming(t);
  vp->startTransfer();
  // Without the start the restore sends nothing and ends by timing out, which the "no start" case
  // relies on.
  if (start) vp->setStarted(true);
  // Tells whether the transfer ended, not whether it worked; callers look at isSuccess for that.
  return test::waitComplete(*vp);
}

// Joins the writes of every size in the order sent, so it compares the whole wire content but no
// longer shows where one write ended.
QByteArray allWrites(const test::ScriptedLink& link) {
  QByteArray all;
  for (const QByteArray& w : link.writes()) all += w;
  return all;
}

// Gives a test its own folder and one fake host. The link remembers what was written to it, so
// tests that run several transfers build a new host for each further one, or their codes and
// blocks would mix.
class VelloraTransferTest : public ::testing::Test {
 protected:
  // Maps mailbox 301 to extension 201, which is where the "Extension 201" in the backup report
  // comes from.
  void SetUp() override { host.extensions[QStringLiteral("301")] = QStringLiteral("201"); }

  std::shared_ptr<VP> runBackup(BackupPeer& peer, const QString& path) { return runBackupOn(host, peer, path); }
  std::shared_ptr<VP> runRestore(RestorePeer& peer, std::shared_ptr<VP> vp) {
    EXPECT_TRUE(runRestoreOn(host, peer, vp));
    return vp;
  }
  // Takes file contents, stores them as r0.vrb, r1.vrb and so on, and passes the paths in that
  // order, which is the order they are sent in.
  std::shared_ptr<VP> restoreOf(const QList<QByteArray>& files, const QString& end = QStringLiteral("FFFF"),
                                const QByteArray& options = QByteArray(2, '\0')) {
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
      const QString name = QStringLiteral("r%1.vrb").arg(i);
      dir.write(name, files[i]);
      paths << dir.file(name);
    }
    return VP::makeRestore(&host, paths, QStringLiteral("0000"), end, options);
  }
  // Keeps the 512-byte writes alone, which leaves out shorter writes such as the two-byte codes.
  QByteArray written() const {
    QByteArray all;
    for (const QByteArray& w : host.link.writes())
      if (w.size() == 512) all += w;
    return all;
  }

  test::TempDir dir;
  test::FakeVelloraHost host;
};

// The two sizes cover both block cases: 1024 bytes fill two blocks exactly, while 600 bytes need
// two blocks with 424 bytes of padding.
const QByteArray kGreeting = pattern(1024, 2);
const QByteArray kMessage = pattern(600, 4);

// Seven blocks without the closing null blocks, so that callers can append another mailbox before
// they end the stream.
QByteArray mailbox301() {
  return tarEntry('V', "301/") + tarEntry('G', "301/G01.VRB", kGreeting) + tarEntry('M', "301/M0001.VRB", kMessage);
}

// ---------------------------------------------------------------- backup

TEST_F(VelloraTransferTest, BackupStoresTheStreamAndPacesTheSystem) {
  BackupPeer peer;
  peer.add(tarEntry('V', "301/"));
  peer.add(tarEntry('G', "301/G01.VRB", kGreeting));
  peer.add(tarEntry('M', "301/M0001.VRB", kMessage));
  peer.add(tarEntry('V', "408/"));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  const QString path = dir.file(QStringLiteral("vm.vrb"));
  auto vp = runBackup(peer, path);

  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  // One code is sent per part of the stream. The start code 1 brings the first header, each 2 asks
  // for one of the seven parts that follow (four headers or data runs of 301, the 408 header and
  // two null blocks), and 0xF0 confirms the end.
  EXPECT_EQ(test::tarCodes(host.link), (QList<int>{1, 2, 2, 2, 2, 2, 2, 2, 0xF0}));
  EXPECT_EQ(dir.read(QStringLiteral("vm.vrb")), peer.sent());
  EXPECT_TRUE(host.tarComm.load());
  EXPECT_EQ(host.state.actions(), (std::vector<int>{47, 48}));
  EXPECT_EQ(vp->getFileSizeMax(), 256000);
  // The null blocks count too: 1 + 3 + 3 + 1 + 2 blocks are 5120 bytes.
  EXPECT_EQ(vp->getNumBytesRead(), static_cast<quint32>(peer.sent().size()));
  const std::vector<VelloraBackupData> report = vp->getMailboxData();
  // Each V entry opens a row of the report; G and M entries are then counted in the row of their
  // mailbox, as outgoing and subscriber messages.
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].getMailboxName(), QStringLiteral("Extension 201"));
  EXPECT_EQ(report[0].getOutMsgs(), QStringLiteral("1"));
  EXPECT_EQ(report[0].getSubMsgs(), QStringLiteral("1"));
  // Mailbox 408 is not in the extension map and is reported under a fixed name, as is 400 in the
  // next test.
  EXPECT_EQ(report[1].getMailboxName(), QStringLiteral("Mbox Announce Msg"));
  EXPECT_EQ(test::runTool(QStringLiteral("tar"), {QStringLiteral("-tf"), path}).out,
            QByteArray("301/\n301/G01.VRB\n301/M0001.VRB\n408/\n"));
}

TEST_F(VelloraTransferTest, BackupStartsOnTheThirdAttempt) {
  BackupPeer peer;
  // The peer leaves two start codes unanswered, so the code 1 appears three times before the
  // stream begins.
  peer.ignoreStarts = 2;
  peer.add(tarEntry('V', "400/"));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  auto vp = runBackup(peer, dir.file(QStringLiteral("a.vrb")));
  EXPECT_TRUE(vp->isSuccess());
  EXPECT_EQ(test::tarCodes(host.link), (QList<int>{1, 1, 1, 2, 2, 0xF0}));
  EXPECT_EQ(vp->getMailboxData().at(0).getMailboxName(), QStringLiteral("Hold Msg"));
}

TEST_F(VelloraTransferTest, FailedBackupsKeepThePreviousFile) {
  // The last code tells the system why the backup stopped: 0xFF after five unanswered starts or a
  // missing header, 0xE2 when the data of an announced entry stays away, 0xE1 for a header that
  // fails its check. answerParts is the number of parts the peer delivers before it falls silent.
  const struct {
    const char* what;
    int ignoreStarts;
    int answerParts;
    bool badHeader;
    QList<int> codes;
    const char* error;
  } cases[] = {
      {"never starts", 99, 99, false, {1, 1, 1, 1, 1, 0xFF}, "Timed Out"},
      {"data stops", 0, 2, false, {1, 2, 2, 0xE2}, "Timed Out"},
      {"next header never comes", 0, 1, false, {1, 2, 0xFF}, "Timed Out"},
      {"bad header", 0, 99, true, {1, 2, 0xE1}, "Invalid Data Received"},
  };
  for (const auto& c : cases) {
    test::FakeVelloraHost fresh;
    BackupPeer peer;
    peer.ignoreStarts = c.ignoreStarts;
    peer.answerParts = c.answerParts;
    peer.add(tarEntry('V', "301/"));
    QByteArray g = tarEntry('G', "301/G01.VRB", kGreeting);
    // Changes the first name byte without touching the checksum, so the stored sum no longer fits
    // the header.
    if (c.badHeader) g[0] = 'X';
    peer.add(g);
    peer.add(nullBlocks(1));
    peer.add(nullBlocks(1));
    // An earlier backup under the same name has to survive with its content, and the folder
    // listing below shows that the failed run leaves no second file behind.
    dir.write(QStringLiteral("keep.vrb"), "previous backup");
    auto vp = runBackupOn(fresh, peer, dir.file(QStringLiteral("keep.vrb")), 200);
    EXPECT_FALSE(vp->isSuccess()) << c.what;
    EXPECT_EQ(vp->getVRBOpError(), QString::fromLatin1(c.error)) << c.what;
    EXPECT_EQ(test::tarCodes(fresh.link), c.codes) << c.what;
    EXPECT_EQ(dir.read(QStringLiteral("keep.vrb")), QByteArray("previous backup")) << c.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.vrb")}) << c.what;
  }
}

TEST_F(VelloraTransferTest, BackupWriteErrorStopsAndCancels) {
  BackupPeer peer;
  peer.add(tarEntry('V', "301/"));
  peer.add(tarEntry('G', "301/G01.VRB", pattern(8192)));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  // The file system refuses the backup past 2 KiB.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit applies to the whole process, so the old value is saved first and put back as soon
  // as the backup has ended. With SIGXFSZ ignored, a write past the limit returns an error instead
  // of killing the test.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Lowering the soft limit and leaving the hard one alone is what allows the old value to be
  // restored without privileges. The 8192-byte greeting is sure to cross 2048.
  small.rlim_cur = 2048;
  setrlimit(RLIMIT_FSIZE, &small);
  test::LogCapture log;
  auto vp = runBackup(peer, dir.file(QStringLiteral("full.vrb")));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(vp->isSuccess());
  EXPECT_EQ(vp->getVRBOpError(), QStringLiteral("Error writing backup file."));
  EXPECT_TRUE(log.contains(QStringLiteral("Error writing VRB Backup file.")));
  EXPECT_EQ(test::tarCodes(host.link).last(), 0xFF);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(VelloraTransferTest, BackupFileThatCannotBeCreated) {
  BackupPeer peer;
  peer.add(nullBlocks(1));
  auto vp = runBackup(peer, dir.file(QStringLiteral("no/such/folder/x.vrb")));
  EXPECT_FALSE(vp->isSuccess());
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Error writing backup file.")});
  // The system has already been told to start when the file turns out to be impossible to create,
  // so it has to be sent the cancel code as well.
  EXPECT_EQ(test::tarCodes(host.link), (QList<int>{1, 0xFF}));
  EXPECT_GT(host.eaten.load(), 0);
}

TEST_F(VelloraTransferTest, CancelDuringTheBackup) {
  BackupPeer peer;
  // An unanswered start keeps the backup in its opening phase, so that the cancel below meets a
  // transfer that is still running.
  peer.ignoreStarts = 99;
  peer.add(nullBlocks(1));
  host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  auto vp = VP::makeBackup(&host, dir.file(QStringLiteral("c.vrb")));
  vp->setTiming(test::fastTiming());
  vp->startTransfer();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  vp->closeDlg();
  ASSERT_TRUE(test::waitComplete(*vp));
  EXPECT_FALSE(vp->isSuccess());
  EXPECT_EQ(test::tarCodes(host.link).last(), 0xFF);
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("c.vrb"))));
}

// A Cancel that stops the reader after the last block but before the system has been told
// the backup is complete: the stream was dropped, so the backup must not count as done.
TEST_F(VelloraTransferTest, CancelJustBeforeTheCompleteCodeIsNoSuccessWithoutAFile) {
  BackupPeer peer;
  peer.add(tarEntry('V', "301/"));
  peer.add(tarEntry('G', "301/G01.VRB", kGreeting));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  const QString path = dir.file(QStringLiteral("end.vrb"));
  auto vp = VP::makeBackup(&host, path);
  // runBackup is not used here because the responder needs the transfer itself. Cancelling from
  // inside the write of the complete code hits the same moment on every run, with no sleep to
  // tune.
  host.link.setResponder([&peer, &vp](const QByteArray& w) {
    if (w == QByteArray("\x10\xF0", 2)) vp->closeDlg();  // Cancel lands here, on the backup's own thread
    return peer.respond(w);
  });
  vp->setTiming(test::fastTiming());
  vp->startTransfer();
  ASSERT_TRUE(test::waitComplete(*vp));
  // Proves that the cancel point was reached; without it the checks below could pass on a backup
  // that had failed earlier.
  ASSERT_TRUE(test::tarCodes(host.link).contains(0xF0));
  EXPECT_EQ(vp->isSuccess(), QFile::exists(path)) << "a backup counted as done holds its file";
  EXPECT_FALSE(QFile::exists(path));
}

// ---------------------------------------------------------------- restore

TEST_F(VelloraTransferTest, RestoreSendsHeadersDataAndOnePairOfEndBlocks) {
  RestorePeer peer;
  const QByteArray file = tarEntry('V', "301/") + tarEntry('G', "301/G01.VRB", kMessage) + nullBlocks();
  auto vp = runRestore(peer, restoreOf({file}));
  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  EXPECT_EQ(written(), file);  // header, header, two data blocks, two null blocks
  // This counter is not the length of the stream: six blocks, 3072 bytes, go out and 1536 are
  // counted.
  EXPECT_EQ(vp->getNumBytesRetored(), 3u * 512);
  EXPECT_EQ(host.state.actions(), (std::vector<int>{47, 48}));

  // Two files go as one stream with one pair of end blocks.
  test::FakeVelloraHost two;
  RestorePeer peer2;
  const QByteArray second = tarEntry('V', "302/") + tarEntry('M', "302/M1.VRB", kGreeting) + nullBlocks();
  dir.write("f1.vrb", file);
  dir.write("f2.vrb", second);
  auto vp2 = VP::makeRestore(&two, {dir.file("f1.vrb"), dir.file("f2.vrb")}, "0000", "ffff", QByteArray(2, '\0'));
  ASSERT_TRUE(runRestoreOn(two, peer2, vp2));
  EXPECT_TRUE(vp2->isSuccess());
  // Both files lose their own 1024 bytes of end blocks, and one pair closes the joined stream. A
  // pair left in the middle would end the restore for the system before the second file.
  EXPECT_EQ(allWrites(two.link), file.left(file.size() - 1024) + second.left(second.size() - 1024) + nullBlocks());
}

// A Cancel that arrives once the system has answered the restore's end blocks with
// DL_COMPLETE comes too late to stop anything: every message was sent and taken.
TEST_F(VelloraTransferTest, CancelAfterTheSystemConfirmedTheEndLeavesTheRestoreComplete) {
  RestorePeer peer;
  auto vp = restoreOf({mailbox301() + nullBlocks()});
  peer.vp = vp;
  int endBlocks = 0;
  host.link.setResponder([&](const QByteArray& w) {
    // The peer answers before closeDlg runs, so the confirmation of the second end block is
    // already there when the cancel arrives.
    const QByteArray answer = peer.respond(w);
    if (w == QByteArray(512, '\0') && ++endBlocks == 2) vp->closeDlg();  // on the restore's own thread
    return answer;
  });
  vp->setTiming(test::fastTiming());
  vp->startTransfer();
  vp->setStarted(true);
  ASSERT_TRUE(test::waitComplete(*vp));
  ASSERT_EQ(endBlocks, 2);
  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  // The mailbox holds one greeting and one message, and both count as restored.
  EXPECT_EQ(vp->getTotalOutMsg() + vp->getTotalSubMsg(), 2);
  EXPECT_FALSE(allWrites(host.link).contains(QByteArray(512, '\x11'))) << "no cancel blocks after the end";
}

TEST_F(VelloraTransferTest, RestoreFollowsTheSystemsSkips) {
  // A second mailbox follows the first to show where sending resumes after a skip.
  const QByteArray file = mailbox301() + tarEntry('V', "302/") + tarEntry('G', "302/G01.VRB", kMessage) + nullBlocks();
  {
    RestorePeer peer;
    peer.headerAnswer = [](const QString& name, char) {
      return name == "301/G01.VRB" ? VP::DL_SKIP_EXISTS : VP::DL_CONTINUE;
    };
    auto vp = runRestore(peer, restoreOf({file}));
    EXPECT_TRUE(vp->isSuccess());
    // The header of the declined greeting has gone out by the time the answer arrives, so just its
    // 1024 data bytes are missing; the message of the same mailbox is sent as usual.
    const QByteArray expected = tarEntry('V', "301/") + tar::buildHeader('G', "301/G01.VRB", 1024, 0) +
                                tarEntry('M', "301/M0001.VRB", kMessage) + tarEntry('V', "302/") +
                                tarEntry('G', "302/G01.VRB", kMessage) + nullBlocks();
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(vp->getTotalSkipOutMsg(), 1);
    // The skipped greeting still counts in its mailbox's report.
    EXPECT_EQ(vp->getMailboxData().at(0).getOutMsgs(), QStringLiteral("1"));
  }
  {
    test::FakeVelloraHost fresh;
    RestorePeer peer;
    peer.headerAnswer = [](const QString& name, char) { return name == "301/" ? VP::DL_SKIP_MBNOTFOUND : VP::DL_CONTINUE; };
    dir.write("mb.vrb", file);
    auto vp = VP::makeRestore(&fresh, {dir.file("mb.vrb")}, "0000", "FFFF", QByteArray(2, '\0'));
    ASSERT_TRUE(runRestoreOn(fresh, peer, vp));
    // Declining the mailbox entry drops everything below it: neither the headers nor the data of
    // its greeting and message are sent, and the stream goes on with 302.
    EXPECT_EQ(allWrites(fresh.link), tarEntry('V', "301/") + tarEntry('V', "302/") + tarEntry('G', "302/G01.VRB", kMessage) + nullBlocks());
  }
}

TEST_F(VelloraTransferTest, RestoreStopsAtTheEndMailbox) {
  // Mailbox 409 lies past 0198 (408); 0100 (256) lies before both. An end holding a
  // lower-case "f" ("All Stations" 007f, port 15 000f, ffff) or "FFFF" sets no end.
  const struct {
    const char* end;
    // With the options 02 00 the whole file is sent although the end is 0198, so the end mailbox
    // depends on the options too.
    QByteArray options;
    bool stops;
  } cases[] = {{"0198", QByteArray(2, '\0'), true},
               {"0100", QByteArray(2, '\0'), true},
               {"007f", QByteArray(2, '\0'), false},
               {"000f", QByteArray(2, '\0'), false},
               {"ffff", QByteArray(2, '\0'), false},
               {"FFFF", QByteArray(2, '\0'), false},
               {"0198", QByteArray("\x02\x00", 2), false}};
  const QByteArray file = tarEntry('V', "400/") + tarEntry('V', "409/") + tarEntry('G', "409/G01.VRB", kMessage) + nullBlocks();
  for (const auto& c : cases) {
    test::FakeVelloraHost fresh;
    RestorePeer peer;
    dir.write("e.vrb", file);
    auto vp = VP::makeRestore(&fresh, {dir.file("e.vrb")}, "0000", c.end, c.options);
    ASSERT_TRUE(runRestoreOn(fresh, peer, vp)) << c.end;
    // Reaching the end mailbox is a normal finish and counts as success, even though cancel blocks
    // are what stop the system.
    EXPECT_TRUE(vp->isSuccess()) << c.end;
    const QByteArray all = allWrites(fresh.link);
    if (c.stops) {
      // 0100 is already past 400: nothing but the cancel blocks.
      const QByteArray head = QByteArray(c.end) == "0198" ? tarEntry('V', "400/") : QByteArray();
      // 400 is not past 408 and is sent, 409 is past it and is replaced by two 512-byte cancel
      // blocks.
      EXPECT_EQ(all, head + QByteArray(1024, '\x11')) << c.end;
    } else {
      EXPECT_EQ(all, file) << c.end;
    }
  }
}

TEST_F(VelloraTransferTest, RestoreFailures) {
  // Six blocks, which fixes where the cuts fall: 512 * 3 ends after the first of two data blocks,
  // dropping 1024 bytes removes the end blocks, and 700 bytes end 188 bytes into the second
  // header.
  const QByteArray good = tarEntry('V', "301/") + tarEntry('G', "301/G01.VRB", kGreeting) + nullBlocks();
  const struct {
    const char* what;
    QList<QByteArray> files;
    // The number of headers the peer answers before it goes silent; 99 is more than any of these
    // files has, so there it never does.
    int silentAfterHeaders;
    int dataAnswer;
    bool start;
    const char* error;
    // Cancel blocks are expected when the sending side gives up in mid-stream. They are absent
    // when the system itself reported the error or never started the restore.
    bool cancelBlocks;
  } cases[] = {
      {"cut-short file", {good.left(512 * 3)}, 99, VP::DL_CONTINUE, true, "Invalid File Data", true},
      {"file without end blocks", {good.left(good.size() - 1024)}, 99, VP::DL_CONTINUE, true, "Invalid File Data", true},
      {"bad header in the file", {QByteArray(512, 'x') + nullBlocks()}, 99, VP::DL_CONTINUE, true, "Invalid File Data", true},
      {"silent system", {good}, 1, VP::DL_CONTINUE, true, "Timed Out", true},
      {"card full", {good}, 99, VP::DL_ERROR_MEDIA, true, "Vellora Card Error - May be Full", false},
      {"no start", {good}, 99, VP::DL_CONTINUE, false, "Timed Out", false},
      {"later file fails", {good, good.left(700)}, 99, VP::DL_CONTINUE, true, "Invalid File Data", true},
  };
  for (const auto& c : cases) {
    test::FakeVelloraHost fresh;
    RestorePeer peer;
    peer.silentAfterHeaders = c.silentAfterHeaders;
    peer.dataAnswer = c.dataAnswer;
    QStringList paths;
    for (int i = 0; i < c.files.size(); ++i) {
      dir.write(QStringLiteral("f%1.vrb").arg(i), c.files[i]);
      paths << dir.file(QStringLiteral("f%1.vrb").arg(i));
    }
    auto vp = VP::makeRestore(&fresh, paths, "0000", "FFFF", QByteArray(2, '\0'));
    ASSERT_TRUE(runRestoreOn(fresh, peer, vp, c.start, 200)) << c.what;
    EXPECT_FALSE(vp->isSuccess()) << c.what;
    EXPECT_EQ(vp->getVRBOpError(), QString::fromLatin1(c.error)) << c.what;
    // The writes are looked at one by one, not joined, because the check depends on the last block
    // sent.
    const QList<QByteArray> writes = fresh.link.writes();
    const bool cancelled = writes.size() >= 2 && writes.last() == QByteArray(512, '\x11');
    EXPECT_EQ(cancelled, c.cancelBlocks) << c.what;
    if (!c.start) {
      EXPECT_TRUE(writes.isEmpty()) << c.what;
    }
    // The completion action comes last after a failure as well, so whoever waits for it is not
    // left waiting.
    EXPECT_EQ(fresh.state.actions().back(), IZVKAppState::ACTION_TAR_COMPLETE) << c.what;
  }
}

TEST_F(VelloraTransferTest, RestoreLinkLossIsAFailure) {
  RestorePeer peer;
  // The link begins to refuse writes while the restore is under way, so the loss shows up in the
  // sender and not in a missing answer.
  host.link.failWritesFrom(2);
  auto vp = runRestore(peer, restoreOf({mailbox301() + nullBlocks()}));
  EXPECT_FALSE(vp->isSuccess());
  EXPECT_EQ(vp->getVRBOpError(), QStringLiteral("Lost connection to ZVK"));
  // The loss is reported twice, as the transfer's own error text and as a link error to the host,
  // which is also asked to disconnect.
  EXPECT_EQ(host.serialError, QStringLiteral("Ethernet Error  -  Failed Writing to Socket"));
  EXPECT_TRUE(host.disconnected.load());
  const std::vector<int> actions = host.state.actions();
  EXPECT_NE(std::find(actions.begin(), actions.end(), IZVKAppState::ACTION_SERIALERR), actions.end());
}

TEST_F(VelloraTransferTest, ImportSendsTheConvertedRecording) {
  const QString wav = dir.file(QStringLiteral("greeting.wav"));
  // Makes 1000 samples of a tone, one u-law byte each, so the recording is 1000 bytes and does not
  // fill its last block.
  ASSERT_EQ(test::runTool(QStringLiteral("sox"), {"-r", "8000", "-n", "-r", "8000", "-e", "u-law", "-b", "8", "-c", "1", wav, "synth",
                                                  "1000s", "sine", "300"})
                .exitCode,
            0);
  RestorePeer peer;
  host.connectionType = IVelloraHost::CONNECTION_USB;
  // The mailbox is given in hexadecimal: 012d is 301, the folder of the entry name.
  auto vp = runRestore(peer, VP::makeImport(&host, wav, "012d", VP::FILETYPE_WAV, "301/G01.VRB"));
  EXPECT_TRUE(vp->isSuccess()) << vp->getVRBOpError().toStdString();
  qint64 frames = 0;
  auto audio = WavHdrUtil::openAudio(wav, &frames);
  QByteArray expected;
  // The expected stream comes from the same conversion run directly into a byte array, so this
  // test checks the sending and not the conversion.
  WavHdrUtil::parseWavDataFile(*audio, [&](const QByteArray& b) { expected += b; }, "301/G01.VRB", 0, frames);
  const QByteArray sent = written();
  // Sizes are asserted first, since the comparison below leaves out the first 1024 bytes and would
  // not notice a difference there.
  ASSERT_EQ(sent.size(), expected.size());
  EXPECT_EQ(sent.mid(1024), expected.mid(1024));  // the headers carry the file's own time
  EXPECT_EQ(vp->getNumBytesRetored(), 0u);       // an import reports no restored bytes
  EXPECT_EQ(vp->getFileSizeMax(), 3072);
}

// An import is one recording: when the system declines it (the greeting's own entry or its
// mailbox), nothing was imported and the import has failed, though the stream ends as usual.
TEST_F(VelloraTransferTest, AnImportTheSystemDeclinesIsAFailure) {
  const QString wav = dir.file(QStringLiteral("declined.wav"));
  ASSERT_EQ(test::runTool(QStringLiteral("sox"), {"-r", "8000", "-n", "-r", "8000", "-e", "u-law", "-b", "8", "-c", "1", wav, "synth",
                                                  "1000s", "sine", "300"})
                .exitCode,
            0);
  // Five codes decline the greeting's own entry and two decline its mailbox, so both points at
  // which the system can refuse are covered.
  const struct {
    const char* what;
    const char* entry;
    int code;
  } cases[] = {
      {"greeting exists", "301/G01.VRB", VP::DL_SKIP_EXISTS},
      {"invalid file name", "301/G01.VRB", VP::DL_SKIP_INVFILENAME},
      {"file type not supported", "301/G01.VRB", VP::DL_SKIP_FILETYPE_NOTSUPPORTED},
      {"invalid folder", "301/G01.VRB", VP::DL_SKIP_INVALID_DIR},
      {"cannot create", "301/G01.VRB", VP::DL_SKIP_CREATE_ERR},
      {"mailbox not found", "301/", VP::DL_SKIP_MBNOTFOUND},
      {"mailbox not required", "301/", VP::DL_SKIP_NOTREQ},
  };
  for (const auto& c : cases) {
    test::FakeVelloraHost fresh;
    RestorePeer peer;
    const QString declined = QString::fromLatin1(c.entry);
    const int code = c.code;
    // The name and code are captured by value and any other entry is accepted, so a case meets
    // exactly one refusal.
    peer.headerAnswer = [declined, code](const QString& name, char) {
      return name == declined ? code : VP::DL_CONTINUE;
    };
    auto vp = VP::makeImport(&fresh, wav, "012d", VP::FILETYPE_WAV, "301/G01.VRB");
    ASSERT_TRUE(runRestoreOn(fresh, peer, vp)) << c.what;
    // The same skip codes leave a restore successful, as in RestoreFollowsTheSystemsSkips; for an
    // import the declined entry was all there was to send.
    EXPECT_FALSE(vp->isSuccess()) << c.what;
    EXPECT_EQ(vp->getVRBOpError(), QStringLiteral("Declined by System")) << c.what;
    // The stream still ends with its two zero blocks, as after any skipped entry.
    EXPECT_EQ(fresh.link.writes().last(), QByteArray(512, '\0')) << c.what;
  }
}

}  // namespace
}  // namespace zvk
