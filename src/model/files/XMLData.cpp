#include "model/files/XMLData.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <optional>
#include <utility>
#include <type_traits>
#include <unordered_map>
#if defined(__linux__)
#include <fcntl.h>
#endif
#include <pugixml.hpp>

#include "model/IZVKData.h"
#include "model/tree/NumberFormatError.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/SecretFields.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/AtomicFile.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "XMLData")

namespace zvk {

const QString XMLData::kDataFile = QStringLiteral("Data-file");
const QString XMLData::kProgGroup = QStringLiteral("Prog-group");
const QString XMLData::kProgItem = QStringLiteral("Prog-item");
const QString XMLData::kProgEntry = QStringLiteral("Prog-entry");
const QString XMLData::kProgData = QStringLiteral("Prog-data");

namespace {

const ZVKDataFieldPtr kNoField;
constexpr qsizetype kFlushAt = XMLData::kWriteBlock;
// Room above a block for the element that fills it.
constexpr qsizetype kFlushSlack = 64 * 1024;
constexpr char kHexDigits[] = "0123456789abcdef";
// Each byte's two lower-case hexadecimal digits, written as one copy.
struct HexPairs {
  char text[256][2];
  constexpr HexPairs() : text() {
    for (int b = 0; b < 256; ++b) {
      text[b][0] = kHexDigits[b >> 4];
      text[b][1] = kHexDigits[b & 0xf];
    }
  }
};
constexpr HexPairs kHexPairs;
constexpr const char* kNoDocument = "Must parse the xml file into a Document before calling loadData";
const char* const kReaderError = "Error: FileReader could not access the file.";
const char* const kWriterError = "Error: FileWriter could not access the file.";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The text of a node without the white space around it.
QString trimmedText(const char* value) {
  const char* begin = value;
  const char* end = value + std::strlen(value);
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  return QString::fromUtf8(begin, end - begin);
}

// A text of plain ASCII as it stands in the document; none for a text with any other
// character.
QLatin1String asciiOrNull(const char* value) {
  const char* end = value;
  for (; *end; ++end)
    if (static_cast<unsigned char>(*end) >= 0x80) return QLatin1String();
  return QLatin1String(value, end - value);
}

// The same for a text of plain ASCII (the usual field value), as it stands in the
// document; none for a text with any other character.
QLatin1String trimmedAscii(const char* value) {
  const char* begin = value;
  while (isBlank(*begin)) ++begin;
  const char* end = begin;
  for (; *end; ++end)
    if (static_cast<unsigned char>(*end) >= 0x80) return QLatin1String();
  while (end > begin && isBlank(end[-1])) --end;
  return QLatin1String(begin, end - begin);
}

QString attribute(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? QString::fromUtf8(a.value()) : QString();
}

}  // namespace

enum class XMLData::Kind : int { Other, DataFile, ProgGroup, ProgItem, ProgEntry, ProgData };

namespace {

// Whether the zero-terminated text is this word: compared in line, byte by byte with the
// word's own terminating zero, stopping at the first difference (so never reading past the
// text's end). Names are matched once per element; a library call each was noticeable.
template <size_t N>
bool isWord(const char* text, const char (&word)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (text[i] != word[i]) return false;
  return true;
}

// The values of the first "name" and "length" attributes of an element (null when missing),
// in one pass over its attributes that ends once both are found.
void nameAndLength(const pugi::xml_node& element, const char** name, const char** length) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    if (!*name && isWord(n, "name"))
      *name = a.value();
    else if (!*length && isWord(n, "length"))
      *length = a.value();
    else
      continue;
    if (*name && *length) break;
  }
}

}  // namespace

XMLData::Kind XMLData::kindOf(const char* name) {
  if (name[0] == 'P' && name[1] == 'r' && name[2] == 'o' && name[3] == 'g' && name[4] == '-') {
    const char* rest = name + 5;
    switch (rest[0]) {
      case 'd': return isWord(rest, "data") ? Kind::ProgData : Kind::Other;
      case 'e': return isWord(rest, "entry") ? Kind::ProgEntry : Kind::Other;
      case 'i': return isWord(rest, "item") ? Kind::ProgItem : Kind::Other;
      case 'g': return isWord(rest, "group") ? Kind::ProgGroup : Kind::Other;
      default: return Kind::Other;
    }
  }
  return isWord(name, "Data-file") ? Kind::DataFile : Kind::Other;
}

// Numbers and lengths are a few characters from a small set ("0000", "01", "0a"): each
// becomes a text once, kept in a small direct-mapped table, rather than once per element.
QString XMLData::intern(const char* raw) {
  const size_t size = std::strlen(raw);
  if (size > 7) return QString::fromUtf8(raw, static_cast<qsizetype>(size));
  quint64 key = size;
  std::memcpy(reinterpret_cast<char*>(&key) + 1, raw, size);
  InternSlot& slot = m_interned[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kInternBits)];
  if (slot.key != key || slot.text.isNull()) {
    slot.key = key;
    slot.text = QString::fromUtf8(raw, static_cast<qsizetype>(size));
  }
  return slot.text;
}


namespace {

bool named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

bool isText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

QString attributesText(const pugi::xml_node& node) {
  QString out;
  for (const pugi::xml_attribute& a : node.attributes())
    out += u' ' + QString::fromUtf8(a.name()) + u'=' + QString::fromUtf8(a.value());
  return out;
}

// Programs with one entry per port: a changed entry tells its listeners (the port pages)
// at once.
bool isPerPortProgram(const QString& progNumber) {
  bool ok = false;
  const int n = progNumber.toInt(&ok, 10);
  if (!ok) return false;
  // 2318 (a department group's greeting schedules) is a record program like 2311-2317:
  // without it a Default of its page changed the configuration but never redrew it.
  static constexpr int kRanges[][2] = {{1200, 1213}, {2101, 2318}, {2401, 2402},
                                       {3101, 3201}, {3511, 3562}, {4211, 4231}};
  for (const auto& r : kRanges)
    if (n >= r[0] && n <= r[1]) return true;
  return false;
}

// The field's text as it may appear in a log line.
QString loggable(const ZVKDataField* field, const QString& hexText) {
  return field && field->isSecret() ? QString::fromLatin1(secrets::masked(static_cast<int>((hexText.size() + 1) / 2))) : hexText;
}

bool needsEscape(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '&' || u == '<' || u == '>' || u == '"') return true;
  }
  return false;
}

QString escaped(const QString& text) {
  if (!needsEscape(text)) return text;
  QString out;
  out.reserve(text.size() + 16);
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      default: out += c;
    }
  }
  return out;
}

QString orNull(const QString& text) { return text.isNull() ? QStringLiteral("null") : text; }

}  // namespace

// ---------------------------------------------------------------- construction

