// How pages read and write fields: readers never read past a field, writers take every
// width from the program layout, and the field-count check logs the one text.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "support/LogCapture.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/UnshownValues.h"

namespace zvk {
namespace {

// Checks how stored program fields become values for a page and how values become fields again.
// entryWith builds an entry from field numbers and raw bytes, handing the bytes over as hex text
// and stating their count in hex, and a FieldReader then reads it. In the other direction, written
// runs a callback on a FieldWriter and gives back the markup the fragment received, so a test
// compares the exact output. The program number passed to a reader or writer selects the layout
// that field widths come from, and a field the entry lacks is told apart from one that is present
// but empty.
ZVKProgEntryPtr entryWith(const std::vector<std::pair<QString, QByteArray>>& fields) {
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  for (const auto& [number, bytes] : fields) {
    auto field = ZVKDataField::create(number, QString::number(bytes.size(), 16));
    field->addData(QString::fromLatin1(bytes.toHex()));
    entry->addDataField(field);
  }
  return entry;
}

// Runs the callback on a fresh fragment with one item and one entry, and returns the text from the
// first Prog-data element up to the end of the entry. The callback must write at least one field,
// since the cut starts there; several fields would come back joined. The style decides only how
// the length attribute is spelled.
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
  // The byte counts are given explicitly because a zero byte would otherwise end the literal:
  // field 01 holds four bytes, of which text shows two.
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
  // The first byte is the highest: 01 02 reads as 0x0102, which is 258.
  EXPECT_EQ(in.number("02"), 0x0102);
  EXPECT_EQ(in.byteAt("02", 1), 2);
  EXPECT_EQ(in.byteAt("02", 2), std::nullopt) << "past the field's end";
  EXPECT_EQ(in.number("03"), std::nullopt) << "an empty field is no number";
  // The field is there, so the answer is an empty string and not nullopt, which is kept for absent
  // fields.
  EXPECT_EQ(in.text("03"), QString());
  // Field 04 is two blanks, Sales, a blank and a zero byte: trimmedText clears both ends, while
  // text only stops at the zero.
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
  // A reader on a null entry behaves like one on an entry without fields, so callers need no null
  // check of their own.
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
  // A null entry fails the check too but adds no "not enough" line, which is why four calls leave
  // only two lines below.
  EXPECT_FALSE(FieldReader(ZVKProgEntryPtr(), QStringLiteral("1021")).expect(pageLog, 1));
  // Filtered by text, so that other messages in the capture cannot upset the count.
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
  // Four bytes wide, so the number is filled with zero bytes in front, where text is filled
  // behind.
  EXPECT_EQ(written([](FieldWriter& w) { w.number("03", 0x0102); }, LengthText::TwoDigitsLower),
            QStringLiteral("<Prog-data name=\"03\" length=\"04\">00000102</Prog-data>"));
  // Three bytes hold the low 24 bits: 0x12345678 loses 0x12 and leaves 345678.
  EXPECT_EQ(written([](FieldWriter& w) { w.number("01", 0x12345678); }, LengthText::Computed, QStringLiteral("1021")),
            QStringLiteral("<Prog-data name=\"01\" length=\"3\">345678</Prog-data>"))
      << "what the width cannot hold is cut from the top";
  EXPECT_EQ(written([](FieldWriter& w) { w.hex("03", QStringLiteral("01011400")).width("03"); }),
            QStringLiteral("<Prog-data name=\"03\" length=\"4\">01011400</Prog-data>"));
  // Layout 1011 has no field 7f, so there is no width to cut or pad to and the length is that of
  // the four digits, two bytes.
  EXPECT_EQ(written([](FieldWriter& w) { w.hex("7f", QStringLiteral("0102")); }),
            QStringLiteral("<Prog-data name=\"7f\" length=\"2\">0102</Prog-data>"))
      << "a field the layout lacks keeps the bytes given";
}

TEST(PageFieldsTest, AnExtensionIsWrittenAsItsStationsPort) {
  StationMappingTable table;
  ASSERT_TRUE(table.addStationMapping(1, 100, QStringLiteral("Front"), QStringLiteral("1311"), true));
  // The lookup is given the same program the mapping was added under.
  const QStringList progs{QStringLiteral("1311")};
  test::LogCapture log;
  const auto pageLog = log4cxx::Logger::getLogger("SomePage");
  struct Case {
    QString typed;
    QString hex;
    bool logged;
  };
  // Blank and unknown extensions both end as FFFF; only the unknown one is logged, since a blank
  // is a valid way to say "no station".
  for (const Case& c : {Case{QStringLiteral("100"), QStringLiteral("0000"), false},
                        Case{QStringLiteral(" "), QStringLiteral("FFFF"), false},
                        Case{QStringLiteral("555"), QStringLiteral("FFFF"), true}}) {
    // Cleared for each case, or a message from one case would count for the next.
    log.clear();
    const QString text = written(
        [&](FieldWriter& w) { w.extension("01", c.typed, &table, progs, pageLog); }, LengthText::Computed,
        QStringLiteral("9999"));
    // The angle brackets tie the digits to the element's content, so a match in an attribute does
    // not count.
    EXPECT_TRUE(text.contains(QStringLiteral(">%1<").arg(c.hex))) << c.typed.toStdString() << ": " << text.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("port not found")), c.logged) << c.typed.toStdString();
  }
  const FieldReader in(entryWith({{"01", QByteArray("\x00\x00", 2)}, {"02", QByteArray("\xff\xff", 2)}}),
                       QStringLiteral("9999"));
  EXPECT_EQ(in.extension("01", &table, progs), QStringLiteral("100"));
  // FFFF reads back as nullopt, so the "no station" mark does not turn up as an extension.
  EXPECT_EQ(in.extension("02", &table, progs), std::nullopt);
}

