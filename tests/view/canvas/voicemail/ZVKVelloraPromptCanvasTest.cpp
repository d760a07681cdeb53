// The initialise and prompt update screens: the prompt files of the settings sent in order
// to the scripted restore peer, and the checks on the names the settings give.
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>

#include "VelloraScreenTestSupport.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;

class ZVKVelloraPromptCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl.installDir = install.folder();
    for (const QString& name : {"US_English_2.20.vrp", "US_English_remove.vrp", "French_(Canadian)_2.20.vrp",
                                "Spanish_(Mexican)_2.20.vrp", "US_English_(Legacy)_1.40.vrp"})
      install.write(name, tarEntry('P', name.left(name.size() - 4) + "/P1.VRP", pattern(600)) + nullBlocks());
    // Each prompt file's header is answered after a pause, so the status of every file
    // stays on the screen long enough to be seen.
    peer.headerAnswer = [this](const QString& name, char type) {
      if (type == 'P') {
        sent << name;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      }
      return VelloraProcessing::DL_CONTINUE;
    };
    ctl.host.link.setResponder([this](const QByteArray& w) {
      peer.vp = ctl.getVRBProcessDlg();
      return peer.respond(w);
    });
  }
  // Records the statuses the screen shows while the condition is not yet met.
  bool runUntil(VelloraScreen& s, const QString& status) {
    return test::settle(s, [&] {
      if (statuses.isEmpty() || statuses.back() != s.getStatusString()) statuses << s.getStatusString();
      return s.getStatusString() == status;
    });
  }

  test::TempDir install;
  test::FakeVelloraController ctl;
  VelloraStationMapping mapping;
  test::VelloraUiRecorder ui;
  test::RestorePeer peer;
  QStringList sent, statuses;
};

TEST_F(ZVKVelloraPromptCanvasTest, InitializeFormatsThenInstallsTheChosenLanguages) {
  ZVKVelloraInitCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(2);
  s.create();
  EXPECT_FALSE(s.m_confirmChkBox->isVisibleTo(&s));
  QTest::mouseClick(s.m_langChkBox[1], Qt::LeftButton);
  QTest::mouseClick(s.m_langChkBox[3], Qt::LeftButton);
  EXPECT_TRUE(s.m_confirmChkBox->isVisibleTo(&s));
  EXPECT_FALSE(s.actionButton()->isEnabled()) << "the loss of all messages is confirmed first";
  s.resize(900, 600);
  test::saveScreenshot(&s, "vellora-initialize");
  QTest::mouseClick(s.m_confirmChkBox, Qt::LeftButton);
  ASSERT_TRUE(s.actionButton()->isEnabled());
  ctl.answers.push_back({true, QString()});  // the format request is accepted
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  EXPECT_EQ(s.getStatusString(), "Vellora Initialize:  Formatting Card");
  EXPECT_EQ(s.getImportFileNames(), (QStringList{install.file("US_English_2.20.vrp"),
                                                 install.file("Spanish_(Mexican)_2.20.vrp"), "", ""}));
  ctl.resultCode = "ff";  // the card is formatted
  ASSERT_TRUE(runUntil(s, "Vellora Initialize:  Complete")) << statuses.join("\n").toStdString();
  EXPECT_TRUE(statuses.contains("Vellora Initialize:  Installing English (Language 1 of 2)"));
  EXPECT_TRUE(statuses.contains("Vellora Initialize:  Installing Spanish (Language 2 of 2)"));
  ASSERT_EQ(ctl.requests.size(), 2u);
  EXPECT_EQ(ctl.requests[0].kind, "init");
  EXPECT_EQ(ctl.requests[1].kind, "restore");
  EXPECT_EQ(ctl.requests[1].options, QByteArray("\x40\x03", 2));
  EXPECT_EQ(sent, (QStringList{"US_English_2.20/P1.VRP", "Spanish_(Mexican)_2.20/P1.VRP"}));
  EXPECT_EQ(ctl.getVRBProcessDlg(), nullptr) << "the registration ends with the transfer";
  ASSERT_TRUE(test::settle(s, [&] { return !s.isClearTimerRunning(); }));
  EXPECT_FALSE(s.m_confirmChkBox->isChecked()) << "every run needs a new confirmation";
  EXPECT_FALSE(s.actionButton()->isEnabled());
}

