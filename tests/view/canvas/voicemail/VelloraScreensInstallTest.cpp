// The voice-mail screens in the real main window: each menu command shows its screen.
#include <gtest/gtest.h>

#include "../../MainWindowFixture.h"
#include "VelloraScreenTestSupport.h"
#include "model/ZVKData.h"
#include "support/FrontEndTestSupport.h"
#include "view/canvas/voicemail/VelloraScreens.h"
#include "view/ZVKSplashArea.h"
#include "view/menus/ZVKMenu.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {
namespace {

// Runs the voice-mail menu commands in a real main window and checks which screen the dialog area
// then holds or shows. The fixture adds two preparations to the window: an engine that counts as
// connected, and a small database with a numbering program. The tests go from looking screens up
// by key, through calling each menu handler, to a whole backup and mailbox copy. For that last
// test the screens are installed a second time, bound to a scripted controller instead of the
// window's own, and the link's answers come from two peers chosen by the kind of transfer under
// way.
class VelloraScreensInstallTest : public test::MainWindowFixture {
 protected:
  ~VelloraScreensInstallTest() override {
    // This body runs before the base fixture's destructor, so the engine already reads as
    // disconnected when the window is torn down. Tests that never call connect() leave the pointer
    // null.
    if (engine) engine->connected = false;
  }
  // The voice-mail commands act only while a system is connected.
  void connect() {
    engine = std::make_shared<test::FrontEndEngine>();
    // The fixture keeps its own share of the engine so that the destructor can still reach it.
    app->getZVKData()->setCommEngine(engine);
  }
  // The system's numbering programs in the database, whole.
  void holdNumbering() {
    // The length of each Prog-data counts bytes, not hex digits: 00c9 goes with 02 and 46726f6e
    // with 04. Keep the two in step when changing a value.
    work.write(QStringLiteral("numbering.zvk"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-40\">\n"
               "<Prog-group name=\"System Numbering\" length=\"01\">\n"
               "<Prog-item name=\"1311\" length=\"01\">\n"
               "<Prog-entry name=\"0000\" length=\"02\"><Prog-data name=\"01\" length=\"02\">00c9</Prog-data>"
               "<Prog-data name=\"02\" length=\"04\">46726f6e</Prog-data></Prog-entry>\n"
               "</Prog-item>\n</Prog-group>\n</Data-file>\n");
    // A failed ASSERT leaves only this helper, not the test, so callers must wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("numbering.zvk"))));
  }
  std::shared_ptr<test::FrontEndEngine> engine;
};

TEST_F(VelloraScreensInstallTest, EveryVoiceMailKeyHoldsItsScreen) {
  ZVK_GUI& gui = makeWindow();
  ZVKDialogArea* area = gui.getSplashArea()->getDialogArea();
  // Backup and restore are one class under two keys, so the cast alone cannot tell a swapped pair;
  // isRestore() does.
  auto* backup = dynamic_cast<ZVKVelloraBackupCanvas*>(area->getDlg("VelloraBackup"));
  auto* restore = dynamic_cast<ZVKVelloraBackupCanvas*>(area->getDlg("VelloraRestore"));
  ASSERT_TRUE(backup && restore);
  EXPECT_FALSE(backup->isRestore());
  EXPECT_TRUE(restore->isRestore());
  EXPECT_TRUE(dynamic_cast<ZVKVelloraImportCanvas*>(area->getDlg("VelloraImport")));
  EXPECT_TRUE(dynamic_cast<ZVKVelloraMoveCanvas*>(area->getDlg("VelloraMove")));
  EXPECT_TRUE(dynamic_cast<ZVKVelloraInitCanvas*>(area->getDlg("VelloraInit")));
  EXPECT_TRUE(dynamic_cast<ZVKVelloraUpdateCanvas*>(area->getDlg("VelloraUpdate")));
}

TEST_F(VelloraScreensInstallTest, TheMenuCommandsShowTheirScreensReady) {
  ZVK_GUI& gui = makeWindow();
  ZVKDialogArea* area = gui.getSplashArea()->getDialogArea();
  // Each handler is paired with the key it must bring up. The names do not always agree:
  // handlerCopyVellora shows "VelloraMove".
  const std::vector<std::pair<void (ZVKMenu::*)(), QString>> commands{
      {&ZVKMenu::handlerBackupVellora, "VelloraBackup"},   {&ZVKMenu::handlerRestoreVellora, "VelloraRestore"},
      {&ZVKMenu::handlerImportVellora, "VelloraImport"},   {&ZVKMenu::handlerCopyVellora, "VelloraMove"},
      {&ZVKMenu::handlerInitializeVellora, "VelloraInit"}, {&ZVKMenu::handlerUpdateVellora, "VelloraUpdate"}};
  // The numbering programs are already held, as after a session's reads: each screen asks
  // for them when it is shown, and a system that never answers would hold every showing
  // for the controller's whole wait.
  ASSERT_NO_FATAL_FAILURE(holdNumbering());
  connect();
  // Stops here if the loaded file gives no numbering plan, before six screens are shown that would
  // each have to ask for it.
  ASSERT_TRUE(app->getNumberingPlan());
  gui.getSplashArea()->apply(ZVKAppState::APP_ONLINE_NODATA, false);
  for (const auto& [command, key] : commands) {
    (gui.getMenu()->*command)();
    auto* screen = dynamic_cast<VelloraScreen*>(area->getDlg(key));
    ASSERT_TRUE(screen) << key.toStdString();
    EXPECT_EQ(area->currentKey(), key);
    // The key changes within the command itself, but "Ready" may come later, so it is waited for.
    // Only the end of the text is compared because each screen puts its own title in front.
    ASSERT_TRUE(waitFor([&] { return screen->getStatusString().endsWith("Ready"); }, 5000)) << key.toStdString();
  }
}

// The whole road: the menu command shows the screen, the user types and starts, the screen
// runs the transfer against the scripted voice-mail peer.
TEST_F(VelloraScreensInstallTest, BackupAndCopyStartedFromTheirMenuCommands) {
  ZVK_GUI& gui = makeWindow();
  test::TempDir dir;
  test::FakeVelloraController ctl;
  ctl.dataDir = dir.folder();
  ctl.version = 0x30000;  // copies go through a temporary backup
  VelloraStationMapping mapping;
  test::mapExtension(mapping, 201, QStringLiteral("1311"), 21);
  test::mapExtension(mapping, 202, QStringLiteral("1311"), 22);
  test::VelloraUiRecorder ui;
  // The default tick is static, so it is lowered only while the screens are built and then put
  // back; otherwise later tests in the same process would inherit 5 ms.
  VelloraScreen::setDefaultTickMs(5);
  ZVKDialogArea* area = gui.getSplashArea()->getDialogArea();
  installVelloraScreens(*area, VelloraContext{&ctl, &mapping, nullptr, {}});
  VelloraScreen::setDefaultTickMs(VelloraScreen::kTickMs);
  connect();
  gui.getSplashArea()->apply(ZVKAppState::APP_ONLINE_NODATA, false);
  test::BackupPeer backupPeer;
  backupPeer.add(test::tarEntry('V', "20/"));
  backupPeer.add(test::tarEntry('G', "20/G01.VRB", test::pattern(2500)));
  backupPeer.add(test::nullBlocks(1));
  backupPeer.add(test::nullBlocks(1));
  test::RestorePeer restorePeer;
  // The copy is a backup followed by a restore over the same link, so the peer is picked anew for
  // each write. With no transfer under way the backup peer answers.
  ctl.host.link.setResponder([&](const QByteArray& w) {
    std::shared_ptr<VelloraProcessing> vp = ctl.getVRBProcessDlg();
    if (vp && vp->isRestore()) {
      restorePeer.vp = vp;
      return restorePeer.respond(w);
    }
    return backupPeer.respond(w);
  });

  gui.getMenu()->handlerBackupVellora();
  auto* backup = dynamic_cast<ZVKVelloraBackupCanvas*>(area->getDlg("VelloraBackup"));
  ASSERT_TRUE(backup);
  ASSERT_TRUE(test::settle(*backup, [&] { return backup->getStatusString() == "Vellora Backup:  Ready"; }));
  // No extension is typed; the file read back below is weekly.vrb, so the screen has to add it.
  QTest::keyClicks(backup->fileField(), "weekly");
  QTest::mouseClick(backup->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*backup, [&] { return backup->getStatusString() == "Vellora Backup:  Complete"; }))
      << backup->getStatusString().toStdString();
  EXPECT_EQ(dir.read("weekly.vrb"), backupPeer.sent());
  test::saveScreenshot(&gui, "vellora-backup-in-window");

  gui.getMenu()->handlerCopyVellora();
  auto* move = dynamic_cast<ZVKVelloraMoveCanvas*>(area->getDlg("VelloraMove"));
  ASSERT_TRUE(move);
  ASSERT_TRUE(test::settle(*move, [&] { return move->getStatusString().endsWith("Ready"); }));
  QTest::keyClicks(move->m_srcExtFld, "201");
  QTest::keyClicks(move->m_destExtFld, "202");
  // The first backup has used up the peer's parts. Assigning a new value, rather than making
  // another object, keeps the reference held by the responder valid.
  backupPeer = test::BackupPeer();
  backupPeer.add(test::tarEntry('V', "20/"));
  backupPeer.add(test::tarEntry('G', "20/G01.VRB", test::pattern(2500)));
  backupPeer.add(test::nullBlocks(1));
  backupPeer.add(test::nullBlocks(1));
  QTest::mouseClick(move->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(test::settle(*move, [&] {
    // This text belongs to the second half of the copy, so reaching it shows that the temporary
    // backup was also restored.
    return move->getStatusString() == "Vellora Mailbox Maintenance:  Restore Destination Complete";
  })) << move->getStatusString().toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList({ZVKVelloraMoveCanvas::tempPrefix() + "*"}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace zvk
