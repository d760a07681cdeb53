#include "model/ProgramLayout.h"

#include <QHash>
#include <initializer_list>

#include "model/tree/PageCatalogue.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk {

namespace {

constexpr int kLines40 = 16;
constexpr int kLines80 = 64;
// Station ports run 1 to 128 on both models (the station selector and the numbering table).
constexpr int kStations = 128;

QString fieldName(int n) { return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')); }

// One field rule of the table: `count` fields from `first`, each `length` bytes, starting as
// the hexadecimal text `hex` (padded with zero bytes to the length; empty: all zero).
struct Fld {
  int first;
  int count;
  int length;
  const char* hex;
  DefaultSource source;
};

// Zero bytes: empty text, zero number, "off".
Fld z(int n, int length, int count = 1) { return {n, count, length, "", DefaultSource::Neutral}; }
// A chosen starting value where zero is not a valid one (lowest valid value, "FFFF" no port).
Fld v(int n, int length, const char* hex, int count = 1) {
  return {n, count, length, hex, DefaultSource::Neutral};
}
// A value that the program's own description states.
Fld named(int n, int length, const char* hex, int count = 1) {
  return {n, count, length, hex, DefaultSource::Named};
}
// A port field: "FFFF" is no port.
Fld port(int n, int count = 1) { return v(n, 2, "ffff", count); }

// One entry's field that starts otherwise than the field's default, on one model or both.
struct EntryValue {
  int entry;
  int field;
  QByteArray hex;
  bool on40 = true;
  bool on80 = true;
};
EntryValue on40(int entry, int field, const char* hex) { return {entry, field, QByteArray(hex), true, false}; }

// Field 01 of `count` entries numbered in entry order from `first`: the extensions of a
// numbering table, two bytes each. Entries a model lacks are never looked up.
std::vector<EntryValue> numbered(int first, int count) {
  std::vector<EntryValue> out;
  for (int e = 0; e < count; ++e)
    out.push_back({e, 1, QByteArray::number(first + e, 16).rightJustified(4, '0')});
  return out;
}

// One row of the table.
struct Row {
  const char* program;
  int entries40;
  int entries80;
  std::vector<Fld> fields;
  // Fields that exist once per trunk line (16 or 64 of them, from field "01").
  Fld perLine{0, 0, 0, "", DefaultSource::Neutral};
  int lastEntryFields = -1;
  bool documented = true;
  std::vector<EntryValue> entryValues{};
};

constexpr int L = -1;  // entry count: one per trunk line of the model

std::vector<FieldLayout> expand(const std::vector<Fld>& rules, const Fld& perLine, int lines) {
  std::vector<FieldLayout> out;
  auto add = [&out](const Fld& f, int count) {
    QByteArray bytes = QByteArray::fromHex(QByteArray(f.hex));
    bytes = bytes.leftJustified(f.length, '\0', true);
    for (int i = 0; i < count; ++i)
      out.push_back(FieldLayout{fieldName(f.first + i), f.length, bytes, f.source});
  };
  for (const Fld& f : rules) add(f, f.count);
  if (perLine.length > 0) add(perLine, lines);
  return out;
}

// The table. Entries are numbered from "0000"; fields as listed. Rows marked
// documented = false are best readings where the pages do not give the whole layout.
std::vector<Row> rows() {
  const Fld perLineByte{1, 0, 1, "", DefaultSource::Neutral};
  return {
      // System Config
      {"1011", 1, 1, {z(1, 18), z(2, 18), v(3, 4, "01011400"), z(4, 10)}},
      {"1021", 1, 1, {z(1, 3), v(2, 4, "01011400")}},
      {"1022", 1, 1, {z(1, 1), z(2, 1)}},
      {"1023", 1, 1, {z(1, 1), z(2, 48)}},
      {"1031", 3, 3, {z(1, 8)}},
      {"1101", 1, 1, {v(1, 1, "01")}},
      {"1102", 1, 1, {z(1, 1)}},
      {"1103", 1, 1, {z(1, 1)}},
      // The administration port is 8000 by default; the address is the default connection address.
      {"1104",
       1,
       1,
       {named(1, 4, "c0a801fa"), v(2, 4, "ffffff00"), z(3, 4), z(4, 4), z(5, 4), named(6, 2, "1f40"),
        v(7, 2, "0050"), z(8, 6), z(9, 4)}},
      {"1105", 1, 1, {z(1, 1), z(2, 48), port(3), z(4, 1), z(5, 1), z(6, 48), z(7, 48), z(8, 48), z(9, 48)}},
      {"1106", 1, 1, {z(1, 48), port(2), z(3, 1), z(4, 48), z(5, 48)}},
      {"1108", 1, 1, {z(1, 48), z(2, 2)}},
      {"1111", 1, 1, {v(1, 2, "000a", 4)}},
      // A ring tone is two frequencies and a modulation; a ring set a tone (counted from 0)
      // and a cadence.
      {"1112", 4, 4, {v(1, 1, "01", 3)}},
      {"1113", 10, 10, {z(1, 1), v(2, 1, "01")}},
      {"1114", 1, 1, {v(1, 1, "01", 3)}},
      // System Slots: one entry per slot (the small model's main board, expansion cards,
      // analog and door-box sections and line sections are entries 0 to 6).
      // The small model's fixed sections hold the card codes its stations page always writes
      // for them, so a new file already says what that page saves: digital stations (01),
      // analog stations (0C) and door boxes (0D); and its lines page the main board (01).
      {"1201", 7, 8, {z(1, 1)}, {}, -1, true, {on40(0, 1, "01"), on40(3, 1, "0c"), on40(4, 1, "0d")}},
      {"1202", 7, 8, {z(1, 2, 16)}},
      {"1203", 7, 8, {z(1, 2, 16)}},
      {"1211", 7, 8, {z(1, 1)}, {}, -1, true, {on40(5, 1, "01")}},
      {"1212", 7, 8, {z(1, 2, 30)}},
      {"1213", 7, 8, {z(1, 1), v(2, 1, "01"), v(3, 1, "01"), z(4, 1, 6)}},
      {"1221", 1, 1, {z(1, 2, 32)}},
      // Field 04 is not described; one byte is the best reading.
      {"1222",
       32,
       32,
       {named(1, 12, "303030303030303030303030"), z(2, 4), named(3, 1, "ff"), z(4, 1), z(5, 1), z(6, 4)},
       {},
       -1,
       false},
      {"1231", 1, 1, {z(1, 2, 16)}},
      {"1232", 16, 16, {z(1, 1), z(2, 24), z(3, 24), z(4, 1)}},
      {"1233", 16, 16, {z(1, 1)}},
      // System Options
      {"1501", 1, 1, {z(1, 1)}},
      {"1502", 1, 1, {port(1, 4)}},
      {"1511", 1, 1, {v(1, 1, "01"), v(2, 1, "01"), v(3, 2, "0001")}},
      {"1512", 1, 1, {z(1, 1, 2)}},
      {"1513", 1, 1, {z(1, 1, 3)}},
      {"1521", 1, 1, {z(1, 1, 4), v(5, 1, "0c", 2)}},
      {"1522", 1, 1, {port(1, 4)}},
      {"1531", 1, 1, {z(1, 1), port(2), v(3, 1, "01"), z(4, 1), v(5, 1, "0c")}},
      {"1532", 1, 1, {}, perLineByte},
      {"1541", 1, 1, {z(1, 1), z(2, 1), named(3, 1, "01")}},
      {"1551", 1, 1, {z(1, 1, 4)}},
      // Status reports of the system: never in a file, listed for their field lengths.
      {"1200", 8, 8, {z(1, 1, 5)}},
      {"1800", 1, 1, {z(1, 1, 4)}, {}, -1, false},
      {"3800", 8, 8, {z(1, 1, 3)}},
      {"4200", 1, 1, {z(1, 1, 13)}, {}, -1, false},
      {"9001", 1, 1, {z(1, 1, 4)}, {}, -1, false},
      // System Numbering. A new system dials 0 for the operator, three-digit extensions from
      // 1 to 8 and the line groups 90 to 98 after a 9 (fields 01 to 09 are digits 1 to 9,
      // field 0a digit 0; each field is the function, then the digits expected). Its tables
      // hold their extensions in port order within that plan: stations 100 to 227, lines from
      // 301, department groups from 401, the voice-mail master 450 and its ports 451 to 458,
      // the modem 459, routing mailboxes from 501; 6xx to 8xx are left to feature codes.
      // Field 01 is the extension ("FFFF" none), 02 the name, empty.
      {"1301", 1, 1, {v(1, 2, "0203", 8), v(9, 2, "0302"), v(10, 2, "0101")}},
      {"1311", kStations, kStations, {port(1), z(2, 18)}, {}, -1, true, numbered(100, kStations)},
      {"1312", 8, 8, {port(1), z(2, 18)}, {}, -1, true, numbered(451, 8)},
      {"1313", L, L, {port(1), z(2, 18), z(3, 18)}, {}, -1, true, numbered(301, kLines80)},
      {"1315", 30, 30, {port(1), z(2, 18)}, {}, -1, true, numbered(401, 30)},
      {"1316", 1, 1, {port(1), z(2, 18)}, {}, -1, true, numbered(459, 1)},
      {"1317", 32, 32, {port(1), z(2, 18)}, {}, -1, true, numbered(501, 32)},
      {"1318", 1, 1, {port(1), z(2, 18)}, {}, -1, true, numbered(450, 1)},
      // Class of Service: one entry per class 1 to 15, one flag per option.
      {"1401", 15, 15, {z(1, 1, 15)}},
      {"1402", 15, 15, {z(1, 1, 6)}},
      {"1403", 15, 15, {z(1, 1, 6)}},
      {"1404", 15, 15, {z(1, 1, 6)}},
      {"1405", 15, 15, {z(1, 1, 3)}},
      {"1406", 15, 15, {z(1, 1, 2)}},
      {"1407", 15, 15, {z(1, 1, 8)}},
      {"1411", 15, 15, {z(1, 1, 5)}},
      {"1412", 15, 15, {z(1, 1, 6)}},
      // System Timers: two bytes per timer, in units as entered. A timer starts as the value its
      // page writes for it when left empty; where that value is not stated, its range's minimum.
      {"1601", 1, 1, {named(1, 2, "0000"), named(2, 2, "0000"), named(3, 2, "0000"), named(4, 2, "0000")}},
      {"1602",
       1,
       1,
       {named(1, 2, "0001"), v(2, 2, "0004"), named(3, 2, "0000"), named(4, 2, "0000"), named(5, 2, "000a"),
        named(6, 2, "0001"), named(7, 2, "0001")}},
      {"1603",
       1,
       1,
       {named(1, 2, "0000"), named(2, 2, "0000"), named(3, 2, "0000"), named(4, 2, "0000"),
        named(5, 2, "0000")}},
      {"1604", 1, 1, {named(1, 2, "0000"), named(2, 2, "0000"), named(3, 2, "0000")}},
      {"1605",
       1,
       1,
       {named(1, 2, "0000"), named(2, 2, "0000"), named(3, 2, "0000"), named(4, 2, "001e"),
        named(5, 2, "0001"), named(6, 2, "0000")}},
      {"1611",
       1,
       1,
       {named(1, 2, "0008"), named(2, 2, "0008"), named(3, 2, "0008"), named(4, 2, "0008"),
        named(5, 2, "0040"), named(6, 2, "0040")}},
      {"1612",
       1,
       1,
       {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0064"), named(4, 2, "0010"),
        named(5, 2, "0010"), named(6, 2, "0010"), named(7, 2, "0004")}},
      {"1613", 1, 1, {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0040")}},
      {"1621",
       1,
       1,
       {named(1, 2, "0005"), named(2, 2, "0005"), named(3, 2, "0005"), named(4, 2, "0005"),
        named(5, 2, "0005"), named(6, 2, "0005"), named(7, 2, "0005"), named(8, 2, "0005"),
        named(9, 2, "0005")}},
      {"1622", 1, 1, {named(1, 2, "0032"), named(2, 2, "0032")}},
      {"1631",
       1,
       1,
       {named(1, 2, "0010"), named(2, 2, "0004"), named(3, 2, "0004"), named(4, 2, "0004"),
        named(5, 2, "0004"), named(6, 2, "0010"), named(7, 2, "0010"), named(8, 2, "0010")}},
      {"1632",
       1,
       1,
       {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0010"), named(4, 2, "0010"),
        named(5, 2, "0010")}},
      {"1641",
       1,
       1,
       {named(1, 2, "0008"), named(2, 2, "0008"), named(3, 2, "0004"), named(4, 2, "0004"),
        named(5, 2, "0040")}},
      {"1642", 1, 1, {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0004"), named(4, 2, "0004")}},
      {"1651",
       1,
       1,
       {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0008"), v(4, 2, "0010"), named(5, 2, "0010"),
        named(6, 2, "0800")}},
      {"1652",
       1,
       1,
       {named(1, 2, "0004"), named(2, 2, "0004"), named(3, 2, "0004"), v(4, 2, "0004"), named(5, 2, "0008"),
        named(6, 2, "0008"), named(7, 2, "0004"), named(8, 2, "0004"), named(9, 2, "0600"),
        named(10, 2, "0bc0"), named(11, 2, "0800"), named(12, 2, "0800")}},
      {"1653", 1, 1, {named(1, 2, "0001"), named(2, 2, "0001"), named(3, 2, "0001"), named(4, 2, "0032")}},
      {"1654",
       1,
       1,
       {named(1, 2, "0001"), named(2, 2, "0001"), named(3, 2, "0001"), named(4, 2, "0001"),
        named(5, 2, "0001"), named(6, 2, "0001")}},
      // System Speed Dial: 999 records of 20 to an entry; an empty record is type, line and
      // the two text terminators.
      {"1701", 1, 1, {v(1, 1, "03")}},
      {"1702", 50, 50, {named(1, 4, "00000000", 20)}, {}, 19},
      // System VoIP
      // The VoIP set-up page needs a value in each of its fields: zero is no port and no
      // expiry, and 0.0.0.0 no multicast address. The best readings are the usual SIP port
      // 5060, RTP ports 10000 to 10191 (the page's 192-port range), the SIP multicast group
      // 224.0.1.75 and a registration expiry of 300 seconds.
      {"1801", 1, 1, {v(1, 2, "13c4"), z(2, 2, 2), v(4, 2, "2710"), v(5, 2, "27cf")}, {}, -1, false},
      {"1802", 1, 1, {v(1, 4, "e000014b"), v(2, 2, "012c")}},
      {"1803", 1, 1, {z(1, 1), z(2, 1)}},
      {"1811", 4, 4, {z(1, 20)}},
      {"1812", 4, 4, {z(1, 9, 6)}},
      // A profile's lists start at their first entries: jitter mode "Static" (01), idle noise
      // -50 dbm (32), echo tail 4 ms (01) and NLP noise mode "Adaptive" (01); code 00 has no
      // place in those lists, and the profile page would save the first entry over it.
      {"1813", 4, 4, {v(1, 1, "01"), z(2, 1), v(3, 1, "32"), z(4, 1, 2)}},
      {"1814", 4, 4, {z(1, 1), v(2, 1, "01"), z(3, 1), v(4, 1, "01"), z(5, 1)}},
      {"1815", 4, 4, {z(1, 1), v(2, 1, "60", 3)}},
      // The provider table's size and text widths are not described.
      {"1830", 8, 8, {z(1, 24), z(2, 1), z(3, 1), z(4, 1), z(5, 64)}, {}, -1, false},
      {"1831", 2, 2, {z(1, 1), z(2, 40), v(3, 1, "01")}},
      // Fields 06 and 07 are not described; one byte each is the best reading.
      {"1832",
       2,
       2,
       {z(1, 64), z(2, 1), z(3, 24), z(4, 24), z(5, 64), z(6, 1), z(7, 1), z(8, 64)},
       {},
       -1,
       false},
      // Voice Mail
      {"4101", 1, 1, {z(1, 1), port(2)}},
      {"4111", 1, 1, {z(1, 18), v(2, 1, "01"), z(3, 1), z(4, 1)}},
      {"4112", 1, 1, {v(1, 1, "5a"), port(2)}},
      {"4113", 1, 1, {}, perLineByte},
      {"4114", 1, 1, {z(1, 1, 9)}},
      // Automation
      {"1900", 1, 1, {z(1, 1, 3), z(4, 3)}},
      {"1901", 1, 1, {z(1, 1)}},
      {"1902", 1, 1, {z(1, 4), z(2, 2), z(3, 16), z(4, 16)}},
      // A description is up to 21 bytes; "FF" is all areas, all types, all devices.
      {"1904", 256, 256, {z(1, 21), v(2, 1, "ff"), v(3, 1, "ff"), v(4, 2, "ffff"), z(5, 1)}},
      // Type, number, areas and a 15-byte name; the system reports as many devices as it knows.
      {"1905", 1, 1, {z(1, 19)}, {}, -1, false},
      // Station Config: one entry per station.
      {"2101",
       kStations,
       kStations,
       {z(1, 1), z(2, 1), v(3, 1, "01"), z(4, 1), z(5, 18), z(6, 1), z(7, 4), z(8, 4)}},
      {"2102", kStations, kStations, {v(1, 1, "01"), z(2, 1), z(3, 1), v(4, 1, "01"), z(5, 4)}},
      {"2103", kStations, kStations, {z(1, 1, 9)}},
      {"2104", kStations, kStations, {z(1, 1, 4), v(5, 1, "01")}},
      {"2105", kStations, kStations, {z(1, 1, 5), port(6)}},
      {"2106", kStations, kStations, {v(1, 1, "01"), z(2, 24), z(3, 1, 6), z(9, 12)}},
      {"2111", kStations, kStations, {z(1, 1, 11)}},
      {"2112", kStations, kStations, {z(1, 1, 7)}},
      {"2113", kStations, kStations, {v(1, 1, "5a"), z(2, 1, 4)}},
      {"2114", kStations, kStations, {z(1, 2), v(2, 3, "00ffff"), port(3), z(4, 2)}},
      {"2115", kStations, kStations, {v(1, 3, "00ffff", 2)}},
      {"2116", kStations, kStations, {z(1, 1, 3)}},
      {"2117", kStations, kStations, {z(1, 2)}},
      {"2119", kStations, kStations, {named(1, 1, "01"), z(2, 3)}},
      {"2121", kStations, kStations, {v(1, 3, "00ffff", 24)}},
      {"2122", kStations, kStations, {z(1, 1, 24)}},
      {"2123", kStations, kStations, {port(1, 24)}},
      {"2124", kStations, kStations, {z(1, 1, 12)}},
      {"2131", kStations, kStations, {}, perLineByte},
      {"2133", kStations, kStations, {z(1, 1, 9)}},
      {"2132", kStations, kStations, {}, perLineByte},
      {"2141", kStations, kStations, {z(1, 1)}},
      {"2142", kStations, kStations, {v(1, 1, "01"), z(2, 1), z(3, 1), v(4, 1, "01"), v(5, 1, "01")}},
      {"2143", kStations, kStations, {v(1, 1, "01"), v(2, 1, "01"), z(3, 1, 3), v(6, 1, "01"), z(7, 1)}},
      {"2144", kStations, kStations, {z(1, 1, 7)}},
      {"2145", kStations, kStations, {z(1, 30, 5), z(6, 1, 2)}},
      {"2146", kStations, kStations, {z(1, 1), z(2, 48), z(3, 1), v(4, 1, "01"), v(5, 1, "01")}},
      {"2147", kStations, kStations, {z(1, 26, 3), z(4, 1)}},
      {"2149", kStations, kStations, {z(1, 9, 3), z(4, 1)}},
      {"2151", kStations, kStations, {named(1, 4, "00000000", 20)}},
      // Department Groups: one entry per group of the numbering table.
      {"2301", 30, 30, {z(1, 18), z(2, 1), z(3, 1)}},
      {"2302", 30, 30, {port(1)}},
      {"2311", 30, 30, {z(1, 1), z(2, 1)}},
      {"2312", 30, 30, {v(1, 1, "01"), z(2, 1), z(3, 1), v(4, 1, "01"), v(5, 1, "01")}},
      {"2313", 30, 30, {v(1, 1, "01"), v(2, 1, "01"), z(3, 1, 3), v(6, 1, "01"), z(7, 1)}},
      {"2314", 30, 30, {z(1, 1, 7)}},
      {"2315", 30, 30, {z(1, 30, 5), z(6, 1, 2)}},
      {"2316", 30, 30, {z(1, 1), z(2, 48), z(3, 1), v(4, 1, "01"), v(5, 1, "01")}},
      {"2317", 30, 30, {z(1, 26, 3), z(4, 1)}},
      {"2318", 30, 30, {z(1, 9, 3), z(4, 1)}},
      // DSS Consoles
      {"2401", 4, 4, {port(1)}},
      {"2402", 4, 4, {v(1, 3, "00ffff", 60)}},
      // Text Messages
      {"2501", 16, 16, {z(1, 18)}},
      // Line Config: one entry per trunk line.
      // Fields 02, 05 and 06 of 3101, 04 of 3111, 02 and 05 of 3112 and 01 and 02 of 3131 are not
      // described; one byte each is the best reading.
      // A line starts as "Loop Start" (code 01): code 00 has no place in the type list and the
      // set-up page would save it as 01 although nobody chose it.
      {"3101", L, L, {v(1, 1, "01"), z(2, 1), v(3, 1, "01"), z(4, 1), z(5, 1), z(6, 1), z(7, 18)}, {}, -1, false},
      {"3102", L, L, {v(1, 1, "01"), z(2, 1)}},
      {"3103", L, L, {z(1, 1), z(2, 1), z(3, 2), z(4, 1), z(5, 1)}},
      {"3111", L, L, {z(1, 1, 6)}, {}, -1, false},
      // Destinations ring the line's keys ("FFFF") and overflow nowhere ("FFFC"), with no port.
      {"3112",
       L,
       L,
       {v(1, 4, "ffffffff"), z(2, 1), v(3, 4, "fffcffff"), v(4, 4, "ffffffff"), z(5, 1), v(6, 4, "fffcffff"),
        z(7, 1), port(8)},
       {},
       -1,
       false},
      {"3113", L, L, {z(1, 1), v(2, 1, "01", 3)}},
      {"3121", L, L, {z(1, 1), z(2, 1), z(3, 1), v(4, 1, "01")}},
      {"3122", L, L, {z(1, 1, 8)}},
      {"3131", L, L, {z(1, 1), z(2, 1), v(3, 1, "01"), v(4, 1, "01")}, {}, -1, false},
      {"3141", L, L, {v(1, 1, "5a"), port(2)}},
      {"3142", L, L, {}, perLineByte},
      {"3143", L, L, {z(1, 1, 9)}},
      // Line Groups: one entry per group 90 to 98, one position per line.
      {"3201", 9, 9, {}, perLineByte},
      // Direct Inward Dialing
      {"3301", 1, 1, {v(1, 1, "01"), z(2, 1)}},
      {"3302", 100, 100, {z(1, 8), z(2, 8), z(3, 8), z(4, 1), z(5, 18), z(6, 1)}},
      // Access Codes
      {"3401", 10, 10, {z(1, 2)}},
      {"3601", 1000, 1000, {z(1, 10)}},
      // Toll Restriction: one entry per toll level 1 to 7.
      {"3501", 7, 7, {v(1, 1, "01"), z(2, 8)}},
      {"3511", 7, 7, {z(1, 1)}},
      {"3512", 7, 7, {z(1, 1, 4)}},
      {"3513", 7, 7, {z(1, 2, 10)}},
      {"3521", 7, 7, {z(1, 1)}},
      {"3522", 7, 7, {z(1, 3, 96)}},
      {"3531", 7, 7, {z(1, 1)}},
      {"3532", 7, 7, {z(1, 3, 96)}},
      {"3541", 7, 7, {z(1, 1)}},
      {"3542", 7, 7, {z(1, 6, 96)}},
      {"3551", 7, 7, {z(1, 1)}},
      {"3552", 7, 7, {z(1, 3, 96)}},
      {"3561", 7, 7, {z(1, 1)}},
      {"3562", 7, 7, {z(1, 6, 96)}},
      // Caller ID
      {"3701", 1, 1, {z(1, 1, 8)}},
      {"3711", 1, 1, {z(1, 2)}},
      {"3712", 1, 1, {z(1, 1, 4)}},
      {"3713", 1, 1, {z(1, 3, 16)}},
      {"3714", 1, 1, {z(1, 6, 96)}},
      {"3715", 1, 1, {z(1, 6, 96)}},
      // Schedules: one entry per schedule; an empty schedule entry is a stated record.
      {"3801",
       8,
       8,
       {named(1, 43,
              "000000000000000000000000000000000000000000000000"
              "0000000000000000000000fffcfffffffcffff",
              20)}},
      {"3802", 8, 8, {z(1, 24, 4)}},
      // Vellora Config
      {"4201", 1, 1, {v(1, 2, "0001"), v(2, 2, "0001"), z(3, 1)}},
      {"4202", 1, 1, {v(1, 1, "01", 6), z(7, 1), z(8, 12), z(9, 1)}},
      {"4203", 1, 1, {v(1, 1, "01"), z(2, 1), v(3, 1, "01")}},
      {"4211", 8, 8, {z(2, 1), port(3)}},
      // Routing Mailboxes: one entry per routing mailbox of the numbering table.
      {"4221", 32, 32, {z(1, 1), v(2, 1, "01"), v(3, 1, "01")}},
      {"4222", 32, 32, {z(1, 1, 4), port(5), z(6, 1)}},
      {"4223", 32, 32, {z(1, 1, 3)}},
      {"4224", 32, 32, {z(1, 1, 3), v(4, 1, "01"), z(5, 1), v(6, 1, "01"), z(7, 1, 2), port(9)}},
      {"4225", 32, 32, {port(1, 20)}},
      // Dial Actions: one entry per table, one field per key.
      {"4231", 32, 32, {z(1, 8, 13)}},
  };
}

struct Table {
  std::vector<ProgramLayout> layouts;
  QHash<QString, int> index;
};

const Table& table() {
  static const Table t = [] {
    QHash<QString, const Row*> byNumber;
    const std::vector<Row> all = rows();
    for (const Row& r : all) byNumber.insert(QString::fromLatin1(r.program), &r);
    Table out;
    // Catalogue order and group membership come from the page catalogue.
    for (const QString& group : PageCatalogue::getGroupNames()) {
      QStringList numbers, titles;
      PageCatalogue::getGroupPrograms(&numbers, &titles, group);
      for (const QString& number : numbers) {
        const Row* r = byNumber.value(number);
        if (!r) continue;  // a catalogue program without a row: the layout test names it
        ProgramLayout p;
        p.program = number;
        p.group = group;
        p.entries40 = r->entries40 == L ? kLines40 : r->entries40;
        p.entries80 = r->entries80 == L ? kLines80 : r->entries80;
        p.fields40 = expand(r->fields, r->perLine, kLines40);
        p.fields80 = expand(r->fields, r->perLine, kLines80);
        p.lastEntryFields = r->lastEntryFields;
        p.documented = r->documented;
        for (const EntryValue& v : r->entryValues) {
          auto add = [&v](const std::vector<FieldLayout>& fields, std::vector<EntryDefault>& to) {
            for (const FieldLayout& f : fields)
              if (f.number == fieldName(v.field))
                to.push_back({v.entry, f.number,
                              QByteArray::fromHex(v.hex).leftJustified(f.length, '\0', true)});
          };
          if (v.on40) add(p.fields40, p.entryDefaults40);
          if (v.on80) add(p.fields80, p.entryDefaults80);
        }
        out.index.insert(number, static_cast<int>(out.layouts.size()));
        out.layouts.push_back(std::move(p));
      }
    }
    return out;
  }();
  return t;
}

}  // namespace

const FieldLayout* ProgramLayout::field(const QString& fieldNumber, SystemModel model) const {
  for (const FieldLayout& f : fields(model))
    if (f.number.compare(fieldNumber, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

QByteArray ProgramLayout::defaultBytes(SystemModel model, int entry, const FieldLayout& field) const {
  for (const EntryDefault& d : model == SystemModel::ZVK40 ? entryDefaults40 : entryDefaults80)
    if (d.entry == entry && d.field == field.number) return d.bytes;
  return field.defaultBytes;
}

int ProgramLayout::fieldLength(const QString& fieldNumber) const {
  const FieldLayout* f = field(fieldNumber, SystemModel::ZVK80);
  return f ? f->length : -1;
}

SystemModel ProgramLayouts::modelOf(const QString& systemType) {
  return systemType.compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0 ? SystemModel::ZVK40
                                                                               : SystemModel::ZVK80;
}

QString ProgramLayouts::systemTypeText(SystemModel model) {
  return model == SystemModel::ZVK40 ? QStringLiteral("ZVK-40") : QStringLiteral("ZVK-80/160");
}

const ProgramLayout* ProgramLayouts::find(const QString& program) {
  const Table& t = table();
  const auto it = t.index.constFind(program);
  return it == t.index.constEnd() ? nullptr : &t.layouts[static_cast<size_t>(*it)];
}

int ProgramLayouts::fieldLength(const QString& program, const QString& fieldNumber) {
  const ProgramLayout* p = find(program);
  return p ? p->fieldLength(fieldNumber) : -1;
}

const std::vector<ProgramLayout>& ProgramLayouts::all() { return table().layouts; }

bool ProgramLayouts::isStatusProgram(const QString& program) {
  const ProgramLayout* p = find(program);
  if (!p) return false;
  return p->group.endsWith(QLatin1String("only"), Qt::CaseInsensitive) ||
         p->group.compare(QLatin1String(PageCatalogue::PROG_GROUP_UPDATE9001), Qt::CaseInsensitive) == 0;
}

void ProgramLayouts::fillTemplate(ZVKData& data, SystemModel model) {
  data.setSystemType(systemTypeText(model));
  ZVKProgGroupPtr group;
  for (const ProgramLayout& p : all()) {
    if (isStatusProgram(p.program)) continue;
    if (!group || group->getGroupName() != p.group) {
      group = ZVKProgGroup::create(p.group);
      data.addProgGroup(group);
    }
    auto item = ZVKProgItem::create(p.program);
    const std::vector<FieldLayout>& fields = p.fields(model);
    const int entries = p.entryCount(model);
    for (int e = 0; e < entries; ++e) {
      auto entry = ZVKProgEntry::create(ZVKProgGroup::entryNumberText(e));
      const size_t count = (e == entries - 1 && p.lastEntryFields >= 0)
                               ? std::min(fields.size(), static_cast<size_t>(p.lastEntryFields))
                               : fields.size();
      for (size_t f = 0; f < count; ++f) {
        const FieldLayout& layout = fields[f];
        auto field = ZVKDataField::create(layout.number,
                                          QStringLiteral("%1").arg(layout.length, 2, 16, QLatin1Char('0')));
        for (char b : p.defaultBytes(model, e, layout)) field->addByte(static_cast<std::uint8_t>(b));
        entry->addDataField(field);
      }
      item->addProgEntry(entry);
    }
    group->addProgItem(item);
  }
}

}  // namespace zvk
