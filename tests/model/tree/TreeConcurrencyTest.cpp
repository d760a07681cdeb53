// The tree under concurrent use: one thread fills a group as the answer parser does while
// another reads, edits and notifies as pages do. Every notification must arrive exactly
// once and nothing may race (run under ThreadSanitizer with -DZVK_SANITIZE=thread).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "support/TreeTestDoubles.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk {
namespace {

TEST(TreeConcurrencyTest, AWriterFillsAGroupWhileAReaderReadsEditsAndNotifies) {
  ZVKData data(nullptr);
  auto group = ZVKProgGroup::create(QStringLiteral("Station Config"));
  data.addProgGroup(group);
  treetest::CountingListener statusBar;
  group->addChangeListener(&statusBar);
  const QStringList programs = group->getProgNumbers();
  constexpr int kEntries = 24;

  std::mutex doneMutex;
  std::vector<ZVKProgItemPtr> completed;  // items the writer has finished
  std::atomic<bool> writerDone{false};

  std::thread writer([&] {
    for (const QString& prog : programs) {
      auto item = ZVKProgItem::create(prog);
      group->addProgItem(item);  // visible to the reader while it is still being filled
      for (int e = 0; e < kEntries; ++e) {
        auto entry = ZVKProgEntry::create(ZVKProgGroup::entryNumberText(e));
        for (int f = 1; f <= 4; ++f) {
          auto field = ZVKDataField::create(QStringLiteral("0%1").arg(f), QStringLiteral("01"));
          field->addByte(static_cast<std::uint8_t>(e));
          entry->addDataField(field);
        }
        item->addProgEntry(entry);
      }
      item->receiveComplete();
      group->loadItemComplete(item);
      std::lock_guard lock(doneMutex);
      completed.push_back(item);
    }
    writerDone.store(true);
  });

  int readerFires = 0;
  long long bytesSeen = 0;
  std::thread reader([&] {
    int round = 0;
    while (!writerDone.load() || round < 3) {
      if (writerDone.load()) ++round;
      // Reads of items still being filled.
      for (const QString& prog : programs) {
        ZVKProgItemPtr item = data.getProgItem(prog);
        if (!item) continue;
        for (const auto& entry : item->getProgEntries())
          if (auto f = entry->getDataField(QStringLiteral("01"))) bytesSeen += f->getDataSize();
        item->getDataState();
        (void)group->isEntryInAllItems(3);
      }
      // Edits and notifications on finished items.
      ZVKProgItemPtr item;
      {
        std::lock_guard lock(doneMutex);
        if (!completed.empty()) item = completed[static_cast<size_t>(readerFires) % completed.size()];
      }
      if (!item) {
        std::this_thread::yield();
        continue;
      }
      auto entry = item->getProgEntry(ZVKProgGroup::entryNumberText(readerFires % kEntries));
      auto field = entry->getDataField(QStringLiteral("02"));
      field->clearData();
      field->addData(QStringLiteral("7f"));
      entry->setDataState(ZVKDataState::DATA_CHANGED);
      item->setDataState(ZVKDataState::DATA_CHANGED);
      field->fireStateChanged();  // field -> entry -> item -> group -> status bar
      ++readerFires;
    }
  });

  writer.join();
  reader.join();
  // Each completed load notifies twice (the item's change, then the group's own), each
  // field change once.
  EXPECT_EQ(statusBar.count.load(), 2 * static_cast<int>(programs.size()) + readerFires);
  EXPECT_GT(readerFires, 0);
  EXPECT_EQ(group->getNumProgItems(), static_cast<int>(programs.size()));
  EXPECT_TRUE(group->isEntryInAllItems(kEntries - 1));
  for (const QString& prog : programs) EXPECT_EQ(data.getProgItem(prog)->getNumProgEntries(), kEntries);
  EXPECT_GT(bytesSeen, 0);
  group->removeChangeListener(&statusBar);
}

// Listeners may unregister themselves while being notified, and no lock is held while
// they run (a listener that calls back into the tree must not deadlock).
TEST(TreeConcurrencyTest, ListenersMayCallBackIntoTheTree) {
  ZVKData data(nullptr);
  auto group = ZVKProgGroup::create(QStringLiteral("System Config"));
  data.addProgGroup(group);
  auto item = ZVKProgItem::create(QStringLiteral("1011"));
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  entry->addDataField(ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01")));
  item->addProgEntry(entry);
  group->addProgItem(item);

  struct Page : ChangeListener {
    ZVKProgItemPtr item;
    int calls = 0;
    void stateChanged(const ChangeEvent&) override {
      ++calls;
      // Reads the tree and re-registers, as a page reloading its controls does.
      item->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"))->getData();
      item->getDataState();
      item->removeChangeListener(this);
      item->addChangeListener(this);
    }
  } page;
  page.item = item;
  item->addChangeListener(&page);
  entry->getDataField(QStringLiteral("01"))->fireStateChanged();
  group->loadItemComplete(item);
  EXPECT_EQ(page.calls, 2);
  item->removeChangeListener(&page);
}


// Runs `first` on this thread and `second` on another at the same moment, `rounds` times,
// each after `setup`; returns the number of rounds after which `holds` was false.
int roundsBroken(int rounds, const std::function<void()>& setup, const std::function<void()>& first,
                 const std::function<void()>& second, const std::function<bool()>& holds) {
  std::atomic<int> go{0};
  std::atomic<int> done{0};
  auto waitFor = [](const std::atomic<int>& counter, int value) {
    for (int spins = 0; counter.load(std::memory_order_acquire) != value; ++spins)
      if (spins % 1024 == 1023) std::this_thread::yield();
  };
  std::thread other([&] {
    for (int r = 1; r <= rounds; ++r) {
      waitFor(go, r);
      second();
      done.store(r, std::memory_order_release);
    }
  });
  int broken = 0;
  for (int r = 1; r <= rounds; ++r) {
    setup();
    go.store(r, std::memory_order_release);
    first();
    waitFor(done, r);
    if (!holds()) ++broken;
  }
  other.join();
  return broken;
}

constexpr int kRounds = 20000;
constexpr int CHANGED = ZVKDataState::DATA_CHANGED;
constexpr int SENDQ = ZVKDataState::DATA_SENDQ;

ZVKProgItemPtr itemWithEntry(ZVKData& data, const QString& groupName, const QString& prog) {
  auto group = ZVKProgGroup::create(groupName);
  data.addProgGroup(group);
  auto item = ZVKProgItem::create(prog);
  item->addProgEntry(ZVKProgEntry::create(QStringLiteral("0000")));
  group->addProgItem(item);
  return item;
}

// A page's edit stored while the engine marks the program's write as accepted stays
// changed: the step from queued to in step never overwrites it.
TEST(TreeConcurrencyTest, AnEditWhileAWriteIsMarkedSentStaysChanged) {
  ZVKData data(nullptr);
  const ZVKProgItemPtr item = itemWithEntry(data, QStringLiteral("System Config"), QStringLiteral("1011"));
  const ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
  const int broken = roundsBroken(
      kRounds,
      [&] {
        item->setDataState(SENDQ);
        entry->setDataState(SENDQ);
      },
      [&] {
        item->sendComplete();
        entry->sendComplete();
      },
      [&] {
        entry->setDataState(CHANGED);
        item->setDataState(CHANGED);
      },
      [&] {
        return item->getDataState().getDataState() == CHANGED && entry->getDataState().getDataState() == CHANGED;
      });
  EXPECT_EQ(broken, 0);
}

// An entry put back while the weighted-group rule looks at the entries keeps its program
// changed: the rule cannot take the program for in step on a look taken before the entry
// came back.
TEST(TreeConcurrencyTest, AnEntryPutBackWhileItsProgramIsLookedAtKeepsItChanged) {
  ZVKData data(nullptr);
  const ZVKProgItemPtr item = itemWithEntry(data, QStringLiteral("Station Config"), QStringLiteral("2101"));
  const ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
  const int broken = roundsBroken(
      kRounds,
      [&] {
        entry->setDataState(SENDQ);
        item->setDataState(CHANGED);
      },
      [&] { item->getDataState(); }, [&] { item->putBack(entry); },
      [&] { return !item->isSentToZVK() && entry->getDataState().getDataState() == CHANGED; });
  EXPECT_EQ(broken, 0);
}

}  // namespace
}  // namespace zvk
