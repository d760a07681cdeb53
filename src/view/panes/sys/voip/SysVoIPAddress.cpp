/*
 * Converts between dotted address text and stored bytes, toHex for saving and fromBytes for
 * display.
 */
#include "view/panes/sys/voip/SysVoIPAddress.h"

#include <QStringList>

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"

namespace zvk::voipaddress {

ZVK_DEFINE_LOGGER(logger, "SysVoIPSetupPage")

QString toHex(const QString& text, const char* logPrefix) {
  const QString address = text.isEmpty() ? QStringLiteral("0.0.0.0") : text;
  QString hex;
  for (const QString& part : address.split(u'.')) {
    LOG4CXX_DEBUG(logger(), logPrefix << part);
    // The mask keeps each part to one byte; a part that is no number counts as 0.
    hex += ZVKMsg::int2hex2(part.toInt() & 0xFF);
  }
  return hex;
}

QString fromBytes(const QByteArray& bytes) {
  QStringList parts;
  // Without the cast, byte ef could show as -17 where char is signed, instead of 239.
  for (char b : bytes.left(4)) parts << QString::number(static_cast<unsigned char>(b));
  return parts.join(u'.');
}

}  // namespace zvk::voipaddress
