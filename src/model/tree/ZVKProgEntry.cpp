#include "model/tree/ZVKProgEntry.h"

#include <QVarLengthArray>
#include <algorithm>

#include "model/tree/IXMLDataWriter.h"
#include "model/tree/StripedLock.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/Prefetch.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKProgEntry")
// A field's own save logs under its name; an entry writing its fields does the same.
ZVK_DEFINE_LOGGER(fieldLogger, "ZVKDataField")

ZVKProgEntry::ZVKProgEntry(const QString& entryNumber) : m_number(entryNumber) {}

ZVKProgEntry::~ZVKProgEntry() {
  m_fields.forEach([this](const ZVKDataFieldPtr& f) { f->removeChangeListener(this); });
}

QString ZVKProgEntry::getEntryNumber() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_number.toQString();
}

void ZVKProgEntry::setEntryNumber(const QString& number) {
  ZVKProgItemPtr item;
  {
    std::lock_guard lock(detail::stripeFor(this));
    m_number.assign(number);
    item = m_item.lock();
  }
  if (item) item->entryRenumbered(this);
}

detail::NumberKey ZVKProgEntry::attachTo(const ZVKProgItemPtr& item, bool* wasHere) {
  std::lock_guard lock(detail::stripeFor(this));
  if (m_number.isNull()) return {};
  *wasHere = !m_item.owner_before(item) && !item.owner_before(m_item);
  m_item = item;
  return detail::NumberKey::of(m_number.view());
}

detail::NumberKey ZVKProgEntry::numberKey() const {
  std::lock_guard lock(detail::stripeFor(this));
  return detail::NumberKey::of(m_number);
}

ZVKProgItemPtr ZVKProgEntry::getProgItem() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_item.lock();
}

void ZVKProgEntry::setProgItem(const ZVKProgItemPtr& item) {
  std::lock_guard lock(detail::stripeFor(this));
  m_item = item;
}

void ZVKProgEntry::detach(const ZVKDataFieldPtr& field) {
  if (field) field->removeChangeListener(this);
}

bool ZVKProgEntry::addDataField(const ZVKDataFieldPtr& field) {
  if (!field) {
    LOG4CXX_ERROR(logger(), "Must have a datafield to add.");
    return false;
  }
  const ZVKProgEntryPtr self = weak_from_this().lock();
  bool numbered = false;
  ZVKDataFieldPtr replaced;
  {
    std::lock_guard lock(m_fieldsMutex);
    makeFieldsLocked();
    bool wasHere = false;
    detail::NumberKey key = field->attachTo(self, &wasHere);
    numbered = !key.isNull();
    // A field of this entry added again moves to the place of its current number.
    if (numbered) replaced = m_fields.insert(std::move(key), field, wasHere);
  }
  if (!numbered) {
    LOG4CXX_ERROR(logger(), "New datafield must have an datafield Number.");
    return false;
  }
  if (replaced) detach(replaced);
  field->reRegister(this);  // one registration per field, even when re-added
  return true;
}

namespace detail {

// The fields of one entry made side by side in one allocation, each handed out as a pointer
// that shares the block's ownership: a configuration is tens of thousands of small fields,
// and one allocation (and one count of owners) each made building a tree cost more than
// filling it. A field that leaves its entry stays in the block, alive while anything holds
// it or any other field of the block; the block goes with the last of them.
class FieldBlock {
 public:
  static std::shared_ptr<FieldBlock> make(std::size_t capacity) {
    void* raw = ::operator new(sizeof(FieldBlock) + capacity * sizeof(ZVKDataField));
    return std::shared_ptr<FieldBlock>(new (raw) FieldBlock(capacity), [](FieldBlock* block) {
      block->~FieldBlock();
      ::operator delete(block);
    });
  }
  FieldBlock(const FieldBlock&) = delete;
  FieldBlock& operator=(const FieldBlock&) = delete;
  ~FieldBlock() {
    while (m_used > 0) slot(--m_used)->~ZVKDataField();
  }

  // A field made in the next free place, sharing `self`'s ownership; null when full.
  template <typename... Args>
  static ZVKDataFieldPtr emplace(const std::shared_ptr<FieldBlock>& self, Args&&... args) {
    FieldBlock& block = *self;
    if (block.m_used == block.m_capacity) return nullptr;
    ZVKDataField* field = new (block.slot(block.m_used)) ZVKDataField(std::forward<Args>(args)...);
    ++block.m_used;
    return ZVKDataFieldPtr(self, field);
  }