namespace {

// Default options: no DTD processing, no entity expansion beyond the predefined ones, line
// ends normalised, white-space-only text dropped. An element's leading text is kept as the
// element's value rather than as a node of its own: a file is mostly fields of one value
// each, and this halves the nodes to build and walk.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// The walk of a document in pieces went deeper than a whole parse lets a document go.
struct NestedTooDeep {};

// A run of whole Prog-item elements of one group, as offsets into the text.
struct PieceRun {
  size_t begin;
  size_t size;
};

// How a text of the plain shape is parsed in pieces: a skeleton document (the text up to
// the root's start tag and from its end tag on, as they stand, and each group's start tag as
// an empty element between), and each group's runs of programs, in the order of the groups.
struct PiecePlan {
  std::string skeleton;
  std::vector<std::vector<PieceRun>> groups;
};

// The text a run gathers before the next program starts a new one: large enough that a
// run's parse costs little beside its walk, small enough that its nodes stay few (a program
// larger than this is a run of its own).
constexpr size_t kPieceRunBytes = 128 * 1024;

// White space as the parser knows it (a whole parse drops text of nothing else).
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool allBlank(const char* from, const char* to) {
  for (; from < to; ++from)
    if (!isXmlSpace(*from)) return false;
  return true;
}

// Whether the tag's name, from `name` on, is `word` itself.
bool tagNameIs(const char* name, const char* end, std::string_view word) {
  if (static_cast<size_t>(end - name) <= word.size() || std::memcmp(name, word.data(), word.size()) != 0) return false;
  const char next = name[word.size()];
  return isXmlSpace(next) || next == '/' || next == '>';
}

// Whether an end tag's text between "</" and '>' is `word`, blanks allowed after it.
bool endTagIs(const char* name, const char* close, std::string_view word) {
  return static_cast<size_t>(close - name) >= word.size() && std::memcmp(name, word.data(), word.size()) == 0 &&
         allBlank(name + word.size(), close);
}

// Just past the first `terminator` from `from` on, or null where the text ends first.
const char* skipPast(const char* from, const char* end, std::string_view terminator) {
  for (const char* p = from; p + terminator.size() <= end; ++p)
    if (*p == terminator.front() && std::memcmp(p, terminator.data(), terminator.size()) == 0) return p + terminator.size();
  return nullptr;
}

// A start tag read from `from` (just after its '<') to its end, past quoted values (which may
// hold '>' or "/>"): just past its '>', or null where the text ends first; `closed` tells an
// empty element.
inline const char* startTagEnd(const char* from, const char* end, bool* closed) {
  char quote = 0;
  for (const char* p = from; p < end; ++p) {
    if (quote) {
      if (*p == quote) quote = 0;
    } else if (*p == '"' || *p == '\'') {
      quote = *p;
    } else if (*p == '>') {
      *closed = *(p - 1) == '/';
      return p + 1;
    }
  }
  return nullptr;
}

// Just past the first end tag of a program from `from` on, or null. What a program holds is
// not read for its tags: the run's parse tells whether that end tag is where the program
// ends, since one anywhere else (in a comment, a value, a program within the program) leaves
// a run that does not parse.
const char* programEnd(const char* from, const char* end) {
  static constexpr std::string_view kEndTag = "</Prog-item";
  static const std::boyer_moore_horspool_searcher search(kEndTag.begin(), kEndTag.end());
  for (const char* p = from;;) {
    p = std::search(p, end, search);
    if (p == end) return nullptr;
    p += kEndTag.size();
    if (p < end && !isXmlSpace(*p) && *p != '>') continue;
    while (p < end && isXmlSpace(*p)) ++p;
    if (p < end && *p == '>') return p + 1;
  }
}

// The plan of a text of the plain shape of a configuration, read from its tags as
// deepestByTags reads them, or nothing for any other text (or for a bound on nesting so
// small that the programs themselves, at level 2 of the document, come near it): one Data-file root whose
// children are Prog-group elements whose children are Prog-item elements, with nothing
// between those tags but blanks and comments, no CDATA section, document type or
// processing instruction inside the root but in the programs, and no zero byte. The
// skeleton keeps the text before the root and after it as they stand, so that its parse
// judges them (and the encoding) as a whole parse would; what the programs hold, and how
// deep it nests, is for the parse and the walk of each run to judge. The text is only read.
std::optional<PiecePlan> planPieces(const char* text, size_t size, int maxDepth) {
  // A zero byte ends the text for the parser, wherever it stands; the plan reads past it.
  if (maxDepth <= 3 || size < 2 || !(text[0] == '<' || isXmlSpace(text[0])) || std::memchr(text, 0, size))
    return std::nullopt;
  const char* const end = text + size;
  PiecePlan plan;
  int open = 0;
  bool rootSeen = false;
  bool rootClosed = false;
  const char* rootEnd = nullptr;  // the root's end tag
  const char* runBegin = nullptr;  // the run of programs being gathered
  const char* runEnd = nullptr;
  const auto closeRun = [&] {
    if (runBegin) plan.groups.back().push_back({static_cast<size_t>(runBegin - text), static_cast<size_t>(runEnd - runBegin)});
    runBegin = nullptr;
  };
  const char* textFrom = text;  // where the text since the last markup begins
  const char* p = text;
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
    if (open <= 2 && !allBlank(textFrom, p)) return std::nullopt;
    const char* const tag = p;
    if (++p == end) return std::nullopt;
    if (*p == '/') {
      const char* const name = p + 1;
      p = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
      if (!p || --open < 0) return std::nullopt;
      if (open == 1) {
        if (!endTagIs(name, p, "Prog-group")) return std::nullopt;
        closeRun();
      } else if (open == 0) {
        if (!endTagIs(name, p, "Data-file")) return std::nullopt;
        rootClosed = true;
        rootEnd = tag;
      }
      textFrom = ++p;
      continue;
    }
    if (*p == '?') {  // before or after the root only
      if (open != 0 || !(p = skipPast(p, end, "?>"))) return std::nullopt;
      textFrom = p;
      continue;
    }
    if (*p == '!') {
      if (end - p < 3 || p[1] != '-' || p[2] != '-' || !(p = skipPast(p + 3, end, "-->"))) return std::nullopt;
      textFrom = p;
      continue;
    }
    bool closed = false;
    if (!(p = startTagEnd(p, end, &closed))) return std::nullopt;
    if (open == 0) {
      if (rootSeen || closed || !tagNameIs(tag + 1, end, "Data-file")) return std::nullopt;
      rootSeen = true;
      plan.skeleton.append(text, static_cast<size_t>(p - text));
    } else if (open == 1) {
      if (!tagNameIs(tag + 1, end, "Prog-group")) return std::nullopt;
      plan.groups.emplace_back();
      plan.skeleton.append(tag, static_cast<size_t>(p - tag - (closed ? 0 : 1)));
      if (!closed) plan.skeleton.append("/>");
    } else if (open == 2) {
      if (!tagNameIs(tag + 1, end, "Prog-item")) return std::nullopt;
      if (runBegin && static_cast<size_t>(runEnd - runBegin) >= kPieceRunBytes) closeRun();
      if (!runBegin) runBegin = tag;
      if (!closed && !(p = programEnd(p, end))) return std::nullopt;
      runEnd = p;
      textFrom = p;
      continue;
    }
    if (!closed) ++open;
    textFrom = p;
  }
  if (!rootClosed || open != 0 || !allBlank(textFrom, end)) return std::nullopt;
  plan.skeleton.append(rootEnd, static_cast<size_t>(end - rootEnd));
  return plan;
}

}  // namespace

struct XMLData::Pieces {
  PiecePlan plan;
};

// Each name of a Prog-item element the document holds, as the document holds it, with its
// elements in document order.
struct XMLData::ProgramIndex {
  std::unordered_map<std::string_view, std::vector<pugi::xml_node>> items;
};

XMLData::XMLData(IZVKData* db) : m_db(db) {}

XMLData::XMLData(IZVKData* db, const QString& fileName, bool forWriting)
    : m_db(db), m_fileName(fileName), m_forWriting(forWriting) {}

XMLData::~XMLData() = default;  // an unfinished file is discarded by QSaveFile

std::unique_ptr<XMLData> XMLData::open(IZVKData* db, const QString& fileName, bool forWriting, QString* error,
                                       QString* reason) {
  std::unique_ptr<XMLData> x(new XMLData(db, fileName, forWriting));
  if (forWriting) {
    x->m_out = std::make_unique<QSaveFile>(fileName);
    // Unbuffered: the object buffers itself and hands the file large blocks.
    if (fileName.isEmpty() || !x->m_out->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
      LOG4CXX_ERROR(logger(), "Cannot write " << fileName << ": " << x->m_out->errorString());
      if (error) *error = QString::fromLatin1(kWriterError);
      if (reason) *reason = x->m_out->errorString();
      return nullptr;
    }
    x->m_buffer.reset(new char[kFlushAt + kFlushSlack]);
    x->m_capacity = kFlushAt + kFlushSlack;
  } else {
    QFile probe(fileName);
    if (fileName.isEmpty() || !probe.open(QIODevice::ReadOnly)) {
      LOG4CXX_ERROR(logger(), "Cannot read " << fileName << ": " << probe.errorString());
      if (error) *error = QString::fromLatin1(kReaderError);
      if (reason) *reason = probe.errorString();
      return nullptr;
    }
  }
  return x;
}

QString XMLData::getLocalFileName() const { return m_fileName.isNull() ? QString() : QFileInfo(m_fileName).fileName(); }

bool XMLData::close() {
  bool ok = true;
  if (m_out) {
    if (!m_writeFailed) flushBuffer();
    if (m_writeFailed) {
      m_out->cancelWriting();
      ok = false;
    } else if (!m_out->commit()) {
      m_writeFailed = true;
      m_writeError = m_out->errorString();
      LOG4CXX_ERROR(logger(), "Could not finish " << m_fileName << ": " << m_writeError);
      ok = false;
    }
    m_out.reset();
  }
  m_buffer.reset();
  m_capacity = m_used = 0;
  m_doc.reset();
  m_programIndex.reset();
  m_pieces.reset();
  m_source = parsememory::Text();
  m_stack.clear();
  runDeferredNotifications();  // nothing told is lost, even when the caller forgot
  return ok;
}

