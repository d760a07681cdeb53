#pragma once
// The software version that a telephone system reports: a text of at least six
// hexadecimal digits. Digits 0-1 are the major number, digits 2-3 the third component and
// digits 4 onward the second one. Versions are compared as integers
// (major << 16 | second << 8 | third), never as texts: "031243" is 0x34312 and reads
// "3.43.12".
#include <QString>
#include <optional>

namespace zvk::swversion {

// The integer of a version text; none when the text is absent, shorter than six
// characters, not hexadecimal, or too long to be a version.
std::optional<int> toInt(const QString& text);

// The display form: the major digits without a leading "0", then "." and the second
// component's digits, then "." and the third component's digits unless they are "00".
// The digits are shown as they stand. Null text for a text that toInt refuses.
QString toDisplay(const QString& text);

}  // namespace zvk::swversion
