/*
 * Holds the address book's site entries in memory and moves them to and from a property set, where
 * each site is a group of keys ending in its index. Loading works out which indexes to read,
 * builds the entries, drops repeated site names and puts the finished list in place at once;
 * saving rewrites the whole set with indexes counted from 0. Passwords pass through a protect and
 * recover pair that tells stored forms apart by a leading marker. One mutex guards the list, the
 * view and the load-failed flag, and longer work runs on a snapshot taken under it.
 */
#include "model/addressbook/AddressBookData.h"

#include <QSet>
#include <algorithm>
#include <set>

#include "model/addressbook/IAddressBookView.h"
#include "platform/DataProtection.h"
#include "utils/JavaProperties.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "AddressBookData")

namespace zvk {

namespace {

const QString kCountKey = QStringLiteral("AddrCount");

// The key stems of one site, in the order they are read and written; the site's index
// follows the stem ("SystemName0").
enum Stem {
  // These values index kStems, kLogLabels and Values, so the orders must match. SYSTEM_PASSWORD
  // has to stay last before STEM_COUNT: it is the size of kLogLabels and the end of the
  // plain-value loop when saving.
  SYSTEM_NAME,
  CONTACT_NAME,
  CONTACT_PHONE,
  CONTACT_EMAIL,
  IP_ADDR,
  IP_PORT,
  MODEM_PHONE,
  CONNECT_TYPE,
  SYSTEM_NOTES,
  SYSTEM_PASSWORD,
  STEM_COUNT
};
const std::array<QString, STEM_COUNT> kStems = {
    QStringLiteral("SystemName"),    QStringLiteral("ContactName"), QStringLiteral("ContactPhone"),
    QStringLiteral("ContactEmail"),  QStringLiteral("IPAddr"),      QStringLiteral("IPPort"),
    QStringLiteral("ModemPhone"),    QStringLiteral("ConnectType"), QStringLiteral("SystemNotes"),
    QStringLiteral("SystemPassword")};
// The debug-line labels of the values other than the password.
const std::array<const char*, SYSTEM_PASSWORD> kLogLabels = {
    "sysName = ", "contactName = ", "contactPhone = ", "contactEmail = ", "ipAddr = ",
    "ipPort = ",  "modemPhone = ",  "connType = ",     "notes = "};

using Values = std::array<QString, STEM_COUNT>;

// The loop is bounded by the labels, not by the values, which keeps the password slot out of the
// log.
void logValues(const Values& v) {
  for (size_t i = 0; i < kLogLabels.size(); ++i) LOG4CXX_DEBUG(logger(), kLogLabels[i] << v[i]);
}

// The index of a site key written as stem + decimal index (as saving writes it: no sign,
// no leading zero), or none.
std::optional<qint64> siteIndexOf(const QString& key) {
  // No stem is the beginning of another, so the first match decides and a bad remainder can end
  // the search at once.
  for (const QString& stem : kStems) {
    if (!key.startsWith(stem)) continue;
    // "IPAddr12" gives 12, while "IPAddr", "IPAddr07" and "IPAddr1x" give none. Ten digits can
    // exceed an int, hence the 64-bit result, which the caller compares with the count before
    // narrowing.
    const QStringView rest = QStringView(key).mid(stem.size());
    if (rest.isEmpty() || rest.size() > 10 || (rest.size() > 1 && rest.front() == u'0')) return std::nullopt;
    for (QChar c : rest) {
      if (c < u'0' || c > u'9') return std::nullopt;
    }
    return rest.toLongLong();
  }
  return std::nullopt;
}

// The indexes 0 .. count-1 whose sites must be read, in ascending order. Every index
// without any key reads as the same all-empty site, of which only the first is kept, so
// only the lowest such index is listed: a huge "AddrCount" costs nothing.
std::vector<int> indexesToRead(const JavaProperties& props, int count) {
  std::set<int> keyed;
  for (const QString& key : props.propertyNames()) {
    const auto i = siteIndexOf(key);
    if (i && *i < count) keyed.insert(static_cast<int>(*i));
  }
  // Finds the lowest index without keys by walking the ascending set. With count 5 and keys for 0,
  // 1 and 3, gap stops at 2 and the result is 0, 1, 2, 3; index 4 would read the same as 2 and is
  // left out. With keys for every index, gap equals count and nothing is inserted.
  int gap = 0;
  for (int i : keyed) {
    if (i != gap) break;
    ++gap;
  }
  std::vector<int> indexes(keyed.begin(), keyed.end());
  if (gap < count) indexes.insert(std::lower_bound(indexes.begin(), indexes.end(), gap), gap);
  return indexes;
}

}  // namespace

AddressBookData::AddressBookData(int initialCapacity, int columnCount, const IAddressBookView* view)
    : m_columnCount(columnCount), m_view(view) {
  // A negative capacity is raised to 0, since the cast would turn it into a huge size.
  m_entries.reserve(static_cast<size_t>(std::max(initialCapacity, 0)));
}

// Copies the pointers only: the caller's list is its own, but the entries are shared with the
// book.
std::vector<AddressBookEntryPtr> AddressBookData::snapshot() const {
  QMutexLocker lock(&m_mutex);
  return m_entries;
}

// Returns false only when an equal entry is already in the list; a null entry is ignored and
// counts as success.
bool AddressBookData::addEntry(const AddressBookEntryPtr& entry) {
  if (!entry) return true;
  QMutexLocker lock(&m_mutex);
  for (const auto& e : m_entries) {
    if (*e == *entry) return false;
  }
  m_entries.push_back(entry);
  return true;
}

bool AddressBookData::removeEntry(const AddressBookEntryPtr& entry) {
  if (!entry) return true;
  QMutexLocker lock(&m_mutex);
  const auto it =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return *e == *entry; });
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