// ---------------------------------------------------------------- parsing

bool XMLData::failParse(const QString& text) {
  m_source = parsememory::Text();
  m_parseError = text;
  LOG4CXX_ERROR(logger(), "XML parse failure: " << text);
  return false;
}

bool XMLData::parse() {
  LOG4CXX_DEBUG(logger(), "Begin Parse of XML");
  parsememory::Text text;
  if (!readFile(&text)) return false;
  return parseBuffer(std::move(text));
}

bool XMLData::readFile(parsememory::Text* out) {
  m_doc.reset();
  m_programIndex.reset();
  m_pieces.reset();
  m_pieceUnparsed = false;
  QFile file(m_fileName);
  if (m_fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
    return failParse(QStringLiteral("cannot read ") + m_fileName + QStringLiteral(": ") + file.errorString());
  const auto tooLarge = [this] { return QStringLiteral("the file is larger than %1 bytes").arg(m_maxInputSize); };
  const auto noMemory = [this] { return failParse(QStringLiteral("cannot read ") + m_fileName + QStringLiteral(": out of memory")); };
  if (file.size() > m_maxInputSize) return failParse(tooLarge());
  // Read into a text kept from an earlier parse where one is large enough (a file the
  // size of its template, most often): fresh memory would cost a page fault a page.
  parsememory::Text text(file.isSequential() ? 0 : static_cast<size_t>(file.size()));
  if (!text.ok()) return noMemory();
  if (text.size() > 0) {
    const qint64 got = file.read(text.data(), static_cast<qint64>(text.size()));
    if (got < 0) return failParse(QStringLiteral("cannot read ") + m_fileName + QStringLiteral(": ") + file.errorString());
    text.truncate(static_cast<size_t>(got));
  }
  // Whatever follows (a file that grew, a device without a size) is read up to one byte
  // past the bound, so it is still refused.
  QByteArray more;
  const qint64 had = static_cast<qint64>(text.size());
  while (had + more.size() <= m_maxInputSize) {
    const QByteArray chunk = file.read(std::min<qint64>(64 * 1024, m_maxInputSize + 1 - had - more.size()));
    if (chunk.isEmpty()) break;
    more += chunk;
  }
  if (had + more.size() > m_maxInputSize) return failParse(tooLarge());
  if (!more.isEmpty()) {
    parsememory::Text whole(static_cast<size_t>(had + more.size()));
    if (!whole.ok()) return noMemory();
    if (had > 0) std::memcpy(whole.data(), text.data(), text.size());  // a device's text has none
    std::memcpy(whole.data() + had, more.constData(), static_cast<size_t>(more.size()));
    text = std::move(whole);
  }
  *out = std::move(text);
  return true;
}

bool XMLData::parseBytes(const QByteArray& bytes) {
  parsememory::Text text(static_cast<size_t>(bytes.size()));
  if (!text.ok()) return failParse(QStringLiteral("out of memory"));
  if (!bytes.isEmpty()) std::memcpy(text.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
  return parseBuffer(std::move(text));
}

bool XMLData::parseStream(QIODevice* in) {
  LOG4CXX_DEBUG(logger(), "Begin Parse of XML");
  m_doc.reset();
  m_programIndex.reset();
  if (!in || !in->isReadable()) return failParse(QStringLiteral("no readable stream"));
  QByteArray bytes;
  while (bytes.size() <= m_maxInputSize) {
    const QByteArray chunk = in->read(std::min<qint64>(64 * 1024, m_maxInputSize + 1 - bytes.size()));
    if (chunk.isEmpty()) break;  // end of the stream, or nothing more without waiting
    bytes += chunk;
  }
  if (bytes.size() > m_maxInputSize)
    return failParse(QStringLiteral("the text is larger than %1 bytes").arg(m_maxInputSize));
  return parseBytes(bytes);
}

bool XMLData::parseText(const QByteArray& text) {
  LOG4CXX_DEBUG(logger(), "Begin Parse of XML");
  m_doc.reset();
  m_programIndex.reset();
  if (text.size() > m_maxInputSize)
    return failParse(QStringLiteral("the text is larger than %1 bytes").arg(m_maxInputSize));
  return parseBytes(text);
}

namespace {

// Whether no node of the document lies `maxDepth` or more levels below it, the document's
// own children being at level 0 and an element's own value standing for a text node one
// level below the element. Only the nodes that could reach the bound are looked at closely.
bool withinDepth(pugi::xml_document& doc, int maxDepth) {
  if (maxDepth < 1) return false;
  struct DepthCheck : pugi::xml_tree_walker {
    explicit DepthCheck(int max) : maxDepth(max) {}
    bool for_each(pugi::xml_node& node) override {
      const int d = depth();
      if (d < maxDepth - 1) return true;
      return d + (node.type() == pugi::node_element && *node.value() ? 1 : 0) < maxDepth;
    }
    int maxDepth;
  } check(maxDepth);
  return doc.traverse(check);
}

// The deepest level a node of the text could take once parsed, counted from its tags alone
// before the parse (which writes into the text), or nothing where the count cannot follow
// the text: a CDATA section or document type (anything after "<!" but a comment), markup
// still open where the text ends, an end tag with no start, text in two- or four-byte
// units. It never falls below what withinDepth measures of the parsed document, since every
// element is counted at the level its value would take, and is never more than one above
// it. The count reads the text once, in order, where walking the parsed nodes again costs
// several times as much: the walk is left to the texts that come near the bound.
std::optional<int> deepestByTags(const char* text, size_t size) {
  if (size >= 2 && (text[0] == 0 || text[1] == 0 || static_cast<unsigned char>(text[0]) >= 0xFE)) return std::nullopt;
  const char* const end = text + size;
  int open = 0;
  int deepest = 0;
  const char* p = text;
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
    ++p;
    if (p == end) return std::nullopt;
    if (*p == '/') {
      p = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
      if (!p || --open < 0) return std::nullopt;
      ++p;
      continue;
    }
    if (*p == '?') {  // a processing instruction or the declaration: no node
      if (!(p = skipPast(p, end, "?>"))) return std::nullopt;
      continue;
    }
    if (*p == '!') {  // a comment makes no node; anything else of this kind is left to the walk
      if (end - p < 3 || p[1] != '-' || p[2] != '-' || !(p = skipPast(p + 3, end, "-->"))) return std::nullopt;
      continue;
    }
    bool closed = false;
    if (!(p = startTagEnd(p, end, &closed))) return std::nullopt;
    deepest = std::max(deepest, open + 1);
    if (!closed) ++open;
  }
  return deepest;
}

}  // namespace

bool XMLData::parseBuffer(parsememory::Text text) {
  parsememory::install();
  m_pieces.reset();
  auto doc = std::make_unique<pugi::xml_document>();
  // The document keeps pointing into the text, which is kept with it.
  m_source = std::move(text);
  // An empty file's text may have no storage at all, which the count's searches must not
  // be given even for no bytes.
  const std::optional<int> deepest = m_source.size() > 0 ? deepestByTags(m_source.data(), m_source.size()) : 0;
  const pugi::xml_parse_result result =
      doc->load_buffer_inplace(m_source.data(), m_source.size(), kParseOptions, pugi::encoding_auto);
  if (!result)
    return failParse(QString::fromLatin1(result.description()) + QStringLiteral(" at offset %1").arg(result.offset));
  int roots = 0;
  for (pugi::xml_node node = doc->first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_element) ++roots;
  if (roots != 1) return failParse(roots ? QStringLiteral("more than one root element") : QStringLiteral("no root element"));
  // The walk recurses once per level: refuse deep nesting before it starts.
  if (!(deepest && *deepest < m_maxDepth) && !withinDepth(*doc, m_maxDepth))
    return failParse(QStringLiteral("elements nested deeper than %1 levels").arg(m_maxDepth));
  m_doc = std::move(doc);
  m_programIndex.reset();
  m_parseError.clear();
  LOG4CXX_DEBUG(logger(), "Parse complete");
  return true;
}

bool XMLData::parseInPieces() {
  // The whole walk's debug trace tells of every element it meets, the root's and the
  // groups' among them, with their counts of nodes.
  if (logger()->isDebugEnabled()) return parse();
  parsememory::Text text;
  if (!readFile(&text)) return false;
  std::optional<PiecePlan> plan = planPieces(text.data(), text.size(), m_maxDepth);
  if (!plan) return parseBuffer(std::move(text));
  parsememory::install();
  auto skeleton = std::make_unique<pugi::xml_document>();
  // The runs are parsed as UTF-8: a text the parser reads in another encoding is parsed whole.
  const pugi::xml_parse_result result =
      skeleton->load_buffer(plan->skeleton.data(), plan->skeleton.size(), kParseOptions, pugi::encoding_auto);
  if (!result || result.encoding != pugi::encoding_utf8) return parseBuffer(std::move(text));
  std::size_t groups = 0;
  for (pugi::xml_node group = skeleton->document_element().first_child(); group; group = group.next_sibling()) ++groups;
  if (groups != plan->groups.size()) return parseBuffer(std::move(text));
  m_source = std::move(text);
  m_doc = std::move(skeleton);
  m_programIndex.reset();
  m_pieces = std::make_unique<Pieces>(Pieces{std::move(*plan)});
  m_parseError.clear();
  return true;
}

bool XMLData::loadPieces(bool update) {
  m_unknownPrograms = 0;
  m_programsWalked = 0;
  m_walkError.clear();
  m_pieceUnparsed = false;
  const size_t stackDepth = m_stack.size();
  bool ok = true;
  // A structural fault ends the walk, as it ends the whole walk; the runs after it are
  // still parsed, so that the walk's failure is only told of a text a whole parse takes.
  bool walking = true;
  const auto walkStopped = [&](const XMLWalkError& e) {
    LOG4CXX_ERROR(logger(), "LoadElement error: " << e.what());
    m_walkError = QString::fromStdString(e.what());
    ok = false;
    walking = false;
  };
  bool rootHandled = false;
  // The programs stand at level 2 of the document (the root at 0, the groups at 1): the walk
  // stops short of the level a whole parse refuses, leaving the exact measure to that parse.
  const struct DepthLimit {
    DepthLimit(int& limit, int value) : limit(limit) { limit = std::max(1, value); }
    ~DepthLimit() { limit = 0; }
    int& limit;
  } depthLimit(m_depthLimit, m_maxDepth - 3);
  const auto unparsed = [&] {
    m_pieceUnparsed = true;
    m_walkError = QStringLiteral("the text did not parse");
    if (m_stack.size() > stackDepth) m_stack.resize(stackDepth);
    m_entriesOf.reset();
    return false;
  };
  pugi::xml_node tag = m_doc->document_element().first_child();
  for (const std::vector<PieceRun>& runs : m_pieces->plan.groups) {
    const pugi::xml_node group = tag;
    tag = tag.next_sibling();
    // As the whole walk does: the root and a group are handled at their first element,
    // and a group without one is neither found nor made.
    if (runs.empty()) continue;
    bool pushed = false;
    try {
      if (walking && !rootHandled) rootHandled = handle(Kind::DataFile, Attr(), Attr());
      const char* rawName = nullptr;
      const char* rawLength = nullptr;
      nameAndLength(group, &rawName, &rawLength);
      if (walking) pushed = handle(Kind::ProgGroup, Attr(rawName), Attr());
    } catch (const XMLWalkError& e) {
      walkStopped(e);
    }
    for (const PieceRun& run : runs) {
      // Its nodes go when the next run comes, and their memory serves that run.
      pugi::xml_document doc;
      const pugi::xml_parse_result result =
          doc.load_buffer_inplace(m_source.data() + run.begin, run.size, kParseOptions, pugi::encoding_utf8);
      if (!result) {
        LOG4CXX_DEBUG(logger(), "A run of programs did not parse: " << result.description());
        return unparsed();
      }
      // After a fault of the walk the runs are still measured, as a whole parse measures
      // them before any walk (its programs at level 2 there).
      if (!walking) {
        if (!withinDepth(doc, m_maxDepth - 2)) return unparsed();
        continue;
      }
      try {
        for (pugi::xml_node item = doc.first_child(); item; item = item.next_sibling())
          if (!loadElement(item, update)) ok = false;
      } catch (const XMLWalkError& e) {
        walkStopped(e);
        if (!withinDepth(doc, m_maxDepth - 2)) return unparsed();  // what the walk left unseen
      } catch (const NestedTooDeep&) {
        LOG4CXX_DEBUG(logger(), "A run of programs nests deeper than the walk of a text in pieces goes");
        return unparsed();
      }
    }
    if (walking && pushed) pop();
  }
  if (!ok && m_walkError.isEmpty()) m_walkError = QStringLiteral("a value is not a hexadecimal number");
  if (m_stack.size() > stackDepth) m_stack.resize(stackDepth);
  m_entriesOf.reset();
  logUnknownPrograms();
  return ok;
}

bool XMLData::holdsPrograms() const {
  if (!m_doc || m_pieces) return false;
  return static_cast<bool>(m_doc->find_node([](const pugi::xml_node& n) { return named(n, "Prog-item"); }));
}

bool XMLData::isDataFile() const { return m_doc && named(m_doc->document_element(), "Data-file"); }

QString XMLData::getSysType() const {
  if (!m_doc) {
    LOG4CXX_ERROR(logger(), kNoDocument);
    return QString();
  }
  const pugi::xml_node root = m_doc->document_element();
  if (!named(root, "Data-file")) return QStringLiteral("ZVK-40");
  const QString type = attribute(root, "SysType");
  LOG4CXX_DEBUG(logger(), "Data-file element has systype = " << orNull(type));
  return type;
}

// ---------------------------------------------------------------- the walk

void XMLData::notify(std::function<void()> task) {
  if (m_defer)
    m_deferred.push_back(std::move(task));
  else
    task();
}

void XMLData::runDeferredNotifications() {
  std::vector<std::function<void()>> tasks;
  tasks.swap(m_deferred);
  for (const auto& task : tasks) task();
}

void XMLData::pop() {
  if (!m_stack.empty()) m_stack.pop_back();
}

template <typename T>
T XMLData::top() const {
  const T* p = topRef<T>();
  return p ? *p : T();
}

template <typename T>
const T* XMLData::topRef() const {
  return m_stack.empty() ? nullptr : std::get_if<T>(&m_stack.back());
}

bool XMLData::loadData(bool update) {
  if (!m_doc) {
    LOG4CXX_ERROR(logger(), kNoDocument);
    return false;
  }
  m_debug = logger()->isDebugEnabled();
  if (m_pieces) return loadPieces(update);
  m_unknownPrograms = 0;
  m_programsWalked = 0;
  const bool result = walkGuarded(m_doc->document_element(), update, m_stack.size());
  logUnknownPrograms();
  return result;
}

void XMLData::logUnknownPrograms() {
  if (m_unknownPrograms > 0)
    LOG4CXX_ERROR(logger(), "Programs not in the catalogue, not loaded: " << m_unknownPrograms);
  m_unknownPrograms = 0;
}

bool XMLData::walkGuarded(const pugi::xml_node& element, bool update, size_t stackDepth) {
  bool result = false;
  m_walkError.clear();
  try {
    result = loadElement(element, update);
  } catch (const XMLWalkError& e) {
    LOG4CXX_ERROR(logger(), "LoadElement error: " << e.what());
    m_walkError = QString::fromStdString(e.what());
    result = false;
  }
  if (!result && m_walkError.isEmpty()) m_walkError = QStringLiteral("a value is not a hexadecimal number");
  // Whatever the walk left (it stops half-way on a fault) is dropped, so the next walk of
  // this object starts where this one started.
  if (m_stack.size() > stackDepth) m_stack.resize(stackDepth);
  m_entriesOf.reset();
  return result;
}

bool XMLData::loadElement(const pugi::xml_node& element, bool update) {
  // A document in pieces was not measured for its depth before its walk: a program nested
  // too deep sends it to a whole parse, which refuses it.
  const struct Level {
    explicit Level(int& d) : depth(++d) {}
    ~Level() { --depth; }
    int& depth;
  } level(m_depth);
  if (m_depthLimit > 0 && m_depth > m_depthLimit) throw NestedTooDeep{};
  if (!element) {
    LOG4CXX_ERROR(logger(), "Element cannot be null");
    return false;
  }
  const char* const rawName = element.name();
  const Kind kind = kindOf(rawName);
  const char* rawNameValue = nullptr;
  const char* rawLength = nullptr;
  nameAndLength(element, &rawNameValue, &rawLength);
  const Attr nameAttr(rawNameValue);
  // Only a field keeps its declared length, and takes it as the document holds it.
  const Attr length(kind == Kind::ProgData || m_debug ? rawLength : nullptr);
  if (m_debug) {
    const QString& name = nameAttr.text();
    const QString elementName = QString::fromUtf8(rawName);
    int count = *element.value() ? 1 : 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) ++count;
    LOG4CXX_DEBUG(logger(), "TreeWalk:  element " << elementName << " " << orNull(name) << " " << orNull(length.text()));
    LOG4CXX_DEBUG(logger(), "Number of Nodes: " << count);
  }

  bool handled = false;  // handleElement was called for this element
  bool pushed = false;   // ... and put a node on the stack
  bool ok = true;
  // One value of the element: a text, with the text nodes right after it (a value split by
  // a comment, say) joined to it; `next` moves past what was taken.
  const auto takeText = [&](const char* value, pugi::xml_node& next, int& index) {
    // A value in one piece of plain ASCII goes to the field as it stands, without a text
    // made of it.
    const QLatin1String ascii = m_debug || (next && isText(next)) ? QLatin1String() : trimmedAscii(value);
    QString text = ascii.isNull() ? trimmedText(value) : QString();
    if (ascii.isNull() ? text.isEmpty() : ascii.isEmpty()) {
      if (m_debug) LOG4CXX_DEBUG(logger(), "Node " << index << " is NULL ");
      return;
    }
    if (m_debug) LOG4CXX_DEBUG(logger(), "Node " << index << " is the data content ");
    while (next && isText(next)) {
      const pugi::xml_node piece = next;
      next = piece.next_sibling();
      ++index;
      text += trimmedText(piece.value());
      if (m_debug) LOG4CXX_DEBUG(logger(), "Node " << index << " is continuation of data content ");
    }
    if (!handled) {
      pushed = handle(kind, nameAttr, length);
      handled = true;
    }
    const ZVKDataFieldPtr* top = topRef<ZVKDataFieldPtr>();
    const ZVKDataFieldPtr& field = top ? *top : kNoField;
    if (m_debug) LOG4CXX_DEBUG(logger(), "Value node: " << loggable(field.get(), text));
    if (m_stack.empty()) {
      LOG4CXX_ERROR(logger(), "data element needs a Prog-data to attach to.");
      throw XMLWalkError("Missing Prog-data");
    }
    if (field) {
      try {
        if (ascii.isNull())
          field->addData(text);
        else
          field->addData(ascii);
      } catch (const NumberFormatError&) {
        LOG4CXX_ERROR(logger(), "Prog-data number format exception: "
                                    << loggable(field.get(), ascii.isNull() ? text : QString(ascii)));
        ok = false;
      }
    }
  };

  int index = 0;
  pugi::xml_node next = element.first_child();
  // The document keeps an element's leading text as the element's own value (see
  // parseBuffer): it is the element's first piece of content.
  if (const char* const embedded = element.value(); *embedded) {
    takeText(embedded, next, index);
    ++index;
  }
  for (pugi::xml_node child = next; child; child = next, ++index) {
    next = child.next_sibling();
    const pugi::xml_node_type type = child.type();
    if (type == pugi::node_element) {
      if (m_debug)
        LOG4CXX_DEBUG(logger(), "Node " << index << " is an Element " << child.name() << attributesText(child));
      if (!handled) {
        pushed = handle(kind, nameAttr, length);
        handled = true;
      }
      // An entry's fields, the bulk of any file, are read in one run under the entry's
      // list lock.
      if (kind == Kind::ProgEntry && pushed && !m_debug) {
        if (const ZVKProgEntryPtr* entry = topRef<ZVKProgEntryPtr>(); entry && *entry) {
          next = loadFields(**entry, child, update, ok, rawLength);
          continue;
        }
      }
      if (!loadElement(child, update)) ok = false;
    } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      takeText(child.value(), next, index);
    } else {
      LOG4CXX_ERROR(logger(), "Unknown node type");
    }
  }

  if (kind == Kind::ProgItem) {
    if (pushed && !m_stack.empty() && std::holds_alternative<Skip>(m_stack.back())) {
      pop();  // a program no group knows: nothing of it was loaded
      return ok;
    }
    const ZVKProgItemPtr item = pushed ? top<ZVKProgItemPtr>() : nullptr;
    if (!item) throw XMLWalkError("Prog-item without entries: " + orNull(nameAttr.text()).toStdString());
    LOG4CXX_DEBUG(logger(), "item loaded: " << item->getProgItemNumber());
    if (const ZVKProgGroupPtr group = item->getGroup()) notify([group, item] { group->loadItemComplete(item); });
    if (!update) item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  } else if (kind == Kind::ProgEntry) {
    if (!handled) {
      // No children: the entry never reached the stack. It still has to exist.
      LOG4CXX_DEBUG(logger(), "Empty entry:  can't mark as not sent");
      if (handle(kind, nameAttr, length)) {
        if (update) {
          if (const ZVKProgEntryPtr entry = top<ZVKProgEntryPtr>()) {
            entry->clearDataFields();
            notify([entry] { entry->fireStateChanged(); });
          }
        }
        pop();
      }
      return ok;
    }
    if (update && pushed) {
      if (const ZVKProgEntryPtr entry = top<ZVKProgEntryPtr>()) {
        entry->setDataState(ZVKDataState::DATA_CHANGED);
        const ZVKProgItemPtr item = entry->getProgItem();
        if (item && isPerPortProgram(item->getProgItemNumber())) notify([entry] { entry->fireStateChanged(); });
      }
    }
  }
  if (pushed) pop();
  return ok;
}

