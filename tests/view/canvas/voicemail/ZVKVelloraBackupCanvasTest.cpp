// The voice-mail backup and restore screens against scripted voice-mail peers.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableWidget>

#include "VelloraScreenTestSupport.h"
#include "model/voicemail/VelloraProcessing.h"
#include "view/canvas/voicemail/VelloraBackupDlg.h"
#include "view/canvas/voicemail/VelloraBackupReportDlg.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;
using Grid = VelloraMailboxGrid;

// Drives the backup and restore forms of one screen class through its widgets, while a fake
// controller records the requests and scripted peers play the far end of the link. A typical test
// installs a responder or queues a refusal, shows the screen, types a file name and clicks the
// button, then lets events run until the status line gives the outcome. The results are read from
// that line, the recorded requests and the files in a temporary folder. The responder or refusal
// has to be in place before the click, because the click itself sends the request. The last test
// takes the same controller through the separate dialog form.
class ZVKVelloraBackupCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl.dataDir = dir.folder();
    // The ports return as four hex digits in the request ranges tested below: port 20 is 0014 and
    // port 360 is 0168. Port 364 is 016c, which matters for the built-in auto attendant.
    test::mapExtension(mapping, 201, QStringLiteral("1311"), 21);  // port 20
    test::mapExtension(mapping, 501, QStringLiteral("1317"), 1);   // port 360
    test::mapExtension(mapping, 505, QStringLiteral("1317"), 5);   // port 364
  }
  // create() is what showing the screen amounts to: it fills in the folder and sets the initial
  // choices, and tests call it again to show the screen once more. The context points at fixture
  // members, which outlive a screen held by the test body.
  std::unique_ptr<ZVKVelloraBackupCanvas> make(bool restore) {
    auto screen = std::make_unique<ZVKVelloraBackupCanvas>(VelloraContext{&ctl, &mapping, nullptr, {}}, restore);
    screen->setTickMs(2);
    screen->create();
    return screen;
  }
  // What the user does: types a name into the file field and presses the button.
  static void typeFile(ZVKVelloraBackupCanvas& s, const QString& name) {
    // create() leaves the folder in the field, so it is cleared first. A bare name still ends up
    // in that folder: "monday" becomes monday.vrb there.
    s.fileField()->clear();
    QTest::keyClicks(s.fileField(), name);
  }

  test::TempDir dir;
  test::FakeVelloraController ctl;
  VelloraStationMapping mapping;
  test::VelloraUiRecorder ui;
};

