/*
 * Checks a field's whole text against a time format, a format of numeric parts or a regular
 * expression, on top of the base class's own checks. The constructor fixes the kind and the
 * format, and validateInput then picks the matching test. For numeric parts the format is turned
 * into an expression whose captured numbers are compared with the ranges.
 */
#include "view/panes/fields/FormattedTextFieldDocument.h"

#include <QTime>

namespace zvk {

namespace {
// The part format as an anchored expression: each "{n,number,integer}" is one group of digits,
// everything else is literal text.
QRegularExpression partExpression(const QString& format) {
  static const QRegularExpression part(QStringLiteral("\\{\\d+,number,integer\\}"));
  QString expr;
  qsizetype at = 0;
  for (auto it = part.globalMatch(format); it.hasNext();) {
    const auto m = it.next();
    // Escaping keeps the literal text literal: the dot in "{0,number,integer}.{1,number,integer}"
    // must match a dot, not just any character.
    expr += QRegularExpression::escape(format.mid(at, m.capturedStart() - at));
    expr += QStringLiteral("(-?[0-9]+)");
    at = m.capturedEnd();
  }
  expr += QRegularExpression::escape(format.mid(at));
  return QRegularExpression(QRegularExpression::anchoredPattern(expr));
}

// A time format's numeric sections read one or two digits, however many the format writes:
// "HH:mm" takes "9:05" as well as "09:05" (the values themselves are still checked).
QString readingFormat(const QString& format) {
  QString out = format;
  for (const char* unit : {"HH", "hh", "mm", "ss"}) out.replace(QLatin1String(unit), QString(QLatin1Char(unit[0])));
  return out;
}
}  // namespace

FormattedTextFieldDocument::FormattedTextFieldDocument(const FieldRule& rule, QWidget* parent, Kind kind,
                                                       const QString& format)
    : TextFieldDocument(rule, parent), m_kind(kind), m_format(format) {}

// Maximums come before minimums; both arrays have the same type, so swapped arguments would still
// compile.
FormattedTextFieldDocument::FormattedTextFieldDocument(const FieldRule& rule, QWidget* parent,
                                                       const QString& partFormat,
                                                       const std::array<int, 4>& partMaximums,
                                                       const std::array<int, 4>& partMinimums)
    : TextFieldDocument(rule, parent),
      m_kind(Kind::PartFormat),
      m_format(partFormat),
      m_partMin(partMinimums),
      m_partMax(partMaximums) {}

bool FormattedTextFieldDocument::partsInRange(const QString& text) const {
  const auto m = partExpression(m_format).match(text);
  if (!m.hasMatch()) return false;
  // Capture 0 is the whole text, so part i uses range i - 1. With 0-255, "10.256" fails at i = 2.
  // Parts after the fourth only have to parse.
  for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
    int n = 0;
    if (!parseDecimal(m.captured(i), n)) return false;
    if (i <= 4 && (n < m_partMin[i - 1] || n > m_partMax[i - 1])) return false;
  }
  return true;
}

bool FormattedTextFieldDocument::validateInput(const QString& text) {
  if (!isValidInput(text)) return false;
  if (!lengthCheck(text, QStringLiteral(" "))) return false;
  // An empty text that passed the checks above is accepted without a format test.
  if (text.isEmpty()) return true;
  bool ok = true;
  switch (m_kind) {
    case Kind::ParseFormat: ok = QTime::fromString(text, readingFormat(m_format)).isValid(); break;
    case Kind::PartFormat: ok = partsInRange(text); break;
    case Kind::PartPattern:
      ok = QRegularExpression(QRegularExpression::anchoredPattern(m_format)).match(text).hasMatch();
      break;
  }
  if (!ok) setErrorMsg(" Invalid input: " + text + " format invalid.");
  return ok;
}

}  // namespace zvk
