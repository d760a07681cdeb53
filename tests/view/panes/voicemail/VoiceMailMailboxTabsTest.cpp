// The mailbox tabs ("Vellora", "Vellora Pro") of the station and department-group tab sets
// follow the voice-mail type (4101) before their pages are built: a set whose mailbox pages
// wait for their first show enables, disables and leaves its tabs exactly as a set whose
// pages were all built with it, through type changes, enabling, a mailbox tab on show and
// record changes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>

#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/voicemail/VoiceMailMailboxTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::mb::putVoiceMailType;

// One tab set on its own bench, its pages built when shown or all with the set.
struct Side {
  explicit Side(const char* group, bool together) : group(QLatin1String(group)) {
    bench.area().getPane(this->group)->setPagesBuiltTogether(together);
  }
  ZVKTabbedPane* set() { return bench.area().getPane(group); }
  // Each tab's enabled state, then the tab shown.
  QString tabs() {
    QString out;
    for (int i = 0; i < set()->count(); ++i) out += set()->isTabEnabled(i) ? u'E' : u'-';
    return out + QStringLiteral(" shows %1").arg(set()->currentIndex());
  }
  ZVKPage* mailboxPage(const char* title) {
    for (int i = 0; i < set()->count(); ++i)
      if (set()->tabText(i) == QLatin1String(title)) return set()->pageAt(i);
    return nullptr;
  }
  void chooseRecord(int number) {
    QLineEdit* field = bench.area().getActionArea()->numberField();
    PageTestBench::typeInto(field, QString::number(number));
    PageTestBench::pressEnter(field);
    bench.settle();
  }

  QString group;
  PageTestBench bench;
};

class VoiceMailMailboxTabsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(VoiceMailMailboxTabsTest, TabsFollowTheTypeAsIfThePagesWereBuilt) {
  Side late(GetParam(), false), built(GetParam(), true);
  auto both = [&](const std::function<void(Side&)>& step) {
    step(late);
    step(built);
  };
  auto expectSame = [&](const char* what) {
    EXPECT_EQ(late.tabs().toStdString(), built.tabs().toStdString()) << what;
  };

  both([](Side& s) { putVoiceMailType(s.bench, "01"); });
  both([](Side& s) { ASSERT_NE(s.bench.navigate(s.group, QStringLiteral("Setup")), nullptr); });
  ASSERT_NE(late.mailboxPage("Vellora"), nullptr);
  ASSERT_NE(late.mailboxPage("Vellora Pro"), nullptr);
  EXPECT_FALSE(late.mailboxPage("Vellora")->isBuilt());
  EXPECT_FALSE(late.mailboxPage("Vellora Pro")->isBuilt());
  expectSame("first show, another voice mail");
  EXPECT_FALSE(late.set()->isTabEnabled(late.set()->indexOf(late.mailboxPage("Vellora"))));

  both([](Side& s) { putVoiceMailType(s.bench, "02"); });
  expectSame("the built-in voice mail arrives");
  EXPECT_TRUE(late.set()->isTabEnabled(late.set()->indexOf(late.mailboxPage("Vellora Pro"))));
  both([](Side& s) { s.bench.area().enableAllPages(true); });
  expectSame("pages enabled");
  both([](Side& s) { putVoiceMailType(s.bench, "03"); });
  expectSame("another voice mail arrives");
  both([](Side& s) { s.bench.area().enableAllPages(false); });
  expectSame("pages disabled");
  both([](Side& s) { s.bench.area().enableAllPages(true); });
  expectSame("pages enabled again");

  // A record change reads the type again.
  both([](Side& s) { putVoiceMailType(s.bench, "02"); });
  both([](Side& s) { s.chooseRecord(3); });
  expectSame("another record");
  EXPECT_EQ(late.mailboxPage("Vellora")->getEntryIndex(), 2);

  // The Pro tab on show, built; the basic page, not yet built, brings the first tab forward
  // as well when the type changes.
  both([](Side& s) { s.set()->selectPage(QStringLiteral("Vellora Pro")); });
  expectSame("the Pro tab shown");
  EXPECT_TRUE(late.mailboxPage("Vellora Pro")->isBuilt());
  EXPECT_FALSE(late.mailboxPage("Vellora")->isBuilt());
  both([](Side& s) { putVoiceMailType(s.bench, "01"); });
  expectSame("another voice mail while a mailbox tab shows");
  EXPECT_EQ(late.set()->currentIndex(), 0);
  EXPECT_FALSE(late.mailboxPage("Vellora")->isBuilt());

  // Shown at last, the basic page takes over its own tab.
  both([](Side& s) { putVoiceMailType(s.bench, "02"); });
  both([](Side& s) { s.set()->selectPage(QStringLiteral("Vellora")); });
  expectSame("the basic tab shown");
  EXPECT_TRUE(late.mailboxPage("Vellora")->isBuilt());
  both([](Side& s) { putVoiceMailType(s.bench, "03"); });
  expectSame("another voice mail while the basic tab shows");
}

TEST_P(VoiceMailMailboxTabsTest, AMailboxTabShownFirstOrWhilePagesAreGreyed) {
  Side late(GetParam(), false), built(GetParam(), true);
  auto both = [&](const std::function<void(Side&)>& step) {
    step(late);
    step(built);
  };
  both([](Side& s) { putVoiceMailType(s.bench, "02"); });
  both([](Side& s) { ASSERT_NE(s.bench.navigate(s.group, QStringLiteral("Setup")), nullptr); });
  both([](Side& s) { s.bench.area().enableAllPages(true); });
  // The basic tab shown, the Pro page not yet built: another type brings the first tab
  // forward, whichever page hears it first.
  both([](Side& s) { s.set()->selectPage(QStringLiteral("Vellora")); });
  EXPECT_FALSE(late.mailboxPage("Vellora Pro")->isBuilt());
  both([](Side& s) { putVoiceMailType(s.bench, "03"); });
  EXPECT_EQ(late.tabs().toStdString(), built.tabs().toStdString());
  EXPECT_EQ(late.set()->currentIndex(), 0);

  // Greyed pages leave every tab usable; a mailbox tab picked then stays on show.
  both([](Side& s) { s.bench.area().enableAllPages(false); });
  EXPECT_EQ(late.tabs().toStdString(), built.tabs().toStdString());
  both([](Side& s) { PageTestBench::selectTab(s.set(), s.set()->indexOf(s.mailboxPage("Vellora Pro"))); });
  EXPECT_TRUE(late.mailboxPage("Vellora Pro")->isBuilt());
  EXPECT_EQ(late.tabs().toStdString(), built.tabs().toStdString());
  both([](Side& s) { s.bench.area().enableAllPages(true); });
  EXPECT_EQ(late.tabs().toStdString(), built.tabs().toStdString());
}

INSTANTIATE_TEST_SUITE_P(BothSets, VoiceMailMailboxTabsTest, ::testing::Values("Station Config", "Department Groups"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == 'S' ? "Stations" : "DepartmentGroups");
                         });

}  // namespace
}  // namespace zvk