// The result of the removal is ignored, so the new entry is added even when the old one was not in
// the list. The two steps lock separately.
bool AddressBookData::replaceEntry(const AddressBookEntryPtr& oldEntry, const AddressBookEntryPtr& newEntry) {
  removeEntry(oldEntry);
  return addEntry(newEntry);
}

// Sorts by the column shown at the given model position, ignoring case, and falls back to the site
// name when there is no view or the view does not know the column.
std::vector<AddressBookEntryPtr> AddressBookData::getEntries(int modelIndex) const {
  const IAddressBookView* view = getView();
  QString key = AddressBookEntry::SITE_NAME;
  if (view) {
    if (const auto column = view->findColumnData(modelIndex)) key = column->getColumnKey();
  }
  std::vector<std::pair<QString, AddressBookEntryPtr>> keyed;
  // Each value is fetched once, before sorting, so the comparisons work on fixed texts. The move
  // is only a cast here; the pointer is taken over after getColumnValue has returned.
  for (auto& e : snapshot()) keyed.emplace_back(e->getColumnValue(key), std::move(e));
  // Stable: entries with equal values keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) {
    return l.first.compare(r.first, Qt::CaseInsensitive) < 0;
  });
  std::vector<AddressBookEntryPtr> sorted;
  sorted.reserve(keyed.size());
  for (auto& k : keyed) sorted.push_back(std::move(k.second));
  return sorted;
}

AddressBookEntryPtr AddressBookData::getEntry(const QString& siteName) const {
  if (siteName.isNull()) return nullptr;
  // Searches in the order of column 0, so that order decides if several names differ only in case.
  for (const auto& e : getEntries(0)) {
    if (e->getSystemName().compare(siteName, Qt::CaseInsensitive) == 0) return e;
  }
  return nullptr;
}

QStringList AddressBookData::getEntryNamesVector(int modelIndex) const {
  QStringList names;
  names.reserve(10);
  for (const auto& e : getEntries(modelIndex)) names << e->getSystemName();
  return names;
}

std::optional<QStringList> AddressBookData::getEntryNames(int modelIndex) const {
  QStringList names = getEntryNamesVector(modelIndex);
  if (names.isEmpty()) return std::nullopt;
  return names;
}

int AddressBookData::getEntryCount() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_entries.size());
}

const IAddressBookView* AddressBookData::getView() const {
  QMutexLocker lock(&m_mutex);
  return m_view;
}

void AddressBookData::setView(const IAddressBookView* view) {
  QMutexLocker lock(&m_mutex);
  m_view = view;
  // Entries already in the list switch to the new view as well; addEntry does not do this for
  // later ones.
  for (const auto& e : m_entries) e->setView(view);
}

bool AddressBookData::loadFailed() const {
  QMutexLocker lock(&m_mutex);
  return m_loadFailed;
}

void AddressBookData::clearLoadFailed() {
  QMutexLocker lock(&m_mutex);
  m_loadFailed = false;
}

