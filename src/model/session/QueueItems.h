#pragma once
// The structured items of the session queues: a write request for the send queue, a
// retrieve request for the receive queue and an update package for the transfer queue.
// An item is filled in by its creator before it is pushed and read by the consumer after
// it is popped; it is not changed while it sits in a queue.
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "model/session/SyncQueue.h"
#include "model/tree/ZVKFwd.h"
#include "utils/SecretMask.h"

namespace zvk {

class ChangeListener;

// One write request. Equal only to itself: two requests with the same frame are both sent.
class SendQData final : public QueueItem {
 public:
  SendQData() = default;

  int getEntryNum() const { return m_entryNum; }
  void setEntryNum(int entryNum) { m_entryNum = entryNum; }
  // Null until set.
  const QString& getGroupName() const { return m_groupName; }
  void setGroupName(const QString& groupName) { m_groupName = groupName; }
  // The finished link frame as hexadecimal text; null until set. secret: the frame's secret
  // byte ranges, masked in the link's write trace.
  const QString& getMsg() const { return m_msg; }
  const SecretMask& getMsgSecret() const { return m_msgSecret; }
  void setMsg(const QString& msg, const SecretMask& secret = {}) {
    m_msg = msg;
    m_msgSecret = secret;
  }

  // The program items whose data the message carries, by program number.
  void putProgItem(const QString& progNumber, ZVKProgItemPtr item);
  void setProgItems(QMap<QString, ZVKProgItemPtr> items) { m_progItems = std::move(items); }
  void clearProgItems() { m_progItems.clear(); }
  const QMap<QString, ZVKProgItemPtr>& getProgItems() const { return m_progItems; }
  // The request never reached the system (or was never answered): its programs, or the
  // entry it carries of each, go from queued back to changed.
  void putBackUnsent() const;

  QueueItemKind kind() const override { return this; }
  // Names the request without its frame, which may carry a password.
  QString toString() const override;

 private:
  int m_entryNum = -1;  // -1: every entry of the listed items
  QMap<QString, ZVKProgItemPtr> m_progItems;
  QString m_msg;
  SecretMask m_msgSecret;
  QString m_groupName;
};

// One retrieve request. Equal to another when all five fields are equal, so the same
// request queued twice is refused as a duplicate.
class ReceiveQData final : public QueueItem {
 public:
  ReceiveQData() = default;

  int getEntryNum() const { return m_entryNum; }
  void setEntryNum(int entryNum) { m_entryNum = entryNum; }
  const QString& getGroupName() const { return m_groupName; }
  void setGroupName(const QString& groupName) { m_groupName = groupName; }
  int getGroupItemWeight() const { return m_groupItemWeight; }
  void setGroupItemWeight(int weight) { m_groupItemWeight = weight; }
  int getTotalItemWeight() const { return m_totalItemWeight; }
  void setTotalItemWeight(int weight) { m_totalItemWeight = weight; }
  const QString& getProgNumber() const { return m_progNumber; }
  void setProgNumber(const QString& progNumber) { m_progNumber = progNumber; }

  // A program read again in place of what it holds is emptied first, for the answer fills
  // only an empty program. The request keeps a copy of its entries and data state, and
  // giveBackHeld puts them back when the read has ended (refused, answered without the
  // program, or dropped with the link) and left the program empty.
  void holdProgram(const ZVKProgItemPtr& item);
  // Holds a copy of what an equal read still queued holds: that read emptied the program, and
  // this one takes its place in the queue.
  void holdAsQueued(const ReceiveQData& queued);
  bool holdsProgram() const { return m_heldItem && !m_heldEntries.empty(); }
  void giveBackHeld() const;

  bool equals(const QueueItem& other) const override;
  QueueItemKind kind() const override { return this; }
  QString toString() const override;

 private:
  int m_entryNum = -1;           // -1: all entries
  QString m_groupName;           // null: none
  int m_groupItemWeight = 1;     // progress each completed program item adds
  int m_totalItemWeight = 1;     // progress of the whole request
  QString m_progNumber = QStringLiteral("-1");  // "-1": the whole group
  void holdEntries(const std::vector<ZVKProgEntryPtr>& entries);

  ZVKProgItemPtr m_heldItem;                     // null: nothing held
  std::vector<ZVKProgEntryPtr> m_heldEntries;
  int m_heldState = 0;
};

// One update package for the software-update thread. Equal only to itself.
class XferQData final : public QueueItem {
 public:
  // listener: the progress listener of the transfer (not owned; may be null). Whoever
  // queues the item keeps the listener alive until the transfer has ended or the transfer
  // queue has been cleared.
  XferQData(QString filename, bool newZipFile, ChangeListener* listener);

  const QString& getFilename() const { return m_filename; }
  void setFilename(const QString& filename) { m_filename = filename; }
  // True for a two-stage package.
  bool isNewZipFile() const { return m_bNewZipFile; }
  void setNewZipFile(bool newZipFile) { m_bNewZipFile = newZipFile; }
  ChangeListener* getListener() const { return m_listener; }
  void setListener(ChangeListener* listener) { m_listener = listener; }

  void addEntry(const QString& entry) { m_entries.append(entry); }
  void clearEntries() { m_entries.clear(); }
  const QStringList& getEntries() const { return m_entries; }

  QueueItemKind kind() const override { return this; }
  QString toString() const override;

 private:
  QString m_filename;
  QStringList m_entries;
  ChangeListener* m_listener = nullptr;
  bool m_bNewZipFile = false;
};

}  // namespace zvk