TEST(PageFieldsTest, DataStringDropsControlCharactersAtBothEndsOnly) {
  const FieldReader in(entryWith({{"01", QByteArray("\0 Main\0Hall\t\0\0", 14)}, {"02", QByteArray()}}),
                       QStringLiteral("1011"));
  // Of 14 bytes, the zero and blank in front and the tab and two zeros behind are dropped, which
  // leaves 9.
  EXPECT_EQ(in.dataString("01"), QString::fromLatin1("Main\0Hall", 9)) << "a zero byte inside stays";
  // This field begins with a zero byte, so text ends at once, while dataString skips that byte and
  // finds the name.
  EXPECT_EQ(in.text("01"), QString()) << "text stops at the first zero byte";
  EXPECT_EQ(in.dataString("02"), QString());
  EXPECT_EQ(in.dataString("03"), std::nullopt);
}

// The kept bytes belong to a control and last until its content changes. The control is a widget,
// so a QApplication has to exist before this test runs.
TEST(PageFieldsTest, AKeptValueGoesBackAsItCameAndAShownOneTakesTheLayoutWidth) {
  // 1112: one byte a field. The kept value is longer than the width, as a foreign file may hold it.
  QLineEdit control;
  UnshownValues unshown;
  // Captures by reference, so each call sees the control and the kept values as they are at that
  // moment.
  const auto write = [&] {
    return written([&](FieldWriter& w) { w.keptOr("01", unshown, &control, 3); },
                   LengthText::Computed, QStringLiteral("1112"));
  };
  // Nothing has been kept yet, so the fallback 3 is written at the layout's width of one byte.
  EXPECT_EQ(write(), QStringLiteral("<Prog-data name=\"01\" length=\"1\">03</Prog-data>"));
  unshown.note(&control, QStringLiteral("0A0B"), false);
  // Both kept bytes go out although the layout allows one; only the digits change, to lower case.
  EXPECT_EQ(write(), QStringLiteral("<Prog-data name=\"01\" length=\"2\">0a0b</Prog-data>"));
  control.setText(QStringLiteral("edited"));
  EXPECT_EQ(write(), QStringLiteral("<Prog-data name=\"01\" length=\"1\">03</Prog-data>"))
      << "an edit forgets the kept bytes";
}

