#pragma once
// Reads of the machine's registry (HKEY_LOCAL_MACHINE), Windows only. Plain C++ with no Qt
// or logging headers, so that every build machine can compile these files against the
// Windows headers of a cross compiler (the platform.windows_syntax.* tests); the callers log
// and convert.
#include <string>
#include <vector>

namespace zvk::platform::win {

enum class RegLookup {
  Found,    // the value (or key) was read
  Missing,  // the key or value does not exist
  Failed,   // it exists but could not be read (access, type, size)
};

// A REG_SZ value, without its terminating zero.
RegLookup readMachineString(const std::wstring& subKey, const std::wstring& name, std::wstring* value);

// A REG_BINARY value.
RegLookup readMachineBinary(const std::wstring& subKey, const std::wstring& name, std::vector<unsigned char>* value);

// The names of the key's direct sub keys, in the registry's order.
RegLookup listMachineSubKeys(const std::wstring& key, std::vector<std::wstring>* names);

}  // namespace zvk::platform::win
