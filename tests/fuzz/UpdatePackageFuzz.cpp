// libFuzzer harness for the software-update package check: the input is the package file
// (a ZIP archive) the user picked. The package is classified and its entries checked the
// way the update dialogue does it before sending, then every entry the sender would send
// is read through the streamed reader. Checked:
//   - nothing crashes, leaks or trips a sanitizer on any file;
//   - an accepted package (classified, entries verified) reads each of its entries to
//     exactly the size it states, with the CRC-32 it states having been checked;
//   - a package whose classification failed says why.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/maintenance/UpdatePackage.h"

namespace {

const QStringList& sentEntries() {
  static const QStringList names{QStringLiteral("usbprog"), QStringLiteral("usbprog1"),
                                 QStringLiteral("usbupdate.tgz"), QStringLiteral("usbupdate1.tgz")};
  return names;
}

// Reads the entry to its end (bounded well above what an input can inflate to); -1 on a
// read error.
qint64 readAll(zvk::UpdatePackage::EntryReader& reader) {
  std::vector<char> buffer(16 * 1024);
  qint64 total = 0;
  for (;;) {
    const qint64 n = reader.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (n < 0) return -1;
    if (n == 0) return total;
    total += n;
    if (total > (qint64(1) << 31)) zvk::fuzz::fail("an entry does not end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::quietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = zvk::fuzz::inputFile("package.zip", data, size);
  zvk::UpdatePackage package(path);
  const zvk::UpdatePackage::Kind kind = package.classify();
  if (kind == zvk::UpdatePackage::Kind::Invalid) {
    if (package.errorString().isEmpty() && !package.isOpen()) zvk::fuzz::fail("a refused package without a reason");
    (void)package.verifyEntries(sentEntries());
    return 0;
  }
  if (!package.verifyEntries(sentEntries())) return 0;
  for (const QString& name : sentEntries()) {
    if (!package.hasEntry(name)) continue;
    auto reader = package.openEntry(name);
    if (!reader) zvk::fuzz::fail("a verified entry does not open", name.toUtf8());
    const qint64 read = readAll(*reader);
    if (read != reader->size() || read != package.entrySize(name))
      zvk::fuzz::fail("a verified entry reads to another size", name.toUtf8());
  }
  return 0;
}
