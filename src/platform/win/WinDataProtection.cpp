/*
 * Passes byte strings through the Windows calls that encrypt and decrypt for the current user,
 * copying each result out before freeing the system's buffer.
 */
#include "platform/win/WinDataProtection.h"

#include <windows.h>
#include <dpapi.h>

namespace zvk::platform::win {

namespace {
// The blob only borrows the string's memory, so the string must stay alive and unchanged while the
// blob is used.
DATA_BLOB blobOf(const std::string& bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}
}  // namespace

std::optional<std::string> protectForUser(const std::string& secret) {
  DATA_BLOB in = blobOf(secret);
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"ZVKSysAdmin", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return blob;
}

std::optional<std::string> unprotectForUser(const std::string& blob) {
  DATA_BLOB in = blobOf(blob);
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // LocalFree does not clear memory, so the plain text is zeroed first, while the buffer is still
  // ours.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return plain;
}

void wipe(std::string& secret) {
  if (!secret.empty()) SecureZeroMemory(secret.data(), secret.size());
}

}  // namespace zvk::platform::win
