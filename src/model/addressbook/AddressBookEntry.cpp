/*
 * Keeps the ten texts of one site and serves them either through named accessors or by column
 * label. Label access goes through memberFor, which turns a label into a pointer to the field, so
 * reading and writing share one lookup. getColumnValue answers for the password before that
 * lookup, and getRowValues builds its row from getColumnValue, so a table row carries the mask and
 * not the text. The constructors and text setters pass their values through orEmpty, which keeps
 * null texts out of the fields.
 */
#include "model/addressbook/AddressBookEntry.h"

#include "model/addressbook/IAddressBookView.h"

namespace zvk {

namespace {
// Values are never absent: a null text is stored as empty text.
QString orEmpty(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

// Used by the full constructor alone: "MODEM" given to setColumnValue or setConnectType stays
// "MODEM".
QString mendConnectType(const QString& v) {
  if (v == QLatin1String("ETHERNET")) return QStringLiteral("Ethernet");
  if (v == QLatin1String("MODEM")) return QStringLiteral("Modem");
  return orEmpty(v);
}

// Compares with the ASCII range because QChar::isDigit would also accept the digits of other
// scripts. "+1 (555) 010" gives "1555010".
QString digitsOnly(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    if (c >= u'0' && c <= u'9') out.append(c);
  }
  return out;
}
}  // namespace

const std::array<QString, AddressBookEntry::COLUMN_COUNT>& AddressBookEntry::columnLabels() {
  // The order matters: getRowValues uses the model position as index, so position 5 must stay "IP
  // Address / URL".
  static const std::array<QString, COLUMN_COUNT> labels = {
      SITE_NAME, PASSWORD, CONTACT_NAME, PHONE, EMAIL, IP_ADDRESS, MODEM_PHONE, CONNECTION, NOTES, TCP_PORT};
  return labels;
}

// Delegates with null texts, which the full constructor turns into empty ones.
AddressBookEntry::AddressBookEntry(const IAddressBookView* view)
    : AddressBookEntry(QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                       QString(), QString(), view) {}

AddressBookEntry::AddressBookEntry(const QString& systemName, const QString& contactName,
                                   const QString& contactPhone, const QString& contactEmail,
                                   const QString& ipAddress, const QString& ipPort, const QString& modemPhone,
                                   const QString& connectType, const QString& systemNotes,
                                   const QString& password, const IAddressBookView* view)
    : m_systemName(orEmpty(systemName)),
      m_contactName(orEmpty(contactName)),
      m_contactPhone(orEmpty(contactPhone)),
      m_contactEmail(orEmpty(contactEmail)),
      m_ipAddress(orEmpty(ipAddress)),
      m_ipPort(orEmpty(ipPort)),
      m_modemPhone(orEmpty(modemPhone)),
      m_connectType(mendConnectType(connectType)),
      m_systemNotes(orEmpty(systemNotes)),
      m_password(orEmpty(password)),
      m_view(view) {}

void AddressBookEntry::setSystemName(const QString& v) { m_systemName = orEmpty(v); }
void AddressBookEntry::setContactName(const QString& v) { m_contactName = orEmpty(v); }
void AddressBookEntry::setContactPhone(const QString& v) { m_contactPhone = orEmpty(v); }
void AddressBookEntry::setContactEmail(const QString& v) { m_contactEmail = orEmpty(v); }
void AddressBookEntry::setIPAddress(const QString& v) { m_ipAddress = orEmpty(v); }
void AddressBookEntry::setIPPort(const QString& v) { m_ipPort = orEmpty(v); }
void AddressBookEntry::setModemPhone(const QString& v) { m_modemPhone = orEmpty(v); }
void AddressBookEntry::setConnectType(const QString& v) { m_connectType = orEmpty(v); }
void AddressBookEntry::setSystemNotes(const QString& v) { m_systemNotes = orEmpty(v); }
void AddressBookEntry::setPassword(const QString& v) { m_password = orEmpty(v); }

// A pointer to member lets one static lookup serve both const reads and writes. For "Password" it
// leads to the clear text, so a caller that shows values must mask it first, as getColumnValue
// does.
QString AddressBookEntry::*AddressBookEntry::memberFor(const QString& label) {
  auto is = [&](const QString& l) { return label.compare(l, Qt::CaseInsensitive) == 0; };
  if (is(SITE_NAME)) return &AddressBookEntry::m_systemName;
  if (is(PASSWORD)) return &AddressBookEntry::m_password;
  if (is(CONTACT_NAME)) return &AddressBookEntry::m_contactName;
  if (is(PHONE)) return &AddressBookEntry::m_contactPhone;
  if (is(EMAIL)) return &AddressBookEntry::m_contactEmail;
  if (is(IP_ADDRESS)) return &AddressBookEntry::m_ipAddress;
  if (is(MODEM_PHONE)) return &AddressBookEntry::m_modemPhone;
  if (is(CONNECTION)) return &AddressBookEntry::m_connectType;
  if (is(NOTES)) return &AddressBookEntry::m_systemNotes;
  if (is(TCP_PORT)) return &AddressBookEntry::m_ipPort;
  return nullptr;
}

QString AddressBookEntry::getColumnValue(const QString& label) const {
  // Must come before memberFor, whose result would expose the password itself.
  if (label.compare(PASSWORD, Qt::CaseInsensitive) == 0) {
    return m_password.isEmpty() ? QStringLiteral("") : PASSWORD_MASK;
  }
  const auto member = memberFor(label);
  return member ? this->*member : QStringLiteral("");
}

void AddressBookEntry::setColumnValue(const QString& label, const QString& value) {
  // The password is stored as given, so a mask read through getColumnValue must not be written
  // back here: it would replace the real password with eight asterisks.
  if (const auto member = memberFor(label)) this->*member = orEmpty(value);
}

QStringList AddressBookEntry::getRowValues() const {
  QStringList row;
  row.reserve(COLUMN_COUNT);
  for (int i = 0; i < COLUMN_COUNT; ++i) {
    if (!m_view) {
      row << getColumnValue(columnLabels()[static_cast<size_t>(i)]);
    } else if (const auto column = m_view->findColumnData(i)) {
      // The view's key serves as the label; a key outside the ten labels yields empty text.
      row << getColumnValue(column->getColumnKey());
    } else {
      // The filler keeps later values at their own positions; skipping it would shift them one
      // column to the left.
      row << QStringLiteral("");
    }
  }
  return row;
}

bool AddressBookEntry::compareModemPhone(const QString& a, const QString& b) {
  // "555-0100" and "(555) 0100" both reduce to "5550100" and match. Two texts without digits match
  // too, since both reduce to empty text.
  return digitsOnly(a) == digitsOnly(b);
}

bool AddressBookEntry::operator==(const AddressBookEntry& other) const {
  // Differences in the other nine values do not count, so equality cannot tell whether an entry
  // was edited.
  return m_systemName.compare(other.m_systemName, Qt::CaseInsensitive) == 0;
}

}  // namespace zvk
