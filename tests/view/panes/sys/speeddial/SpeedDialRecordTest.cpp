// The speed-dial record codec: the records of tests/fixtures/speeddial/records.txt read back
// as listed (damaged ones with their problem), sound ones written back byte for byte, and
// texts that outgrow their place cut so the record stays readable.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialTestSupport.h"

namespace zvk {
namespace {

using test::speeddial::FixtureRecord;
using test::speeddial::fixtureRecords;

TEST(SpeedDialRecordTest, FixtureRecordsReadAndWriteBack) {
  const QList<FixtureRecord> records = fixtureRecords();
  // Without a minimum, an empty fixture list would skip the loop and pass with nothing checked.
  ASSERT_GE(records.size(), 10);
  for (const FixtureRecord& r : records) {
    SCOPED_TRACE(r.label.toStdString());
    SpeedDialRecord::Problems problems;
    const SpeedDialRecord got = SpeedDialRecord::decode(r.bytes, r.declared, &problems);
    EXPECT_EQ(got.type, r.expected.type);
    EXPECT_EQ(got.lineGroup, r.expected.lineGroup);
    EXPECT_EQ(got.number, r.expected.number);
    EXPECT_EQ(got.name, r.expected.name);
    // Compared as equal, not just tested for true: a flag raised on a sound record fails as surely
    // as one missing on a damaged record.
    EXPECT_EQ(problems.badNumber, r.problem == QLatin1String("number"));
    EXPECT_EQ(problems.noName, r.problem == QLatin1String("name"));
    // Only records marked for it are compared on the way back, as a damaged one need not encode to
    // the bytes it was read from.
    if (r.roundTrip) {
      EXPECT_EQ(got.encode().toHex(), r.bytes.toHex());
    }
  }
}

TEST(SpeedDialRecordTest, OverlongTextsAreCutSoTheNameStillReadsBack) {
  struct Case {
    const char* number;
    const char* name;
    const char* storedNumber;
    const char* storedName;
    int bytes;
  };
  // The sizes are two leading bytes plus the number and the name. A text shorter than its limit
  // takes one byte more than its length, so "555" needs 4 and "Bob" needs 4. A number cut to 16 or
  // a name cut to 18 fills its place with no extra byte.
  const Case cases[] = {
      {"12345678901234567890", "Bob", "1234567890123456", "Bob", 2 + 16 + 4},
      {"555", "A name far longer than eighteen", "555", "A name far longer ", 2 + 4 + 18},
      {"12345678901234567890", "Another name far too long", "1234567890123456", "Another name far t", 2 + 16 + 18},
  };
  for (const Case& c : cases) {
    SpeedDialRecord record{SpeedDialRecord::Intercom, 0, QString::fromLatin1(c.number), QString::fromLatin1(c.name)};
    const QByteArray bytes = record.encode();
    EXPECT_EQ(bytes.size(), c.bytes) << c.number << " / " << c.name;
    const SpeedDialRecord back = SpeedDialRecord::decode(bytes);
    EXPECT_EQ(back.number, QString::fromLatin1(c.storedNumber));
    // The cut after "longer " leaves a blank as the eighteenth character. It counts in the encoded
    // size but is gone after decoding, hence the trim.
    EXPECT_EQ(back.name, QString::fromLatin1(c.storedName).trimmed());
  }
}

TEST(SpeedDialRecordTest, SecondByteOnlyForLinesAndGroupsAndUnknownTypesWriteNone) {
  struct Case {
    int type;
    int lineGroup;
    const char* hex;
  };
  // Line group 92 is written as 5c. Intercom and Extend are given 5 and 7 to show that the value
  // is dropped, and type -1 is written as 00. The last two bytes are the empty number and the
  // empty name, one byte each.
  for (const Case& c : {Case{SpeedDialRecord::Line, 5, "02050000"}, Case{SpeedDialRecord::LineGroup, 92, "035c0000"},
                        Case{SpeedDialRecord::Intercom, 5, "01000000"}, Case{SpeedDialRecord::Extend, 7, "04000000"},
                        Case{-1, 3, "00000000"}, Case{SpeedDialRecord::PrimeLine, 0, "05000000"}})
  {
    const SpeedDialRecord record{c.type, c.lineGroup, {}, {}};
    EXPECT_EQ(record.encodeHex(), QLatin1String(c.hex)) << c.type;
  }
}

TEST(SpeedDialRecordTest, TypeRulesAndNames) {
  using R = SpeedDialRecord;
  // editable Line/Group, Number, Name; default Line/Group
  struct Case {
    const char* name;
    bool lineGroup, number, label;
    const char* dflt;
  };
  const Case cases[] = {{"None", false, false, false, ""},        {"Intercom", false, true, true, ""},
                        {"Line", true, true, true, "1"},          {"Line Group", true, true, true, "90"},
                        {"Extend", false, true, false, ""},       {"Prime Line", false, true, true, ""}};
  for (const Case& c : cases) {
    // Looking up the upper-case form shows that case is ignored. The code found is also the index
    // into typeNames(), so it must not be negative on the next lines.
    const int type = R::typeCode(QString::fromLatin1(c.name).toUpper());
    ASSERT_GE(type, 0) << c.name;
    EXPECT_EQ(R::typeNames()[type], QLatin1String(c.name));
    EXPECT_TRUE(R::isEditable(type, R::ColType));
    EXPECT_FALSE(R::isEditable(type, R::ColSpeedDial));
    EXPECT_EQ(R::isEditable(type, R::ColLineGroup), c.lineGroup) << c.name;
    EXPECT_EQ(R::isEditable(type, R::ColNumber), c.number) << c.name;
    EXPECT_EQ(R::isEditable(type, R::ColName), c.label) << c.name;
    // The name is cleared by exactly those types that don't let it be edited, here None and
    // Extend, so no name stays behind that the user couldn't remove.
    EXPECT_EQ(R::clearsOnChoice(type, R::ColName), !c.label) << c.name;
    EXPECT_FALSE(R::clearsOnChoice(type, R::ColType));
    EXPECT_EQ(R::defaultLineGroup(type), QLatin1String(c.dflt));
  }
  EXPECT_EQ(R::typeCode(QStringLiteral("Trunk")), -1);
}

TEST(SpeedDialRecordTest, FittedDropsNonAsciiAndCuts) {
  struct Case {
    QString in;
    int max;
    QString out;
    bool changed;
  };
  // Characters are dropped, not replaced, and that alone sets the flag: the eleven characters with
  // accents come back as nine, well under the limit of 18. A tab goes too, although it is ASCII.
  // Seventeen digits against a limit of 16 lose the last one.
  const Case cases[] = {
      {QStringLiteral("Front Desk"), 18, QStringLiteral("Front Desk"), false},
      {QStringLiteral("Caf\u00e9 M\u00fcller"), 18, QStringLiteral("Caf Mller"), true},
      {QStringLiteral("\u65e5\u672c 12"), 18, QStringLiteral(" 12"), true},
      {QStringLiteral("12345678901234567"), 16, QStringLiteral("1234567890123456"), true},
      {QStringLiteral("tab\there"), 18, QStringLiteral("tabhere"), true},
      {QString(), 16, QString(), false},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a true left by the one before can't carry over.
    bool changed = false;
    EXPECT_EQ(SpeedDialRecord::fitted(c.in, c.max, &changed), c.out) << c.in.toStdString();
    EXPECT_EQ(changed, c.changed) << c.in.toStdString();
  }
}

}  // namespace
}  // namespace zvk