 private:
  explicit FieldBlock(std::size_t capacity) : m_capacity(capacity) {}
  ZVKDataField* slot(std::size_t i) {
    return reinterpret_cast<ZVKDataField*>(reinterpret_cast<unsigned char*>(this + 1) + i * sizeof(ZVKDataField));
  }
  std::size_t m_capacity;
  std::size_t m_used = 0;
};
static_assert(sizeof(FieldBlock) % alignof(ZVKDataField) == 0);

}  // namespace detail

namespace {
// Room made at once for an entry read into empty: a count that is wrong or out of bounds
// costs room (given back, see ~FieldLoader), never a field.
constexpr std::size_t kMostExpected = 256;
}  // namespace

ZVKProgEntry::FieldLoader::FieldLoader(ZVKProgEntry& entry, std::size_t expected)
    : m_entry(entry), m_lock(entry.m_fieldsMutex), m_startsEmpty(entry.m_fields.empty() && entry.m_plain.empty()) {
  if (expected > 0 && m_startsEmpty) {
    m_reserved = std::min(expected, kMostExpected);
    m_entry.m_plain.reserve(m_reserved);
  }
}

void ZVKProgEntry::FieldLoader::makeTogether(std::size_t count) {
  if (!m_startsEmpty || m_block || count == 0) return;
  // Beyond the bound the fields are made one by one: a slot left unused is room lost
  // until the block goes.
  const std::size_t room = std::min(count, kMostExpected);
  if (asValues()) {
    // Values need no block: they are made fields together, when asked for.
    if (m_entry.m_plain.empty() && room > m_reserved) {
      m_reserved = room;
      m_entry.m_plain.reserve(room);
    }
    return;
  }
  if (m_lock.owns_lock() && m_entry.m_fields.empty() && room > m_reserved) {
    m_reserved = room;
    m_entry.m_fields.reserve(room);
  }
  m_block = detail::FieldBlock::make(room);
}

ZVKProgEntry::FieldLoader::~FieldLoader() {
  // A count far above what the entry held gives its room back, so that a file's counts
  // cannot make the tree many times its size.
  if (m_reserved == 0 || !m_lock.owns_lock()) return;
  if (!m_entry.m_plain.empty()) {
    if (m_entry.m_plain.size() * 2 < m_reserved) m_entry.m_plain.shrink_to_fit();
  } else if (m_entry.m_fields.size() * 2 < m_reserved) {
    m_entry.m_fields.shrinkToFit();
  }
}

detail::PlainField* ZVKProgEntry::FieldLoader::valueFor(QLatin1String number, QLatin1String declared, bool* created) {
  *created = false;
  detail::NumberKey key = number.isNull() ? detail::NumberKey() : detail::NumberKey::of(number);
  if (key.isNull()) return nullptr;
  std::vector<detail::PlainField>& values = m_entry.m_plain;
  // As for fields: a value is looked for where the last one found leaves off, and one that
  // sorts after every value held goes at the end without a search.
  std::size_t at = values.size();
  if (!values.empty() && values.back().key.compare(key) >= 0) {
    if (m_next < values.size() && values[m_next].key.matches(key)) return &values[m_next++];
    const auto it = std::lower_bound(values.begin(), values.end(), key,
                                     [](const detail::PlainField& p, const detail::NumberKey& k) { return p.key.compare(k) < 0; });
    at = static_cast<std::size_t>(it - values.begin());
    if (it != values.end() && it->key.matches(key)) {
      m_next = at + 1;
      return &*it;
    }
  }
  values.emplace(values.begin() + static_cast<std::ptrdiff_t>(at), std::move(key), number, declared);
  m_next = at + 1;
  *created = true;
  return &values[at];
}

ZVKDataField* ZVKProgEntry::FieldLoader::fieldOf(QLatin1String number) {
  if (!m_lock.owns_lock() || number.isNull()) return nullptr;
  m_entry.makeFieldsLocked();
  std::size_t hint = 0;
  return m_entry.m_fields.findRaw(detail::NumberKey::of(number), hint);
}

