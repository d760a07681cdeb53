/*
 * Turns the connect screen's texts into values and back, without any widget. A recent connection
 * travels as one text of the form type:password:address: addRecent places it in the list,
 * writeRecentList seals and encodes it through encodeRecent, and readRecentList reverses this
 * through decodeRecent. They rely on parseRecent to split the text, so its colon rules decide what
 * counts as an entry. No state is kept here: lists and preferences belong to the caller and change
 * only in memory.
 */
#include "view/canvas/connect/ConnectRules.h"

#include "model/addressbook/AddressBookData.h"
#include "utils/JavaProperties.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ConnectRules")

namespace zvk::connect {

namespace {
const QString kRecentKey = QStringLiteral("RECENT");
const QChar kPwdMark = u'^';
const QChar kNameMark = u'!';
}  // namespace

QString connectTypeWord(int type) {
  switch (type) {
    case CONNTYPE_USB:
      return CONNTYPESTR_USB;
    case CONNTYPE_ETHERNET:
      return CONNTYPESTR_ETHERNET;
    case CONNTYPE_MODEM:
      return CONNTYPESTR_MODEM;
    default:
      return QString();
  }
}

std::optional<int> connectTypeOfWord(const QString& word) {
  for (int t : {CONNTYPE_USB, CONNTYPE_ETHERNET, CONNTYPE_MODEM}) {
    if (word.compare(connectTypeWord(t), Qt::CaseInsensitive) == 0) return t;
  }
  return std::nullopt;
}

int preferredConnectType(const std::optional<QString>& pref) {
  if (!pref) return CONNTYPE_USB;
  for (int t : {CONNTYPE_USB, CONNTYPE_ETHERNET, CONNTYPE_MODEM}) {
    if (*pref == connectTypeWord(t)) return t;
  }
  return CONNTYPE_USB;
}

QString keypadConvert(const QString& text) {
  // One digit for each letter from a to z: "Zvk1" gives "9851", as z has index 25, v 21 and k 10,
  // while the 1 is kept.
  static const char kDigit[] = "22233344455566677778889999";
  QString out = text;
  for (QChar& c : out) {
    char16_t l = c.unicode();
    // The case is folded by arithmetic on A to Z alone, so letters outside ASCII pass through
    // unchanged.
    if (l >= u'A' && l <= u'Z') l = static_cast<char16_t>(l - u'A' + u'a');
    if (l >= u'a' && l <= u'z') c = QChar::fromLatin1(kDigit[l - u'a']);
  }
  return out;
}

LoginValues loginValuesFor(const QString& typed) {
  LoginValues v;
  if (typed.size() <= 8) {
    // An empty field lands here too: it gives an empty password that is not refused.
    v.password = keypadConvert(typed);
  } else if (typed.size() == 13) {
    v.code = typed;
  } else {
    v.refused = true;
  }
  return v;
}

QString RecentEntry::password() const { return passwordPart.startsWith(kPwdMark) ? passwordPart.mid(1) : QString(); }

QString RecentEntry::directoryName() const { return address.startsWith(kNameMark) ? address.mid(1) : QString(); }

std::optional<RecentEntry> parseRecent(const QString& text) {
  const qsizetype first = text.indexOf(u':');
  if (first < 1) return std::nullopt;
  const qsizetype second = text.indexOf(u':', first + 1);
  if (second < 0) return std::nullopt;
  // Only the first two colons split, so the address may hold more: "Ethernet:^pw:host:2000" gives
  // "Ethernet", "^pw" and "host:2000".
  return RecentEntry{text.left(first), text.mid(first + 1, second - first - 1), text.mid(second + 1)};
}

RecentDisplay recentDisplay(const RecentEntry& e) {
  if (e.address.startsWith(kNameMark)) {
    const QString name = e.address.mid(1);
    return {e.type + QStringLiteral("  (") + name + u')', QString(), name};
  }
  if (e.type == CONNTYPESTR_USB) return {QStringLiteral("USB Connection"), QString(), QString()};
  if (e.type == CONNTYPESTR_ETHERNET) {
    const qsizetype colon = e.address.indexOf(u':');
    // "host:2000" is shown as "host" with port "2000". An address without a colon, or with one at
    // its start, is shown whole by the last return.
    if (colon > 0) return {e.address.left(colon), e.address.mid(colon + 1), QString()};
  }
  return {e.address, QString(), QString()};
}

QString encodeRecent(const QString& entryText) {
  QString text = entryText;
  // A text that does not parse, or an entry without a password, skips the sealing and is encoded
  // unchanged.
  if (auto e = parseRecent(entryText); e && !e->password().isEmpty()) {
    const std::optional<QString> sealed = AddressBookData::protectPassword(e->password());
    if (sealed) {
      e->passwordPart = kPwdMark + *sealed;
    } else {
      LOG4CXX_ERROR(logger(), "A remembered password could not be protected; it is not stored");
      e->passwordPart.clear();
    }
    text = e->text();
  }
  return QString::fromLatin1(text::toBytes(text).toBase64());
}

QString decodeRecent(const QString& stored, bool* legacy) {
  QString text;
  bool old = false;
  // An entry stored as plain text starts with its type word. An encoded one cannot be taken for
  // it, as Base64 changes the word: "USB" becomes "VVNC".
  if (stored.startsWith(CONNTYPESTR_USB) || stored.startsWith(CONNTYPESTR_ETHERNET) ||
      stored.startsWith(CONNTYPESTR_MODEM)) {
    text = stored;
    old = true;
  } else {
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A value that is not valid Base64 is passed on as it stands, without being counted as an
    // older form for that reason.
    text = decoded ? text::fromBytes(*decoded) : stored;
  }
  if (auto e = parseRecent(text); e && e->passwordPart.startsWith(kPwdMark)) {
    const QString held = e->passwordPart.mid(1);
    if (held.startsWith(AddressBookData::PROTECTED_MARKER)) {
      const std::optional<QString> plain = AddressBookData::recoverPassword(held);
      if (!plain) {
        LOG4CXX_ERROR(logger(), "A remembered password of the recent connections cannot be read; it is dropped");
        // Counts as an older form as well, so that the caller's rewrite removes the unreadable
        // password from the store.
        old = true;
      }
      e->passwordPart = plain ? kPwdMark + *plain : QString();
    } else if (!held.isEmpty()) {
      old = true;  // a password in the clear: the next write protects it
    }
    text = e->text();
  }
  // The flag is only raised, never cleared. One flag can therefore collect the result over a whole
  // list, and the caller must set it to false beforehand.
  if (legacy && old) *legacy = true;
  return text;
}

QStringList readRecentList(const JavaProperties& prefs, bool* legacy) {
  QStringList list;
  for (int i = 1; i <= MAXRECENT; ++i) {
    const QString v = prefs.getProperty(kRecentKey + QString::number(i), QString());
    if (!v.isEmpty()) list << decodeRecent(v, legacy);
  }
  return list;
}

void writeRecentList(JavaProperties& prefs, const QStringList& list) {
  for (int i = 1; i <= MAXRECENT; ++i) {
    const QString key = kRecentKey + QString::number(i);
    // Slots past the end are blanked; otherwise entries of an earlier, longer list would come back
    // at the next read.
    prefs.setProperty(key, i <= list.size() ? encodeRecent(list[i - 1]) : QStringLiteral(""));
  }
}

void addRecent(QStringList& list, const QString& typeWord, const QString& passwordPart, const QString& address) {
  const bool ethernet = typeWord == CONNTYPESTR_ETHERNET;
  auto keyOf = [ethernet](const QString& addr) {
    const qsizetype colon = addr.indexOf(u':');
    return ethernet && colon > 0 ? addr.left(colon) : addr;
  };
  const QString key = keyOf(address);
  // Walks from the back, so that removing an item does not shift those still to be visited. With
  // "host:2000" in the list, adding Ethernet "host:3000" replaces it, as both have the key "host".
  // Items that do not parse are left alone.
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    const auto e = parseRecent(list[i]);
    if (e && e->type == typeWord && keyOf(e->address) == key) list.removeAt(i);
  }
  list.prepend(RecentEntry{typeWord, passwordPart, address}.text());
  while (list.size() > MAXRECENT) list.removeLast();
}

