/* Grammar of the link byte stream: control pairs, frames, voice-mail transfer codes, modem
 * answers and the software updater's prompts. Bison generates an LALR(1) parser from it
 * (class zvk::ZVKL2Grammar); zvk::ZVKL2Parser runs it and holds what the rule actions work
 * on. Re-entrant: all state lives in the ZVKL2Parser passed in, nothing is global.
 *
 * Timing matters here. The system sends ENQ and waits for our ACK before it sends its
 * frame, and after an updater prompt the link belongs to the updater, so each action must
 * run BEFORE the parser asks the lexer for the next token (which would block on a quiet
 * link). Every rule with an action ends in a "consistent" state (a single reduction, no
 * shift), and with lr.default-reduction "consistent" Bison reduces there without fetching
 * a lookahead. "most" is NOT used: it would also default-reduce `comm: enq` in the state
 * after ENQ, detecting a failed frame (BYTE) only after the enq is gone from the stack, so
 * the error recovery through `msgbodyerror` could never happen. ZVK_ACTION reports a
 * lookahead already read; the tests and the fuzz harness check it never was.
 *
 * The two message-body error rules (`stxmsg: error BYTE`, `submsg: error BYTE`) share one
 * nonterminal so that the reduction that logs the error and ends the parse is consistent
 * too; the language is the same.
 */
%require "3.2"
%language "c++"
%skeleton "lalr1.cc"
%define api.namespace {zvk}
%define api.parser.class {ZVKL2Grammar}
%define api.value.type {zvk::ZVKL2Token}
%define lr.type lalr
%define lr.default-reduction consistent
%define parse.error simple

%parse-param {ZVKL2Parser& p}
%lex-param {ZVKL2Parser& p}

%code requires {
#include "model/link/ZVKL2Lexer.h"
namespace zvk { class ZVKL2Parser; }
}

%code {
#include "model/link/ZVKL2Parser.h"

#include "model/link/IVelloraProcessing.h"

#include <iterator>

namespace zvk {
namespace {
using token = ZVKL2Grammar::token;

// The lexer's token codes (1 on, in ZVKL2Lexer::Token order) mapped onto the parser's.
constexpr int kTokenOf[] = {
    token::ENQ, token::ACK, token::NAK, token::STXEOT, token::SUBEOT, token::STXMSG, token::SUBMSG,
    token::DL_START, token::DL_CONTINUE, token::DL_SKIP_NOTREQ, token::DL_SKIP_EXISTS,
    token::DL_SKIP_MBNOTFOUND, token::DL_SKIP_INVFILENAME, token::DL_SKIP_FILETYPE_NOTSUPPORTED,
    token::DL_SKIP_INVALID_DIR, token::DL_SKIP_CREATE_ERR, token::DL_SKIP_LINKED,
    token::DL_ERROR_TARHDR, token::DL_ERROR_FILEDATA, token::DL_ERROR_MEDIA, token::DL_COMPLETE,
    token::DL_ABORT, token::ZVK, token::UPDATER, token::UPDATE2, token::READY, token::CHECK,
    token::COMPLETE, token::OK, token::AT, token::CR, token::CONNECT, token::ERROR_, token::NOANSWER,
    token::NOCARRIER, token::NODIALTONE, token::BUSY, token::BYTE, token::MODEMERROR, token::NOCONNECT,
};
static_assert(ZVKL2Lexer::TOKEN_COUNT - 1 == std::size(kTokenOf));

int yylex(ZVKL2Grammar::value_type* value, ZVKL2Parser& p) {
  const int code = p.nextToken(*value);
  if (code == ZVKL2Lexer::END_OF_INPUT) return token::YYEOF;
  if (code < 1 || code >= ZVKL2Lexer::TOKEN_COUNT) return token::YYUNDEF;
  return kTokenOf[code - 1];
}
}  // namespace
}  // namespace zvk

// Notes whether the next token had already been read when an action ran.
#define ZVK_ACTION p.noteAction(!yyla.empty())
}

%token ENQ ACK NAK STXEOT SUBEOT STXMSG SUBMSG
%token DL_START DL_CONTINUE DL_SKIP_NOTREQ DL_SKIP_EXISTS DL_SKIP_MBNOTFOUND
%token DL_SKIP_INVFILENAME DL_SKIP_FILETYPE_NOTSUPPORTED DL_SKIP_INVALID_DIR
%token DL_SKIP_CREATE_ERR DL_SKIP_LINKED DL_ERROR_TARHDR DL_ERROR_FILEDATA DL_ERROR_MEDIA
%token DL_COMPLETE DL_ABORT
%token ZVK UPDATER UPDATE2 READY CHECK COMPLETE OK AT CR CONNECT
%token ERROR_ "ERROR"
%token NOANSWER NOCARRIER NODIALTONE BUSY BYTE MODEMERROR NOCONNECT

%start comms

%%

comms
  : comms comm
  | %empty
  ;

