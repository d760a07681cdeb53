#pragma once
// The one check every reader of the configuration makes before it takes an entry's fields
// by number: an entry holding fewer data fields than its program needs is logged as
// "ProgItem <program>:  not enough data fields", and the reader goes on with the fields
// there are.
#include <QString>
#include <log4cxx/logger.h>

#include "model/tree/ZVKFwd.h"

namespace zvk {

enum class FieldCountLevel { Error, Debug };

// True when the entry holds at least `needed` data fields; otherwise logs under `log` at
// the level and answers false. Without an entry nothing is logged and the answer is false.
bool checkFieldCount(const log4cxx::LoggerPtr& log, const ZVKProgEntryPtr& entry, const QString& program, int needed,
                     FieldCountLevel level = FieldCountLevel::Error);
// The same for a count the reader has already taken. `detail`, when given, follows the text
// as it stands (" - 3", " entry: 0005"): a few readers name what they found.
bool checkFieldCount(const log4cxx::LoggerPtr& log, int fields, const QString& program, int needed,
                     FieldCountLevel level = FieldCountLevel::Error, const QString& detail = QString());

}  // namespace zvk
