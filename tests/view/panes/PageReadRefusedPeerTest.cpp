// On line, through the program's windows, against a scripted system that refuses the read of
// a whole-group tab set's programs: the set's pages stay greyed rather than offering blank
// controls as the system's values (an edit there would be saved over programs never read),
// and a later visit asks for the group again and shows what the system holds.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerLogin;
using test::peerSubscribe;

struct RefusedCase {
  const char* name;
  QStringList menu;
  const char* group;
  const char* prog;     // the program whose read the system refuses
  const char* control;  // a control of the page that shows the program
  const char* entry;
  const char* field;
  QByteArray hex;       // the system's value, unlike the template's
  const char* shown;    // how the page shows it
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

QString shownText(QWidget* w) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
  return QString();
}

class PageReadRefusedPeerTest : public test::EndToEndPeerFixture, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  bool groupSettled(const RefusedCase& c) {
    ZVKProgGroupPtr g = app->getProgGroup(QLatin1String(c.group));
    return g && !g->isReceivePending() && app->getZVKData()->getReceiveQ()->isQueueEmpty() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  }
};

TEST_P(PageReadRefusedPeerTest, APageWhoseReadWasRefusedStaysGreyedUntilTheSystemGivesIt) {
  const RefusedCase& c = GetParam();
  QFile held(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  QByteArray system = held.readAll();
  ASSERT_TRUE(test::setField(system, c.prog, c.entry, c.field, c.hex));
  work.write(QStringLiteral("system.zvk"), system);
  // Every read of the program is refused until the user has been to Class of Service, whose
  // read ends that step.
  ASSERT_TRUE(startPeer(
      work.file(QStringLiteral("system.zvk")),
      {peerLogin(), peerSubscribe(),
       QStringLiteral(R"({"name": "refused", "match": {"kind": "read", "prog": "%1"}, "times": "*", "then": [{"answer": {"fail": "01"}}]})")
           .arg(QLatin1String(c.prog)),
       QStringLiteral(R"({"name": "cos", "match": {"kind": "read", "prog": "1401"}, "then": [{"answer": {"system": "read"}}]})"),
       kPeerTerminate}));
  startProgram();
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());
  ASSERT_TRUE(chooseMenu(c.menu));
  ASSERT_TRUE(waitFor([&] { return groupSettled(c); }, 20000)) << "state " << app->getZVKAppState()->getAppState();
  settle();
  ASSERT_TRUE(app->getReceiveGroupFailed().contains(QLatin1String(c.group)));

  ZVKTabbedPane* set = gui->getConfigArea()->getPane(QLatin1String(c.group));
  ASSERT_NE(set, nullptr);
  auto* control = this->control<QWidget>(c.control);
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(set->isPagesEnabled());
  EXPECT_FALSE(control->isEnabled()) << "the page offers " << shownText(control).toStdString() << " as the system's";

  // Another group, then back: the group is asked for again, and this time given.
  ASSERT_TRUE(chooseMenu({"Program", "System", "Class of Service", "Features"}));
  ASSERT_TRUE(waitFor([&] { return app->getProgItem(QStringLiteral("1401")) != nullptr; }, 20000));
  ASSERT_TRUE(chooseMenu(c.menu));
  ASSERT_TRUE(waitFor([&] { return set->isPagesEnabled() && app->getProgItem(QLatin1String(c.prog)); }, 20000))
      << "state " << app->getZVKAppState()->getAppState();
  settle();
  control = this->control<QWidget>(c.control);
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->isEnabled());
  EXPECT_EQ(shownText(control), QLatin1String(c.shown));
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

const RefusedCase kCases[] = {
    {"SystemConfigSetup", {"Program", "System", "Config", "Setup"}, "System Config", "1011", "SystemName", "0000", "01",
     test::paddedHex("Main Office", 18).toLatin1(), "Main Office"},
    {"SystemSpeedDial", {"Program", "System", "Speed Dial", "Setup"}, "System Speed Dial", "1701", "SpeedDialFormat",
     "0000", "01", "02", "99"},
};

INSTANTIATE_TEST_SUITE_P(WholeGroupSets, PageReadRefusedPeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
