// File > Import on line, through the program's windows, against a scripted system that is
// lost while the chosen file is still read: the window goes on with its own work meanwhile,
// the lost link among it, which closes the configuration the import was for.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QTest>
#include <QToolButton>

#include "EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "support/FileChooser.h"
#include "support/LargeConfig.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"
#include "view/bars/ZVKToolbar.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/ZVKImportDlg.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerLogin;
using test::peerSubscribe;

class FileImportLinkLossPeerTest : public test::EndToEndPeerFixture {
 protected:
  int state() const { return app->getZVKAppState()->getAppState(); }
};

// The system is lost either while the chosen file is read or while its programs are chosen:
// the import never puts programs into the emptied tree, where they stood as a configuration
// of their own, unsaved, with no system and no file behind it.
TEST_F(FileImportLinkLossPeerTest, ASystemLostDuringAnImportLeavesNothingImported) {
  // A file whose read lasts a while.
  const QByteArray big = test::programsTimesOver(install.read(QStringLiteral("ZVKDefaultTemplate.zvt")), 16);
  ASSERT_FALSE(big.isEmpty());
  const QString file = work.file(QStringLiteral("large.zvk"));
  work.write(QStringLiteral("large.zvk"), big);
  const auto told = [&] { return !errorBoxes.isEmpty() && !app->isConnected(); };

  for (const bool whileRead : {true, false}) {
    SCOPED_TRACE(whileRead ? "lost while the file is read" : "lost while the programs are chosen");
    closeProgram();
    errorBoxes.clear();
    modals.forget();
    test::TempDir folder;
    peer = std::make_unique<test::PeerProcess>(folder.path());
    ASSERT_TRUE(peer->startTcp(scenario(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")),
                                        {peerLogin(), peerSubscribe(), kPeerTerminate})))
        << peer->output().toStdString();
    startProgram();
    ASSERT_TRUE(connectThroughTheScreen(false));
    ASSERT_TRUE(startEditing());
    // Import is offered once every group is held: Retrieve.
    QToolButton* retrieve = gui->getToolBar()->button(QStringLiteral("SystemRetrieveBtn"));
    ASSERT_TRUE(waitFor([&] { return retrieve->isEnabled(); }));
    QTest::mouseClick(retrieve, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_ALLDATA; }, 120000))
        << "state " << state();
    QAction* import = menuItem({"Start", "File", "Import..."});
    ASSERT_TRUE(import && waitFor([&] { return import->isEnabled(); }));

    modals.expect([&](QWidget* w) {
      auto* chooser = qobject_cast<QFileDialog*>(w);
      if (!chooser) return false;
      if (whileRead) peer.reset();  // killed as the read begins
      if (!test::typeIntoChooser(chooser, file)) {
        modals.unexpected << QStringLiteral("QFileDialog|did not take ") + file;
        chooser->reject();
      }
      return true;
    });
    bool offered = false;
    modals.expect([&](QWidget* w) {
      auto* dialog = qobject_cast<ZVKImportDlg*>(w);
      if (!dialog) return false;
      offered = true;
      if (!whileRead) {
        peer.reset();  // killed while the dialog is up
        EXPECT_TRUE(waitFor(told, 20000));
      }
      for (ImportPane* pane : dialog->majorPanes().at(0)->groupPanes())
        for (QCheckBox* box : pane->programBoxes())
          if (box->objectName() == u"1011") QTest::mouseClick(box, Qt::LeftButton);
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
      return true;
    });
    ASSERT_TRUE(chooseMenu({"Start", "File", "Import..."}));
    ASSERT_TRUE(waitFor(told, 20000));
    waitFor([] { return false; }, 300);  // a late box would come now
    settle();
    if (whileRead) {
      EXPECT_FALSE(offered) << "the import was offered for a configuration that is gone";
      EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), "Error|Lost connection to ZVK: Connection Dropped");
    } else {
      EXPECT_TRUE(offered);
      EXPECT_EQ(errorBoxes.join(u'\n').toStdString(),
                "Error|Lost connection to ZVK: Connection Dropped\nImport Error|Import failed");
    }
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CLOSED);
    EXPECT_EQ(app->getZVKData()->getNumProgGroups(), 0);
    EXPECT_FALSE(app->getProgItem(QStringLiteral("1011"))) << "a program imported into the emptied tree";
    EXPECT_EQ(state(), ZVKAppState::APP_NOACTIVE);
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace zvk
