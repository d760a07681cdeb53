#include "platform/win/WinRegistry.h"

#include <windows.h>

#include <cstring>

namespace zvk::platform::win {

namespace {

// The values read here are short texts and flags; anything larger is not what was meant.
constexpr DWORD kValueLimit = 64 * 1024;

RegLookup fromStatus(LSTATUS rc) {
  if (rc == ERROR_SUCCESS) return RegLookup::Found;
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return RegLookup::Missing;
  return RegLookup::Failed;
}

// Two calls: the first asks the size, the second reads into a buffer of that size.
RegLookup readValue(const std::wstring& subKey, const std::wstring& name, DWORD type, std::vector<unsigned char>* bytes) {
  DWORD size = 0;
  LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, subKey.c_str(), name.c_str(), type, nullptr, nullptr, &size);
  if (rc != ERROR_SUCCESS) return fromStatus(rc);
  if (size > kValueLimit) return RegLookup::Failed;
  bytes->assign(size + sizeof(wchar_t), 0);
  size = static_cast<DWORD>(bytes->size());
  rc = RegGetValueW(HKEY_LOCAL_MACHINE, subKey.c_str(), name.c_str(), type, nullptr, bytes->data(), &size);
  // A value that grew between the two calls is read as failed rather than cut short.
  if (rc != ERROR_SUCCESS) return rc == ERROR_MORE_DATA ? RegLookup::Failed : fromStatus(rc);
  bytes->resize(size);
  return RegLookup::Found;
}

}  // namespace

RegLookup readMachineString(const std::wstring& subKey, const std::wstring& name, std::wstring* value) {
  std::vector<unsigned char> bytes;
  const RegLookup result = readValue(subKey, name, RRF_RT_REG_SZ, &bytes);
  if (result != RegLookup::Found) return result;
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  // The size counts the terminating zero (and a stored text may hold more than one).
  const std::wstring::size_type end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  *value = std::move(text);
  return RegLookup::Found;
}

RegLookup readMachineBinary(const std::wstring& subKey, const std::wstring& name, std::vector<unsigned char>* value) {
  return readValue(subKey, name, RRF_RT_REG_BINARY, value);
}

RegLookup listMachineSubKeys(const std::wstring& key, std::vector<std::wstring>* names) {
  HKEY handle = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle);
  if (rc != ERROR_SUCCESS) return fromStatus(rc);
  names->clear();
  RegLookup result = RegLookup::Found;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];  // a key name has at most 255 characters
    DWORD length = 256;
    rc = RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      result = RegLookup::Failed;
      break;
    }
    names->emplace_back(name, length);
  }
  RegCloseKey(handle);
  return result;
}

}  // namespace zvk::platform::win
