// libFuzzer harness for the unprotect of stored passwords. The input is a stored text as a
// file could hold it. Checked:
//   - unprotecting any text, and recovering a password from any stored form (protected,
//     "+" Base64 or bare), never crashes, leaks or trips a sanitizer;
//   - the input taken as a secret comes back whole from its protected form, and the
//     protected form with any one bit changed (the input's first byte picks which) is
//     refused rather than opened to other bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "model/addressbook/AddressBookData.h"
#include "platform/DataProtection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::initWithScratchKey();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)zvk::platform::unprotect(bytes);
  (void)zvk::AddressBookData::recoverPassword(QString::fromLatin1(bytes));

  const std::optional<QByteArray> sealed = zvk::platform::protect(bytes);
  if (!sealed) zvk::fuzz::fail("protect failed");
  const std::optional<QByteArray> opened = zvk::platform::unprotect(*sealed);
  if (!opened || *opened != bytes) zvk::fuzz::fail("a protected secret does not come back whole", *sealed);
  const std::optional<QString> recovered =
      zvk::AddressBookData::recoverPassword(zvk::AddressBookData::PROTECTED_MARKER + QString::fromLatin1(*sealed));
  if (!recovered || *recovered != QString::fromLatin1(bytes)) zvk::fuzz::fail("a protected password does not come back whole");

  QByteArray box = QByteArray::fromBase64(*sealed);
  const qsizetype bit = size > 0 ? static_cast<qsizetype>(data[0]) * 7 % (box.size() * 8) : 0;
  box[bit / 8] = static_cast<char>(box[bit / 8] ^ (1 << (bit % 8)));
  if (zvk::platform::unprotect(box.toBase64())) zvk::fuzz::fail("a changed protected form was opened", *sealed);
  return 0;
}
