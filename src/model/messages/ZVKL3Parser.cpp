/*
 * Parses the hexadecimal text of an answer and applies the result to the data model and the
 * session owner. parseAnswer turns the text into bytes, sets up a fresh parser and runs the
 * grammar; the remaining methods carry out single steps such as finding an item or storing a
 * result code. Fields gather in m_pendingFields until buildProgEntry makes an entry of them, and
 * diagnostics gather in m_diagnostics until resultProgEntry logs them, so the parts must come
 * before the entry they belong to. Problems are logged, and parseAnswer reports failure as false.
 */
#include "model/messages/ZVKL3Parser.h"

#include <stdexcept>

#include "ZVKL3Parser.tab.h"
#include "model/messages/IL3ParserClient.h"
#include "model/IZVKData.h"
#include "model/tree/SecretFields.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL3Parser")

namespace {

const QString kFF = QStringLiteral("FF");

// Result code FF is the one that is not logged as an error; "ff" counts as the same.
bool isFF(const QString& code) { return code.compare(kFF, Qt::CaseInsensitive) == 0; }

// A failure of the parser's set-up, logged as its bare message.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Gives -1 for a character that is no hexadecimal digit, which callers must check before they
// combine digits.
int hexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Byte i is the value of digits 2i and 2i+1, in either case; a last odd digit is ignored.
// The message of a bad digit names its position only: the text may carry a password.
QByteArray answerBytes(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() / 2);
  const char16_t* d = reinterpret_cast<const char16_t*>(text.utf16());
  // Needs a full pair, so "57ff0" gives the bytes 57 FF and the final 0 is dropped.
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hexDigit(d[i]);
    const int lo = hexDigit(d[i + 1]);
    if (hi < 0 || lo < 0) {
      // The position counts characters from 0: "5G" reports 1. When both digits of a pair are bad,
      // the first is named.
      throw std::invalid_argument("non-hexadecimal digit in the answer at position " +
                                  std::to_string(hi < 0 ? i : i + 1));
    }
    bytes.append(static_cast<char>((hi << 4) | lo));
  }
  return bytes;
}

}  // namespace

ZVKL3Parser::ZVKL3Parser() {
  // Room for the usual case only; both lists grow beyond ten.
  m_pendingFields.reserve(10);
  m_diagnostics.reserve(10);
}

ZVKL3Parser::~ZVKL3Parser() = default;

void ZVKL3Parser::setInput(const QByteArray& answer) {
  // The log level is read once per answer, so the trace lines of one parse are written either
  // throughout or not at all.
  m_trace = logger()->isDebugEnabled();
  m_lexer.setParser(this);
  m_lexer.setInput(answer);
}

// The generated parser returns 0 when it accepts the input. An error that the grammar recovers
// from need not make the result false.
bool ZVKL3Parser::parse() {
  ZVKL3Grammar grammar(*this);
  return grammar.parse() == 0;
}

QString ZVKL3Parser::loggableAnswer(const QString& answerText) {
  // Walk the packets over the digits; the data behind the program number of a WRITE of a
  // program that holds secrets becomes "**" per byte. Unreadable digits count as 0.
  QString out = answerText;
  const qsizetype n = answerText.size();
  // Reads up to the given number of digits and stops at the end of the text. It never throws, so
  // text that answerBytes will later reject can still be logged.
  auto value = [&](qsizetype pos, int digits) {
    int v = 0;
    for (int k = 0; k < digits && pos + k < n; ++k) v = v * 16 + std::max(0, hexDigit(answerText[pos + k].unicode()));
    return v;
  };
  qsizetype pos = 0;
  // Positions count digits, two per byte, so the index and the length of a packet take eight.
  while (pos + 8 <= n) {
    if (value(pos, 4) == 0xFFFF) break;
    const qsizetype length = value(pos + 4, 4);
    const qsizetype payload = pos + 8;
    // Clipped to the text, so the data of an answer that breaks off early is still masked as far
    // as it goes.
    const qsizetype end = std::min<qsizetype>(n, payload + 2 * length);
    // The first four payload bytes are the letter, the session byte and the program number. In
    // "0000" "0006" "57" "01" and a number, the payload starts at digit 8, the number at 12 and
    // the data at 16; with two data bytes, digits 16 to 19 are replaced.
    if (length >= 4 && end >= payload + 8 && value(payload, 2) == 'W' &&
        ZVKL3Lexer::holdsSecrets(answerText.mid(payload + 4, 4))) {
      for (qsizetype i = payload + 8; i + 1 < end; i += 2) {
        out[i] = QLatin1Char('*');
        out[i + 1] = QLatin1Char('*');
      }
    }
    // Moves on by the declared length, not the clipped one, so a length past the end stops the
    // loop. A length of 0 still advances by the eight header digits.
    pos = payload + 2 * length;
  }
  return out;
}

