/*
 * Checks the text rules of the base, numeric, password and formatted documents in two ways. Typing
 * tests attach a document to a line edit, send keys and compare the text and the boxes that
 * follow; full checks call validateInput() on a complete text with no field at all. The two differ
 * on purpose-built cases such as minimum length, so a rule may hold in one and not in the other.
 * The remaining tests cover deletion, selections, loaded values, a kept error text and password
 * secrecy.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "support/LogCapture.h"
#include "view/ViewTestSupport.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

using namespace zvk;
using zvk::test::BoxRecorder;
using zvk::test::FakePage;

namespace {

using Factory = std::function<TextFieldDocument*()>;

// Returns a factory instead of a document because the parameter tables are built before the tests
// run; each test then creates its own document. The lambda copies the pointers only, so pattern
// and label must outlive it, as string literals do.
Factory base(int min, int max, const char* pattern, const char* label = "") {
  return [=] { return new TextFieldDocument(FieldRule{min, max, pattern, " ASCII characters", label}, nullptr); };
}
// An alt of -1 stands for "no alternative": the range message then ends after the upper limit.
// With alt 0 and the range 1 - 99, the text 0 is accepted and the message ends in "or 0".
Factory numeric(int minLen, int maxLen, int lo, int hi, int alt = -1, bool required = false) {
  return [=] {
    return new NumericFieldDocument(FieldRule{minLen, maxLen, "[0-9]*", " numeric characters", "", required}, nullptr,
                                    lo, hi, alt);
  };
}
Factory password(int max) {
  return [=] { return new PwdTextDocument(FieldRule{0, max, "[a-z0-9]*", " ASCII characters"}, nullptr); };
}

// One row of the typing table: the keys sent, the text that must remain, and the boxes expected in
// order. An empty list means that no key was refused.
struct TypingCase {
  const char* name;
  Factory document;
  const char* typed;
  const char* textAfter;
  QStringList boxes;
};

// The document becomes the field's (and is deleted with it).
TextFieldDocument* attachTo(QLineEdit& field, TextFieldDocument* doc) {
  doc->setParent(&field);
  doc->attach(&field);
  return doc;
}

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

// What the user types into a field: refused insertions leave the text as it was and then show
// the reason in an "Error" box, once per refused key.
TEST_P(TypingTest, RefusedInsertionsLeaveTheTextAndShowTheReason) {
  const auto& c = GetParam();
  BoxRecorder rec;
  QLineEdit field;
  attachTo(field, c.document());
  QTest::keyClicks(&field, c.typed);
  EXPECT_EQ(field.text(), c.textAfter);
  EXPECT_TRUE(rec.boxes.isEmpty()) << "the box waits until the key has been handled";
  // settle() lets the waiting boxes appear and returns what was recorded; before it, the list has
  // to be empty.
  EXPECT_EQ(rec.settle(), c.boxes);
}

// The rule is applied to the text each key would produce: with a maximum of 3, the keys 1, 2 and 3
// go in and 4 is refused because 1234 is too long. The numeric document also applies its minimum
// while typing, so 1 is refused when two digits are required, whereas the base document accepts 1
// despite a minimum of 3. Numeric messages quote just the refused character, base messages the
// whole resulting text, and password messages quote nothing.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypingTest,
    ::testing::Values(
        TypingCase{"NumericBadChar", numeric(0, 3, 1, 999), "a", "", {"Error|Invalid characters: a"}},
        TypingCase{"NumericTooLong", numeric(0, 3, 1, 999), "1234", "123", {"Error|Invalid length: too long"}},
        TypingCase{"NumericTooShort", numeric(2, 3, 1, 999), "1", "", {"Error|Invalid length: too short"}},
        TypingCase{"BaseBadCharQuotesWholeText", base(0, 8, "[0-9]*"), "12a", "12", {"Error|Invalid character: 12a"}},
        TypingCase{"BaseTooLong",
                   base(0, 3, "[0-9]*"),
                   "1234",
                   "123",
                   {"Error|Invalid length: 1234\nis greater than maximum of 3 characters."}},
        TypingCase{"BaseMinimumNotCheckedWhileTyping", base(3, 8, "[0-9]*"), "1", "1", {}},
        TypingCase{"AsciiPattern", base(0, 18, "\\p{ASCII}*"), "Front Desk #1", "Front Desk #1", {}},
        TypingCase{"PasswordBadChar", password(8), "ab#", "ab", {"Error|Invalid character specified"}},
        TypingCase{"PasswordTooLong",
                   password(3),
                   "abcd",
                   "abc",
                   {"Error|Invalid length: cannot be greater than 3 characters."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Going from 12 to 1 breaks the minimum of 2, and going on to empty breaks the required flag, yet
// both deletions pass. Only insertions are checked here, so the user can always clear a field and
// start again.
TEST(TextFieldDocumentTest, DeletingIsNeverRefusedEvenBelowTheMinimum) {
  BoxRecorder rec;
  QLineEdit field;
  attachTo(field, numeric(2, 3, 1, 999, -1, true)());
  field.setText("12");
  QTest::keyClick(&field, Qt::Key_End);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(rec.settle().isEmpty());
}

// The field is already full at three characters. Typing 9 over the selection gives "9", not
// "1239", so the length must be judged after the selected part is taken out. A refused x must not
// delete the selection either.
TEST(TextFieldDocumentTest, TypingOverASelectionChecksTheResultingText) {
  BoxRecorder rec;
  QLineEdit field;
  attachTo(field, numeric(0, 3, 1, 999)());
  QTest::keyClicks(&field, "123");
  field.selectAll();
  QTest::keyClicks(&field, "9");
  EXPECT_EQ(field.text(), "9");
  field.selectAll();
  QTest::keyClicks(&field, "x");
  EXPECT_EQ(field.text(), "9");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid characters: x"});
}

// setText() is how a page loads its values, and it must not count as a change, or merely opening a
// page would leave it modified. A typed key does mark the page.
TEST(TextFieldDocumentTest, AcceptedTypingMarksThePageButLoadedTextDoesNot) {
  BoxRecorder rec;
  FakePage page;
  QLineEdit field;
  attachTo(field,
           new TextFieldDocument(FieldRule{0, 18, "\\p{ASCII}*", " ASCII characters", "Station Name "}, nullptr, &page));
  field.setText("Lobby");
  EXPECT_FALSE(page.modified);
  QTest::keyClicks(&field, "2");
  EXPECT_TRUE(page.modified);
  EXPECT_EQ(field.text(), "Lobby2");
}

// A value loaded from a file that breaks the field's rule is kept (emptying it would write an
// empty value at the next save) and the full check flags it.
TEST(TextFieldDocumentTest, ALoadedValueThatBreaksTheRuleIsKeptAndFlagged) {
  BoxRecorder rec;
  QLineEdit field;
  auto* doc = attachTo(field, numeric(0, 3, 1, 99)());
  field.setText("4567");
  EXPECT_EQ(field.text(), "4567");
  EXPECT_TRUE(rec.settle().isEmpty());
  // 4567 breaks both the length and the range of 1 - 99; the length is reported, as it is tested
  // first.
  EXPECT_FALSE(doc->validateInput(field.text()));
  EXPECT_EQ(doc->getErrorMsg(), "Invalid length: too long");
  // Removing a digit is still allowed.
  field.end(false);
  // 456 now fits the length but is still above 99, which shows that a deletion is not held to the
  // range.
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), "456");
}

// One row of the full-check table. The error is compared only for refused texts, so accepted rows
// leave it empty.
struct FullCheckCase {
  const char* name;
  Factory document;
  const char* text;
  bool accepted;
  const char* error;
};

class FullCheckTest : public ::testing::TestWithParam<FullCheckCase> {};

TEST_P(FullCheckTest, ChecksTheWholeText) {
  const auto& c = GetParam();
  // No field or parent owns the document here, so the test has to delete it.
  std::unique_ptr<TextFieldDocument> doc(c.document());
  EXPECT_EQ(doc->validateInput(c.text), c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(doc->getErrorMsg(), c.error);
  }
}

Factory required(int min, int max) {
  return [=] {
    return new TextFieldDocument(FieldRule{min, max, "\\p{ASCII}*", " ASCII characters", "Station Name ", true},
                                 nullptr);
  };
}
// The last flag makes the maximum an exact length, so with 4 a text of three characters is
// refused.
Factory fixed(int max) {
  return [=] { return new TextFieldDocument(FieldRule{0, max, "[0-9]*", "", "", false, true}, nullptr); };
}
Factory address(bool fixedLength = false) {
  return [=] {
    return new FormattedTextFieldDocument(FieldRule{0, 15, "[0-9.]*", "", "Address", true, fixedLength}, nullptr,
                                          "{0,number,integer}.{1,number,integer}.{2,number,integer}.{3,number,integer}",
                                          {239, 255, 255, 255}, {224, 0, 0, 0});
  };
}
// Gives no limits for the parts, yet 256 is still refused, as are three or five parts.
Factory plainAddress() {
  return [=] {
    return new FormattedTextFieldDocument(
        FieldRule{0, 15, "[0-9.]*", "", "ip address"}, nullptr, FormattedTextFieldDocument::Kind::PartFormat,
        "{0,number,integer}.{1,number,integer}.{2,number,integer}.{3,number,integer}");
  };
}
Factory timeOfDay() {
  return [=] {
    return new FormattedTextFieldDocument(FieldRule{0, 8, "[0-9:]*", "", "Time"}, nullptr,
                                          FormattedTextFieldDocument::Kind::ParseFormat, "H:mm");
  };
}
// The set-up page's clock field: two-digit sections in the format, one digit accepted.
Factory clockTime() {
  return [=] {
    return new FormattedTextFieldDocument(FieldRule{1, 5, "[0-9:]*", "", "time", true}, nullptr,
                                          FormattedTextFieldDocument::Kind::ParseFormat, "HH:mm");
  };
}
// The character pattern and the format pattern are separate checks. 0G already fails on its
// characters, before its length matters. 0A0B0C0D has allowed characters and the full eight of
// them, but after two hex digits the format takes only decimal ones, so the B breaks it.
Factory partPattern() {
  return [=] {
    return new FormattedTextFieldDocument(FieldRule{0, 8, "[0-9A-F]*", "", "Mac", false, true}, nullptr,
                                          FormattedTextFieldDocument::Kind::PartPattern, "[0-9A-F]{2}[0-9]*");
  };
}

// An empty text depends on the document: the base one accepts it despite a minimum of 3 unless a
// value is required, while the numeric one calls it too short for a minimum of 1. Messages of the
// formatted document begin with a blank, which the expected texts include. The byte pair c3 a9 is
// one non-ASCII letter in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Fields, FullCheckTest,
    ::testing::Values(
        FullCheckCase{"BaseRequiredEmpty", required(0, 18), "", false, "Invalid length: a value is required."},
        FullCheckCase{"BaseBelowMinimum", required(3, 18), "ab", false,
                      "Invalid length: less than minimum of 3 characters."},
        FullCheckCase{"AsciiPatternRefusesOthers", base(0, 18, "\\p{ASCII}*"), "a\xc3\xa9", false,
                      "Invalid character: a\xc3\xa9"},
        FullCheckCase{"BaseEmptyNotRequiredWithMinimum", base(3, 8, "[0-9]*"), "", true, ""},
        FullCheckCase{"BaseFixedLength", fixed(4), "123", false,
                      "Invalid length: fixed length required of 4 characters."},
        FullCheckCase{"NumericBelowRange", numeric(0, 2, 1, 99), "0", false, "Invalid value: 0.  Range is 1 - 99"},
        FullCheckCase{"NumericAlternativeAccepted", numeric(0, 3, 1, 99, 0), "0", true, ""},
        FullCheckCase{"NumericAlternativeNamed", numeric(0, 3, 1, 99, 0), "100", false,
                      "Invalid value: 100.  Range is 1 - 99 or 0"},
        FullCheckCase{"NumericEmptyBelowMinimumLength", numeric(1, 3, 1, 99), "", false, "Invalid length: too short"},
        FullCheckCase{"NumericRequired", numeric(0, 3, 1, 99, -1, true), "", false, "value is required."},
        FullCheckCase{"NumericTooLongForInt", [] {
                        // Eleven digits pass the length limit of 20 but do not fit a 32-bit int.
                        // The value must be reported as out of range, with its text intact, and
                        // not wrap into a number that might be accepted.
                        return new NumericFieldDocument(FieldRule{0, 20, "[0-9]*"}, nullptr, 1, 99);
                      }, "99999999999", false, "Invalid value: 99999999999.  Range is 1 - 99"},
        FullCheckCase{"AddressPartBelowMinimum", address(), "223.1.1.1", false,
                      " Invalid input: 223.1.1.1 format invalid."},
        FullCheckCase{"AddressInRange", address(), "239.0.0.1", true, ""},
        FullCheckCase{"AddressRequired", address(), "", false, " Invalid length: a value is required."},
        FullCheckCase{"AddressFixedLength", address(true), "239.0.0.1", false,
                      " Invalid length: fixed length required of 15 characters."},
        FullCheckCase{"AddressFifthPartRefused", plainAddress(), "1.2.3.4.5", false,
                      " Invalid input: 1.2.3.4.5 format invalid."},
        FullCheckCase{"AddressThreePartsRefused", plainAddress(), "1.2.3", false,
                      " Invalid input: 1.2.3 format invalid."},
        FullCheckCase{"AddressPartAbove255", plainAddress(), "10.0.0.256", false,
                      " Invalid input: 10.0.0.256 format invalid."},
        FullCheckCase{"AddressEmptyNotRequired", plainAddress(), "", true, ""},
        FullCheckCase{"TimeWithThirdPartRefused", timeOfDay(), "1:2:3", false,
                      " Invalid input: 1:2:3 format invalid."},
        FullCheckCase{"TimeAccepted", timeOfDay(), "13:45", true, ""},
        FullCheckCase{"ClockHourWithoutLeadingZero", clockTime(), "9:05", true, ""},
        FullCheckCase{"ClockTwoDigitHour", clockTime(), "09:05", true, ""},
        FullCheckCase{"ClockHourPastTheDay", clockTime(), "24:00", false, " Invalid input: 24:00 format invalid."},
        FullCheckCase{"ClockMinutePastTheHour", clockTime(), "9:60", false, " Invalid input: 9:60 format invalid."},
        FullCheckCase{"PartPatternRefused", partPattern(), "0G", false, "Invalid character: 0G"},
        FullCheckCase{"PartPatternMismatch", partPattern(), "0A0B0C0D", false,
                      " Invalid input: 0A0B0C0D format invalid."},
        FullCheckCase{"PasswordRequiredLength", password(8), "abc", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The error text is not cleared by a later success, so it means something only right after
// validateInput() has returned false.
TEST(TextFieldDocumentTest, ASuccessfulCheckKeepsTheLastError) {
  std::unique_ptr<TextFieldDocument> doc(numeric(0, 2, 1, 99)());
  EXPECT_FALSE(doc->validateInput("0"));
  EXPECT_TRUE(doc->validateInput("5"));
  EXPECT_EQ(doc->getErrorMsg(), "Invalid value: 0.  Range is 1 - 99");
}

// The text of a refused password never reaches the log or a box; the field echoes a mask.
TEST(TextFieldDocumentTest, APasswordFieldNeverShowsOrLogsItsText) {
  // Capturing starts before the document exists, so anything logged while it is installed or used
  // is covered.
  zvk::test::LogCapture log;
  BoxRecorder rec;
  zvk::test::TestWindow win;
  auto* field = win.add(new QLineEdit);
  auto* other = win.add(new QLineEdit);
  auto* doc = new PwdTextDocument(FieldRule{4, 8, "[a-z0-9]*", " ASCII characters", "Password ", true}, nullptr);
  installFieldRule(field, doc);
  ASSERT_TRUE(win.show());
  // The test never sets the echo mode itself; installing the password document has to do it.
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  field->setFocus();
  QTest::keyClicks(field, "zq7#");
  EXPECT_EQ(field->text(), "zq7");
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(other->hasFocus());
  const QStringList boxes = rec.settle();
  // The # was refused first, yet its box comes second, because a key's box is deferred while the
  // one for leaving the field is not. zq7 has three characters and the minimum is 4, so the Tab is
  // refused.
  EXPECT_EQ(boxes, (QStringList{"Error|Password  Invalid length: less than minimum of 4 characters.",
                                "Error|Invalid character specified"}));
  // Looks for both the text that stayed in the field and the longer one that was turned down.
  for (const QString& secret : {QString("zq7"), QString("zq7#")}) {
    EXPECT_FALSE(log.contains(secret)) << log.all().toStdString();
    EXPECT_FALSE(boxes.join('\n').contains(secret));
  }
}

}  // namespace
