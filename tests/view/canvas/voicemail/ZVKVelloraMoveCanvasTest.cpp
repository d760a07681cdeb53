// The mailbox copy and move screen: the system's own maintenance request, and the copy that
// older systems need, a backup into a temporary file and a restore from it.
#include <QDir>
#include <QFileInfo>

#include "VelloraScreenTestSupport.h"
#include "model/voicemail/VelloraProcessing.h"
#include "view/canvas/voicemail/VelloraMoveDlg.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;

class ZVKVelloraMoveCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl.dataDir = dir.folder();
    test::mapExtension(mapping, 201, QStringLiteral("1311"), 21);  // port 20
    test::mapExtension(mapping, 202, QStringLiteral("1311"), 22);  // port 21
    test::mapExtension(mapping, 301, QStringLiteral("1315"), 1);   // port 344
  }
  std::unique_ptr<ZVKVelloraMoveCanvas> make(int version) {
    ctl.version = version;
    auto screen = std::make_unique<ZVKVelloraMoveCanvas>(VelloraContext{&ctl, &mapping, nullptr, {}});
    screen->setTickMs(2);
    screen->create();
    return screen;
  }
  static void fill(ZVKVelloraMoveCanvas& s, const QString& source, const QString& destination) {
    s.m_srcExtFld->clear();
    s.m_destExtFld->clear();
    QTest::keyClicks(s.m_srcExtFld, source);
    QTest::keyClicks(s.m_destExtFld, destination);
  }
  QStringList tempFiles() const {
    return QDir(dir.path()).entryList({ZVKVelloraMoveCanvas::tempPrefix() + "*"}, QDir::Files | QDir::Hidden);
  }
  // The system's side of both phases on one link.
  void scriptCopyPeer() {
    backupPeer.add(tarEntry('V', "20/"));
    backupPeer.add(tarEntry('G', "20/G01.VRB", pattern(2000)));
    backupPeer.add(nullBlocks(1));
    backupPeer.add(nullBlocks(1));
    ctl.host.link.setResponder([this](const QByteArray& w) {
      std::shared_ptr<VelloraProcessing> vp = ctl.getVRBProcessDlg();
      if (vp && vp->isRestore()) {
        restorePeer.vp = vp;
        return restorePeer.respond(w);
      }
      return backupPeer.respond(w);
    });
  }

  test::TempDir dir;
  test::FakeVelloraController ctl;
  VelloraStationMapping mapping;
  test::VelloraUiRecorder ui;
  test::BackupPeer backupPeer;
  test::RestorePeer restorePeer;
};

TEST_F(ZVKVelloraMoveCanvasTest, MaintenanceRequestsReportTheSystemsResult) {
  struct Case {
    QRadioButton* ZVKVelloraMoveCanvas::*button;
    QString function, opType, code, text;
  };
  const std::vector<Case> cases{
      {&ZVKVelloraMoveCanvas::m_moveBtn, "0001", "Move ", "ff", "Move Complete"},
      {&ZVKVelloraMoveCanvas::m_copyBtn, "0000", "Copy ", "22", "Copy Failed (Destination Full)"},
      {&ZVKVelloraMoveCanvas::m_copyBtn, "0000", "Copy ", "1E", "Copy Failed (Mailbox Currently in Use)"},
      {&ZVKVelloraMoveCanvas::m_eraseBtn, "0002", "Erase ", "3f", "Erase Failed (Vellora Timed Out)"},
      {&ZVKVelloraMoveCanvas::m_moveBtn, "0001", "Move ", "77", "Move Failed (Unknown)"},
  };
  auto s = make(0x34312);
  s->resize(900, 600);
  test::saveScreenshot(s.get(), "vellora-mailbox-maintenance");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    s->create();
    QTest::mouseClick(s.get()->*c.button, Qt::LeftButton);
    fill(*s, "201", "202");
    ctl.answers.push_back({true, QString()});
    ctl.requests.clear();
    QTest::mouseClick(s->actionButton(), Qt::LeftButton);
    ASSERT_EQ(ctl.requests.size(), 1u);
    EXPECT_EQ(ctl.requests[0].function, c.function);
    EXPECT_EQ(ctl.requests[0].start, c.function == "0002" ? "ffff" : "0014");
    EXPECT_EQ(ctl.requests[0].end, "0015");
    EXPECT_EQ(ctl.requests[0].options, QByteArray("\x02\x07", 2));
    EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  " + c.opType + "Mailbox in Progress");
    ctl.resultCode = c.code;
    ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().endsWith("in Progress"); }));
    EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  " + c.text);
    ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  }
}

