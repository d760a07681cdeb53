#pragma once
// A named program group ("System Config"): the unit of retrieval, writing back and saving.
// It knows its programs and weight from the page catalogue, holds the items added to it,
// counts retrieval progress and passes its items' changes on to its listeners.
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/tree/KeyedChildren.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class IXMLDataWriter;

class ZVKProgGroup : public ChangeNotifier,
                     public ChangeListener,
                     public std::enable_shared_from_this<ZVKProgGroup> {
 public:
  explicit ZVKProgGroup(const QString& groupName);
  ~ZVKProgGroup() override;

  static ZVKProgGroupPtr create(const QString& groupName) { return std::make_shared<ZVKProgGroup>(groupName); }

  QString getGroupName() const;
  // Renames the group; its catalogue of programs stays as it was.
  void setGroupName(const QString& name);
  IZVKData* getZVKData() const { return m_data.load(std::memory_order_acquire); }
  void setZVKData(IZVKData* data) { m_data.store(data, std::memory_order_release); }
  int getWeight() const { return m_weight; }

  // Puts the item in the group and in the database's item map; the group becomes the
  // item's group and listener.
  bool addProgItem(const ZVKProgItemPtr& item);
  // The item stored under a key equal to the number, ignoring case.
  ZVKProgItemPtr getProgItem(const QString& progNumber) const;
  // A snapshot of the items, in the order they were first added.
  std::vector<ZVKProgItemPtr> getProgItems() const;
  int getNumProgItems() const;
  ZVKProgItemPtr removeProgItem(const QString& progNumber);
  // The item a reader fills for a program named in this group: the group's own; else the
  // program's object from the database, which the data read overlays (a program is one
  // object whichever group names it; it moves here when this group's catalogue lists it
  // and its own group's does not); else a new item, added to this group.
  ZVKProgItemPtr itemToLoad(const QString& progNumber);

  // The catalogue's programs, less those the connected system software does not have.
  QStringList getProgNumbers() const;
  int getGroupItemCnt() const;
  int getGroupItemWeight() const { return m_groupItemWeight.load(); }
  void setGroupItemWeight(int entryNumber);
  int getTotalItemWeight() const { return m_totalItemWeight.load(); }
  void setTotalItemWeight(int entryNumber);
  int getProgLoadedCnt() const { return m_progLoadedCnt.load(); }
  void resetProgLoadedCnt() { m_progLoadedCnt.store(0); }
  void updateProgLoadedCnt() { m_progLoadedCnt.fetch_add(m_groupItemWeight.load()); }
  ZVKProgItemPtr getNewestItem() const;
  // An item of the group has been filled: the item is completed, becomes the newest item,
  // the progress advances and the group's listeners are told.
  void loadItemComplete(const ZVKProgItemPtr& item);
  void setEntryMark(int entryNumber, bool on);
  bool isEntryMarked() const { return m_entryMark.load(); }
  void setReceivePending(bool pending) { m_receivePending.store(pending); }
  bool isReceivePending() const { return m_receivePending.load(); }
  bool isReceiving(int entryNumber) const;
  bool isEntryInAllItems(int entryNumber) const;
  // The group's programs of which the database holds no entry: those a read of the whole
  // group did not bring. Whichever group holds a program's item, it counts.
  QStringList programsNotHeld() const;

  void clearEntries();
  void clearEntriesExcept(const QStringList& keptProgNumbers);
  void clearListedEntries(const QStringList& progNumbers);
  void releaseMemory();

  // A change of one of the items clears the newest item and is passed on.
  void stateChanged(const ChangeEvent& event) override;

  bool saveData(IXMLDataWriter* writer) const;
  void dumpData() const;

  // Four hexadecimal digits, lower case ("001f"), the form entry numbers take in requests.
  static QString entryNumberText(int entryNumber);

 private:
  ZVKProgItemPtr firstProgramItem() const;
  void clearItem(const ZVKProgItemPtr& item);
  bool catalogueLists(const QString& progNumber) const;

  mutable std::mutex m_mapMutex;
  // The programs in the order first added, keyed exactly as added; no lookup walks them
  // (a file may hold thousands of programs).
  detail::KeyedChildren<ZVKProgItem> m_items;  // guarded by m_mapMutex
  QStringList m_progNumbers;       // guarded by m_mapMutex
  std::weak_ptr<ZVKProgItem> m_newest;  // guarded by m_mapMutex
  QString m_name;                  // guarded by the object's stripe
  std::atomic<IZVKData*> m_data{nullptr};
  std::atomic<int> m_progLoadedCnt{0};
  std::atomic<int> m_groupItemWeight{1};
  std::atomic<int> m_totalItemWeight{1};
  const int m_weight;
  std::atomic<bool> m_entryMark{false};
  std::atomic<bool> m_receivePending{false};
};

}  // namespace zvk
