/*
 * Holds the texts of one schedule row and finds the logical ports of its destination and overflow.
 * The full constructor stores the values and then runs resolvePort twice, through the main window
 * that the owner hands out once at construction; a blank row makes no lookup. getValueAt ties
 * column numbers to members, and getValues and isEmpty build on it, so a new column must be added
 * there for them to see it.
 */
#include "model/schedules/ScheduleEntry.h"

#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ScheduleEntry")

namespace zvk {

// Both ports start empty and not as NO_PORT, so a blank row differs from one whose destination was
// not found.
ScheduleEntry::ScheduleEntry(const IScheduleOwner* owner)
    : m_number(QStringLiteral("")),
      m_name(QStringLiteral("")),
      m_activation(QStringLiteral("")),
      m_occurrenceData(QStringLiteral("")),
      m_occurrence(QStringLiteral("")),
      m_destType(QStringLiteral("")),
      m_destination(QStringLiteral("")),
      m_overflowType(QStringLiteral("")),
      m_overflow(QStringLiteral("")),
      m_destPort(QStringLiteral("")),
      m_overflowPort(QStringLiteral("")),
      m_owner(owner),
      m_mainWindow(owner ? owner->getGUI() : nullptr) {}

ScheduleEntry::ScheduleEntry(const QString& number, const QString& name, const QString& activation,
                             const QString& occurrenceData, const QString& occurrence, bool night,
                             const QString& destType, const QString& destination, const QString& overflowType,
                             const QString& overflow, const IScheduleOwner* owner)
    : m_number(number),
      m_name(name),
      m_activation(activation),
      m_occurrenceData(occurrenceData),
      m_occurrence(occurrence),
      m_night(night),
      m_destType(destType),
      m_destination(destination),
      m_overflowType(overflowType),
      m_overflow(overflow),
      m_destPort(NO_PORT),
      m_overflowPort(NO_PORT),
      m_owner(owner),
      m_mainWindow(owner ? owner->getGUI() : nullptr) {
  // Resolved in the body because members are initialised in the order of their declaration:
  // m_mainWindow comes after both ports and would not be set yet in the initialiser list.
  m_destPort = resolvePort(m_destType, m_destination);
  m_overflowPort = resolvePort(m_overflowType, m_overflow);
}

// Extensions are numbered by the station, hunt-group and page-zone programs; lines and
// voice-mail boxes by the station, hunt-group and line programs.
QString ScheduleEntry::resolvePort(const QString& type, const QString& number) const {
  // An unset destination is normal, so it returns before the error log of a failed lookup.
  if (type.isEmpty() || number.isEmpty()) return NO_PORT;
  QStringList programs;
  if (type == QLatin1String("Extension")) {
    programs = {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1316"),
                QStringLiteral("1318")};
  } else if (type == QLatin1String("Vellora") || type == QLatin1String("Line")) {
    programs = {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")};
  } else {
    // The type names are matched with exact case; another type has no port and logs nothing.
    return NO_PORT;
  }
  std::optional<QString> port;
  // Without a main window the port stays unset and ends like a number that was not found.
  if (m_mainWindow) port = m_mainWindow->getPortForExtension(number, programs);
  if (!port || port->isEmpty()) {
    LOG4CXX_ERROR(logger(), "Termination port not found");
    return NO_PORT;
  }
  return *port;
}

QString ScheduleEntry::getValueAt(int column) const {
  switch (column) {
    case COL_NUMBER:
      return m_number;
    case COL_NAME:
      return m_name;
    case COL_ACTIVATION:
      return m_activation;
    case COL_OCCURRENCE:
      return m_occurrence;
    case COL_DEST_TYPE:
      return m_destType;
    case COL_DESTINATION:
      return m_destination;
    case COL_OVERFLOW_TYPE:
      return m_overflowType;
    case COL_OVERFLOW:
      return m_overflow;
    case COL_NIGHT:
      return m_night ? QStringLiteral("On") : QStringLiteral("Off");
    case COL_OCCURRENCE_DATA:
      return m_occurrenceData;
    default:
      LOG4CXX_ERROR(logger(), "Index field is out of range: " << column);
      return QStringLiteral("");
  }
}

QStringList ScheduleEntry::getValues() const {
  QStringList values;
  values.reserve(COLUMN_COUNT);
  // Column c lands at index c, so the COL_ constants also index the returned list.
  for (int c = 0; c < COLUMN_COUNT; ++c) values << getValueAt(c);
  return values;
}

bool ScheduleEntry::isEmpty() const {
  for (int c = COL_NAME; c < COLUMN_COUNT; ++c) {
    // The number is left out because blank rows carry one, and night because its text is On or Off
    // and would make a row look filled. A row with only night switched on therefore still counts
    // as empty.
    if (c != COL_NIGHT && !getValueAt(c).isEmpty()) return false;
  }
  return true;
}

// The labels follow the order of the members, not the columns: night is 06 here but column 8 in
// getValueAt.
void ScheduleEntry::dump() const {
  LOG4CXX_ERROR(logger(), "01 = " << m_number);
  LOG4CXX_ERROR(logger(), "02 = " << m_name);
  LOG4CXX_ERROR(logger(), "03 = " << m_activation);
  LOG4CXX_ERROR(logger(), "04 = " << m_occurrenceData);
  LOG4CXX_ERROR(logger(), "05 = " << m_occurrence);
  LOG4CXX_ERROR(logger(), "06 = " << (m_night ? "true" : "false"));
  LOG4CXX_ERROR(logger(), "07 = " << m_destType);
  LOG4CXX_ERROR(logger(), "08 = " << m_destination);
  LOG4CXX_ERROR(logger(), "09 = " << m_overflowType);
  LOG4CXX_ERROR(logger(), "10 = " << m_overflow);
}

bool ScheduleEntry::operator==(const ScheduleEntry& other) const {
  // Only the number counts: two rows with the same number but different names are equal.
  // ScheduleData finds its rows by the same comparison.
  return this == &other || m_number.compare(other.m_number, Qt::CaseInsensitive) == 0;
}

}  // namespace zvk