// The run of field elements from `child` on, for the entry on top of the stack; returns the
// first node after the run that is not an element (for the caller's walk). A field in the
// usual form (no nested nodes, plain ASCII number, length and value) is found or added and
// filled through the entry's FieldLoader, exactly as the walk of its element would do it;
// any other element takes that walk, with the entry's lock released.
pugi::xml_node XMLData::loadFields(ZVKProgEntry& entry, pugi::xml_node child, bool update, bool& ok,
                                   const char* declared) {
  // At most three hexadecimal digits, as files hold an entry's count; anything else says
  // nothing.
  std::size_t expected = 0;
  for (const char* c = declared ? declared : ""; *c; ++c) {
    const char lower = static_cast<char>(*c | 0x20);
    const int digit = (*c >= '0' && *c <= '9') ? *c - '0' : (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
    if (digit < 0 || c - declared >= 3) {
      expected = 0;
      break;
    }
    expected = expected * 16 + static_cast<std::size_t>(digit);
  }
  ZVKProgEntry::FieldLoader loader(entry, expected);
  // An entry read into empty (a file opened with no template, a template read from its
  // text) has its new fields made together: at most one for each field element of the run.
  if (loader.startsEmpty()) {
    std::size_t elements = 0;
    for (pugi::xml_node c = child; c && c.type() == pugi::node_element; c = c.next_sibling())
      if (kindOf(c.name()) == Kind::ProgData) ++elements;
    loader.makeTogether(elements);
  }
  // Another element's walk, then the run goes on.
  const auto walk = [&](const pugi::xml_node& element) {
    loader.unlock();
    if (!loadElement(element, update)) ok = false;
    loader.lock();
  };
  for (; child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) return child;
    if (kindOf(child.name()) != Kind::ProgData || child.first_child()) {
      walk(child);
      continue;
    }
    const QLatin1String value = trimmedAscii(child.value());
    if (value.isNull()) {
      walk(child);
      continue;
    }
    if (value.isEmpty()) continue;  // an empty field element reads as nothing
    const char* rawNumber = nullptr;
    const char* rawLength = nullptr;
    nameAndLength(child, &rawNumber, &rawLength);
    const QLatin1String number = rawNumber && *rawNumber ? asciiOrNull(rawNumber) : QLatin1String();
    const QLatin1String length = rawLength ? asciiOrNull(rawLength) : QLatin1String();
    if (number.isNull() || (rawLength && length.isNull())) {
      walk(child);
      continue;
    }
    bool valid = true;
    loader.load(number, length, value, &valid);
    if (!valid) {
      // The field itself, whose program and number say whether its text may be logged.
      const ZVKDataField* const field = loader.fieldOf(number);
      loader.unlock();
      LOG4CXX_ERROR(logger(), "Prog-data number format exception: " << loggable(field, QString(value)));
      ok = false;
      loader.lock();
    }
  }
  return child;
}

