#pragma once
// The commands the modem dialogue writes and the texts it shows, kept apart from the
// dialogue itself so that the rules can be checked on their own.
#include <QByteArray>
#include <QString>
#include <optional>

namespace zvk::modem {

// User texts of the dialogue (stored as the serial error text).
inline QString cancelledText() { return QStringLiteral("Cancelled by User"); }
inline QString noResponseText() { return QStringLiteral("No Response from Modem"); }
inline QString noAnswerTimeoutText() { return QStringLiteral("Timed Out Waiting for Answer"); }
inline QString invalidResponseText() { return QStringLiteral("Invalid Response from Modem"); }
inline QString failedWriteText() { return QStringLiteral("Modem Error  -  Failed Writing to Serial Port"); }
inline QString openFailedPrefix() { return QStringLiteral("Modem Error  -  "); }
inline QString invalidNumberText() { return QStringLiteral("Modem Error  -  Invalid Phone Number"); }
inline QString invalidInitText() { return QStringLiteral("Modem Error  -  Invalid Modem Initialization String"); }

// The default initialisation string (preference "ModemInit") and answer time-out in
// seconds (preference "ModemTimeout").
inline QString defaultModemInit() { return QStringLiteral("ATQ0V1E0X4"); }
constexpr double kDefaultModemTimeoutSeconds = 60;

// The number as the modem dials it: digits and the dial characters * # + , W P T ! @ (the
// letters in either case, kept as given); blanks, "-" and brackets are dropped as
// formatting. None when anything else is in it, or when nothing dialable is left: such a
// text never reaches the modem, which would take it as further commands.
std::optional<QString> dialString(const QString& phoneNumber);
// "ATDT", the dial string and CR; none when the number is refused.
std::optional<QByteArray> dialCommand(const QString& phoneNumber);
// The initialisation string and CR; none when the text holds a CR or LF (which would make
// it more than one command) or a character outside ISO-8859-1. An empty text gives an empty
// command (nothing to send).
std::optional<QByteArray> initCommand(const QString& modemInit);
// The text for a modem error code set by the link parser: 1 ERROR, 2 NO ANSWER,
// 3 NO DIALTONE, 4 BUSY, 5 NO CARRIER, 6 any other modem error; none for 0 and other codes.
std::optional<QString> errorText(int code);
// The preference "ModemTimeout" in milliseconds (seconds in the text, fractions allowed);
// the default for a missing, unreadable or non-positive text.
int timeoutMs(const std::optional<QString>& text);

}  // namespace zvk::modem
