/*
 * Checks how a six-digit version text becomes an integer and a display string, and how that
 * integer decides which programs and fields count as unsupported. SoftwareSupport is stateful:
 * setSystemVersion stores the integer, and the create calls then read it and append to lists that
 * are queried by index or program number. Setting the version must therefore come before creating
 * the lists. The tables pair each input with its expected result, and a log capture confirms which
 * steps ran.
 */
#include <gtest/gtest.h>

#include "model/tree/ModProgInfo.h"
#include "model/tree/SoftwareSupport.h"
#include "model/tree/SoftwareVersion.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

// The text holds three pairs in the order major, last, middle, while the integer and the display
// use major, middle, last. So "031243" becomes 0x34312 and "3.43.12".
struct VersionCase {
  const char* main;
  const char* second;   // null: no second text
  int expectedInt;      // kKept: the earlier integer stays
  const char* display;  // null: absent
};
// Version integers are built from hexadecimal digits and cannot be negative, so -1 never collides
// with a real expectation.
constexpr int kKept = -1;

TEST(SoftwareVersion, SetSystemVersionTable) {
  const VersionCase cases[] = {
      {"031243", nullptr, 0x34312, "3.43.12"},
      {"030043", nullptr, 0x34300, "3.43"},
      {"031243", "031250", 0x35012, "3.43.12"},  // the second text is higher: its integer wins
      {"031243", "030043", 0x34312, "3.43.12"},  // lower second text: ignored
      {"031243", "0312", 0x34312, "3.43.12"},    // short second text: ignored
      {"03124", nullptr, kKept, nullptr},        // five characters: integer kept, display absent
      {nullptr, nullptr, kKept, nullptr},
      {"0312zz", nullptr, kKept, nullptr},       // not hexadecimal
      {"0312430000000", nullptr, kKept, nullptr},  // too long to be a version
      {"10001a", nullptr, 0x101a00, "10.1a"},    // a two-digit major keeps both digits
      {"0305A0", nullptr, 0x3a005, "3.A0.05"},   // digits shown as they stand
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.main ? c.main : "(none)");
    SoftwareSupport s;
    // Starting from a known nonzero version lets a rejected text show that the old integer
    // survives, which a fresh object holding 0 could not tell apart from a reset.
    s.setSystemVersion(QStringLiteral("012345"));  // an earlier version: 0x14523
    ASSERT_EQ(s.getSystemVersionInt(), 0x14523);
    // A null pointer in the table becomes a null QString, which stands for no text at all.
    s.setSystemVersion(c.main ? QString::fromLatin1(c.main) : QString(),
                       c.second ? QString::fromLatin1(c.second) : QString());
    EXPECT_EQ(s.getSystemVersionInt(), c.expectedInt == kKept ? 0x14523 : c.expectedInt);
    if (c.display) {
      EXPECT_EQ(s.getSystemVersion(), QString::fromLatin1(c.display));
    } else {
      // A rejected text has a split effect: the integer keeps its earlier value, but the display
      // does not keep "1.45.23" and turns null.
      EXPECT_TRUE(s.getSystemVersion().isNull());
    }
  }
}

TEST(SoftwareVersion, InitialAndClearedStateAndLog) {
  SoftwareSupport s;
  EXPECT_EQ(s.getSystemVersionInt(), 0);
  EXPECT_EQ(s.getSystemVersion(), QStringLiteral(""));
  // Qt treats a null and an empty QString as equal, so the comparison above cannot tell them
  // apart. The initial display is empty but not null, unlike the one left by a rejected text.
  EXPECT_FALSE(s.getSystemVersion().isNull());
  test::LogCapture cap;
  s.setSystemVersion(QStringLiteral("031243"));
  EXPECT_TRUE(cap.lines().contains(QStringLiteral("ERROR SoftwareSupport - Set systemVersion to 3.43.12")));
  // Clearing resets the integer to 0 as well, whereas passing an unusable text would have kept
  // 0x34312.
  s.clearSystemVersion();
  EXPECT_EQ(s.getSystemVersionInt(), 0);
  EXPECT_EQ(s.getSystemVersion(), QStringLiteral(""));
}