TEST_F(ZVKVelloraBackupCanvasTest, BackupWritesTheSystemsStreamAndReportsTheMailboxes) {
  test::BackupPeer peer;
  peer.add(tarEntry('V', "20/"));
  peer.add(tarEntry('G', "20/G01.VRB", pattern(1500)));
  peer.add(tarEntry('M', "20/M0001.VRB", pattern(3000, 3)));
  // A tar stream ends with two blocks of zeros; the peer gets each as a part of its own.
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  ctl.host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  // The key is the folder part of the entry names, "20/"; the report uses it to show the mailbox
  // as extension 201 rather than as port 20.
  ctl.host.extensions["20"] = "201";
  auto s = make(false);
  EXPECT_EQ(s->getStatusString(), "Vellora Backup:  Ready");
  EXPECT_EQ(s->fileField()->text(), dir.folder());
  EXPECT_FALSE(s->actionButton()->isEnabled()) << "only the folder: no file yet";
  s->resize(900, 640);
  test::saveScreenshot(s.get(), "vellora-backup");

  typeFile(*s, QStringLiteral("monday"));
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  // The request goes out during the click, so it can be checked at once; only the transfer that
  // follows needs the event loop.
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].kind, "backup");
  // FFFF at both ends stands for all mailboxes, the initial choice, and is not a range of ports.
  EXPECT_EQ(ctl.requests[0].start, "FFFF");
  EXPECT_EQ(ctl.requests[0].end, "FFFF");
  // The length is given explicitly because the first byte is zero and would otherwise end the
  // literal.
  EXPECT_EQ(ctl.requests[0].options, QByteArray("\x00\x07", 2));
  // Starting a backup also stores its folder as a preference.
  EXPECT_EQ(ctl.prefs.getProperty("VelloraBackup"), dir.folder());
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString() == "Vellora Backup:  Complete"; }))
      << s->getStatusString().toStdString();
  EXPECT_EQ(s->progressBar()->format(), "100%");
  EXPECT_EQ(dir.read("monday.vrb"), peer.sent());
  EXPECT_FALSE(s->actionButton()->isEnabled());

  // The transfer's per-mailbox records, as the report dialog (which no screen opens) lists them.
  VelloraBackupReportDlg report(s.get(), "Report", ctl.transfers.back()->getMailboxData());
  // All three entries lie under 20/, so they fold into a single row. The controller keeps the
  // finished transfer in its list, which is why its records can still be read here.
  ASSERT_EQ(report.getNumMailboxes(), 1);
  EXPECT_EQ(report.table()->item(0, 0)->text(), "Extension 201");
  EXPECT_EQ(report.table()->item(0, 1)->text(), "1");
  EXPECT_EQ(report.table()->item(0, 2)->text(), "1");
  test::saveScreenshot(&report, "vellora-backup-report");

  // Ten ticks later the screen is idle again.
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  EXPECT_EQ(s->actionButton()->text(), "Start");
}

// The screens end a transfer with its outcome in the status line: they offer no mailbox
// report and no dialog form of their own, only the file button and Start.
TEST_F(ZVKVelloraBackupCanvasTest, TheScreensOfferOnlyTheFileButtonAndStart) {
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "backup");
    auto s = make(restore);
    s->resize(950, 640);
    s->show();
    // The helper lists only buttons that are shown, hence the show() above. The extra parentheses
    // keep the comma in the braced list from splitting the macro's arguments.
    EXPECT_EQ(test::shownButtons(s.get()), (QStringList{restore ? " Browse " : " Save As ", "Start"}));
    test::saveScreenshot(s.get(), restore ? "vellora-restore-screen" : "vellora-backup-screen");
  }
}

TEST_F(ZVKVelloraBackupCanvasTest, RestoreSendsTheFileAndCountsTheMessages) {
  const QByteArray file = tarEntry('V', "20/") + tarEntry('G', "20/G01.VRB", pattern(700)) +
                          tarEntry('M', "20/M0001.VRB", pattern(900)) + nullBlocks();
  dir.write("r.vrb", file);
  test::RestorePeer peer;
  ctl.host.link.setResponder([&](const QByteArray& w) {
    // The transfer does not exist until Start is clicked, so the peer is given the current one at
    // each write rather than once at setup.
    peer.vp = ctl.getVRBProcessDlg();
    return peer.respond(w);
  });
  auto s = make(true);
  ui.choice = {true, dir.file("r"), true};  // the chooser adds ".vrb" while its filter is current
  QTest::mouseClick(s->fileButton(), Qt::LeftButton);
  EXPECT_EQ(s->fileField()->text(), dir.file("r.vrb"));
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].kind, "restore");
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().contains("Complete"); }))
      << s->getStatusString().toStdString();
  // The G and M entries both count as messages and the V entry does not, which gives 2. The later
  // restore of one V and one G entry reports 1.
  EXPECT_EQ(s->getStatusString(), "Vellora Restore:  Complete (2 Messages Restored)");
  QByteArray blocks;
  // The link carries control messages as well as file data. Only the writes of exactly 512 bytes,
  // the tar block size, are data; joined in order they must give back the whole file, padding and
  // closing zeros included.
  for (const QByteArray& w : ctl.host.link.writes())
    if (w.size() == 512) blocks += w;
  EXPECT_EQ(blocks, file);
}

