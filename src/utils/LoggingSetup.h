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

}  // namespace zvk::log
