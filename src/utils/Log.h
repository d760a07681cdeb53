#pragma once
// Logging goes through log4cxx, one logger per class named after the class:
//
//   ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")   // once in the class's .cpp
//   LOG4CXX_DEBUG(logger(), "ZVKCommPause property = " << value);
//
// QString and QByteArray can be streamed straight into the log macros.
#include <QByteArray>
#include <QString>
#include <log4cxx/logger.h>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) { return os << b.toStdString(); }

namespace zvk::log {
// The logger of the given class name.
log4cxx::LoggerPtr get(const char* name);
}  // namespace zvk::log

#define ZVK_DEFINE_LOGGER(fn, name)                                 \
  [[maybe_unused]] static const log4cxx::LoggerPtr& fn() {          \
    static const log4cxx::LoggerPtr l = ::zvk::log::get(name);      \
    return l;                                                       \
  }
