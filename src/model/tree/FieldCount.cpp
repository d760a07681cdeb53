/*
 * Compares a count of data fields with the number needed and logs a shortfall. The entry overload
 * answers false for a null entry, otherwise takes the count once and passes it on.
 */
#include "model/tree/FieldCount.h"

#include "model/tree/ZVKProgEntry.h"

namespace zvk {

bool checkFieldCount(const log4cxx::LoggerPtr& log, const ZVKProgEntryPtr& entry, const QString& program, int needed,
                     FieldCountLevel level) {
  if (!entry) return false;
  return checkFieldCount(log, entry->getNumDataFields(), program, needed, level);
}

bool checkFieldCount(const log4cxx::LoggerPtr& log, int fields, const QString& program, int needed,
                     FieldCountLevel level, const QString& detail) {
  // The message is built only after this test fails, so sufficient counts cost no string work.
  if (fields >= needed) return true;
  const std::string text = "ProgItem " + program.toStdString() + ":  not enough data fields" + detail.toStdString();
  if (level == FieldCountLevel::Debug)
    LOG4CXX_DEBUG(log, text);
  else
    LOG4CXX_ERROR(log, text);
  return false;
}

}  // namespace zvk
