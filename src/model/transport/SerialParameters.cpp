/*
 * Converts serial port settings between stored integers and display texts, and steps through a
 * list of baud rates. The text setters for data bits, stop bits and parity leave the field alone
 * when the text is unknown, whereas an unknown flow-control text becomes none. The string getters
 * have a default text for numbers they do not list.
 */
#include "model/transport/SerialParameters.h"

#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "SerialParameters")

namespace zvk {

SerialParameters::SerialParameters(const QString& portName, int baudRate, int flowControlIn, int flowControlOut,
                                   int databits, int stopbits, int parity, int receiveTimeout,
                                   std::optional<QList<int>> baudRateList, int baudRateIndex)
    : m_portName(portName),
      m_baudRate(baudRate),
      m_flowControlIn(flowControlIn),
      m_flowControlOut(flowControlOut),
      m_databits(databits),
      m_stopbits(stopbits),
      m_parity(parity),
      m_receiveTimeout(receiveTimeout),
      m_baudRateList(std::move(baudRateList)),
      m_baudRateIndex(baudRateIndex) {}

bool SerialParameters::setBaudRate(const QString& text) {
  bool ok = false;
  // Surrounding blanks are dropped, so " 9600 " gives 9600, but "9600 baud" or a number too big
  // for an int fails. toInt returns 0 on failure, so the field is written only after the check.
  const int rate = text.trimmed().toInt(&ok, 10);
  if (!ok) {
    LOG4CXX_ERROR(logger(), "Baud rate is not a number: " << text);
    return false;
  }
  m_baudRate = rate;
  return true;
}

void SerialParameters::setDatabits(const QString& text) {
  if (text == QLatin1String("5")) m_databits = 5;
  else if (text == QLatin1String("6")) m_databits = 6;
  else if (text == QLatin1String("7")) m_databits = 7;
  else if (text == QLatin1String("8")) m_databits = 8;
}

// A count other than 5, 6 or 7, which the integer setter can store, reads as "8".
QString SerialParameters::getDatabitsString() const {
  switch (m_databits) {
    case 5: return QStringLiteral("5");
    case 6: return QStringLiteral("6");
    case 7: return QStringLiteral("7");
    default: return QStringLiteral("8");
  }
}

// The stored value is a code, not the count: "1.5" stores 3.
void SerialParameters::setStopbits(const QString& text) {
  if (text == QLatin1String("1")) m_stopbits = STOPBITS_1;
  else if (text == QLatin1String("1.5")) m_stopbits = STOPBITS_1_5;
  else if (text == QLatin1String("2")) m_stopbits = STOPBITS_2;
}

QString SerialParameters::getStopbitsString() const {
  switch (m_stopbits) {
    case STOPBITS_2: return QStringLiteral("2");
    case STOPBITS_1_5: return QStringLiteral("1.5");
    default: return QStringLiteral("1");
  }
}

void SerialParameters::setParity(const QString& text) {
  if (text == QLatin1String("None")) m_parity = PARITY_NONE;
  else if (text == QLatin1String("Even")) m_parity = PARITY_EVEN;
  else if (text == QLatin1String("Odd")) m_parity = PARITY_ODD;
}

QString SerialParameters::getParityString() const {
  switch (m_parity) {
    case PARITY_ODD: return QStringLiteral("Odd");
    case PARITY_EVEN: return QStringLiteral("Even");
    default: return QStringLiteral("None");
  }
}

// Steps from the stored index, not from the current rate, so a rate set by hand does not move the
// place in the list. With 9600, 19200, 38400 and index 2, (2 + 1) % 3 gives 0 and the rate becomes
// 9600.
void SerialParameters::nextBaudRate() {
  if (!m_baudRateList || m_baudRateList->isEmpty()) return;
  const int count = static_cast<int>(m_baudRateList->size());
  m_baudRateIndex = (m_baudRateIndex + 1) % count;
  // The remainder keeps its sign in C++: a constructor index of -5 with three rates gives -4 % 3 =
  // -1, which at() must not receive.
  if (m_baudRateIndex < 0) m_baudRateIndex = 0;
  m_baudRate = m_baudRateList->at(m_baudRateIndex);
  LOG4CXX_INFO(logger(), "reset baud rate to: " << m_baudRate);
}

// Matches single flags only; a combination such as 1 | 2 = 3 gives "None".
QString SerialParameters::flowToString(int flow) {
  switch (flow) {
    case FLOWCONTROL_RTSCTS_IN: return QStringLiteral("RTS/CTS In");
    case FLOWCONTROL_RTSCTS_OUT: return QStringLiteral("RTS/CTS Out");
    case FLOWCONTROL_XONXOFF_IN: return QStringLiteral("Xon/Xoff In");
    case FLOWCONTROL_XONXOFF_OUT: return QStringLiteral("Xon/Xoff Out");
    default: return QStringLiteral("None");
  }
}

int SerialParameters::stringToFlow(const QString& text) {
  if (text == QLatin1String("None")) return FLOWCONTROL_NONE;
  if (text == QLatin1String("Xon/Xoff Out")) return FLOWCONTROL_XONXOFF_OUT;
  if (text == QLatin1String("Xon/Xoff In")) return FLOWCONTROL_XONXOFF_IN;
  if (text == QLatin1String("RTS/CTS In")) return FLOWCONTROL_RTSCTS_IN;
  if (text == QLatin1String("RTS/CTS Out")) return FLOWCONTROL_RTSCTS_OUT;
  return FLOWCONTROL_NONE;
}

}  // namespace zvk
