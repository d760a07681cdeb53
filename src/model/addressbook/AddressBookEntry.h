#pragma once
// One site of the address book: ten text values, shown by the connect screen as ten table
// columns. The password is held in the clear in memory only; the table shows a mask.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace zvk {

class IAddressBookView;

class AddressBookEntry {
 public:
  static constexpr int COLUMN_COUNT = 10;

  // Column labels, which are also the keys by which an entry's values are picked.
  static inline const QString SITE_NAME = QStringLiteral("Site Name");
  static inline const QString PASSWORD = QStringLiteral("Password");
  static inline const QString CONTACT_NAME = QStringLiteral("Contact Name");
  static inline const QString PHONE = QStringLiteral("Phone");
  static inline const QString EMAIL = QStringLiteral("Email");
  static inline const QString IP_ADDRESS = QStringLiteral("IP Address / URL");
  static inline const QString MODEM_PHONE = QStringLiteral("Modem Phone");
  static inline const QString CONNECTION = QStringLiteral("Connection");
  static inline const QString NOTES = QStringLiteral("Notes");
  static inline const QString TCP_PORT = QStringLiteral("TCP Port");
  // The labels in the order of their fixed model positions (0 "Site Name" … 9 "TCP Port").
  static const std::array<QString, COLUMN_COUNT>& columnLabels();
  // What the table shows for a set password (it tells neither the text nor its length).
  static inline const QString PASSWORD_MASK = QStringLiteral("********");

  // An entry whose ten values are empty.
  explicit AddressBookEntry(const IAddressBookView* view = nullptr);
  // A null value becomes empty text; the connection types "ETHERNET" and "MODEM" (exact)
  // become "Ethernet" and "Modem", any other text is kept.
  AddressBookEntry(const QString& systemName, const QString& contactName, const QString& contactPhone,
                   const QString& contactEmail, const QString& ipAddress, const QString& ipPort,
                   const QString& modemPhone, const QString& connectType, const QString& systemNotes,
                   const QString& password, const IAddressBookView* view);

  QString getSystemName() const { return m_systemName; }
  void setSystemName(const QString& v);
  QString getContactName() const { return m_contactName; }
  void setContactName(const QString& v);
  QString getContactPhone() const { return m_contactPhone; }
  void setContactPhone(const QString& v);
  QString getContactEmail() const { return m_contactEmail; }
  void setContactEmail(const QString& v);
  QString getIPAddress() const { return m_ipAddress; }
  void setIPAddress(const QString& v);
  QString getIPPort() const { return m_ipPort; }
  void setIPPort(const QString& v);
  QString getModemPhone() const { return m_modemPhone; }
  void setModemPhone(const QString& v);
  QString getConnectionType() const { return m_connectType; }
  // Stored as given (no case mending).
  void setConnectType(const QString& v);
  QString getSystemNotes() const { return m_systemNotes; }
  void setSystemNotes(const QString& v);
  QString getPassword() const { return m_password; }
  void setPassword(const QString& v);

  int getColumnCount() const { return COLUMN_COUNT; }
  const IAddressBookView* getView() const { return m_view; }
  void setView(const IAddressBookView* view) { m_view = view; }

  // The value of the column whose label equals `label` ignoring case; the password mask
  // (empty when no password is set) for "Password"; empty text for any other label.
  QString getColumnValue(const QString& label) const;
  // Sets the value of the column whose label equals `label` ignoring case; any other
  // label changes nothing.
  void setColumnValue(const QString& label, const QString& value);
  // Ten texts: element i is the value of the column that the view places at model
  // position i (with no view, the fixed positions of columnLabels()); empty text where
  // the view has no column for a position.
  QStringList getRowValues() const;

  // True when the two numbers are equal once everything but the digits 0-9 is removed.
  static bool compareModemPhone(const QString& a, const QString& b);

  // Entries are the same site when their site names are equal ignoring case.
  bool operator==(const AddressBookEntry& other) const;

 private:
  // The member that holds the column's value, or null for an unknown label.
  static QString AddressBookEntry::*memberFor(const QString& label);

  QString m_systemName;
  QString m_contactName;
  QString m_contactPhone;
  QString m_contactEmail;
  QString m_ipAddress;
  QString m_ipPort;
  QString m_modemPhone;
  QString m_connectType;
  QString m_systemNotes;
  QString m_password;
  const IAddressBookView* m_view = nullptr;
};

using AddressBookEntryPtr = std::shared_ptr<AddressBookEntry>;

}  // namespace zvk