TEST_F(ZVKVelloraBackupCanvasTest, RefusedRequestsShowTheResultCode) {
  // Known codes become words, an unknown one is shown as it came, and an empty one adds nothing
  // after "Failed".
  const std::vector<std::pair<QString, QString>> cases{{"00", "Failed (Vellora Card not Installed)"},
                                                       {"0f", "Failed (Invalid Mailbox Number)"},
                                                       {"1A", "Failed (Rescode = 1A)"},
                                                       {"", "Failed"}};
  auto s = make(false);
  for (const auto& [code, text] : cases) {
    // Showing the screen again clears the refusal of the case before, whose clear timer is still
    // running, so the loop need not wait for it to run out.
    s->create();
    typeFile(*s, QStringLiteral("tuesday"));
    // Queued before the click, since the next request takes its answer from here.
    ctl.answers.push_back({false, code});
    QTest::mouseClick(s->actionButton(), Qt::LeftButton);
    // No settling is needed: a refusal is known, and shown, before the click returns.
    EXPECT_EQ(s->getStatusString(), "Vellora Backup:  " + text) << code.toStdString();
    EXPECT_TRUE(s->isClearTimerRunning());
    EXPECT_TRUE(ctl.transfers.empty()) << "no transfer after a refusal";
    EXPECT_FALSE(QFileInfo::exists(dir.file("tuesday.vrb")));
  }
}

TEST_F(ZVKVelloraBackupCanvasTest, MailboxSelectionsGiveTheRequestRange) {
  // choose makes its clicks on a screen that has just been reset, so each case starts from the
  // initial ticks. start and end are the hex ports the request must carry; optionsByte1 is the
  // second option byte.
  struct Case {
    const char* name;
    std::function<void(ZVKVelloraBackupCanvas&)> choose;
    QString start, end;
    int optionsByte1;
    QString status;  // empty: accepted
  };
  const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
  const std::vector<Case> cases{
      {"all", [](auto&) {}, "FFFF", "FFFF", 0x07, ""},
      {"all stations", [&](auto& s) { click(s.m_mb.all); }, "0000", "007f", 0x07, ""},
      {"one station",
       [&](auto& s) {
         // The "all" box starts ticked, so this click clears it and opens the detailed choices.
         // Clearing the row's own "all" then lets a single extension be typed: 201 is port 20, so
         // both ends are 0014.
         click(s.m_mb.all);
         click(s.m_mb.rowAll[0]);
         QTest::keyClicks(s.m_mb.fields[0], "201");
       },
       "0014", "0014", 0x07, ""},
      {"unknown station",
       [&](auto& s) {
         // Extension 999 is not in the mapping, so it has no port and the screen refuses it
         // without asking the system.
         click(s.m_mb.all);
         click(s.m_mb.rowAll[0]);
         QTest::keyClicks(s.m_mb.fields[0], "999");
       },
       "", "", 0, "Failed (Invalid Mailbox Number)"},
      {"built-in routing",
       [&](auto& s) {
         // The built-in auto attendant covers four routing ports, 360 to 363, which is 0168 to
         // 016b.
         click(s.m_mb.all);
         click(s.m_mb.autoAtt);
       },
       "0168", "016b", 0x07, ""},
      {"built-in routing 364",
       [&](auto& s) {
         // Extension 505 is mapped, unlike 999 above, but its port 364 is 016c, one past the
         // built-in range. Being mapped is not enough; the port must also belong to the chosen
         // medium.
         click(s.m_mb.all);
         click(s.m_mb.autoAtt);
         click(s.m_mb.rowAll[2]);
         QTest::keyClicks(s.m_mb.fields[2], "505");
       },
       "", "", 0, "Failed (Invalid Mailbox Number)"},
      {"card routing", [&](auto& s) {
         // With the card the routing range is 32 ports, 360 to 391, or 0168 to 0187.
         click(s.m_mb.all);
         click(s.m_mb.kinds[Grid::Routing]);
       },
       "0168", "0187", 0x07, ""},
      {"music on hold only",
       [&](auto& s) {
         // Both system boxes start ticked, so the click on announce removes it and leaves music on
         // hold, 0190. The next case does the reverse and leaves 0198.
         click(s.m_mb.all);
         click(s.m_mb.kinds[Grid::System]);
         click(s.m_mb.announce);
       },
       "0190", "0190", 0x07, ""},
      {"announcement only",
       [&](auto& s) {
         click(s.m_mb.all);
         click(s.m_mb.kinds[Grid::System]);
         click(s.m_mb.moh);
       },
       "0198", "0198", 0x07, ""},
      {"outgoing only", [&](auto& s) { click(s.m_mb.incoming); }, "FFFF", "FFFF", 0x05, ""},
  };
  auto s = make(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctl.requests.clear();
    s->create();
    // Any name will do, as nothing is transferred, but Start stays disabled while the field holds
    // only the folder.
    QTest::keyClicks(s->fileField(), "x");
    c.choose(*s);
    ctl.answers.push_back({false, "1A"});  // the request is only recorded
    ASSERT_TRUE(s->actionButton()->isEnabled());
    QTest::mouseClick(s->actionButton(), Qt::LeftButton);
    if (!c.status.isEmpty()) {
      EXPECT_TRUE(ctl.requests.empty());
      EXPECT_EQ(s->getStatusString(), "Vellora Backup:  " + c.status);
      // A choice refused by the screen sends no request and so leaves its answer unused; it has to
      // go, or it would still be queued for the next case.
      ctl.answers.clear();
      continue;
    }
    ASSERT_EQ(ctl.requests.size(), 1u);
    EXPECT_EQ(ctl.requests[0].start, c.start);
    EXPECT_EQ(ctl.requests[0].end, c.end);
    // The byte is 0x07 with the initial ticks. Clearing incoming takes away 0x02, which leaves
    // 0x05, while the range stays FFFF.
    EXPECT_EQ(static_cast<quint8>(ctl.requests[0].options[1]), c.optionsByte1);
  }
}