void AddressBookData::loadEntries(const JavaProperties& props) {
  const IAddressBookView* view = getView();
  {
    QMutexLocker lock(&m_mutex);
    // The old list goes first, so a load that fails below leaves an empty book with the flag set,
    // not the previous sites.
    m_entries.clear();
    m_loadFailed = false;
  }
  // Takes the mutex itself, so it is called only where loadEntries does not hold it.
  auto fail = [this] {
    QMutexLocker lock(&m_mutex);
    m_loadFailed = true;
  };

  // A set that holds sites but whose count only comes from the defaults underneath is a
  // file without "AddrCount": reading it as empty would lose every site on the next save.
  const std::optional<QString> countText = props.getProperty(kCountKey);
  // A set with no keys of its own may still take its count from the defaults, as that is simply a
  // book not yet written.
  if (!countText || (!props.containsOwn(kCountKey) && props.ownSize() > 0)) {
    LOG4CXX_ERROR(logger(), "The address book has no AddrCount; no entries were loaded");
    fail();
    return;
  }
  bool ok = false;
  const int count = countText->toInt(&ok, 10);
  if (!ok) {
    LOG4CXX_ERROR(logger(), "The address book's AddrCount is not a number: " << *countText
                                                                             << "; no entries were loaded");
    fail();
    return;
  }
  // A count of zero or less is a valid empty book, so the flag stays clear.
  if (count < 1) return;

  std::vector<AddressBookEntryPtr> loaded;
  QSet<QString> names;  // case-folded site names already taken
  bool passwordLost = false;
  for (int i : indexesToRead(props, count)) {
    Values v;
    for (size_t s = 0; s < kStems.size(); ++s) {
      // A missing key reads as empty text, so a partly written site still loads with its other
      // values.
      v[s] = props.getProperty(kStems[s] + QString::number(i), QStringLiteral(""));
    }
    logValues(v);
    std::optional<QString> password = recoverPassword(v[SYSTEM_PASSWORD]);
    if (!password) {
      LOG4CXX_ERROR(logger(),
                    "The remembered password of site \""
                        << v[SYSTEM_NAME]
                        << "\" cannot be read (damaged or protected for another user); it is left empty");
      // The site itself is kept; only the flag tells the caller that something was lost.
      passwordLost = true;
      password = QStringLiteral("");
    }
    auto entry = std::make_shared<AddressBookEntry>(v[SYSTEM_NAME], v[CONTACT_NAME], v[CONTACT_PHONE],
                                                    v[CONTACT_EMAIL], v[IP_ADDR], v[IP_PORT], v[MODEM_PHONE],
                                                    v[CONNECT_TYPE], v[SYSTEM_NOTES], *password, view);
    // The first of several equal site names wins.
    const QString folded = entry->getSystemName().toCaseFolded();
    // "Office" at index 0 and "OFFICE" at index 2 fold to the same name, so only index 0 is kept.
    // Sites with an empty name also share one place.
    if (names.contains(folded)) continue;
    names.insert(folded);
    loaded.push_back(std::move(entry));
  }
  QMutexLocker lock(&m_mutex);
  m_entries = std::move(loaded);
  m_loadFailed = passwordLost;
}

// Writes every site even if a password cannot be protected; false means that at least one was
// stored as empty text.
bool AddressBookData::saveEntries(JavaProperties& props) const {
  const std::vector<AddressBookEntryPtr> entries = snapshot();
  // Old keys are cleared first, otherwise going from three sites to two would leave the keys with
  // index 2 behind.
  for (const QString& key : props.ownKeys()) props.remove(key);
  props.setProperty(kCountKey, QString::number(entries.size()));
  bool allProtected = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    const AddressBookEntry& e = *entries[i];
    // The password slot stays null because these values are logged next; the protected text is
    // written separately after the loop over the other stems.
    const Values v = {e.getSystemName(),  e.getContactName(), e.getContactPhone(), e.getContactEmail(),
                      e.getIPAddress(),   e.getIPPort(),      e.getModemPhone(),   e.getConnectionType(),
                      e.getSystemNotes(), QString()};
    logValues(v);
    std::optional<QString> stored = protectPassword(e.getPassword());
    if (!stored) {
      LOG4CXX_ERROR(logger(), "The password of site \"" << e.getSystemName()
                                                        << "\" could not be protected; it is not saved");
      allProtected = false;
      stored = QStringLiteral("");
    }
    const QString index = QString::number(i);
    for (size_t s = 0; s < SYSTEM_PASSWORD; ++s) props.setProperty(kStems[s] + index, v[s]);
    props.setProperty(kStems[SYSTEM_PASSWORD] + index, *stored);
  }
  return allProtected;
}

// Gives the marker followed by the sealed bytes as text, or none when the platform call fails. The
// marker is what makes recoverPassword unseal the text again.
std::optional<QString> AddressBookData::protectPassword(const QString& password) {
  // Nothing to hide: an empty password is written as empty text and reads back as such.
  if (password.isEmpty()) return QStringLiteral("");
  const std::optional<QByteArray> sealed = platform::protect(text::toBytes(password));
  if (!sealed) return std::nullopt;
  return PROTECTED_MARKER + QString::fromLatin1(*sealed);
}

// Chooses by the leading marker: protected text is unsealed, the legacy form is Base64, and none
// means that the decoding failed.
std::optional<QString> AddressBookData::recoverPassword(const QString& stored) {
  if (stored.startsWith(PROTECTED_MARKER)) {
    const auto plain = platform::unprotect(stored.mid(PROTECTED_MARKER.size()).toLatin1());
    if (!plain) return std::nullopt;
    return text::fromBytes(*plain);
  }
  if (stored.startsWith(LEGACY_MARKER)) {
    // Decoding is strict: a stray character makes it fail, where the lenient mode would skip it
    // and return a wrong password.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(LEGACY_MARKER.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return text::fromBytes(*decoded);
  }
  // Text without a marker is taken as the password itself, which also covers the empty one. The
  // next save writes a non-empty one in protected form.
  return stored;
}

}  // namespace zvk
