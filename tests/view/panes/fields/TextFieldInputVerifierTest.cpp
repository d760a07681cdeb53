/*
 * Checks what happens when the user tries to leave a field whose text breaks its rule. The fixture
 * puts a required, empty name field with the focus beside a second one, so the first attempt to
 * leave already fails. Tests then move by key or mouse, and compare the focus with the boxes
 * recorded so far.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "view/ViewTestSupport.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

using namespace zvk;
using zvk::test::BoxRecorder;

namespace {

class VerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = win.add(new QLineEdit);
    next = win.add(new QLineEdit);
    doc = new TextFieldDocument(FieldRule{0, 18, "\\p{ASCII}*", " ASCII characters", "Station Name ", true}, &win.window);
    verifier = installFieldRule(name, doc);
    // The window must be up before setFocus(), since a widget in a hidden window cannot hold the
    // focus.
    ASSERT_TRUE(win.show());
    name->setFocus();
  }
  BoxRecorder rec;
  zvk::test::TestWindow win;
  QLineEdit* name = nullptr;
  QLineEdit* next = nullptr;
  TextFieldDocument* doc = nullptr;
  TextFieldInputVerifier* verifier = nullptr;
};

TEST_F(VerifierTest, ARefusedFieldKeepsTheFocusAndShowsLabelBlankAndReasonOnce) {
  QTest::keyClick(name, Qt::Key_Tab);
  EXPECT_TRUE(name->hasFocus());
  // The label itself ends in a blank and another is put before the reason, hence two.
  EXPECT_EQ(rec.settle(), QStringList{"Error|Station Name  Invalid length: a value is required."});
  EXPECT_EQ(verifier->lastError(), "Invalid length: a value is required.");

  // Each attempt to leave shows one box; a valid text lets the focus go.
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(name->hasFocus());
  EXPECT_EQ(rec.settle().size(), 2);
  QTest::keyClicks(name, "Lobby");
  QTest::keyClick(name, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  // The recorder keeps earlier boxes, so an unchanged count of 2 means that leaving with a valid
  // text showed none.
  EXPECT_EQ(rec.settle().size(), 2);
}

TEST_F(VerifierTest, ADisabledFieldMayAlwaysBeLeft) {
  name->setEnabled(false);
  EXPECT_TRUE(verifier->shouldYieldFocus(name));
  // The text is still invalid; only the question of leaving makes an exception for disabled
  // fields.
  EXPECT_FALSE(verifier->verify(name));
  EXPECT_TRUE(rec.settle().isEmpty());
}

TEST_F(VerifierTest, AWindowLosingActivationIsNoAttemptToLeave) {
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rec.settle().isEmpty());
}

}  // namespace

namespace {
TEST_F(VerifierTest, RendersTheRefusedField) {
  QTest::keyClicks(name, "Lobby");
  QTest::keyClicks(name, "\t");
  EXPECT_TRUE(next->hasFocus());
  if (qEnvironmentVariableIsSet("ZVK_GRAB_DIR")) win.window.grab().save(qEnvironmentVariable("ZVK_GRAB_DIR") + "/fields.png");
}
}  // namespace
