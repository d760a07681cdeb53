/*
 * Reads typed values out of a program entry's data fields and writes page values back as hex text
 * into a page fragment. The reader's getters start from the field's raw bytes or the field itself
 * and answer nullopt when the entry or field is absent, so callers need no null checks of their
 * own. The writer's typed methods turn their value into hex and end in hex(), which adds the
 * length text from the program's layout. Ports and extensions are translated through the station
 * mapping table in both directions, with FFFF standing for no port.
 */
#include "view/panes/fields/PageFields.h"

#include <utility>

#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "PageFields")

bool isBlankOrZero(char c) { return c == '\0' || c == ' '; }

}  // namespace

FieldReader::FieldReader(ZVKProgEntryPtr entry, QString program)
    : m_entry(std::move(entry)), m_program(std::move(program)) {}

// A null item leaves a null entry and an empty program number; count() is then 0 and has() false.
FieldReader::FieldReader(const ZVKProgItemPtr& item, const QString& entryNumber)
    : m_entry(item ? item->getProgEntry(entryNumber) : nullptr),
      m_program(item ? item->getProgItemNumber() : QString()) {}

int FieldReader::count() const { return m_entry ? m_entry->getNumDataFields() : 0; }

bool FieldReader::expect(const log4cxx::LoggerPtr& log, int needed, FieldCountLevel level) const {
  return checkFieldCount(log, m_entry, m_program, needed, level);
}

bool FieldReader::has(const QString& field) const { return m_entry && m_entry->getDataField(field); }

std::optional<QByteArray> FieldReader::bytes(const QString& field) const {
  ZVKDataFieldPtr f = m_entry ? m_entry->getDataField(field) : nullptr;
  if (!f) return std::nullopt;
  return f->getData();
}

std::optional<QString> FieldReader::hex(const QString& field) const {
  const auto b = bytes(field);
  if (!b) return std::nullopt;
  // Lower-case digits, two per byte. A field that exists but holds no bytes gives an empty string,
  // not nullopt.
  return QString::fromLatin1(b->toHex());
}

std::optional<qint64> FieldReader::number(const QString& field) const {
  const auto b = bytes(field);
  // More than 8 bytes would not fit the 64-bit value, and an empty field counts as no number
  // rather than 0.
  if (!b || b->isEmpty() || b->size() > 8) return std::nullopt;
  quint64 value = 0;
  // The first byte is the most significant: 01 2C gives 1 * 256 + 44 = 300. The unsigned cast
  // keeps bytes from 80 up from being sign-extended over the higher bits.
  for (char c : *b) value = (value << 8) | static_cast<unsigned char>(c);
  return static_cast<qint64>(value);
}

std::optional<int> FieldReader::byteAt(const QString& field, int index) const {
  const auto b = bytes(field);
  if (!b || index < 0 || index >= b->size()) return std::nullopt;
  return static_cast<unsigned char>(b->at(index));
}

std::optional<QString> FieldReader::text(const QString& field) const {
  auto b = bytes(field);
  if (!b) return std::nullopt;
  // Text ends at the first zero byte, whatever follows it; spaces stay.
  const qsizetype nul = b->indexOf('\0');
  if (nul >= 0) b->truncate(nul);
  return QString::fromLatin1(*b);
}

std::optional<QString> FieldReader::trimmedText(const QString& field) const {
  const auto b = bytes(field);
  if (!b) return std::nullopt;
  // Strips zero bytes and spaces from both ends only. Unlike text(), a leading zero byte does not
  // empty the result, and zero bytes in the middle are kept.
  qsizetype from = 0;
  qsizetype to = b->size();
  while (from < to && isBlankOrZero(b->at(from))) ++from;
  while (to > from && isBlankOrZero(b->at(to - 1))) --to;
  return QString::fromLatin1(b->mid(from, to - from));
}

