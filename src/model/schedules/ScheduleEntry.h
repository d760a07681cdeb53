#pragma once
// One row of a trunk-line schedule: ten texts shown as table columns, plus the logical
// ports of its destination and overflow, resolved once when the entry is made.
#include <QString>
#include <QStringList>
#include <memory>

#include "model/schedules/IPortLookup.h"

namespace zvk {

// The schedule page that owns the entries; it hands out the main window for port lookups.
class IScheduleOwner {
 public:
  virtual ~IScheduleOwner() = default;
  // The main window, or null when there is none (no port can then be resolved).
  virtual const IPortLookup* getGUI() const = 0;
};

class ScheduleEntry {
 public:
  static constexpr int COLUMN_COUNT = 10;
  // Columns of getValueAt.
  enum Column {
    COL_NUMBER = 0,
    COL_NAME = 1,
    COL_ACTIVATION = 2,
    COL_OCCURRENCE = 3,
    COL_DEST_TYPE = 4,
    COL_DESTINATION = 5,
    COL_OVERFLOW_TYPE = 6,
    COL_OVERFLOW = 7,
    COL_NIGHT = 8,
    COL_OCCURRENCE_DATA = 9,
  };
  // The port of a destination that is not set or not found.
  static inline const QString NO_PORT = QStringLiteral("FFFF");

  // A blank entry: every text (both ports too) empty, night off.
  explicit ScheduleEntry(const IScheduleOwner* owner);
  // Stores the values and resolves the destination port, then the overflow port.
  ScheduleEntry(const QString& number, const QString& name, const QString& activation,
                const QString& occurrenceData, const QString& occurrence, bool night, const QString& destType,
                const QString& destination, const QString& overflowType, const QString& overflow,
                const IScheduleOwner* owner);

  QString getNumber() const { return m_number; }
  void setNumber(const QString& v) { m_number = v; }
  QString getName() const { return m_name; }
  void setName(const QString& v) { m_name = v; }
  QString getActivation() const { return m_activation; }
  void setActivation(const QString& v) { m_activation = v; }
  QString getOccurrenceData() const { return m_occurrenceData; }
  void setOccurrenceData(const QString& v) { m_occurrenceData = v; }
  QString getOccurrence() const { return m_occurrence; }
  void setOccurrence(const QString& v) { m_occurrence = v; }
  bool isNight() const { return m_night; }
  void setNight(bool v) { m_night = v; }
  QString getDestType() const { return m_destType; }
  void setDestType(const QString& v) { m_destType = v; }
  // Setting a destination or overflow does not resolve its port again.
  QString getDestination() const { return m_destination; }
  void setDestination(const QString& v) { m_destination = v; }
  QString getOverflowType() const { return m_overflowType; }
  void setOverflowType(const QString& v) { m_overflowType = v; }
  QString getOverflow() const { return m_overflow; }
  void setOverflow(const QString& v) { m_overflow = v; }
  QString getDestPort() const { return m_destPort; }
  void setDestPort(const QString& v) { m_destPort = v; }
  QString getOverflowPort() const { return m_overflowPort; }
  void setOverflowPort(const QString& v) { m_overflowPort = v; }
  const IScheduleOwner* getOwner() const { return m_owner; }
  const IPortLookup* getMainWindow() const { return m_mainWindow; }

  // The column's text; column 8 is "On" or "Off". Another column logs an error and gives "".
  QString getValueAt(int column) const;
  // getValueAt of columns 0 to 9.
  QStringList getValues() const;
  // True when columns 1 to 9, leaving out the night column, are all empty.
  bool isEmpty() const;
  // Logs the ten fields at error level, one line each ("01 = " ... "10 = ").
  void dump() const;

  // Entries are the same row when their numbers are equal ignoring case.
  bool operator==(const ScheduleEntry& other) const;

 private:
  QString resolvePort(const QString& type, const QString& number) const;

  QString m_number;
  QString m_name;
  QString m_activation;
  QString m_occurrenceData;
  QString m_occurrence;
  bool m_night = false;
  QString m_destType;
  QString m_destination;
  QString m_overflowType;
  QString m_overflow;
  QString m_destPort;
  QString m_overflowPort;
  const IScheduleOwner* m_owner = nullptr;
  const IPortLookup* m_mainWindow = nullptr;
};

using ScheduleEntryPtr = std::shared_ptr<ScheduleEntry>;

}  // namespace zvk
