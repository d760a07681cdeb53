#pragma once
// Configures log4cxx from a log4j 1.2 properties file, with the file of the appender "R"
// moved into the user's documents folder.
#include <QString>

#include "utils/JavaProperties.h"

namespace zvk::log {

// The logging properties with "log4j.appender.R.File" replaced by documents folder + its
// value (backslashes become the native separator off Windows). Without that key the set is
// returned unchanged.
JavaProperties redirectFileAppender(const JavaProperties& props, const QString& appDataDir);

// Reads the logging file, redirects "R" and configures logging. False (with the reason)
// when the file is missing or unreadable; logging is then left as it was.
bool configureFromFile(const QString& log4jPath, const QString& appDataDir, QString* error = nullptr);

// Configures logging from a properties set that is already in memory.
void configureFromProperties(const JavaProperties& props);

// The program's own logging, as the installed logging file sets it: warnings on the console
// and the rolling log file ZVKSysAdmin.log in `appDataDir`.
JavaProperties defaultProperties();
// Whether any logger has an appender: a configuration without one logs nothing.
bool anyAppender();

// Configures logging from the file; when the file cannot be read or gives no appender, the
// program's own logging (defaultProperties) stands instead, and the result is false with
// the reason and the log file then written (`fallbackLog`). A file that is not there
// leaves logging as it was (false, with the reason and no `fallbackLog`).
bool configureOrDefault(const QString& log4jPath, const QString& appDataDir, QString* reason,
                        QString* fallbackLog);

}  // namespace zvk::log
