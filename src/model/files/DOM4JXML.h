#pragma once
// A small stand-alone tool for looking into an XML document such as a configuration file:
// it reads the document, logs its element tree at debug level and writes a pretty-printed
// copy to "XMLDump.xml" in the working folder. It holds no state.
//
// The walk logs element names and "name" attributes only; other nodes are described by
// kind and size, never by content, since configuration files carry passwords as data.
#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <stdexcept>

class QIODevice;

namespace zvk {

// A document that could not be opened, read or parsed.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DOM4JXML {
 public:
  // A parsed document and the identifier of where it came from.
  struct Document {
    pugi::xml_document xml;
    // "file://" + the absolute path with "/" separators ("file:///home/a.zvk",
    // "file:///C:/a.zvk"); empty for a document read from a stream.
    QString systemId;
  };

  // Documents larger than this are refused rather than read into memory.
  static constexpr qint64 MAX_DOCUMENT_BYTES = 64 * 1024 * 1024;
  static inline const QString DUMP_FILE_NAME = QStringLiteral("XMLDump.xml");

  DOM4JXML() = default;

  // Reads the named file. Throws DocumentError (with the reason) when it cannot be opened
  // or read, is too large, or is not well-formed XML.
  Document parse(const QString& file) const;
  // Reads the XML text of an open byte stream; throws DocumentError as above.
  Document parse(QIODevice& in) const;

  // treeWalk of the document's root element.
  void treeWalk(const Document& document) const;
  // Logs the element, then every node under it in document order, depth first.
  void treeWalk(const pugi::xml_node& element) const;

  // Writes the document, pretty-printed, to "XMLDump.xml" in the working folder, replacing
  // it atomically. A failure is logged and not passed on; the result says whether it worked.
  bool dumpDocument(const Document& document) const;
  // The pretty-printed text: UTF-8 declaration, two blanks per nesting level, "\n" after
  // each element, text trimmed.
  static QByteArray prettyPrint(const Document& document);

  // The document identifier of a file path.
  static QString systemIdOf(const QString& file);
};

}  // namespace zvk