bool XMLData::handleElement(const QString& elementName, const QString& name, const QString& length) {
  const QByteArray rawElement = elementName.toUtf8();
  const QByteArray rawName = name.toUtf8();
  const QByteArray rawLength = length.toUtf8();
  return handle(kindOf(rawElement.constData()), Attr(name.isNull() ? nullptr : rawName.constData(), name),
                Attr(length.isNull() ? nullptr : rawLength.constData(), length));
}

bool XMLData::handle(Kind kind, const Attr& name, const Attr& length) {
  if (kind == Kind::DataFile) {
    LOG4CXX_DEBUG(logger(), "Data-file element");
    push(Marker{});
    return true;
  }
  if (kind == Kind::Other) return false;
  if (name.isEmpty()) throw XMLWalkError("Name and length must be specified.");

  switch (kind) {
    case Kind::ProgGroup: {
      ZVKProgGroupPtr group = m_db->getProgGroup(name.text());
      if (!group) {
        group = ZVKProgGroup::create(name.text());
        m_db->addProgGroup(group);
      }
      push(group);
      return true;
    }
    case Kind::ProgItem: return handleProgItem(name.text());
    case Kind::ProgEntry: return handleProgEntry(name);
    default: return handleProgData(name, length);
  }
}

bool XMLData::handleProgItem(const QString& number) {
  const ZVKProgGroupPtr group = top<ZVKProgGroupPtr>();
  if (!group) {
    LOG4CXX_ERROR(logger(), "Prog-item element needs a Prog-group to attach to.");
    throw XMLWalkError("Missing Prog-group");
  }
  // No page shows, no request retrieves and no save writes a program that no group of the
  // catalogue lists: it is counted and dropped, not kept in the tree.
  if (!PageCatalogue::knowsProgram(number)) {
    ++m_unknownPrograms;
    push(Skip{});
    return true;
  }
  ++m_programsWalked;
  ZVKProgItemPtr item = group->itemToLoad(number);
  push(item);
  m_entriesOf.reset();  // a new walk of the item's entries
  return true;
}

