// The keyed child lists of the database's groups and of a group's programs: order first
// added, one child a key, lookups exact and ignoring case, and what a removal leaves.
#include <gtest/gtest.h>

#include <memory>

#include "model/tree/KeyedChildren.h"

namespace zvk::detail {
namespace {

struct Node {
  int id;
};
using List = KeyedChildren<Node>;
using Ptr = List::Ptr;

Ptr node(int id) { return std::make_shared<Node>(Node{id}); }

QStringList keysOf(const List& list) {
  QStringList keys;
  for (const auto& [key, child] : list.keyedNodes()) keys << key + u'=' + QString::number(child->id);
  return keys;
}

TEST(KeyedChildrenTest, AKeyAddedAgainReplacesItsChildInPlace) {
  List list;
  const Ptr a = node(1), b = node(2), c = node(3), a2 = node(4);
  EXPECT_EQ(list.put(QStringLiteral("1011"), a), nullptr);
  EXPECT_EQ(list.put(QStringLiteral("1102"), b), nullptr);
  EXPECT_EQ(list.put(QStringLiteral("1011"), a), nullptr) << "the same child again replaces nothing";
  EXPECT_EQ(list.put(QStringLiteral("1011"), a2), a);
  EXPECT_EQ(list.put(QStringLiteral("1200"), c), nullptr);
  EXPECT_EQ(keysOf(list), (QStringList{"1011=4", "1102=2", "1200=3"}));
  EXPECT_EQ(list.find(QStringLiteral("1011")), a2);
  EXPECT_EQ(list.findIgnoringCase(QStringLiteral("1011")), a2) << "the replacement answers for its folded key";
  EXPECT_TRUE(list.holds(b.get()));
  EXPECT_FALSE(list.holds(a.get()));
}

// Keys equal ignoring case are distinct children; the first added answers a lookup that
// ignores case, and after its removal the next of them added.
TEST(KeyedChildrenTest, RemovalHandsTheFoldedKeyToTheNextAndKeepsLaterSlotsFound) {
  List list;
  const Ptr upper = node(1), other = node(2), lower = node(3), last = node(4);
  list.put(QStringLiteral("1A2B"), upper);
  list.put(QStringLiteral("3000"), other);
  list.put(QStringLiteral("1a2b"), lower);
  list.put(QStringLiteral("4000"), last);
  EXPECT_EQ(list.findIgnoringCase(QStringLiteral("1a2b")), upper);
  EXPECT_EQ(list.find(QStringLiteral("1a2b")), lower);

  EXPECT_EQ(list.takeIgnoringCase(QStringLiteral("9999")), nullptr);
  EXPECT_EQ(list.takeIgnoringCase(QStringLiteral("1a2B")), upper);
  EXPECT_EQ(list.findIgnoringCase(QStringLiteral("1A2B")), lower);
  EXPECT_EQ(list.find(QStringLiteral("1A2B")), nullptr);
  // The slots behind the removed one are still found by their keys and replaced in place.
  EXPECT_EQ(list.find(QStringLiteral("4000")), last);
  const Ptr last2 = node(5);
  EXPECT_EQ(list.put(QStringLiteral("4000"), last2), last);
  EXPECT_EQ(keysOf(list), (QStringList{"3000=2", "1a2b=3", "4000=5"}));

  EXPECT_EQ(list.takeIgnoringCase(QStringLiteral("1A2B")), lower);
  EXPECT_EQ(list.findIgnoringCase(QStringLiteral("1a2b")), nullptr);
  EXPECT_EQ(list.size(), 2u);
}

TEST(KeyedChildrenTest, TakeAllEmptiesTheListInOrder) {
  List list;
  list.put(QStringLiteral("b"), node(1));
  list.put(QStringLiteral("a"), node(2));
  const auto taken = list.takeAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].first, QStringLiteral("b"));
  EXPECT_EQ(taken[1].first, QStringLiteral("a"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.find(QStringLiteral("a")), nullptr);
  EXPECT_EQ(list.findIgnoringCase(QStringLiteral("B")), nullptr);
  EXPECT_EQ(list.put(QStringLiteral("a"), node(3)), nullptr);
  EXPECT_EQ(keysOf(list), (QStringList{"a=3"}));
}

}  // namespace
}  // namespace zvk::detail
