// A department group's Setup page on the page test bench: the name written to the numbering
// table and to 2301 in one fragment of two groups, ring and group type, the overflow
// destination shown as an extension, the group selector saving before it moves, Default.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsSetupPage.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::vm;

QByteArray groupFragment(const char* entryNo, const QByteArray& name, const QString& ring, const QString& type,
                         const QString& port) {
  const QString e = QLatin1String(entryNo);
  return (groupOpen("System Numbering", 1) +
          QStringLiteral(R"(<Prog-item name="1315" length="1"><Prog-entry name="%1" length="2">)").arg(e) +
          data("02", "12", padded(name, 18)) +
          R"(</Prog-entry></Prog-item></Prog-group><Prog-group name="Department Groups" length="2">)" +
          QStringLiteral(R"(<Prog-item name="2301" length="1"><Prog-entry name="%1" length="2">)").arg(e) +
          data("01", "12", QString::fromLatin1(name.toHex())) + data("02", "1", ring) + data("03", "1", type) +
          QStringLiteral(R"(</Prog-entry></Prog-item><Prog-item name="2302" length="1"><Prog-entry name="%1" length="1">)")
              .arg(e) +
          data("01", "2", port) + "</Prog-entry></Prog-item>" + groupClose())
      .toUtf8();
}

// Station entry 0004 has extension 105; department group 1 (1315 entry 0000, port 0158)
// extension 500.
void putNumbering(PageTestBench& bench) {
  bench.emptyNumbering();  // only the records below are numbered
  put(bench, "System Numbering", {"1311", "1315"},
      item("1311", entry("0004", {"0069", padded("Desk", 18)})) +
          item("1315", entry("0000", {"01f4", padded("Sales", 18)})));
}

void chooseGroup(PageTestBench& bench, int group) {
  ZVKActionArea* bar = bench.area().getActionArea();
  PageTestBench::typeInto(bar->numberField(), QString::number(group));
  PageTestBench::pressEnter(bar->numberField());
  bench.settle();
}

StnUCDGroupsSetupPage* show(PageTestBench& bench) {
  return bench.showPage<StnUCDGroupsSetupPage>("Department Groups", "Setup");
}

TEST(StnUCDGroupsSetupPageTest, LoadsEditsAndWritesBothGroups) {
  struct Case {
    const char* what;
    int group;
    std::function<void(StnUCDGroupsSetupPage*)> edit;
    QByteArray golden;
  };
  const QList<Case> cases{
      {"group 1: name from the numbering table, type UCD", 1,
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "GroupType"), "UCD"); },
       groupFragment("0000", "Sales", "00", "02", "ffff")},
      {"group 1: overflow to station 105, ring type C", 1,
       [](auto* p) {
         PageTestBench::typeInto(child<QLineEdit>(p, "Overflow Destination"), "105");
         PageTestBench::choose(child<QComboBox>(p, "RingType"), "Type C");
       },
       groupFragment("0000", "Sales", "03", "00", "0004")},
      {"group 16 uses entry 000f", 16,
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Name"), "Support"); },
       groupFragment("000f", "Support", "00", "00", "ffff")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageTestBench bench;
    putNumbering(bench);
    StnUCDGroupsSetupPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    if (c.group != 1) chooseGroup(bench, c.group);
    ASSERT_EQ(page->entryNumber(), QStringLiteral("%1").arg(c.group - 1, 4, 16, QLatin1Char('0')));
    c.edit(page);
    ASSERT_TRUE(page->isModified());
    ASSERT_TRUE(page->saveValues());
    EXPECT_TRUE(bench.lastFragmentIs(c.golden));
    EXPECT_FALSE(page->isModified());
  }
}

// A ring type and a group type past their lists are shown as the lists stood and go back as
// they were when another field is edited; a type the user chooses is written.
TEST(StnUCDGroupsSetupPageTest, TypesPastTheListsAreKept) {
  PageTestBench bench;
  putNumbering(bench);
  put(bench, "Department Groups", {"2301"}, item("2301", entry("0000", {padded("Sales", 18), "07", "05"})));
  StnUCDGroupsSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(child<QLineEdit>(page, "Name"), "Support");
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(bench.lastFragmentIs(groupFragment("0000", "Support", "07", "05", "ffff")));
  PageTestBench::choose(child<QComboBox>(page, "GroupType"), "UCD");
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(bench.lastFragmentIs(groupFragment("0000", "Support", "07", "02", "ffff")));
}

TEST(StnUCDGroupsSetupPageTest, OverflowPortShowsItsExtensionAndFollowsTheNumbering) {
  PageTestBench bench;
  putNumbering(bench);
  put(bench, "Department Groups", {"2301", "2302"},
      item("2301", entry("0000", {padded("Other", 18), "01", "01"})) + item("2302", entry("0000", {"0004"})));
  StnUCDGroupsSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  shoot(page, "ucd-setup");
  // The name comes from the numbering table, not from 2301.
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "Sales");
  EXPECT_EQ(child<QComboBox>(page, "RingType")->currentText(), "Type A");
  EXPECT_EQ(child<QComboBox>(page, "GroupType")->currentText(), "Ring");
  EXPECT_EQ(child<QLineEdit>(page, "Overflow Destination")->text(), "105");
  // A port no numbering program maps shows empty and is logged.
  test::LogCapture log;
  put(bench, "Department Groups", {"2302"}, item("2302", entry("0000", {"0077"})));
  EXPECT_EQ(child<QLineEdit>(page, "Overflow Destination")->text(), "");
  EXPECT_TRUE(log.contains("port not found"));
}

TEST(StnUCDGroupsSetupPageTest, GroupChangeSavesFirstAndARefusalKeepsTheGroup) {
  PageTestBench bench;
  putNumbering(bench);
  StnUCDGroupsSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(child<QComboBox>(page, "RingType"), "Type B");
  chooseGroup(bench, 2);
  EXPECT_EQ(bench.fieldHex("2301", "0000", "02"), "02");
  EXPECT_EQ(page->entryNumber(), "0001");
  EXPECT_EQ(child<QComboBox>(page, "RingType")->currentText(), "Normal");

  // An overflow extension nobody has: the selector goes back to group 2.
  bench.clearFragments();
  PageTestBench::typeInto(child<QLineEdit>(page, "Overflow Destination"), "777");
  chooseGroup(bench, 3);
  EXPECT_EQ(page->entryNumber(), "0001");
  EXPECT_EQ(bench.area().getActionArea()->getUCDGrpIndex(), 2);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
}

TEST(StnUCDGroupsSetupPageTest, DefaultImportsTheGroupAndOnlyTheNumberingName) {
  PageTestBench bench;
  putNumbering(bench);
  put(bench, "Department Groups", {"2301"}, item("2301", entry("0000", {padded("X", 18), "02", "02"})));
  StnUCDGroupsSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  page->loadDefaults();
  bench.settle();
  EXPECT_EQ(child<QComboBox>(page, "RingType")->currentText(), "Normal");
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "");
  // The group's extension in the numbering table stays.
  EXPECT_EQ(bench.fieldHex("1315", "0000", "01"), "01f4");
}

}  // namespace
}  // namespace zvk
