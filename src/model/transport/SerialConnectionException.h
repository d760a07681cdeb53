#pragma once
// The one failure type of every transport (TCP socket client, serial connection, XMODEM
// sender) and of the engine's link writes. The message is the text the thrower gives, for the
// log or the user; a write failure also carries the user-facing text of its medium
// ("USB Error  -  Failed Writing to ZVK USB Port", "Modem Error  -  Failed Writing to Serial
// Port", "Ethernet Error  -  Failed Writing to Socket"), so whoever catches it can show it.
#include <QByteArray>
#include <QString>
#include <exception>

namespace zvk {

class SerialConnectionException : public std::exception {
 public:
  SerialConnectionException() = default;
  explicit SerialConnectionException(const QString& message, const QString& userMessage = {})
      : m_message(message), m_userMessage(userMessage), m_what(message.toUtf8()) {}

  // The thrower's text; empty for an exception made without one.
  QString message() const { return m_message; }
  // The text to show the user for this failure; empty when the thrower gave none.
  QString userMessage() const { return m_userMessage; }
  const char* what() const noexcept override { return m_what.constData(); }

 private:
  QString m_message;
  QString m_userMessage;
  QByteArray m_what;
};

}  // namespace zvk
