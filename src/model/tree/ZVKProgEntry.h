#pragma once
// One entry of a program ("0000"): an ordered list of data fields and a data state. The
// entry listens to its fields and passes their changes on to its own listeners (its item).
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/tree/CompactStorage.h"
#include "model/tree/OrderedChildren.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class IXMLDataWriter;

namespace detail {
class FieldBlock;

// A field held as its value alone: its sort key, number, declared length and bytes. A
// template or a file read into a tree is tens of thousands of fields, most of which no
// page, edit or listener ever asks for; they become fields when one of them is asked for.
struct PlainField {
  PlainField(NumberKey sortKey, QLatin1String numberText, QLatin1String lengthText) : key(std::move(sortKey)) {
    number.assign(numberText);
    length.assign(lengthText);
  }
  NumberKey key;
  ShortText number;
  ShortText length;
  ByteList data;
};
}  // namespace detail

class ZVKProgEntry : public ChangeNotifier,
                     public ChangeListener,
                     public std::enable_shared_from_this<ZVKProgEntry> {
 public:
  explicit ZVKProgEntry(const QString& entryNumber);
  ~ZVKProgEntry() override;

  static ZVKProgEntryPtr create(const QString& entryNumber) { return std::make_shared<ZVKProgEntry>(entryNumber); }

  QString getEntryNumber() const;
  // An entry in an item's list moves to the place of its new number there (replacing an
  // entry of an equal number, as adding it would).
  void setEntryNumber(const QString& number);
  ZVKProgItemPtr getProgItem() const;
  void setProgItem(const ZVKProgItemPtr& item);

  // Ordered insertion: a field of an equal number (ignoring case) is replaced, and the new
  // field goes before the first field whose number compares greater, ignoring case.
  // Adding a field of this entry again moves it to the place of its current number.
  bool addDataField(const ZVKDataFieldPtr& field);
  // The field whose number equals the text ignoring case, found by bisection.
  ZVKDataFieldPtr getDataField(const QString& number) const;
  ZVKDataFieldPtr getDataField(QLatin1String number) const;
  // A snapshot of the field list in order.
  std::vector<ZVKDataFieldPtr> getDataFields() const;
  int getNumDataFields() const;
  void clearDataFields();
  bool releaseFieldMemory(const QString& number);
  void releaseMemory();

  // Replaces the destination's fields by copies of this entry's fields.
  bool copyDataFields(const ZVKProgEntryPtr& destination);
  // Into a new entry that holds no field and that no other thread reaches yet: copies of
  // the source's fields, in its order, as adding a copy of each would leave them. The
  // source belongs to a tree no thread changes while it is copied (a template's): its
  // fields are read without their locks.
  void copyFieldsOfFrozen(const ZVKProgEntry& source);
  // Marks each destination changed and copies this entry's fields into it.
  bool copyDataTo(const std::vector<ZVKProgEntryPtr>& destinations);

  ZVKDataState& getDataState() { return m_state; }
  const ZVKDataState& getDataState() const { return m_state; }
  void setDataState(int state) { m_state.setDataState(state); }
  bool isSentToZVK() const { return m_state.getDataState() != ZVKDataState::DATA_CHANGED; }
  void sendComplete();

  // A change of one of the fields is a change of the entry.
  void stateChanged(const ChangeEvent& event) override;

  bool saveData(IXMLDataWriter* writer) const;
  // Each field in order, as it stands: its number, declared length, bytes, and whether its
  // byte list was released. Called under the entry's and each field's locks: the visitor
  // reaches nothing else of the tree.
  template <typename Visit>
  void visitFields(Visit&& visit) const;
  void dumpData() const;

  // The file reader's way into the fields of an entry it fills from a document: the
  // entry's list lock is taken once, when the loader is made, and held until it goes (or
  // is released to let other code at the list), rather than once per field. Nothing done
  // under it tells listeners or reaches beyond the entry and its fields.
  class FieldLoader {
   public:
    // expected: how many fields the entry declares it holds (0: not said); an entry read
    // into empty makes room for them at once rather than growing its list field by field.
    explicit FieldLoader(ZVKProgEntry& entry, std::size_t expected = 0);
    ~FieldLoader();
    FieldLoader(const FieldLoader&) = delete;
    FieldLoader& operator=(const FieldLoader&) = delete;
    // The entry held no field when the loader was made.
    bool startsEmpty() const { return m_startsEmpty; }
    // At most `count` new fields follow (a tree's own copy, checked whole, or the field
    // elements of a parsed document): for an entry that started empty they are made
    // together, in one block of memory, rather than one allocation each.
    void makeTogether(std::size_t count);
    void unlock() { m_lock.unlock(); }
    void lock() { m_lock.lock(); }
    // A field element read: the field of that number (ignoring case), or else a new one of
    // that number added, takes the declared length ("00" when null) and the bytes of the
    // hexadecimal text, as finding or adding it, resetData and addData would. False (and
    // nothing read) for a null number. `valid` is false when a pair of the text is not
    // hexadecimal: the bytes before it stay. An entry that holds no field object keeps
    // what it reads as values.
    bool load(QLatin1String number, QLatin1String length, QLatin1String hex, bool* valid);
    // The same for bytes already decoded (a tree's own copy read back).
    bool loadBytes(QLatin1String number, QLatin1String length, const std::uint8_t* bytes, std::uint32_t size);
    // The entry's field of that number, made a field now if it was held as a value (for
    // a caller that needs the field itself, such as a log that masks a secret); null when
    // there is none. The loader's lock must be held.
    ZVKDataField* fieldOf(QLatin1String number);

   private:
    // The field of that number, or else a new one added (its declared length set, `created`
    // true); null for a null number.
    ZVKDataField* fieldFor(QLatin1String number, QLatin1String declared, bool* created);
    // The same for an entry that holds its fields as values (see asValues).
    detail::PlainField* valueFor(QLatin1String number, QLatin1String declared, bool* created);
    // Fields read now are kept as values: the lock is held and no field object exists.
    bool asValues() const { return m_lock.owns_lock() && m_entry.m_fields.empty(); }
    ZVKProgEntry& m_entry;
    std::unique_lock<std::mutex> m_lock;
    ZVKProgEntryPtr m_self;  // taken when a first field is added
    std::size_t m_next = 0;  // where the next field is expected in the list
    std::size_t m_reserved = 0;  // room made for the declared count
    bool m_startsEmpty = false;
    std::shared_ptr<detail::FieldBlock> m_block;  // where new fields are made (makeTogether)
  };

 private:
  friend class ZVKDataField;
  friend class ZVKProgItem;
  // Drops this entry's registration on a field that leaves it.
  void detach(const ZVKDataFieldPtr& field);
  ZVKDataFieldPtr findField(const detail::NumberKey& key) const;
  // A field of this entry has a new number: it moves to its new place.
  void fieldRenumbered(const ZVKDataField* field);
  // See ZVKDataField::attachTo; for the item adding this entry.
  detail::NumberKey attachTo(const ZVKProgItemPtr& item, bool* wasHere);
  detail::NumberKey numberKey() const;

  // Under m_fieldsMutex: the fields held as values become fields, all of them, in order.
  void makeFieldsLocked() const;

  mutable std::mutex m_fieldsMutex;
  detail::OrderedChildren<ZVKDataField> m_fields{4};  // guarded by m_fieldsMutex; grows 4 at a time
  // Fields read in and not yet asked for, in order, guarded by m_fieldsMutex. Every call
  // that hands a field out or changes the list by field makes them fields first, so at
  // most one of the two lists holds anything.
  mutable std::vector<detail::PlainField> m_plain;
  detail::ShortText m_number;             // guarded by the object's stripe
  std::weak_ptr<ZVKProgItem> m_item;      // guarded by the object's stripe
  ZVKDataState m_state;
};

template <typename Visit>
void ZVKProgEntry::visitFields(Visit&& visit) const {
  std::lock_guard lock(m_fieldsMutex);
  for (const detail::PlainField& p : m_plain)
    visit(p.number.isNull() ? QLatin1String() : p.number.view(), p.length.isNull() ? QLatin1String() : p.length.view(),
          p.data.data(), p.data.size(), p.data.isDropped());
  m_fields.forEach([&](const ZVKDataFieldPtr& f) { f->visitValue(visit); });
}

}  // namespace zvk