bool XMLData::handleProgEntry(const Attr& number) {
  if (!m_stack.empty() && std::holds_alternative<Skip>(m_stack.back())) {
    push(Skip{});
    return true;
  }
  const ZVKProgItemPtr* top = topRef<ZVKProgItemPtr>();
  if (!top || !*top) {
    LOG4CXX_ERROR(logger(), "Prog-entry element needs a Prog-item to attach to.");
    throw XMLWalkError("Missing Prog-item");
  }
  ZVKProgItem* const item = top->get();
  if (m_entriesOf.get() != item) {
    m_entriesOf = *top;
    // A ZVK-40 has 16 entries of program 1313; a file from a larger system holds more.
    m_skipHighEntries = item->getProgItemNumber() == QLatin1String("1313") &&
                        m_db->getSystemType() == QLatin1String("ZVK-40");
  }
  bool ok = false;
  if (m_skipHighEntries && number.text().toInt(&ok, 16) > 15 && ok) {
    LOG4CXX_DEBUG(logger(), "Data from ZVK40 file: entry " << number.text() << " not loaded.");
    push(Skip{});
    return true;
  }
  // Entries and fields are found by their parent's bisection: one lock, and no walk of
  // the list, whether the node exists (a file opened over its template) or not (a file
  // opened into an empty database).
  ZVKProgEntryPtr entry = number.raw() ? item->getProgEntry(QLatin1String(number.raw())) : nullptr;
  if (!entry) {
    entry = ZVKProgEntry::create(number.text());
    entry->setDataState(ZVKDataState::DATA_INCOMPLETE);
    item->addProgEntry(entry);
  }
  push(entry);
  return true;
}

bool XMLData::handleProgData(const Attr& number, const Attr& length) {
  if (m_stack.empty()) {
    LOG4CXX_ERROR(logger(), "Prog-data element needs a Prog-entry to attach to.");
    throw XMLWalkError("Missing Prog-entry");
  }
  if (std::holds_alternative<Skip>(m_stack.back())) {
    push(Skip{});
    return true;
  }
  const ZVKProgEntryPtr* top = topRef<ZVKProgEntryPtr>();
  if (!top || !*top) {
    LOG4CXX_ERROR(logger(), "Missing Entry to add this data field to: " << number.text());
    throw XMLWalkError("Missing Entry");
  }
  ZVKProgEntry* const entry = top->get();
  ZVKDataFieldPtr field = number.raw() ? entry->getDataField(QLatin1String(number.raw())) : nullptr;
  // A field without a declared length has "00".
  if (field) {
    // The length as it stands in the document when it is plain ASCII (as it is), else as
    // the field keeps any text: one byte per character.
    const QLatin1String ascii = length.raw() ? asciiOrNull(length.raw()) : QLatin1String("00");
    if (!ascii.isNull())
      field->resetData(ascii);
    else {
      const QByteArray bytes = text::toBytes(length.text());
      field->resetData(QLatin1String(bytes.constData(), bytes.size()));
    }
  } else {
    field = ZVKDataField::create(number.text(), length.raw() ? intern(length.raw()) : QStringLiteral("00"));
    entry->addDataField(field);
  }
  push(std::move(field));
  return true;
}

// ---------------------------------------------------------------- partial import

bool XMLData::importData(const QStringList& progNumbers) {
  return importSelected(Select::Program, progNumbers, QString(), QString());
}

bool XMLData::importEntryData(const QStringList& progNumbers, const QString& entryNumber) {
  return importSelected(Select::Entry, progNumbers, entryNumber, QString());
}

bool XMLData::importFieldData(const QStringList& progNumbers, const QString& entryNumber,
                              const QString& fieldNumber) {
  return importSelected(Select::Field, progNumbers, entryNumber, fieldNumber);
}

namespace {
// The selections of the partial imports (program, entry, field), with the numbers passed as
// variables. Entry and field numbers are hexadecimal and match in either case.
const char* const kSelectQueries[] = {
    "//Prog-item[@name = $prog]",
    "//Prog-item[@name = $prog]/Prog-entry[translate(@name, 'abcdef', 'ABCDEF') = "
    "translate($entry, 'abcdef', 'ABCDEF')]",
    "//Prog-item[@name = $prog]/Prog-entry[translate(@name, 'abcdef', 'ABCDEF') = "
    "translate($entry, 'abcdef', 'ABCDEF')]/Prog-data[translate(@name, 'abcdef', 'ABCDEF') = "
    "translate($field, 'abcdef', 'ABCDEF')]",
};
}  // namespace

std::vector<pugi::xml_node> XMLData::programElements(const QByteArray& number) const {
  if (!m_doc) return {};
  // One walk of the document for all its programs: the query walks the whole document for
  // each, and a full configuration's import of every program made hundreds of those walks.
  if (!m_programIndex) {
    auto index = std::make_unique<ProgramIndex>();
    struct Collect : pugi::xml_tree_walker {
      explicit Collect(ProgramIndex& index) : index(index) {}
      bool for_each(pugi::xml_node& node) override {
        if (!named(node, "Prog-item")) return true;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          if (std::strcmp(a.name(), "name") != 0) continue;
          std::vector<pugi::xml_node>& elements = index.items[std::string_view(a.value())];
          if (elements.empty() || elements.back() != node) elements.push_back(node);
        }
        return true;
      }
      ProgramIndex& index;
    } collect(*index);
    m_doc->traverse(collect);
    m_programIndex = std::move(index);
  }
  // As the query takes its variable: up to the first NUL.
  const auto found = m_programIndex->items.find(std::string_view(number.constData()));
  return found == m_programIndex->items.end() ? std::vector<pugi::xml_node>() : found->second;
}