ZVKDataField* ZVKProgEntry::FieldLoader::fieldFor(QLatin1String number, QLatin1String declared, bool* created) {
  *created = false;
  detail::NumberKey key = number.isNull() ? detail::NumberKey() : detail::NumberKey::of(number);
  if (key.isNull()) return nullptr;
  // An entry read into empty meets its fields in the list's own order: each sorts after
  // every field held, which no search would find, and goes at the end.
  const bool last = m_startsEmpty && m_lock.owns_lock() && m_entry.m_fields.sortsLast(key);
  if (!last)
    if (ZVKDataField* found = m_entry.m_fields.findRaw(key, m_next)) return found;
  // A field nobody else can reach yet: its texts are set without its lock, and it is
  // added as addDataField adds it.
  ZVKDataFieldPtr field = m_block ? detail::FieldBlock::emplace(m_block, number, declared) : nullptr;
  if (!field) field = std::make_shared<ZVKDataField>(number, declared);
  if (!m_self) m_self = m_entry.weak_from_this().lock();
  field->m_parent = m_self;
  ZVKDataField* const made = field.get();
  if (last)
    m_entry.m_fields.append(std::move(key), std::move(field));
  else
    m_entry.m_fields.insert(std::move(key), field, false);
  *created = true;
  // Reachable only through the entry's list, whose lock this loader holds: its listener
  // and bytes need no lock of their own (the length is set already).
  if (m_lock.owns_lock())
    made->addFirstListenerUnshared(&m_entry);
  else
    made->reRegister(&m_entry);
  return made;
}

bool ZVKProgEntry::FieldLoader::load(QLatin1String number, QLatin1String length, QLatin1String hex, bool* valid) {
  const QLatin1String declared = length.isNull() ? QLatin1String("00") : length;
  bool created = false;
  if (asValues()) {
    detail::PlainField* value = valueFor(number, declared, &created);
    if (!value) return false;
    *valid = ZVKDataField::storeHex(value->length, value->data, created ? QLatin1String() : declared, hex.data(),
                                    hex.size());
    return true;
  }
  ZVKDataField* field = fieldFor(number, declared, &created);
  if (!field) return false;
  if (created && m_lock.owns_lock())
    *valid = field->loadHexUnshared(hex.data(), hex.size());
  else
    *valid = field->loadHex(created ? QLatin1String() : declared, hex.data(), hex.size());
  return true;
}

bool ZVKProgEntry::FieldLoader::loadBytes(QLatin1String number, QLatin1String length, const std::uint8_t* bytes,
                                          std::uint32_t size) {
  const QLatin1String declared = length.isNull() ? QLatin1String("00") : length;
  bool created = false;
  if (asValues()) {
    detail::PlainField* value = valueFor(number, declared, &created);
    if (!value) return false;
    ZVKDataField::storeBytes(value->length, value->data, created ? QLatin1String() : declared, bytes, size);
    return true;
  }
  ZVKDataField* field = fieldFor(number, declared, &created);
  if (!field) return false;
  if (created && m_lock.owns_lock())
    field->loadBytesUnshared(bytes, size);
  else
    field->loadBytes(created ? QLatin1String() : declared, bytes, size);
  return true;
}

void ZVKProgEntry::makeFieldsLocked() const {
  if (m_plain.empty()) return;
  // Made as a loader makes the fields of an entry read into empty: in one block, each with
  // this entry as its parent and first listener, none reachable before the list lock goes.
  auto* self = const_cast<ZVKProgEntry*>(this);
  const ZVKProgEntryPtr owner = self->weak_from_this().lock();
  const auto block = detail::FieldBlock::make(m_plain.size());
  self->m_fields.reserve(m_plain.size());
  for (detail::PlainField& value : m_plain) {
    ZVKDataFieldPtr field =
        detail::FieldBlock::emplace(block, value.number.isNull() ? QLatin1String() : value.number.view(),
                                    value.length.isNull() ? QLatin1String() : value.length.view());
    field->m_data.swap(value.data);
    field->m_parent = owner;
    field->addFirstListenerUnshared(self);
    self->m_fields.append(std::move(value.key), std::move(field));
  }
  std::vector<detail::PlainField>().swap(m_plain);
}

void ZVKProgEntry::fieldRenumbered(const ZVKDataField* field) {
  ZVKDataFieldPtr replaced;
  {
    std::lock_guard lock(m_fieldsMutex);
    replaced = m_fields.rekey(field, field->numberKey());
  }
  if (replaced) detach(replaced);
}

ZVKDataFieldPtr ZVKProgEntry::findField(const detail::NumberKey& key) const {
  if (key.isNull()) return nullptr;
  std::lock_guard lock(m_fieldsMutex);
  makeFieldsLocked();
  return m_fields.find(key);
}

ZVKDataFieldPtr ZVKProgEntry::getDataField(const QString& number) const {
  return findField(detail::NumberKey::of(QStringView(number)));
}

