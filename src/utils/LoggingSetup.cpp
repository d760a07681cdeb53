/*
 * Turns a set of log4j properties into the running log4cxx configuration, with the rolling log
 * file moved into the user's folder. Settings are loaded, redirected and applied in that order,
 * because applying them opens the log file. When an existing file cannot be loaded or leaves no
 * appender, the built-in set takes the same path. The configuration is process-wide, so applying a
 * set replaces the one before.
 */
#include "utils/LoggingSetup.h"

#include <QDir>
#include <QFileInfo>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "utils/NativeSeparators.h"

namespace zvk::log {

namespace {
const QString kRFileKey = QStringLiteral("log4j.appender.R.File");

log4cxx::LogString toLog(const QString& s) {
  log4cxx::LogString out;
  log4cxx::helpers::Transcoder::decode(s.toStdString(), out);
  return out;
}
}  // namespace

// Folder and value are joined as they stand, so the folder must end in a separator: off Windows,
// "/home/u/" and "logs\admin.log" give "/home/u/logs/admin.log". The change is made in a copy.
JavaProperties redirectFileAppender(const JavaProperties& props, const QString& appDataDir) {
  JavaProperties out = props;
  auto file = props.getProperty(kRFileKey);
  if (!file) return out;
  const QString name = QString::fromStdU16String(withNativeSeparators(file->toStdU16String()));
  out.setProperty(kRFileKey, appDataDir + name);
  return out;
}

void configureFromProperties(const JavaProperties& props) {
  // The log file's folder may not exist yet on a first start.
  if (auto file = props.getProperty(kRFileKey)) {
    QDir().mkpath(QFileInfo(*file).absolutePath());
  }
  log4cxx::helpers::Properties lp;
  for (const QString& key : props.propertyNames()) {
    lp.setProperty(toLog(key), toLog(props.getProperty(key, QString())));
  }
  // Configuring only adds to what is already set, so without the reset the appenders of an earlier
  // configuration would keep writing.
  log4cxx::LogManager::resetConfiguration();
  log4cxx::PropertyConfigurator::configure(lp);
}

// The file name is relative, so the set goes through redirectFileAppender before use. The root
// lets INFO through and the console's own threshold holds back what is below WARN.
JavaProperties defaultProperties() {
  JavaProperties p;
  const std::pair<const char*, const char*> lines[] = {
      {"log4j.rootLogger", "INFO, stdout, R"},
      {"log4j.appender.stdout", "org.apache.log4j.ConsoleAppender"},
      {"log4j.appender.stdout.Threshold", "WARN"},
      {"log4j.appender.stdout.layout", "org.apache.log4j.PatternLayout"},
      {"log4j.appender.stdout.layout.ConversionPattern", "%-5p [%t] %c - %m%n"},
      {"log4j.appender.R", "org.apache.log4j.RollingFileAppender"},
      {"log4j.appender.R.File", "ZVKSysAdmin.log"},
      {"log4j.appender.R.MaxFileSize", "1000KB"},
      {"log4j.appender.R.MaxBackupIndex", "5"},
      {"log4j.appender.R.layout", "org.apache.log4j.PatternLayout"},
      {"log4j.appender.R.layout.ConversionPattern", "%d %-5p [%t] %c - %m%n"},
  };
  for (const auto& [key, value] : lines) p.setProperty(QString::fromLatin1(key), QString::fromLatin1(value));
  return p;
}

bool anyAppender() {
  // The list of current loggers leaves out the root, so it is asked separately.
  if (!log4cxx::Logger::getRootLogger()->getAllAppenders().empty()) return true;
  for (const log4cxx::LoggerPtr& logger : log4cxx::LogManager::getCurrentLoggers())
    if (logger && !logger->getAllAppenders().empty()) return true;
  return false;
}

bool configureOrDefault(const QString& log4jPath, const QString& appDataDir, QString* reason,
                        QString* fallbackLog) {
  QString error;
  if (configureFromFile(log4jPath, appDataDir, &error)) {
    // A file can load well and still set up no output, which shows only after it has been applied.
    if (anyAppender()) return true;
    error = log4jPath + QStringLiteral(" gives no log appender");
  } else if (!QFileInfo::exists(log4jPath)) {
    if (reason) *reason = error;
    return false;
  }
  const JavaProperties fallback = redirectFileAppender(defaultProperties(), appDataDir);
  configureFromProperties(fallback);
  if (reason) *reason = error;
  if (fallbackLog) *fallbackLog = fallback.getProperty(kRFileKey, QString());
  return false;
}

bool configureFromFile(const QString& log4jPath, const QString& appDataDir, QString* error) {
  JavaProperties props;
  if (!props.loadFile(log4jPath, error)) return false;
  configureFromProperties(redirectFileAppender(props, appDataDir));
  return true;
}

}  // namespace zvk::log
