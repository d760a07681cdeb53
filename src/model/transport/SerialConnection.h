#pragma once
// The USB and modem transport: one serial port (the telephone system's USB virtual serial
// port, or a modem), opened and closed any number of times over the program's life.
//
// The QSerialPort lives on the connection's I/O thread. Received bytes wait in the input
// buffer for the link parser thread; the event listener (the communication engine) hears of
// arriving data, of a received break and of carrier-detect changes on the connection's
// event thread. Qt reports neither line change, so the I/O thread samples the lines (the
// carrier-detect pin, and on Linux the driver's break count) every 200 ms.
//
// Writes of more than 4,096 bytes are paced: 4,096 bytes, a 2,000 ms pause, and so on. A
// whole paced write holds the write mutex, so no other write (an ACK from the parser
// thread) lands inside it.
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "model/transport/ILinkTransport.h"
#include "model/transport/LinkDevice.h"
#include "model/transport/SerialLineWatch.h"
#include "model/transport/SerialParameters.h"
#include "utils/SecretMask.h"

namespace zvk {

class SerialConnection : public LinkDevice, public ILinkTransport {
 public:
  // Writes longer than chunkSize go out in pieces of chunkSize with pauseMs between them.
  struct WritePacing {
    qsizetype chunkSize = 4096;
    int pauseMs = 2000;
  };
  static constexpr int kDrainPauseMs = 5;
  static constexpr int kLinePollMs = 200;

  explicit SerialConnection(const SerialParameters& parameters = {}, SerialPortEventListener* listener = nullptr);
  ~SerialConnection() override;

  // The listener that the next openConnection installs in place of the current one.
  void setNextEventListener(SerialPortEventListener* listener);
  // Unregisters the listener, current or waiting, and waits (bounded) for a call to it in
  // progress. A listener calls this before it dies.
  void removeEventListener(SerialPortEventListener* listener);

  // Opens the port named by the parameters (speed and format are applied by
  // setConnectionParameters). Throws SerialConnectionException: "Unable to Find
  // Communication Port", "Port Currently Opened by Another Application", "Error Opening I/O
  // Streams". An open connection is closed first.
  void openConnection();
  // Applies speed, data bits, stop bits and parity, then flow control. Throws "Unsupported
  // parameter" (the parameters get back the port's previous four values) or "Unsupported
  // flow control".
  void setConnectionParameters();
  // Closes the port; only clears open when none is open. Throws "Unable to close the
  // streams" when a thread of the link did not end in time (open is cleared all the same).
  void closeConnection();

  // Throw SerialConnectionException "Unable to write to output stream" (user text:
  // getFailedWriteMsg()).
  void sendMsg(quint8 byte);
  void sendMsg(const QByteArray& bytes, const SecretMask& secret = {});
  // Discards waiting input (logs "Eat bytes: " per block and "Eat bytes total: ").
  void eatData();
  // Waits until written bytes have left; a failure is logged and ignored.
  void flush();

  // The names of the machine's serial ports, in the library's order.
  static QStringList listPortChoices();
  // True when the serial library knows the port, or (POSIX) the name is a device path
  // that exists, such as a pseudo-terminal.
  static bool portExists(const QString& name);

  ILinkDevice* getInputStream() { return isOpen() ? this : nullptr; }
  ILinkDevice* getOutputStream() { return isOpen() ? this : nullptr; }
  SerialParameters getParameters() const;
  void setParameters(const SerialParameters& parameters);
  // The name of the open port; empty while closed.
  QString getSerialPort() const;
  bool isOpen() const { return m_open.load(); }
  bool isModemSerialPort() const { return m_modem.load(); }
  void setModemSerialPort(bool modem) { m_modem.store(modem); }
  // The user's text for a failed write on this medium.
  QString getFailedWriteMsg() const;

  void setWritePacing(const WritePacing& pacing);
  WritePacing writePacing() const;
  void setLinePollInterval(int ms) { m_linePollMs.store(ms); }

  // Reads wait at most the parameters' receive time-out.
  QByteArray read(qsizetype maxBytes, int timeoutMs) override;

  // As the engine's transport. Opening installs the listener, opens the port and applies
  // its parameters; a failure reads "USB Error  -  " (a modem link: "Modem Error  -  ")
  // and the reason.
  bool openLink(SerialPortEventListener* listener, QString* failure) override;
  void startLink() override {}
  void closeLink() override;
  void abortLink() override { closeLink(); }
  void forgetListener(SerialPortEventListener* listener) override { removeEventListener(listener); }
  bool sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) override;
  void discardInput() override { eatData(); }
  bool isLinkOpen() const override { return isOpen(); }
  bool isLinkUp() const override { return LinkDevice::isLinkUp(); }
  ILinkDevice* linkDevice() const override { return const_cast<SerialConnection*>(this); }
  QString failedWriteText() const override { return getFailedWriteMsg(); }
  bool canReopen() const override { return !isModemSerialPort(); }
  Medium medium() const override { return isModemSerialPort() ? Medium::Modem : Medium::Usb; }
  bool setModemLink(bool modem) override {
    setModemSerialPort(modem);
    return true;
  }
  // Steps to the next speed; a port that refuses it is closed.
  void breakReceived() override;

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override;
  void deliverEvent(const SerialPortEvent& event) override;

 private:
  bool writePiece(const QByteArray& piece);
  // Waits between pieces; false when a close cut the pause short.
  bool pause(int ms);
  void startLineWatch();
  void pollLines();

  mutable std::mutex m_paramMutex;
  SerialParameters m_parameters;
  QString m_openPort;
  WritePacing m_pacing;

  ListenerSlot<SerialPortEventListener> m_listener;
  std::mutex m_nextListenerMutex;
  SerialPortEventListener* m_nextListener = nullptr;
  bool m_hasNextListener = false;

  std::atomic<bool> m_open{false};
  std::atomic<bool> m_modem{false};
  std::atomic<int> m_receiveTimeoutMs{30000};
  std::atomic<int> m_linePollMs{kLinePollMs};

  std::mutex m_pauseMutex;
  std::condition_variable m_pauseWake;
  bool m_interrupted = false;

  // I/O thread only.
  SerialLineWatch m_lineWatch;
  bool m_carrierReadable = true;
  bool m_breaksReadable = true;
};

}  // namespace zvk
