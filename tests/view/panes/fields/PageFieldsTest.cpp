// How pages read and write fields: readers never read past a field, writers take every
// width from the program layout, and the field-count check logs the one text.
#include <gtest/gtest.h>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "support/LogCapture.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"

namespace zvk {
namespace {

ZVKProgEntryPtr entryWith(const std::vector<std::pair<QString, QByteArray>>& fields) {
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  for (const auto& [number, bytes] : fields) {
    auto field = ZVKDataField::create(number, QString::number(bytes.size(), 16));
    field->addData(QString::fromLatin1(bytes.toHex()));
    entry->addDataField(field);
  }
  return entry;
}

QString written(const std::function<void(FieldWriter&)>& write, LengthText style = LengthText::Computed,
                const QString& prog = QStringLiteral("1011")) {
  PageFragment out(QStringLiteral("System Config"));
  out.item(prog).entry(QStringLiteral("0000"));
  FieldWriter w(out, prog, style);
  write(w);
  const QString text = QString::fromUtf8(out.toBytes());
  const qsizetype from = text.indexOf(QLatin1String("<Prog-data"));
  return text.mid(from, text.indexOf(QLatin1String("</Prog-entry>")) - from);
}

TEST(PageFieldsTest, ReadersAnswerNothingForWhatTheEntryLacks) {
  const FieldReader in(entryWith({{"01", QByteArray("AB\0\0", 4)},
                                  {"02", QByteArray("\x01\x02", 2)},
                                  {"03", QByteArray()},
                                  {"04", QByteArray("  Sales \0", 9)},
                                  {"05", QByteArray(9, '\x01')},
                                  {"06", QByteArray("\x7f", 1)}}),
                       QStringLiteral("1011"));
  EXPECT_EQ(in.count(), 6);
  EXPECT_EQ(in.text("01"), QStringLiteral("AB"));
  EXPECT_EQ(in.hex("02"), QStringLiteral("0102"));
  EXPECT_EQ(in.number("02"), 0x0102);
  EXPECT_EQ(in.byteAt("02", 1), 2);
  EXPECT_EQ(in.byteAt("02", 2), std::nullopt) << "past the field's end";
  EXPECT_EQ(in.number("03"), std::nullopt) << "an empty field is no number";
  EXPECT_EQ(in.text("03"), QString());
  EXPECT_EQ(in.trimmedText("04"), QStringLiteral("Sales"));
  EXPECT_EQ(in.text("04"), QStringLiteral("  Sales "));
  EXPECT_EQ(in.number("05"), std::nullopt) << "longer than eight bytes";
  EXPECT_EQ(in.port("06"), std::nullopt) << "a port takes two bytes";
  EXPECT_EQ(in.port("02"), QStringLiteral("0102"));
  for (const char* absent : {"07", "7"}) {
    EXPECT_FALSE(in.has(QString::fromLatin1(absent)));
    EXPECT_EQ(in.bytes(QString::fromLatin1(absent)), std::nullopt);
    EXPECT_EQ(in.text(QString::fromLatin1(absent)), std::nullopt);
  }
  const FieldReader none(ZVKProgEntryPtr(), QStringLiteral("1011"));
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.hex("01"), std::nullopt);
}

TEST(PageFieldsTest, TheFieldCountCheckLogsOneTextAtTheLevelAsked) {
  test::LogCapture log;
  const auto pageLog = log4cxx::Logger::getLogger("SomePage");
  const FieldReader in(entryWith({{"01", QByteArray(1, '\0')}}), QStringLiteral("1021"));
  EXPECT_TRUE(in.expect(pageLog, 1));
  EXPECT_FALSE(in.expect(pageLog, 2));
  EXPECT_FALSE(in.expect(pageLog, 3, FieldCountLevel::Debug));
  EXPECT_FALSE(FieldReader(ZVKProgEntryPtr(), QStringLiteral("1021")).expect(pageLog, 1));
  const QStringList lines = log.lines().filter(QStringLiteral("not enough"));
  ASSERT_EQ(lines.size(), 2) << log.all().toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("ERROR SomePage - ProgItem 1021:  not enough data fields"));
  EXPECT_EQ(lines[1], QStringLiteral("DEBUG SomePage - ProgItem 1021:  not enough data fields"));
}

