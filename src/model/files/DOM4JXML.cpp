/*
 * Reads XML into a pugixml tree, logs that tree and prints a tidied copy of it. Both parse
 * overloads end in parseBytes; the file overload opens the file, passes it on as a stream and adds
 * the systemId to the result. The printing side works on a deep copy, so the caller's document
 * stays as parsed. Parsing reports failure by throwing DocumentError, whereas dumpDocument logs
 * the error and returns false.
 */
#include "model/files/DOM4JXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <vector>

#include "utils/AtomicFile.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "DOM4JXML")

namespace zvk {

namespace {

// The default options would drop comments, processing instructions, the declaration and the
// doctype, which would then be absent from both the log and the dump.
constexpr unsigned kParseOptions = pugi::parse_full;

// Names come from the file: control characters are shown as '?' so that one node always
// gives one log line.
QString printable(const char* utf8) {
  QString s = QString::fromUtf8(utf8);
  for (QChar& c : s) {
    // A name holding an escaped line feed between "a" and "b" is logged as "a?b".
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'?';
  }
  return s;
}

void logElement(const pugi::xml_node& element) {
  // The test below asks whether the attribute exists, so an empty "name" is still logged as one.
  const pugi::xml_attribute name = element.attribute("name");
  if (name) {
    LOG4CXX_DEBUG(logger(),
                  "TreeWalk:  element " << printable(element.name()) << " name= " << printable(name.value()));
  } else {
    LOG4CXX_DEBUG(logger(), "TreeWalk: element " << printable(element.name()));
  }
}

// The kind and size of a node that is not an element; its content is not shown.
QString describe(const pugi::xml_node& node) {
  // Counts UTF-16 units after decoding, not bytes: "é" takes two bytes in UTF-8 but counts as one.
  const auto size = [&](const char* kind) {
    return QStringLiteral("%1, %2 characters")
        .arg(QLatin1String(kind))
        .arg(QString::fromUtf8(node.value()).size());
  };
  switch (node.type()) {
    case pugi::node_pcdata:
      return size("text");
    case pugi::node_cdata:
      return size("cdata");
    case pugi::node_comment:
      return size("comment");
    case pugi::node_pi:
      return QStringLiteral("processing instruction ") + printable(node.name());
    case pugi::node_declaration:
      return QStringLiteral("declaration");
    case pugi::node_doctype:
      return QStringLiteral("doctype");
    default:
      return QStringLiteral("other");
  }
}

class WalkLogger : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_element) {
      logElement(node);
    } else {
      LOG4CXX_DEBUG(logger(), "TreeWalk: node " << describe(node));
    }
    // Returning false would end the whole traversal, not just skip this node's children.
    return true;
  }
};

DOM4JXML::Document parseBytes(const QByteArray& bytes, const QString& what) {
  DOM4JXML::Document doc;
  const pugi::xml_parse_result result =
      doc.xml.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions);
  // Empty input fails here as well, because a document needs a root element.
  if (!result) {
    throw DocumentError(QStringLiteral("%1: %2 at offset %3")
                            .arg(what, QString::fromUtf8(result.description()))
                            .arg(result.offset)
                            .toStdString());
  }
  return doc;
}

class StringWriter : public pugi::xml_writer {
 public:
  QByteArray bytes;
  // pugixml hands over the output in chunks, so each call must append.
  void write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  }
};

}  // namespace

QString DOM4JXML::systemIdOf(const QString& file) {
  const QString native = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  QString path = native;
  path.replace(u'\\', u'/');
  if (!native.startsWith(QDir::separator())) path.prepend(u'/');
  return QStringLiteral("file://") + path;
}

DOM4JXML::Document DOM4JXML::parse(const QString& file) const {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    throw DocumentError((file + QStringLiteral(": ") + f.errorString()).toStdString());
  Document doc = parse(f);
  // Set afterwards because the stream overload knows no path and leaves it empty.
  doc.systemId = systemIdOf(file);
  return doc;
}

DOM4JXML::Document DOM4JXML::parse(QIODevice& in) const {
  const QString what = QStringLiteral("XML document");
  if (!in.isOpen() || !in.isReadable())
    throw DocumentError("XML document: the stream is not open for reading");
  // The extra byte tells a document of exactly the limit (67108864 bytes, accepted) from a larger
  // one without reading the rest. There is one read only, so a sequential device must already have
  // the whole text available. A failed read gives an empty array, which parseBytes rejects.
  const QByteArray bytes = in.read(MAX_DOCUMENT_BYTES + 1);
  if (bytes.size() > MAX_DOCUMENT_BYTES) {
    throw DocumentError(
        QStringLiteral("%1: larger than %2 bytes").arg(what).arg(MAX_DOCUMENT_BYTES).toStdString());
  }
  return parseBytes(bytes, what);
}

void DOM4JXML::treeWalk(const Document& document) const { treeWalk(document.xml.document_element()); }

void DOM4JXML::treeWalk(const pugi::xml_node& element) const {
  // A document without a root element arrives here as a null node.
  if (!element) return;
  // traverse visits only the nodes below its start, so the start is logged separately.
  logElement(element);
  // pugixml walks without recursion, so a deeply nested document cannot exhaust the stack.
  WalkLogger walker;
  // traverse is not a const method, but WalkLogger changes nothing in the tree.
  const_cast<pugi::xml_node&>(element).traverse(walker);
}

QByteArray DOM4JXML::prettyPrint(const Document& document) {
  pugi::xml_document copy;
  copy.reset(document.xml);
  // Trim every text; a text that is then empty goes.
  std::vector<pugi::xml_node> texts;
  // Texts are collected first and changed later, since removing a node during the traversal would
  // pull it from under the walker.
  struct Collect : pugi::xml_tree_walker {
    std::vector<pugi::xml_node>* out;
    bool for_each(pugi::xml_node& n) override {
      // CDATA sections are another node type and keep their blanks.
      if (n.type() == pugi::node_pcdata) out->push_back(n);
      return true;
    }
  } collect;
  collect.out = &texts;
  copy.traverse(collect);
  for (pugi::xml_node& t : texts) {
    // Only the ends are trimmed: "  a  b " becomes "a  b".
    const QByteArray trimmed = QByteArray(t.value()).trimmed();
    if (trimmed.isEmpty()) {
      t.parent().remove_child(t);
    } else {
      t.set_value(trimmed.constData());
    }
  }
  // One declaration naming the encoding actually written.
  for (pugi::xml_node n = copy.first_child(); n;) {
    // Taken before the removal, which invalidates `n`.
    const pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_declaration) copy.remove_child(n);
    n = next;
  }
  // XML allows the declaration only at the very start, hence prepend. With none present, save
  // would write its own, without an encoding.
  pugi::xml_node decl = copy.prepend_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";

  StringWriter writer;
  copy.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return writer.bytes;
}

bool DOM4JXML::dumpDocument(const Document& document) const {
  const QString path = QDir::current().filePath(DUMP_FILE_NAME);
  try {
    QString error;
    // prettyPrint runs inside the try block, so an exception while printing also ends as a logged
    // error and false.
    if (!writeFileAtomically(path, prettyPrint(document), &error)) {
      LOG4CXX_ERROR(logger(), "Cannot write " << path << ": " << error);
      return false;
    }
  } catch (const std::exception& e) {  // e.g. out of memory while printing a huge document
    LOG4CXX_ERROR(logger(), "Cannot write " << path << ": " << e.what());
    return false;
  }
  return true;
}

}  // namespace zvk
