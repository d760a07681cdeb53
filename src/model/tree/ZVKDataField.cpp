/*
 * Holds a field's number, length text and bytes, guarded by the stripe mutex that belongs to the
 * field's address. Hexadecimal input is first measured by validPairs and then decoded straight
 * into the byte list. The add functions append, while the load functions and assignValueOf replace
 * what is held. The unshared and store functions take no lock themselves, so their caller must
 * hold the stripe or be alone with the data. The mutex is not recursive: code that holds it must
 * not call a locking method of the same field, which is why calls to the parent entry and the
 * secrecy check come after it is released.
 */
#include "model/tree/ZVKDataField.h"

#include <cstring>

#include <QVarLengthArray>
#include <mutex>

#include "model/tree/IXMLDataWriter.h"
#include "model/tree/NumberFormatError.h"
#include "model/tree/SecretFields.h"
#include "model/tree/StripedLock.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKDataField")

namespace {
constexpr int hexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
int hexDigit(QChar c) { return hexDigit(c.unicode()); }
// The value of each byte as a hexadecimal digit, or -1.
struct HexDigits {
  // Declared signed because the sign of plain char varies between platforms and -1 has to survive.
  signed char value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = static_cast<signed char>(hexDigit(static_cast<char16_t>(c)));
  }
};
constexpr HexDigits kHexDigits;
// The index must be an unsigned char: a plain char above 127 could be negative and read before the
// table. Callers therefore cast their text first.
int hexDigit(unsigned char c) { return kHexDigits.value[c]; }

// The number of whole pairs of hexadecimal digits the text starts with.
template <typename Char>
qsizetype validPairs(const Char* text, qsizetype pairs) {
  // Counts up to the first bad pair and ignores what follows: for "12zz34" and 3 pairs the result
  // is 1.
  qsizetype valid = 0;
  while (valid < pairs && hexDigit(text[2 * valid]) >= 0 && hexDigit(text[2 * valid + 1]) >= 0) ++valid;
  return valid;
}

// Decodes `count` pairs, all known to be hexadecimal, into `out`.
template <typename Char>
void decodePairs(const Char* text, qsizetype count, std::uint8_t* out) {
  // The first digit is the high half, so "1f" becomes 1 * 16 + 15 = 31.
  for (qsizetype i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
}
}  // namespace

ZVKDataField::ZVKDataField(const QString& number, const QString& length) : m_number(number), m_length(length) {}

ZVKDataField::ZVKDataField(QLatin1String number, QLatin1String length) {
  m_number.assign(number);
  m_length.assign(length);
}

// Copies number, length and bytes under the source's lock. The new field has no parent, and the
// base is built afresh rather than copied from the source. Its own stripe is not needed, since no
// other thread can know the object yet.
ZVKDataField::ZVKDataField(const ZVKDataField& source) : ChangeNotifier() {
  std::lock_guard lock(detail::stripeFor(&source));
  m_number = source.m_number;
  m_length = source.m_length;
  for (int i = 0; i < source.m_data.size(); ++i) m_data.append(source.m_data.data()[i]);
}

// The tag selects a copy without a lock, for a source that no thread changes during the copy. The
// parent is not taken over here either.
ZVKDataField::ZVKDataField(const ZVKDataField& source, FrozenSource)
    : ChangeNotifier(), m_number(source.m_number), m_length(source.m_length), m_data(source.m_data) {}

ZVKDataField::~ZVKDataField() = default;

QString ZVKDataField::getDataFieldNumber() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_number.toQString();
}

// The new number is stored before the parent is told, so the parent finds it when it looks. The
// call is made without the stripe, because a parent that reads this field back would otherwise
// lock the same mutex twice. The strong reference keeps the entry alive until the call returns.
void ZVKDataField::setDataFieldNumber(const QString& number) {
  ZVKProgEntryPtr parent;
  {
    std::lock_guard lock(detail::stripeFor(this));
    m_number.assign(number);
    parent = m_parent.lock();
  }
  if (parent) parent->fieldRenumbered(this);
}