TEST_F(ZVKVelloraBackupCanvasTest, EnableRulesFollowTheMediaAndTheMailboxKind) {
  auto s = make(false);
  // Clears the "all" box, without which the choices by kind would not come into play.
  QTest::mouseClick(s->m_mb.all, Qt::LeftButton);
  EXPECT_TRUE(s->m_mb.kinds[Grid::Station]->isEnabled());
  // Changing the medium also moves the selection: Station was chosen but is not available here, so
  // Routing takes its place.
  QTest::mouseClick(s->m_mb.autoAtt, Qt::LeftButton);
  EXPECT_TRUE(s->m_mb.kinds[Grid::Routing]->isChecked()) << "the auto attendant has no station mailboxes";
  EXPECT_FALSE(s->m_mb.kinds[Grid::Station]->isEnabled());
  EXPECT_FALSE(s->m_mb.incoming->isEnabled());
  EXPECT_TRUE(s->m_mb.incoming->isChecked()) << "a disabled box keeps its tick";
  // Going back to the card selects Station again instead of keeping the Routing choice that was
  // forced above.
  QTest::mouseClick(s->m_mb.card, Qt::LeftButton);
  EXPECT_TRUE(s->m_mb.kinds[Grid::Station]->isChecked());
  // Showing the screen again starts from the initial choices.
  s->create();
  EXPECT_TRUE(s->m_mb.all->isChecked());
  EXPECT_TRUE(s->m_mb.card->isChecked());
}

