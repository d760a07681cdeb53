/*
 * Translates between stored option values and what the pages display: a port becomes an extension
 * on load, and a typed extension becomes a port on save.
 */
#include "view/panes/sys/options/SysOptionsPorts.h"

#include <QLineEdit>

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/fields/UnshownValues.h"

namespace zvk::sysoptions {

const QStringList& gainTexts() {
  // Built once, on the first call; later calls return a reference to the same list, which lives
  // until the program ends.
  static const QStringList texts = [] {
    QStringList out;
    for (int db = -12; db <= 12; ++db)
      out << (db == 0 ? QStringLiteral("0 dB") : QStringLiteral("%1%2 dB").arg(db > 0 ? "+" : "").arg(db));
    return out;
  }();
  return texts;
}

QString extensionOfPort(const StationMappingTable* table, const QString& portHex, const char* loggerName) {
  if (portHex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0) return {};
  const std::optional<QString> ext =
      table ? table->getExtByLogicalPort(portHex, {QStringLiteral("1311")}) : std::nullopt;
  if (!ext) {
    LOG4CXX_ERROR(log::get(loggerName), "port not found");
    return {};
  }
  return *ext;
}

void showPort(QLineEdit* field, const StationMappingTable* table, const QString& portHex, UnshownValues& unshown,
              const char* loggerName) {
  field->setText(extensionOfPort(table, portHex, loggerName));
  unshown.notePort(field, portHex);
}

QString portOfExtension(const StationMappingTable* table, const QString& extension) {
  bool ok = false;
  const int ext = extension.trimmed().toInt(&ok);
  // Empty or non-numeric text and a missing table give the same result as an unknown extension,
  // without a log entry.
  if (extension.trimmed().isEmpty() || !ok || !table) return QStringLiteral("FFFF");
  const auto mapping = table->getStationMappingByExtProgItem(ext, QStringLiteral("1311"));
  // Mapping numbers count from 1 and stored ports from 0, so number 17 gives "0010".
  return mapping ? ZVKMsg::int2hex4(mapping->getNumber() - 1) : QStringLiteral("FFFF");
}

}  // namespace zvk::sysoptions
