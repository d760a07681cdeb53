// The item-to-page registry: pages attached at once or when their item arrives, in
// registration order, wish lists emptied on arrival, unregistering (also while items arrive
// on another thread), and the controller forwarding the database's new items.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ControllerFixture.h"
#include "controller/ZVKEventRegistration.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/SessionDoubles.h"

namespace zvk {
namespace {

using test::LogCapture;

// A listener that counts how often it is told and, when given a vector, also appends itself there,
// so a test can check who was told and in what sequence. The vector is borrowed, may be null and
// has to outlive the page.
class Page : public ChangeListener {
 public:
  explicit Page(std::vector<Page*>* order = nullptr) : m_order(order) {}
  void stateChanged(const ChangeEvent&) override {
    ++calls;
    // This push has no lock. Only the test that announces arrivals on its own thread passes a
    // vector; the threaded test leaves it null.
    if (m_order) m_order->push_back(this);
  }
  // Atomic because the threaded test can raise it from the filler thread and from the test thread.
  std::atomic<int> calls{0};

 private:
  std::vector<Page*>* m_order;
};

// Here the database is not wired to the registry: adding an item announces nothing until a test
// calls stateChanged itself. That lets a test place steps between an item's entry into the tree
// and its announcement.
class EventRegistrationTest : public ::testing::Test {
 protected:
  // Creates the group on first use and reuses it afterwards. The result is looked up again by
  // number, so the caller holds the item that the database returns for it.
  ZVKProgItemPtr addItem(const QString& number, const QString& group = QStringLiteral("System Config")) {
    ZVKProgGroupPtr g = data.getProgGroup(group);
    if (!g) {
      g = ZVKProgGroup::create(group);
      data.addProgGroup(g);
    }
    ZVKProgItemPtr item = ZVKProgItem::create(number);
    g->addProgItem(item);
    return data.getProgItem(number);
  }

  // Declaration order matters: the data takes the controller's address and the registry takes the
  // data's, and destruction runs in reverse.
  test::SessionController controller;
  ZVKData data{&controller};
  ZVKEventRegistration registry{&data};
};

TEST_F(EventRegistrationTest, PageOfAnExistingItemIsToldOnceDuringRegistration) {
  ZVKProgItemPtr item = addItem(QStringLiteral("1011"));
  Page page;
  LogCapture log;
  ASSERT_TRUE(registry.registerPageEvents(&page, QStringLiteral("1011")));
  EXPECT_EQ(page.calls.load(), 1);
  EXPECT_FALSE(registry.hasWishList(QStringLiteral("1011")));
  EXPECT_TRUE(log.contains(QStringLiteral("Added page listener on item: 1011 page: ")));
}

TEST_F(EventRegistrationTest, WaitingPagesAreAttachedInOrderWhenTheItemArrives) {
  std::vector<Page*> order;
  // The action area gets no vector, so the order check below covers the two ordinary pages alone.
  Page first(&order), second(&order), bar;
  ASSERT_TRUE(registry.registerPageEvents(&first, QStringLiteral("2101")));
  ASSERT_TRUE(registry.registerPageEvents(&second, QStringLiteral("2101")));
  ASSERT_TRUE(registry.setActionArea(&bar, QStringLiteral("2101")));
  // Three listeners wait but the size is 2: the action area is not among the wish pages.
  EXPECT_EQ(registry.getWishPages(QStringLiteral("2101")).size(), 2u);
  EXPECT_EQ(first.calls.load(), 0);

  ZVKProgItemPtr item = addItem(QStringLiteral("2101"), QStringLiteral("Station Config"));
  LogCapture log;
  ASSERT_TRUE(registry.stateChanged(item));
  EXPECT_EQ(order, (std::vector<Page*>{&first, &second}));
  EXPECT_EQ(bar.calls.load(), 1);
  EXPECT_FALSE(registry.hasWishList(QStringLiteral("2101")));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("Removed item from wishList: 2101")));
  // Attached for good: a change of the item reaches all three.
  item->fireStateChanged();
  EXPECT_EQ(first.calls.load(), 2);
  EXPECT_EQ(bar.calls.load(), 2);
  // An arrival nobody waits for changes nothing.
  EXPECT_TRUE(registry.stateChanged(addItem(QStringLiteral("1102"))));
}

TEST_F(EventRegistrationTest, UnregisteringBeforeArrivalRemovesEveryOccurrence) {
  Page page;
  registry.registerPageEvents(&page, QStringLiteral("3101"));
  registry.registerPageEvents(&page, QStringLiteral("3101"));
  // A second registration of the same page is kept as a second entry, which is why one unregister
  // call has to clear both.
  EXPECT_EQ(registry.getWishPages(QStringLiteral("3101")).size(), 2u);
  ASSERT_TRUE(registry.unregisterEvents(&page, QStringLiteral("3101")));
  EXPECT_TRUE(registry.getWishPages(QStringLiteral("3101")).empty());
  registry.stateChanged(addItem(QStringLiteral("3101"), QStringLiteral("Line Config")));
  EXPECT_EQ(page.calls.load(), 0);

  LogCapture log;
  // Unregistering a page that waits for nothing still returns true; the miss shows only in the
  // log.
  EXPECT_TRUE(registry.unregisterEvents(&page, QStringLiteral("4999")));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("Removal of page for item in wishlist failed:  4999 page: ") +
                                      QString::fromLatin1("zvk::(anonymous namespace)::Page")));
}

