#pragma once
// The four-byte mask of program 1104's masked form. Newer system software (above 2.02.00)
// exchanges the four-byte Ethernet settings of program 1104 combined byte-wise with this
// mask (exclusive-or), and a write of that program starts each entry with a field "00"
// carrying the mask. The value is shared with the telephone system and so is a setting,
// `ZVK1104Mask` in ZVKSysAdmin.properties (eight hexadecimal digits), read at start-up by
// the application controller; until it is set it is 00000000, under which the masked form
// sends the addresses unchanged.
//
// One value for the whole program, read and written atomically from any thread.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zvk {

class ZVK1104Mask {
 public:
  // The settings key and the value shipped in ZVKSysAdmin.properties.
  static constexpr const char* PROPERTY = "ZVK1104Mask";
  static constexpr const char* DEFAULT_TEXT = "00000000";

  // Exactly eight hexadecimal digits (either case, surrounding blanks ignored) as a
  // big-endian 32-bit value; none for anything else.
  static std::optional<quint32> parse(const QString& text);

  // Takes the setting's text. A text that is not eight hexadecimal digits is refused with
  // an error log that names the key but not the text, and the value stays as it was.
  static bool setFromSetting(const QString& text);
  static void set(quint32 mask);
  static quint32 value();

  // The four mask bytes, first byte first.
  static QByteArray bytes();
  // Eight lower-case digits.
  static QString hex();
};

}  // namespace zvk
