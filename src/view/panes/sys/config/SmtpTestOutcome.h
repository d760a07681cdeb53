#pragma once
// What the e-mail page tells the user after an SMTP send test: the message box for each
// result of the test dialog, and the result for each answer code of the system.
#include <QString>

namespace zvk {

struct SmtpTestOutcome {
  QString message;
  bool error = true;      // an error box, else an information box
  bool withIcon = false;  // the check-mark picture of the passed test
};

// Results: -1 cancelled by the user, 0 passed, 1 no answer in time, 2 link lost, 3 to 15 the
// system's failure codes; any other result has no message (empty).
SmtpTestOutcome smtpTestOutcome(int result);

// The result for the system's answer code: "FF" passed, "03" to "0f" (either case) their
// number; any other code, or text that is not a code, reads as 3 (check the settings).
int smtpTestResultForCode(const QString& code);

}  // namespace zvk
