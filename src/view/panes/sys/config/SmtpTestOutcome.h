#pragma once
// What the e-mail page tells the user after an SMTP send test: the message box for each
// result of the test dialog.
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

}  // namespace zvk