TEST_F(ZVKVelloraPromptCanvasTest, InitializeFailures) {
  ZVKVelloraInitCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(2);
  s.create();
  QTest::mouseClick(s.m_langChkBox[0], Qt::LeftButton);
  QTest::mouseClick(s.m_confirmChkBox, Qt::LeftButton);
  const auto startAndWait = [&](const QString& expected) {
    if (!s.m_confirmChkBox->isChecked()) QTest::mouseClick(s.m_confirmChkBox, Qt::LeftButton);
    QTest::mouseClick(s.actionButton(), Qt::LeftButton);
    EXPECT_TRUE(test::settle(s, [&] { return s.getStatusString() == "Vellora Initialize:  " + expected; }))
        << s.getStatusString().toStdString();
    EXPECT_TRUE(test::settle(s, [&] { return !s.isClearTimerRunning(); }));
  };
  ctl.answers.push_back({false, "00"});
  startAndWait("Failed (Vellora Card not Installed)");
  ctl.answers.push_back({true, QString()});
  QTimer::singleShot(20, [&] { ctl.resultCode = "12"; });
  startAndWait("Failed (Unable to Format)");
  ctl.answers.push_back({true, QString()});
  startAndWait("Failed (Timed Out)");
  EXPECT_EQ(ctl.stopParsingCalls, 1);
}

// The card is formatted for up to a minute, and the Online panel offers the other screens in
// the meantime: a backup started there holds the link when the initialise goes on to install
// the prompts. Their restore is refused instead of going out in the middle of the backup's
// stream, and the backup keeps the link and the system's answers.
TEST_F(ZVKVelloraPromptCanvasTest, InitializeInstallsNoPromptsWhileABackupStartedDuringTheFormatRuns) {
  ZVKVelloraInitCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(2);
  s.create();
  QTest::mouseClick(s.m_langChkBox[1], Qt::LeftButton);
  QTest::mouseClick(s.m_confirmChkBox, Qt::LeftButton);
  ctl.answers.push_back({true, QString()});  // the format request is accepted, its result still to come
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  ASSERT_EQ(s.getStatusString(), "Vellora Initialize:  Formatting Card");

  // The backup's system is slow to send its first header.
  test::BackupPeer backupPeer;
  backupPeer.add(test::nullBlocks(1));
  backupPeer.ignoreStarts = 1 << 30;
  ctl.timing.startIntervalPolls = 20000;
  ctl.host.link.setResponder([&](const QByteArray& w) { return backupPeer.respond(w); });
  test::TempDir data;
  ctl.dataDir = data.folder();
  ZVKVelloraBackupCanvas backup(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup.setTickMs(2);
  backup.create();
  QTest::keyClicks(backup.fileField(), QStringLiteral("monday"));
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  const std::shared_ptr<VelloraProcessing> other = ctl.getVRBProcessDlg();
  ASSERT_TRUE(other && !other->isRestore()) << backup.getStatusString().toStdString();
  ASSERT_EQ(ctl.requests.size(), 2u);

  ctl.resultCode = "ff";  // the card is formatted
  ASSERT_TRUE(test::settle(s, [&] { return s.getStatusString() != "Vellora Initialize:  Formatting Card"; }));
  EXPECT_EQ(s.getStatusString(), "Vellora Initialize:  Failed (Busy - Try Again Later)");
  EXPECT_EQ(ctl.requests.size(), 2u) << "no prompt restore in the middle of the backup's stream";
  EXPECT_EQ(ctl.getVRBProcessDlg(), other) << "the system's answers still reach the backup";
  EXPECT_TRUE(sent.isEmpty());
  ASSERT_TRUE(test::settle(s, [&] { return !s.isClearTimerRunning(); }));
  EXPECT_EQ(s.actionButton()->text(), "Start");

  // The backup is cancelled and gives the link back.
  ASSERT_TRUE(backup.actionButton()->isEnabled());
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(backup, [&] { return backup.getStatusString().endsWith("Cancelled"); }))
      << backup.getStatusString().toStdString();
}

