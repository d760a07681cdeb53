// The page catalogue: groups, their programs in retrieval order, and weights.
#include <gtest/gtest.h>

#include <QSet>

#include "model/tree/PageCatalogue.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

// Checks the static lookups of PageCatalogue, which take a group name and append program numbers
// and titles to two lists owned by the caller. The tests pin the totals, the contents and weight
// of chosen groups, a place where the order is not numeric, and what unusual names and arguments
// lead to. The two lists run in parallel, so an index found in one is used in the other.
TEST(PageCatalogueTest, HoldsThirtyGroupsAndEachProgramOnce) {
  const QStringList groups = PageCatalogue::getGroupNames();
  ASSERT_EQ(groups.size(), 30);
  EXPECT_EQ(groups.first(), QStringLiteral("System Config"));
  EXPECT_EQ(groups.last(), QStringLiteral("Address Book"));
  QStringList all, titles;
  // The same two lists go through each call, so their final sizes are totals over the groups.
  for (const QString& g : groups) PageCatalogue::getGroupPrograms(&all, &titles, g);
  EXPECT_EQ(all.size(), 193);
  EXPECT_EQ(titles.size(), 193);
  // A set drops duplicates, so an equal size means no program is listed twice, within a group or
  // across two.
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 193);
}

TEST(PageCatalogueTest, GroupsHandOutTheirProgramsInCatalogueOrder) {
  struct Case {
    const char* name;
    int count;
    const char* first;
    const char* firstTitle;
    int weight;
  };
  // An unknown name and a known group without programs give the same answers here: no programs and
  // weight 1.
  const Case cases[] = {
      {"Station Config", 30, "2101", "Type", 128}, {"station config", 30, "2101", "Type", 128},
      {"Line Config", 12, "3101", "Type", 64},     {"Line Groups", 1, "3201", "Members/Order", 1},
      {"System Config", 16, "1011", "Identification", 1}, {"Update9001", 1, "9001", "System Update Files", 1},
      {"Address Book", 0, nullptr, nullptr, 1},    {"No Such Group", 0, nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList numbers, titles;
    PageCatalogue::getGroupPrograms(&numbers, &titles, QString::fromLatin1(c.name));
    EXPECT_EQ(numbers.size(), c.count);
    EXPECT_EQ(titles.size(), c.count);
    // Rows with a count of 0 carry a null first number, and first() must not be called on an empty
    // list.
    if (c.first) {
      EXPECT_EQ(numbers.first(), QString::fromLatin1(c.first));
      EXPECT_EQ(titles.first(), QString::fromLatin1(c.firstTitle));
    }
    EXPECT_EQ(PageCatalogue::getGroupWeight(QString::fromLatin1(c.name)), c.weight);
  }
  QStringList numbers, titles;
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("System Config"));
  EXPECT_EQ(numbers[1], QStringLiteral("1021"));
  EXPECT_EQ(titles[1], QStringLiteral("Date & Time"));
}

TEST(PageCatalogueTest, StationConfigListsLineGroupAccessBeforeLineRingOptions) {
  QStringList numbers, titles;
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("Station Config"));
  const qsizetype i2133 = numbers.indexOf(QStringLiteral("2133"));
  // 2132 comes right after 2133, so sorting this group by number would break its order.
  EXPECT_EQ(numbers.indexOf(QStringLiteral("2132")), i2133 + 1);
  EXPECT_EQ(titles[i2133], QStringLiteral("Line Group Access"));
  EXPECT_EQ(numbers.last(), QStringLiteral("2151"));
}

TEST(PageCatalogueTest, ListsAreAppendedToAndBadArgumentsAreLogged) {
  test::LogCapture cap;
  QStringList numbers{QStringLiteral("x")}, titles{QStringLiteral("y")};
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("Text Messages"));
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("Text Messages"));
  // The caller's "x" stays and the repeated call adds 2501 again: nothing is cleared or merged.
  EXPECT_EQ(numbers, (QStringList{"x", "2501", "2501"}));
  EXPECT_TRUE(cap.lines().isEmpty());

  // A known group without programs is no error, so it logs nothing.
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("Address Book"));
  EXPECT_TRUE(cap.lines().isEmpty());
  PageCatalogue::getGroupPrograms(&numbers, &titles, QStringLiteral("Nope"));
  EXPECT_TRUE(cap.contains("Unknown group name"));
  PageCatalogue::getGroupPrograms(nullptr, &titles, QStringLiteral("Text Messages"));
  EXPECT_TRUE(cap.contains("vectors not created yet"));
  PageCatalogue::getGroupPrograms(&numbers, &titles, QString());
  EXPECT_TRUE(cap.contains("group must be named"));
  // None of the last four calls added a number.
  EXPECT_EQ(numbers.size(), 3);
}

}  // namespace
}  // namespace zvk
