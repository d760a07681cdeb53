#pragma once
// How a page reads and writes the data fields of its programs. A page names a program and
// a field; the width of every field it writes comes from the program layout, so no page
// states a length again.
//
//   FieldReader in(entry, prog);
//   in.expect(logger(), 3);                       // "ProgItem 1011:  not enough data fields"
//   if (auto name = in.text("01")) m_name->setText(*name);
//
//   FieldWriter w(out, prog);                     // out.item(prog).entry(entryNumber()) first
//   w.text("01", m_name->text()).number("02", m_box->currentIndex()).flag("03", m_on->isChecked());
//
// Readers answer nothing for a field the entry lacks and never read past a field's end.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <log4cxx/logger.h>
#include <optional>

#include "model/tree/FieldCount.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class PageFragment;
class StationMappingTable;

class FieldReader {
 public:
  FieldReader(ZVKProgEntryPtr entry, QString program);
  // The item's entry (the page's record), read under the item's program number.
  FieldReader(const ZVKProgItemPtr& item, const QString& entryNumber);

  const ZVKProgEntryPtr& entry() const { return m_entry; }
  const QString& program() const { return m_program; }
  bool hasEntry() const { return m_entry != nullptr; }
  // How many data fields the entry holds (0 without an entry).
  int count() const;
  // The field-count check, logged under the page's logger; true when the entry holds enough.
  bool expect(const log4cxx::LoggerPtr& log, int needed, FieldCountLevel level = FieldCountLevel::Error) const;

  bool has(const QString& field) const;
  std::optional<QByteArray> bytes(const QString& field) const;
  // Lower-case hexadecimal digits, two a byte.
  std::optional<QString> hex(const QString& field) const;
  // The bytes as one unsigned number, most significant first; nothing for an empty field or
  // one longer than eight bytes.
  std::optional<qint64> number(const QString& field) const;
  // One byte of the field; nothing past its end.
  std::optional<int> byteAt(const QString& field, int index) const;
  // The bytes up to the first zero byte, as Latin-1 text.
  std::optional<QString> text(const QString& field) const;
  // The bytes with blanks and zero bytes dropped at both ends, as Latin-1 text.
  std::optional<QString> trimmedText(const QString& field) const;
  // A station port: the first two bytes as four lower-case hex digits ("ffff": none);
  // nothing for a field shorter than two bytes.
  std::optional<QString> port(const QString& field) const;
  // The extension the numbering programs give the stored port; nothing for no port, a port
  // no station has, or an absent field.
  std::optional<QString> extension(const QString& field, const StationMappingTable* table,
                                   const QStringList& numberingPrograms) const;
  // The field as the model hands it out for display: the bytes up to the first zero byte as
  // Latin-1 text, with blanks and control characters (codes up to 32) dropped at both ends.
  std::optional<QString> shownText(const QString& field) const;

 private:
  ZVKProgEntryPtr m_entry;
  QString m_program;
};

// How the length attribute of a written field is spelled. Most programs keep the byte count
// in lower-case hex, as the fragment writes it by itself; a few keep two digits.
enum class LengthText { Computed, TwoDigitsLower, TwoDigitsUpper };

class FieldWriter {
 public:
  // Writes into the entry the fragment has open, as fields of `program`.
  FieldWriter(PageFragment& out, QString program, LengthText lengthText = LengthText::Computed);

  // The field's width in bytes from the program layout, or -1 when the layout lacks it.
  int width(const QString& field) const;
  const QString& program() const { return m_program; }

  // The hex digits as given; the length names the field's width.
  FieldWriter& hex(const QString& field, const QString& hex);
  // The text's bytes, cut to the field's width and padded with zero bytes.
  FieldWriter& text(const QString& field, const QString& text);
  // The number in the field's width, most significant byte first.
  FieldWriter& number(const QString& field, qint64 value);
  // 01 or 00.
  FieldWriter& flag(const QString& field, bool on);
  // Four hex digits of a station port ("FFFF" for none); the digits as given.
  FieldWriter& port(const QString& field, const QString& portHex);
  // The port of the extension typed (the numbering programs looked up in order): "FFFF" for
  // an empty text and, logged as "port not found", for an extension no station has.
  FieldWriter& extension(const QString& field, const QString& extension, const StationMappingTable* table,
                         const QStringList& numberingPrograms, const log4cxx::LoggerPtr& log);

 private:
  std::optional<QString> lengthFor(const QString& field, int bytes) const;

  PageFragment& m_out;
  QString m_program;
  LengthText m_lengthText;
};

}  // namespace zvk