QStringList XMLData::missingPrograms(const QStringList& progNumbers, const QString& entryNumber,
                                     const QString& fieldNumber) const {
  if (!m_doc) return progNumbers;
  QStringList missing;
  if (entryNumber.isEmpty()) {
    for (const QString& number : progNumbers)
      if (programElements(number.toUtf8()).empty()) missing.append(number);
    return missing;
  }
  pugi::xpath_variable_set vars;
  vars.add("prog", pugi::xpath_type_string);
  vars.add("entry", pugi::xpath_type_string);
  vars.add("field", pugi::xpath_type_string);
  const int kind = entryNumber.isEmpty() ? 0 : fieldNumber.isEmpty() ? 1 : 2;
  const pugi::xpath_query query(kSelectQueries[kind], &vars);
  const QByteArray entryUtf8 = entryNumber.toUtf8();
  const QByteArray fieldUtf8 = fieldNumber.toUtf8();
  vars.set("entry", entryUtf8.constData());
  vars.set("field", fieldUtf8.constData());
  for (const QString& number : progNumbers) {
    const QByteArray numberUtf8 = number.toUtf8();
    vars.set("prog", numberUtf8.constData());
    if (!query.evaluate_boolean(*m_doc)) missing.append(number);
  }
  return missing;
}

bool XMLData::importSelected(Select kind, const QStringList& progNumbers, const QString& entryNumber,
                             const QString& fieldNumber) {
  if (!m_doc) {
    LOG4CXX_ERROR(logger(), kNoDocument);
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a list of progNumbers to import");
    return false;
  }
  if (kind != Select::Program && entryNumber.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have an entry to import");
    return false;
  }
  if (kind == Select::Field && fieldNumber.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have an fieldNum to import");
    return false;
  }
  m_debug = logger()->isDebugEnabled();

  // The numbers reach the query as variables, never as query text. Entry and field
  // numbers are hexadecimal and match in either case.
  pugi::xpath_variable_set vars;
  vars.add("prog", pugi::xpath_type_string);
  vars.add("entry", pugi::xpath_type_string);
  vars.add("field", pugi::xpath_type_string);
  const pugi::xpath_query query(kSelectQueries[static_cast<int>(kind)], &vars);
  const QByteArray entryUtf8 = entryNumber.toUtf8();
  const QByteArray fieldUtf8 = fieldNumber.toUtf8();
  vars.set("entry", entryUtf8.constData());
  vars.set("field", fieldUtf8.constData());

  QString detail;
  if (kind != Select::Program) detail += QStringLiteral(" entry = ") + entryNumber;
  if (kind == Select::Field) detail += QStringLiteral(" field = ") + fieldNumber;

  bool result = false;
  for (const QString& number : progNumbers) {
    LOG4CXX_DEBUG(logger(), "Find progItem with this number: " << number << detail);
    const QByteArray numberUtf8 = number.toUtf8();
    std::vector<pugi::xml_node> found;
    if (kind == Select::Program) {
      found = programElements(numberUtf8);
    } else {
      vars.set("prog", numberUtf8.constData());
      pugi::xpath_node_set matches = query.evaluate_node_set(*m_doc);
      matches.sort();
      for (const pugi::xpath_node& match : matches) found.push_back(match.node());
    }
    LOG4CXX_DEBUG(logger(), "List is: " << static_cast<int>(found.size())
                                        << " number of found item objects for progNum = " << number << detail);
    for (const pugi::xml_node& element : found) {
      LOG4CXX_DEBUG(logger(), "Element: " << element.name() << " : " << attribute(element, "name"));
      switch (kind) {
        case Select::Program: result = updateData(element, number); break;
        case Select::Entry: result = updateDataEntry(element, number, entryNumber); break;
        case Select::Field: result = updateDataField(element, number, entryNumber, fieldNumber); break;
      }
      if (!result) m_db->addImportProgramFailed(number);
    }
  }
  logUnknownPrograms();
  return result;
}

bool XMLData::pushGroupOf(const pugi::xml_node& groupElement, const QString& progNumber, const char* what) {
  if (!groupElement || groupElement.type() != pugi::node_element) {
    LOG4CXX_ERROR(logger(), what << progNumber);
    return false;
  }
  if (!named(groupElement, "Prog-group")) {
    LOG4CXX_ERROR(logger(), "ProgItem: " << progNumber << " is not inside a Prog-group element");
    return false;
  }
  if (m_debug)
    LOG4CXX_DEBUG(logger(), "TreeWalk:  element " << groupElement.name() << " " << attribute(groupElement, "name")
                                                  << " " << orNull(attribute(groupElement, "length")));
  try {
    handleElement(kProgGroup, attribute(groupElement, "name"), attribute(groupElement, "length"));
  } catch (const XMLWalkError& e) {
    LOG4CXX_ERROR(logger(), "LoadElement error: " << e.what());
    return false;
  }
  return true;
}

bool XMLData::updateData(const pugi::xml_node& element, const QString& progNumber) {
  m_debug = logger()->isDebugEnabled();
  const size_t base = m_stack.size();
  if (const ZVKProgItemPtr item = m_db->getProgItem(progNumber)) {
    const ZVKProgGroupPtr group = item->getGroup();
    if (!group) {
      LOG4CXX_ERROR(logger(), "ProgItem: " << progNumber << " has no group to update it in.");
      return false;
    }
    push(group);
    // The clock program is never written back: its values are the system's own.
    item->setDataState(progNumber == QLatin1String("1021") ? ZVKDataState::DATA_UNCHANGED
                                                           : ZVKDataState::DATA_CHANGED);
    return walkGuarded(element, true, base);
  }
  LOG4CXX_DEBUG(logger(), "ProgItem: " << progNumber << " not found to update.  Load up new progItem.");
  // A new program is created in the group that wraps it in the text.
  if (!pushGroupOf(element.parent(), progNumber, "This item's parent doesn't exist in this xml document: ")) {
    m_stack.resize(base);
    return false;
  }
  return walkGuarded(element, true, base);
}

bool XMLData::updateDataEntry(const pugi::xml_node& element, const QString& progNumber,
                              const QString& entryNumber) {
  m_debug = logger()->isDebugEnabled();
  const size_t base = m_stack.size();
  if (const ZVKProgItemPtr item = m_db->getProgItem(progNumber)) {
    item->setDataState(ZVKDataState::DATA_CHANGED);
    const ZVKProgEntryPtr entry = item->getProgEntry(entryNumber);
    if (!entry) {
      LOG4CXX_ERROR(logger(), "ProgEntry: " << entryNumber << " not found to update.");
      return false;
    }
    push(item);
    entry->setDataState(ZVKDataState::DATA_CHANGED);
    const bool result = walkGuarded(element, true, base);
    if (result) notify([item] { item->entryImported(); });
    return result;
  }
  LOG4CXX_DEBUG(logger(), "ProgItem: " << progNumber << " not found to update.  Load up new progItem.");
  // The program is loaded whole from the text, every entry of it.
  const pugi::xml_node itemElement = element.parent();
  if (!itemElement || itemElement.type() != pugi::node_element) {
    LOG4CXX_ERROR(logger(), "This entry's parent doesn't exist in this xml document: " << progNumber);
    return false;
  }
  if (!named(itemElement, "Prog-item")) return false;
  if (!pushGroupOf(itemElement.parent(), progNumber, "This item's parent doesn't exist in this xml document: ")) {
    m_stack.resize(base);
    return false;
  }
  return walkGuarded(itemElement, true, base);
}

bool XMLData::updateDataField(const pugi::xml_node& element, const QString& progNumber, const QString& entryNumber,
                              const QString& fieldNumber) {
  m_debug = logger()->isDebugEnabled();
  const ZVKProgItemPtr item = m_db->getProgItem(progNumber);
  if (!item) {
    LOG4CXX_ERROR(logger(), "ProgItem: " << progNumber << " not found to update.");
    return false;
  }
  item->setDataState(ZVKDataState::DATA_CHANGED);
  const ZVKProgEntryPtr entry = item->getProgEntry(entryNumber);
  if (!entry) {
    LOG4CXX_ERROR(logger(), "ProgEntry: " << entryNumber << " not found to update.");
    return false;
  }
  const size_t base = m_stack.size();
  bool result = false;
  if (entry->getDataField(fieldNumber)) {
    push(item);
    push(entry);
    entry->setDataState(ZVKDataState::DATA_CHANGED);
    result = walkGuarded(element, true, base);
    if (result) notify([entry] { entry->fireStateChanged(); });
  } else {
    LOG4CXX_DEBUG(logger(), "DataField: " << fieldNumber << " not found to update.");
  }
  m_stack.resize(base);
  return result;
}

