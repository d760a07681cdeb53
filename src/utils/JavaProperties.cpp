#include "utils/JavaProperties.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>
#include <vector>

#include "utils/Latin1.h"

namespace zvk {

JavaProperties::JavaProperties(std::shared_ptr<const JavaProperties> defaults)
    : m_defaults(std::move(defaults)) {}

std::optional<QString> JavaProperties::getProperty(const QString& key) const {
  auto it = m_index.constFind(key);
  if (it != m_index.constEnd()) return *it;
  if (m_defaults) return m_defaults->getProperty(key);
  return std::nullopt;
}

QString JavaProperties::getProperty(const QString& key, const QString& fallback) const {
  auto v = getProperty(key);
  return v ? *v : fallback;
}

void JavaProperties::setProperty(const QString& key, const QString& value) {
  auto it = m_index.find(key);
  if (it == m_index.end()) {
    m_keys.append(key);
    m_index.insert(key, value);
  } else {
    *it = value;
  }
}

bool JavaProperties::remove(const QString& key) {
  if (!m_index.remove(key)) return false;
  m_keys.removeOne(key);
  return true;
}

QStringList JavaProperties::propertyNames() const {
  QStringList names = m_keys;
  if (m_defaults) {
    for (const QString& k : m_defaults->propertyNames()) {
      if (!m_index.contains(k)) names.append(k);
    }
  }
  return names;
}

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\f'; }

struct LogicalLine {
  int number;  // the file line it starts on, from 1
  QString text;
};

// Splits the text into logical lines: comment and blank lines dropped, continuation
// lines joined (the backslash and the next line's leading blanks removed).
std::vector<LogicalLine> logicalLines(const QString& text) {
  std::vector<LogicalLine> out;
  QString current;
  int startLine = 0;
  int lineNo = 0;
  bool continuing = false;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos <= n) {
    if (pos == n && !continuing) break;
    ++lineNo;
    if (!continuing) startLine = lineNo;
    qsizetype end = pos;
    while (end < n && text.at(end) != u'\n' && text.at(end) != u'\r') ++end;
    QString line = text.mid(pos, end - pos);
    // Step over the line end (\n, \r or \r\n).
    if (end < n && text.at(end) == u'\r' && end + 1 < n && text.at(end + 1) == u'\n') pos = end + 2;
    else pos = end + 1;

    qsizetype lead = 0;
    while (lead < line.size() && isBlank(line.at(lead))) ++lead;
    line = line.mid(lead);
    if (!continuing) {
      if (line.isEmpty()) {
        if (pos > n) break;
        continue;
      }
      if (line.at(0) == u'#' || line.at(0) == u'!') continue;
    }
    qsizetype slashes = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line.at(i) == u'\\'; --i) ++slashes;
    if (slashes % 2 == 1) {
      current += line.left(line.size() - 1);
      continuing = true;
      if (pos > n) {  // file ends inside a continuation
        out.push_back({startLine, current});
        break;
      }
      continue;
    }
    current += line;
    out.push_back({startLine, current});
    current.clear();
    continuing = false;
    if (pos > n) break;
  }
  return out;
}

// Resolves the escapes of one key or value. False on a malformed \u escape.
bool unescape(const QString& in, QString& out) {
  out.clear();
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    QChar c = in.at(i);
    if (c != u'\\') {
      out.append(c);
      continue;
    }
    if (++i >= in.size()) break;  // a lone trailing backslash is dropped
    c = in.at(i);
    switch (c.unicode()) {
      case u't': out.append(u'\t'); break;
      case u'n': out.append(u'\n'); break;
      case u'r': out.append(u'\r'); break;
      case u'f': out.append(u'\f'); break;
      case u'u': {
        if (i + 4 >= in.size()) return false;
        bool ok = false;
        const QString hex = in.mid(i + 1, 4);
        if (hex.size() != 4) return false;
        for (QChar h : hex) {
          if (!h.isDigit() && !(h >= u'a' && h <= u'f') && !(h >= u'A' && h <= u'F')) return false;
        }
        const ushort code = hex.toUShort(&ok, 16);
        if (!ok) return false;
        out.append(QChar(code));
        i += 4;
        break;
      }
      default: out.append(c); break;
    }
  }
  return true;
}

// A properties file is text: a control character other than the blanks and line ends
// (a NUL of a half-written block, the bytes of some other file) means the line is damaged.
bool holdsControlCharacter(const QString& line) {
  for (const QChar c : line) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\f') || u == 0x7F) return true;
  }
  return false;
}