// No exception leaves this method. Changes made to the model before a failure are not undone here,
// so false does not mean that the model is as it was.
bool ZVKL3Parser::parseAnswer(const QString& answerText, IZVKData* data, const ZVKProgGroupPtr& group,
                              IL3ParserClient* sessionOwner) {
  if (logger()->isDebugEnabled()) {
    QString line = QStringLiteral("Msg: ") + loggableAnswer(answerText);
    if (group) line += QStringLiteral(" in group") + group->getGroupName();
    LOG4CXX_DEBUG(logger(), line);
  }
  try {
    // A null text is refused, an empty one is not. The group and the session owner may be null;
    // the methods that use them check.
    if (answerText.isNull() || data == nullptr) throw SetupError("Invalid parameters to setupParser");
    ZVKL3Parser parser;
    // The whole text is converted before parsing starts, so a bad digit anywhere rejects the
    // answer before the model is changed.
    const QByteArray bytes = answerBytes(answerText);
    parser.setData(data);
    parser.setGroup(group);
    parser.setSessionOwner(sessionOwner);
    parser.setInput(bytes);
    if (parser.m_lexer.parser() != &parser) throw SetupError("Couldn't create the L3Parser");
    return parser.parse();
  } catch (const SetupError& e) {
    // Must be caught ahead of std::exception, its base, or the message would get the "Parser
    // exception" prefix.
    LOG4CXX_ERROR(logger(), e.what());
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Parser exception: " << e.what());
  } catch (...) {
    LOG4CXX_ERROR(logger(), "Parser exception: unknown failure");
  }
  return false;
}

void ZVKL3Parser::setLexerState(int state) {
  if (m_trace) LOG4CXX_DEBUG(logger(), "Change parser state to: " << state);
  m_lexerState = state;
}

// A late change is counted and logged but does not stop the parse; the state is set all the same.
void ZVKL3Parser::setLexerStateFromRule(int state, bool lookaheadRead) {
  if (lookaheadRead) {
    // The token after this rule was lexed in the old state: the grammar lost the
    // reduction-before-read property it is built on.
    ++m_lateStateChanges;
    LOG4CXX_ERROR(logger(), "Lexer state " << state << " set after the next token was read");
  }
  setLexerState(state);
}

void ZVKL3Parser::setDataFieldLength(const QString& hexLength) {
  const long long v = ZVKL3Lexer::fromHex(hexLength);
  // The range is checked on the wide value before the cast. "000A" gives 10; a negative result or
  // one above 0xFFFF gives -1.
  m_fieldLength = (v < 0 || v > 0xFFFF) ? -1 : static_cast<int>(v);
  if (m_trace) LOG4CXX_DEBUG(logger(), "datafieldlength: " << m_fieldLength);
}

void ZVKL3Parser::debug(const char* text) const {
  if (m_trace) LOG4CXX_DEBUG(logger(), text);
}

void ZVKL3Parser::debug(const QString& text) const {
  if (m_trace) LOG4CXX_DEBUG(logger(), text);
}

// The parser's own message is written only while tracing; the error line has a fixed text.
void ZVKL3Parser::syntaxError(const std::string& message) {
  LOG4CXX_ERROR(logger(), "Syntax Error");
  if (m_trace) LOG4CXX_DEBUG(logger(), message);
}

void ZVKL3Parser::syntaxErrorRecovered() { LOG4CXX_ERROR(logger(), "Syntax error in L3Parser"); }

void ZVKL3Parser::connectStatus(const QString& sessionId, const QString& resultCode,
                                const std::optional<QString>& connectData) {
  // The session id goes to the data model even when there is no owner to take the result code.
  if (m_data != nullptr) m_data->setSessionId(sessionId);
  if (m_owner == nullptr) {
    LOG4CXX_ERROR(logger(), "No session owner for the connect result code " << resultCode);
    return;
  }
  // With connect data, one call hands over the code and the data together; without it, only the
  // code is set.
  if (connectData) {
    m_owner->setConnectData(resultCode, *connectData);
  } else {
    m_owner->setConnectResultCode(resultCode);
  }
}