TEST_F(ZVKVelloraMoveCanvasTest, RefusalsTimeOutsAndLostLinks) {
  auto s = make(0x31000);
  EXPECT_FALSE(s->isCopyOnly()) << "3.10.00 uses the maintenance request";
  EXPECT_FALSE(s->m_initializeBtn->isEnabled()) << "Initialize needs 3.42.05";
  fill(*s, "201", "201");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Failed (Source and Destination Must be Different)");
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  fill(*s, "201", "999");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Failed (Invalid Mailbox)");
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  EXPECT_TRUE(ctl.requests.empty());

  fill(*s, "201", "202");
  ctl.answers.push_back({false, "1c"});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Copy Failed (Rescode = 1c )");
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));

  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().endsWith("(Timed Out)"); }));
  EXPECT_EQ(ctl.stopParsingCalls, 1);
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));

  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ctl.connectCode = "FF";
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().endsWith("(Connection Lost)"); }));
}

// The Online panel stays open while the system works on a mailbox request or formats its
// card: a screen shown again meanwhile keeps saying what it waits for, and then its outcome,
// where it read "Ready" over a run still going on.
TEST_F(ZVKVelloraMoveCanvasTest, AScreenShownAgainDuringItsRequestKeepsShowingIt) {
  auto s = make(0x34312);
  fill(*s, "201", "202");
  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Copy Mailbox in Progress");
  s->create();
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Copy Mailbox in Progress");
  EXPECT_FALSE(s->m_destExtFld->isEnabled());
  ctl.resultCode = "ff";
  ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().endsWith("in Progress"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Copy Complete");

  ctl.installDir = dir.folder();
  ZVKVelloraInitCanvas init(VelloraContext{&ctl, &mapping, nullptr, {}});
  init.setTickMs(2);
  init.create();
  QTest::mouseClick(init.m_langChkBox[1], Qt::LeftButton);
  QTest::mouseClick(init.m_confirmChkBox, Qt::LeftButton);
  ctl.answers.push_back({true, QString()});  // the format request is accepted, its result never comes
  QTest::mouseClick(init.actionButton(), Qt::LeftButton);
  ASSERT_EQ(init.getStatusString(), "Vellora Initialize:  Formatting Card");
  init.create();
  EXPECT_EQ(init.getStatusString(), "Vellora Initialize:  Formatting Card");
  EXPECT_FALSE(init.m_langChkBox[1]->isEnabled());
  ASSERT_TRUE(test::settle(init, [&] { return init.getStatusString() != "Vellora Initialize:  Formatting Card"; }));
  EXPECT_EQ(init.getStatusString(), "Vellora Initialize:  Failed (Timed Out)");
}

// A mailbox request and a card format both end in the system's result code, one for every
// request, and the Online panel offers either screen while the other waits: the second
// Start is refused until the first one's result has come, so that neither screen takes the
// other's result for its own (a full card read as "Unable to Format", a format's success as
// the erase's).
TEST_F(ZVKVelloraMoveCanvasTest, AMailboxRequestAndAFormatNeverWaitForTheirResultsTogether) {
  ctl.installDir = dir.folder();
  auto s = make(0x34312);
  s->setTickMs(20);  // the mailbox request waits for 400 ms at most
  ZVKVelloraInitCanvas init(VelloraContext{&ctl, &mapping, nullptr, {}});
  init.setTickMs(20);
  init.create();
  const auto startFormat = [&] {
    if (!init.m_langChkBox[1]->isChecked()) QTest::mouseClick(init.m_langChkBox[1], Qt::LeftButton);
    if (!init.m_confirmChkBox->isChecked()) QTest::mouseClick(init.m_confirmChkBox, Qt::LeftButton);
    ASSERT_TRUE(init.actionButton()->isEnabled());
    ctl.answers.push_back({true, QString()});  // accepted, the result still to come
    QTest::mouseClick(init.actionButton(), Qt::LeftButton);
  };

  // The erase waits for its result: the format is refused, and the erase gets its own result.
  QTest::mouseClick(s->m_eraseBtn, Qt::LeftButton);
  QTest::keyClicks(s->m_destExtFld, "202");
  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Erase Mailbox in Progress");
  ASSERT_NO_FATAL_FAILURE(startFormat());
  EXPECT_EQ(init.getStatusString(), "Vellora Initialize:  Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 1u) << "a format request beside the erase's wait";
  ctl.answers.clear();
  ctl.resultCode = "31";  // the system's answer to the erase
  ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().endsWith("in Progress"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Erase Failed (File System Error)");
  ASSERT_TRUE(test::settle(init, [&] { return !init.isClearTimerRunning(); }));
  EXPECT_NE(init.getStatusString(), "Vellora Initialize:  Failed (Unable to Format)");

  // The format waits for its result: the mailbox request is refused in turn.
  ctl.resultCode.clear();
  ASSERT_NO_FATAL_FAILURE(startFormat());
  ASSERT_EQ(init.getStatusString(), "Vellora Initialize:  Formatting Card");
  ASSERT_EQ(ctl.requests.size(), 2u);
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Erase Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "a mailbox request beside the format's wait";
  ctl.resultCode = "12";  // the card could not be formatted
  ASSERT_TRUE(test::settle(init, [&] { return init.getStatusString() != "Vellora Initialize:  Formatting Card"; }));
  EXPECT_EQ(init.getStatusString(), "Vellora Initialize:  Failed (Unable to Format)");

  // Both waits are over: the mailbox request goes out again.
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  ctl.resultCode.clear();
  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Erase Mailbox in Progress");
  EXPECT_EQ(ctl.requests.size(), 3u);
  ctl.resultCode = "ff";
  ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().endsWith("in Progress"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Erase Complete");
}

TEST_F(ZVKVelloraMoveCanvasTest, InitializeForcesEveryMessageKindAndClearsTheConfiguration) {
  auto s = make(0x34205);
  QTest::mouseClick(s->m_initializeBtn, Qt::LeftButton);
  EXPECT_FALSE(s->m_srcExtFld->isEnabled());
  EXPECT_FALSE(s->m_outgoingMsgsChkBox->isEnabled());
  EXPECT_TRUE(s->m_subscriberMsgsChkBox->isChecked());
  QTest::keyClicks(s->m_destExtFld, "301");
  ctl.answers.push_back({true, QString()});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(ctl.closeDataCalls, 1);
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].function, "0003");
  EXPECT_EQ(ctl.requests[0].start, "ffff");
  EXPECT_EQ(ctl.requests[0].end, "0158");
}

TEST_F(ZVKVelloraMoveCanvasTest, OlderSystemsCopyThroughATemporaryBackupThatIsRemovedAfterwards) {
  scriptCopyPeer();
  auto s = make(0x30500);
  ASSERT_TRUE(s->isCopyOnly());
  EXPECT_FALSE(s->m_moveBtn->isEnabled());
  EXPECT_FALSE(s->m_passwordChkBox->isEnabled());
  EXPECT_TRUE(s->m_passwordChkBox->isChecked()) << "still sent";
  fill(*s, "201", "202");
  QTest::mouseClick(s->m_cleanChkBox, Qt::LeftButton);
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].kind, "backup");
  EXPECT_EQ(ctl.requests[0].start, "0014");
  EXPECT_EQ(ctl.requests[0].end, "0014");
  EXPECT_EQ(ctl.requests[0].options, QByteArray("\x03\x07", 2));
  const QString temp = s->getTempFilename();
  ASSERT_TRUE(temp.startsWith(dir.folder() + ZVKVelloraMoveCanvas::tempPrefix())) << temp.toStdString();
  EXPECT_EQ(QFileInfo(temp).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
      << "the messages and codes are for this user only";
  ASSERT_TRUE(test::settle(*s, [&] {
    return s->getStatusString() == "Vellora Mailbox Maintenance:  Restore Destination Complete";
  })) << s->getStatusString().toStdString();
  ASSERT_EQ(ctl.requests.size(), 2u);
  EXPECT_EQ(ctl.requests[1].kind, "restore");
  EXPECT_EQ(ctl.requests[1].start, "0014");
  EXPECT_EQ(ctl.requests[1].end, "0015");
  QByteArray restored;
  for (const QByteArray& w : ctl.host.link.writes())
    if (w.size() == 512) restored += w;
  EXPECT_EQ(restored, backupPeer.sent()) << "the destination gets what the source gave";
  EXPECT_TRUE(tempFiles().isEmpty());
}

// Between the halves of a copy the link is free for a moment and the Online panel offers
// the other screens: an installer who opens Vellora Backup then and presses Start while the
// copy restores is refused before anything is asked of the system. The copy keeps the link,
// hears the system's answers and ends as it would have.
TEST_F(ZVKVelloraMoveCanvasTest, ABackupStartedWhileACopyRestoresIsRefusedAndTheCopyGoesOn) {
  scriptCopyPeer();
  restorePeer.silentAfterHeaders = 0;  // the system takes its time over the first header
  ctl.timing.waitPolls = 20000;         // and the copy waits for it long enough on a busy machine
  auto s = make(0x30500);
  fill(*s, "201", "202");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  auto restoring = [&] {
    for (const QByteArray& w : ctl.host.link.writes())
      if (w.size() == 512) return true;
    return false;
  };
  ASSERT_TRUE(test::settle(*s, restoring)) << s->getStatusString().toStdString();
  const std::shared_ptr<VelloraProcessing> copy = ctl.getVRBProcessDlg();
  ASSERT_TRUE(copy && copy->isRestore());
  ASSERT_EQ(ctl.requests.size(), 2u);

  auto backup = std::make_unique<ZVKVelloraBackupCanvas>(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup->setTickMs(2);
  backup->create();
  QTest::keyClicks(backup->fileField(), QStringLiteral("monday"));
  ASSERT_TRUE(backup->actionButton()->isEnabled());
  QTest::mouseClick(backup->actionButton(), Qt::LeftButton);
  backup->drainForTest();
  EXPECT_EQ(backup->getStatusString(), "Vellora Backup:  Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "no backup request in the middle of the restore's stream";
  EXPECT_EQ(ctl.getVRBProcessDlg(), copy) << "the system's answers still reach the copy";
  EXPECT_FALSE(QFileInfo::exists(dir.file("monday.vrb")));

  // The system answers the header at last, and the copy runs to its end.
  restorePeer.silentAfterHeaders = 1 << 30;
  ASSERT_TRUE(ctl.getVRBProcessDlg());
  ctl.getVRBProcessDlg()->setStatus(VelloraProcessing::DL_CONTINUE);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().contains("Restore Destination"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Restore Destination Complete");
  ASSERT_TRUE(test::settle(*backup, [&] { return backup->actionButton()->isEnabled(); }));
  EXPECT_EQ(backup->actionButton()->text(), "Start");
}

// The other way round: a backup started on its own screen in the moment between the halves
// of a copy holds the link when the copy goes on to restore. The copy's restore is refused
// before anything is asked of the system, its temporary backup goes, and the backup keeps
// the link and the system's answers; where the restore request went out in the middle of
// the backup's stream and the copy took the registration from it.
TEST_F(ZVKVelloraMoveCanvasTest, ACopysRestoreWaitsForNoOtherTransferHoldingTheLink) {
  scriptCopyPeer();
  auto s = make(0x30500);
  s->setTickMs(100);  // the copy goes on to its restore a tick after its backup ended
  fill(*s, "201", "202");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*s, [&] {
    return s->getStatusString() == "Vellora Mailbox Maintenance:  Backup Source Complete";
  })) << s->getStatusString().toStdString();
  ASSERT_EQ(ctl.requests.size(), 1u);

  // The other backup's system is slow to send its first header.
  test::BackupPeer slow;
  slow.add(nullBlocks(1));
  slow.ignoreStarts = 1 << 30;
  ctl.timing.startIntervalPolls = 20000;
  ctl.host.link.setResponder([&](const QByteArray& w) { return slow.respond(w); });
  ZVKVelloraBackupCanvas backup(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup.setTickMs(2);
  backup.create();
  QTest::keyClicks(backup.fileField(), QStringLiteral("monday"));
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  const std::shared_ptr<VelloraProcessing> other = ctl.getVRBProcessDlg();
  ASSERT_TRUE(other && !other->isRestore()) << backup.getStatusString().toStdString();
  ASSERT_EQ(ctl.requests.size(), 2u);

  ASSERT_TRUE(test::settle(*s, [&] {
    return s->getStatusString() != "Vellora Mailbox Maintenance:  Backup Source Complete";
  }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Restore Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "a restore request in the middle of the backup's stream";
  EXPECT_EQ(ctl.getVRBProcessDlg(), other) << "the system's answers still reach the backup";
  EXPECT_TRUE(tempFiles().isEmpty());
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  EXPECT_EQ(s->actionButton()->text(), "Start");

  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(backup, [&] { return backup.getStatusString().endsWith("Cancelled"); }))
      << backup.getStatusString().toStdString();
}

// The same for the screens that send prompt files: Prompt Update and Initialize opened between
// the halves of a copy refuse their Start while the copy restores. Nothing goes out to the
// system, no card is formatted, and the copy ends as it would have.
TEST_F(ZVKVelloraMoveCanvasTest, APromptUpdateOrInitializeStartedWhileACopyRestoresIsRefusedAndTheCopyGoesOn) {
  scriptCopyPeer();
  restorePeer.silentAfterHeaders = 0;  // the system takes its time over the first header
  ctl.timing.waitPolls = 20000;         // and the copy waits for it long enough on a busy machine
  ctl.installDir = dir.folder();
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", "Not Installed"};
  // Both screens are shown while the link is free.
  ZVKVelloraUpdateCanvas update(VelloraContext{&ctl, &mapping, nullptr, {}});
  update.setTickMs(2);
  update.create();
  ZVKVelloraInitCanvas init(VelloraContext{&ctl, &mapping, nullptr, {}});
  init.setTickMs(2);
  init.create();
  auto s = make(0x30500);
  fill(*s, "201", "202");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  auto restoring = [&] {
    for (const QByteArray& w : ctl.host.link.writes())
      if (w.size() == 512) return true;
    return false;
  };
  ASSERT_TRUE(test::settle(*s, restoring)) << s->getStatusString().toStdString();
  const std::shared_ptr<VelloraProcessing> copy = ctl.getVRBProcessDlg();
  ASSERT_TRUE(copy && copy->isRestore());
  ASSERT_EQ(ctl.requests.size(), 2u);

  ASSERT_TRUE(update.chooseOperation(1, "Upgrade"));
  ASSERT_TRUE(update.actionButton()->isEnabled());
  QTest::mouseClick(update.actionButton(), Qt::LeftButton);
  update.drainForTest();
  EXPECT_EQ(update.getStatusString(), "Vellora Prompt Update:  Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "no prompt restore in the middle of the copy's stream";
  EXPECT_EQ(ctl.getVRBProcessDlg(), copy) << "the system's answers still reach the copy";

  QTest::mouseClick(init.m_langChkBox[1], Qt::LeftButton);
  QTest::mouseClick(init.m_confirmChkBox, Qt::LeftButton);
  ASSERT_TRUE(init.actionButton()->isEnabled());
  QTest::mouseClick(init.actionButton(), Qt::LeftButton);
  init.drainForTest();
  EXPECT_EQ(init.getStatusString(), "Vellora Initialize:  Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "no format request in the middle of the copy's stream";
  EXPECT_EQ(ctl.getVRBProcessDlg(), copy);

  // The system answers the header at last, and the copy runs to its end; both screens offer
  // their Start again.
  restorePeer.silentAfterHeaders = 1 << 30;
  ASSERT_TRUE(ctl.getVRBProcessDlg());
  ctl.getVRBProcessDlg()->setStatus(VelloraProcessing::DL_CONTINUE);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().contains("Restore Destination"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Restore Destination Complete");
  ASSERT_TRUE(test::settle(update, [&] { return !update.isClearTimerRunning(); }));
  EXPECT_EQ(update.actionButton()->text(), "Start");
  ASSERT_TRUE(test::settle(init, [&] { return !init.isClearTimerRunning(); }));
  EXPECT_EQ(init.actionButton()->text(), "Start");
  EXPECT_EQ(ctl.requests.size(), 2u);
}

// The mailbox, backup, restore and import screens read the numbering programs as they are
// shown, and the Vellora menu offers them while a backup runs: shown then, they keep the
// extensions already read, where the read went out in the middle of the backup's stream.
// Shown once the link is free again, they read the programs as before.
TEST_F(ZVKVelloraMoveCanvasTest, ScreensShownWhileATransferHoldsTheLinkReadNoNumberingPrograms) {
  auto s = make(0x34312);
  ZVKVelloraBackupCanvas restore(VelloraContext{&ctl, &mapping, nullptr, {}}, true);
  restore.setTickMs(2);
  ZVKVelloraImportCanvas import(VelloraContext{&ctl, &mapping, nullptr, {}});
  import.setTickMs(2);
  // The backup's system is slow to send its first header.
  test::BackupPeer slow;
  slow.add(nullBlocks(1));
  slow.ignoreStarts = 1 << 30;
  ctl.timing.startIntervalPolls = 20000;
  ctl.host.link.setResponder([&](const QByteArray& w) { return slow.respond(w); });
  ZVKVelloraBackupCanvas backup(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup.setTickMs(2);
  backup.create();
  QTest::keyClicks(backup.fileField(), QStringLiteral("monday"));
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  const std::shared_ptr<VelloraProcessing> running = ctl.getVRBProcessDlg();
  ASSERT_TRUE(running && !running->isRestore()) << backup.getStatusString().toStdString();
  ASSERT_EQ(ctl.host.state.getAppState(), IZVKAppState::APP_ONLINE_TAR);

  ctl.numberingReads.clear();
  s->create();
  restore.create();
  import.create();
  EXPECT_TRUE(std::find(ctl.numberingReads.begin(), ctl.numberingReads.end(), IZVKAppState::APP_ONLINE_TAR) ==
              ctl.numberingReads.end())
      << "the numbering programs asked for in the middle of the backup's stream";
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Ready");
  fill(*s, "201", "202");
  EXPECT_TRUE(s->actionButton()->isEnabled()) << "the extensions already read are still known";
  EXPECT_EQ(ctl.getVRBProcessDlg(), running);

  // The backup is cancelled and gives the link back; the screens read the programs again.
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(backup, [&] { return backup.getStatusString().endsWith("Cancelled"); }))
      << backup.getStatusString().toStdString();
  ctl.numberingReads.clear();
  s->create();
  restore.create();
  import.create();
  EXPECT_EQ(ctl.numberingReads.size(), 3u);
}

TEST_F(ZVKVelloraMoveCanvasTest, AFailedOrRefusedCopyLeavesNoTemporaryFileAndNoRestore) {
  auto s = make(0);
  // The backup is refused.
  fill(*s, "201", "202");
  ctl.answers.push_back({false, "0F"});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Backup Failed (Invalid Source Mailbox)");
  EXPECT_TRUE(tempFiles().isEmpty());
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));

  // The system sends a broken stream.
  ctl.host.link.setResponder([](const QByteArray& w) {
    return w == QByteArray("\x10\x01", 2) ? QByteArray(512, 'x') : QByteArray();
  });
  ctl.requests.clear();
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().contains("Backup Source Failed"); }))
      << s->getStatusString().toStdString();
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  EXPECT_EQ(ctl.requests.size(), 1u) << "no restore after a failed backup";
  EXPECT_TRUE(tempFiles().isEmpty());

  // A left-over from an earlier run is swept at start-up.
  dir.write(ZVKVelloraMoveCanvas::tempPrefix() + "abc123.vrb", "old");
  ZVKVelloraMoveCanvas::sweepTempFiles(dir.folder());
  EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ZVKVelloraMoveCanvasTest, CancelDuringTheBackupNeverRestores) {
  backupPeer.add(tarEntry('V', "20/"));
  backupPeer.add(tarEntry('G', "20/G01.VRB", pattern(2000)));
  backupPeer.answerParts = 1;
  ctl.host.link.setResponder([this](const QByteArray& w) { return backupPeer.respond(w); });
  auto s = make(0);
  fill(*s, "201", "202");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Mailbox Maintenance:  Copy Cancelled");
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString() == "Vellora Mailbox Maintenance:  Cancelled"; }));
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  EXPECT_EQ(ctl.requests.size(), 1u);
  EXPECT_TRUE(tempFiles().isEmpty());
}