TEST_F(ZVKVelloraPromptCanvasTest, PromptUpdateOffersWhatTheInstalledVersionsAllow) {
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", ""};
  ZVKVelloraUpdateCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(2);
  s.create();
  EXPECT_EQ(s.offered(0), (QStringList{"None", "Upgrade", "Remove"}));
  EXPECT_EQ(s.offered(2), (QStringList{"None", "Install"}));
  EXPECT_EQ(s.offered(3), QStringList{"None"});
  EXPECT_EQ(s.cellText(1, 1), "2.20");
  EXPECT_EQ(s.cellText(1, 2), "2.20");
  EXPECT_FALSE(s.actionButton()->isEnabled());
  s.resize(900, 600);
  test::saveScreenshot(&s, "vellora-prompt-update");
  ASSERT_TRUE(s.chooseOperation(1, "Remove"));
  ASSERT_TRUE(s.chooseOperation(2, "Install"));
  EXPECT_EQ(s.operation(1), "Remove");
  ASSERT_TRUE(s.actionButton()->isEnabled());
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  EXPECT_EQ(s.getImportFileNames(), (QStringList{install.file("US_English_remove.vrp"),
                                                 install.file("French_(Canadian)_2.20.vrp"), "", ""}));
  ASSERT_TRUE(runUntil(s, "Vellora Prompt Update:  Complete")) << statuses.join("\n").toStdString();
  EXPECT_TRUE(statuses.contains("Vellora Prompt Update:  Removing English (Operation 1 of 2)"));
  EXPECT_TRUE(statuses.contains("Vellora Prompt Update:  Installing French (Operation 2 of 2)"));
  EXPECT_EQ(sent, (QStringList{"US_English_remove/P1.VRP", "French_(Canadian)_2.20/P1.VRP"}));

  // Five seconds (ten ticks) later the versions are read again and every row is "None";
  // the result stays shown.
  ctl.installed = std::nullopt;
  ASSERT_TRUE(test::settle(s, [&] { return !s.isClearTimerRunning(); }));
  EXPECT_EQ(s.getStatusString(), "Vellora Prompt Update:  Complete");
  for (int r = 0; r < 4; ++r) EXPECT_EQ(s.offered(r), QStringList{"None"}) << "without program 4200 only None";
  EXPECT_FALSE(s.actionButton()->isEnabled());
}