TEST(SoftwareVersion, VersionsCompareAsIntegersNotTexts) {
  // "3.43.12" sorts below "3.5.0" as text, but the release is newer.
  EXPECT_GT(*swversion::toInt(QStringLiteral("031243")), *swversion::toInt(QStringLiteral("030005")));
  // A last pair of 00 is dropped from the display, but the leading zero of the middle pair stays:
  // the pairs 03, 00, 05 give "3.05".
  EXPECT_EQ(swversion::toDisplay(QStringLiteral("030005")), QStringLiteral("3.05"));
  EXPECT_FALSE(swversion::toInt(QString()).has_value());
}

TEST(ModProgInfo, Fields) {
  ModProgInfo info(QStringLiteral("1401"));
  EXPECT_FALSE(info.isFldNotSupported(QStringLiteral("0f")));
  EXPECT_EQ(info.getNumFields(), 0);
  info.addField(QStringLiteral("0f"), QStringLiteral("01"));
  EXPECT_TRUE(info.isFldNotSupported(QStringLiteral("0f")));
  // Field lookup ignores letter case, while getFields returns the text as it was added.
  EXPECT_TRUE(info.isFldNotSupported(QStringLiteral("0F")));
  EXPECT_FALSE(info.isFldNotSupported(QStringLiteral("0e")));
  EXPECT_EQ(info.getFields(), QStringList{QStringLiteral("0f")});
  EXPECT_EQ(info.getLengths(), QStringList{QStringLiteral("01")});
  EXPECT_EQ(info.getProgNumber(), QStringLiteral("1401"));
}

// What each version lacks: the number of steps applied, and a few facts that mark the
// boundary (the steps are applied from the newest release down).
struct NotSupportedCase {
  int version;
  int steps;
  QStringList wholePrograms;
  QStringList lackingFields;  // "prog-field" that must be listed
  QStringList presentFields;  // "prog-field" that must not be listed
};

