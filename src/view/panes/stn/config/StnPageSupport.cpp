#include "view/panes/stn/config/StnPageSupport.h"

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "utils/Log.h"

namespace zvk::stn {

int fieldValue(const ZVKProgEntryPtr& entry, const QString& number) {
  ZVKDataFieldPtr field = entry ? entry->getDataField(number) : nullptr;
  if (!field) return -1;
  const QByteArray bytes = field->getData();
  if (bytes.isEmpty() || bytes.size() > 4) return -1;
  int value = 0;
  for (char b : bytes) value = value * 256 + static_cast<unsigned char>(b);
  return value;
}

QString fieldHex(const ZVKProgEntryPtr& entry, const QString& number) {
  ZVKDataFieldPtr field = entry ? entry->getDataField(number) : nullptr;
  return field ? QString::fromLatin1(field->getData().toHex()) : QString();
}

QString fieldText(const ZVKProgEntryPtr& entry, const QString& number) {
  ZVKDataFieldPtr field = entry ? entry->getDataField(number) : nullptr;
  if (!field) return {};
  QByteArray bytes = field->getData();
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  return QString::fromLatin1(bytes);
}

void checkFieldCount(const ZVKProgEntryPtr& entry, int needed, const QString& prog, const log4cxx::LoggerPtr& log) {
  if (entry && static_cast<int>(entry->getDataFields().size()) < needed)
    LOG4CXX_ERROR(log, "ProgItem " << prog << ":  not enough data fields");
}

QString fieldNumber(int position) { return ZVKMsg::int2hex2(position); }

}  // namespace zvk::stn