// Five seconds after a run the screen reads program 4200 again, shown or not: not while a
// backup started on another screen in the meantime holds the link, whose stream the request
// would break into. The rows come back to "None" all the same, the result stays shown, and
// the next showing of the screen reads the versions.
TEST_F(ZVKVelloraPromptCanvasTest, PromptUpdateReadsNoVersionsWhileAnotherScreensTransferRuns) {
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", "Not Installed"};
  ZVKVelloraUpdateCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(100);  // the clear timer runs for a second
  s.create();
  ASSERT_TRUE(s.chooseOperation(1, "Upgrade"));
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(runUntil(s, "Vellora Prompt Update:  Complete")) << statuses.join("\n").toStdString();
  ASSERT_TRUE(s.isClearTimerRunning());

  // The backup's system is slow to send its first header.
  test::BackupPeer backupPeer;
  backupPeer.add(test::nullBlocks(1));
  backupPeer.ignoreStarts = 1 << 30;
  ctl.timing.startIntervalPolls = 20000;
  ctl.host.link.setResponder([&](const QByteArray& w) { return backupPeer.respond(w); });
  test::TempDir data;
  ctl.dataDir = data.folder();
  ZVKVelloraBackupCanvas backup(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup.setTickMs(2);
  backup.create();
  QTest::keyClicks(backup.fileField(), QStringLiteral("monday"));
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  const std::shared_ptr<VelloraProcessing> other = ctl.getVRBProcessDlg();
  ASSERT_TRUE(other && !other->isRestore()) << backup.getStatusString().toStdString();

  ASSERT_TRUE(test::settle(s, [&] { return !s.isClearTimerRunning(); }));
  EXPECT_EQ(ctl.installedReads, std::vector<int>{test::FakeAppState::APP_ONLINE_ALLDATA})
      << "program 4200 asked for in the middle of the backup's stream";
  EXPECT_EQ(s.getStatusString(), "Vellora Prompt Update:  Complete");
  EXPECT_EQ(s.operation(1), "None");
  EXPECT_FALSE(s.actionButton()->isEnabled());
  EXPECT_EQ(ctl.getVRBProcessDlg(), other);

  // The backup is cancelled and gives the link back; showing the screen reads the versions.
  ASSERT_TRUE(backup.actionButton()->isEnabled());
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(backup, [&] { return backup.getStatusString().endsWith("Cancelled"); }))
      << backup.getStatusString().toStdString();
  s.create();
  EXPECT_EQ(ctl.installedReads.size(), 2u);
  EXPECT_EQ(s.offered(1), (QStringList{"None", "Upgrade", "Remove"}));
}

// The prompt update's transfer ends on its own threads and gives the link back before the
// screen hears of it: a backup started on its screen in that moment holds the link when the
// prompt screen shows its outcome. The backup keeps its registration, so the system's
// answers still reach it and its Cancel stops it; where the prompt screen let the
// registration go whoever held it, and the backup's Cancel did nothing.
TEST_F(ZVKVelloraPromptCanvasTest, PromptUpdateEndingLeavesAnotherScreensTransferRegistered) {
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", "Not Installed"};
  ZVKVelloraUpdateCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.setTickMs(2);
  s.create();
  ASSERT_TRUE(s.chooseOperation(1, "Upgrade"));
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  ASSERT_EQ(ctl.transfers.size(), 1u);
  // The prompt files are sent and the transfer ends; its end event waits for the
  // user-interface thread.
  ASSERT_TRUE(test::waitComplete(*ctl.transfers[0]));

  // The backup's system is slow to send its first header.
  test::BackupPeer backupPeer;
  backupPeer.add(test::nullBlocks(1));
  backupPeer.ignoreStarts = 1 << 30;
  ctl.timing.startIntervalPolls = 20000;
  ctl.host.link.setResponder([&](const QByteArray& w) { return backupPeer.respond(w); });
  test::TempDir data;
  ctl.dataDir = data.folder();
  ZVKVelloraBackupCanvas backup(VelloraContext{&ctl, &mapping, nullptr, {}}, false);
  backup.setTickMs(2);
  backup.create();
  QTest::keyClicks(backup.fileField(), QStringLiteral("monday"));
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  const std::shared_ptr<VelloraProcessing> other = ctl.getVRBProcessDlg();
  ASSERT_TRUE(other && !other->isRestore()) << backup.getStatusString().toStdString();

  ASSERT_TRUE(runUntil(s, "Vellora Prompt Update:  Complete")) << statuses.join("\n").toStdString();
  EXPECT_EQ(ctl.getVRBProcessDlg(), other) << "the system's answers no longer reach the backup";

  ASSERT_TRUE(backup.actionButton()->isEnabled());
  QTest::mouseClick(backup.actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(backup, [&] { return backup.getStatusString().endsWith("Cancelled"); }))
      << backup.getStatusString().toStdString();
  EXPECT_FALSE(QFileInfo::exists(data.file("monday.vrb")));
}