TEST(PageFieldsTest, TheDataStringDropsEveryControlCodeAtBothEnds) {
  // The second literal is split after \x02 because a B directly behind it would be read as a
  // further hex digit.
  const FieldReader in(entryWith({{"01", QByteArray("\x01 Sales\t\0", 9)}, {"02", QByteArray("A\x02" "B", 3)}}),
                       QStringLiteral("1011"));
  EXPECT_EQ(in.dataString("01"), QStringLiteral("Sales"));
  // The \x01 in front stops the trimming, so the blank behind it stays; at the back the zero byte
  // goes and the tab stops it.
  EXPECT_EQ(in.trimmedText("01"), QStringLiteral("\x01 Sales\t")) << "blanks and zero bytes only";
  EXPECT_EQ(in.dataString("02"), QStringLiteral("A\x02" "B")) << "kept inside the text";
  EXPECT_EQ(in.dataString("03"), std::nullopt);
}

TEST(PageFieldsTest, AReaderGivesTheLayoutsWidthWhateverTheEntryHolds) {
  const FieldReader in(entryWith({{"02", QByteArray(3, 'A')}}), QStringLiteral("1011"));
  // The width is that of the layout, 18 bytes, although the entry holds three.
  EXPECT_EQ(in.width("02"), 18);
  // An unknown field gives -1 here, not nullopt as the value readers do.
  EXPECT_EQ(in.width("7f"), -1);
}

TEST(PageFieldsTest, TheDeclaredLengthIsReadApartFromTheBytes) {
  auto entry = entryWith({{"01", QByteArray(3, '\x01')}});
  // Made by hand because entryWith states the true size: 1a claims 26 bytes where two are added.
  auto declared = ZVKDataField::create(QStringLiteral("02"), QStringLiteral("1a"));
  declared->addData(QStringLiteral("0102"));
  entry->addDataField(declared);
  auto unreadable = ZVKDataField::create(QStringLiteral("03"), QStringLiteral("zz"));
  entry->addDataField(unreadable);
  const FieldReader in(entry, QStringLiteral("2151"));
  EXPECT_EQ(in.declaredLength("01"), 3);
  EXPECT_EQ(in.declaredLength("02"), 0x1a) << "more than the two bytes held";
  // The field exists, but "zz" is not a hex number, so the answer is the same as for the absent
  // field 04.
  EXPECT_EQ(in.declaredLength("03"), std::nullopt);
  EXPECT_EQ(in.declaredLength("04"), std::nullopt);
}

TEST(PageFieldsTest, TheModelsTextDropsControlCharactersAtBothEnds) {
  // The count of 15 takes in the literal's own closing zero, so three zero bytes end the field.
  const FieldReader in(entryWith({{"01", QByteArray("\t Hi there\r\n\0\0", 15)}, {"02", QByteArray()}}),
                       QStringLiteral("2501"));
  EXPECT_EQ(in.dataString("01"), QStringLiteral("Hi there"));
  EXPECT_EQ(in.trimmedText("01"), QStringLiteral("\t Hi there\r\n")) << "blanks and zero bytes only";
  EXPECT_EQ(in.dataString("02"), QString());
  EXPECT_EQ(in.dataString("03"), std::nullopt);
}

TEST(PageFieldsTest, StoredDigitsGoBackWithTheirOwnLength) {
  // 1021 field 01 is three bytes wide; digits kept from a stored field of another size keep theirs.
  struct Case {
    QString hex;
    LengthText style;
    QString length;
  };
  // 0a0b stays two bytes and 0a0b0c0d four: nothing is padded or cut to three. The style still
  // shapes the attribute, so four is "4" or "04", and 24 digits are 12 bytes, "0C".
  for (const Case& c : {Case{QStringLiteral("0a0b"), LengthText::Computed, QStringLiteral("2")},
                        Case{QStringLiteral("0a0b0c0d"), LengthText::Computed, QStringLiteral("4")},
                        Case{QStringLiteral("0a0b0c0d"), LengthText::TwoDigitsLower, QStringLiteral("04")},
                        Case{QString(24, u'0'), LengthText::TwoDigitsUpper, QStringLiteral("0C")}}) {
    EXPECT_EQ(written([&](FieldWriter& w) { w.ownLength("01", c.hex); }, c.style, QStringLiteral("1021")),
              QStringLiteral("<Prog-data name=\"01\" length=\"%1\">%2</Prog-data>").arg(c.length, c.hex))
        << c.hex.toStdString();
  }
}

