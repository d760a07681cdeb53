// The voice-mail screens in the real main window: each menu command shows its screen.
#include <gtest/gtest.h>

#include "../../MainWindowFixture.h"
#include "view/ZVKSplashArea.h"
#include "view/menus/ZVKMenu.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {
namespace {

class VelloraScreensInstallTest : public test::MainWindowFixture {};

TEST_F(VelloraScreensInstallTest, EveryVoiceMailKeyHoldsItsScreen) {
  ZVK_GUI& gui = makeWindow();
  ZVKDialogArea* area = gui.getSplashArea()->getDialogArea();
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
  const std::vector<std::pair<void (ZVKMenu::*)(), QString>> commands{
      {&ZVKMenu::handlerBackupVellora, "VelloraBackup"},   {&ZVKMenu::handlerRestoreVellora, "VelloraRestore"},
      {&ZVKMenu::handlerImportVellora, "VelloraImport"},   {&ZVKMenu::handlerCopyVellora, "VelloraMove"},
      {&ZVKMenu::handlerInitializeVellora, "VelloraInit"}, {&ZVKMenu::handlerUpdateVellora, "VelloraUpdate"}};
  gui.getSplashArea()->apply(ZVKAppState::APP_ONLINE_NODATA, false);
  for (const auto& [command, key] : commands) {
    (gui.getMenu()->*command)();
    auto* screen = dynamic_cast<VelloraScreen*>(area->getDlg(key));
    ASSERT_TRUE(screen) << key.toStdString();
    EXPECT_EQ(area->currentKey(), key);
    ASSERT_TRUE(waitFor([&] { return screen->getStatusString().endsWith("Ready"); }, 5000)) << key.toStdString();
  }
}

}  // namespace
}  // namespace zvk
