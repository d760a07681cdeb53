#pragma once
// The technician's directory of telephone systems: a list of sites in insertion order,
// loaded from and saved to a flat properties set ("AddrCount" and ten keys per site, the
// site's index appended), with sorted views by any table column.
//
// The remembered password is never written in the clear: saveEntries stores it through
// the per-user data protection, behind the marker PROTECTED_MARKER. loadEntries still
// reads the older forms ("+" followed by Base64, or the bare password) so that the next
// save turns them into the protected form.
//
// A load that could not take in everything the set holds (no usable "AddrCount", or a
// password that cannot be recovered) leaves loadFailed() true. Whoever writes the file
// then keeps the old file aside before replacing it, so that nothing is silently lost.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "model/addressbook/AddressBookEntry.h"

namespace zvk {

class IAddressBookView;
class JavaProperties;

class AddressBookData {
 public:
  // Opens the stored form of a protected password (no ':' follows, so the text can also
  // stand inside ':'-joined lists).
  static inline const QString PROTECTED_MARKER = QStringLiteral("{DP}");
  // Opens the older stored form: Base64 of the password's bytes.
  static inline const QString LEGACY_MARKER = QStringLiteral("+");

  AddressBookData(int initialCapacity, int columnCount, const IAddressBookView* view);

  // A null entry: true, nothing added. A site name already held (ignoring case): false.
  bool addEntry(const AddressBookEntryPtr& entry);
  // Removes the first entry with the same site name; whether one was removed. Null: true.
  bool removeEntry(const AddressBookEntryPtr& entry);
  // removeEntry(old), then the result of addEntry(new).
  bool replaceEntry(const AddressBookEntryPtr& oldEntry, const AddressBookEntryPtr& newEntry);

  // A copy of the list, ordered by the column that the view places at `modelIndex`
  // (by "Site Name" with no view, or when the view has no such column), case-insensitive;
  // equal values keep their list order.
  std::vector<AddressBookEntryPtr> getEntries(int modelIndex) const;
  // The first entry in site-name order whose site name equals `siteName` ignoring case;
  // null when there is none or the name is a null text.
  AddressBookEntryPtr getEntry(const QString& siteName) const;
  // The site names of getEntries(modelIndex); none when the book is empty.
  std::optional<QStringList> getEntryNames(int modelIndex) const;
  // The same names; an empty list when the book is empty.
  QStringList getEntryNamesVector(int modelIndex) const;
  int getEntryCount() const;
  int getColumnCount() const { return m_columnCount; }

  const IAddressBookView* getView() const;
  // Stores the view and gives it to every entry held.
  void setView(const IAddressBookView* view);

  // Replaces the entries with those of the set. Never fails: a set without a decimal
  // "AddrCount" gives an empty book, a logged error and loadFailed() true.
  void loadEntries(const JavaProperties& props);
  // Replaces the set's own entries with "AddrCount" and the ten keys of every entry, the
  // password protected. False when a password could not be protected (it is then written
  // empty, never in the clear; the error is logged).
  bool saveEntries(JavaProperties& props) const;

  // True when the last loadEntries could not read everything the set held, so the file it
  // came from must be kept before it is overwritten.
  bool loadFailed() const;
  // Called once the file of the failed load has been kept aside.
  void clearLoadFailed();

  // The stored form of a password: empty text for an empty password, otherwise
  // PROTECTED_MARKER followed by the protected Base64 text; none when protection failed.
  static std::optional<QString> protectPassword(const QString& password);
  // The password back from any stored form (protected, "+" Base64, or bare); none when a
  // protected or Base64 form cannot be read (tampered, another user's key, bad Base64).
  static std::optional<QString> recoverPassword(const QString& stored);

 private:
  std::vector<AddressBookEntryPtr> snapshot() const;

  mutable QMutex m_mutex;
  std::vector<AddressBookEntryPtr> m_entries;
  const int m_columnCount;
  const IAddressBookView* m_view;
  bool m_loadFailed = false;
};

}  // namespace zvk
