/*
 * Turns the numeric result of an SMTP test into a message and two flags. Results -1 to 2 have
 * their own cases, and the rest go through a table of failure texts. The first flag is false only
 * for -1 and 0; the second is true only for 0, the one success.
 */
#include "view/panes/sys/config/SmtpTestOutcome.h"

#include <array>

namespace zvk {

namespace {
// Messages of results 3 to 15, in order.
const std::array<const char*, 13> kFailures{
    "SMTP Send Failed: \nCheck SMTP and POP3 settings.",
    "SMTP Send Failed: \nInvalid Email address",
    "SMTP Send Failed: \nCould not connect to Server. \nCheck Server name and port.",
    "SMTP Send Failed: \nNo response from Server. \nCheck port and encryption.",
    "SMTP Send Failed: \nEncryption required.",
    "SMTP Send Failed: \nEncryption not supported by Server.",
    "SMTP Send Failed: \nAuthentication required.",
    "SMTP Send Failed: \nAuthentication failed.  \nCheck user name and password.",
    "SMTP Send Failed: \nMail From rejected. \nCheck email address.",
    "SMTP Send Failed: \nMail To rejected. \nCheck email address.",
    "SMTP Send Failed: \nCould not connect to POP3 Server. \nCheck Server name and port.",
    "SMTP Send Failed: \nNo response from POP3 Server. \nCheck port and encryption.",
    "SMTP Send Failed: \nPOP3 Authentication failed.  \nCheck user name and password.",
};
// Result of the first table row. The order of the rows is the mapping, so a text inserted in the
// middle would shift every later result.
constexpr int kFirstFailure = 3;
}  // namespace

SmtpTestOutcome smtpTestOutcome(int result) {
  switch (result) {
    case -1:
      return {QStringLiteral("SMTP Send Failed: \nTest was cancelled."), false, false};
    case 0:
      return {QStringLiteral("SMTP Send Passed."), false, true};
    case 1:
      return {QStringLiteral("SMTP Send Failed: \nNo response in allotted time."), true, false};
    case 2:
      return {QStringLiteral("Email Test failed:  connection lost."), true, false};
    default:
      break;
  }
  // Result 3 gives index 0 and 15 gives 12, the last row; 16 gives 13 and -2 gives -5, which the
  // range check turns away.
  const int index = result - kFirstFailure;
  // A result outside the table has no message (and is never used as an index).
  if (index < 0 || index >= static_cast<int>(kFailures.size())) return {QString(), true, false};
  return {QString::fromLatin1(kFailures[index]), true, false};
}

}  // namespace zvk
