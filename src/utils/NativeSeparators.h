#pragma once
// File names that the installation's settings give in Windows form ("logs\admin.log"), in
// the separators of the platform the program runs on. Plain C++ with no Qt, so that every
// build machine also compiles the Windows form (the platform.windows_syntax.* tests).
#include <algorithm>
#include <string>

namespace zvk {

inline std::u16string withNativeSeparators(std::u16string name) {
#ifndef _WIN32
  std::replace(name.begin(), name.end(), u'\\', u'/');
#endif
  return name;
}

}  // namespace zvk
