// What only a department group's mailbox page does: the routing mailbox of a Routing mailbox
// (2311 field 02) carried by both routing fields, and the group selector saving the page on
// screen before it moves (a refused save keeps the group and the selector).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsVelloraPage.h"
#include "view/panes/voicemail/VoiceMailMailboxTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::mb;

StnUCDGroupsVelloraPage* show(PageTestBench& bench) {
  putVoiceMailType(bench, "02");
  return bench.showPage<StnUCDGroupsVelloraPage>("Department Groups", "Vellora");
}

void chooseGroup(PageTestBench& bench, int group) {
  ZVKActionArea* bar = bench.area().getActionArea();
  PageTestBench::typeInto(bar->numberField(), QString::number(group));
  PageTestBench::pressEnter(bar->numberField());
  bench.settle();
}

TEST(StnUCDGroupsVelloraPageTest, ARoutingMailboxIsWrittenToBothRoutingFields) {
  struct Case {
    const char* what;
    bool numbering;
    const char* typed;
    QString number;
  };
  // Without 1317 the number itself is typed; with it, its extension.
  for (const Case& c :
       {Case{"1317 maps mailbox 3 to 600", true, "600", "03"}, Case{"no 1317", false, "12", "0c"}}) {
    SCOPED_TRACE(c.what);
    PageTestBench bench;
    if (c.numbering)
      putRoutingExtension(bench, 3, 600);
    else
      bench.app().getZVKData()->removeProgItem(QStringLiteral("1317"));
    StnUCDGroupsVelloraPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "MailboxType"), "Routing"));
    auto* routing = child<QLineEdit>(page, "Routing Mailbox");
    auto* nextCall = child<QLineEdit>(page, "Next Call Routing Mailbox");
    EXPECT_TRUE(routing->isEnabled());
    EXPECT_FALSE(nextCall->isEnabled());
    PageTestBench::typeInto(routing, QLatin1String(c.typed));
    PageTestBench::tabAway(routing);
    EXPECT_EQ(nextCall->text(), QLatin1String(c.typed));
    ASSERT_TRUE(page->saveValues());
    Basic v;
    v.type = "02";
    v.routing = c.number;
    v.attendant[3] = c.number;
    EXPECT_TRUE(bench.lastFragmentIs(
        basicFragment("Department Groups", {"2311", "2312", "2313", "2314", "2318"}, "0000", v)));
  }
}

TEST(StnUCDGroupsVelloraPageTest, TheGroupSelectorSavesFirstAndARefusalKeepsTheGroup) {
  PageTestBench bench;
  StnUCDGroupsVelloraPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "MailboxType"), "Personal"));
  PageTestBench::typeInto(child<QLineEdit>(page, "Number of Messages"), "42");
  chooseGroup(bench, 2);
  EXPECT_EQ(bench.fieldHex("2312", "0000", "01"), "2a");
  EXPECT_EQ(page->entryNumber(), "0001");
  EXPECT_EQ(child<QComboBox>(page, "MailboxType")->currentText(), "None");

  // An empty Number of Messages holding the focus refuses the save: group 2 stays.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "MailboxType"), "Personal"));
  PageTestBench::typeInto(child<QLineEdit>(page, "Number of Messages"), "");
  bench.clearFragments();
  chooseGroup(bench, 30);
  EXPECT_EQ(page->entryNumber(), "0001");
  EXPECT_EQ(bench.area().getActionArea()->getUCDGrpIndex(), 2);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
}

}  // namespace
}  // namespace zvk
