#pragma once
// One data field of a program entry: a two-hexadecimal-digit number ("01"), the declared
// length text exactly as the file or the system gave it, and a list of bytes.
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "model/tree/ChangeListener.h"
#include "model/tree/CompactStorage.h"
#include "model/tree/OrderedChildren.h"
#include "model/tree/StripedLock.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class IXMLDataWriter;

class ZVKDataField : public ChangeNotifier {
 public:
  ZVKDataField(const QString& number, const QString& length);
  // The same from Latin-1 texts as a document holds them (a null text stays null).
  ZVKDataField(QLatin1String number, QLatin1String length);
  // A copy with the same number, declared length and bytes; no listeners, no parent.
  // A released source gives a copy without bytes.
  ZVKDataField(const ZVKDataField& source);
  ~ZVKDataField() override;

 private:
  struct FrozenSource {};

 public:
  // For an entry copying a tree no thread changes (see ZVKProgEntry::copyFieldsOfFrozen):
  // the same copy without the source's lock.
  ZVKDataField(const ZVKDataField& source, FrozenSource);

  static ZVKDataFieldPtr create(const QString& number, const QString& length) {
    return std::make_shared<ZVKDataField>(number, length);
  }
  static ZVKDataFieldPtr copyOf(const ZVKDataField& source) { return std::make_shared<ZVKDataField>(source); }

  QString getDataFieldNumber() const;
  // A field in an entry's list moves to the place of its new number there (replacing a
  // field of an equal number, as adding it would).
  void setDataFieldNumber(const QString& number);
  QString getFieldLength() const;
  void setFieldLength(const QString& length);
  ZVKProgEntryPtr getParentEntry() const;
  void setParentEntry(const ZVKProgEntryPtr& entry);

  // A copy of the bytes held (empty after releaseMemory).
  QByteArray getData() const;
  int getDataSize() const;
  // False once releaseMemory dropped the byte list.
  bool hasByteList() const;

  // Appends one byte; refuses a missing byte.
  bool addByte(std::optional<std::uint8_t> byte);
  // Appends one byte per two hexadecimal digits (either case); an odd last digit is
  // ignored. A null text is refused. A pair that is not hexadecimal throws
  // NumberFormatError; the bytes before it stay appended.
  bool addData(const QString& hexText);
  // The same for a text given as Latin-1 bytes, read in place (a document's text as it
  // stands); a null text is refused.
  bool addData(QLatin1String hexText);
  // Appends the text's bytes (ISO-8859-1). A null text is refused.
  bool addAsciiData(const QString& text);
  void clearData();
  // Empties the byte list and sets the declared length, in one step (a field read again).
  void resetData(QLatin1String length);
  // The declared length and bytes of the source replace this field's, as reading the
  // source's element would (the number stays).
  void assignValueOf(const ZVKDataField& source);
  // The bytes as text with control characters and blanks trimmed from both ends.
  QString getDataAsString() const;
  void releaseMemory();

  // Calls visit(number, length, bytes, size, released) with the field as it stands, under
  // its lock: the texts as stored (null where null), valid only during the call.
  template <typename Visit>
  void visitValue(Visit&& visit) const {
    std::lock_guard lock(detail::stripeFor(this));
    visit(m_number.isNull() ? QLatin1String() : m_number.view(), m_length.isNull() ? QLatin1String() : m_length.view(),
          m_data.data(), m_data.size(), m_data.isDropped());
  }

  // Writes the field as one Prog-data element; false (and nothing written) without bytes.
  bool saveData(IXMLDataWriter* writer) const;
  void dumpData() const;

  // True when the field holds a secret (by its program and number); its bytes never reach
  // a log.
  bool isSecret() const;

 private:
  friend class ZVKProgEntry;
  // For the entry adding this field, under its list lock: the field's sort key, read in
  // the same step as the entry becomes its parent, so that a renumbering racing with the
  // add is seen by the entry (no key and no change when the field has no number).
  // wasHere: the entry already was the field's parent.
  detail::NumberKey attachTo(const ZVKProgEntryPtr& entry, bool* wasHere);
  detail::NumberKey numberKey() const;
  template <typename Char>
  void appendHex(const Char* text, qsizetype size);
  // For an entry's FieldLoader: under one lock, the byte list is emptied, the declared
  // length replaced (unless null) and the text's hexadecimal pairs decoded into the list, as
  // resetData and addData would do in turn. False when a pair is not hexadecimal (the
  // bytes before it stay).
  bool loadHex(QLatin1String length, const char* hex, qsizetype size);
  // The same for a field the FieldLoader has just made, which no other thread can reach
  // until the entry's list lock is let go: without the field's own lock, the length kept.
  bool loadHexUnshared(const char* hex, qsizetype size);
  void storePairs(QLatin1String length, const unsigned char* text, qsizetype valid);
  // What loadHexUnshared and loadBytesUnshared do, on a field's parts held elsewhere (an
  // entry's field kept as its value): the byte list emptied, the held length replaced
  // unless the given one is null or the same, and the new bytes stored.
  static bool storeHex(detail::ShortText& heldLength, detail::ByteList& data, QLatin1String length, const char* hex,
                       qsizetype size);
  static void storeBytes(detail::ShortText& heldLength, detail::ByteList& data, QLatin1String length,
                         const std::uint8_t* bytes, std::uint32_t size);
  // The same as loadHex and loadHexUnshared for bytes already decoded (a tree's own copy
  // read back).
  void loadBytes(QLatin1String length, const std::uint8_t* bytes, std::uint32_t size);
  void loadBytesUnshared(const std::uint8_t* bytes, std::uint32_t size);
  void storeBytes(QLatin1String length, const std::uint8_t* bytes, std::uint32_t size);

  detail::ShortText m_number;
  detail::ShortText m_length;
  detail::ByteList m_data;
  std::weak_ptr<ZVKProgEntry> m_parent;
};

}  // namespace zvk