std::optional<QString> FieldReader::port(const QString& field) const {
  const auto b = bytes(field);
  if (!b || b->size() < 2) return std::nullopt;
  // The first two bytes as four hex digits, so 00 1F becomes "001f"; further bytes are ignored.
  return QString::fromLatin1(b->left(2).toHex());
}

std::optional<QString> FieldReader::extension(const QString& field, const StationMappingTable* table,
                                              const QStringList& numberingPrograms) const {
  const auto p = port(field);
  // A port of ffff means none is assigned, so the table is not asked.
  if (!p || !table || p->compare(QLatin1String("ffff"), Qt::CaseInsensitive) == 0) return std::nullopt;
  return table->getExtByLogicalPort(*p, numberingPrograms);
}

std::optional<QString> FieldReader::shownText(const QString& field) const {
  ZVKDataFieldPtr f = m_entry ? m_entry->getDataField(field) : nullptr;
  if (!f) return std::nullopt;
  return f->getDataAsString();
}

FieldWriter::FieldWriter(PageFragment& out, QString program, LengthText lengthText)
    : m_out(out), m_program(std::move(program)), m_lengthText(lengthText) {}

int FieldWriter::width(const QString& field) const { return ProgramLayouts::fieldLength(m_program, field); }

std::optional<QString> FieldWriter::lengthFor(const QString& field, int bytes) const {
  const int w = width(field);
  if (w < 0) LOG4CXX_ERROR(logger(), "No layout width for ProgItem " << m_program << " field " << field);
  // A negative width means the layout does not know the field; the size of the data itself is used
  // instead, after the error is logged.
  const int n = w < 0 ? bytes : w;
  switch (m_lengthText) {
    case LengthText::TwoDigitsLower:
      // For a length of 10 the three forms are "0a", "0A" and, for Computed, "a".
      return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0'));
    case LengthText::TwoDigitsUpper:
      return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
    case LengthText::Computed:
      break;
  }
  return QString::number(n, 16);
}

FieldWriter& FieldWriter::hex(const QString& field, const QString& hex) {
  m_out.hexData(field, hex, lengthFor(field, static_cast<int>(hex.size() / 2)));
  return *this;
}

FieldWriter& FieldWriter::text(const QString& field, const QString& text) {
  const int w = width(field);
  // Text longer than the field is cut to its width before conversion; with no known width it is
  // converted whole.
  return hex(field, w < 0 ? ZVKMsg::ascii2hex(text) : ZVKMsg::ascii2hex(text.left(w), w));
}

FieldWriter& FieldWriter::number(const QString& field, qint64 value) {
  const int w = width(field);
  // Two digits per byte, and at least one byte when the width is unknown or zero.
  const int digits = 2 * (w < 1 ? 1 : w);
  QString hexText = QString::number(static_cast<quint64>(value), 16).rightJustified(digits, QLatin1Char('0'));
  // Padding never shortens, so this keeps the low digits of a value too big for the field: 300 is
  // "012c" in two bytes but "2c" in one. A negative value keeps its two's complement, -1 giving
  // "ffff" in two bytes.
  return hex(field, hexText.right(digits));
}

FieldWriter& FieldWriter::flag(const QString& field, bool on) {
  return number(field, on ? 1 : 0);
}

FieldWriter& FieldWriter::port(const QString& field, const QString& portHex) { return hex(field, portHex); }

FieldWriter& FieldWriter::extension(const QString& field, const QString& extension, const StationMappingTable* table,
                                    const QStringList& numberingPrograms, const log4cxx::LoggerPtr& log) {
  const QString ext = extension.trimmed();
  // An empty extension is a normal way to clear the port, so unlike an unknown one it is not
  // logged.
  if (ext.isEmpty()) return port(field, QStringLiteral("FFFF"));
  std::optional<QString> found = table ? table->getPortForExtension(ext, numberingPrograms) : std::nullopt;
  if (!found) {
    LOG4CXX_ERROR(log, "port not found");
    return port(field, QStringLiteral("FFFF"));
  }
  return port(field, found->toLower());
}

}  // namespace zvk