void addHistory(QStringList& list, const QString& value) {
  list.removeAll(value);
  list.prepend(value);
  while (list.size() > MAXHISTORY) list.removeLast();
}

QStringList readHistory(const JavaProperties& prefs, const QString& prefix) {
  QStringList list;
  for (int i = 1; i <= MAXHISTORY; ++i) {
    const QString v = prefs.getProperty(prefix + QString::number(i), QString());
    if (!v.isEmpty()) list << v;
  }
  return list;
}

void writeHistory(JavaProperties& prefs, const QString& prefix, const QStringList& list) {
  for (int i = 1; i <= MAXHISTORY; ++i) {
    prefs.setProperty(prefix + QString::number(i), i <= list.size() ? list[i - 1] : QStringLiteral(""));
  }
}

bool isValidSystemName(const QString& name) {
  static const QString kForbidden = QStringLiteral("\\/:*?\"<>|!");
  for (QChar c : name) {
    // An empty name has no character to refuse and so passes; a caller that needs a name must test
    // for that itself.
    if (kForbidden.contains(c)) return false;
  }
  return true;
}

const std::array<ColumnDef, COLUMN_COUNT>& columnDefs() {
  // The position in this array is not the model index: "TCP Port" stands at position 5 but has
  // model index 9, and "Password" stands last with model index 1.
  static const std::array<ColumnDef, COLUMN_COUNT> defs = {{
      {0, "Site Name", "SystemName"},
      {2, "Contact Name", "ContactName"},
      {3, "Phone", "ContactPhone"},
      {4, "Email", "ContactEmail"},
      {5, "IP Address / URL", "IPAddr"},
      {9, "TCP Port", "IPPort"},
      {6, "Modem Phone", "ModemPhone"},
      {7, "Connection", "ConnectType"},
      {8, "Notes", "SystemNotes"},
      {1, "Password", "PWD"},
  }};
  return defs;
}

QString columnPrefix(const QString& columnName) {
  for (const ColumnDef& d : columnDefs()) {
    if (columnName == QLatin1String(d.name)) return QString::fromLatin1(d.prefix);
  }
  return QString();
}

bool upgradeColumnLayout(JavaProperties& prefs) {
  if (prefs.getProperty(QStringLiteral("AddrVersion"), QString()) == ADDR_VERSION) return false;
  for (const ColumnDef& d : columnDefs()) {
    const QString prefix = QString::fromLatin1(d.prefix);
    if (prefix == QLatin1String("IPPort")) continue;
    for (const char* suffix : {"ColIndex", "ColVisible", "ColWidth"}) prefs.remove(prefix + QLatin1String(suffix));
  }
  // Recording the version makes the next call return false, so a layout the user sets from now on
  // is kept.
  prefs.setProperty(QStringLiteral("AddrVersion"), ADDR_VERSION);
  return true;
}

}  // namespace zvk::connect
