#pragma once
// Raised when a text that must hold hexadecimal (or decimal) digits does not. Whoever reads
// outside input (a file, an answer) catches it and treats the input as damaged.
#include <stdexcept>
#include <string>

namespace zvk {

class NumberFormatError : public std::invalid_argument {
 public:
  explicit NumberFormatError(const std::string& what) : std::invalid_argument(what) {}
};

}  // namespace zvk