// ---------------------------------------------------------------- writing
//
// The text is built in one buffer, kept (and reused) from open to close, that goes out in
// large blocks. Each element makes room for its longest possible text once, is encoded
// straight into it (names, tags, counts and field bytes, with no text made of the parts on
// the way) and gives back what it did not use.

namespace {

// Room for an element's fixed parts: "<", the attribute names, quotes, a count of up to
// eight digits, ">" and the line feed.
constexpr qsizetype kTagRoom = 64;
// The most one character of a name can take: "&quot;".
constexpr qsizetype kCharRoom = 6;

template <size_t N>
char* put(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

// The text as UTF-8, with the four characters that would end an attribute or open markup
// made entities when asked (names and values; tags are written as given). Names are ASCII
// as a rule; Latin-1 letters are encoded here too, anything wider takes Qt's encoder.
template <typename Char>
char* putText(char* out, const Char* text, qsizetype size, bool escape) {
  for (qsizetype i = 0; i < size; ++i) {
    const auto c = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    if (c < 0x80) {
      if (escape) {
        switch (c) {
          case '&': out = put(out, "&amp;"); continue;
          case '<': out = put(out, "&lt;"); continue;
          case '>': out = put(out, "&gt;"); continue;
          case '"': out = put(out, "&quot;"); continue;
          default: break;
        }
      }
      *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xc0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3f));
    } else if constexpr (sizeof(Char) == 2) {
      // At most three bytes a character, within the room made.
      const QString rest(reinterpret_cast<const QChar*>(text + i), size - i);
      const QByteArray bytes = (escape ? escaped(rest) : rest).toUtf8();
      std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
      return out + bytes.size();
    }
  }
  return out;
}

char* putText(char* out, const QString& text, bool escape) {
  return putText(out, reinterpret_cast<const char16_t*>(text.utf16()), text.size(), escape);
}

// ` length="…"`: the count as lower-case hexadecimal of at least two digits.
char* putLength(char* out, int count) {
  char digits[8];
  int n = 0;
  for (auto v = static_cast<unsigned>(count); v != 0 || n < 2; v >>= 4) digits[n++] = kHexDigits[v & 0xf];
  out = put(out, " length=\"");
  while (n > 0) *out++ = digits[--n];
  *out++ = '"';
  return out;
}

}  // namespace

char* XMLData::extend(qsizetype size) {
  if (m_capacity - m_used < size) {
    // Only an element larger than the slack above a block (a very long value) gets here:
    // the buffer grows to hold it whole.
    const qsizetype capacity = std::max(m_used + size, kFlushAt + kFlushSlack);
    std::unique_ptr<char[]> grown(new char[static_cast<size_t>(capacity)]);
    if (m_used > 0) std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_used));
    m_buffer = std::move(grown);
    m_capacity = capacity;
  }
  return m_buffer.get() + m_used;
}

bool XMLData::finish(const char* end) {
  m_used = end - m_buffer.get();
  // The file is a temporary until close(), so the text goes out in large blocks rather
  // than once per element.
  if (m_used >= kFlushAt && m_holds == 0) flushBuffer();
  return !m_writeFailed;
}

bool XMLData::holdOutput() {
  if (!m_out) return false;
  ++m_holds;
  return true;
}

bool XMLData::releaseOutput() {
  if (m_holds > 0 && --m_holds == 0 && m_used >= kFlushAt) flushBuffer();
  return !m_writeFailed;
}

bool XMLData::flushBuffer() {
  const qsizetype size = std::exchange(m_used, 0);  // the room stays for the next block
  if (!m_out || m_writeFailed) return false;
  if (size == 0) return true;
  const QByteArray block = QByteArray::fromRawData(m_buffer.get(), size);
  if (!writeAllBytes(*m_out, block, &m_writeError)) {
    m_writeFailed = true;
    LOG4CXX_ERROR(logger(), "Writing " << m_fileName << " failed: " << m_writeError);
    return false;
  }
#if defined(__linux__)
  // The disk starts on each block while the next is formatted, so the flush at the end
  // waits for little more than the last one. Only a start: the flush still decides.
  if (const int fd = m_out->handle(); fd >= 0) ::sync_file_range(fd, m_flushed, size, SYNC_FILE_RANGE_WRITE);
#endif
  m_flushed += size;
  return true;
}

bool XMLData::writeXMLPrefix() {
  if (!m_out) return false;
  return finish(put(extend(kTagRoom), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
}

template <typename Char>
bool XMLData::writeNamedStart(const QString& tag, const Char* name, qsizetype size, int length) {
  if (!m_out) return false;
  char* out = extend(kTagRoom + kCharRoom * (tag.size() + size));
  *out++ = '<';
  out = putText(out, tag, false);
  if (size > 0) {
    out = put(out, " name=\"");
    out = putText(out, name, size, true);
    *out++ = '"';
  }
  if (length > 0) out = putLength(out, length);
  return finish(endStartTag(out, tag));
}

bool XMLData::writeXMLStart(const QString& tag, const QString& name, int length) {
  return writeNamedStart(tag, reinterpret_cast<const char16_t*>(name.utf16()), name.size(), length);
}

bool XMLData::writeXMLStart(const QString& tag, QLatin1String name, int length) {
  return writeNamedStart(tag, name.data(), name.size(), length);
}

bool XMLData::writeXMLStart(const QString& tag, const QString& sysType) {
  if (!m_out) return false;
  char* out = extend(kTagRoom + kCharRoom * (tag.size() + sysType.size()));
  *out++ = '<';
  out = putText(out, tag, false);
  if (!sysType.isEmpty()) {
    out = put(out, " SysType=\"");
    out = putText(out, sysType, true);
    *out++ = '"';
  }
  return finish(endStartTag(out, tag));
}

bool XMLData::writeXMLStart(const QString& tag) {
  if (!m_out) return false;
  char* out = extend(kTagRoom + kCharRoom * tag.size());
  *out++ = '<';
  return finish(endStartTag(putText(out, tag, false), tag));
}

// Every start tag but a field's ends its line.
char* XMLData::endStartTag(char* out, const QString& tag) {
  *out++ = '>';
  if (tag != kProgData) *out++ = '\n';
  return out;
}

bool XMLData::writeString(const QString& text) {
  if (!m_out) return false;
  return finish(putText(extend(kCharRoom * text.size()), text, true));
}

bool XMLData::writeXMLEnd(const QString& tag) {
  if (!m_out) return false;
  char* out = put(extend(kTagRoom + kCharRoom * tag.size()), "</");
  out = putText(out, tag, false);
  return finish(put(out, ">\n"));
}

bool XMLData::writeDataField(QLatin1String number, const std::uint8_t* bytes, int size) {
  if (!m_out) return false;
  size = std::max(size, 0);
  char* out = extend(2 * kTagRoom + kCharRoom * number.size() + 2 * static_cast<qsizetype>(size));
  out = put(out, "<Prog-data");
  if (!number.isEmpty()) {
    out = put(out, " name=\"");
    out = putText(out, number.data(), number.size(), true);
    *out++ = '"';
  }
  if (size > 0) out = putLength(out, size);
  *out++ = '>';
  for (int i = 0; i < size; ++i, out += 2) std::memcpy(out, kHexPairs.text[bytes[i]], 2);
  return finish(put(out, "</Prog-data>\n"));
}

// ---------------------------------------------------------------- tag builders

QString XMLData::startTag(const QString& tag) { return u'<' + orNull(tag) + u'>'; }

QString XMLData::startTag(const QString& tag, const QString& sysType) {
  QString out = u'<' + orNull(tag);
  if (!sysType.isEmpty()) out += QStringLiteral(" SysType=\"") + escaped(sysType) + u'"';
  return out + u'>';
}

QString XMLData::startTag(const QString& tag, const QString& name, const QString& length) {
  QString out = u'<' + orNull(tag);
  if (!name.isEmpty()) out += QStringLiteral(" name=\"") + escaped(name) + u'"';
  out += QStringLiteral(" length=\"") + escaped(orNull(length)) + u'"';
  return out + u'>';
}

QString XMLData::endTag(const QString& tag) { return QStringLiteral("</") + orNull(tag) + u'>'; }

}  // namespace zvk
