/*
 * Lets a queued request undo its effect on the program tree when it fails. A write request refers
 * to the program items themselves and has them put back their state. A retrieve request keeps
 * copies of the entries, because the program is emptied for the read; the copies must be taken
 * before that and given back only after the read has ended.
 */
#include "model/session/QueueItems.h"

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk {

namespace {
QString orNull(const QString& text) { return text.isNull() ? QStringLiteral("null") : text; }
}  // namespace

// ---- SendQData ---------------------------------------------------------------------------

void SendQData::putProgItem(const QString& progNumber, ZVKProgItemPtr item) {
  m_progItems.insert(progNumber, std::move(item));
}

void SendQData::putBackUnsent() const {
  for (auto it = m_progItems.cbegin(); it != m_progItems.cend(); ++it) {
    const ZVKProgItemPtr& prog = it.value();
    if (!prog) continue;
    // With a single entry number, a program that lacks the entry is skipped and the others are
    // still handled.
    if (m_entryNum == -1) {
      prog->putBack();
    } else if (ZVKProgEntryPtr entry = prog->getProgEntry(ZVKMsg::int2hex4(m_entryNum))) {
      prog->putBack(entry);
    }
  }
}

QString SendQData::toString() const {
  // The frame is hexadecimal text, two characters to a byte, so 24 characters are shown as 12
  // bytes.
  return QStringLiteral("SendQData[group=%1, entry=%2, programs=%3, %4 bytes]")
      .arg(orNull(m_groupName))
      .arg(m_entryNum)
      .arg(QStringList(m_progItems.keys()).join(u','))
      .arg(m_msg.size() / 2);
}

// ---- ReceiveQData ------------------------------------------------------------------------

void ReceiveQData::holdProgram(const ZVKProgItemPtr& item) {
  // A new hold replaces the earlier one, and a null item just drops it. A program that is already
  // empty leaves no entries held, so holdsProgram stays false.
  m_heldItem = item;
  m_heldEntries.clear();
  if (!item) return;
  m_heldState = item->getDataState().getDataState();
  holdEntries(item->getProgEntries());
}

// The argument must be another request: this one's entries are cleared before the argument's are
// read.
void ReceiveQData::holdAsQueued(const ReceiveQData& queued) {
  m_heldItem = queued.m_heldItem;
  m_heldEntries.clear();
  m_heldState = queued.m_heldState;
  // Copies of its own: the queued read may yet give its copy back to the program.
  holdEntries(queued.m_heldEntries);
}

void ReceiveQData::holdEntries(const std::vector<ZVKProgEntryPtr>& entries) {
  for (const ZVKProgEntryPtr& entry : entries) {
    const ZVKProgEntryPtr copy = ZVKProgEntry::create(entry->getEntryNumber());
    // Each field is copied too, so a later change to the program's own fields does not reach the
    // held values.
    for (const ZVKDataFieldPtr& field : entry->getDataFields()) copy->addDataField(ZVKDataField::copyOf(*field));
    copy->setDataState(entry->getDataState().getDataState());
    m_heldEntries.push_back(copy);
  }
}

void ReceiveQData::giveBackHeld() const {
  // A program the answer (or a later read) filled holds the system's values.
  if (!m_heldItem || m_heldEntries.empty() || m_heldItem->hasProgEntries()) return;
  // The held entries themselves go into the program, not further copies. Entries and state are
  // both back before the change is announced, so that listeners find the program restored. A
  // repeated call does nothing while the program has entries.
  for (const ZVKProgEntryPtr& entry : m_heldEntries) m_heldItem->addProgEntry(entry);
  m_heldItem->setDataState(m_heldState);
  m_heldItem->fireStateChanged();
}

bool ReceiveQData::equals(const QueueItem& other) const {
  const QueueItemKind kind = other.kind();
  const auto* found = std::get_if<const ReceiveQData*>(&kind);
  const ReceiveQData* o = found ? *found : nullptr;
  // A request of another kind leaves o null and is unequal. What is held plays no part, so a
  // repeated read still matches the queued one after the program has been emptied.
  return o && o->m_entryNum == m_entryNum && o->m_groupName == m_groupName &&
         o->m_groupItemWeight == m_groupItemWeight && o->m_totalItemWeight == m_totalItemWeight &&
         o->m_progNumber == m_progNumber;
}

QString ReceiveQData::toString() const {
  return QStringLiteral("ReceiveQData[group=%1, program=%2, entry=%3, weights=%4/%5]")
      .arg(orNull(m_groupName), orNull(m_progNumber))
      .arg(m_entryNum)
      .arg(m_groupItemWeight)
      .arg(m_totalItemWeight);
}

// ---- XferQData ---------------------------------------------------------------------------

XferQData::XferQData(QString filename, bool newZipFile, ChangeListener* listener)
    : m_filename(std::move(filename)), m_listener(listener), m_bNewZipFile(newZipFile) {
  m_entries.reserve(2);
}

QString XferQData::toString() const {
  return QStringLiteral("XferQData[file=%1, two-stage=%2]")
      .arg(orNull(m_filename), m_bNewZipFile ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace zvk
