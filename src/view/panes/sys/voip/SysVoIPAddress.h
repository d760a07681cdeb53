#pragma once
// Dotted IPv4 addresses as the VoIP pages store them: four bytes, one per dotted part, first
// part first.
#include <QByteArray>
#include <QString>

namespace zvk::voipaddress {

// "239.1.2.3" -> "ef010203"; an empty text counts as "0.0.0.0". Each part is logged at debug
// level after logPrefix ("ipAddress: ", "wan IP: ").
QString toHex(const QString& text, const char* logPrefix);
// The field's bytes as a dotted address; fewer than four bytes show as many parts as there
// are, none as "".
QString fromBytes(const QByteArray& bytes);

}  // namespace zvk::voipaddress