TEST(PageFieldsTest, WritersTakeEachWidthFromTheProgramLayout) {
  // 1011: name 18 bytes, phone 18, install date 4, zip code 10; 1021: time 3 bytes.
  EXPECT_EQ(written([](FieldWriter& w) { w.text("04", QStringLiteral("12345678901234")); }),
            QStringLiteral("<Prog-data name=\"04\" length=\"a\">31323334353637383930</Prog-data>"))
      << "cut to the width";
  EXPECT_EQ(written([](FieldWriter& w) { w.text("04", QStringLiteral("AB")); }, LengthText::TwoDigitsUpper),
            QStringLiteral("<Prog-data name=\"04\" length=\"0A\">41420000000000000000</Prog-data>"))
      << "padded with zero bytes";
  EXPECT_EQ(written([](FieldWriter& w) { w.number("03", 0x0102); }, LengthText::TwoDigitsLower),
            QStringLiteral("<Prog-data name=\"03\" length=\"04\">00000102</Prog-data>"));
  EXPECT_EQ(written([](FieldWriter& w) { w.number("01", 0x12345678); }, LengthText::Computed, QStringLiteral("1021")),
            QStringLiteral("<Prog-data name=\"01\" length=\"3\">345678</Prog-data>"))
      << "what the width cannot hold is cut from the top";
  EXPECT_EQ(written([](FieldWriter& w) { w.hex("03", QStringLiteral("01011400")).width("03"); }),
            QStringLiteral("<Prog-data name=\"03\" length=\"4\">01011400</Prog-data>"));
  EXPECT_EQ(written([](FieldWriter& w) { w.hex("7f", QStringLiteral("0102")); }),
            QStringLiteral("<Prog-data name=\"7f\" length=\"2\">0102</Prog-data>"))
      << "a field the layout lacks keeps the bytes given";
}

TEST(PageFieldsTest, AnExtensionIsWrittenAsItsStationsPort) {
  StationMappingTable table;
  ASSERT_TRUE(table.addStationMapping(1, 100, QStringLiteral("Front"), QStringLiteral("1311"), true));
  const QStringList progs{QStringLiteral("1311")};
  test::LogCapture log;
  const auto pageLog = log4cxx::Logger::getLogger("SomePage");
  struct Case {
    QString typed;
    QString hex;
    bool logged;
  };
  for (const Case& c : {Case{QStringLiteral("100"), QStringLiteral("0000"), false},
                        Case{QStringLiteral(" "), QStringLiteral("FFFF"), false},
                        Case{QStringLiteral("555"), QStringLiteral("FFFF"), true}}) {
    log.clear();
    const QString text = written(
        [&](FieldWriter& w) { w.extension("01", c.typed, &table, progs, pageLog); }, LengthText::Computed,
        QStringLiteral("9999"));
    EXPECT_TRUE(text.contains(QStringLiteral(">%1<").arg(c.hex))) << c.typed.toStdString() << ": " << text.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("port not found")), c.logged) << c.typed.toStdString();
  }
  const FieldReader in(entryWith({{"01", QByteArray("\x00\x00", 2)}, {"02", QByteArray("\xff\xff", 2)}}),
                       QStringLiteral("9999"));
  EXPECT_EQ(in.extension("01", &table, progs), QStringLiteral("100"));
  EXPECT_EQ(in.extension("02", &table, progs), std::nullopt);
}

TEST(PageFieldsTest, ShownTextEndsAtAZeroByteAndDropsControlCharactersAtBothEnds) {
  const FieldReader in(entryWith({{"01", QByteArray("\t Sales\x01", 8)},
                                  {"02", QByteArray("A\x00B\x00", 4)},
                                  {"03", QByteArray()},
                                  {"04", QByteArray("\x00\x00", 2)}}),
                       QStringLiteral("1011"));
  EXPECT_EQ(in.shownText("01"), QStringLiteral("Sales"));
  EXPECT_EQ(in.trimmedText("01"), QStringLiteral("\t Sales\x01")) << "the other reader keeps control characters";
  EXPECT_EQ(in.shownText("02"), QStringLiteral("A")) << "the text ends at the first zero byte";
  EXPECT_EQ(in.shownText("03"), QString());
  EXPECT_EQ(in.shownText("04"), QString());
  EXPECT_EQ(in.shownText("05"), std::nullopt);
}

}  // namespace
}  // namespace zvk