// A system that falls silent at the start of the copy's backup: after twenty ticks without
// data the screen gives the backup up. The reason stays on the status line once the stopped
// backup has ended, the temporary file goes, nothing is restored and Start comes back.
TEST_F(ZVKVelloraMoveCanvasTest, ABackupTheSystemLeavesSilentEndsTimedOut) {
  backupPeer.add(tarEntry('V', "20/"));
  backupPeer.ignoreStarts = 1 << 30;      // the system never sends the first header
  ctl.timing.startIntervalPolls = 20000;  // and the backup itself would wait for it much longer
  ctl.host.link.setResponder([this](const QByteArray& w) { return backupPeer.respond(w); });
  auto s = make(0);
  fill(*s, "201", "202");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  QStringList shown;
  ASSERT_TRUE(test::settle(*s, [&] {
    if (shown.isEmpty() || shown.back() != s->getStatusString()) shown << s->getStatusString();
    return s->actionButton()->isEnabled() && s->actionButton()->text() == "Start";
  })) << shown.join(" | ").toStdString();
  EXPECT_EQ(shown.back(), "Vellora Mailbox Maintenance:  Backup Error (Timed Out)") << shown.join(" | ").toStdString();
  EXPECT_EQ(ctl.stopParsingCalls, 1);
  EXPECT_EQ(ctl.requests.size(), 1u) << "no restore after a backup given up";
  EXPECT_TRUE(tempFiles().isEmpty());
  EXPECT_EQ(ctl.host.state.getAppState(), test::FakeAppState::APP_ONLINE_ALLDATA) << "the link is free again";
}

