// The retrieve-and-send half of the configuration database: it fills the session queues
// that the communication engine serves and keeps the programs' data states in step with
// what has been queued. It never touches the link.
#include <QMap>

#include "model/IZVKAppState.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataState.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKL3Parser.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

namespace {
bool equalsIgnoreCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::shared_ptr<ReceiveQData> makeReceiveItem(const QString& groupName, const QString& progNumber, int entryIndex,
                                              int groupItemWeight, int totalItemWeight) {
  auto item = std::make_shared<ReceiveQData>();
  item->setGroupName(groupName);
  item->setProgNumber(progNumber);
  item->setEntryNum(entryIndex);
  item->setGroupItemWeight(groupItemWeight);
  item->setTotalItemWeight(totalItemWeight);
  return item;
}


// What one write request carries, marked queued: of each program it writes, the program
// itself (entryIndex -1) or its entry at that index. Only what is changed now moves, each in
// one step, so the programs of the group the request does not carry keep their state, and
// an edit made meanwhile is not taken for queued. Should the request not be queued, exactly
// these go back to changed.
struct ChangedMark {
  ZVKProgItemPtr item;
  ZVKProgEntryPtr entry;  // null: the whole item
};

std::vector<ChangedMark> markQueued(const QMap<QString, ZVKProgItemPtr>& carried, int entryIndex) {
  std::vector<ChangedMark> marks;
  const QString entryNumber = entryIndex == -1 ? QString() : ZVKProgGroup::entryNumberText(entryIndex);
  for (const ZVKProgItemPtr& item : carried) {
    if (!item) continue;
    if (entryIndex == -1) {
      if (item->getDataState().compareAndSet(ZVKDataState::DATA_CHANGED, ZVKDataState::DATA_SENDQ))
        marks.push_back({item, nullptr});
    } else if (ZVKProgEntryPtr entry = item->getProgEntry(entryNumber)) {
      if (entry->getDataState().compareAndSet(ZVKDataState::DATA_CHANGED, ZVKDataState::DATA_SENDQ))
        marks.push_back({item, entry});
    }
  }
  return marks;
}

void revertToChanged(const std::vector<ChangedMark>& marks) {
  for (const ChangedMark& m : marks) m.item->putBack(m.entry);
}
}  // namespace

// ---------------------------------------------------------------- retrieve requests

bool ZVKData::receiveData(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight) {
  if (!isConnected() || !m_receiveQ) return false;
  LOG4CXX_ERROR(logger(), "Push group: " << groupName << " and entry: " << entryIndex << " groupWeight: "
                                         << groupItemWeight << " totalWeight: " << totalItemWeight
                                         << " onto bottom of ReceiveQ");
  if (!m_receiveQ->push(makeReceiveItem(groupName, QStringLiteral("-1"), entryIndex, groupItemWeight, totalItemWeight)))
    return false;
  if (ZVKProgGroupPtr group = getProgGroup(groupName))
    setItemDataState(group->getProgNumbers(), entryIndex, ZVKDataState::DATA_INCOMPLETE);
  return true;
}

bool ZVKData::receiveData(const QStringList& groupNames) {
  if (!isConnected()) {
    LOG4CXX_DEBUG(logger(), "NotConnected");
    return false;
  }
  if (!m_receiveQ) {
    LOG4CXX_DEBUG(logger(), "No ReceiveQ to load");
    return false;
  }
  for (const QString& name : groupNames) {
    LOG4CXX_DEBUG(logger(), "Push group: " << name << " onto ReceiveQ");
    if (!m_receiveQ->push(TextQData::create(name))) continue;
    if (ZVKProgGroupPtr group = getProgGroup(name))
      setItemDataState(group->getProgNumbers(), ZVKDataState::DATA_INCOMPLETE);
  }
  return true;
}

bool ZVKData::receiveDataNext(const QString& groupName) {
  if (!isConnected() || !m_receiveQ) return false;
  LOG4CXX_DEBUG(logger(), "Push group: " << groupName << " onto top of ReceiveQ");
  if (!m_receiveQ->pushOnTop(TextQData::create(groupName))) return false;
  if (ZVKProgGroupPtr group = getProgGroup(groupName))
    setItemDataState(group->getProgNumbers(), ZVKDataState::DATA_INCOMPLETE);
  return true;
}

