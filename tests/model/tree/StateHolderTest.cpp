// The data and file state holders: notification only on a real change, in order.
#include <gtest/gtest.h>

#include <functional>

#include "support/TreeTestDoubles.h"
#include "model/tree/ZVKDataState.h"

namespace zvk {
namespace {

using treetest::OrderListener;

// Checks how the two integer state holders notify their listeners, with one test body for both. A
// table row wraps a concrete holder behind a factory, a getter and a setter, so the loop can drive
// it through the IntStateHolder base. A second test pins the numbers behind the state constants.
struct Holder {
  const char* name;
  std::function<std::unique_ptr<IntStateHolder>()> make;
  std::function<int(IntStateHolder&)> get;
  std::function<void(IntStateHolder&, int)> set;
};

// The static_casts hold because a row's getter and setter are handed the object built by that same
// row's factory; mixing rows would be undefined behaviour.
std::vector<Holder> holders() {
  return {{"data",
           [] { return std::make_unique<ZVKDataState>(); },
           [](IntStateHolder& h) { return static_cast<ZVKDataState&>(h).getDataState(); },
           [](IntStateHolder& h, int v) { static_cast<ZVKDataState&>(h).setDataState(v); }},
          {"file",
           [] { return std::make_unique<ZVKFileState>(); },
           [](IntStateHolder& h) { return static_cast<ZVKFileState&>(h).getFileState(); },
           [](IntStateHolder& h, int v) { static_cast<ZVKFileState&>(h).setFileState(v); }}};
}

TEST(StateHolderTest, ListenersHearOnlyRealChangesInRegistrationOrder) {
  for (const Holder& h : holders()) {
    SCOPED_TRACE(h.name);
    auto holder = h.make();
    EXPECT_EQ(h.get(*holder), 0);
    QStringList journal;
    OrderListener a(&journal, QStringLiteral("a")), b(&journal, QStringLiteral("b"));
    holder->addChangeListener(&a);
    holder->addChangeListener(&b);
    holder->addChangeListener(&a);
    h.set(*holder, 0);
    EXPECT_TRUE(journal.isEmpty());
    h.set(*holder, 2);
    EXPECT_EQ(journal, (QStringList{"a", "b", "a"}));
    h.set(*holder, 2);
    EXPECT_EQ(journal.size(), 3);
    // A listener added twice is registered twice, and one removal takes out its first
    // registration: a, b, a becomes b, a.
    holder->removeChangeListener(&a);
    h.set(*holder, 1);
    EXPECT_EQ(journal.mid(3), (QStringList{"b", "a"}));
    EXPECT_EQ(h.get(*holder), 1);
  }
}

TEST(StateHolderTest, ConstantsKeepTheirValues) {
  EXPECT_EQ(ZVKDataState::DATA_INCOMPLETE, 0);
  EXPECT_EQ(ZVKDataState::DATA_CHANGED, 1);
  EXPECT_EQ(ZVKDataState::DATA_UNCHANGED, 2);
  EXPECT_EQ(ZVKDataState::DATA_SENDQ, 3);
  EXPECT_EQ(ZVKFileState::FILE_CLOSED, 0);
  EXPECT_EQ(ZVKFileState::FILE_CHANGED, 1);
  EXPECT_EQ(ZVKFileState::FILE_UNCHANGED, 2);
}

}  // namespace
}  // namespace zvk
