#pragma once
// The Ethernet transport: one TCP connection to the telephone system.
//
// The socket lives on its own I/O thread; the thread "ZVKSocketClient", started by the
// engine after a successful open (start), tells its listener (the engine) whenever input is
// waiting, with a data-available event: as soon as bytes arrive, and again every 200 ms
// while bytes wait unread. It never reads;
// the link parser thread reads the input (getInputStream). Writes from the engine and from
// the parser thread (its ACKs) go through one mutex, each as one whole write.
//
// One client serves one session: created at connect, closed at disconnect, not reopened.
#include <QString>
#include <atomic>

#include "model/transport/ILinkTransport.h"
#include "model/transport/LinkDevice.h"
#include "utils/SecretMask.h"

namespace zvk {

class ZVKSocketClient : public LinkDevice, public ILinkTransport {
 public:
  static constexpr int kDefaultPort = 8000;
  // The reader thread's look at waiting input, and the draining pause.
  static constexpr int kPollMs = 200;
  static constexpr int kDrainPauseMs = 200;
  // Bound of name lookup plus connect. The platform's own connect attempt can take minutes
  // against an address that never answers; the connect screen should not.
  static constexpr int kDefaultConnectTimeoutMs = 30000;

  // port: the port text read as a decimal integer, 8000 when absent or empty. A text that
  // is not a port number (0 to 65535) is refused at openConnection.
  ZVKSocketClient(const QString& host, const QString& portText = {});
  ~ZVKSocketClient() override;

  QString getHost() const { return m_host; }
  // The port, or -1 when the port text was not a port number.
  int getPort() const { return m_port; }
  void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

  // Connects; true on success. On failure logs the reason, puts the user's text in
  // *failure, and leaves no thread running. The listener is kept for reporting until
  // closed.
  bool openConnection(SerialPortEventListener* listener, QString* failure = nullptr);
  // Starts the thread "ZVKSocketClient" that reports waiting input to the listener.
  bool start();
  // Writes the bytes in one write. Throws SerialConnectionException "Unable to write to
  // socket: " + the reason (user text: failedWriteMsg()).
  void sendMsg(const QByteArray& bytes, const SecretMask& secret = {});
  // Discards waiting input (logs "Eat bytes: " per block and "Eat bytes total: ").
  void eatData();
  // The link's input and output: this client while connected, else null.
  ILinkDevice* getInputStream() { return isConnected() ? this : nullptr; }
  ILinkDevice* getOutputStream() { return isConnected() ? this : nullptr; }
  bool isConnected() const { return m_connected.load(); }
  // Stops the reader thread, closes the socket, forgets the listener. Throws
  // SerialConnectionException "Unable to close Ethernet Socket " + the reason when a thread
  // did not end in time (the flags are cleared all the same).
  void closeConnection();

  static QString failedWriteMsg() { return QStringLiteral("Ethernet Error  -  Failed Writing to Socket"); }

  // Why an open failed (tests and logs).
  enum class OpenFailure { None, Resolve, Connect };

  // As the engine's transport.
  bool openLink(SerialPortEventListener* listener, QString* failure) override {
    return openConnection(listener, failure);
  }
  void startLink() override { start(); }
  void closeLink() override;
  void abortLink() override { closeLink(); }
  void forgetListener(SerialPortEventListener* listener) override;
  bool sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) override;
  void discardInput() override { eatData(); }
  bool isLinkOpen() const override { return isConnected(); }
  bool isLinkUp() const override { return LinkDevice::isLinkUp(); }
  ILinkDevice* linkDevice() const override { return const_cast<ZVKSocketClient*>(this); }
  QString failedWriteText() const override { return failedWriteMsg(); }
  bool canReopen() const override { return true; }
  Medium medium() const override { return Medium::Ethernet; }

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override;
  void deliverEvent(const SerialPortEvent& event) override;
  void idlePoll() override;

 private:
  class Connector;
  void notifyListener();

  QString m_host;
  int m_port = kDefaultPort;
  int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
  ListenerSlot<SerialPortEventListener> m_listener;
  std::atomic<bool> m_connected{false};
  std::atomic<bool> m_stop{false};
};

}  // namespace zvk
