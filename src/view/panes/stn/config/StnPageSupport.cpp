/*
 * Reads a field as a number for the station tab set, testing its length before its value so that a
 * field over four bytes gives -1, and forwards the field-count check.
 */
#include "view/panes/stn/config/StnPageSupport.h"

#include "view/panes/fields/PageFields.h"

namespace zvk::stn {

int fieldValue(const ZVKProgEntryPtr& entry, const QString& number) {
  const FieldReader in(entry, QString());
  const auto bytes = in.bytes(number);
  if (!bytes || bytes->size() > 4) return -1;
  const auto value = in.number(number);
  return value ? static_cast<int>(*value) : -1;
}

void checkFieldCount(const ZVKProgEntryPtr& entry, int needed, const QString& prog, const log4cxx::LoggerPtr& log) {
  zvk::checkFieldCount(log, entry, prog, needed);
}

}  // namespace zvk::stn