// Returns the number's key and makes the entry the parent in one locked step, so the two belong
// together. A field with a null number returns an empty key and leaves both its parent and
// *wasHere untouched; the caller must set that flag beforehand.
detail::NumberKey ZVKDataField::attachTo(const ZVKProgEntryPtr& entry, bool* wasHere) {
  std::lock_guard lock(detail::stripeFor(this));
  if (m_number.isNull()) return {};
  *wasHere = !m_parent.owner_before(entry) && !entry.owner_before(m_parent);
  // Has to follow the comparison above, which asks whether the old parent and the entry share
  // ownership. It does so without needing the old parent to be still alive.
  m_parent = entry;
  return detail::NumberKey::of(m_number.view());
}

detail::NumberKey ZVKDataField::numberKey() const {
  std::lock_guard lock(detail::stripeFor(this));
  return detail::NumberKey::of(m_number);
}

QString ZVKDataField::getFieldLength() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_length.toQString();
}

void ZVKDataField::setFieldLength(const QString& length) {
  std::lock_guard lock(detail::stripeFor(this));
  m_length.assign(length);
}

// The parent is held weakly, so the result is null when none was set or when the entry has been
// destroyed.
ZVKProgEntryPtr ZVKDataField::getParentEntry() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_parent.lock();
}

void ZVKDataField::setParentEntry(const ZVKProgEntryPtr& entry) {
  std::lock_guard lock(detail::stripeFor(this));
  m_parent = entry;
}

QByteArray ZVKDataField::getData() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_data.toByteArray();
}

int ZVKDataField::getDataSize() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_data.size();
}

// Tells a released list from one that is merely empty, a distinction dumpData makes as well.
bool ZVKDataField::hasByteList() const {
  std::lock_guard lock(detail::stripeFor(this));
  return !m_data.isDropped();
}

bool ZVKDataField::addByte(std::optional<std::uint8_t> byte) {
  if (!byte) {
    LOG4CXX_ERROR(logger(), "Must have a Byte wrapped data to add.");
    return false;
  }
  std::lock_guard lock(detail::stripeFor(this));
  m_data.append(*byte);
  return true;
}

// The text is read in place: a character above 255 is no hexadecimal digit, as the '?' it
// stands for in the text's bytes is none. Only whole pairs count.
template <typename Char>
void ZVKDataField::appendHex(const Char* text, qsizetype size) {
  // A last odd digit falls away in the division, so "123" counts as the single pair "12" and
  // raises no error.
  const qsizetype pairs = size / 2;
  // Checked before locking, as it reads the caller's text and not the field.
  const qsizetype valid = validPairs(text, pairs);
  {
    std::lock_guard lock(detail::stripeFor(this));
    // (a list near its size limit grows byte by byte, and append reports the limit)
    if (valid > 0 && m_data.size() + valid <= 0x3fffffff)
      decodePairs(text, valid, m_data.extend(static_cast<std::uint32_t>(valid)));
  }
  // The pairs before the bad one are already stored when this throws: "12zz34" appends 0x12 and
  // reports position 2. A caller that catches the error has to reckon with the added bytes.
  if (valid < pairs)
    // The pair's position only: the text may be a password's bytes.
    throw NumberFormatError("Invalid hexadecimal pair at position " + std::to_string(2 * valid));
}

namespace {
// Whether the held text is this one (a field read again mostly keeps its length: a few
// characters, compared in line).
bool sameText(const detail::ShortText& held, QLatin1String text) {
  // A null text does not match even an empty one, so an empty length still replaces a null one.
  if (held.isNull()) return false;
  const QLatin1String view = held.view();
  if (view.size() != text.size()) return false;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (view.data()[i] != text.data()[i]) return false;
  return true;
}
}  // namespace

// Replaces the bytes and answers false for a bad pair where addData would throw. The good pairs
// before it are stored in both cases.
bool ZVKDataField::loadHex(QLatin1String length, const char* hex, qsizetype size) {
  const auto* text = reinterpret_cast<const unsigned char*>(hex);
  const qsizetype pairs = size / 2;
  const qsizetype valid = validPairs(text, pairs);
  std::lock_guard lock(detail::stripeFor(this));
  storePairs(length, text, valid);
  return valid == pairs;
}

// Takes no lock, so no other thread may use the field meanwhile. The null length passed on leaves
// the held one as it is.
bool ZVKDataField::loadHexUnshared(const char* hex, qsizetype size) {
  const auto* text = reinterpret_cast<const unsigned char*>(hex);
  const qsizetype pairs = size / 2;
  const qsizetype valid = validPairs(text, pairs);
  storePairs(QLatin1String(), text, valid);
  return valid == pairs;
}