// The rows sit on both sides of step boundaries. For example, 0x34312 applies no step and 0x34311
// applies one, so the first step covers versions below 0x34312.
TEST(ProgsNotSupported, StepsByVersion) {
  const NotSupportedCase cases[] = {
      {0x34312, 0, {}, {}, {QStringLiteral("4203-03")}},
      {0x40000, 0, {}, {}, {QStringLiteral("4203-03")}},
      {0x34311, 1, {}, {QStringLiteral("4203-03")}, {QStringLiteral("2101-07")}},
      {0x34210, 1, {}, {QStringLiteral("4203-03")}, {QStringLiteral("1605-06")}},
      {0x34205, 2, {QStringLiteral("1114")},
       {QStringLiteral("1605-06"), QStringLiteral("2101-07"), QStringLiteral("2101-08")},
       {QStringLiteral("4203-02")}},
      {0x34014, 5, {QStringLiteral("1114"), QStringLiteral("1803"), QStringLiteral("2149"), QStringLiteral("2318")},
       {QStringLiteral("1832-08"), QStringLiteral("2106-09")},
       {QStringLiteral("2145-07")}},
      {0x32121, 10,
       {QStringLiteral("1114"), QStringLiteral("1803"), QStringLiteral("2149"), QStringLiteral("2318"),
        QStringLiteral("1108"), QStringLiteral("1830"), QStringLiteral("1900"), QStringLiteral("1901"),
        QStringLiteral("1902"), QStringLiteral("1904"), QStringLiteral("1905"), QStringLiteral("2119"),
        QStringLiteral("1231"), QStringLiteral("1232"), QStringLiteral("1233"), QStringLiteral("1831"),
        QStringLiteral("1832")},
       {QStringLiteral("1832-08"), QStringLiteral("1401-0f"), QStringLiteral("1513-03"), QStringLiteral("1104-07")},
       {}},
  };
  // Listed in the order the steps are applied, newest release first, so a row with n steps expects
  // exactly the first n texts. A new step needs its text at the matching position and a higher
  // loop bound below.
  const char* const messages[] = {
      "Program 4203-03 is not supported",
      "Programs 1114, 1605-06, 2101-07, 2101-08 are not supported",
      "Programs 1803, 2149, 2318, 4203-02, 4222-06 are not supported",
      "Programs 2106-06,07,08,09 are not supported",
      "Programs 1832-08 is not supported",
      "Programs 1108, 2145-07, 2315-07 are not supported",
      "Programs 1011-04,1401-15,1511-03,1830,1900..1905,2119,2146-05,2316-05 are not supported",
      "Programs 1104-08,1104-09,1231..1233,1513-03,1831..1832,2143-07,2313-07 are not supported",
      "Program 1104-07 is not supported",
      "Program 1513-03 is not supported",
  };
  for (const NotSupportedCase& c : cases) {
    SCOPED_TRACE(QString::number(c.version, 16).toStdString());
    SoftwareSupport s;
    // The version integer comes from the database's own version, not the text passed.
    s.setSystemVersion(QStringLiteral("%1").arg(c.version >> 16, 2, 16, QLatin1Char('0')) +
                       QStringLiteral("%1").arg(c.version & 0xff, 2, 16, QLatin1Char('0')) +
                       QStringLiteral("%1").arg((c.version >> 8) & 0xff, 2, 16, QLatin1Char('0')));
    // Confirms that the text was assembled in the right pair order: 0x34205 has to be passed as
    // "030542". The remaining checks mean nothing if this fails.
    ASSERT_EQ(s.getSystemVersionInt(), c.version);
    test::LogCapture cap;
    s.createProgsNotSupported(QStringLiteral("anything"));
    EXPECT_TRUE(cap.contains(QStringLiteral("SW Version is: anything")));
    // Checks both directions: with 2 steps, texts 0 and 1 must be logged and texts 2 to 9 must
    // not.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(cap.messages().contains(QString::fromLatin1(messages[i])), i < c.steps) << messages[i];
    // Collected by index because order matters too: 1114 from the second step precedes 1803 from
    // the third.
    QStringList whole;
    for (int i = 0; i < s.getNumNewProgs(); ++i) whole << s.getProgNotSupported(i);
    EXPECT_EQ(whole, c.wholePrograms);
    // The 17 records are always appended, in a fixed order, fields or not.
    ASSERT_EQ(s.getNumModProgs(), 17);
    EXPECT_EQ(s.getModProgInfo(0), QStringLiteral("1011"));
    EXPECT_EQ(s.getModProgInfo(16), QStringLiteral("4222"));
    // True even for 0x34312, where no step ran, because it reports that a record exists. Whether a
    // field is lacking has to be asked of the record itself.
    EXPECT_TRUE(s.isModProgNotSupported(QStringLiteral("4203")));
    for (const QString& pf : c.lackingFields) {
      // An entry such as "4203-03" splits into program "4203" and field "03", skipping the dash at
      // index 4.
      const auto info = s.getModProgNotSupported(pf.left(4));
      ASSERT_TRUE(info.has_value()) << pf.toStdString();
      EXPECT_TRUE(info->isFldNotSupported(pf.mid(5))) << pf.toStdString();
    }
    // The lookup result is used directly, so a program named in presentFields must be one of the
    // 17 records.
    for (const QString& pf : c.presentFields)
      EXPECT_FALSE(s.getModProgNotSupported(pf.left(4))->isFldNotSupported(pf.mid(5))) << pf.toStdString();
  }
}

