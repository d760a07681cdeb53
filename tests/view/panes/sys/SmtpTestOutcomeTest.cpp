// The SMTP send test's results: each one's message and box.
#include <gtest/gtest.h>

#include "view/panes/sys/config/SmtpTestOutcome.h"

namespace zvk {
namespace {

// Runs each known result code of the SMTP test, and some unknown ones, through smtpTestOutcome()
// and compares the message, the error flag and the icon flag. The function is called directly,
// with no page and no mail server, so a row in the table is the whole test for a code.
TEST(SmtpTestOutcomeTest, EachResultHasItsMessageAndBox) {
  struct Case {
    int result;
    const char* message;
    bool error;
  };
  // A cancelled test, -1, has a failure text but is not flagged as an error. Unknown codes on
  // either side of the list are flagged as errors although their message is empty.
  const Case cases[] = {
      {-1, "SMTP Send Failed: \nTest was cancelled.", false},
      {0, "SMTP Send Passed.", false},
      {1, "SMTP Send Failed: \nNo response in allotted time.", true},
      {2, "Email Test failed:  connection lost.", true},
      {3, "SMTP Send Failed: \nCheck SMTP and POP3 settings.", true},
      {4, "SMTP Send Failed: \nInvalid Email address", true},
      {5, "SMTP Send Failed: \nCould not connect to Server. \nCheck Server name and port.", true},
      {6, "SMTP Send Failed: \nNo response from Server. \nCheck port and encryption.", true},
      {7, "SMTP Send Failed: \nEncryption required.", true},
      {8, "SMTP Send Failed: \nEncryption not supported by Server.", true},
      {9, "SMTP Send Failed: \nAuthentication required.", true},
      {10, "SMTP Send Failed: \nAuthentication failed.  \nCheck user name and password.", true},
      {11, "SMTP Send Failed: \nMail From rejected. \nCheck email address.", true},
      {12, "SMTP Send Failed: \nMail To rejected. \nCheck email address.", true},
      {13, "SMTP Send Failed: \nCould not connect to POP3 Server. \nCheck Server name and port.", true},
      {14, "SMTP Send Failed: \nNo response from POP3 Server. \nCheck port and encryption.", true},
      {15, "SMTP Send Failed: \nPOP3 Authentication failed.  \nCheck user name and password.", true},
      // Results the table does not list show no message.
      {16, "", true},
      {-7, "", true},
      {1000, "", true},
  };
  for (const Case& c : cases) {
    const SmtpTestOutcome outcome = smtpTestOutcome(c.result);
    EXPECT_EQ(outcome.message, QString::fromLatin1(c.message)) << c.result;
    EXPECT_EQ(outcome.error, c.error) << c.result;
    // The icon goes with success alone, so -1 has neither the error flag nor the icon.
    EXPECT_EQ(outcome.withIcon, c.result == 0) << c.result;
  }
}

}  // namespace
}  // namespace zvk
