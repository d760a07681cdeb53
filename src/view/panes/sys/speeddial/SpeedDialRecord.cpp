/*
 * Converts a speed-dial record between its stored bytes and its fields, and holds the rules that
 * tie a record's type to its columns. decode moves one position through the bytes, so each part
 * starts where the one before it ended; encode writes the same parts in the same order. isEditable
 * is the base rule, and clearsOnChoice is its opposite for the columns after the type.
 */
#include "view/panes/sys/speeddial/SpeedDialRecord.h"

#include "utils/Latin1.h"

namespace zvk {

namespace {

QString textOf(const QByteArray& bytes, qsizetype from, qsizetype count) {
  return text::trimControl(text::fromBytes(bytes.constData() + from, count));
}

// The text's bytes cut to the field, then the zero byte that ends a shorter text.
void appendText(QByteArray& out, const QString& value, int maxBytes) {
  const QByteArray bytes = text::toBytes(value).left(maxBytes);
  out.append(bytes);
  if (bytes.size() < maxBytes) out.append('\0');
}

}  // namespace

SpeedDialRecord SpeedDialRecord::decode(const QByteArray& bytes, int declaredLength, Problems* problems) {
  Problems found;
  SpeedDialRecord record;
  const qsizetype size = bytes.size();
  qsizetype pos = 0;
  // The type and line bytes are each taken only if at least one more byte follows, so a shorter
  // record goes on to the number with the defaults.
  if (size > 1) {
    const int code = static_cast<unsigned char>(bytes[0]);
    record.type = code <= PrimeLine ? code : -1;
    pos = 1;
  }
  if (size - pos > 1) record.lineGroup = static_cast<unsigned char>(bytes[pos++]);

  // The number: up to its zero byte within 16 bytes, or 16 bytes without one when the
  // record is long enough to hold a name after them.
  const qsizetype numberWindow = std::min<qsizetype>(kMaxNumber, size - pos);
  // The search runs to the end of the record, so the result is checked against the window: a zero
  // byte inside the name must not end the number.
  const qsizetype numberEnd = bytes.indexOf('\0', pos);
  if (numberEnd >= 0 && numberEnd < pos + numberWindow) {
    record.number = textOf(bytes, pos, numberEnd - pos);
    pos = numberEnd + 1;
  } else if (declaredLength >= kMaxNumber + 2 && size - pos >= kMaxNumber) {
    record.number = textOf(bytes, pos, kMaxNumber);
    pos += kMaxNumber;
  } else {
    // Without an end to the number the start of the name is unknown, so reading stops here with
    // only type and line set.
    found.badNumber = true;
    if (problems) *problems = found;
    return record;
  }

  const qsizetype nameWindow = std::min<qsizetype>(kMaxName, size - pos);
  // With no bytes left there is no search, and the name is reported as missing.
  const qsizetype nameEnd = nameWindow > 0 ? bytes.indexOf('\0', pos) : -1;
  if (nameEnd >= 0 && nameEnd < pos + nameWindow)
    record.name = textOf(bytes, pos, nameEnd - pos);
  else if (size - pos >= kMaxName)
    record.name = textOf(bytes, pos, kMaxName);
  else
    found.noName = true;
  if (problems) *problems = found;
  return record;
}

// The length varies with the texts: "555" and "A" give 2 + 4 + 2 = 8 bytes, two full texts 2 + 16
// + 18 = 36 with no zero bytes.
QByteArray SpeedDialRecord::encode() const {
  QByteArray out;
  const int code = type >= None && type <= PrimeLine ? type : None;
  out.append(static_cast<char>(code));
  // Types other than Line and Line Group store 0, whatever lineGroup holds; for those two only the
  // low eight bits are kept.
  out.append(static_cast<char>(code == Line || code == LineGroup ? (lineGroup & 0xff) : 0));
  appendText(out, number, kMaxNumber);
  appendText(out, name, kMaxName);
  return out;
}

QString SpeedDialRecord::encodeHex() const { return QString::fromLatin1(encode().toHex()); }

const QStringList& SpeedDialRecord::typeNames() {
  // Must stay in the order of the Type enum, since typeCode returns the index as the code.
  static const QStringList names{QStringLiteral("None"),       QStringLiteral("Intercom"),
                                 QStringLiteral("Line"),       QStringLiteral("Line Group"),
                                 QStringLiteral("Extend"),     QStringLiteral("Prime Line")};
  return names;
}

int SpeedDialRecord::typeCode(const QString& typeName) {
  const QStringList& names = typeNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(typeName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An unknown type (-1) leaves only the Type column editable.
bool SpeedDialRecord::isEditable(int type, int column) {
  switch (column) {
    case ColType:
      return true;
    case ColLineGroup:
      return type == Line || type == LineGroup;
    case ColNumber:
      return type >= Intercom && type <= PrimeLine;
    case ColName:
      return type == Intercom || type == Line || type == LineGroup || type == PrimeLine;
    default:
      return false;
  }
}

// An unknown type clears nothing, so its cells stay visible until a known type is chosen.
bool SpeedDialRecord::clearsOnChoice(int type, int column) {
  if (column < ColLineGroup || column > ColName || type < None || type > PrimeLine) return false;
  return !isEditable(type, column);
}

QString SpeedDialRecord::defaultLineGroup(int type) {
  if (type == Line) return QStringLiteral("1");
  if (type == LineGroup) return QStringLiteral("90");
  return {};
}

// Characters are dropped before the cut, so they take up no places: "Zoë" becomes "Zo" with
// *changed set.
QString SpeedDialRecord::fitted(const QString& text, int maxChars, bool* changed) {
  QString out;
  out.reserve(std::min<qsizetype>(text.size(), maxChars));
  for (QChar c : text)
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out.append(c);
  if (out.size() > maxChars) out.truncate(maxChars);
  if (changed) *changed = out != text;
  return out;
}

}  // namespace zvk