comm
  : requestMsg
  | subscriptionMsg
  | enq
  | ack
  | nak
  | updatermsg
  | update2msg
  | check
  | complete
  | ok
  | connect
  | modemerror
  | vrbRsp
  | CR
  | AT
  | NOCONNECT            { ZVK_ACTION; p.parsedNoConnect(); YYABORT; }
  ;

requestMsg
  : enq stxmsg STXEOT    { ZVK_ACTION; p.parsedRequestMsg(); }
  ;

subscriptionMsg
  : enq submsg SUBEOT    { ZVK_ACTION; p.parsedSubscriptionMsg(); }
  ;

enq
  : ENQ                  { ZVK_ACTION; if (!p.parsedEnq()) YYABORT; }
  ;

ack
  : ACK                  { ZVK_ACTION; p.parsedAck(); }
  ;

nak
  : NAK                  { ZVK_ACTION; p.parsedNak(); }
  ;

stxmsg
  : STXMSG               { ZVK_ACTION; p.parsedStxMsg($1.text); }
  | msgbodyerror
  ;

submsg
  : SUBMSG               { ZVK_ACTION; p.parsedSubMsg($1.text); }
  | msgbodyerror
  ;

/* A frame that failed in its trailer (BYTE) right after an ENQ. */
msgbodyerror
  : error BYTE           { ZVK_ACTION; p.msgBodyError(); YYABORT; }
  ;

updatermsg
  : ZVK UPDATER READY    { ZVK_ACTION; p.parsedUpdaterReady(); YYABORT; }
  ;

update2msg
  : ZVK UPDATE2 READY    { ZVK_ACTION; p.parsedUpdate2Ready(); YYABORT; }
  ;

check
  : CHECK                { ZVK_ACTION; p.parsedCheck(); YYABORT; }
  ;

complete
  : COMPLETE             { ZVK_ACTION; p.parsedComplete(); YYABORT; }
  ;

ok
  : OK                   { ZVK_ACTION; p.parsedOk(); }
  ;

connect
  : CONNECT              { ZVK_ACTION; p.parsedConnect(); }
  ;

modemerror
  : ERROR_               { ZVK_ACTION; p.parsedModemError(1, "ERROR"); }
  | NOANSWER             { ZVK_ACTION; p.parsedModemError(2, "NOANSWER"); }
  | NODIALTONE           { ZVK_ACTION; p.parsedModemError(3, "NODIALTONE"); }
  | BUSY                 { ZVK_ACTION; p.parsedModemError(4, "BUSY"); }
  | NOCARRIER            { ZVK_ACTION; p.parsedModemError(5, "NOCARRIER"); }
  | MODEMERROR           { ZVK_ACTION; p.parsedModemError(6, "MODEMERROR"); }
  ;

vrbRsp
  : DL_START             { ZVK_ACTION; p.parsedDlStart(); }
  | DL_CONTINUE          { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_CONTINUE, IVelloraProcessing::STATUS_CONTINUE); }
  | DL_SKIP_NOTREQ       { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_NOTREQ, IVelloraProcessing::STATUS_SKIP_NOTREQ); }
  | DL_SKIP_EXISTS       { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_EXISTS, IVelloraProcessing::STATUS_SKIP_EXISTS); }
  | DL_SKIP_MBNOTFOUND   { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_MBNOTFOUND, IVelloraProcessing::STATUS_SKIP_MBNOTFOUND); }
  | DL_SKIP_INVFILENAME  { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_INVFILENAME, IVelloraProcessing::STATUS_SKIP_INVFILENAME); }
  | DL_SKIP_FILETYPE_NOTSUPPORTED
                         { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_FILETYPE_NOTSUPPORTED, IVelloraProcessing::STATUS_SKIP_FILETYPE_NOTSUPPORTED); }
  | DL_SKIP_CREATE_ERR   { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_CREATE_ERR, IVelloraProcessing::STATUS_SKIP_CREATE_ERR); }
  | DL_SKIP_INVALID_DIR  { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_INVALID_DIR, IVelloraProcessing::STATUS_SKIP_INVALID_DIR); }
  | DL_SKIP_LINKED       { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_SKIP_LINKED, IVelloraProcessing::STATUS_SKIP_LINKED); }
  | DL_ERROR_TARHDR      { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_ERROR_TARHDR, IVelloraProcessing::STATUS_ERROR_TARHDR); }
  | DL_ERROR_FILEDATA    { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_ERROR_FILEDATA, IVelloraProcessing::STATUS_ERROR_FILEDATA); }
  | DL_ERROR_MEDIA       { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_ERROR_MEDIA, IVelloraProcessing::STATUS_ERROR_MEDIA); }
  | DL_ABORT             { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_ABORT, IVelloraProcessing::STATUS_ABORT); }
  | DL_COMPLETE          { ZVK_ACTION; p.parsedDlStatus(ZVKL2Lexer::DL_COMPLETE, IVelloraProcessing::STATUS_COMPLETE); }
  ;

%%

void zvk::ZVKL2Grammar::error(const std::string& message) { p.syntaxError(message); }
