#pragma once
// One program ("1011") of the configuration: an ordered list of entries, a data state and
// a kept result code. The item listens to its entries; pages and its group listen to it.
#include <QString>
#include <log4cxx/logger.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/tree/OrderedChildren.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class IXMLDataWriter;

class ZVKProgItem : public ChangeNotifier,
                    public ChangeListener,
                    public std::enable_shared_from_this<ZVKProgItem> {
 public:
  explicit ZVKProgItem(const QString& progNumber);
  ~ZVKProgItem() override;

  static ZVKProgItemPtr create(const QString& progNumber) { return std::make_shared<ZVKProgItem>(progNumber); }

  QString getProgItemNumber() const;
  void setProgItemNumber(const QString& number);
  ZVKProgGroupPtr getGroup() const;
  void setGroup(const ZVKProgGroupPtr& group);
  QString getResultCode() const;
  void setResultCode(const QString& code);

  // Ordered insertion by entry number, ignoring case; an entry of an equal number is
  // replaced (not released). Adding an entry of this item again moves it to the place of
  // its current number.
  bool addProgEntry(const ZVKProgEntryPtr& entry);
  // The entry whose number equals the text ignoring case, found by bisection.
  ZVKProgEntryPtr getProgEntry(const QString& entryNumber) const;
  ZVKProgEntryPtr getProgEntry(QLatin1String entryNumber) const;
  // A snapshot of the entry list in order.
  std::vector<ZVKProgEntryPtr> getProgEntries() const;
  int getNumProgEntries() const;
  bool hasProgEntries() const;
  bool removeProgEntry(const QString& entryNumber);
  void clearEntry(const QString& entryNumber);
  void clearEntries();
  void removeAllEntries();
  void releaseFieldMemory(const QString& fieldNumber);
  void releaseMemory();

  // The state holder, after the weighted-group rule: a changed item of "Station Config" or
  // "Line Config" none of whose entries is changed becomes unchanged.
  ZVKDataState& getDataState();
  // Sets the state, except that DATA_INCOMPLETE does not replace DATA_CHANGED.
  void setDataState(int state);
  // setDataState, then in the weighted groups the same value on every entry.
  void setDataStateWithEntries(int state);
  bool isSentToZVK();
  void receiveComplete();
  void sendComplete();
  // A queued write that was dropped or refused puts its change back: without an entry the
  // item goes from DATA_SENDQ back to DATA_CHANGED; with one of its entries, that entry
  // does, and the item is DATA_CHANGED again whenever the entry then is.
  void putBack(const ZVKProgEntryPtr& entry = nullptr);
  // The item was filled from a file or from the system: program 1104's masked addresses
  // are restored, then the listeners are told.
  void loadItemComplete();
  // One entry of this item was filled from a file: as after a whole load, program 1104's
  // masked addresses are restored and its field "00" (the exchange mask, never a setting)
  // is dropped, so that a save does not write it and the next load does not take it for a
  // mask. Nothing else happens: the import tells the listeners itself.
  void entryImported();

  // Registers a listener at most once.
  void addChangeListener(ChangeListener* listener) override;

  // A change of one of the entries is a change of the item.
  void stateChanged(const ChangeEvent& event) override;

  bool saveData(IXMLDataWriter* writer) const;
  void dumpData() const;

  // True when the item's group is "Station Config" or "Line Config" (ignoring case).
  bool isInWeightedGroup() const;
  static bool isWeightedGroupName(const QString& groupName);
  // The number a program is added under, to a group or to the database; none (logged
  // under `log`) without a program or without a number.
  static std::optional<QString> numberToAdd(const log4cxx::LoggerPtr& log, const ZVKProgItemPtr& item);

 private:
  friend class ZVKProgEntry;
  void detach(const ZVKProgEntryPtr& entry);
  ZVKProgEntryPtr findEntry(const detail::NumberKey& key) const;
  // An entry of this item has a new number: it moves to its new place.
  void entryRenumbered(const ZVKProgEntry* entry);
  // Program 1104 only (nothing for any other): restores the masked addresses of entry 0000
  // and drops its field "00".
  void fixEthernetSettings();

  mutable std::mutex m_entriesMutex;
  detail::OrderedChildren<ZVKProgEntry> m_entries;  // guarded by m_entriesMutex
  QString m_number;                        // the rest guarded by the object's stripe
  QString m_resultCode;
  std::weak_ptr<ZVKProgGroup> m_group;
  ZVKDataState m_state;
};

}  // namespace zvk