void ZVKDataField::loadBytes(QLatin1String length, const std::uint8_t* bytes, std::uint32_t size) {
  std::lock_guard lock(detail::stripeFor(this));
  storeBytes(length, bytes, size);
}

void ZVKDataField::loadBytesUnshared(const std::uint8_t* bytes, std::uint32_t size) {
  storeBytes(QLatin1String(), bytes, size);
}

// Hands the field's own members to the overload below, which applies the same rules to any length
// text and byte list it is given.
void ZVKDataField::storeBytes(QLatin1String length, const std::uint8_t* bytes, std::uint32_t size) {
  storeBytes(m_length, m_data, length, bytes, size);
}

void ZVKDataField::storeBytes(detail::ShortText& heldLength, detail::ByteList& data, QLatin1String length,
                              const std::uint8_t* bytes, std::uint32_t size) {
  data.clear();
  if (!length.isNull() && !sameText(heldLength, length)) heldLength.assign(length);
  // The size test keeps a null pointer with no bytes away from memcpy, which does not accept one.
  // The list was cleared first, so the new bytes start at its beginning.
  if (size > 0) std::memcpy(data.extend(size), bytes, size);
}

void ZVKDataField::storePairs(QLatin1String length, const unsigned char* text, qsizetype valid) {
  m_data.clear();
  // A null length means that the held one is kept. An equal text is not assigned again.
  if (!length.isNull() && !sameText(m_length, length)) m_length.assign(length);
  if (valid > 0 && valid <= 0x3fffffff) decodePairs(text, valid, m_data.extend(static_cast<std::uint32_t>(valid)));
}

// Does the work of loadHex on storage passed in by the caller, without a lock.
bool ZVKDataField::storeHex(detail::ShortText& heldLength, detail::ByteList& data, QLatin1String length,
                            const char* hex, qsizetype size) {
  const auto* text = reinterpret_cast<const unsigned char*>(hex);
  const qsizetype pairs = size / 2;
  const qsizetype valid = validPairs(text, pairs);
  data.clear();
  if (!length.isNull() && !sameText(heldLength, length)) heldLength.assign(length);
  if (valid > 0 && valid <= 0x3fffffff) decodePairs(text, valid, data.extend(static_cast<std::uint32_t>(valid)));
  return valid == pairs;
}

// Null is refused with false, while an empty text succeeds and adds nothing. A bad pair leaves
// through the NumberFormatError that appendHex throws.
bool ZVKDataField::addData(const QString& hexText) {
  if (hexText.isNull()) {
    LOG4CXX_ERROR(logger(), "Must have a String of data to add.");
    return false;
  }
  appendHex(hexText.constData(), hexText.size());
  return true;
}

bool ZVKDataField::addData(QLatin1String hexText) {
  if (hexText.isNull()) {
    LOG4CXX_ERROR(logger(), "Must have a String of data to add.");
    return false;
  }
  // The cast selects the table lookup for bytes and keeps characters above 127 from becoming
  // negative.
  appendHex(reinterpret_cast<const unsigned char*>(hexText.data()), hexText.size());
  return true;
}

// The characters themselves become the bytes, so "12" adds two bytes here but a single one through
// addData. The conversion is finished before the lock is taken.
bool ZVKDataField::addAsciiData(const QString& value) {
  if (value.isNull()) {
    LOG4CXX_ERROR(logger(), "Must have a String of data to add.");
    return false;
  }
  const QByteArray bytes = text::toBytes(value);
  std::lock_guard lock(detail::stripeFor(this));
  m_data.append(bytes);
  return true;
}

void ZVKDataField::clearData() {
  std::lock_guard lock(detail::stripeFor(this));
  m_data.clear();
}

// Unlike the load functions, this assigns a null length too, so the earlier length is never kept.
void ZVKDataField::resetData(QLatin1String length) {
  std::lock_guard lock(detail::stripeFor(this));
  m_data.clear();
  m_length.assign(length);
}

