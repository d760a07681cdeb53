#pragma once
// One speed-dial record as the telephone system stores it, in the system list (1702) and in
// every station's personal list (2151): a type byte, a line or line-group byte, the number
// to dial (up to 16 characters, a zero byte after a shorter one) and the name (up to 18
// characters, a zero byte after a shorter one). Reading never goes past the record, and
// writing never lets a text outgrow its place, so a long number can't run into the name
// nor a long name past the record's length byte.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zvk {

struct SpeedDialRecord {
  enum Type { None = 0, Intercom = 1, Line = 2, LineGroup = 3, Extend = 4, PrimeLine = 5 };
  static constexpr int kMaxNumber = 16;
  static constexpr int kMaxName = 18;
  // Columns of the speed-dial tables (0: the speed-dial number, never editable).
  enum Column { ColSpeedDial = 0, ColType = 1, ColLineGroup = 2, ColNumber = 3, ColName = 4 };

  int type = None;  // -1: a stored code outside 0 to 5
  int lineGroup = 0;
  QString number;
  QString name;

  // What a read found wrong; the texts are the log lines.
  struct Problems {
    bool badNumber = false;  // "Invalid phone number field": no number (nor name) read
    bool noName = false;     // "Has no name field": the name is not set
  };

  // Reads a record from its bytes (declaredLength: the field's length in bytes as stored).
  // Parts a damaged record lacks stay empty and are reported in problems.
  static SpeedDialRecord decode(const QByteArray& bytes, int declaredLength, Problems* problems = nullptr);
  static SpeedDialRecord decode(const QByteArray& bytes) { return decode(bytes, static_cast<int>(bytes.size())); }
  // The record's bytes. Texts are cut to their 16 and 18 characters; an unknown type is
  // written as "None".
  QByteArray encode() const;
  // encode() as lower-case hexadecimal text (two digits a byte).
  QString encodeHex() const;

  bool operator==(const SpeedDialRecord& other) const = default;

  // "None", "Intercom", "Line", "Line Group", "Extend", "Prime Line" (index = type code).
  static const QStringList& typeNames();
  // The code of a type text (compared ignoring case); -1 for any other text.
  static int typeCode(const QString& typeName);
  // Whether a row of that type lets the user edit the column (the Type column always).
  static bool isEditable(int type, int column);
  // Whether choosing the type empties the column's cell.
  static bool clearsOnChoice(int type, int column);
  // The Line/Group text a row gets when the type is chosen ("1" for Line, "90" for Line
  // Group, empty otherwise).
  static QString defaultLineGroup(int type);

  // The text as it fits a field of maxChars ASCII characters: characters outside ASCII
  // (and control characters) dropped, the rest cut. *changed tells whether anything went.
  static QString fitted(const QString& text, int maxChars, bool* changed = nullptr);
};

}  // namespace zvk