TEST_F(ZVKVelloraBackupCanvasTest, ExistingFilesAskBeforeTheyAreOverwritten) {
  dir.write("old.vrb", "keep");
  auto s = make(false);
  typeFile(*s, QStringLiteral("old"));
  // For a typed name the question comes at Start; a name picked through Save As is asked about in
  // the chooser, as the next test shows.
  ui.answer = VelloraUi::Answer::No;
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(ui.questions, QStringList{"Overwrite file?|This file already exits.  Overwrite?"});
  EXPECT_EQ(s->getStatusString(), "Vellora Backup:  Failed (File Error)");
  // Declining also drops the typed name, so the field is back to the bare folder and a new name is
  // needed before another start.
  EXPECT_EQ(s->fileField()->text(), dir.folder());
  EXPECT_EQ(dir.read("old.vrb"), "keep");
  EXPECT_TRUE(ctl.requests.empty());
}

// Yes in the Save As question lets the new backup replace the old one; until a backup has
// succeeded the old one stays whole, whether the system refuses the request or the backup
// is cancelled. Start does not ask a second time.
TEST_F(ZVKVelloraBackupCanvasTest, OverwritingWithSaveAsKeepsTheOldBackupUntilANewOneSucceeds) {
  enum Outcome { Refused, Cancelled, Completed };
  for (const Outcome outcome : {Refused, Cancelled, Completed}) {
    SCOPED_TRACE(outcome == Refused     ? "refused request"
                 : outcome == Cancelled ? "cancelled backup"
                                        : "backup");
    // A controller for each outcome keeps the counts of requests and the queued answers apart. It
    // is declared before the screen that points to it, so it is destroyed after it.
    test::FakeVelloraController fresh;
    fresh.dataDir = dir.folder();
    test::BackupPeer peer;
    peer.add(tarEntry('V', "20/"));
    peer.add(tarEntry('G', "20/G01.VRB", pattern(1500)));
    peer.add(nullBlocks(1));
    peer.add(nullBlocks(1));
    if (outcome == Cancelled) peer.answerParts = 1;  // the system then falls silent
    fresh.host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
    if (outcome == Refused) fresh.answers.push_back({false, "00"});
    dir.write("old.vrb", "keep");
    ui.questions.clear();
    ui.answer = VelloraUi::Answer::Yes;
    ui.choice = {true, dir.file("old.vrb"), true};
    ZVKVelloraBackupCanvas s(VelloraContext{&fresh, &mapping, nullptr, {}}, false);
    s.setTickMs(2);
    s.create();
    QTest::mouseClick(s.fileButton(), Qt::LeftButton);
    EXPECT_EQ(ui.questions, QStringList{"Overwrite file?|This file already exits.  Overwrite?"});
    EXPECT_EQ(dir.read("old.vrb"), QByteArray("keep")) << "nothing replaces it yet";
    ASSERT_TRUE(s.actionButton()->isEnabled());
    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    EXPECT_EQ(ui.questions.size(), 1) << "Start does not ask again";
    ASSERT_EQ(fresh.requests.size(), 1u);
    // The refusal is already in the status line after the click. The other two outcomes come from
    // a running transfer and have to be waited for.
    if (outcome == Refused) {
      EXPECT_EQ(s.getStatusString(), "Vellora Backup:  Failed (Vellora Card not Installed)");
    } else if (outcome == Cancelled) {
      ASSERT_EQ(s.actionButton()->text(), "Cancel");
      QTest::mouseClick(s.actionButton(), Qt::LeftButton);
      ASSERT_TRUE(test::settle(s, [&] { return s.getStatusString() == "Vellora Backup:  Cancelled"; }))
          << s.getStatusString().toStdString();
    } else {
      ASSERT_TRUE(test::settle(s, [&] { return s.getStatusString() == "Vellora Backup:  Complete"; }))
          << s.getStatusString().toStdString();
    }
    EXPECT_EQ(dir.read("old.vrb"), outcome == Completed ? peer.sent() : QByteArray("keep"));
  }
}

