#pragma once
// One program of which the connected system software lacks some data fields: the field
// numbers (two hexadecimal digits) and, parallel to them, the declared length text that a
// missing field is created with when the configuration is completed.
#include <QString>
#include <QStringList>

namespace zvk {

class ModProgInfo {
 public:
  explicit ModProgInfo(const QString& progNumber) : m_progNumber(progNumber) {}

  void addField(const QString& fieldNumber, const QString& length) {
    m_fields.append(fieldNumber);
    m_lengths.append(length);
  }
  const QStringList& getFields() const { return m_fields; }
  const QStringList& getLengths() const { return m_lengths; }
  int getNumFields() const { return static_cast<int>(m_fields.size()); }
  const QString& getProgNumber() const { return m_progNumber; }
  // True when the field is one of the listed ones (compared ignoring case).
  bool isFldNotSupported(const QString& fieldNumber) const {
    return m_fields.contains(fieldNumber, Qt::CaseInsensitive);
  }

 private:
  QString m_progNumber;
  QStringList m_fields;
  QStringList m_lengths;
};

}  // namespace zvk
