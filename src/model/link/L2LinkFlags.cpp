/*
 * Stores link events as atomic flags, logging each raise before the store so that the line
 * precedes any reaction by the polling thread.
 */
#include "model/link/L2LinkFlags.h"

#include "utils/Log.h"

namespace zvk {

// The flags are the engine's, and so are their log lines.
ZVK_DEFINE_LOGGER(logger, "CommThread")

void L2LinkFlags::setReceivedENQ(bool received) {
  if (received) LOG4CXX_DEBUG(logger(), "Received ENQ");
  m_receivedENQ.store(received);
}

void L2LinkFlags::setReceivedACK(bool received) {
  if (received) LOG4CXX_DEBUG(logger(), "Received ACK");
  // A flag, not a counter: two ACKs before a poll look like one, though both are logged.
  m_receivedACK.store(received);
}

void L2LinkFlags::setReceivedNAK(bool received) {
  if (received) LOG4CXX_DEBUG(logger(), "Received NAK");
  m_receivedNAK.store(received);
}

// Not declared in IL2ParserClient, so callers holding only that interface cannot reach it.
void L2LinkFlags::setReceivedEOT(bool received) {
  if (received) LOG4CXX_DEBUG(logger(), "Received EOT");
  m_receivedEOT.store(received);
}

void L2LinkFlags::setSubMsgProcessing(bool processing) {
  if (processing) LOG4CXX_DEBUG(logger(), "Received ENQ -- SUBMSG Processing");
  // Leaves m_receivedENQ untouched, despite the log text.
  m_subMsgProcessing.store(processing);
}

}  // namespace zvk
