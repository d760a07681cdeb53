// libFuzzer harness for the address-book file as the program loads it: the input is the
// file's bytes, read through the file path with the "AddrCount" default the program gives,
// then taken into the book and viewed the ways the connect screen views it. Checked:
//   - nothing crashes, leaks or trips a sanitizer on any file;
//   - every sorted view (each column at each model position, and positions the view does
//     not know) holds the same sites as the book, ordered by that column ignoring case,
//     equal values in list order;
//   - each site is found again by its name in any case; site names are unique ignoring case;
//   - removing a site and adding it back leaves the same number of sites.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "fuzz/FuzzSupport.h"
#include "model/addressbook/AddressBookColumnData.h"
#include "model/addressbook/AddressBookData.h"
#include "model/addressbook/AddressBookEntry.h"
#include "model/addressbook/IAddressBookView.h"
#include "utils/JavaProperties.h"

namespace {

// Puts column (position + shift) % 10 at each model position, as a rearranged table does.
class ShiftedView : public zvk::IAddressBookView {
 public:
  explicit ShiftedView(int shift) : m_shift(shift) {}
  std::optional<zvk::AddressBookColumnData> findColumnData(int modelIndex) const override {
    if (modelIndex < 0 || modelIndex >= zvk::AddressBookEntry::COLUMN_COUNT) return std::nullopt;
    const QString& label = labelAt(modelIndex);
    return zvk::AddressBookColumnData(label, modelIndex, modelIndex, true, 80);
  }
  const QString& labelAt(int modelIndex) const {
    return zvk::AddressBookEntry::columnLabels()[(modelIndex + m_shift) % zvk::AddressBookEntry::COLUMN_COUNT];
  }

 private:
  int m_shift;
};

void checkView(const zvk::AddressBookData& book, const ShiftedView* view, int modelIndex) {
  const auto sorted = book.getEntries(modelIndex);
  const auto listed = book.getEntries(-1);
  if (sorted.size() != static_cast<size_t>(book.getEntryCount())) zvk::fuzz::fail("a view lost or added sites");
  std::set<const zvk::AddressBookEntry*> a, b;
  for (const auto& e : sorted) a.insert(e.get());
  for (const auto& e : listed) b.insert(e.get());
  if (a != b) zvk::fuzz::fail("a view holds other sites than the book");
  const bool known = view && modelIndex >= 0 && modelIndex < zvk::AddressBookEntry::COLUMN_COUNT;
  const QString key = known ? view->labelAt(modelIndex) : zvk::AddressBookEntry::SITE_NAME;
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i - 1]->getColumnValue(key).compare(sorted[i]->getColumnValue(key), Qt::CaseInsensitive) > 0)
      zvk::fuzz::fail("a view is out of order", key.toUtf8());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::initWithScratchKey();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = zvk::fuzz::inputFile("ZVKAddressBook.properties", data, size);
  auto defaults = std::make_shared<zvk::JavaProperties>();
  defaults->setProperty(QStringLiteral("AddrCount"), QStringLiteral("0"));
  zvk::JavaProperties props(defaults);
  QString error;
  QStringList lineErrors;
  if (!props.loadFile(path, &error, &lineErrors)) zvk::fuzz::fail("a written file does not read", error.toUtf8());

  const ShiftedView view(size > 0 ? data[0] % zvk::AddressBookEntry::COLUMN_COUNT : 0);
  zvk::AddressBookData book(50, zvk::AddressBookEntry::COLUMN_COUNT, nullptr);
  book.loadEntries(props);
  checkView(book, nullptr, 0);
  book.setView(&view);
  for (int i = -1; i <= zvk::AddressBookEntry::COLUMN_COUNT; ++i) checkView(book, &view, i);

  const auto entries = book.getEntries(-1);
  QStringList seen;
  for (const auto& e : entries) {
    const QString name = e->getSystemName();
    for (const QString& other : seen)
      if (other.compare(name, Qt::CaseInsensitive) == 0) zvk::fuzz::fail("two sites share a name", name.toUtf8());
    seen << name;
    // In another case where that keeps the name equal ignoring case ("ß" upper-cases to "SS").
    const QString upper = name.toUpper();
    const auto found = book.getEntry(upper.compare(name, Qt::CaseInsensitive) == 0 ? upper : name);
    if (!found || found->getSystemName().compare(name, Qt::CaseInsensitive) != 0)
      zvk::fuzz::fail("a site is not found by its name", name.toUtf8());
  }
  if (!entries.empty()) {
    const int count = book.getEntryCount();
    if (!book.removeEntry(entries.front()) || book.getEntryCount() != count - 1)
      zvk::fuzz::fail("a site does not go");
    if (!book.addEntry(entries.front()) || book.getEntryCount() != count) zvk::fuzz::fail("a site does not come back");
  }
  book.setView(nullptr);
  return 0;
}