ZVKDataFieldPtr ZVKProgEntry::getDataField(QLatin1String number) const {
  return number.isNull() ? nullptr : findField(detail::NumberKey::of(number));
}

std::vector<ZVKDataFieldPtr> ZVKProgEntry::getDataFields() const {
  std::lock_guard lock(m_fieldsMutex);
  makeFieldsLocked();
  return m_fields.nodes();
}

int ZVKProgEntry::getNumDataFields() const {
  std::lock_guard lock(m_fieldsMutex);
  return static_cast<int>(m_fields.size() + m_plain.size());
}

void ZVKProgEntry::clearDataFields() {
  std::vector<ZVKDataFieldPtr> old;
  {
    std::lock_guard lock(m_fieldsMutex);
    std::vector<detail::PlainField>().swap(m_plain);
    old = m_fields.takeAll();
  }
  for (const ZVKDataFieldPtr& f : old) {
    detach(f);
    f->releaseMemory();
  }
}

bool ZVKProgEntry::releaseFieldMemory(const QString& number) {
  LOG4CXX_DEBUG(logger(), "Release memory for entry:  " << getEntryNumber() << " field: " << number);
  ZVKDataFieldPtr field = getDataField(number);
  if (!field) return false;
  bool removed = false;
  {
    std::lock_guard lock(m_fieldsMutex);
    removed = m_fields.eraseNode(field.get());
  }
  detach(field);
  field->releaseMemory();
  return removed;
}

void ZVKProgEntry::releaseMemory() {
  LOG4CXX_DEBUG(logger(), "Release memory for entry:  " << getEntryNumber());
  clearDataFields();
  {
    std::lock_guard lock(m_fieldsMutex);
    m_fields.shrinkToFit();
  }
  setProgItem(nullptr);
}

bool ZVKProgEntry::copyDataFields(const ZVKProgEntryPtr& destination) {
  if (!destination) return false;
  // Copies are taken before the destination is emptied, so copying an entry onto itself
  // keeps its data.
  std::vector<ZVKDataFieldPtr> copies;
  for (const ZVKDataFieldPtr& f : getDataFields()) copies.push_back(ZVKDataField::copyOf(*f));
  setDataState(ZVKDataState::DATA_INCOMPLETE);
  destination->clearDataFields();
  bool result = true;
  for (const ZVKDataFieldPtr& copy : copies) {
    result = destination->addDataField(copy);
    if (!result) break;
  }
  setDataState(ZVKDataState::DATA_CHANGED);
  return result;
}

void ZVKProgEntry::copyFieldsOfFrozen(const ZVKProgEntry& source) {
  if (&source == this) return;
  const ZVKProgEntryPtr self = weak_from_this().lock();
  std::lock_guard sourceLock(source.m_fieldsMutex);
  std::lock_guard lock(m_fieldsMutex);
  if (!m_fields.empty() || !m_plain.empty()) return;
  if (!source.m_plain.empty()) {
    // Values stay values in the copy.
    m_plain.reserve(source.m_plain.size());
    for (const detail::PlainField& value : source.m_plain) m_plain.push_back(value);
    return;
  }
  m_fields.reserve(source.m_fields.size());
  const auto block = source.m_fields.empty() ? nullptr : detail::FieldBlock::make(source.m_fields.size());
  source.m_fields.forEachKeyed([&](const detail::NumberKey& key, const ZVKDataFieldPtr& f) {
    ZVKDataFieldPtr copy = detail::FieldBlock::emplace(block, *f, ZVKDataField::FrozenSource());
    copy->m_parent = self;
    copy->addFirstListenerUnshared(this);
    m_fields.append(key, std::move(copy));
  });
}

bool ZVKProgEntry::copyDataTo(const std::vector<ZVKProgEntryPtr>& destinations) {
  if (destinations.empty()) return false;
  for (const ZVKProgEntryPtr& dest : destinations) {
    if (!dest) {
      LOG4CXX_ERROR(logger(), "Dest entry is null");
      return false;
    }
    dest->setDataState(ZVKDataState::DATA_CHANGED);
    if (!copyDataFields(dest)) return false;
  }
  return true;
}

void ZVKProgEntry::sendComplete() {
  // One compare-and-set: an edit made while the write was under way stays changed.
  if (m_state.compareAndSet(ZVKDataState::DATA_SENDQ, ZVKDataState::DATA_UNCHANGED)) return;
  if (m_state.getDataState() == ZVKDataState::DATA_CHANGED) {
    LOG4CXX_ERROR(logger(), "Entry has changes not sent to ZVK yet: " << getEntryNumber());
  }
}

