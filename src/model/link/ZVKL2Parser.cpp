/*
 * Translates what the grammar recognises on the link into calls on the communication engine. One
 * parse() run builds a grammar object that pulls tokens through nextToken and calls the parsed...
 * actions back on this object. The actions update the engine's flags, hand over payloads and send
 * the ACK; frames the lexer rejects come in through frameRefused and are answered with NAK. The
 * lexer, the voice-mail transfer and the last token live in this object, so they carry over from
 * one run to the next. Most actions do nothing but log when there is no engine.
 */
#include "model/link/ZVKL2Parser.h"

#include <new>
#include <stdexcept>

#include "ZVKL2Parser.tab.h"
#include "model/link/IL2ParserClient.h"
#include "model/link/IVelloraProcessing.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL2Parser")

ZVKL2Parser::ZVKL2Parser(IL2ParserClient* engine, ILinkDevice* in)
    : m_engine(engine), m_lexer(this, engine ? engine->getProgressListener() : nullptr) {
  // Passes a null stream straight on to the lexer, unlike the member setLexerInStream, which keeps
  // the current stream when given null.
  m_lexer.setLexerInStream(in);
}

ZVKL2Parser::~ZVKL2Parser() = default;

// Only an allocation failure is turned into the runtime_error; any other exception from the
// construction reaches the caller unchanged.
std::unique_ptr<ZVKL2Parser> ZVKL2Parser::setupParser(ILinkDevice* in, IL2ParserClient* engine) {
  if (!in || !engine) throw std::invalid_argument("Invalid parameters to setupParser");
  try {
    return std::make_unique<ZVKL2Parser>(engine, in);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("Couldn't create the L2Parser");
  }
}

int ZVKL2Parser::runParser(ZVKL2Parser* parser) {
  if (!parser) throw std::invalid_argument("No parser specified");
  return parser->parse();
}

void ZVKL2Parser::setLexerInStream(ILinkDevice* in) {
  if (in) m_lexer.setLexerInStream(in);
}

// Each run resets the lexer through beginParse and starts a fresh grammar, so no half-reduced rule
// survives a syntax error. Every nonzero grammar result is folded into 1.
int ZVKL2Parser::parse() {
  m_lexer.beginParse();
  ZVKL2Grammar grammar(*this);
  return grammar.parse() == 0 ? 0 : 1;
}

// Remembers the token so that syntaxError can name the one the grammar stopped at.
int ZVKL2Parser::nextToken(ZVKL2Token& value) {
  m_lastToken = m_lexer.nextToken(value);
  return m_lastToken;
}

void ZVKL2Parser::syntaxError(const std::string& message) {
  LOG4CXX_DEBUG(logger(), "L2Parser " << message << " at token " << ZVKL2Lexer::tokenName(m_lastToken));
}

// Counts and logs the late action but lets it go on; lateActions() gives the total over all runs.
void ZVKL2Parser::noteAction(bool lookaheadRead) {
  if (!lookaheadRead) return;
  ++m_lateActions;
  LOG4CXX_ERROR(logger(), "L2Parser action ran after the next token was read");
}

void ZVKL2Parser::frameRefused(bool stx) {
  LOG4CXX_ERROR(logger(), (stx ? "STXMsg" : "SUBMsg") << " refused: answering NAK");
  if (!m_engine) return;
  m_engine->noteFrameRefused(stx);
  m_engine->sendNAK();
}

// --- Rule actions ---

void ZVKL2Parser::parsedNoConnect() { LOG4CXX_DEBUG(logger(), "Parsed NOCONNECT error"); }

// Clears the owed answer end as well as the sub-message flag; parsedSubscriptionMsg leaves the
// owed end as it is.
void ZVKL2Parser::parsedRequestMsg() {
  LOG4CXX_DEBUG(logger(), "Parsed requested msg");
  if (!m_engine) return;
  m_engine->setSubMsgProcessing(false);
  m_engine->setAnswerEndOwed(false);
}

void ZVKL2Parser::parsedSubscriptionMsg() {
  LOG4CXX_DEBUG(logger(), "Parsed subscription msg");
  if (m_engine) m_engine->setSubMsgProcessing(false);
}

// False ends the parse. That happens when the engine is sending an ENQ of its own that is not a
// keep-alive: no flag is changed and no ACK goes out. In the other cases the flags are set before
// the ACK, so they are in place when the system starts to send.
bool ZVKL2Parser::parsedEnq() {
  LOG4CXX_DEBUG(logger(), "Parsed ENQ Frame");
  if (!m_engine) return true;
  if (m_engine->getCommThreadSendEnq()) {
    LOG4CXX_DEBUG(logger(), "SUBMSG Collision with CommThread");
    // An ENQ of the engine's that only keeps the link alive gives way: the system's ENQ
    // most likely brings the answer the engine is waiting for.
    if (!m_engine->isKeepAliveEnq()) return false;
  }
  m_engine->setReceivedENQ(true);
  m_engine->setSubMsgProcessing(true);
  m_engine->setAnswerEndOwed(false);  // a new transmission: the last one's end will not come
  m_engine->sendACK();
  return true;
}

