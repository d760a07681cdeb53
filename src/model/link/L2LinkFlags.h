#pragma once
// The engine's single-value flags that the link parser thread sets and the engine's thread
// polls every pause: each one an atomic, written by one thread and read by another without
// a lock. The communication engine derives from this to implement the flag part of
// IL2ParserClient; the remaining operations (writes, queues, updater take-over, transfer
// object) stay its own.
#include <atomic>

#include "model/link/IL2ParserClient.h"

namespace zvk {

class L2LinkFlags : public IL2ParserClient {
 public:
  // The "received" setters and setSubMsgProcessing log (debug) only when they set the flag:
  // "Received ACK", "Received ENQ", "Received NAK", "Received EOT",
  // "Received ENQ -- SUBMSG Processing".
  void setReceivedENQ(bool received) override;
  void setReceivedACK(bool received) override;
  void setReceivedNAK(bool received) override;
  void setReceivedEOT(bool received);
  bool getReceivedENQ() const { return m_receivedENQ.load(); }
  bool getReceivedACK() const { return m_receivedACK.load(); }
  bool getReceivedNAK() const { return m_receivedNAK.load(); }
  bool getReceivedEOT() const { return m_receivedEOT.load(); }

  bool getCommThreadSendEnq() const override { return m_sendingEnq.load(); }
  void setCommThreadSendEnq(bool sending) { m_sendingEnq.store(sending); }
  bool getSubMsgProcessing() const override { return m_subMsgProcessing.load(); }
  void setSubMsgProcessing(bool processing) override;
  bool getAnswerEndOwed() const { return m_answerEndOwed.load(); }
  void setAnswerEndOwed(bool owed) override { m_answerEndOwed.store(owed); }

  int getModemStatus() const override { return m_modemStatus.load(); }
  void setModemStatus(int status) override { m_modemStatus.store(status); }
  int getZVKModemError() const { return m_modemError.load(); }
  void setZVKModemError(int code) override { m_modemError.store(code); }
  bool isZVKModemConnected() const { return m_modemConnected.load(); }
  void setZVKModemConnected(bool connected) override { m_modemConnected.store(connected); }

  bool isZVKUpdateMode() const override { return m_updateMode.load(); }
  void setZVKUpdateMode(bool on) override { m_updateMode.store(on); }
  bool isZVKUpdate2Mode() const override { return m_update2Mode.load(); }
  void setZVKUpdate2Mode(bool on) override { m_update2Mode.store(on); }
  bool isUpdaterCheck() const override { return m_updaterCheck.load(); }
  void setUpdaterCheck(bool on) override { m_updaterCheck.store(on); }

 private:
  std::atomic<bool> m_receivedENQ{false};
  std::atomic<bool> m_receivedACK{false};
  std::atomic<bool> m_receivedNAK{false};
  std::atomic<bool> m_receivedEOT{false};
  std::atomic<bool> m_sendingEnq{false};
  std::atomic<bool> m_subMsgProcessing{false};
  std::atomic<bool> m_answerEndOwed{false};
  std::atomic<int> m_modemStatus{0};
  std::atomic<int> m_modemError{0};
  std::atomic<bool> m_modemConnected{false};
  std::atomic<bool> m_updateMode{false};
  std::atomic<bool> m_update2Mode{false};
  std::atomic<bool> m_updaterCheck{false};
};

}  // namespace zvk