// Takes over the length and the bytes as they stood together at one moment; number and parent
// remain this field's own. If the source changes between the two locks, the earlier value is the
// one stored.
void ZVKDataField::assignValueOf(const ZVKDataField& source) {
  if (&source == this) return;
  // Two stripes may be one lock: the source is read first, then this field written.
  detail::ShortText length;
  QByteArray bytes;
  {
    std::lock_guard lock(detail::stripeFor(&source));
    length = source.m_length;
    bytes = source.m_data.toByteArray();
  }
  std::lock_guard lock(detail::stripeFor(this));
  m_length = length;
  m_data.clear();
  if (!bytes.isEmpty()) m_data.append(bytes);
}

// Whether a field is secret depends on its program, so the path leads through the entry to the
// program item. The getters lock this field's stripe, so this must not be called while it is held.
bool ZVKDataField::isSecret() const {
  ZVKProgEntryPtr entry = getParentEntry();
  ZVKProgItemPtr item = entry ? entry->getProgItem() : nullptr;
  // A field outside the tree cannot be told apart: treat it as secret when logging.
  if (!item) return true;
  return secrets::isSecretField(item->getProgItemNumber(), getDataFieldNumber());
}

QString ZVKDataField::getDataAsString() const {
  const QString result = text::trimControl(text::fromBytes(getData()));
  // The walk to the program item is made only when the text would really be logged. The returned
  // text is not masked; the log shows two asterisks for each character left after trimming.
  if (logger()->isDebugEnabled()) {
    if (isSecret())
      LOG4CXX_DEBUG(logger(), "Got data as: " << secrets::masked(static_cast<int>(result.size())));
    else
      LOG4CXX_DEBUG(logger(), "Got data as: " << result);
  }
  return result;
}

// Drops the link to the parent along with the bytes. From then on isSecret answers true, because
// no program can be reached.
void ZVKDataField::releaseMemory() {
  std::lock_guard lock(detail::stripeFor(this));
  m_data.drop();
  m_parent.reset();
}

bool ZVKDataField::saveData(IXMLDataWriter* writer) const {
  if (!writer) {
    LOG4CXX_ERROR(logger(), "XMLData must exist.");
    return false;
  }
  // When the writer agrees to hold its output, the field is written from its own storage with no
  // copy. The hold is released on the empty path as well, and after the stripe, so that whatever
  // the release sets off does not run under the lock.
  if (writer->holdOutput()) {
    // Formatted from the field's storage under its lock: the writer calls out to nothing
    // until released.
    bool written = false;
    {
      std::lock_guard lock(detail::stripeFor(this));
      if (m_data.size() > 0) {
        writer->writeDataField(m_number.view(), m_data.data(), m_data.size());
        written = true;
      }
    }
    writer->releaseOutput();
    if (!written) LOG4CXX_ERROR(logger(), "No data to save");
    return written;
  }
  // Copied out under the lock (a field is a few bytes) and written after it.
  QVarLengthArray<char, 16> number;
  // Both buffers live on the stack for up to 16 characters and 64 bytes; longer content moves to
  // the heap.
  QVarLengthArray<std::uint8_t, 64> bytes;
  {
    std::lock_guard lock(detail::stripeFor(this));
    const QLatin1String n = m_number.view();
    number.append(n.data(), n.size());
    bytes.append(m_data.data(), m_data.size());
  }
  if (bytes.isEmpty()) {
    LOG4CXX_ERROR(logger(), "No data to save");
    return false;
  }
  writer->writeDataField(QLatin1String(number.data(), number.size()), bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

void ZVKDataField::dumpData() const {
  // Spares the copies below when nothing would be printed.
  if (!logger()->isDebugEnabled()) return;
  QString number, length;
  QByteArray bytes;
  bool released;
  {
    // Everything printed is copied in one locked step, so the lines describe one state. Logging
    // follows after the lock because isSecret locks the same stripe.
    std::lock_guard lock(detail::stripeFor(this));
    number = m_number.toQString();
    length = m_length.toQString();
    bytes = m_data.toByteArray();
    released = m_data.isDropped();
  }
  LOG4CXX_DEBUG(logger(), "Prog-data:  " << number << " - " << length);
  if (released)
    LOG4CXX_DEBUG(logger(), "Data: null");
  else if (isSecret())
    LOG4CXX_DEBUG(logger(), "Data: " << secrets::masked(static_cast<int>(bytes.size())));
  else
    LOG4CXX_DEBUG(logger(), "Data: " << bytes.toHex());
}

}  // namespace zvk
