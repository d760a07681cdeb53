#pragma once
// The connect screen's rules that need no widget: the login values of a typed password,
// the keypad conversion, the recent-connection entries and their stored form, the address
// and dial histories, the directory's column layout and the system-name check.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zvk {

class JavaProperties;

namespace connect {

// Connection types and their words.
constexpr int CONNTYPE_UNDEF = -1;
constexpr int CONNTYPE_USB = 1;
constexpr int CONNTYPE_ETHERNET = 2;
constexpr int CONNTYPE_MODEM = 3;
inline const QString CONNTYPESTR_USB = QStringLiteral("USB");
inline const QString CONNTYPESTR_ETHERNET = QStringLiteral("Ethernet");
inline const QString CONNTYPESTR_MODEM = QStringLiteral("Modem");

// The word of a type ("" for any other).
QString connectTypeWord(int type);
// "USB", "Ethernet", "Modem" compared ignoring case give 1, 2, 3; anything else none.
std::optional<int> connectTypeOfWord(const QString& word);
// The preferred type from the "ConnectType" preference: 1 for a missing or other text
// (the preference is compared exactly, as it is written).
int preferredConnectType(const std::optional<QString>& pref);

// Each letter becomes its telephone-keypad digit (either case); everything else stays.
QString keypadConvert(const QString& text);

// What goes to the login for the text of the password field.
struct LoginValues {
  QString password;             // keypad-converted, or empty
  std::optional<QString> code;  // the 13-character code, unconverted
  // A length the login cannot take (9-12, 14 and more): the connect must be refused,
  // never attempted with an empty password.
  bool refused = false;
};
LoginValues loginValuesFor(const QString& typed);
// The message shown when a password's length is refused.
inline const QString PASSWORD_LENGTH_MESSAGE =
    QStringLiteral("Password must be 8 characters or fewer, or a 13-character code");

// --- Recent connections ---
constexpr int MAXRECENT = 10;

// type word ":" password part ":" address
struct RecentEntry {
  QString type;
  QString passwordPart;  // "" or "^" + the password (in the clear, in memory only)
  QString address;       // "!" + directory name, or the link's address
  QString text() const { return type + u':' + passwordPart + u':' + address; }
  // The password without its "^"; empty when the part holds none.
  QString password() const;
  // The directory name when the address names one, else empty.
  QString directoryName() const;
};
// None when the first ":" is at the start or no second ":" follows.
std::optional<RecentEntry> parseRecent(const QString& text);

// What the selection box shows for an entry, with its port and directory name.
struct RecentDisplay {
  QString display;
  QString port;
  QString name;
};
RecentDisplay recentDisplay(const RecentEntry& entry);

// The stored form of one entry: the password part protected for this user (marker, no
// ':'), then the whole text in Base64. None when the password could not be protected (the
// entry is then stored without it).
QString encodeRecent(const QString& entryText);
// The entry back from its stored form. `legacy` is set when the value held an older form
// (an entry without Base64, or a password in the clear), so the caller writes the list
// again and the clear password leaves the file. A password that cannot be recovered is
// dropped (the entry stays, without it).
QString decodeRecent(const QString& stored, bool* legacy = nullptr);

// Reads "RECENT1".."RECENT10", skipping empty ones; `legacy` as decodeRecent.
QStringList readRecentList(const JavaProperties& prefs, bool* legacy = nullptr);
// Writes the list into "RECENT1".."RECENT10" (empty text beyond its end).
void writeRecentList(JavaProperties& prefs, const QStringList& list);

// Adds a connection at the front: drops every entry of the same type whose address (cut
// at its first ":" for Ethernet) equals the new one's, and keeps at most MAXRECENT.
void addRecent(QStringList& list, const QString& typeWord, const QString& passwordPart, const QString& address);

// --- Address and dial histories ---
constexpr int MAXHISTORY = 10;
// Moves the value to the front without duplicates, at most ten.
void addHistory(QStringList& list, const QString& value);
// Reads "<prefix>1".."<prefix>10", skipping empty ones.
QStringList readHistory(const JavaProperties& prefs, const QString& prefix);
void writeHistory(JavaProperties& prefs, const QString& prefix, const QStringList& list);

// --- Directory names ---
// A name holding none of \ / : * ? " < > | !
bool isValidSystemName(const QString& name);

// --- Directory columns ---
struct ColumnDef {
  int modelIndex;
  const char* name;
  const char* prefix;
};
constexpr int COLUMN_COUNT = 10;
// In the order the screen keeps its column data: "Site Name", "Contact Name", "Phone",
// "Email", "IP Address / URL", "TCP Port", "Modem Phone", "Connection", "Notes", "Password".
const std::array<ColumnDef, COLUMN_COUNT>& columnDefs();
// The key prefix of a column name; empty for an unknown one.
QString columnPrefix(const QString& columnName);
inline const QString ADDR_VERSION = QStringLiteral("3.1");
// When "AddrVersion" is not "3.1": removes the 27 layout keys of every column but
// "TCP Port" (their defaults then apply) and sets "AddrVersion". True when it changed.
bool upgradeColumnLayout(JavaProperties& prefs);

}  // namespace connect
}  // namespace zvk
