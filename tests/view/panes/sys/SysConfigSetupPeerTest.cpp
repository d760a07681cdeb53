// The System Config Setup page on line, through the program's windows, against a scripted
// system whose stored values the page cannot all show: an edit of another field, applied,
// sends the system nothing but that edit.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <ostream>
#include <string>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/PeerTranscript.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::FieldMap;
using test::PageTestBench;

// A session against a scripted system holding `system`: the installer types a system name on
// the Setup page, goes to another page and applies; `written` is what the system was sent.
class SetupNameEditPeerFixture : public test::EndToEndPeerFixture {
 protected:
  // Returns nothing because the ASSERT macros need a void function; the result goes out through
  // `written`, and callers wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop when a step
  // in here fails.
  void applyNameEdit(const QByteArray& system, FieldMap* written) {
    work.write(QStringLiteral("system.zvk"), system);
    ASSERT_TRUE(startPeer(work.file(QStringLiteral("system.zvk")),
                          {test::peerLogin(), test::peerSubscribe(), test::kPeerTerminate}));
    startProgram();
    ASSERT_TRUE(connectThroughTheScreen(false));
    ASSERT_TRUE(startEditing());
    ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Setup"}));
    ZVKTabbedPane* set = gui->getConfigArea()->getPane(QStringLiteral("System Config"));
    // Typing has to wait until the page's data has been read: the group is marked, no read is
    // queued and the pages are enabled. An edit made earlier could meet values still arriving from
    // the system.
    ASSERT_TRUE(waitFor([&] {
      ZVKProgGroupPtr g = app->getProgGroup(QStringLiteral("System Config"));
      return g && g->isEntryMarked() && app->getZVKData()->getReceiveQ()->isQueueEmpty() && set->isPagesEnabled();
    }, 20000));
    settle();

    QLineEdit* name = control<QLineEdit>("SystemName");
    ASSERT_NE(name, nullptr);
    PageTestBench::typeInto(name, QStringLiteral("Main Office"));
    // Leaving the field completes the edit, and choosing another page then hands it over, so that
    // Apply on the tool bar is enabled.
    PageTestBench::tabAway(name);
    ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Password"}));
    QToolButton* apply = gui->getToolBar()->button(QStringLiteral("SystemSendBtn"));
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // All four conditions are needed, since an empty queue alone could also be seen while the
    // batch is still building its messages. The batch is held in a local pointer so that it cannot
    // go away between the two checks; no batch counts as finished.
    ASSERT_TRUE(waitFor([&] {
      const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
      return (!batch || !batch->isRunning()) && app->getZVKData()->getSendQ()->isQueueEmpty() && app->isZVKup2date() &&
             app->getZVKAppState()->getAppState() != ZVKAppState::APP_ONLINE_SENDING;
    }, 30000));
    // The requests are merged into one map, so a field sent twice keeps the value sent last.
    for (const FieldMap& request : test::peerWrites(dir.path())) written->insert(request);
  }

  // Uses EXPECT because a function that returns a value cannot use ASSERT; if the file does not
  // open, the text comes back empty.
  QByteArray templateText() {
    QFile templ(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
    EXPECT_TRUE(templ.open(QIODevice::ReadOnly));
    return templ.readAll();
  }
};

// Adds nothing to the fixture, but gives the plain test a suite name of its own beside the
// parameterized one.
class SysConfigSetupPeerTest : public SetupNameEditPeerFixture {};

TEST_F(SysConfigSetupPeerTest, AnEditSendsAZonePastTheListBackAsTheSystemHeldIt) {
  QByteArray system = templateText();
  // Zone code 9: past the eight zones the page lists.
  ASSERT_TRUE(test::setField(system, "1022", "0000", "02", "09"));
  // Taken after the zone is set, so 09 is part of what the system held and is not counted as a
  // change.
  const FieldMap held = test::fieldsOf(system);
  FieldMap written;
  ASSERT_NO_FATAL_FAILURE(applyNameEdit(system, &written));

  // Here the zone must really be sent, as value() would give an empty string for a missing field
  // and fail. The next check then allows one difference from the held values: the name, as hex
  // padded to 18.
  EXPECT_EQ(written.value(QStringLiteral("1022/0000/02")), QStringLiteral("09"));
  EXPECT_EQ(test::changedFields(written, held).join(u' ').toStdString(),
            "1011/0000/01=" + test::paddedHex("Main Office", 18).toStdString());
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// A stored value the page shows otherwise, and the record field that holds it.
struct UnshownCase {
  const char* what;
  const char* prog;
  const char* field;
  const char* held;
};

// GoogleTest finds this by its argument's type and prints the case's words; without it, a failure
// would show the raw bytes of the struct, which are only pointers.
void PrintTo(const UnshownCase& c, std::ostream* os) { *os << c.what; }

class SysConfigSetupUnshownPeerTest : public SetupNameEditPeerFixture,
                                      public ::testing::WithParamInterface<UnshownCase> {};

TEST_P(SysConfigSetupUnshownPeerTest, AnEditOfTheNameSendsTheValueBackAsTheSystemHeldIt) {
  const UnshownCase& c = GetParam();
  QByteArray system = templateText();
  ASSERT_TRUE(test::setField(system, c.prog, "0000", c.field, c.held)) << c.what;
  const FieldMap held = test::fieldsOf(system);
  FieldMap written;
  ASSERT_NO_FATAL_FAILURE(applyNameEdit(system, &written));

  const QString key = QStringLiteral("%1/0000/%2").arg(QLatin1String(c.prog), QLatin1String(c.field));
  // The record holding the value may not be sent at all, which leaves the system's value alone and
  // is just as good; only a field that was sent has to match.
  if (written.contains(key)) {
    EXPECT_EQ(written.value(key).toStdString(), c.held) << c.what;
  }
  EXPECT_EQ(test::changedFields(written, held).join(u' ').toStdString(),
            "1011/0000/01=" + test::paddedHex("Main Office", 18).toStdString())
      << c.what;
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

// In the dates the first byte is the month and the second the day: 0d0f1407 has month 13 and day
// 15, and 041f1407 has April and day 1f, which is 31. The flags hold 02, neither 00 nor 01.
INSTANTIATE_TEST_SUITE_P(
    HeldValues, SysConfigSetupUnshownPeerTest,
    ::testing::Values(UnshownCase{"install date in month 13", "1011", "03", "0d0f1407"},
                      UnshownCase{"install date on day 31 of April", "1011", "03", "041f1407"},
                      UnshownCase{"automatic daylight saving flag 02", "1022", "01", "02"},
                      UnshownCase{"time server enable flag 02", "1023", "01", "02"}),
    [](const ::testing::TestParamInfo<UnshownCase>& info) {
      // GoogleTest takes no spaces in a test name, so only letters and digits are kept: "install
      // date in month 13" becomes "installdateinmonth13". The names must still differ once the
      // spaces are gone.
      std::string name;
      // The cast matters because isalnum is undefined for a negative char.
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
}  // namespace zvk
