// On line, through the program's windows, against a scripted system that drops the link at
// the read the Communication page's Refresh asks for, or while the wait after a clock command
// is shown, while an edit of another page waits to be applied: the configuration stays open
// off line, and it still holds the Ethernet settings and the clock the system had given, so
// the file the installer saves of it holds them as well.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "support/ConfigFields.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using test::peerLogin;
using test::peerSubscribe;

class SysConfigRefreshLinkLossPeerTest : public test::EndToEndPeerFixture {
 protected:
  // The lost link told in its box, and the configuration kept off line.
  ::testing::AssertionResult waitForTheKeptConfiguration() {
    if (waitFor([&] {
          return !errorBoxes.isEmpty() && !app->isConnected() &&
                 app->getZVKAppState()->getAppState() == ZVKAppState::APP_OFFLINE;
        }, 60000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << errorBoxes.join(u'\n').toStdString() << "; state "
                                         << app->getZVKAppState()->getAppState();
  }
};

TEST_F(SysConfigRefreshLinkLossPeerTest, ARefreshTheLinkDropsAtKeepsTheEthernetSettingsOfTheKeptConfiguration) {
  // The system has DHCP on (Refresh is offered) and its own address, 10.0.0.5.
  const QString system = systemWith({{"1103", "0000", "01", "01"}, {"1104", "0000", "01", "0a000005"}});
  ASSERT_FALSE(system.isEmpty());
  ASSERT_TRUE(startPeer(system,
                        {peerLogin(), peerSubscribe(),
                         QStringLiteral(R"({"name": "refresh", "match": {"kind": "read", "progs": ["1104"]},)"
                                        R"( "then": [{"drop": true}]})")}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());

  // An edit left to apply: the system's name.
  const test::PageEdit name = test::fivePageEdits().front();
  ASSERT_TRUE(leaveTheNameToApply(name));

  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Communication"}));
  QPushButton* refresh = nullptr;
  ASSERT_TRUE(waitFor([&] {
    refresh = shownPage() ? shownPage()->findChild<QPushButton*>(QStringLiteral("Refresh")) : nullptr;
    return refresh && refresh->isEnabled();
  })) << "Refresh is not offered; state " << app->getZVKAppState()->getAppState();
  QLineEdit* address = control<QLineEdit>("IPAddress");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text().toStdString(), "10.0.0.5");
  ASSERT_FALSE(app->isZVKup2date()) << "the name's edit waits to be applied";

  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(waitForTheKeptConfiguration());
  settle();
  EXPECT_EQ(fieldHex(QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01")).toStdString(), "0a000005");
  EXPECT_EQ(fieldHex(name.prog, name.entry, name.field).toStdString(), name.hex.toStdString());

  // What a save of the kept configuration holds.
  expectSaved({{QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01"),
                QStringLiteral("0a000005")},
               {name.prog, name.entry, name.field, name.hex}});
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// The link lost while the wait after "Sync to PC Time" is shown: the read of the clock that
// follows the wait cannot be asked, and the kept configuration still holds the clock the
// system had given, where the program stood empty and the saved file held no date and time.
TEST_F(SysConfigRefreshLinkLossPeerTest, TheLinkLostDuringTheClockWaitKeepsTheClockOfTheKeptConfiguration) {
  // The system's clock reads 10:30, in a time zone (Sync to PC Time is offered).
  const QString system = systemWith({{"1021", "0000", "01", "0a1e00"}, {"1022", "0000", "02", "05"}});
  ASSERT_FALSE(system.isEmpty());
  ASSERT_TRUE(startPeer(system,
                        {peerLogin(), peerSubscribe(),
                         QStringLiteral(R"({"name": "sync", "match": {"op": 9},)"
                                        R"( "then": [{"answer": {"exec": "FF"}}, {"drop": true}]})")}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());

  // An edit left to apply: the system's name; leaving the page takes it.
  const test::PageEdit name = test::fivePageEdits().front();
  ASSERT_TRUE(leaveTheNameToApply(name));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Communication"}));
  ASSERT_TRUE(chooseMenu(name.menuPath));
  QPushButton* sync = nullptr;
  ASSERT_TRUE(waitFor([&] {
    sync = shownPage() ? shownPage()->findChild<QPushButton*>(QStringLiteral("ToPCTime")) : nullptr;
    return sync && sync->isEnabled();
  })) << "Sync to PC Time is not offered; state " << app->getZVKAppState()->getAppState();
  ASSERT_EQ(fieldHex(QStringLiteral("1021"), QStringLiteral("0000"), QStringLiteral("01")).toStdString(), "0a1e00");
  ASSERT_FALSE(app->isZVKup2date()) << "the name's edit waits to be applied";

  // The wait runs its course (its 4 s) while the lost link ends the session: no dialog is
  // answered from here on.
  modals.stop();
  test::LogCapture log;
  QTest::mouseClick(sync, Qt::LeftButton);
  ASSERT_TRUE(waitForTheKeptConfiguration());
  settle();
  // The premise: the read came after the session had ended.
  EXPECT_TRUE(log.contains(QStringLiteral("Retrieve of 1021 data failed."))) << log.all().toStdString();
  EXPECT_EQ(fieldHex(QStringLiteral("1021"), QStringLiteral("0000"), QStringLiteral("01")).toStdString(), "0a1e00");
  EXPECT_EQ(fieldHex(name.prog, name.entry, name.field).toStdString(), name.hex.toStdString());

  // What a save of the kept configuration holds.
  expectSaved({{QStringLiteral("1021"), QStringLiteral("0000"), QStringLiteral("01"),
                QStringLiteral("0a1e00")},
               {name.prog, name.entry, name.field, name.hex}});
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