void ZVKProgEntry::stateChanged(const ChangeEvent&) { fireStateChanged(); }

bool ZVKProgEntry::saveData(IXMLDataWriter* writer) const {
  if (!writer) {
    LOG4CXX_ERROR(logger(), "XMLData must exist.");
    return false;
  }
  static const QString kTag = QStringLiteral("Prog-entry");
  if (writer->holdOutput()) {
    // The writer formats each field straight from its storage under the list lock (and
    // the field's own) and calls out to nothing until released, so nothing is copied.
    // The entry's number is copied out under its own lock first (two of these locks are
    // never held at once), onto the stack for any usual number.
    QVarLengthArray<char, 32> number;
    {
      std::lock_guard numberLock(detail::stripeFor(this));
      const QLatin1String view = m_number.view();
      number.append(view.data(), view.size());
    }
    int empty = 0;
    {
      std::lock_guard lock(m_fieldsMutex);
      if (!m_plain.empty()) {
        writer->writeXMLStart(kTag, QLatin1String(number.data(), number.size()), static_cast<int>(m_plain.size()));
        for (const detail::PlainField& value : m_plain) {
          if (value.data.size() == 0)
            ++empty;
          else
            writer->writeDataField(value.number.view(), value.data.data(), value.data.size());
        }
        writer->writeXMLEnd(kTag);
        writer->releaseOutput();
        for (int i = 0; i < empty; ++i) LOG4CXX_ERROR(fieldLogger(), "No data to save");
        return true;
      }
      // The fields lie apart on the heap, and each field's lock keeps the processor from
      // reading the next one ahead: asked for together first, they arrive together.
      m_fields.forEach([](const ZVKDataFieldPtr& f) {
        prefetch(f.get());
        prefetch(reinterpret_cast<const char*>(f.get()) + 64);
      });
      writer->writeXMLStart(kTag, QLatin1String(number.data(), number.size()), static_cast<int>(m_fields.size()));
      m_fields.forEach([&](const ZVKDataFieldPtr& f) {
        std::lock_guard fieldLock(detail::stripeFor(f.get()));
        if (f->m_data.size() == 0)
          ++empty;
        else
          writer->writeDataField(f->m_number.view(), f->m_data.data(), f->m_data.size());
      });
      writer->writeXMLEnd(kTag);
    }
    writer->releaseOutput();
    for (int i = 0; i < empty; ++i) LOG4CXX_ERROR(fieldLogger(), "No data to save");
    return true;
  }
  // Any other writer may call out: each field's number and bytes are copied out under the
  // list lock (and the field's own), in one buffer, and written after it.
  struct Piece {
    qsizetype number;  // where the number starts in the buffer
    qsizetype bytes;   // where the bytes start (the number ends there)
    qsizetype end;
  };
  QVarLengthArray<Piece, 32> pieces;
  QVarLengthArray<char, 1024> buffer;
  {
    std::lock_guard lock(m_fieldsMutex);
    makeFieldsLocked();
    pieces.reserve(static_cast<qsizetype>(m_fields.size()));
    m_fields.forEach([&](const ZVKDataFieldPtr& f) {
      Piece piece;
      piece.number = buffer.size();
      std::lock_guard fieldLock(detail::stripeFor(f.get()));
      const QLatin1String fieldNumber = f->m_number.view();
      buffer.append(fieldNumber.data(), fieldNumber.size());
      piece.bytes = buffer.size();
      buffer.append(reinterpret_cast<const char*>(f->m_data.data()), f->m_data.size());
      piece.end = buffer.size();
      pieces.append(piece);
    });
  }
  writer->writeXMLStart(kTag, getEntryNumber(), static_cast<int>(pieces.size()));
  for (const Piece& p : pieces) {
    if (p.end == p.bytes) {
      LOG4CXX_ERROR(fieldLogger(), "No data to save");
      continue;
    }
    writer->writeDataField(QLatin1String(buffer.data() + p.number, p.bytes - p.number),
                           reinterpret_cast<const std::uint8_t*>(buffer.data() + p.bytes), static_cast<int>(p.end - p.bytes));
  }
  writer->writeXMLEnd(kTag);
  return true;
}

void ZVKProgEntry::dumpData() const {
  if (!logger()->isDebugEnabled()) return;
  LOG4CXX_DEBUG(logger(), "Prog-entry:  " << getEntryNumber());
  for (const ZVKDataFieldPtr& f : getDataFields()) f->dumpData();
}

}  // namespace zvk