void ZVKL3Parser::failResponse(const QString& resultCode) {
  LOG4CXX_ERROR(logger(), "parsed a Fail msg");
  if (m_owner == nullptr) {
    LOG4CXX_ERROR(logger(), "No session owner for the fail result code " << resultCode);
    return;
  }
  // The code is stored before the flag is raised, so an owner that reacts to the flag already has
  // it.
  m_owner->setConnectResultCode(resultCode);
  m_owner->setReceivedFailRsp(true);
}

void ZVKL3Parser::executeResponse(const QString& resultCode) {
  LOG4CXX_ERROR(logger(), "parsed a execute msg");
  if (m_owner == nullptr) {
    LOG4CXX_ERROR(logger(), "No session owner for the operation result code " << resultCode);
    return;
  }
  // No operation number is passed in, so the code goes to this one setter whichever operation was
  // answered.
  m_owner->setInitTollRestResultCode(resultCode);
}

// With a group, the group supplies the item; otherwise it comes from the data model and is emptied
// here. Null means that there is nothing to load into, and buildProgEntry and itemLoadComplete
// accept that by logging it.
ZVKProgItemPtr ZVKL3Parser::buildProgItem(const ZVKProgGroupPtr& group, const QString& progNumber) {
  if (m_data == nullptr) {
    LOG4CXX_ERROR(logger(), "must have Data model to add to");
    return nullptr;
  }
  if (group) {
    if (m_trace) {
      LOG4CXX_DEBUG(logger(), "buildProgItem: group " << group->getGroupName() << " prog: " << progNumber);
    }
    return group->itemToLoad(progNumber);
  }
  ZVKProgItemPtr item = m_data->getProgItem(progNumber);
  if (!item) {
    LOG4CXX_ERROR(logger(), "Item not found for Prog " << progNumber);
    return nullptr;
  }
  // buildProgEntry leaves an entry that the item already holds as it is, so without this the old
  // entries would survive the new answer.
  item->clearEntries();
  return item;
}

QString ZVKL3Parser::loggableContent(const QString& fieldNumber, const QString& content) const {
  // The program comes from m_currentItem, so that must be the item being parsed for its secret
  // fields to be recognised. Content of 16 digits is shown as 8 masked bytes.
  const QString prog = m_currentItem ? m_currentItem->getProgItemNumber() : QString();
  if (!secrets::isSecretField(prog, fieldNumber)) return content;
  return QString::fromLatin1(secrets::masked(static_cast<int>(content.size() / 2)));
}

void ZVKL3Parser::fieldNumberParsed(const QString& fieldNumber) {
  // Kept because the content is reported without its number, and fieldContentParsed needs the
  // number to decide on masking.
  m_lastFieldNumber = fieldNumber;
  if (m_trace) LOG4CXX_DEBUG(logger(), "datafield number " << fieldNumber);
}

void ZVKL3Parser::fieldContentParsed(const QString& content) {
  if (m_trace) LOG4CXX_DEBUG(logger(), "datafield content " << loggableContent(m_lastFieldNumber, content));
}

void ZVKL3Parser::buildDataField(const QString& fieldNumber, const QString& fieldLength, const QString& content) {
  if (m_trace) {
    LOG4CXX_DEBUG(logger(), "building new datafield: dfNum " << fieldNumber << " dfLen " << fieldLength
                                << " dfContent " << loggableContent(fieldNumber, content));
  }
  ZVKDataFieldPtr field = ZVKDataField::create(fieldNumber, fieldLength);
  try {
    field->addData(content);
  } catch (const std::exception&) {
    // The failure is logged and goes no further: the field is still queued below and becomes part
    // of the entry.
    LOG4CXX_ERROR(logger(), "Datafield number format exception: " << loggableContent(fieldNumber, content));
  }
  m_pendingFields.push_back(std::move(field));
}

