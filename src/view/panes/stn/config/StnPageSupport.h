#pragma once
// What the station tab set still reads with its own helpers: the field-count check and a
// field's bytes as a number. Pages read their fields with FieldReader
// (view/panes/fields/PageFields.h).
#include <QString>
#include <log4cxx/logger.h>

#include "model/tree/ZVKFwd.h"

namespace zvk::stn {

// The field's bytes read as one number (big-endian); -1 when the field is absent, empty or
// longer than four bytes.
int fieldValue(const ZVKProgEntryPtr& entry, const QString& number);
// The field-count check (zvk::checkFieldCount), at error level.
void checkFieldCount(const ZVKProgEntryPtr& entry, int needed, const QString& prog, const log4cxx::LoggerPtr& log);

}  // namespace zvk::stn
