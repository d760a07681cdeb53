// The stored form of a line-schedule entry (3801, 43 bytes) read into the texts the schedule
// page shows and written back: a round-trip table over every schedule type.
#include <gtest/gtest.h>

#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "view/panes/lines/schedules/LinesScheduleRecord.h"

namespace zvk::lines {
namespace {

// Checks the codec between a stored entry, held as 86 hex digits, and the texts shown for it. Each
// table row gives a name, the remaining bytes and the expected texts; the parameterized test joins
// the first two, decodes them, compares the texts and encodes the result again. The tests after it
// cover what a table of good records does not: logged problems, padding, and the time and ordinal
// helpers on their own.
struct RecordCase {
  // Becomes part of the generated test name, so it must be unique in the table and hold no blanks
  // or punctuation.
  const char* label;
  const char* name;
  const char* tail;  // bytes 24 to 42
  const char* activation;
  const char* type;
  const char* schedule;
  bool roundTrip;  // the save writes the same bytes
};

// Builds the stored digits: 24 bytes of name make 48, the 19 bytes of the tail another 38,
// together 86. The blanks in the tail are there to make the table readable and are removed.
QString field(const char* name, const char* tail) {
  return ZVKMsg::ascii2hex(QString::fromLatin1(name), 24) + QString::fromLatin1(tail).remove(u' ');
}

class LinesScheduleRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(LinesScheduleRecordTest, ReadsTheTextsAndWritesTheBytesBack) {
  const RecordCase& c = GetParam();
  const QString stored = field(c.name, c.tail);
  // Catches a mistyped row before it is decoded, when the failure would look like a fault in the
  // codec.
  ASSERT_EQ(stored.size(), 86);
  const ScheduleRecord r = LinesScheduleRecord::decode(stored);
  EXPECT_EQ(r.name, QString::fromLatin1(c.name));
  EXPECT_EQ(r.activation, QString::fromLatin1(c.activation));
  EXPECT_EQ(r.type, QString::fromLatin1(c.type));
  EXPECT_EQ(r.schedule, QString::fromLatin1(c.schedule));
  const QString written = LinesScheduleRecord::encode(r);
  // The length has to hold even for a row whose bytes are not expected to come back.
  EXPECT_EQ(written.size(), 86);
  if (c.roundTrip) {
    // Hex digits are compared without regard to case, since upper and lower case stand for the
    // same bytes.
    EXPECT_EQ(written.toLower(), stored.toLower());
  }
}

// Every row but the last must come back byte for byte. A new row needs a tail of 19 bytes, and its
// roundTrip flag says whether encoding may alter them.
INSTANTIATE_TEST_SUITE_P(
    Records, LinesScheduleRecordTest,
    ::testing::Values(
        RecordCase{"Weekdays", "Day shift", "01 01 3E FFFFFF 09 00 11 1E 00 FFFB 0005 FFFC FFFF", "Auto", "Days",
                   "Every weekday from 9:00 AM to 5:30 PM", true},
        RecordCase{"EveryDay", "", "00 01 7F FFFFFF 08 00 12 00 01 FFFF FFFF FFFF FFFF", "Disabled", "Days",
                   "Every day from 8:00 AM to 6:00 PM", true},
        RecordCase{"WeekendListsSaturdayFirst", "W", "01 01 41 FFFFFF 00 0F 0C 1E 00 FFFD 0168 FFFC FFFF", "Auto", "Days",
                   "Every Sat and Sun from 12:15 AM to 12:30 PM", true},
        RecordCase{"ThreeDaysJoinedWithAnd", "MWF", "02 01 2A FFFFFF 09 00 11 00 00 FFFB 0001 FFFB 0002", "Manual 1",
                   "Days", "Every Mon, Wed and Fri from 9:00 AM to 5:00 PM", true},
        RecordCase{"NoDays", "N", "01 01 00 FFFFFF 09 00 11 00 00 FFFF FFFF FFFC FFFF", "Auto", "Days",
                   "No days from 9:00 AM to 5:00 PM", true},
        RecordCase{"PastMidnight", "Night", "01 01 02 FFFFFF 16 00 06 00 01 FFFF FFFF FFFC FFFF", "Auto", "Days",
                   "Every Mon from 10:00 PM to 6:00 AM (next day)", true},
        RecordCase{"RangeMondayToFriday", "R", "01 02 02 06 FFFF 08 00 12 00 00 FFFF FFFF FFFC FFFF", "Auto", "Range",
                   "Every Monday 8:00 AM through Friday 6:00 PM", true},
        RecordCase{"DateTwelfth", "D", "01 03 FFFF 02 0C 00 00 17 3B 00 FFFF FFFF FFFC FFFF", "Auto", "Date",
                   "Every February 12th from 12:00 AM to 11:59 PM", true},
        RecordCase{"DateTwentySecond", "D", "01 03 FFFF 03 16 09 00 11 00 00 FFFF FFFF FFFC FFFF", "Auto", "Date",
                   "Every March 22nd from 9:00 AM to 5:00 PM", true},
        RecordCase{"DateThirtyFirst", "D", "01 03 FFFF 01 1F 09 00 11 00 00 FFFF FFFF FFFC FFFF", "Auto", "Date",
                   "Every January 31st from 9:00 AM to 5:00 PM", true},
        RecordCase{"AlwaysWhenAutoIsAllOtherTimes", "A", "01 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF", "Auto", "Always",
                   "All other times", true},
        RecordCase{"AlwaysWhenManual", "A", "02 04 FFFFFFFF FFFFFFFF 01 FFFE 0010 FFFE 0010", "Manual 1", "Always",
                   "Always", true},
        RecordCase{"EmptyEntry", "", "00 00 00000000 00000000 00 FFFC FFFF FFFC FFFF", "", "", "", true},
        // A used entry without a destination is written back as none.
        RecordCase{"NoDestinationInAUsedEntry", "X", "01 04 FFFFFFFF FFFFFFFF 00 FFFC 0005 FFFF FFFF", "Auto", "Always",
                   "All other times", false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.label); });

TEST(LinesScheduleRecordParts, NoDestinationIsLoggedAndWrittenAsNone) {
  // Has to exist before decode() runs, or the message would be logged with nobody listening.
  test::LogCapture log;
  const ScheduleRecord r = LinesScheduleRecord::decode(field("X", "01 04 FFFFFFFF FFFFFFFF 00 FFFC 0005 FFFF FFFF"));
  EXPECT_TRUE(log.contains("Invalid TermType = None"));
  // The stored tail ended in FFFC 0005 FFFF FFFF. The number 0005 left beside a missing
  // destination is replaced by FFFF, while the other three values are unchanged.
  EXPECT_TRUE(LinesScheduleRecord::encode(r).toUpper().endsWith("FFFCFFFFFFFFFFFF"));
}

TEST(LinesScheduleRecordParts, TenCharacterNameIsPaddedWithZeros) {
  ScheduleRecord r = LinesScheduleRecord::decode(field("ABCDEFGHIJ", "01 04 FFFFFFFF FFFFFFFF 00 FFFF FFFF FFFC FFFF"));
  const QString written = LinesScheduleRecord::encode(r);
  // Ten characters make 20 digits, and 28 zeros fill the name up to 48.
  EXPECT_EQ(written.left(48), ZVKMsg::ascii2hex("ABCDEFGHIJ") + QString(28, u'0'));
  // An empty type marks the whole entry as unused. The record still holds its name, yet encode()
  // writes zeros there and the empty form for the rest, again 48 and 38 digits.
  r.type.clear();
  EXPECT_EQ(LinesScheduleRecord::encode(r), QString(48, u'0') + "0000000000000000000000FFFCFFFFFFFCFFFF");
}

TEST(LinesScheduleRecordParts, TimesAndOrdinals) {
  struct Time {
    int hour, minute;
    const char* text;
  };
  // The times sit at the edges of the 12-hour clock: hour 0 is written as 12 AM, hour 12 stays 12
  // PM, and 23 becomes 11 PM. Minute 5 needs its leading zero.
  for (const Time& t : {Time{0, 15, "12:15 AM"}, Time{9, 5, "9:05 AM"}, Time{12, 30, "12:30 PM"}, Time{23, 59, "11:59 PM"}}) {
    EXPECT_EQ(LinesScheduleRecord::timeText(t.hour, t.minute), t.text);
    // parseTime() takes the clock and the AM or PM separately, so "12:15 AM" is split into "12:15"
    // and "AM" and must lead back to 0 and 15.
    const QStringList parts = QString::fromLatin1(t.text).split(u' ');
    // Starting at -1, which is no hour or minute, shows up a parse that reports success without
    // setting its results.
    int h = -1, m = -1;
    ASSERT_TRUE(LinesScheduleRecord::parseTime(parts[0], parts[1], h, m)) << t.text;
    EXPECT_EQ(h, t.hour) << t.text;
    EXPECT_EQ(m, t.minute) << t.text;
  }
  struct Ordinal {
    int day;
    const char* text;
  };
  // 11, 12 and 13 take "th" despite their last digits, whereas 21, 22 and 31 follow the last digit
  // again.
  for (const Ordinal& o : {Ordinal{1, "1st"}, Ordinal{2, "2nd"}, Ordinal{3, "3rd"}, Ordinal{4, "4th"}, Ordinal{11, "11th"},
                           Ordinal{12, "12th"}, Ordinal{13, "13th"}, Ordinal{21, "21st"}, Ordinal{22, "22nd"}, Ordinal{31, "31st"}})
    EXPECT_EQ(LinesScheduleRecord::ordinal(o.day), o.text);
}

TEST(LinesScheduleRecordParts, InvalidActivationAndShortFieldsAreLogged) {
  test::LogCapture log;
  // The tail of the Weekdays row with FF in place of its first byte. The record is marked invalid,
  // but the name read from it is kept.
  const ScheduleRecord bad = LinesScheduleRecord::decode(field("Z", "FF 01 3E FFFFFF 09 00 11 1E 00 FFFB 0005 FFFC FFFF"));
  EXPECT_FALSE(bad.valid);
  EXPECT_EQ(bad.name, "Z");
  EXPECT_TRUE(log.contains("3801 field type invalid"));
  // The result is ignored; what matters is that a short field is reported. The logged 40 counts
  // hex digits, not bytes.
  LinesScheduleRecord::decode(QString(40, u'0'));
  EXPECT_TRUE(log.contains("3801 field is too short: 40"));
}

}  // namespace
}  // namespace zvk::lines
