/* Grammar of the application-level answer stream. Bison generates an LALR(1) parser from it
 * (class zvk::ZVKL3Grammar); zvk::ZVKL3Parser holds the state the rule actions work on and
 * runs it. Re-entrant: all state lives in the ZVKL3Parser passed in, nothing is global.
 *
 * The lexer is context-sensitive: several rules set the shared lexer state, and that only
 * works when each of them is reduced BEFORE the parser reads the next token. Bison's LALR
 * tables guarantee it here: every rule that sets the state (entrynumber, dfnumber, dflength,
 * dfcontent, dfdiag, dfdiagnumber) is reduced in a "consistent" state, one whose only action
 * is that single reduction, and with default reductions on (lr.default-reduction "most",
 * also Bison's default for LALR) the parser takes such a reduction without fetching a
 * lookahead token. Canonical LR or "accepting" default reductions would break this, so both
 * are pinned below. Every state change from a rule also reports whether a lookahead token
 * was already read (ZVK_SET_LEXER_STATE); the tests and the fuzz harness check that it never
 * was.
 */
%require "3.2"
%language "c++"
%skeleton "lalr1.cc"
%define api.namespace {zvk}
%define api.parser.class {ZVKL3Grammar}
%define api.value.type {QString}
%define lr.type lalr
%define lr.default-reduction most
%define parse.error simple

%parse-param {ZVKL3Parser& p}
%lex-param {ZVKL3Parser& p}

%code requires {
#include <QString>
namespace zvk { class ZVKL3Parser; }
}

%code {
#include "model/messages/ZVKL3Parser.h"

#include <iterator>

namespace zvk {
namespace {
using token = ZVKL3Grammar::token;

// The lexer's token codes (65537 on) mapped onto the parser's own token numbers, which are
// kept small so that Bison's translation table stays small too.
constexpr int kTokenOf[] = {
    token::BYTE,    token::DFLENGTH, token::DFNUMBER,  token::DFCONTENT, token::PKTHDR,
    token::PKTEND,  token::LASTFIELD, token::ENDENTRY, token::CONSTATUS, token::FAIL,
    token::READ,    token::WRITE,    token::ANSWER,    token::EXECUTE,   token::ERRTOKEN,
};
static_assert(ZVKL3Lexer::ERRTOKEN - ZVKL3Lexer::BYTE + 1 == std::size(kTokenOf));

int yylex(ZVKL3Grammar::value_type* value, ZVKL3Parser& p) {
  const int code = p.nextToken(*value);
  if (code == ZVKL3Lexer::END_OF_INPUT) return token::YYEOF;
  if (code < ZVKL3Lexer::BYTE || code > ZVKL3Lexer::ERRTOKEN) return token::YYUNDEF;
  return kTokenOf[code - ZVKL3Lexer::BYTE];
}
}  // namespace
}  // namespace zvk

// Sets the lexer state from a rule action, noting whether the next token had already been
// read (it must not have been).
#define ZVK_SET_LEXER_STATE(state) p.setLexerStateFromRule((state), !yyla.empty())
// Debug lines, built only while the parser's debug level is on.
#define ZVK_DEBUG(text) do { if (p.tracing()) p.debug(text); } while (0)
// Rule values that are several symbols' values joined, built without quadratic copying.
#define ZVK_JOIN2(lhs, a, b) do { (lhs) = std::move(a); (lhs) += (b); } while (0)
}

%token BYTE
%token DFLENGTH
%token DFNUMBER
%token DFCONTENT
%token PKTHDR
%token PKTEND
%token LASTFIELD
%token ENDENTRY
%token CONSTATUS
%token FAIL
%token READ
%token WRITE
%token ANSWER
%token EXECUTE
%token ERRTOKEN

%start packets

%%

packets
  : packets packet
  | packet
  ;

packet
  : PKTHDR msg          { ZVK_DEBUG("Pkt complete"); }
  | PKTHDR msg PKTEND   { ZVK_DEBUG("Pkt complete w/end"); }
  | ERRTOKEN            { ZVK_DEBUG("Pkt error"); }
  ;

msg
  : response
  | command
  | error BYTE          { p.syntaxErrorRecovered(); }
  ;

response
  : conresponse
  | failresponse
  | execresponse
  ;

conresponse
  : CONSTATUS sessionid prognumber rescode        { p.connectStatus($2, $4); }
  | CONSTATUS sessionid prognumber rescode bytes  { p.connectStatus($2, $4, $5); }
  ;

