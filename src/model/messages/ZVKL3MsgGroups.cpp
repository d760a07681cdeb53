// The requests of ZVKL3Msg that walk the program tree: the group read and the writes.
#include <functional>

#include "model/tree/ZVKDataState.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/messages/ZVKSendData.h"
#include "utils/Log.h"

namespace zvk {

// Turns the programs of a group into one request, reads as raw bytes and writes as masked
// hexadecimal text. Both group writes run through buildGroupWrite and differ in the filter they
// give it: the filter picks the entry selector, ZVKSendData::progItem supplies the data and
// ZVKL3Msg::packet frames it. The single-program write takes the same steps through buildWriteMsg
// and buildWriteProgMsg. Building a write can change the tree, because an item that is excluded or
// yields no data may be set to unchanged.
ZVK_DEFINE_LOGGER(logger, "ZVKL3Msg")

namespace {

bool isProg(const QString& number, const char* prog) { return number == QLatin1String(prog); }

// The item among the snapshot whose number equals the text, ignoring case.
ZVKProgItemPtr findItem(const std::vector<ZVKProgItemPtr>& items, const QString& progNumber) {
  for (const ZVKProgItemPtr& item : items) {
    if (item && item->getProgItemNumber().compare(progNumber, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

// Decides, for one program of the group, whether it goes into the request and with which
// entry selector; none leaves it out.
using ProgramFilter = std::function<std::optional<QString>(const QString& progNumber, ZVKProgItem& item)>;

// Packets follow the order of getProgNumbers, and a number without an item in the snapshot is
// passed over. An exception while building abandons the whole request, but items already set
// unchanged stay so.
std::optional<GroupWrite> buildGroupWrite(const QString& sessionId, const ZVKProgGroupPtr& group,
                                          const ProgramFilter& filter) {
  // A missing group throws instead of returning none, because none means that there was nothing to
  // write.
  if (!group) {
    LOG4CXX_ERROR(logger(), "Need a group to write.");
    throw L3BuildError("Error:  need a group to write.");
  }
  std::optional<QString> session;  // read at the first program written
  // One snapshot of the group's items for the whole walk: an item added to or removed from
  // the group meanwhile does not change this request.
  const std::vector<ZVKProgItemPtr> items = group->getProgItems();
  GroupWrite write;
  MaskedHex& request = write.request;
  // Counts packets written, not numbers visited, so the indexes have no gaps: if the second of
  // three programs is left out, the others become packets 0000 and 0001.
  int count = 0;
  for (const QString& progNumber : group->getProgNumbers()) {
    const ZVKProgItemPtr item = findItem(items, progNumber);
    if (!item) continue;
    // The filter runs before the data is built and may itself change the item's state.
    const std::optional<QString> selector = filter(progNumber, *item);
    if (!selector) continue;
    std::optional<MaskedHex> data = ZVKSendData::progItem(*item, *selector);
    if (!data) {
      item->setDataState(ZVKDataState::DATA_UNCHANGED);
      continue;
    }
    // Fetched only once a program has data, so an unusable session id cannot fail a request that
    // has nothing to write.
    if (!session) session = ZVKL3Msg::sessionDigits(sessionId);
    // Everything here is text, two digits per byte: session digits "01" give "5701", and the
    // program data follows.
    MaskedHex payload(QStringLiteral("57") + *session);
    payload.append(*data);
    LOG4CXX_DEBUG(logger(), "WriteMsg: " << payload.toLogText());
    request.append(ZVKL3Msg::packet(count, payload));
    ++count;
    write.progItems.insert(progNumber, item);
  }
  // Without a packet the result is none, not a request made of the end marker alone.
  if (count == 0) return std::nullopt;
  request.append(QStringLiteral("FFFF"));
  LOG4CXX_DEBUG(logger(), "WriteMsg: " << request.toLogText());
  return write;
}

// Keeps the low 16 bits, high byte first: 0x0123 is appended as 01 23. Indexes and lengths must
// therefore fit in 65535.
void putBigEndian16(QByteArray& out, qsizetype value) {
  out.append(static_cast<char>((value >> 8) & 0xFF));
  out.append(static_cast<char>(value & 0xFF));
}

}  // namespace

// The packet index is the position in the number list, since no program is skipped here. A group
// without programs gives just FF FF, and a number that buildReceiveMsg rejects throws and ends the
// whole build.
QByteArray ZVKL3Msg::buildReceiveGroupMsg(const ZVKL3Msg& builder, int version, const QString& sessionId,
                                          const ZVKProgGroupPtr& group, int entryNumber) {
  if (!group) {
    LOG4CXX_ERROR(logger(), "Need a group to receive.");
    throw L3BuildError("Error:  need a group to receive.");
  }
  const QString entry = entryText(entryNumber);
  QByteArray out;
  const QStringList progNumbers = group->getProgNumbers();
  for (qsizetype i = 0; i < progNumbers.size(); ++i) {
    // Built before the header because its size goes into the length field. With a two-byte entry
    // it is 1 + 1 + 2 + 2 = 6 bytes, so the first packet starts 00 00 00 06.
    const QByteArray sub = builder.buildReceiveMsg(version, sessionId, progNumbers[i], entry);
    putBigEndian16(out, i);
    putBigEndian16(out, sub.size());
    out.append(sub);
  }
  putBigEndian16(out, L3_END_MARKER);
  LOG4CXX_INFO(logger(), "L3Msg: " << ZVKMsg::bytes2hex(out));
  return out;
}

std::optional<MaskedHex> ZVKL3Msg::buildWriteMsg(const QString& sessionId, const ZVKProgItemPtr& item,
                                                 const QString& selector) {
  if (!item || item->isSentToZVK()) return std::nullopt;
  // Unlike in the group build, the session digits are made before the data, so an unusable session
  // id throws even for an item that would have had none.
  MaskedHex payload(QStringLiteral("57") + sessionDigits(sessionId));
  std::optional<MaskedHex> data = ZVKSendData::progItem(*item, selector);
  if (!data) {
    item->setDataState(ZVKDataState::DATA_UNCHANGED);
    return std::nullopt;
  }
  payload.append(*data);
  LOG4CXX_DEBUG(logger(), "WriteMsg: " << payload.toLogText());
  return payload;
}

// A payload of 12 bytes becomes "0000", "000c", the payload and "FFFF". None is passed on from
// buildWriteMsg without adding a packet.
std::optional<MaskedHex> ZVKL3Msg::buildWriteProgMsg(const QString& sessionId, const ZVKProgItemPtr& item,
                                                     const QString& selector) {
  std::optional<MaskedHex> payload = buildWriteMsg(sessionId, item, selector);
  if (!payload) return std::nullopt;
  MaskedHex request = packet(0, *payload);
  request.append(QStringLiteral("FFFF"));
  LOG4CXX_DEBUG(logger(), "WriteMsg: " << request.toLogText());
  return request;
}

std::optional<GroupWrite> ZVKL3Msg::buildWriteGroupMsg(const QString& sessionId, const ZVKProgGroupPtr& group,
                                                       const QString& selector) {
  // The selector only decides about 1112 and 1113. It is not used to choose entries, as the filter
  // returns "FFFF" for each program it lets through.
  const bool withTollTables = selector == QLatin1String("03");
  return buildGroupWrite(sessionId, group,
                         [withTollTables](const QString& prog, ZVKProgItem& item) -> std::optional<QString> {
                           if (isProg(prog, "1021") ||
                               (!withTollTables && (isProg(prog, "1112") || isProg(prog, "1113")))) {
                             // The exclusion works through the item's state, which the isSentToZVK
                             // test below then reads, so that test has to come second. The change
                             // outlasts this request.
                             item.setDataState(ZVKDataState::DATA_UNCHANGED);
                           }
                           if (item.isSentToZVK()) return std::nullopt;
                           return QString::fromLatin1(ALL_ENTRIES);
                         });
}

std::optional<GroupWrite> ZVKL3Msg::buildWriteGroupMsg(const QString& sessionId, const ZVKProgGroupPtr& group,
                                                       int entryIndex) {
  // The filter captures this text by reference, which holds because buildGroupWrite calls the
  // filter only before it returns.
  const QString selector = entryText(entryIndex);
  return buildGroupWrite(sessionId, group,
                         [&selector, entryIndex](const QString& prog, ZVKProgItem& item) -> std::optional<QString> {
                           if (isProg(prog, "1021")) item.setDataState(ZVKDataState::DATA_UNCHANGED);
                           if (item.isSentToZVK()) return std::nullopt;
                           // These two are left out with their state untouched, whereas 1021 is
                           // set unchanged above.
                           if (isProg(prog, "1200") || isProg(prog, "4200")) return std::nullopt;
                           // Index 5 looks up entry "0005" and drops the program unless that entry
                           // is changed. For -1 the text is "FFFF", which stands for all entries
                           // and names no single one, so the lookup is skipped.
                           if (entryIndex != -1) {
                             const ZVKProgEntryPtr entry = item.getProgEntry(selector);
                             if (!entry || entry->getDataState().getDataState() != ZVKDataState::DATA_CHANGED) {
                               return std::nullopt;
                             }
                           }
                           return selector;
                         });
}

}  // namespace zvk