// True when the line separates its key from a value with '=' or ':' (unescaped).
bool hasSeparator(const QString& line) {
  bool escaped = false;
  for (const QChar c : line) {
    if (escaped) { escaped = false; continue; }
    if (c == u'\\') { escaped = true; continue; }
    if (c == u'=' || c == u':') return true;
  }
  return false;
}

}  // namespace

void JavaProperties::load(const QByteArray& bytes, QStringList* errors) {
  const QString text = text::fromBytes(bytes);
  int damagedLines = 0;
  int firstDamaged = 0;
  int entryLines = 0;
  bool anySeparator = false;
  for (const auto& [lineNo, line] : logicalLines(text)) {
    ++entryLines;
    if (holdsControlCharacter(line)) {
      // Skipped whole; only line numbers are reported (a line may hold a password).
      if (damagedLines++ == 0) firstDamaged = lineNo;
      continue;
    }
    anySeparator = anySeparator || hasSeparator(line);
    // The key ends at the first unescaped '=', ':' or blank.
    qsizetype k = 0;
    bool escaped = false;
    for (; k < line.size(); ++k) {
      const QChar c = line.at(k);
      if (escaped) { escaped = false; continue; }
      if (c == u'\\') { escaped = true; continue; }
      if (c == u'=' || c == u':' || isBlank(c)) break;
    }
    const QString rawKey = line.left(k);
    qsizetype v = k;
    while (v < line.size() && isBlank(line.at(v))) ++v;
    if (v < line.size() && (line.at(v) == u'=' || line.at(v) == u':')) {
      ++v;
      while (v < line.size() && isBlank(line.at(v))) ++v;
    }
    QString key, value;
    if (!unescape(rawKey, key) || !unescape(line.mid(v), value)) {
      // Only the line number: the value may be a stored password.
      if (errors) errors->append(QStringLiteral("Malformed \\uXXXX encoding at line %1").arg(lineNo));
      continue;
    }
    setProperty(key, value);
  }
  if (!errors) return;
  if (damagedLines == 1) {
    errors->append(QStringLiteral("Control characters at line %1").arg(firstDamaged));
  } else if (damagedLines > 1) {
    errors->append(QStringLiteral("Control characters at line %1 and %2 more lines").arg(firstDamaged).arg(damagedLines - 1));
  } else if (entryLines > 0 && !anySeparator) {
    // "key value" lines are the format too, but no file of this program is written so:
    // text without one "key=value" line is not one of its settings files.
    errors->append(QStringLiteral("No key=value line in %1 lines").arg(entryLines));
  }
}

bool JavaProperties::loadFile(const QString& path, QString* error, QStringList* lineErrors) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = path + QStringLiteral(" (") + f.errorString() + QStringLiteral(")");
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = path + QStringLiteral(" (") + f.errorString() + QStringLiteral(")");
    return false;
  }
  load(bytes, lineErrors);
  return true;
}

namespace {
QString escapeText(const QString& s, bool escapeAllSpaces) {
  QString out;
  out.reserve(s.size() * 2);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    switch (c.unicode()) {
      case u' ':
        if (i == 0 || escapeAllSpaces) out.append(u'\\');
        out.append(u' ');
        break;
      case u'\t': out.append(QStringLiteral("\\t")); break;
      case u'\n': out.append(QStringLiteral("\\n")); break;
      case u'\r': out.append(QStringLiteral("\\r")); break;
      case u'\f': out.append(QStringLiteral("\\f")); break;
      case u'\\': out.append(QStringLiteral("\\\\")); break;
      case u'=': case u':': case u'#': case u'!':
        out.append(u'\\');
        out.append(c);
        break;
      default:
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
          out.append(QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper());
        } else {
          out.append(c);
        }
    }
  }
  return out;
}
}  // namespace

QString JavaProperties::escapeKey(const QString& key) { return escapeText(key, true); }
QString JavaProperties::escapeValue(const QString& value) { return escapeText(value, false); }

QString JavaProperties::dateComment(const QDateTime& when) {
  const QLocale c = QLocale::c();
  QString zone = when.timeZoneAbbreviation();
  if (zone.isEmpty()) zone = QStringLiteral("UTC");
  return c.toString(when, QStringLiteral("ddd MMM dd HH:mm:ss ")) + zone + c.toString(when, QStringLiteral(" yyyy"));
}

QByteArray JavaProperties::store(const QString& comment, const QDateTime& when) const {
  QString out;
  if (!comment.isEmpty()) out += QStringLiteral("#") + escapeValue(comment) + u'\n';
  out += QStringLiteral("#") + dateComment(when) + u'\n';
  for (const QString& k : m_keys) {
    out += escapeKey(k) + u'=' + escapeValue(m_index.value(k)) + u'\n';
  }
  return text::toBytes(out);
}

}  // namespace zvk
