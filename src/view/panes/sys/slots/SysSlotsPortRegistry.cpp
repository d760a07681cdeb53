/*
 * Keeps three port-to-field maps, for station ports, line ports and IP lines, and answers
 * assignments, releases, lookups, free-port searches and swaps from them. The named methods pick a
 * map and pass it to the shared assign, release, portOfField and fieldOfPort. The free-port
 * searches read the same maps, so an assigned port counts as taken at once. A swap resolves both
 * holders to program entries, moves them in the maps, hands a fragment to the committer and moves
 * them back when it is refused. An assignment refuses a port held by another field, which is why a
 * swap releases before it assigns.
 */
#include "view/panes/sys/slots/SysSlotsPortRegistry.h"

#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"

namespace zvk {

// Log lines from here appear under the tab pane's logger name.
ZVK_DEFINE_LOGGER(logger, "SysSlotsTabbedPane")

namespace {
// stationPortSlot and secondaryFieldOf both rest on these prefixes, so a page that renames its
// fields must change them here as well.
const QString kPrimary = QStringLiteral("Primary Port");
const QString kSecondary = QStringLiteral("Secondary Port");

// The blank-separated word of a field name, counted from 1, as a number (-1 when missing or
// not a number).
int wordNumber(const QString& name, int word, bool& parsed) {
  // A trailing blank adds no word: "Port 25 in Analog Stations has " splits into six words, the
  // second being 25.
  const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
  bool ok = false;
  const int n = word >= 1 && word <= words.size() ? words.at(word - 1).toInt(&ok) : -1;
  // The flag is lowered here but not raised, so one flag can collect the results of several calls;
  // the caller sets it to true first.
  if (!ok) parsed = false;
  return ok ? n : -1;
}
}  // namespace

// ---------------------------------------------------------------- assignments

QString SysSlotsPortRegistry::assign(PortMap& map, const QString& port, const QString& field) {
  // The holder is checked before the field's old port is given up, so a refused assignment leaves
  // the field with the port it had.
  const auto held = map.constFind(port);
  if (held != map.constEnd()) {
    if (held.value() == field) {
      LOG4CXX_DEBUG(logger(), "Port:  " << port << " already assigned to field: " << field);
      return {};
    }
    const QString message =
        "Duplicate Port Assignment:  Port: " + port + " already assigned to Field: " + held.value();
    LOG4CXX_DEBUG(logger(), message);
    return message;
  }
  // A field holds at most one port: when a field with "5" takes "9", "5" is released before "9" is
  // inserted. Otherwise portOfField could meet two ports for one field, and the hash order would
  // decide which it returns.
  if (const auto old = portOfField(map, field)) release(map, *old);
  map.insert(port, field);
  LOG4CXX_DEBUG(logger(), "Add Port Assignment:  Port: " << port << " assigned to Field: " << field);
  LOG4CXX_DEBUG(logger(), "Replaced field: null");
  return {};
}

bool SysSlotsPortRegistry::release(PortMap& map, const QString& port) {
  const auto held = map.find(port);
  if (held == map.end()) {
    LOG4CXX_DEBUG(logger(), "Tried to release a port that is not assigned: " << (port.isNull() ? "null" : port));
    return false;
  }
  // Logged before the erase, which invalidates the iterator.
  LOG4CXX_DEBUG(logger(), "Success releasing port: " << port << " in field " << held.value());
  map.erase(held);
  return true;
}

// The maps are keyed by port, so this is a linear scan. The first match is the sole one, because
// assign releases a field's old port before giving it another.
std::optional<QString> SysSlotsPortRegistry::portOfField(const PortMap& map, const QString& field) {
  for (auto it = map.constBegin(); it != map.constEnd(); ++it)
    if (it.value() == field) return it.key();
  return std::nullopt;
}

std::optional<QString> SysSlotsPortRegistry::fieldOfPort(const PortMap& map, const QString& port) {
  const auto it = map.constFind(port);
  return it == map.constEnd() ? std::nullopt : std::optional<QString>(it.value());
}

QString SysSlotsPortRegistry::assignStationPortToField(const QString& port, const QString& field) {
  return assign(m_stations, port, field);
}
QString SysSlotsPortRegistry::assignLinePortToField(const QString& port, const QString& field) {
  return assign(m_lines, port, field);
}
QString SysSlotsPortRegistry::assignIPLineToField(const QString& line, const QString& field) {
  return assign(m_iplines, line, field);
}
bool SysSlotsPortRegistry::releaseStnPort(const QString& port) { return release(m_stations, port); }
bool SysSlotsPortRegistry::releaseLinePort(const QString& port) { return release(m_lines, port); }
void SysSlotsPortRegistry::releaseIPLine(const QString& line) { release(m_iplines, line); }

// Releasing works by port, so the field's port is looked up first; a field without one leaves the
// map unchanged.
void SysSlotsPortRegistry::releaseStnPortByFieldNum(const QString& field) {
  if (const auto port = getStationPortByField(field)) releaseStnPort(*port);
}
void SysSlotsPortRegistry::releaseLinePortByFieldNum(const QString& field) {
  if (const auto port = getLinePortByField(field)) releaseLinePort(*port);
}
std::optional<QString> SysSlotsPortRegistry::getStationPortByField(const QString& field) const {
  return portOfField(m_stations, field);
}
std::optional<QString> SysSlotsPortRegistry::getLinePortByField(const QString& field) const {
  return portOfField(m_lines, field);
}
std::optional<QString> SysSlotsPortRegistry::getIPLineByField(const QString& field) const {
  return portOfField(m_iplines, field);
}
std::optional<QString> SysSlotsPortRegistry::getFieldByStationPort(const QString& port) const {
  return fieldOfPort(m_stations, port);
}
std::optional<QString> SysSlotsPortRegistry::getFieldByLinePort(const QString& port) const {
  return fieldOfPort(m_lines, port);
}
std::optional<QString> SysSlotsPortRegistry::getFieldByIPLine(const QString& line) const {
  return fieldOfPort(m_iplines, line);
}

// Drops the records without telling the pages, so texts shown in their fields are not touched by
// this.
void SysSlotsPortRegistry::clear() {
  m_stations.clear();
  m_lines.clear();
  m_iplines.clear();
}

// ---------------------------------------------------------------- free ports

bool SysSlotsPortRegistry::getNextPortBlock(PortKind kind, int first, int size, QStringList& list) const {
  // Emptied before the arguments are checked, so ports of an earlier search do not survive a
  // refusal.
  list.clear();
  const int highest = maxPort(kind);
  if (size < 1 || first > highest) return false;
  const PortMap& map = mapOf(kind);
  // Ports count from 1, so a first port of 0 or less is raised to 1.
  int blockStart = std::max(first, 1);
  for (int port = blockStart; port <= highest && list.size() < size; ++port) {
    if (map.contains(QString::number(port))) {
      // The block is spoiled: the next one begins a block further on.
      list.clear();
      // With first 1, size 8 and port 3 taken, blockStart becomes 9 and port 8; the loop's
      // increment makes that 9, so the next candidate block is 9 to 16.
      blockStart += size;
      port = blockStart - 1;
      continue;
    }
    list.append(QString::number(port));
  }
  // The range can end inside a block: for stations, first 125 and size 8 find at most 125 to 128,
  // so the answer is false although the list still holds those ports.
  return list.size() == size;
}

bool SysSlotsPortRegistry::getNextPortsInBlocks(PortKind kind, int count, int size, QStringList& list) const {
  list.clear();
  int start = 1;
  QStringList block;
  while (list.size() < count) {
    if (!getNextPortBlock(kind, start, size, block)) {
      // No whole block is left from start on, so the search continues with single ports; a failure
      // at size 1 ends it. A size below 1 also ends here, so the loop cannot spin.
      if (size <= 1) return false;
      size = 1;
      continue;
    }
    for (const QString& port : block) {
      // The last block may exceed the need: count 12 with size 8 and no port taken gives 1 to 8,
      // then 9 to 12 out of the block 9 to 16.
      if (list.size() >= count) break;
      list.append(port);
    }
    // last() is valid here, because a successful block has at least one port and the loop runs
    // while ports are still wanted.
    start = list.last().toInt() + 1;
  }
  return true;
}

// The count is a switch and not a limit: with count 1 and no port taken, the list receives 128
// ports. The line version works the same way.
void SysSlotsPortRegistry::getNextStationPorts(QStringList& list, int count) const {
  list.clear();
  if (count <= 0) return;
  for (int port = 1; port <= maxPort(PortKind::Station); ++port)
    if (!m_stations.contains(QString::number(port))) list.append(QString::number(port));
}

void SysSlotsPortRegistry::getNextLinePorts(QStringList& list, int count) const {
  list.clear();
  if (count <= 0) return;
  for (int port = 1; port <= maxPort(PortKind::Line); ++port)
    if (!m_lines.contains(QString::number(port))) list.append(QString::number(port));
}

// ---------------------------------------------------------------- swap

QString SysSlotsPortRegistry::secondaryFieldOf(const QString& field) {
  // An empty result tells the swap that the field has no secondary; "Port 25 in Analog Stations
  // has " and the secondary names themselves end up here.
  if (!field.startsWith(kPrimary)) return {};
  return kSecondary + field.mid(kPrimary.size());
}

// Reads the program entry and field number out of the name. A name that fits no branch keeps both
// at -1 without a log line, and valid() then turns it down; a matching name with an unreadable
// number also logs an error.
SysSlotsPortRegistry::PortSlot SysSlotsPortRegistry::stationPortSlot(const QString& name, bool smallSystem) {
  PortSlot slot;
  bool parsed = true;
  if (!smallSystem) {
    // "Primary Port 3 in slot 2": the port is the third word, the slot the sixth.
    if (name.startsWith(kPrimary) || name.startsWith(kSecondary)) {
      slot.field = wordNumber(name, 3, parsed);
      const int s = wordNumber(name, 6, parsed);
      // Slots are named from 1 and entries count from 0, so "slot 2" gives entry 1.
      slot.entry = s >= 1 ? s - 1 : -1;
      slot.secondary = true;
    }
  } else if (name.contains(QLatin1String("Digital Stations"))) {
    // Small-system entries are fixed by section and must equal the entry texts in the small ports
    // page's layout, here "0000" for the digital stations.
    slot = {0, wordNumber(name, 3, parsed), true};
  } else if (name.contains(QLatin1String("ExpCard1"))) {
    slot = {1, wordNumber(name, 3, parsed), true};
  } else if (name.contains(QLatin1String("ExpCard2"))) {
    slot = {2, wordNumber(name, 3, parsed), true};
  } else if (name.contains(QLatin1String("Analog Stations"))) {
    const int n = wordNumber(name, 2, parsed);
    // This name carries the port number and not the field's place in its section: 25 gives field 1
    // and 26 gives field 2. A number of 24 or less gives -1, which makes the slot invalid.
    slot = {3, n > 24 ? n - 24 : -1, false};
  } else if (name.contains(QLatin1String("DoorBox Stations"))) {
    const int n = wordNumber(name, 2, parsed);
    // Door boxes start at port 27, which gives field 1.
    slot = {4, n > 26 ? n - 26 : -1, false};
  }
  if (!parsed) LOG4CXX_ERROR(logger(), "Cannot parse the station port and slot number");
  return slot;
}

SysSlotsPortRegistry::PortSlot SysSlotsPortRegistry::linePortSlot(const QString& name, bool smallSystem) {
  PortSlot slot;
  bool parsed = true;
  if (!smallSystem) {
    if (name.startsWith(QLatin1String("Line Port"))) {
      slot.field = wordNumber(name, 3, parsed);
      const int s = wordNumber(name, 6, parsed);
      slot.entry = s >= 1 ? s - 1 : -1;
    }
  } else if (name.contains(QLatin1String("Main"))) {
    // "Main Board 1" has its number as the third word. Entries 5 and 6 follow the five station
    // sections, and the secondary flag stays false because lines have no part in 1203.
    slot = {5, wordNumber(name, 3, parsed), false};
  } else if (name.contains(QLatin1String("Expansion"))) {
    slot = {6, wordNumber(name, 3, parsed), false};
  }
  if (!parsed) LOG4CXX_ERROR(logger(), "Cannot parse the line port and slot number");
  return slot;
}

int SysSlotsPortRegistry::swapPorts(int kind, int sourcePort, int destinationPort, bool smallSystem,
                                    const Committer& commit) {
  // The maps are keyed by decimal text, so 7 must become "7" before it can be looked up.
  const QString source = QString::number(sourcePort);
  const QString destination = QString::number(destinationPort);
  if (kind == SWAP_STATIONS) return swapStations(source, destination, smallSystem, commit);
  if (kind == SWAP_LINES) return swapLines(source, destination, smallSystem, commit);
  return SWAP_OK;
}

namespace {
// One field's part of the swap fragment: its new port in `program`, and for station cards
// the port its secondary field now holds in 1203.
void writeSwapped(PageFragment& out, const QString& program, const SysSlotsPortRegistry::PortSlot& slot,
                  const QString& port, const std::optional<QString>& secondaryPort) {
  const QString entry = ZVKMsg::int2hex4(slot.entry);
  const QString field = ZVKMsg::int2hex2(slot.field);
  out.item(program).entry(entry);
  FieldWriter(out, program).number(field, port.toInt());
  // Slots without a secondary end after one item, the others write a second one. swapStations
  // computes its item count from the same flag, so the two must stay in step.
  if (!slot.secondary) return;
  const QString secondary = QStringLiteral("1203");
  out.item(secondary).entry(entry);
  // A secondary field without a port is written as 0 and not left out, so that a port it held
  // before is overwritten.
  FieldWriter(out, secondary).number(field, secondaryPort ? secondaryPort->toInt() : 0);
}

bool commitSwap(const SysSlotsPortRegistry::Committer& commit, const QStringList& programs, int itemCount,
                const std::function<void(PageFragment&)>& fill) {
  PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSSLOTS), ZVKMsg::int2hex4(itemCount));
  fill(fragment);
  LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
  // A missing committer counts as a refusal, and the caller then puts the ports back.
  if (!commit || !commit(programs, fragment.toBytes())) return false;
  LOG4CXX_DEBUG(logger(), "Saved values on Port Swap success");
  return true;
}
}  // namespace