TEST(ProgsNotSupported, LengthsIndexesAndRepeatedCalls) {
  SoftwareSupport s;
  s.setSystemVersion(QStringLiteral("032121"));  // 3.21.21, 0x32121: every step
  s.createProgsNotSupported(QStringLiteral("032121"));
  const auto info2106 = s.getModProgNotSupported(QStringLiteral("2106"));
  ASSERT_TRUE(info2106);
  EXPECT_EQ(info2106->getFields(), (QStringList{"06", "07", "08", "09"}));
  // Lengths run parallel to the fields: 06, 07 and 08 have length 01, and 09 has 0c.
  EXPECT_EQ(info2106->getLengths(), (QStringList{"01", "01", "01", "0c"}));
  EXPECT_EQ(s.getModProgNotSupported(QStringLiteral("1832"))->getLengths(), QStringList{"40"});
  // 1832 is in both lists: one step records its field 08, and a later one lists the whole program.
  EXPECT_TRUE(s.isProgNotSupported(QStringLiteral("1832")));
  // The logged range 1900..1905 is wider than the list, which holds 1900, 1901, 1902, 1904 and
  // 1905.
  EXPECT_FALSE(s.isProgNotSupported(QStringLiteral("1903")));  // never listed
  // An index outside the list yields an empty text at either end, and an unknown program number
  // yields an empty optional.
  EXPECT_EQ(s.getProgNotSupported(-1), QStringLiteral(""));
  EXPECT_EQ(s.getProgNotSupported(s.getNumNewProgs()), QStringLiteral(""));
  EXPECT_EQ(s.getModProgInfo(17), QStringLiteral(""));
  EXPECT_FALSE(s.getModProgNotSupported(QStringLiteral("9999")).has_value());

  // Not emptied first: a second call appends again.
  const int whole = s.getNumNewProgs();
  s.createProgsNotSupported(QStringLiteral("032121"));
  EXPECT_EQ(s.getNumNewProgs(), 2 * whole);
  EXPECT_EQ(s.getNumModProgs(), 34);
  s.clearNotSupported();
  EXPECT_EQ(s.getNumNewProgs(), 0);
  EXPECT_EQ(s.getNumModProgs(), 0);
  EXPECT_FALSE(s.isModProgNotSupported(QStringLiteral("4203")));
}

TEST(ProgsNotSupported, NothingWithoutVersionOrText) {
  SoftwareSupport s;
  test::LogCapture cap;
  s.createProgsNotSupported(QString());
  EXPECT_TRUE(cap.contains(QStringLiteral("SW version must be given")));
  // With the integer at 0 not even the fixed records are appended, although the text is given.
  s.createProgsNotSupported(QStringLiteral("031243"));  // integer still 0
  EXPECT_EQ(s.getNumModProgs(), 0);
  s.createReadOnlyProgsNotSupported(QString());
  EXPECT_TRUE(cap.contains(QStringLiteral("sw version must be given")));
  EXPECT_EQ(s.getNumReadOnlyNewProgs(), 0);
}

// The boundary lies at 0x30300: "03ff02" gives 0x302ff, the highest value below it, and "030003"
// gives exactly 0x30300, which is no longer read only.
TEST(ProgsNotSupported, ReadOnly9001) {
  struct Case {
    const char* text;  // sets the version integer
    bool readOnly;
  } const cases[] = {
      {"03ff02", true},   // 0x302ff
      {"030003", false},  // 0x30300
      {"031243", false},
  };
  for (const Case& c : cases) {
    SoftwareSupport s;
    s.setSystemVersion(QString::fromLatin1(c.text));
    s.createReadOnlyProgsNotSupported(QString::fromLatin1(c.text));
    EXPECT_EQ(s.isReadOnlyProgNotSupported(QStringLiteral("9001")), c.readOnly) << c.text;
    EXPECT_EQ(s.getNumReadOnlyNewProgs(), c.readOnly ? 1 : 0);
  }
  // The integer 0 is below the boundary, so 9001 is listed. createProgsNotSupported differs here,
  // as it appends nothing without a version.
  SoftwareSupport none;  // no version at all: read only
  none.createReadOnlyProgsNotSupported(QStringLiteral("x"));
  EXPECT_TRUE(none.isReadOnlyProgNotSupported(QStringLiteral("9001")));
}

}  // namespace
}  // namespace zvk
