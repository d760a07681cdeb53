#pragma once
// The user-scope data protection of Windows (DPAPI), Windows only. Plain C++ with no Qt or
// logging headers, so that every build machine can compile it against the Windows headers
// of a cross compiler (the platform.windows_syntax.* tests); the caller encodes and logs.
#include <optional>
#include <string>

namespace zvk::platform::win {

// The protected blob of the secret (readable only by the same Windows user); none on failure.
std::optional<std::string> protectForUser(const std::string& secret);

// The secret back from its blob; none when the blob is not this user's.
std::optional<std::string> unprotectForUser(const std::string& blob);

// Overwrites the text with zeros in a way the compiler cannot drop.
void wipe(std::string& secret);

}  // namespace zvk::platform::win