void ZVKL3Parser::buildProgEntry(const ZVKProgItemPtr& item, const QString& entryNumber) {
  if (!item) {
    // The pending fields wait for the next entry.
    LOG4CXX_ERROR(logger(), "must have an item to add to");
    return;
  }
  const QString prog = item->getProgItemNumber();
  if (m_trace) LOG4CXX_DEBUG(logger(), "buildProgEntry: item " << prog << " entry: " << entryNumber);
  // The three outcomes are an entry already present, an entry that is refused, and a new one; the
  // pending fields are used only for the last.
  if (item->getProgEntry(entryNumber)) {
    // Only entries cleared beforehand, or new ones, take new data.
  } else if (m_data != nullptr &&
             m_data->getSystemType().compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0 &&
             prog.compare(QLatin1String("1313"), Qt::CaseInsensitive) == 0 &&
             ZVKL3Lexer::fromHex(entryNumber) >= 0x10) {
    // The limit is on the value: for program 1313 on this system type, entry "000F" is loaded and
    // "0010", which is 16, is not.
    if (m_trace) LOG4CXX_DEBUG(logger(), "Data from ZVK40 file: entry " << entryNumber << " not loaded.");
  } else {
    // The entry is filled before it joins the item, so a page reading the item on another
    // thread never sees it half built.
    ZVKProgEntryPtr entry = ZVKProgEntry::create(entryNumber);
    for (const ZVKDataFieldPtr& field : m_pendingFields) entry->addDataField(field);
    item->addProgEntry(entry);
  }
  // Also reached when the entry was skipped; otherwise its fields would end up in the next entry.
  m_pendingFields.clear();
}

void ZVKL3Parser::itemLoadComplete(const ZVKProgGroupPtr& group, const ZVKProgItemPtr& item) {
  if (!item) {
    LOG4CXX_ERROR(logger(), "must have an item to complete the Load.");
    return;
  }
  // The group passed in takes precedence over the item's own. With neither, the item is not told
  // that receiving is complete.
  const ZVKProgGroupPtr g = group ? group : item->getGroup();
  if (!g) {
    LOG4CXX_ERROR(logger(), "No group for Item " << item->getProgItemNumber());
    return;
  }
  if (m_trace) {
    LOG4CXX_DEBUG(logger(), "itemLoadComplete: group " << g->getGroupName() << " item: " << item->getProgItemNumber());
  }
  // The group is told first, then the item.
  g->loadItemComplete(item);
  item->receiveComplete();
}

QString ZVKL3Parser::resultProgItem(const QString& progNumber, const QString& resultCode) {
  if (m_trace) LOG4CXX_DEBUG(logger(), "resultProgItem: progNumber " << progNumber << " rescode " << resultCode);
  if (!isFF(resultCode)) LOG4CXX_ERROR(logger(), "Item: " << progNumber << " ResultCode: " << resultCode);
  // Returned unchanged whatever the result code, so it can serve as the program number for
  // resultProgEntry.
  return progNumber;
}

const ZVKL3Parser::DFDiag& ZVKL3Parser::buildDFDiag(const QString& fieldNumber, const QString& resultCode) {
  if (m_trace) LOG4CXX_DEBUG(logger(), "buildDFDiag: num " << fieldNumber << " code " << resultCode);
  m_diagnostics.push_back({fieldNumber, resultCode});
  // The reference points into m_diagnostics, so it must not be kept past the next buildDFDiag,
  // which may move the elements, or past resultProgEntry, which clears them.
  return m_diagnostics.back();
}

void ZVKL3Parser::resultProgEntry(const QString& progNumber, const QString& entryNumber) {
  // Both early returns leave the diagnostics in place, so they are reported with the next entry
  // that has both numbers. An empty text passes these tests; only a null one is refused.
  if (progNumber.isNull()) {
    LOG4CXX_ERROR(logger(), "must have an item to add to");
    return;
  }
  if (entryNumber.isNull()) {
    LOG4CXX_ERROR(logger(), "must have an entry to add to");
    return;
  }
  if (m_trace) LOG4CXX_DEBUG(logger(), "resultProgEntry: progNumber " << progNumber << " entry " << entryNumber);
  for (const DFDiag& d : m_diagnostics) {
    if (!isFF(d.resultCode)) {
      LOG4CXX_ERROR(logger(), "Item: " << progNumber << " Entry: " << entryNumber << " Field: " << d.fieldNumber
                                       << " ResultCode: " << d.resultCode);
    }
  }
  // Emptied after each reported entry, so a field's result is not logged again under the next one.
  m_diagnostics.clear();
}

}  // namespace zvk