// The backup folder goes away (a memory stick pulled out) after the screen checked the file
// and while the system took the request: the transfer cannot write the file and gives up
// with its pauses around the abort, and the window keeps answering while it does.
TEST_F(ZVKVelloraBackupCanvasTest, BackupFolderGoneAtTheStartFailsWithoutFreezingTheWindow) {
  struct StickPulledAtTheRequest : test::FakeVelloraController {
    QString folder;
    bool backupVellora(const QString& s, const QString& e, const QByteArray& o) override {
      // The folder must go before the base call, which records the request and starts the
      // transfer; afterwards the file could already be open.
      QDir(folder).removeRecursively();
      return FakeVelloraController::backupVellora(s, e, o);
    }
  } stick;
  stick.folder = dir.file(QStringLiteral("stick"));
  ASSERT_TRUE(QDir().mkpath(stick.folder));
  // The data folder is the parent and stays; only the full path typed below leads into the folder
  // that disappears.
  stick.dataDir = dir.folder();
  test::BackupPeer peer;
  peer.add(nullBlocks(1));
  stick.host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  stick.timing.failedStartPauseMs = VelloraTiming().failedStartPauseMs;  // the shipped pauses
  auto s = std::make_unique<ZVKVelloraBackupCanvas>(VelloraContext{&stick, &mapping, nullptr, {}}, false);
  s->setTickMs(2);
  s->create();
  s->show();
  typeFile(*s, stick.folder + QStringLiteral("/friday.vrb"));
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  // The click handler runs to its end inside mouseClick, so the elapsed time is how long the
  // window was held up. A pause taken on this thread would count towards it.
  EXPECT_LT(clock.elapsed(), 500) << "the window did not answer for " << clock.elapsed() << " ms";
  ASSERT_EQ(stick.requests.size(), 1u);
  ASSERT_EQ(stick.transfers.size(), 1u);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString().startsWith("Vellora Backup:  Failed"); }))
      << s->getStatusString().toStdString();
  EXPECT_EQ(stick.transfers.back()->getVRBOpError(), "Error writing backup file.");
  EXPECT_EQ(stick.host.messages, QStringList{"Error writing backup file."});
  // Exactly two codes go out: the one that opens the transfer and the one that ends it, with no
  // further exchange between them.
  EXPECT_EQ(test::tarCodes(stick.host.link), (QList<int>{1, 0xFF}));
}

TEST_F(ZVKVelloraBackupCanvasTest, CancelStopsTheBackupAndLeavesNoFile) {
  test::BackupPeer peer;
  peer.add(tarEntry('V', "20/"));
  peer.add(tarEntry('G', "20/G01.VRB", pattern(1500)));
  peer.answerParts = 1;  // the system then falls silent
  ctl.host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  auto s = make(false);
  typeFile(*s, QStringLiteral("cut"));
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  // One button serves both purposes, Start when idle and Cancel during a transfer. The silent peer
  // keeps the transfer from finishing before the second click.
  ASSERT_EQ(s->actionButton()->text(), "Cancel");
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString() == "Vellora Backup:  Cancelled"; }))
      << s->getStatusString().toStdString();
  // Part of the stream had already arrived, yet no incomplete file may be left under the chosen
  // name.
  EXPECT_FALSE(QFileInfo::exists(dir.file("cut.vrb")));
}

