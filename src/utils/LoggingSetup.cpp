#include "utils/LoggingSetup.h"

#include <QDir>
#include <QFileInfo>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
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
  log4cxx::LogManager::resetConfiguration();
  log4cxx::PropertyConfigurator::configure(lp);
}

bool configureFromFile(const QString& log4jPath, const QString& appDataDir, QString* error) {
  JavaProperties props;
  if (!props.loadFile(log4jPath, error)) return false;
  configureFromProperties(redirectFileAppender(props, appDataDir));
  return true;
}

}  // namespace zvk::log
