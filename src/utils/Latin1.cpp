/*
 * Turns text into one byte per UTF-16 unit, tells whether that would lose anything, and trims
 * spaces and control characters off both ends.
 */
#include "utils/Latin1.h"

namespace zvk::text {

QByteArray toBytes(const QString& text) {
  QByteArray out;
  out.resize(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    out[i] = c <= 0xFF ? static_cast<char>(c) : '?';
  }
  return out;
}

bool isLatin1(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) return false;
  }
  return true;
}

QString trimControl(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 32) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 32) --end;
  return text.mid(begin, end - begin);
}

}  // namespace zvk::text
