/*
 * Collects a page's programs, entries and fields in nested vectors and turns them into one line of
 * XML. The building calls depend on order: each one appends to the most recently opened parent, so
 * item comes before entry and entry before data. They return the fragment itself, which allows
 * chaining. Both the real bytes and the log copy come from the same write routine, which differs
 * only in how it treats secret fields.
 */
#include "view/panes/PageFragment.h"

#include "model/tree/SecretFields.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "PageFragment")

namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

void open(QString& out, const char* tag, const QString& name, const QString& length) {
  out += u'<';
  out += QLatin1String(tag);
  out += QStringLiteral(" name=\"") + escaped(name) + QStringLiteral("\" length=\"") + escaped(length) +
         QStringLiteral("\">");
}

void close(QString& out, const char* tag) {
  out += QStringLiteral("</") + QLatin1String(tag) + u'>';
}

}  // namespace

PageFragment::PageFragment(const QString& groupName, std::optional<QString> length)
    : m_group(groupName), m_length(std::move(length)) {}

PageFragment& PageFragment::item(const QString& progNumber, std::optional<QString> length) {
  m_items.push_back(Item{progNumber, std::move(length), {}});
  return *this;
}

PageFragment& PageFragment::entry(const QString& entryNumber, std::optional<QString> length) {
  // Without an open program the entry is logged and dropped, yet the chain goes on; fields meant
  // for it are then refused by hexData as well.
  if (m_items.empty()) {
    LOG4CXX_ERROR(logger(), "Entry " << entryNumber << " written before its program");
    return *this;
  }
  m_items.back().entries.push_back(Entry{entryNumber, std::move(length), {}});
  return *this;
}

PageFragment& PageFragment::data(const QString& fieldNumber, const QByteArray& bytes,
                                 std::optional<QString> length) {
  // The bytes 0A FF become the text "0aff", so both kinds of field are stored alike.
  return hexData(fieldNumber, QString::fromLatin1(bytes.toHex()), std::move(length));
}

PageFragment& PageFragment::hexData(const QString& fieldNumber, const QString& hex, std::optional<QString> length) {
  if (m_items.empty() || m_items.back().entries.empty()) {
    LOG4CXX_ERROR(logger(), "Field " << fieldNumber << " written before its entry");
    return *this;
  }
  m_items.back().entries.back().fields.push_back(Field{fieldNumber, hex, std::move(length)});
  return *this;
}

namespace {
// A count as the lengths of a fragment write it: lower-case hexadecimal.
QString hexCount(std::size_t count) { return QString::number(static_cast<qulonglong>(count), 16); }
}  // namespace

QByteArray PageFragment::write(bool masked) const {
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Data-file>");
  // Only an absent length is replaced by the count; an empty text given by the page is written as
  // it is. Sixteen programs without a given length yield "10".
  open(out, "Prog-group", m_group, m_length.value_or(hexCount(m_items.size())));
  for (const Item& item : m_items) {
    open(out, "Prog-item", item.number, item.length.value_or(hexCount(item.entries.size())));
    for (const Entry& entry : item.entries) {
      open(out, "Prog-entry", entry.number, entry.length.value_or(hexCount(entry.fields.size())));
      for (const Field& field : entry.fields) {
        // Two digits make a byte, so "0a1b" gives 2.
        const int bytes = static_cast<int>(field.hex.size() / 2);
        open(out, "Prog-data", field.number, field.length.value_or(hexCount(static_cast<std::size_t>(bytes))));
        // Secrecy depends on program and field number together, and the mask is built from the
        // byte count, so the log still shows the field's size.
        if (masked && secrets::isSecretField(item.number, field.number))
          out += QString::fromLatin1(secrets::masked(bytes));
        else
          out += escaped(field.hex);
        close(out, "Prog-data");
      }
      close(out, "Prog-entry");
    }
    close(out, "Prog-item");
  }
  close(out, "Prog-group");
  close(out, "Data-file");
  return out.toUtf8();
}

}  // namespace zvk