// The data field's own text: everything up to blank goes at both ends (a tab, a line end,
// zero bytes), inner characters stay, where trimmedText keeps all but blanks and zeros.
TEST(PageFieldsTest, TheDataTextDropsEveryControlCharacterAtTheEnds) {
  const FieldReader in(entryWith({{"01", QByteArray("\t Sales\0Desk \r\n\0", 16)},
                                  {"02", QByteArray("\x01North\x1f", 7)},
                                  {"03", QByteArray()}}),
                       QStringLiteral("1011"));
  EXPECT_EQ(in.dataString("01"), QString::fromLatin1("Sales\0Desk", 10));
  // Only the last zero byte goes, 16 bytes becoming 15: the line end stops the trimming before it
  // reaches the blank after Desk.
  EXPECT_EQ(in.trimmedText("01"), QString::fromLatin1("\t Sales\0Desk \r\n", 15));
  EXPECT_EQ(in.dataString("02"), QStringLiteral("North"));
  EXPECT_EQ(in.trimmedText("02"), QStringLiteral("\x01North\x1f"));
  EXPECT_EQ(in.dataString("03"), QString());
  EXPECT_EQ(in.dataString("04"), std::nullopt);
  // Without an entry the answer is nullopt, unlike the empty string for field 03, which is
  // present.
  EXPECT_EQ(FieldReader(ZVKProgEntryPtr(), QStringLiteral("1011")).dataString("01"), std::nullopt);
}

// The length a field states for itself may differ from the bytes it holds (a short field
// read from a file); a page that trusts the attribute reads it, never past the bytes.
TEST(PageFieldsTest, TheStatedLengthIsTheFieldsOwnAttribute) {
  struct Case {
    const char* stated;
    std::optional<int> read;
  };
  // Lengths are read as hex in either letter case, so 0d is 13 and 1E is 30. A stated 0 is an
  // answer of its own, while empty or unreadable text gives none.
  const Case cases[] = {{"8", 8}, {"0d", 13}, {"1E", 30}, {"0", 0}, {"", std::nullopt}, {"zz", std::nullopt}};
  for (const Case& c : cases) {
    auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
    auto field = ZVKDataField::create(QStringLiteral("01"), QLatin1String(c.stated));
    field->addData(QStringLiteral("0102"));
    entry->addDataField(field);
    const FieldReader in(entry, QStringLiteral("4231"));
    EXPECT_EQ(in.declaredLength("01"), c.read) << c.stated;
    // The two bytes stay two even when 30 are stated, so the stated length must not be used as a
    // bound for reading them.
    EXPECT_EQ(in.bytes("01")->size(), 2) << c.stated;
    EXPECT_EQ(in.declaredLength("02"), std::nullopt);
  }
}

TEST(PageFieldsTest, TheShownTextDropsZeroBytesAndControlCharactersAtBothEnds) {
  const FieldReader in(entryWith({{"01", QByteArray("\t Sales\x01", 8)},
                                  {"02", QByteArray("A\0\x0b\0", 4)},
                                  {"03", QByteArray()},
                                  {"04", QByteArray("\x00\x00", 2)}}),
                       QStringLiteral("1011"));
  EXPECT_EQ(in.dataString("01"), QStringLiteral("Sales"));
  EXPECT_EQ(in.trimmedText("01"), QStringLiteral("\t Sales\x01")) << "the other reader keeps control characters";
  // Zeros and control characters may alternate: zero, 0x0b and zero are all taken off the end
  // until the A is reached.
  EXPECT_EQ(in.dataString("02"), QStringLiteral("A")) << "zero bytes and control characters at the end";
  EXPECT_EQ(in.dataString("03"), QString());
  // Nothing but zero bytes leaves an empty string, still distinct from the nullopt of the absent
  // field 05.
  EXPECT_EQ(in.dataString("04"), QString());
  EXPECT_EQ(in.dataString("05"), std::nullopt);
}

}  // namespace
}  // namespace zvk