void ZVKL2Parser::parsedAck() {
  LOG4CXX_DEBUG(logger(), "Parsed ACK Frame");
  if (m_engine) m_engine->setReceivedACK(true);
}

void ZVKL2Parser::parsedNak() {
  LOG4CXX_DEBUG(logger(), "Parsed NAK Frame");
  if (m_engine) m_engine->setReceivedNAK(true);
}

void ZVKL2Parser::parsedStxMsg(const QString& payload) {
  LOG4CXX_DEBUG(logger(), "Parsed entire STXMsg");
  if (!m_engine) return;
  // Owed before the answer is seen: whoever takes it may take the raw link at once.
  m_engine->setAnswerEndOwed(true);
  m_engine->addL3MsgResp(payload);
  m_engine->sendACK();
}

// The payload is queued before the ACK, so a failure raised while queueing leaves the frame
// unacknowledged. No answer end is owed here, unlike in parsedStxMsg.
void ZVKL2Parser::parsedSubMsg(const QString& payload) {
  LOG4CXX_DEBUG(logger(), "Parsed entire SUBMsg");
  if (!m_engine) return;
  m_engine->addSubMsg(payload);
  m_engine->sendACK();
}

// Moves the modem status from 1 to 3 only. Together with parsedOk, which moves 1 to 2, this means
// the first result counts: after an OK has set 2, a later body error leaves it at 2.
void ZVKL2Parser::msgBodyError() {
  LOG4CXX_ERROR(logger(), "Syntax error in msgBody rule");
  if (m_engine && m_engine->getModemStatus() == 1) m_engine->setModemStatus(3);
}

void ZVKL2Parser::parsedUpdaterReady() {
  LOG4CXX_DEBUG(logger(), "Parser ZVKUpdaterReady msg");
  if (m_engine) m_engine->setZVKUpdateMode(true);
}

void ZVKL2Parser::parsedUpdate2Ready() {
  LOG4CXX_DEBUG(logger(), "Parser ZVKUpdate2Ready msg");
  if (m_engine) m_engine->setZVKUpdate2Mode(true);
}

void ZVKL2Parser::parsedCheck() {
  LOG4CXX_DEBUG(logger(), "Parsed CHECK");
  if (m_engine) m_engine->setUpdaterCheck(true);
}

void ZVKL2Parser::parsedComplete() {
  LOG4CXX_DEBUG(logger(), "Parsed COMPLETE");
  if (m_engine) m_engine->setUpdaterCheck(true);
}

void ZVKL2Parser::parsedOk() {
  LOG4CXX_DEBUG(logger(), "Parsed OK");
  if (m_engine && m_engine->getModemStatus() == 1) m_engine->setModemStatus(2);
}

void ZVKL2Parser::parsedConnect() {
  LOG4CXX_DEBUG(logger(), "Parsed CONNECT");
  if (m_engine) m_engine->setZVKModemConnected(true);
}

void ZVKL2Parser::parsedModemError(int code, const char* name) {
  LOG4CXX_DEBUG(logger(), "Parser " << name);
  if (m_engine) m_engine->setZVKModemError(code);
}

// Asks the engine anew at each DL_START, so a transfer kept from an earlier one is replaced, even
// by none. Without a transfer the start is held in the engine and m_startHeld lets parsedDlStatus
// look again.
void ZVKL2Parser::parsedDlStart() {
  LOG4CXX_DEBUG(logger(), "Parsed DL_START cmd");
  if (!m_engine) return;
  m_transfer = m_engine->getVRBProcessDlg();
  m_startHeld = !m_transfer;
  if (m_transfer)
    m_transfer->setStarted(true);
  else
    m_engine->holdEarlyDlStart();
}

void ZVKL2Parser::parsedDlStatus(int token, int status) {
  LOG4CXX_DEBUG(logger(), "Parsed " << ZVKL2Lexer::tokenName(token) << " cmd");
  // A transfer registered after its start was held takes the answers that follow.
  if (!m_transfer && m_startHeld && m_engine) {
    m_transfer = m_engine->getVRBProcessDlg();
    m_startHeld = !m_transfer;
  }
  // A status that finds no transfer is dropped.
  if (m_transfer) m_transfer->setStatus(status);
}

}  // namespace zvk
