/*
 * Turns the phone number and preference texts into what the modem dialogue can use. A command
 * comes back as a complete line ending in CR; a refused text comes back as nullopt, on which the
 * dialogue gives up before it opens the link. The functions keep no state, so each result depends
 * on the argument alone.
 */
#include "model/session/ModemCommands.h"

#include <cmath>

#include "utils/Latin1.h"

namespace zvk::modem {

std::optional<QString> dialString(const QString& phoneNumber) {
  QString out;
  out.reserve(phoneNumber.size());
  // For example "(555) 12-34w,9" gives "5551234w,9", while "555x" is refused as a whole at the
  // "x".
  for (const QChar c : phoneNumber) {
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'\t' || u == u'-' || u == u'(' || u == u')' || u == u'[' || u == u']') continue;
    const bool dial = (u >= u'0' && u <= u'9') || u == u'*' || u == u'#' || u == u'+' || u == u',' || u == u'!' ||
                      u == u'@' || u == u'W' || u == u'w' || u == u'P' || u == u'p' || u == u'T' || u == u't';
    if (!dial) return std::nullopt;
    out.append(c);
  }
  // A text of formatting alone, such as "(-)", would otherwise be sent as a bare "ATDT".
  if (out.isEmpty()) return std::nullopt;
  return out;
}

std::optional<QByteArray> dialCommand(const QString& phoneNumber) {
  const std::optional<QString> number = dialString(phoneNumber);
  if (!number) return std::nullopt;
  return QByteArrayLiteral("ATDT") + text::toBytes(*number) + '\r';
}

std::optional<QByteArray> initCommand(const QString& modemInit) {
  if (modemInit.isEmpty()) return QByteArray();
  for (const QChar c : modemInit)
    if (c == u'\r' || c == u'\n' || c.unicode() > 0xFF) return std::nullopt;
  return text::toBytes(modemInit) + '\r';
}

std::optional<QString> errorText(int code) {
  switch (code) {
    case 1:
      return QStringLiteral("Error Response from Modem");
    case 2:
      return QStringLiteral("No Answer at Dialed Number");
    case 3:
      return QStringLiteral("Modem Cannot Detect Dialtone");
    case 4:
      return QStringLiteral("Dialed Number is Busy");
    case 5:
      return QStringLiteral("Modem Lost Carrier");
    case 6:
      return invalidResponseText();
    default:
      return std::nullopt;
  }
}

int timeoutMs(const std::optional<QString>& text) {
  double seconds = kDefaultModemTimeoutSeconds;
  if (text) {
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" can parse as a number, hence the finite check. The cap of one
    // day gives at most 86,400,000 ms, which fits an int; "1.5" gives 1500.
    if (ok && std::isfinite(value) && value > 0) seconds = std::min(value, 24.0 * 3600);
  }
  return static_cast<int>(std::lround(seconds * 1000));
}

}  // namespace zvk::modem