sessionid
  : byte                { ZVK_DEBUG(QStringLiteral("sessionid ") + $1); }
  ;

prognumber
  : byte byte           { ZVK_JOIN2($$, $1, $2); ZVK_DEBUG(QStringLiteral("prog number ") + $$); }
  ;

rescode
  : byte                { ZVK_DEBUG(QStringLiteral("result code ") + $1); }
  ;

bytes
  : bytes byte          { ZVK_JOIN2($$, $1, $2); }
  | byte
  ;

byte
  : BYTE
  ;

failresponse
  : FAIL sessionid prognumber rescode             { p.failResponse($4); }
  ;

execresponse
  : EXECUTE sessionid opernumber rescode          { p.executeResponse($4); }
  ;

opernumber
  : byte byte
  ;

command
  : readcmd
  | writecmd
  | answercmd
  ;

/* A read request from the system is parsed and has no effect. */
readcmd
  : READ sessionid prognumber entrynumber
  ;

entrynumber
  : byte byte           { ZVK_JOIN2($$, $1, $2);
                          ZVK_DEBUG(QStringLiteral("entry number ") + $$);
                          ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_DIAG); }
  ;

writecmd
  : writestart writebody
                        { ZVK_DEBUG("write cmd complete");
                          p.itemLoadComplete(p.group(), p.currentItem()); }
  ;

writestart
  : WRITE sessionid prognumber
                        { ZVK_DEBUG("writestart");
                          p.setCurrentItem(p.buildProgItem(p.group(), $3)); }
  ;

writebody
  : entrylist
  ;

entrylist
  : entries ENDENTRY
  ;

entries
  : entries entry
  | entry
  ;

entry
  : entrynumber datalist
                        { ZVK_DEBUG("entry");
                          p.buildProgEntry(p.currentItem(), $1);
                          ZVK_JOIN2($$, $1, $2); }
  | entrynumber LASTFIELD
                        { ZVK_DEBUG("empty entry");
                          p.buildProgEntry(p.currentItem(), $1); }
  ;

datalist
  : datafields LASTFIELD  { ZVK_JOIN2($$, $1, $2); }
  | %empty
  ;

datafields
  : datafields datafield  { ZVK_JOIN2($$, $1, $2); }
  | datafield
  ;

datafield
  : dfnumber dflength dfcontent
                        { $$ = $1 + $2 + $3; p.buildDataField($1, $2, $3); }
  ;

dfnumber
  : DFNUMBER            { p.fieldNumberParsed($1);
                          ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_DATAFIELD); }
  ;

dfcontent
  : DFCONTENT           { p.fieldContentParsed($1);
                          ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_DIAG); }
  ;

dflength
  : DFLENGTH            { ZVK_DEBUG(QStringLiteral("datafield length ") + $1);
                          p.setDataFieldLength($1);
                          ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_DATACONTENT); }
  ;

answercmd
  : answerstart diaglist  { ZVK_DEBUG("answer cmd complete"); }
  ;

answerstart
  : ANSWER sessionid prognumber rescode
                        { ZVK_DEBUG("answerstart");
                          p.setAnsweredProgram(p.resultProgItem($3, $4)); }
  ;

diaglist
  : diagentries ENDENTRY
  ;

diagentries
  : diagentries diagentry
  | diagentry
  ;

diagentry
  : entrynumber dfdiaglist
                        { ZVK_DEBUG(QStringLiteral("answer entry ") + $1);
                          p.resultProgEntry(p.answeredProgram(), $1);
                          ZVK_JOIN2($$, $1, $2); }
  | entrynumber LASTFIELD
                        { ZVK_DEBUG("empty answer entry"); }
  ;

dfdiaglist
  : dfdiags LASTFIELD   { ZVK_JOIN2($$, $1, $2); }
  | %empty
  ;

dfdiags
  : dfdiags dfdiag
  | dfdiag
  ;

dfdiag
  : dfdiagnumber rescode
                        { $$ = $1 + $2; p.buildDFDiag($1, $2);
                          ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_DIAG); }
  ;

dfdiagnumber
  : DFNUMBER            { ZVK_SET_LEXER_STATE(ZVKL3Lexer::STATE_BYTES); }
  ;

%%

void zvk::ZVKL3Grammar::error(const std::string& message) { p.syntaxError(message); }