int SysSlotsPortRegistry::swapStations(const QString& source, const QString& destination, bool smallSystem,
                                       const Committer& commit) {
  const std::optional<QString> f1 = getFieldByStationPort(source);
  const std::optional<QString> f2 = getFieldByStationPort(destination);
  const bool sourceSecondary = f1 && f1->startsWith(kSecondary);
  // One held port is enough to go on; its field then moves to the other number.
  if (!f1 && !f2) return SWAP_STATIONS_UNMAPPED;
  // The destination is tested first, so two ports that are both held by secondary fields give
  // SWAP_DESTINATION_SECONDARY.
  if (f2 && f2->startsWith(kSecondary)) return SWAP_DESTINATION_SECONDARY;
  if (sourceSecondary) return SWAP_SOURCE_SECONDARY;
  // Work out where each field is written before anything moves: a holder that is no card
  // field (a SIP station) has no slot entry, and an entry built from -1 must never be written.
  const PortSlot slot1 = f1 ? stationPortSlot(*f1, smallSystem) : PortSlot{};
  const PortSlot slot2 = f2 ? stationPortSlot(*f2, smallSystem) : PortSlot{};
  if ((f1 && !slot1.valid()) || (f2 && !slot2.valid())) return SWAP_NOT_SWAPPABLE;

  const QString sec1 = f1 ? secondaryFieldOf(*f1) : QString();
  const QString sec2 = f2 ? secondaryFieldOf(*f2) : QString();
  // The secondary ports are read before anything is released, since the map no longer knows them
  // afterwards. The restore at the end needs them too.
  const std::optional<QString> s1 = sec1.isEmpty() ? std::nullopt : getStationPortByField(sec1);
  const std::optional<QString> s2 = sec2.isEmpty() ? std::nullopt : getStationPortByField(sec2);

  auto releaseAll = [this](const std::initializer_list<std::optional<QString>> ports) {
    for (const auto& port : ports)
      if (port) releaseStnPort(*port);
  };
  auto place = [this](const std::optional<QString>& field, const std::optional<QString>& port) {
    // Skips a missing field, an empty secondary name or a missing port, so the calls below need no
    // cases of their own. The duplicate message is dropped here, which relies on the ports having
    // been released before.
    if (field && !field->isEmpty() && port) assignStationPortToField(*port, *field);
  };
  const std::optional<QString> src = f1 ? std::optional(source) : std::nullopt;
  const std::optional<QString> dst = f2 ? std::optional(destination) : std::nullopt;
  // The ports involved are freed before the first one is placed, because a held port would be
  // refused. If A holds 5 with secondary 21 and B holds 9 with secondary 22, then A ends with 9
  // and 22, and B with 5 and 21.
  releaseAll({src, s1, dst, s2});
  if (f1) {
    place(f1, destination);
    place(sec1, s2);
  }
  if (f2) {
    place(f2, source);
    place(sec2, s1);
  }

  // Two fields with secondaries give 4 items; one of them swapped with an analog field gives 3.
  const int items = (f1 ? (slot1.secondary ? 2 : 1) : 0) + (f2 ? (slot2.secondary ? 2 : 1) : 0);
  const bool saved = commitSwap(commit, {QStringLiteral("1202"), QStringLiteral("1203")}, items,
                                [&](PageFragment& out) {
                                  // The registry has already moved, so looking up the secondary
                                  // name here yields the new port for 1203.
                                  if (f1)
                                    writeSwapped(out, QStringLiteral("1202"), slot1, destination,
                                                 getStationPortByField(sec1));
                                  if (f2)
                                    writeSwapped(out, QStringLiteral("1202"), slot2, source,
                                                 getStationPortByField(sec2));
                                });
  if (saved) return SWAP_OK;
  // The configuration kept the old ports: so does the registry.
  for (const auto& field : {f1, std::optional(sec1), f2, std::optional(sec2)})
    if (field && !field->isEmpty()) releaseStnPortByFieldNum(*field);
  // Placing can start now that the moved fields have let go: until then f2 held the source port,
  // and giving it back to f1 would have been refused.
  place(f1, src);
  place(sec1, s1);
  place(f2, dst);
  place(sec2, s2);
  return SWAP_NOT_SAVED;
}