bool ZVKData::receiveDataNext(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight) {
  if (!isConnected() || !m_receiveQ) return false;
  LOG4CXX_ERROR(logger(), "Push group: " << groupName << " and entry: " << entryIndex << " groupWeight: "
                                         << groupItemWeight << " totalWeight: " << totalItemWeight
                                         << " onto top of ReceiveQ");
  if (!m_receiveQ->pushOnTop(
          makeReceiveItem(groupName, QStringLiteral("-1"), entryIndex, groupItemWeight, totalItemWeight)))
    return false;
  if (ZVKProgGroupPtr group = getProgGroup(groupName))
    setItemDataState(group->getProgNumbers(), entryIndex, ZVKDataState::DATA_INCOMPLETE);
  return true;
}

bool ZVKData::receiveDataNext(const QString& groupName, const QString& progNumber, int entryIndex,
                              int groupItemWeight, int totalItemWeight) {
  if (!isConnected() || !m_receiveQ) return false;
  LOG4CXX_ERROR(logger(), "Push group: " << groupName << " and program: " << progNumber << " and entry: "
                                         << entryIndex << " groupWeight: " << groupItemWeight
                                         << " totalWeight: " << totalItemWeight << " onto top of ReceiveQ");
  if (!m_receiveQ->pushOnTop(makeReceiveItem(groupName, progNumber, entryIndex, groupItemWeight, totalItemWeight)))
    return false;
  if (getProgGroup(groupName)) setItemDataState(QStringList{progNumber}, entryIndex, ZVKDataState::DATA_INCOMPLETE);
  return true;
}

bool ZVKData::receiveProgramAgain(const QString& groupName, const QString& progNumber) {
  // Without a session no read can come to fill the program again: it keeps what it holds
  // (a link lost while a command's wait was shown leaves the configuration to be kept).
  if (!isConnected() || !m_receiveQ) return false;
  const std::shared_ptr<ReceiveQData> request = makeReceiveItem(groupName, progNumber, -1, -1, -1);
  // A read of it asked before and still queued emptied the program and holds what it had: this
  // read takes that one's place in the queue, so it holds the same, not the empty program.
  const ZVKProgItemPtr program = getProgItem(progNumber);
  const ReceiveQData* earlier = nullptr;
  const QueueItemPtr queued = m_receiveQ->findQueued(*request);  // alive with `earlier`
  if (queued) {
    const QueueItemKind kind = queued->kind();
    if (const auto* read = std::get_if<const ReceiveQData*>(&kind)) earlier = *read;
  }
  if (earlier && earlier->holdsProgram() && program && !program->hasProgEntries())
    request->holdAsQueued(*earlier);
  else
    request->holdProgram(program);
  clearEntriesProgItems(groupName, {progNumber});
  LOG4CXX_ERROR(logger(), "Push group: " << groupName << " and program: " << progNumber
                                         << " and entry: -1 groupWeight: -1 totalWeight: -1 onto top of ReceiveQ");
  if (!m_receiveQ->pushOnTop(request)) {
    request->giveBackHeld();
    return false;
  }
  if (getProgGroup(groupName)) setItemDataState(QStringList{progNumber}, -1, ZVKDataState::DATA_INCOMPLETE);
  return true;
}

bool ZVKData::receiveDataNext(const GroupReads& reads) {
  if (!isConnected() || !m_receiveQ || reads.isEmpty()) return false;
  std::vector<QueueItemPtr> items;
  for (const GroupRead& r : reads) {
    LOG4CXX_DEBUG(logger(), "Push group: " << r.groupName << " and entry: " << r.entryIndex << " onto top of ReceiveQ");
    items.push_back(makeReceiveItem(r.groupName, QStringLiteral("-1"), r.entryIndex, r.groupItemWeight, r.totalItemWeight));
  }
  const bool all = m_receiveQ->pushAllOnTop(items);
  for (const GroupRead& r : reads)
    if (ZVKProgGroupPtr group = getProgGroup(r.groupName))
      setItemDataState(group->getProgNumbers(), r.entryIndex, ZVKDataState::DATA_INCOMPLETE);
  return all;
}

void ZVKData::setReceiveGroup(const ZVKProgGroupPtr& group) {
  if (group) {
    LOG4CXX_DEBUG(logger(), "ReceiveGroup: " << group->getGroupName());
    group->setReceivePending(true);
  }
  {
    std::lock_guard lock(m_receiveMutex);
    m_receiveGroup = group;
  }
  notifyDataListeners();
}

// ---------------------------------------------------------------- answers from the link

bool ZVKData::addL3MsgResp(const QString& answer) {
  if (!m_l3MsgQ) return false;
  LOG4CXX_DEBUG(logger(), "Push L3MsgResp onto top of L3MsgQ");
  return m_l3MsgQ->push(TextQData::create(answer, ZVKL3Parser::loggableAnswer(answer)));
}