TEST_F(EventRegistrationTest, MissingArgumentsAreRefused) {
  Page page;
  LogCapture log;
  EXPECT_FALSE(registry.registerPageEvents(nullptr, QStringLiteral("1011")));
  EXPECT_FALSE(registry.registerPageEvents(&page, QString()));
  EXPECT_FALSE(registry.setActionArea(nullptr, QStringLiteral("1011")));
  EXPECT_FALSE(registry.stateChanged(nullptr));
  EXPECT_FALSE(registry.unregisterEvents(&page, QString()));
  // The match is on whole messages. The two calls without an item number share no line with the
  // null-page calls, and the refused unregister is checked by its result alone.
  for (const char* line : {"Must have a page to register as a listener", "Must have a itemNum to register",
                           "Must have the ActionArea to register as a listener", "Must have an item to register"})
    EXPECT_TRUE(log.messages().contains(QLatin1String(line))) << line;
}

TEST_F(EventRegistrationTest, APageThatLeavesBetweenAnItemsArrivalAndItsAnnouncementIsNeverTold) {
  // The order a retrieve on another thread can give: the page waits for the item, the item
  // enters the tree, the page goes, and only then is the arrival announced.
  Page page;
  ASSERT_TRUE(registry.registerPageEvents(&page, QStringLiteral("4800")));
  ZVKProgItemPtr item = addItem(QStringLiteral("4800"));
  ASSERT_TRUE(registry.unregisterEvents(&page, QStringLiteral("4800")));
  ASSERT_TRUE(registry.stateChanged(item));
  item->fireStateChanged();
  EXPECT_EQ(page.calls.load(), 0);
}

TEST_F(EventRegistrationTest, PagesComingAndGoingWhileItemsArriveOnAnotherThread) {
  // Registrations on this thread, arrivals on a worker: every page still registered when its
  // item arrived is attached exactly once, and one that unregistered first is never told.
  constexpr int kItems = 300;
  // Held by pointer because a page with an atomic member can't be moved, and the registry needs
  // addresses that stay valid while the vectors grow.
  std::vector<std::unique_ptr<Page>> kept, dropped;
  for (int i = 0; i < kItems; ++i) {
    kept.push_back(std::make_unique<Page>());
    dropped.push_back(std::make_unique<Page>());
  }
  std::atomic<bool> go{false};
  // The filler spins until released, so that arrivals overlap the registrations below. Only this
  // thread adds items during the race.
  std::thread filler([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kItems; ++i) registry.stateChanged(addItem(QStringLiteral("%1").arg(5000 + i)));
  });
  go.store(true);
  for (int i = 0; i < kItems; ++i) {
    const QString number = QStringLiteral("%1").arg(5000 + i);
    registry.unregisterEvents(dropped[i].get(), number);  // never registered: harmless
    registry.registerPageEvents(kept[i].get(), number);
    registry.registerPageEvents(dropped[i].get(), number);
    registry.unregisterEvents(dropped[i].get(), number);
  }
  // After the join every item is in the tree, so the lookups below can't come back null.
  filler.join();
  for (int i = 0; i < kItems; ++i) {
    const QString number = QStringLiteral("%1").arg(5000 + i);
    // A dropped page may have been told in the gap between its registration and removal, so its
    // count can be above zero here. What must hold is that it no longer grows.
    const int before = dropped[i]->calls.load();
    data.getProgItem(number)->fireStateChanged();
    // One call from being attached plus one from the change just fired makes 2; a page attached
    // twice would exceed that.
    EXPECT_EQ(kept[i]->calls.load(), 2) << i;
    EXPECT_EQ(dropped[i]->calls.load(), before) << i;
    // An empty wish list may remain for a number; a page still waiting in it may not.
    EXPECT_FALSE(registry.hasWishList(number) && !registry.getWishPages(number).empty()) << i;
  }
}

// ---------------------------------------------------------------- through the controller

class ControllerRegistryTest : public test::ControllerFixture {};

TEST_F(ControllerRegistryTest, ItemsLoadedFromATemplateReachWaitingPages) {
  makeApp();
  Page page;
  app->getEventRegistration()->registerPageEvents(&page, QStringLiteral("2101"));
  ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-80/160")));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  // A lower bound, because loading may change the item again after the page is attached.
  EXPECT_GE(page.calls.load(), 1);
  EXPECT_FALSE(app->getEventRegistration()->hasWishList(QStringLiteral("2101")));
  // The page is local and the application outlives it, so it has to be detached before the test
  // returns.
  app->getEventRegistration()->unregisterEvents(&page, QStringLiteral("2101"));
}

}  // namespace
}  // namespace zvk
