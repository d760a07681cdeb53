/*
 * Turns the updater's byte stream into reports to the client. The parser pulls tokens from the
 * lexer, which pulls single bytes, taking pushed-back ones before those of the device. Bytes that
 * form no known word are dropped in the lexer, so spaces and noise do not reach the grammar. A run
 * goes on through check counts, completion and failure, and ends at silence, after a full ready
 * prompt or at a token out of order.
 */
#include "model/maintenance/ZVKUpdateMsgParser.h"

#include <limits>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(lexLogger, "ZVKUpdateMsgLexer")
ZVK_DEFINE_LOGGER(parseLogger, "ZVKUpdateMsgParser")

namespace {

// No word may be the beginning of another, since the first one to end wins, and none may start
// with 'C', which yylex() handles before it looks at this table.
struct Word {
  const char* text;
  int token;
  const char* log;
};
// The fixed words; "Check..." is scanned by its own rule.
constexpr Word kWords[] = {
    {"Failed", ZVKUpdateMsgLexer::FAIL, "Fail"},       {"ZVK", ZVKUpdateMsgLexer::ZVK, "ZVK"},
    {"Updater", ZVKUpdateMsgLexer::UPDATER, "Updater"}, {"Update2", ZVKUpdateMsgLexer::UPDATE2, "Update2"},
    {"Ready", ZVKUpdateMsgLexer::READY, "Ready"},
};

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ZVKUpdateMsgLexer::create(ZVKUpdateMsgParser* parser) {
  m_parser = parser;
  m_pending.clear();
  m_eof = false;
  return true;
}

// Pushed-back bytes are served even after the input has ended, so the rest of a broken word is
// still scanned. Once m_eof is set, the device is not read again until it is reset.
int ZVKUpdateMsgLexer::yygetchar() {
  if (!m_pending.isEmpty()) {
    const int c = static_cast<quint8>(m_pending.at(0));
    m_pending.remove(0, 1);
    return c;
  }
  if (m_eof) return -1;
  if (!m_in) {
    LOG4CXX_ERROR(lexLogger(), "Lexer input stream not setup.");
    m_eof = true;
    return -1;
  }
  // Silence for the whole wait ends the input of this run.
  const QByteArray b = m_in->read(1, m_in->available() > 0 ? 0 : m_silenceMs);
  if (b.isEmpty()) {
    m_eof = true;
    return -1;
  }
  // The unsigned cast keeps a byte such as 0xFF from becoming -1, which callers take for the end
  // of input.
  const int c = static_cast<quint8>(b.at(0));
  LOG4CXX_DEBUG(lexLogger(), "NextByte: " << QByteArray::number(c, 16).rightJustified(2, '0'));
  return c;
}

int ZVKUpdateMsgLexer::number(const QByteArray& digits) {
  bool ok = false;
  // Up to 18 digits are certain to fit in 64 bits. Longer numbers, and those above the 32-bit
  // limit, count as 0, while 150 is logged as too high but still returned.
  const qlonglong v = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
  if (!ok || v > std::numeric_limits<qint32>::max()) {
    LOG4CXX_ERROR(lexLogger(), "NumberFormatException " << digits);
    return 0;
  }
  if (v > 99) LOG4CXX_ERROR(lexLogger(), "Check count too high");
  return static_cast<int>(v);
}

// Returns the next token, or END once the input is used up; value is set only for CHECK.
int ZVKUpdateMsgLexer::yylex(int& value) {
  for (;;) {
    const int first = yygetchar();
    if (first < 0) return END;
    QByteArray read(1, static_cast<char>(first));
    // A text that fails part-way: the first character is skipped and the rest scanned again.
    auto fail = [&] {
      // With "ZVZVK" the third character breaks the match: "VZ" goes back, 'V' is skipped and
      // "ZVK" is then found.
      if (read.size() > 1) unread(read.mid(1));
    };
    if (first == 'C') {
      bool ok = true;
      for (const char* p = "heck"; *p && ok; ++p) {
        const int c = yygetchar();
        if (c >= 0) read.append(static_cast<char>(c));
        ok = c == *p;
      }
      if (ok) {
        QByteArray digits;
        int c = yygetchar();
        while (isDigit(c)) {
          read.append(static_cast<char>(c));
          digits.append(static_cast<char>(c));
          c = yygetchar();
        }
        // The character that ended the digits is kept too, so a failed scan gives it back and a
        // word starting there is not lost.
        if (c >= 0 && !isDigit(c)) read.append(static_cast<char>(c));
        // The space proves that the number is whole: "Check12 " gives 12, while "Check12" cut off
        // by silence is not reported.
        if (!digits.isEmpty() && c == ' ') {
          // The digits are compared as text, so "Check99 " means completion but "Check099 " is a
          // count of 99.
          if (digits == "99") {
            LOG4CXX_DEBUG(lexLogger(), "Check99");
            return COMPLETE;
          }
          LOG4CXX_DEBUG(lexLogger(), "Check");
          value = number(digits);
          return CHECK;
        }
      }
      fail();
      continue;
    }
    // The fixed words: keep the candidates that still match what has been read.
    std::vector<const Word*> candidates;
    for (const Word& w : kWords)
      if (w.text[0] == first) candidates.push_back(&w);
    int pos = 1;
    // "Updater" and "Update2" both stay candidates through "Update"; the seventh character drops
    // one, and the other is returned when its text ends.
    while (!candidates.empty()) {
      for (const Word* w : candidates)
        if (w->text[pos] == '\0') {
          LOG4CXX_DEBUG(lexLogger(), w->log);
          return w->token;
        }
      const int c = yygetchar();
      if (c < 0) break;
      read.append(static_cast<char>(c));
      std::erase_if(candidates, [&](const Word* w) { return w->text[pos] != c; });
      ++pos;
    }
    // When no word starts with this character, nothing is pushed back and it is simply skipped.
    fail();
  }
}

bool ZVKUpdateMsgParser::create(IUpdateMsgClient* client) {
  m_client = client;
  return m_lexer.create(this);
}

// A null device is ignored and the earlier one stays in use.
void ZVKUpdateMsgParser::setLexerInStream(ILinkDevice* in) {
  if (in) m_lexer.setInStream(in);
}

// Returns 0 at silence or after a ready prompt, and 1 on a token out of order. The lock allows one
// run at a time, as runs share the lexer's state, and is held while the client is called.
int ZVKUpdateMsgParser::yyparse() {
  std::lock_guard lock(m_runMutex);
  m_lexer.newRun();
  enum { Comm, AfterZvk, AfterUpdater, AfterUpdate2 } state = Comm;
  for (;;) {
    int value = 0;
    const int token = m_lexer.yylex(value);
    switch (state) {
      case Comm:
        switch (token) {
          case ZVKUpdateMsgLexer::END:
            return 0;
          case ZVKUpdateMsgLexer::CHECK:
            LOG4CXX_DEBUG(parseLogger(), "Parsed CHECK");
            if (m_client) m_client->setCheckCount(value);
            break;
          // Completion does not end the run: "Check98 Check99 " reports the count 98, then
          // completion, and reading goes on.
          case ZVKUpdateMsgLexer::COMPLETE:
            LOG4CXX_DEBUG(parseLogger(), "Parsed COMPLETE");
            if (m_client) m_client->setUpdateComplete(true);
            break;
          case ZVKUpdateMsgLexer::FAIL:
            LOG4CXX_DEBUG(parseLogger(), "Parsed FAIL");
            if (m_client) m_client->setUpdateFail(true);
            break;
          case ZVKUpdateMsgLexer::ZVK:
            state = AfterZvk;
            break;
          default:
            LOG4CXX_DEBUG(parseLogger(), "syntax error");
            return 1;
        }
        break;
      case AfterZvk:
        if (token == ZVKUpdateMsgLexer::UPDATER) {
          state = AfterUpdater;
        } else if (token == ZVKUpdateMsgLexer::UPDATE2) {
          state = AfterUpdate2;
        } else {
          // Silence counts here as well: END after "ZVK" returns 1, not 0.
          LOG4CXX_DEBUG(parseLogger(), "syntax error");
          return 1;
        }
        break;
      case AfterUpdater:
      case AfterUpdate2:
        if (token != ZVKUpdateMsgLexer::READY) {
          LOG4CXX_DEBUG(parseLogger(), "syntax error");
          return 1;
        }
        if (state == AfterUpdater) {
          LOG4CXX_DEBUG(parseLogger(), "Parser ZVKUpdaterReady msg");
          if (m_client) m_client->setZVKUpdateMode(true);
        } else {
          LOG4CXX_DEBUG(parseLogger(), "Parser ZVKUpdate2Ready msg");
          if (m_client) m_client->setZVKUpdate2Mode(true);
        }
        // "ZVK Updater Ready" ends the run at once, without waiting for silence, so the caller can
        // answer the prompt.
        return 0;
    }
  }
}

}  // namespace zvk