bool ZVKData::addSubMsg(const QString& message) {
  if (!isConnected() || !m_subMsgQ) return false;
  LOG4CXX_DEBUG(logger(), "Push SubMsg onto top of SubMsgQ");
  return m_subMsgQ->push(TextQData::create(message, ZVKL3Parser::loggableAnswer(message)));
}

// ---------------------------------------------------------------- unsent changes

bool ZVKData::isZVKup2date() {
  // A snapshot of the groups: the state queries below may run item listeners.
  for (const ZVKProgGroupPtr& group : getProgGroups()) {
    for (const QString& number : group->getProgNumbers()) {
      ZVKProgItemPtr item = getProgItem(number);
      if (item && !item->isSentToZVK()) {
        LOG4CXX_DEBUG(logger(), "prog# " << number << " has not been sent to ZVK");
        return false;
      }
    }
  }
  return true;
}

void ZVKData::clearUnsentData(bool resetMarks) {
  if (isZVKup2date()) return;
  bool cleared = false;
  for (const ZVKProgGroupPtr& group : getProgGroups()) {
    for (const QString& number : group->getProgNumbers()) {
      ZVKProgItemPtr item = getProgItem(number);
      if (!item || item->isSentToZVK()) continue;
      LOG4CXX_DEBUG(logger(), "prog# " << number << " has not been sent to ZVK");
      item->clearEntries();
      item->setDataState(ZVKDataState::DATA_UNCHANGED);
      if (resetMarks) group->setEntryMark(-1, false);
      cleared = true;
    }
  }
  if (IZVKAppState* state = getAppState(); cleared && state) state->updateState(IZVKAppState::ACTION_PROGRAM);
}

void ZVKData::putBackQueuedWrites() {
  // A batch still being built when the link went can queue writes after the engine
  // emptied its queue: nobody will send them now.
  if (!m_sendQ) return;
  std::vector<QueueItemPtr> left;
  while (QueueItemPtr item = m_sendQ->isQueueEmpty() ? nullptr : m_sendQ->pop()) left.push_back(std::move(item));
  m_sendQ->clearQueue();
  for (const QueueItemPtr& item : left) {
    const QueueItemKind kind = item->kind();
    if (const auto* write = std::get_if<const SendQData*>(&kind)) (*write)->putBackUnsent();
  }
  // A write the engine had taken when the link went was put back as it failed; with the
  // engine gone nothing is on its way any more, so nothing may stay queued.
  for (const ZVKProgGroupPtr& group : getProgGroups()) {
    for (const QString& number : group->getProgNumbers()) {
      ZVKProgItemPtr prog = group->getProgItem(number);
      if (!prog) continue;
      for (const ZVKProgEntryPtr& entry : prog->getProgEntries())
        if (entry->getDataState().getDataState() == ZVKDataState::DATA_SENDQ) prog->putBack(entry);
      prog->putBack(nullptr);
    }
  }
  setSendMsgCount(0);
}

// ---------------------------------------------------------------- writes

bool ZVKData::sendWriteMsg(const QString& progNumber, const QString& entrySelector) {
  if (!isConnected() || !m_sendQ || progNumber.isEmpty()) return false;
  ZVKProgItemPtr item = getProgItem(progNumber);
  if (!item || item->isSentToZVK()) return false;
  try {
    const std::optional<MaskedHex> packet = ZVKL3Msg::buildWriteProgMsg(getSessionId(), item, entrySelector);
    ZVKMsg msg(this);
    if (!packet || !msg.buildWriteMsg(item, entrySelector) || msg.isEmpty()) {
      LOG4CXX_ERROR(logger(), "Error handling write message");
      return false;
    }
    LOG4CXX_DEBUG(logger(), "WriteMsg: " << packet->toLogText());
    // A write request item rather than bare text, so that the engine marks the program in
    // step only when the system has accepted the write (and keeps it changed otherwise).
    auto sendItem = std::make_shared<SendQData>();
    const ZVKProgGroupPtr group = item->getGroup();
    sendItem->setGroupName(group ? group->getGroupName() : progNumber);
    sendItem->setEntryNum(-1);
    sendItem->putProgItem(item->getProgItemNumber(), item);
    sendItem->setMsg(msg.getL2MsgString(), msg.getL2MsgSecret());
    item->setDataState(ZVKDataState::DATA_SENDQ);
    if (!m_sendQ->push(sendItem)) {
      item->putBack();
      LOG4CXX_ERROR(logger(), "Error handling write message");
      return false;
    }
    m_sendMsgCount.fetch_add(1);
    setSendMsgQueueLoaded(true);
    return true;
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Error handling write message: " << e.what());
    return false;
  }
}

