// The full-size configuration fixture that file, message and benchmark work build on.
#include <gtest/gtest.h>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk {
namespace {

using fixtures::FullConfigBuilder;

TEST(FullConfigFixtureTest, HoldsEveryCataloguedProgramWithStationAndLineEntries) {
  fixtures::FullConfigStats stats;
  auto data = FullConfigBuilder::makeFull(nullptr, &stats);
  EXPECT_EQ(stats.groups, 29);  // every group but the address book
  EXPECT_EQ(stats.items, 193);
  // The builder's own statistics are checked against the tree, so they can be relied on as a
  // measure of what was really built.
  EXPECT_EQ(data->getNumProgGroups(), 29);
  EXPECT_EQ(static_cast<int>(data->getProgItems().size()), 193);
  EXPECT_EQ(data->getSystemType(), QStringLiteral("ZVK-80/160"));
  EXPECT_GT(stats.fields, 40000);

  auto station = data->getProgGroup(QStringLiteral("Station Config"));
  // Entry indexes start at 0: 128 stations end at 127, and 128 is the first that must be missing.
  EXPECT_TRUE(station->isEntryInAllItems(127));
  EXPECT_FALSE(station->isEntryInAllItems(128));
  EXPECT_TRUE(data->getProgGroup(QStringLiteral("Line Config"))->isEntryInAllItems(63));
  EXPECT_EQ(data->getProgItem(QStringLiteral("1311"))->getNumProgEntries(), 128);

  auto entry = data->getProgItem(QStringLiteral("2101"))->getProgEntry(QStringLiteral("0005"));
  EXPECT_EQ(entry->getNumDataFields(), FullConfigBuilder::fieldCount(QStringLiteral("2101")));
  // The whole fixture counts as already sent, so a test that needs unsent items has to change that
  // itself.
  for (const auto& item : data->getProgItems()) EXPECT_TRUE(item->isSentToZVK());
}

TEST(FullConfigFixtureTest, TwoBuildsAreIdentical) {
  auto a = FullConfigBuilder::makeFull();
  auto b = FullConfigBuilder::makeFull();
  for (const char* prog : {"1011", "2106", "3302", "4200"}) {
    auto ea = a->getProgItem(QString::fromLatin1(prog))->getProgEntries();
    auto eb = b->getProgItem(QString::fromLatin1(prog))->getProgEntries();
    // Sizes are asserted before the loops because both sides are indexed together. Comparing by
    // position also means that the order of entries and fields must repeat, not only their
    // content.
    ASSERT_EQ(ea.size(), eb.size());
    for (size_t i = 0; i < ea.size(); ++i) {
      const auto fa = ea[i]->getDataFields();
      const auto fb = eb[i]->getDataFields();
      ASSERT_EQ(fa.size(), fb.size());
      for (size_t f = 0; f < fa.size(); ++f) EXPECT_EQ(fa[f]->getData(), fb[f]->getData());
    }
  }
}

TEST(FullConfigFixtureTest, ScaleMultipliesEveryProgramsEntries) {
  fixtures::FullConfigStats one, two;
  // The returned tree is dropped at once; the figures remain because they are written to the
  // caller's object. They are the baseline, so the doubled build is checked without fixed totals.
  FullConfigBuilder::makeFull(nullptr, &one);
  FullConfigBuilder::Options options;
  options.scale = 2;
  auto data = FullConfigBuilder::makeFull(options, &two);
  // Scaling adds entries within each program and no new programs, so the item count stays the
  // same.
  EXPECT_EQ(two.items, one.items);
  EXPECT_EQ(two.entries, 2 * one.entries);
  EXPECT_EQ(two.fields, 2 * one.fields);
  EXPECT_EQ(two.dataBytes, 2 * one.dataBytes);
  // 128 entries at scale 2 make 256, which puts the last index at 255.
  EXPECT_EQ(data->getProgItem(QStringLiteral("1311"))->getNumProgEntries(), 256);
  EXPECT_TRUE(data->getProgGroup(QStringLiteral("Station Config"))->isEntryInAllItems(255));
}

}  // namespace
}  // namespace zvk
