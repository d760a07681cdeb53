// libFuzzer harness for the properties reader and the address-book load. The input is the
// text of a properties file (settings, preferences or address book). Checked:
//   - nothing crashes, leaks or trips a sanitizer on any text;
//   - what store() writes reads back to the same keys, in the same order, with the same
//     values and without a malformed line, and stores to the same bytes again;
//   - the set read as an address book saves to a set that loads back to the same sites with
//     the same values and passwords (a password above code 255 comes back as '?', the one
//     byte per character the system takes), and that second load loses nothing.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "model/addressbook/AddressBookData.h"
#include "model/addressbook/AddressBookEntry.h"
#include "utils/JavaProperties.h"
#include "utils/Latin1.h"

namespace {

const QDateTime& fixedTime() {
  static const QDateTime when(QDate(2026, 12, 16), QTime(21, 21, 23), Qt::UTC);
  return when;
}

void checkStoreRoundTrip(const zvk::JavaProperties& props) {
  const QByteArray stored = props.store(QStringLiteral("fuzz"), fixedTime());
  zvk::JavaProperties back;
  QStringList errors;
  back.load(stored, &errors);
  if (!errors.isEmpty()) zvk::fuzz::fail("stored text has a malformed line", stored);
  if (back.ownKeys() != props.ownKeys()) zvk::fuzz::fail("stored keys read back differently", stored);
  for (const QString& key : props.ownKeys()) {
    if (back.getProperty(key) != props.getProperty(key)) zvk::fuzz::fail("a stored value reads back differently", stored);
  }
  if (back.store(QStringLiteral("fuzz"), fixedTime()) != stored) zvk::fuzz::fail("store is not stable", stored);
}

QStringList valuesOf(const zvk::AddressBookEntry& e) {
  return {e.getSystemName(),   e.getContactName(), e.getContactPhone(),   e.getContactEmail(),
          e.getIPAddress(),    e.getIPPort(),      e.getModemPhone(),     e.getConnectionType(),
          e.getSystemNotes(),  zvk::text::fromBytes(zvk::text::toBytes(e.getPassword()))};
}

void checkAddressBook(const zvk::JavaProperties& props) {
  zvk::AddressBookData book(0, zvk::AddressBookEntry::COLUMN_COUNT, nullptr);
  book.loadEntries(props);
  zvk::JavaProperties saved;
  const bool protectedAll = book.saveEntries(saved);
  zvk::AddressBookData back(0, zvk::AddressBookEntry::COLUMN_COUNT, nullptr);
  back.loadEntries(saved);
  if (protectedAll && back.loadFailed()) zvk::fuzz::fail("a saved address book does not load whole");
  const auto before = book.getEntries(0);
  const auto after = back.getEntries(0);
  if (before.size() != after.size()) zvk::fuzz::fail("a saved address book loads other sites");
  for (size_t i = 0; i < before.size(); ++i) {
    if (valuesOf(*before[i]) != valuesOf(*after[i]))
      zvk::fuzz::fail("a site reads back differently", valuesOf(*before[i]).join('|').toUtf8());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::initWithScratchKey();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  zvk::JavaProperties props;
  props.load(text);
  checkStoreRoundTrip(props);
  checkAddressBook(props);
  return 0;
}