// Cancel pressed as the transfer ends: the work is done (the file written, every message
// sent) before the screen hears of it, and the screen shows what happened.
TEST_F(ZVKVelloraBackupCanvasTest, CancelPressedAsTheTransferEndsShowsTheCompletedWork) {
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "backup");
    test::FakeVelloraController fresh;
    fresh.dataDir = dir.folder();
    test::BackupPeer backupPeer;
    backupPeer.add(tarEntry('V', "20/"));
    backupPeer.add(tarEntry('G', "20/G01.VRB", pattern(1500)));
    backupPeer.add(nullBlocks(1));
    backupPeer.add(nullBlocks(1));
    test::RestorePeer restorePeer;
    dir.write("r.vrb", tarEntry('V', "20/") + tarEntry('G', "20/G01.VRB", pattern(700)) + nullBlocks());
    if (restore) {
      fresh.host.link.setResponder([&](const QByteArray& w) {
        restorePeer.vp = fresh.getVRBProcessDlg();
        return restorePeer.respond(w);
      });
    } else {
      fresh.host.link.setResponder([&](const QByteArray& w) { return backupPeer.respond(w); });
    }
    ZVKVelloraBackupCanvas s(VelloraContext{&fresh, &mapping, nullptr, {}}, restore);
    s.setTickMs(2);
    s.create();
    // The restore is given a full path and the backup a bare name, so both ways of filling the
    // field are covered.
    typeFile(s, restore ? dir.file("r.vrb") : QStringLiteral("done"));
    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    ASSERT_EQ(fresh.transfers.size(), 1u);
    // The transfer ends on its own threads; its end event waits for the user-interface
    // thread, which is busy with the click.
    ASSERT_TRUE(test::waitComplete(*fresh.transfers[0]));
    ASSERT_EQ(s.actionButton()->text(), "Cancel");
    ASSERT_TRUE(s.actionButton()->isEnabled());
    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    // The screen still believes the transfer is running, so it accepts the click and reports a
    // request, not yet a result.
    EXPECT_EQ(s.getStatusString(), restore ? "Vellora Restore:  Cancel Requested" : "Vellora Backup:  Cancel Requested");
    // Delivers the end event that has been waiting; the real outcome then replaces "Cancel
    // Requested".
    s.drainForTest();
    EXPECT_EQ(s.getStatusString(), restore ? "Vellora Restore:  Complete (1 Messages Restored)"
                                           : "Vellora Backup:  Complete");
    EXPECT_EQ(s.progressBar()->format(), "100%");
    if (!restore) EXPECT_EQ(dir.read("done.vrb"), backupPeer.sent());
  }
}

// A backup or restore runs for minutes and the Vellora menu stays open meanwhile: the
// installer looks at another screen and comes back. The screen shown again keeps saying
// that its transfer goes on, keeps its controls greyed and its Cancel, which still stops
// the transfer; where it read "Ready" over the running transfer with Start in place of
// Cancel, and the transfer could no longer be stopped.
TEST_F(ZVKVelloraBackupCanvasTest, AScreenShownAgainDuringItsTransferKeepsItsCancel) {
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "backup");
    test::FakeVelloraController fresh;
    fresh.dataDir = dir.folder();
    fresh.timing.startIntervalPolls = 20000;  // the system is slow to send or take the first header
    fresh.timing.waitPolls = 20000;
    test::BackupPeer backupPeer;
    backupPeer.add(nullBlocks(1));
    // Neither peer lets its transfer move on: this one ignores more than a billion starts, and the
    // restore peer falls silent after zero headers. With the long poll limits above, the transfer
    // is sure to be running when the screen is shown again.
    backupPeer.ignoreStarts = 1 << 30;
    test::RestorePeer restorePeer;
    restorePeer.silentAfterHeaders = 0;
    dir.write("r.vrb", tarEntry('V', "20/") + tarEntry('G', "20/G01.VRB", pattern(700)) + nullBlocks());
    fresh.host.link.setResponder([&](const QByteArray& w) {
      if (!restore) return backupPeer.respond(w);
      restorePeer.vp = fresh.getVRBProcessDlg();
      return restorePeer.respond(w);
    });
    ZVKVelloraBackupCanvas s(VelloraContext{&fresh, &mapping, nullptr, {}}, restore);
    s.setTickMs(2);
    s.create();
    typeFile(s, restore ? dir.file("r.vrb") : QStringLiteral("long"));
    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    ASSERT_EQ(fresh.transfers.size(), 1u);
    // The text is kept, not spelled out, because it differs between the cases; what matters is
    // that showing the screen again leaves it unchanged.
    const QString running = s.getStatusString();
    ASSERT_TRUE(running.endsWith("In Progress") || running.endsWith("Processing")) << running.toStdString();
    ASSERT_EQ(s.actionButton()->text(), "Cancel");

    // On an idle screen this call resets everything; during a transfer it must leave the status,
    // the button and the greyed field alone.
    s.create();  // shown again
    // Lets events queued by the second showing take effect first, so that a late reset would be
    // seen by the checks below.
    s.drainForTest();
    EXPECT_FALSE(fresh.transfers[0]->isVRBOpComplete());
    EXPECT_EQ(s.getStatusString(), running);
    EXPECT_EQ(s.actionButton()->text(), "Cancel");
    EXPECT_TRUE(s.actionButton()->isEnabled());
    EXPECT_FALSE(s.fileField()->isEnabled());
    EXPECT_EQ(fresh.requests.size(), 1u);

    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::settle(s, [&] { return s.getStatusString().endsWith("Cancelled"); }))
        << s.getStatusString().toStdString();
    // A null result means the controller no longer has a current transfer.
    EXPECT_EQ(fresh.getVRBProcessDlg(), nullptr) << "the stopped transfer gives the link back";
    EXPECT_EQ(fresh.requests.size(), 1u) << "no second request";
    if (!restore) EXPECT_FALSE(QFileInfo::exists(dir.file("long.vrb")));
  }
}

