#pragma once
// The settings of one serial port: name, speed, character format, flow control and receive
// time-out, with the text forms the connect screens show. The integer values are the serial
// library's: stop bits 1 (one), 2 (two), 3 (one and a half); parity 0 none, 1 odd, 2 even;
// flow-control bits 1 RTS/CTS in, 2 RTS/CTS out, 4 Xon/Xoff in, 8 Xon/Xoff out.
#include <QList>
#include <QString>
#include <optional>

namespace zvk {

class SerialParameters {
 public:
  static constexpr int STOPBITS_1 = 1;
  static constexpr int STOPBITS_2 = 2;
  static constexpr int STOPBITS_1_5 = 3;
  static constexpr int PARITY_NONE = 0;
  static constexpr int PARITY_ODD = 1;
  static constexpr int PARITY_EVEN = 2;
  static constexpr int FLOWCONTROL_NONE = 0;
  static constexpr int FLOWCONTROL_RTSCTS_IN = 1;
  static constexpr int FLOWCONTROL_RTSCTS_OUT = 2;
  static constexpr int FLOWCONTROL_XONXOFF_IN = 4;
  static constexpr int FLOWCONTROL_XONXOFF_OUT = 8;

  // "COM4", 38400 baud, no flow control, 8 data bits, 1 stop bit, no parity, 30000 ms.
  SerialParameters() = default;
  SerialParameters(const QString& portName, int baudRate, int flowControlIn, int flowControlOut, int databits,
                   int stopbits, int parity, int receiveTimeout, std::optional<QList<int>> baudRateList,
                   int baudRateIndex);

  QString getPortName() const { return m_portName; }
  void setPortName(const QString& name) { m_portName = name; }

  int getBaudRate() const { return m_baudRate; }
  void setBaudRate(int rate) { m_baudRate = rate; }
  // The text read as a decimal integer; any other text is refused (logged, false) and
  // leaves the rate unchanged.
  bool setBaudRate(const QString& text);
  QString getBaudRateString() const { return QString::number(m_baudRate); }

  int getFlowControlIn() const { return m_flowControlIn; }
  void setFlowControlIn(int flow) { m_flowControlIn = flow; }
  void setFlowControlIn(const QString& text) { m_flowControlIn = stringToFlow(text); }
  QString getFlowControlInString() const { return flowToString(m_flowControlIn); }

  int getFlowControlOut() const { return m_flowControlOut; }
  void setFlowControlOut(int flow) { m_flowControlOut = flow; }
  void setFlowControlOut(const QString& text) { m_flowControlOut = stringToFlow(text); }
  QString getFlowControlOutString() const { return flowToString(m_flowControlOut); }

  int getDatabits() const { return m_databits; }
  void setDatabits(int bits) { m_databits = bits; }
  void setDatabits(const QString& text);
  QString getDatabitsString() const;

  int getStopbits() const { return m_stopbits; }
  void setStopbits(int bits) { m_stopbits = bits; }
  void setStopbits(const QString& text);
  QString getStopbitsString() const;

  int getParity() const { return m_parity; }
  void setParity(int parity) { m_parity = parity; }
  void setParity(const QString& text);
  QString getParityString() const;

  int getReceiveTimeout() const { return m_receiveTimeout; }
  void setReceiveTimeout(int ms) { m_receiveTimeout = ms; }

  std::optional<QList<int>> getBaudRateList() const { return m_baudRateList; }
  void setBaudRateList(std::optional<QList<int>> rates) { m_baudRateList = std::move(rates); }
  int getBaudRateIndex() const { return m_baudRateIndex; }

  // Moves to the next rate of the baud-rate list (after the last, the first again), makes
  // it the baud rate and logs "reset baud rate to: " and the rate. Without a list (or with
  // an empty one) nothing changes.
  void nextBaudRate();

  // 1 "RTS/CTS In", 2 "RTS/CTS Out", 4 "Xon/Xoff In", 8 "Xon/Xoff Out", else "None".
  static QString flowToString(int flow);
  // The reverse; any other text gives 0 (none).
  static int stringToFlow(const QString& text);

  friend bool operator==(const SerialParameters&, const SerialParameters&) = default;

 private:
  QString m_portName = QStringLiteral("COM4");
  int m_baudRate = 38400;
  int m_flowControlIn = FLOWCONTROL_NONE;
  int m_flowControlOut = FLOWCONTROL_NONE;
  int m_databits = 8;
  int m_stopbits = STOPBITS_1;
  int m_parity = PARITY_NONE;
  int m_receiveTimeout = 30000;
  std::optional<QList<int>> m_baudRateList;
  int m_baudRateIndex = 0;
};

}  // namespace zvk
