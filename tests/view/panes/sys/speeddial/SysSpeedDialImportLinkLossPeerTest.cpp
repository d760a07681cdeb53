// The speed-dial import on line, through the program's windows, against a scripted system
// that is lost while the workbook reader still reads: the window goes on with its own work
// meanwhile, the lost link among it, which takes the configuration's pages down. The read's
// end must then find no page to fill rather than write into the list of one gone.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controller/ZVKAppState.h"
#include "support/TempDir.h"
#include "view/EndToEndPeerFixture.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerLogin;
using test::peerSubscribe;

class SysSpeedDialImportLinkLossPeerTest : public test::EndToEndPeerFixture {
 protected:
  void TearDown() override {
    SysSpeedDialTabbedPane::setFileChooser({});
    SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_TEST_XLS_READER));
    EndToEndPeerFixture::TearDown();
  }
  int state() const { return app->getZVKAppState()->getAppState(); }
};

TEST_F(SysSpeedDialImportLinkLossPeerTest, ASystemLostWhileTheWorkbookIsReadLeavesNothingToFill) {
  ASSERT_TRUE(startPeer(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")),
                        {peerLogin(), peerSubscribe(), kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "System", "Speed Dial", "Setup"}));
  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("System Speed Dial"));
  ASSERT_NE(set, nullptr);
  QPushButton* import = gui->getConfigArea()->getActionArea()->button(QStringLiteral("FileImportBtn"));
  ASSERT_NE(import, nullptr);
  ASSERT_TRUE(waitFor([&] {
    return set->isPagesEnabled() && dynamic_cast<SysSpeedDialSetupPage*>(shownPage()) &&
           import->isVisible() && import->isEnabled();
  }, 20000)) << "state " << state();

  // A reader that takes a while over the workbook; the system is lost a moment into it.
  const QString slow = work.file(QStringLiteral("slow-reader"));
  work.write(QStringLiteral("slow-reader"), "#!/bin/sh\nsleep 3\nexec '" ZVK_TEST_XLS_READER "'\n");
  ASSERT_TRUE(QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  SpeedDialWorkbook::setReaderProgram(slow);
  SysSpeedDialTabbedPane::setFileChooser([](QWidget*, const QString&) {
    return QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/speeddial/speeddials.xls");
  });
  QTimer::singleShot(200, gui, [this] { peer.reset(); });  // killed
  QTest::mouseClick(import, Qt::LeftButton);
  // The loss was told while the reader read, and took the pages down.
  EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), "Error|Lost connection to ZVK: Connection Dropped");
  settle();
  EXPECT_FALSE(app->isConnected());
  EXPECT_EQ(state(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(dynamic_cast<SysSpeedDialSetupPage*>(shownPage()), nullptr);
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zvk
