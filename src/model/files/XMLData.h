#pragma once
// Reads and writes the configuration of one telephone system as XML text: configuration
// files (".zvk"), model templates (".zvt") and the fragments in which a configuration page
// hands its values back to the database.
//
// Reading walks a document into the database's program tree, finding or creating every
// node it meets and replacing the bytes of every field the text holds, so a file overlays
// what the tree already has (its template). Input is parsed whole, and bounded in size and
// nesting, before anything of it reaches the tree; only a tree that nothing else sees yet
// may take a text in pieces (parseInPieces).
//
// Writing produces the file text itself: declaration, one element per line, line feeds,
// no indentation, lengths as lower-case hexadecimal. The text goes to a temporary file that
// replaces the target only when everything was written (see close()).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "model/files/ParseMemory.h"
#include "model/tree/IXMLDataWriter.h"
#include "model/tree/ZVKFwd.h"

class QIODevice;
class QSaveFile;

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace zvk {

// A structural fault met while walking a document into the tree (an element without a
// parent of the right kind, an element without a name). It ends the walk.
class XMLWalkError : public std::runtime_error {
 public:
  explicit XMLWalkError(const std::string& what) : std::runtime_error(what) {}
};

class XMLData : public IXMLDataWriter {
 public:
  // The element names of the format.
  static const QString kDataFile;
  static const QString kProgGroup;
  static const QString kProgItem;
  static const QString kProgEntry;
  static const QString kProgData;

  // Bounds on outside input. A configuration of the largest system is a few megabytes and
  // five elements deep.
  static constexpr qint64 kDefaultMaxInputSize = 64LL * 1024 * 1024;
  static constexpr int kDefaultMaxDepth = 16;
  // A save's text goes to the file in blocks of this size (and the disk is started on each
  // as the next is formatted): smaller blocks cost more processor time in the kernel than
  // they gain in overlap.
  static constexpr qsizetype kWriteBlock = 1024 * 1024;

  // Opens the named file for reading or, with forWriting, for writing. The file to write is
  // a temporary beside the target until close() succeeds. On failure returns null and sets
  // `error` to "Error: FileWriter could not access the file." or "Error: FileReader could
  // not access the file."; `reason`, when given, to the system's reason ("Permission
  // denied").
  static std::unique_ptr<XMLData> open(IZVKData* db, const QString& fileName, bool forWriting,
                                       QString* error = nullptr, QString* reason = nullptr);
  // An object without a file, for fragments given as text.
  explicit XMLData(IZVKData* db);
  ~XMLData() override;
  XMLData(const XMLData&) = delete;
  XMLData& operator=(const XMLData&) = delete;

  // ---- reading ----
  // Parses the named file (or the text) into the document. On failure logs the parse
  // failure, keeps no document and returns false.
  bool parse();
  // Reads the named file as parse() does. Where the text has the plain shape of a
  // configuration (one Data-file root holding Prog-group elements that hold Prog-item
  // elements, nothing between them but blanks and comments, UTF-8), only the root's and the
  // groups' start tags are parsed now, and the runs of programs one at a time as loadData
  // reaches them: the parser's memory then serves one run after another, where a whole
  // document takes fresh memory for every node. Any other text is parsed whole, as by
  // parse(). For a walk into a tree that nothing else sees yet: a fault in a later run is
  // only found once the runs before it are in the tree (see pieceUnparsed).
  bool parseInPieces();
  // The document holds the root and the groups alone, their programs still to be parsed as
  // the walk goes: it serves getSysType and loadData, and nothing else of a document's.
  bool inPieces() const { return static_cast<bool>(m_pieces); }
  // The last walk of a document in pieces stopped at a run that did not parse, or that
  // nests deeper than that walk goes: what it put into the tree is no walk of a parsed
  // document, and parse() tells the text's fault (or takes the text).
  bool pieceUnparsed() const { return m_pieceUnparsed; }
  bool parseStream(QIODevice* in);
  bool parseText(const QByteArray& text);
  bool hasDocument() const { return static_cast<bool>(m_doc); }
  // The whole document (not one in pieces) holds at least one Prog-item element.
  bool holdsPrograms() const;
  // The document's root is a "Data-file", as a configuration's is (in pieces too).
  bool isDataFile() const;
  // The programs of the catalogue that the last walk of the document met: none for another
  // kind of XML document, an empty configuration or one of programs this program does not know.
  int programsWalked() const { return m_programsWalked; }
  bool isForWriting() const { return m_forWriting; }
  // The text of the last parse failure (empty after a successful parse).
  QString parseError() const { return m_parseError; }
  void setMaxInputSize(qint64 bytes) { m_maxInputSize = bytes; }
  void setMaxDepth(int depth) { m_maxDepth = depth; }

  // The system type of the parsed document: the root's SysType (null when the attribute
  // is missing) for a "Data-file" root, "ZVK-40" for any other root; null without document.
  QString getSysType() const;
  // Walks the whole document into the tree. The caller holds the database's map locks.
  bool loadData(bool update);
  // The recursive walk of one element; throws XMLWalkError on a structural fault.
  bool loadElement(const pugi::xml_node& element, bool update);
  // Finds or creates the node an element stands for and pushes it; false (nothing pushed)
  // for an element name of no meaning. Throws XMLWalkError on a structural fault.
  bool handleElement(const QString& elementName, const QString& name, const QString& length);

  // While set, what the walk would tell listeners (an item finished loading, an entry
  // changed) is kept in order and told by runDeferredNotifications(), so that the caller
  // can release the tree's locks first.
  void setDeferNotifications(bool defer) { m_defer = defer; }
  // The database the walks read into: a parsed document may be walked into a tree other
  // than the one of the database that read it (a tree nothing else sees yet).
  void setDatabase(IZVKData* db) { m_db = db; }
  void runDeferredNotifications();
  // What was kept and not yet told, for the caller to tell later; nothing is kept after.
  std::vector<std::function<void()>> takeDeferredNotifications() { return std::exchange(m_deferred, {}); }

  // Drops the document and the stack. For a writer, finishes the file: flushes what is
  // buffered and renames the temporary over the target. Returns false when anything was
  // not written, in which case the target keeps its old content.
  bool close();

  QString getFileName() const { return m_fileName; }
  void setFileName(const QString& fileName) { m_fileName = fileName; }
  // The file's name without its folder.
  QString getLocalFileName() const;

  // ---- writing ----
  bool writeXMLPrefix();
  bool writeXMLStart(const QString& tag, const QString& name, int length) override;
  bool writeXMLStart(const QString& tag, QLatin1String name, int length) override;
  bool writeXMLStart(const QString& tag, const QString& sysType);
  bool writeXMLStart(const QString& tag);
  bool writeString(const QString& text) override;
  bool writeXMLEnd(const QString& tag) override;
  bool writeDataField(QLatin1String number, const std::uint8_t* bytes, int size) override;
  bool holdOutput() override;
  bool releaseOutput() override;
  // True until a write to the file failed.
  bool writeOk() const { return !m_writeFailed; }
  QString writeError() const { return m_writeError; }
  // Why the last walk into the tree stopped (a field without a name, a bad hexadecimal
  // value); empty when it did not.
  QString walkError() const { return m_walkError; }

  // ---- tag builders for page fragments; no line feed, nothing written ----
  // An absent (null) tag or length text is rendered "null".
  static QString startTag(const QString& tag);
  static QString startTag(const QString& tag, const QString& sysType);
  // `name` only when not empty; `length` always, as given.
  static QString startTag(const QString& tag, const QString& name, const QString& length);
  static QString endTag(const QString& tag);

  // ---- partial import (the caller holds the database's map locks) ----
  // Whole programs: every Prog-item of each number, at any depth.
  bool importData(const QStringList& progNumbers);
  bool importData(const QString& progNumber) { return importData(QStringList{progNumber}); }
  // One entry, or one field of one entry, of each listed program.
  bool importEntryData(const QStringList& progNumbers, const QString& entryNumber);
  bool importFieldData(const QStringList& progNumbers, const QString& entryNumber, const QString& fieldNumber);
  // The listed programs the parsed document lacks (or whose entry, or field of that entry,
  // it lacks when those are given), in list order; checked before an import changes anything.
  QStringList missingPrograms(const QStringList& progNumbers, const QString& entryNumber = QString(),
                              const QString& fieldNumber = QString()) const;
  bool updateData(const pugi::xml_node& element, const QString& progNumber);
  bool updateDataEntry(const pugi::xml_node& element, const QString& progNumber, const QString& entryNumber);
  bool updateDataField(const pugi::xml_node& element, const QString& progNumber, const QString& entryNumber,
                       const QString& fieldNumber);

 private:
  XMLData(IZVKData* db, const QString& fileName, bool forWriting);

  // What one level of the walk stands for.
  struct Marker {};  // the Data-file root
  struct Skip {};    // an element whose content is not loaded
  using StackNode = std::variant<Marker, Skip, ZVKProgGroupPtr, ZVKProgItemPtr, ZVKProgEntryPtr, ZVKDataFieldPtr>;

  bool readFile(parsememory::Text* text);
  bool parseBuffer(parsememory::Text text);
  // The walk of a document parsed in pieces: each run parsed into memory the run before
  // it gave back, and walked as the whole document's walk would walk its elements.
  bool loadPieces(bool update);
  bool parseBytes(const QByteArray& bytes);
  bool failParse(const QString& text);
  bool checkDepth();
  void push(StackNode node) { m_stack.push_back(std::move(node)); }
  void pop();
  template <typename T>
  T top() const;
  template <typename T>
  const T* topRef() const;

  enum class Kind : int;
  // An attribute's value as the document holds it (null when missing), made text only
  // when asked: most elements are matched by the raw value alone.
  class Attr {
   public:
    explicit Attr(const char* raw = nullptr) : m_raw(raw) {}
    Attr(const char* raw, const QString& text) : m_raw(raw), m_text(text), m_made(true) {}
    const char* raw() const { return m_raw; }
    bool isEmpty() const { return !m_raw || !*m_raw; }
    const QString& text() const {
      if (!m_made) {
        m_text = m_raw ? QString::fromUtf8(m_raw) : QString();
        m_made = true;
      }
      return m_text;
    }

   private:
    const char* m_raw;
    mutable QString m_text;
    mutable bool m_made = false;
  };
  static Kind kindOf(const char* name);
  QString intern(const char* raw);
  bool handle(Kind kind, const Attr& name, const Attr& length);
  bool handleProgItem(const QString& number);
  bool handleProgEntry(const Attr& number);
  bool handleProgData(const Attr& number, const Attr& length);
  // declared: the entry element's own length text (its count of fields, hexadecimal), or null.
  pugi::xml_node loadFields(ZVKProgEntry& entry, pugi::xml_node child, bool update, bool& ok,
                            const char* declared = nullptr);
  void notify(std::function<void()> task);
  bool walkGuarded(const pugi::xml_node& element, bool update, size_t stackDepth);
  bool pushGroupOf(const pugi::xml_node& element, const QString& progNumber, const char* what);

  enum class Select { Program, Entry, Field };
  // The document's Prog-item elements named `number` (as UTF-8), at any depth, in document
  // order: what "//Prog-item[@name = $prog]" selects.
  std::vector<pugi::xml_node> programElements(const QByteArray& number) const;
  bool importSelected(Select kind, const QStringList& progNumbers, const QString& entryNumber,
                      const QString& fieldNumber);

  // Room for `size` more bytes at the end of the buffer, and the end of what was written
  // into it (the rest is given back); finish() flushes a full buffer.
  char* extend(qsizetype size);
  bool finish(const char* end);
  static char* endStartTag(char* out, const QString& tag);
  // A start tag with a name attribute (left out when the name is empty) and a count.
  template <typename Char>
  bool writeNamedStart(const QString& tag, const Char* name, qsizetype size, int length);
  bool flushBuffer();

  IZVKData* m_db;
  QString m_fileName;
  bool m_forWriting = false;
  std::unique_ptr<QSaveFile> m_out;
  std::unique_ptr<char[]> m_buffer;  // the text not yet written, kept from open to close
  qsizetype m_capacity = 0;
  qsizetype m_used = 0;
  qsizetype m_flushed = 0;  // bytes written to the file so far
  bool m_writeFailed = false;
  int m_holds = 0;  // holdOutput calls not yet released: no block goes out meanwhile
  QString m_writeError;
  parsememory::Text m_source;  // the parsed text; the document points into it
  std::unique_ptr<pugi::xml_document> m_doc;
  struct Pieces;
  std::unique_ptr<Pieces> m_pieces;  // the runs still to parse of a document in pieces
  struct ProgramIndex;
  // The document's programs by name, made at the first search of the document and gone
  // with it.
  mutable std::unique_ptr<ProgramIndex> m_programIndex;
  bool m_pieceUnparsed = false;
  int m_depth = 0;       // how many elements the walk is within
  int m_depthLimit = 0;  // while a document in pieces is walked: how many it may be within
  QString m_parseError;
  QString m_walkError;
  qint64 m_maxInputSize = kDefaultMaxInputSize;
  int m_maxDepth = kDefaultMaxDepth;
  std::vector<StackNode> m_stack;
  ZVKProgItemPtr m_entriesOf;      // the item whose entries the walk is in
  bool m_skipHighEntries = false;  // that item is a ZVK-40's program 1313
  int m_unknownPrograms = 0;       // programs of the walk no group of the catalogue lists
  int m_programsWalked = 0;        // programs of the walk that it took
  void logUnknownPrograms();
  static constexpr int kInternBits = 8;
  struct InternSlot {
    quint64 key = 0;
    QString text;
  };
  std::unique_ptr<InternSlot[]> m_interned{new InternSlot[1 << kInternBits]};
  bool m_debug = false;  // debug logging enabled, read once per walk
  bool m_defer = false;
  std::vector<std::function<void()>> m_deferred;
};

}  // namespace zvk
