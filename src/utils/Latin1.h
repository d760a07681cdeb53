#pragma once
// One place for the program's "platform default encoding": ISO-8859-1 on every platform,
// so a text field is one byte per character and files hold the same bytes everywhere.
#include <QByteArray>
#include <QString>

namespace zvk::text {

// Bytes to text, one character per byte (codes 0 to 255).
inline QString fromBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
inline QString fromBytes(const char* data, qsizetype size) { return QString::fromLatin1(data, size); }

// Text to bytes, one byte per character; a character above 255 becomes '?'.
QByteArray toBytes(const QString& text);

// True when every character of the text has a code of 255 or lower.
bool isLatin1(const QString& text);

// Removes from both ends every character whose code is 32 (blank) or lower.
QString trimControl(const QString& text);

}  // namespace zvk::text