int SysSlotsPortRegistry::swapLines(const QString& source, const QString& destination, bool smallSystem,
                                    const Committer& commit) {
  const std::optional<QString> f1 = getFieldByLinePort(source);
  const std::optional<QString> f2 = getFieldByLinePort(destination);
  if (!f1 && !f2) return SWAP_LINES_UNMAPPED;
  const PortSlot slot1 = f1 ? linePortSlot(*f1, smallSystem) : PortSlot{};
  const PortSlot slot2 = f2 ? linePortSlot(*f2, smallSystem) : PortSlot{};
  if ((f1 && !slot1.valid()) || (f2 && !slot2.valid())) return SWAP_NOT_SWAPPABLE;

  // Both releases come before the assignments, since each field takes the port the other one held.
  if (f1) releaseLinePort(source);
  if (f2) releaseLinePort(destination);
  if (f1) assignLinePortToField(destination, *f1);
  if (f2) assignLinePortToField(source, *f2);
  const int items = (f1 ? 1 : 0) + (f2 ? 1 : 0);
  const bool saved = commitSwap(commit, {QStringLiteral("1212")}, items, [&](PageFragment& out) {
    if (f1) writeSwapped(out, QStringLiteral("1212"), slot1, destination, std::nullopt);
    if (f2) writeSwapped(out, QStringLiteral("1212"), slot2, source, std::nullopt);
  });
  if (saved) return SWAP_OK;
  // After a refusal both fields give up their new ports before either takes its old one back;
  // restoring one at a time would meet a port the other still holds.
  if (f1) releaseLinePortByFieldNum(*f1);
  if (f2) releaseLinePortByFieldNum(*f2);
  if (f1) assignLinePortToField(source, *f1);
  if (f2) assignLinePortToField(destination, *f2);
  return SWAP_NOT_SAVED;
}

}  // namespace zvk