bool ZVKData::sendChangedGroups(ISendBatchControl* control) {
  if (!control) return false;
  if (control->isStopSend()) return true;
  if (!isConnected() || !m_sendQ || getNumProgGroups() == 0) return false;

  bool result = true;
  bool stop = control->isStopSend();
  ZVKProgGroupPtr systemConfig;
  std::vector<ChangedMark> queuedMarks;
  // The old systems' mailbox routing goes in pieces and is then taken as in step; only once
  // the batch is complete, so that a stopped batch loses none of its changes.
  QStringList routingNumbers;

  // One write of a group into the queue: the whole group (entry -1, with the session's
  // password level) or one entry index of a per-port group. Its programs are marked queued
  // while it waits; false when the message could not be built.
  auto queueWrite = [&](const ZVKProgGroupPtr& group, const QString& name, int entry) {
    auto sendItem = std::make_shared<SendQData>();
    sendItem->setGroupName(name);
    sendItem->setEntryNum(entry);
    ZVKMsg msg(this);
    bool built = false;
    try {
      built = (entry < 0 ? msg.buildWriteGroupMsg(group, getPwdLevel()) : msg.buildWriteGroupMsg(group, entry)) &&
              !msg.isEmpty();
    } catch (const std::exception& e) {
      const QString where = entry < 0 ? name : name + QStringLiteral(" entry ") + QString::number(entry);
      LOG4CXX_ERROR(logger(), "Error building the write of group " << where << ": " << e.what());
    }
    if (!built) return false;
    sendItem->setMsg(msg.getL2MsgString(), msg.getL2MsgSecret());
    sendItem->setProgItems(msg.getWrittenProgItems());
    const std::vector<ChangedMark> marks = markQueued(sendItem->getProgItems(), entry);
    if (m_sendQ->push(sendItem)) {
      m_sendMsgCount.fetch_add(1);
      queuedMarks.insert(queuedMarks.end(), marks.begin(), marks.end());
    } else {
      revertToChanged(marks);
    }
    return true;
  };
  // The groups in the map's order, "System Config" set aside to go last. A snapshot, so
  // that the state listeners the marking triggers run without the map locks held.
  const QString systemConfigName = QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG);
  auto sendOne = [&](const ZVKProgGroupPtr& group) {
    const QString name = group->getGroupName();
    LOG4CXX_DEBUG(logger(), "Build WriteMsg for Group: " << name);
    const QStringList numbers = group->getProgNumbers();
    // Messages per group: one per entry index of the per-port groups (the catalogue
    // weight), one for every other group.
    int parts = group->getWeight();
    const bool routing = equalsIgnoreCase(name, QLatin1String(PageCatalogue::PROG_GROUP_VMROUTING));
    if (routing && getSystemVersionInt() < 0x10010) parts = 16;

    if (parts <= 1) {
      result = queueWrite(group, name, -1);
      if (!result && !numbers.isEmpty()) {
        // A program an earlier Apply queued is left to that write's answer: taken for in step
        // now, it would count as sent should the system refuse the write or the link go.
        for (const QString& number : numbers) {
          const ZVKProgItemPtr item = getProgItem(number);
          if (item && item->getDataState().getDataState() != ZVKDataState::DATA_SENDQ)
            item->setDataState(ZVKDataState::DATA_UNCHANGED);
        }
      }
      stop = control->isStopSend();
      if (stop) LOG4CXX_DEBUG(logger(), "StopSend in Sending: " << name);
      return;
    }

    for (int i = 0; i < parts && !stop; ++i) {
      result = queueWrite(group, name, i);
      stop = control->isStopSend();
      if (stop) LOG4CXX_DEBUG(logger(), "StopSend in Sending a multi-group: " << i);
    }
    if (routing) routingNumbers += numbers;
  };

  for (const ZVKProgGroupPtr& group : getProgGroups()) {
    if (stop) break;
    if (!group) continue;
    const QString name = group->getGroupName();
    if (equalsIgnoreCase(name, systemConfigName)) {
      systemConfig = group;
      continue;
    }
    if (PageCatalogue::isReadOnlyGroup(name)) continue;
    sendOne(group);
  }
  if (!stop && systemConfig) sendOne(systemConfig);

  if (stop) {
    LOG4CXX_DEBUG(logger(), "StopSend in Sending");
    setSendMsgCount(0);
    m_sendQ->clearQueue();
    // The discarded writes never reached the system: their programs stay changed.
    revertToChanged(queuedMarks);
  } else if (!routingNumbers.isEmpty()) {
    setItemDataState(routingNumbers, ZVKDataState::DATA_UNCHANGED);
  }
  if (getSendMsgCount() > 0) setSendMsgQueueLoaded(true);
  return result;
}

}  // namespace zvk
