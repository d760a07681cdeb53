// On line, through the program's windows, against a scripted system that answers the read of
// a whole-group tab set only in part (a program of the group left out of the answer, or a
// fail packet in its place): the set's pages stay greyed rather than offering blank controls
// for the missing program as the system's values (an edit there, or the page's save, would
// send values the system never gave), the failed read is reported, and a later visit asks
// for the group again and shows what the system holds.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/ConfigFields.h"
#include "support/PeerTranscript.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerLogin;
using test::peerSubscribe;

struct PartCase {
  const char* name;
  const char* answer;  // the system's answer to the first read of the group
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class PartialGroupReadPeerTest : public test::EndToEndPeerFixture, public ::testing::WithParamInterface<PartCase> {
 protected:
  bool groupSettled() {
    ZVKProgGroupPtr g = app->getProgGroup(QStringLiteral("System Config"));
    return g && !g->isReceivePending() && app->getZVKData()->getReceiveQ()->isQueueEmpty() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  }
  int heldEntries(const char* prog) {
    ZVKProgItemPtr item = app->getProgItem(QLatin1String(prog));
    return item ? item->getNumProgEntries() : 0;
  }
};

TEST_P(PartialGroupReadPeerTest, APageWhoseProgramDidNotArriveStaysGreyedUntilTheSystemGivesIt) {
  const PartCase& c = GetParam();
  QFile held(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  QByteArray system = held.readAll();
  ASSERT_TRUE(test::setField(system, "1011", "0000", "01", test::paddedHex("Main Office", 18).toLatin1()));
  work.write(QStringLiteral("system.zvk"), system);
  // Every read of the group (the one that holds 1011) is answered without 1011 until the
  // user has been to Class of Service, whose read ends that step; later reads are answered
  // in full.
  ASSERT_TRUE(startPeer(
      work.file(QStringLiteral("system.zvk")),
      {peerLogin(), peerSubscribe(),
       QStringLiteral(R"({"name": "part", "match": {"kind": "read", "prog": "1011"}, "times": "*", "then": [{"answer": %1}]})")
           .arg(QLatin1String(c.answer)),
       QStringLiteral(R"({"name": "cos", "match": {"kind": "read", "prog": "1401"}, "then": [{"answer": {"system": "read"}}]})"),
       kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  ASSERT_TRUE(waitFor([&] { return groupSettled(); }, 20000)) << "state " << app->getZVKAppState()->getAppState();
  settle();
  ASSERT_FALSE(heldEntries("1011")) << "the system's answer gave 1011 after all";
  ASSERT_TRUE(heldEntries("1021")) << "the system's answer gave nothing of the group";

  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("System Config"));
  ASSERT_NE(set, nullptr);
  auto* name = this->control<QLineEdit>("SystemName");
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(set->isPagesEnabled());
  EXPECT_FALSE(name->isEnabled()) << "the page offers \"" << name->text().toStdString() << "\" as the system's name";
  EXPECT_FALSE(app->getProgGroup(QStringLiteral("System Config"))->isEntryMarked()) << "the group counts as read";
  EXPECT_TRUE(app->getReceiveGroupFailed().contains(QStringLiteral("System Config")))
      << "the read that left out a program is not reported";

  // The user types a name where the page shows none, goes to another group and applies:
  // nothing of 1011 goes to the system, whose other fields of that program the page never had.
  test::PageTestBench::typeInto(name, QStringLiteral("Branch"));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Class of Service", "Features"}));
  ASSERT_TRUE(waitFor([&] { return app->getProgItem(QStringLiteral("1401")) != nullptr; }, 20000));
  settle();
  QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
  ASSERT_NE(apply, nullptr);
  if (apply->isEnabled()) {
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
      const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
      return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() &&
             app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
    }, 20000)) << "state " << app->getZVKAppState()->getAppState();
  }
  EXPECT_TRUE(app->isZVKup2date());
  for (const auto& write : test::peerWrites(dir.path()))
    for (auto it = write.begin(); it != write.end(); ++it)
      EXPECT_FALSE(it.key().startsWith(u"1011/")) << "sent " << it.key().toStdString() << "=" << it.value().toStdString();

  // Back: the group is asked for again, and this time given whole.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
  ASSERT_TRUE(waitFor([&] { return set->isPagesEnabled() && heldEntries("1011"); }, 20000))
      << "state " << app->getZVKAppState()->getAppState();
  settle();
  name = this->control<QLineEdit>("SystemName");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isEnabled());
  EXPECT_EQ(name->text(), QStringLiteral("Main Office"));
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

const PartCase kCases[] = {
    {"ProgramLeftOut", R"({"system": "read", "leave_out": ["1011"]})"},
    {"ProgramRefusedAmongTheOthers", R"({"system": "read", "refuse": {"1011": "01"}})"},
};

INSTANTIATE_TEST_SUITE_P(WholeGroupSets, PartialGroupReadPeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