// The dialog form of a copy's first half, which no command opens: the fields accept only
// mailboxes of programs 1311 and 1315, Copy sends the source mailbox's backup request, and
// its outcome says how it ended.
TEST_F(ZVKVelloraMoveCanvasTest, MoveDialogSendsTheSourceBackupAndRecordsItsOutcome) {
  VelloraMoveDlg dlg(VelloraContext{&ctl, &mapping, nullptr, {}}, QStringLiteral("Vellora Copy"), nullptr);
  EXPECT_EQ(dlg.size(), QSize(350, 200));
  EXPECT_EQ(dlg.getOutcome(), VelloraMoveDlg::kClosed);
  EXPECT_EQ(dlg.getTempFilename(), dir.folder() + QStringLiteral("tempBackup.vrb"));
  dlg.show();
  test::saveScreenshot(&dlg, QStringLiteral("vellora-move-dialog"));

  // A field acting or losing the focus offers Copy only with a valid mailbox in it.
  dlg.sourceField()->setText(QStringLiteral("999"));
  QTest::keyClick(dlg.sourceField(), Qt::Key_Return);
  EXPECT_FALSE(dlg.copyButton()->isEnabled());
  dlg.sourceField()->setText(QStringLiteral("301"));
  QTest::keyClick(dlg.sourceField(), Qt::Key_Return);
  EXPECT_TRUE(dlg.copyButton()->isEnabled());
  dlg.destinationField()->setText(QStringLiteral("202"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(dlg.destinationField(), &out);
  EXPECT_TRUE(dlg.copyButton()->isEnabled());

  // Refusals keep the dialog open with the system's reason.
  struct Refusal {
    const char* code;
    const char* info;
  };
  for (const Refusal& r : {Refusal{"00", "Vellora Copy failed:  Vellora folder not installed."},
                           Refusal{"0f", "Vellora Copy failed:  Invalid Mailbox number."},
                           Refusal{"", "Vellora Copy failed: "}, Refusal{"07", "Vellora Copy failed: "}}) {
    ctl.answers.push_back({false, QString::fromLatin1(r.code)});
    ui.infos.clear();
    dlg.copyButton()->click();
    EXPECT_EQ(ui.infos, QStringList{QString::fromLatin1(r.info)}) << r.code;
    EXPECT_TRUE(dlg.isVisible());
  }
  dlg.cleanBox()->setChecked(true);
  ctl.requests.clear();
  dlg.copyButton()->click();
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].kind, "backup");
  EXPECT_EQ(ctl.requests[0].start, "0158");  // extension 301: port 344
  EXPECT_EQ(ctl.requests[0].end, "0158");
  EXPECT_EQ(ctl.requests[0].options, QByteArray::fromHex("0003"));
  EXPECT_EQ(dlg.getStartMB(), "0158");
  EXPECT_EQ(dlg.getEndMB(), "0015");  // extension 202: port 21
  EXPECT_EQ(dlg.getOutcome(), VelloraMoveDlg::kAccepted);
  EXPECT_TRUE(dlg.isCleanBox());
  EXPECT_FALSE(dlg.isVisible());

  // Cancel and closing the window each say so; an empty destination is every mailbox.
  dlg.show();
  dlg.destinationField()->clear();
  dlg.cancelButton()->click();
  EXPECT_EQ(dlg.getOutcome(), VelloraMoveDlg::kCancelled);
  EXPECT_FALSE(dlg.isVisible());
  dlg.show();
  dlg.close();
  EXPECT_EQ(dlg.getOutcome(), VelloraMoveDlg::kClosed);
  dlg.show();
  ctl.answers.push_back({true, QStringLiteral("FF")});
  dlg.copyButton()->click();
  EXPECT_EQ(dlg.getEndMB(), "FFFF");
}

}  // namespace
}  // namespace zvk