// Tab and Shift+Tab walk from Operation cell to Operation cell, from the table or from an open
// editor, round the ends of the table, each starting that cell's edit; ending an edit with
// "None" everywhere takes Start away again.
TEST_F(ZVKVelloraPromptCanvasTest, TabAndShiftTabWalkTheOperationCells) {
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", ""};
  ZVKVelloraUpdateCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.create();
  s.resize(900, 600);
  s.show();
  JTableX* table = s.table();
  auto* editor = qobject_cast<VRBUpdateOpCellEditor*>(table->getCellEditor(1, 3));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->opList(), (QStringList{"None", "Upgrade", "Remove"}));
  auto at = [table] { return std::pair{table->currentIndex().row(), table->currentIndex().column()}; };
  auto editing = [table] { return table->indexWidget(table->currentIndex()) != nullptr; };
  auto press = [](QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &e);
  };
  table->setCurrentIndex(table->model()->index(0, 0));
  press(table, Qt::Key_Tab);
  EXPECT_EQ(at(), std::pair(0, 3)) << "the same row's Operation cell when the lead is left of it";
  EXPECT_TRUE(editing());
  press(table->indexWidget(table->currentIndex()), Qt::Key_Tab);
  EXPECT_EQ(at(), std::pair(1, 3));
  EXPECT_TRUE(editing());
  press(table->indexWidget(table->currentIndex()), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(at(), std::pair(0, 3));
  press(table->indexWidget(table->currentIndex()), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(at(), std::pair(3, 3)) << "Shift+Tab on the first row goes round to the last";
  press(table->indexWidget(table->currentIndex()), Qt::Key_Tab);
  EXPECT_EQ(at(), std::pair(0, 3)) << "Tab on the last row goes round to the first";
  EXPECT_EQ(s.getStatusString(), "Vellora Prompt Update:  Ready");

  ASSERT_TRUE(s.chooseOperation(2, "Install"));
  EXPECT_TRUE(s.actionButton()->isEnabled());
  ASSERT_TRUE(s.chooseOperation(2, "None"));
  EXPECT_FALSE(s.actionButton()->isEnabled());
}

TEST_F(ZVKVelloraPromptCanvasTest, PromptFileNamesFromTheSettingsStayInTheInstallFolder) {
  const QString folder = install.folder();
  EXPECT_EQ(VelloraPromptScreen::promptFile(folder, "US_English_", "2.20"), install.file("US_English_2.20.vrp"));
  EXPECT_EQ(VelloraPromptScreen::promptFile(install.path(), "US_English_", "remove"),
            install.file("US_English_remove.vrp"))
      << "a folder without its separator still names a file inside it";
  for (const auto& [prefix, version] : std::vector<std::pair<QString, QString>>{
           {"../../etc/passwd", ""}, {"x/y_", "2.20"}, {"US_English_", "/../../x"}, {"", "2.20"},
           {"a\\b", "1"}, {"..", ""}}) {
    EXPECT_FALSE(VelloraPromptScreen::promptFile(folder, prefix, version)) << prefix.toStdString() << version.toStdString();
  }

  // A screen whose settings name such a file refuses to start.
  ctl.langFiles[1] = "../US_English_";
  ctl.installed = std::array<QString, 4>{"1.40", "2.20", "Not Installed", "Not Installed"};
  ZVKVelloraUpdateCanvas s(VelloraContext{&ctl, &mapping, nullptr, {}});
  s.create();
  ASSERT_TRUE(s.chooseOperation(1, "Upgrade"));
  QTest::mouseClick(s.actionButton(), Qt::LeftButton);
  EXPECT_EQ(s.getStatusString(), "Vellora Prompt Update:  Failed (Invalid Prompt File Setting)");
  EXPECT_TRUE(ctl.requests.empty());
}

}  // namespace
}  // namespace zvk
