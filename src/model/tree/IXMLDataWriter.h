#pragma once
// What a tree node needs to write itself into a configuration file. The configuration-file
// object implements it; the nodes only open an element, write text and close it.
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <cstdint>

namespace zvk {

class IXMLDataWriter {
 public:
  virtual ~IXMLDataWriter() = default;
  // A start tag with the `name` attribute and the count `length` (written only when > 0).
  virtual bool writeXMLStart(const QString& tag, const QString& name, int length) = 0;
  // The same with the name as Latin-1 text (a node's number, written without a copy).
  virtual bool writeXMLStart(const QString& tag, QLatin1String name, int length) {
    return writeXMLStart(tag, QString(name), length);
  }
  virtual bool writeString(const QString& text) = 0;
  virtual bool writeXMLEnd(const QString& tag) = 0;
  // A whole Prog-data element: the field's number and byte count, then its bytes as
  // lower-case hexadecimal. The file writer streams it without texts made of the parts;
  // any other writer gets the three calls above.
  virtual bool writeDataField(QLatin1String number, const std::uint8_t* bytes, int size) {
    static const QString kTag = QStringLiteral("Prog-data");
    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size);
    const bool started = writeXMLStart(kTag, QString(number), size);
    const bool written = writeString(QString::fromLatin1(raw.toHex()));
    return writeXMLEnd(kTag) && started && written;
  }
  // While output is held, the writer keeps what it is given in memory and calls nothing
  // outside itself (no write to its file, no log), so that a node may format its values
  // straight from its own storage under its locks. False from a writer that cannot: the
  // node then copies its values out before writing them. Each hold that succeeded is
  // ended by releaseOutput, which writes what is due.
  virtual bool holdOutput() { return false; }
  virtual bool releaseOutput() { return true; }
};

}  // namespace zvk
