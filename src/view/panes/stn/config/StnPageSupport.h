#pragma once
// Small readers shared by the station pages: a field's bytes as a number, as hexadecimal
// digits or as text, and the "not enough data fields" check, each logging under the calling
// page's own logger.
#include <QString>
#include <log4cxx/logger.h>

#include "model/tree/ZVKFwd.h"

namespace zvk::stn {

// The field's bytes read as one number (big-endian); -1 when the field is absent or empty.
int fieldValue(const ZVKProgEntryPtr& entry, const QString& number);
// The field's bytes as lower-case hexadecimal digits; empty when absent.
QString fieldHex(const ZVKProgEntryPtr& entry, const QString& number);
// The field's bytes as text, up to the first zero byte; empty when absent.
QString fieldText(const ZVKProgEntryPtr& entry, const QString& number);
// Logs "ProgItem nnnn:  not enough data fields" when the entry holds fewer fields.
void checkFieldCount(const ZVKProgEntryPtr& entry, int needed, const QString& prog, const log4cxx::LoggerPtr& log);
// The field number of a 1-based position, two lower-case hexadecimal digits ("0b").
QString fieldNumber(int position);

}  // namespace zvk::stn