TEST_F(ZVKVelloraBackupCanvasTest, TheBackupDialogSendsTheRequestAndTheScreenRunsIt) {
  test::BackupPeer peer;
  peer.add(tarEntry('V', "20/"));
  peer.add(nullBlocks(1));
  peer.add(nullBlocks(1));
  ctl.host.link.setResponder([&peer](const QByteArray& w) { return peer.respond(w); });
  // The chooser's answer is set before the dialog is built, since the dialog may already ask for
  // the file in its constructor, as the restore case at the end does.
  ui.choice = {true, dir.file("friday"), true};
  VelloraBackupDlg dialog(nullptr, "Vellora Backup", VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  QTest::mouseClick(dialog.grid().incoming, Qt::LeftButton);
  test::saveScreenshot(&dialog, "vellora-backup-dialog");
  // Called directly instead of through a click. Accepted means that the controller took the
  // request, not that a backup has finished.
  dialog.actionPressed();
  ASSERT_TRUE(dialog.isAccepted());
  EXPECT_EQ(dialog.getFilePath(), dir.file("friday.vrb"));
  ASSERT_EQ(ctl.requests.size(), 1u);
  // The screen sends 0x05 for the same choice, so the two forms need separate expectations.
  EXPECT_EQ(ctl.requests[0].options, QByteArray("\x00\x01", 2)) << "the dialog sends outgoing messages as 0x01";

  // Refusals are shown in a box, the dialog stays.
  VelloraBackupDlg again(nullptr, "Vellora Backup", VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  ctl.answers.push_back({false, "00"});
  again.actionPressed();
  EXPECT_FALSE(again.isAccepted());
  // Code 00 has its own wording here; the screen shows the same code as "Vellora Card not
  // Installed".
  EXPECT_EQ(ui.infos.value(0), "Vellora Backup failed:  Vellora folder not installed.");

  // In restore mode a refused choice at construction builds nothing.
  ui.choice = {true, dir.file("mondayvrb"), true};
  VelloraBackupDlg restore(nullptr, "Vellora Restore", VelloraContext{&ctl, &mapping, nullptr, {}}, true);
  // The type is -2 after a refused choice, and isBuilt() tells the caller that there is no dialog
  // to show.
  EXPECT_EQ(restore.getBackupType(), -2);
  EXPECT_FALSE(restore.isBuilt());
}

}  // namespace
}  // namespace zvk
