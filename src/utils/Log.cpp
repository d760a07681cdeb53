/*
 * Fetches loggers from log4cxx by name, creating them on first request.
 */
#include "utils/Log.h"

namespace zvk::log {
log4cxx::LoggerPtr get(const char* name) { return log4cxx::Logger::getLogger(name); }
}  // namespace zvk::log
