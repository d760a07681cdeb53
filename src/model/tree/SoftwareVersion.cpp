#include "model/tree/SoftwareVersion.h"

namespace zvk::swversion {
namespace {

// Longest second component accepted: two digits in every release, four leave room for a
// longer text without letting it overflow into the major number's bits.
constexpr qsizetype kMaxLength = 8;

bool isHex(QStringView digits) {
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
  }
  return !digits.isEmpty();
}

}  // namespace

std::optional<int> toInt(const QString& text) {
  if (text.isNull() || text.size() < 6 || text.size() > kMaxLength || !isHex(text)) return std::nullopt;
  const QStringView v(text);
  const int major = v.mid(0, 2).toInt(nullptr, 16);
  const int third = v.mid(2, 2).toInt(nullptr, 16);
  const int second = v.mid(4).toInt(nullptr, 16);
  return major * 65536 + second * 256 + third;
}

QString toDisplay(const QString& text) {
  if (!toInt(text)) return QString();
  QString major = text.left(2);
  if (major.startsWith(u'0')) major.remove(0, 1);
  QString out = major + u'.' + text.mid(4);
  const QString third = text.mid(2, 2);
  if (third != QLatin1String("00")) out += u'.' + third;
  return out;
}

}  // namespace zvk::swversion
