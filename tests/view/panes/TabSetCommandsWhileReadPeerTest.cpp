// The action bar's commands on line, against the scripted system, while a tab set's pages still
// wait for the system's data of their group: a command that changes a page's data does
// nothing then, as the page's own greyed controls do, so that what the page (and leaving it)
// holds once the data is in is the system's own.
#include <gtest/gtest.h>

#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/OnlineBench.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::PeerProcess;

struct SystemField {
  const char* prog;
  const char* entry;
  const char* field;
  const char* hex;
};

struct CommandCase {
  const char* name;
  const char* group;
  const char* tab;
  const char* delayedProg;  // the program whose read the system answers late
  const char* command;
  QList<SystemField> held;  // the system's own values, unlike the template's
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class TabSetCommandsWhileReadPeerTest : public ::testing::TestWithParam<CommandCase> {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), false);
    QByteArray system = test::builtTemplate(QStringLiteral("ZVKDefaultTemplate.zvt"));
    ASSERT_FALSE(system.isEmpty());
    for (const SystemField& f : GetParam().held)
      ASSERT_TRUE(test::setField(system, f.prog, f.entry, f.field, f.hex)) << f.prog << "/" << f.entry << "/" << f.field;
    dir.write(QStringLiteral("system.zvk"), system);
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
    enabler.reset();
  }
  // The system stays on the line until the test lets it go: its steps are all taken once the
  // group's late answer is in, and a system that left a second after the last traffic cut
  // the link while the test, slower on a loaded machine, was still checking and leaving
  // the page, and the session's data went with it.
  QString scenario() const {
    return QStringLiteral(R"({"options": {"idle": 20, "linger": 40}, "system": "%1", "steps": [)"
                          R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
                          R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}],)"
                          R"("always": [{"match": {"kind": "read", "prog": "%2"}, "then": [{"delay": 2}, {"answer": {"system": "read"}}]},)"
                          R"({"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                          R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(dir.file(QStringLiteral("system.zvk")), QLatin1String(GetParam().delayedProg));
  }
  ::testing::AssertionResult connect() {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    enabler = std::make_unique<test::OnlinePageEnabler>(app.getZVKAppState(), bench.get());
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario())) return ::testing::AssertionFailure() << peer->output().toStdString();
    return test::connectToPeer(*bench, *peer, QStringLiteral("1234"));
  }
  bool groupRead() const {
    const int state = bench->app().getZVKAppState()->getAppState();
    const bool online = state == ZVKAppState::APP_ONLINE_NODATA || state == ZVKAppState::APP_ONLINE_PARTDATA ||
                        state == ZVKAppState::APP_ONLINE_ALLDATA;
    const QString name = QLatin1String(GetParam().group);
    const ZVKProgGroupPtr group = bench->app().getProgGroup(name);
    return online && group && !group->isReceivePending() &&
           bench->app().getZVKData()->getReceiveQ()->isQueueEmpty() && bench->area().getPane(name)->isPagesEnabled();
  }
  ::testing::AssertionResult holdsSystemValues(const char* when) const {
    for (const SystemField& f : GetParam().held) {
      const QString hex = bench->fieldHex(QLatin1String(f.prog), QLatin1String(f.entry), QLatin1String(f.field));
      if (hex != QLatin1String(f.hex))
        return ::testing::AssertionFailure() << when << ": " << f.prog << "/" << f.entry << "/" << f.field << " holds "
                                             << hex.toStdString() << ", the system " << f.hex;
    }
    return ::testing::AssertionSuccess();
  }

  test::TempDir dir;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
  std::unique_ptr<test::OnlinePageEnabler> enabler;
};

TEST_P(TabSetCommandsWhileReadPeerTest, ACommandWhileTheGroupIsStillReadLeavesTheSystemsValues) {
  const CommandCase& c = GetParam();
  ASSERT_TRUE(connect());
  ZVKPage* page = bench->navigate(QLatin1String(c.group), QLatin1String(c.tab));
  ASSERT_NE(page, nullptr);
  ZVKTabbedPane* tabSet = bench->area().getPane(QLatin1String(c.group));
  bench->answerQuestions(true);
  QPushButton* button = bench->area().getActionArea()->button(QLatin1String(c.command));
  ASSERT_NE(button, nullptr);
  // The programs read ahead of the late one are in (a page offers some commands only then).
  ASSERT_TRUE(bench->waitFor([&] { return button->isVisible() && button->isEnabled(); }, 1500)) << c.command;
  ASSERT_FALSE(tabSet->isPagesEnabled()) << "the group is still being read";
  PageTestBench::click(button);
  ASSERT_TRUE(bench->waitFor([&] { return groupRead(); }, 20000));
  bench->settle();

  EXPECT_FALSE(page->isModified()) << "the page holds no change of the user's";
  EXPECT_TRUE(holdsSystemValues("once read"));
  // Leaving the group writes nothing the system did not hold.
  bench->clearFragments();
  bench->navigate(QStringLiteral("System Config"));
  bench->settle();
  EXPECT_TRUE(holdsSystemValues("after leaving"));

  // Once the data is in, the same command does its work.
  page = bench->navigate(QLatin1String(c.group), QLatin1String(c.tab));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(bench->waitFor([&] { return groupRead(); }, 20000));
  PageTestBench::click(bench->area().getActionArea()->button(QLatin1String(c.command)));
  bench->settle();
  bench->navigate(QStringLiteral("System Config"));
  bench->settle();
  EXPECT_FALSE(holdsSystemValues("after the command on the read page")) << c.command << " changed nothing";
}

const CommandCase kCases[] = {
    // Default while the translations are still read: the digits already in would take the
    // template's values, the translations the system's, a page neither defaulted nor the system's.
    {"DIDDefault", "Direct Inward Dialing", "Setup", "3302", "DefaultBtn",
     {{"3301", "0000", "01", "04"}, {"3301", "0000", "02", "01"}, {"3302", "0000", "01", "3132333400000000"}}},
    // ... and on a dial table while its codes are read: the level's allow/deny choice.
    {"TollDialDefault", "Toll Restriction", "1+XXX", "3532", "DefaultBtn",
     {{"3531", "0000", "01", "01"}, {"3532", "0000", "01", "323132"}, {"3532", "0000", "02", "333035"}}},
    // Clear while the codes are read marked the page changed over codes it never showed, the
    // codes were then not loaded, and leaving the page wrote them all empty.
    {"AccountCodesClear", "Access Codes", "Account Codes", "3601", "ClearBtn",
     {{"3601", "0000", "01", "31323334000000000000"}, {"3601", "0001", "01", "35363738000000000000"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TabSetCommandsWhileReadPeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
