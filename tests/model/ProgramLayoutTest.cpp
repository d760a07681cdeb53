// The program-layout table and the two model templates generated from it at build time.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <utility>
#include <vector>

#include "model/tree/PageCatalogue.h"
#include "model/ProgramLayout.h"
#include "support/XMLTestTree.h"

namespace zvk {
namespace {

using test::hexAt;

// Checks the program-layout table against the page catalogue, a second description kept here by
// hand, and the two installed template files. The first tests read the table through
// ProgramLayouts::find() and all(). expandFields() then turns the short texts of kDescribed into
// field lists that must match it exactly. The parameterised tests load a model's template into a
// ZVKData, compare it with the table and save it again; the last test completes an older file from
// a template. A changed layout therefore has to be matched in kDescribed and in newly generated
// templates.
QStringList catalogueProgramsOf(const QString& group) {
  QStringList numbers, titles;
  PageCatalogue::getGroupPrograms(&numbers, &titles, group);
  return numbers;
}

// Joins the groups in the order the catalogue names them, with the programs in their order inside
// a group. The table is compared with this sequence position by position, so a program that is
// missing, repeated or moved makes the test fail.
QStringList allCataloguePrograms() {
  QStringList all;
  for (const QString& group : PageCatalogue::getGroupNames()) all += catalogueProgramsOf(group);
  return all;
}

// Directory and file name are joined without a separator, so the macro has to end in one; it must
// also be a string literal, as QStringLiteral needs. A model other than ZVK40 gets the default
// template.
QString installedTemplate(SystemModel model) {
  return QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR) + (model == SystemModel::ZVK40
                                                           ? QStringLiteral("ZVK40Template.zvt")
                                                           : QStringLiteral("ZVKDefaultTemplate.zvt"));
}

// ---------------------------------------------------------------- the table

TEST(ProgramLayoutTable, CoversEveryCatalogueProgramInCatalogueOrderWithConsistentFields) {
  const QStringList catalogue = allCataloguePrograms();
  // Adding or removing a catalogue program means changing this number, and also the 188 in the
  // template test unless the program is a status report.
  ASSERT_EQ(catalogue.size(), 193);
  QStringList tableOrder;
  for (const ProgramLayout& p : ProgramLayouts::all()) tableOrder.append(p.program);
  EXPECT_EQ(tableOrder, catalogue);

  for (const ProgramLayout& p : ProgramLayouts::all()) {
    EXPECT_TRUE(catalogueProgramsOf(p.group).contains(p.program)) << p.program.toStdString();
    for (SystemModel model : {SystemModel::ZVK40, SystemModel::ZVK80}) {
      EXPECT_GE(p.entryCount(model), 1) << p.program.toStdString();
      ASSERT_FALSE(p.fields(model).empty()) << p.program.toStdString();
      // Made anew per model: a field number may appear in both models but not twice within one.
      QSet<QString> numbers;
      for (const FieldLayout& f : p.fields(model)) {
        EXPECT_GT(f.length, 0) << p.program.toStdString() << " " << f.number.toStdString();
        EXPECT_EQ(f.defaultBytes.size(), f.length)
            << p.program.toStdString() << " " << f.number.toStdString();
        // Field numbers are two lower-case hexadecimal digits, such as 0a or 3c. The set here and
        // the comparison with expandFields() go by text, so 0A would count as a different field.
        EXPECT_EQ(f.number.size(), 2);
        EXPECT_EQ(f.number, f.number.toLower());
        EXPECT_FALSE(numbers.contains(f.number))
            << p.program.toStdString() << " repeats " << f.number.toStdString();
        numbers.insert(f.number);
      }
    }
  }
}

// Two things vary by model: the number of entries, as for 3101 with 16 against 64, and the number
// of fields in an entry, as for 2131 with 128 entries in both models but 16 against 64 fields.
TEST(ProgramLayoutTable, ModelCountsAndFieldLengths) {
  struct Case {
    const char* program;
    int entries40;
    int entries80;
    int fields40;
    int fields80;
  };
  const Case cases[] = {
      {"1311", 128, 128, 2, 2},  // stations
      {"2101", 128, 128, 8, 8},   {"2151", 128, 128, 20, 20},
      {"3101", 16, 64, 7, 7},  // lines
      {"1313", 16, 64, 3, 3},     {"3143", 16, 64, 9, 9},
      {"2131", 128, 128, 16, 64},  // one field per line
      {"2132", 128, 128, 16, 64}, {"1532", 1, 1, 16, 64},
      {"3201", 9, 9, 16, 64},     {"1702", 50, 50, 20, 20},
      {"3601", 1000, 1000, 1, 1}, {"1904", 256, 256, 5, 5},
  };
  for (const Case& c : cases) {
    const ProgramLayout* p = ProgramLayouts::find(c.program);
    ASSERT_TRUE(p) << c.program;
    EXPECT_EQ(p->entryCount(SystemModel::ZVK40), c.entries40) << c.program;
    EXPECT_EQ(p->entryCount(SystemModel::ZVK80), c.entries80) << c.program;
    EXPECT_EQ(p->fields(SystemModel::ZVK40).size(), static_cast<size_t>(c.fields40)) << c.program;
    EXPECT_EQ(p->fields(SystemModel::ZVK80).size(), static_cast<size_t>(c.fields80)) << c.program;
  }
  EXPECT_EQ(ProgramLayouts::fieldLength("1011", "01"), 18);
  EXPECT_EQ(ProgramLayouts::fieldLength("1023", "02"), 48);
  EXPECT_EQ(ProgramLayouts::fieldLength("2106", "09"), 12);
  EXPECT_EQ(ProgramLayouts::fieldLength("3801", "14"), 43);
  // Field 40 is hexadecimal for 64, which the small model does not have, as its fields end at 10,
  // or 16. fieldLength() takes no model and still answers 1.
  EXPECT_EQ(ProgramLayouts::fieldLength("2132", "40"), 1);
  // -1 means not found, both for a known program without that field, as 1011 with its fields 01 to
  // 04, and for an unknown program, as 5555. A caller has to test for it before using the result
  // as a size.
  EXPECT_EQ(ProgramLayouts::fieldLength("1011", "05"), -1);
  EXPECT_EQ(ProgramLayouts::fieldLength("5555", "01"), -1);
  EXPECT_EQ(ProgramLayouts::modelOf("zvk-40"), SystemModel::ZVK40);
  EXPECT_EQ(ProgramLayouts::modelOf("ZVK-80/160"), SystemModel::ZVK80);
  EXPECT_EQ(ProgramLayouts::modelOf(""), SystemModel::ZVK80);
}

// The bytes alone do not tell the source: the port's ffff and the name's zero bytes are both
// Neutral, while the schedule is Named.
TEST(ProgramLayoutTable, DefaultsMarkWhetherTheyAreStatedOrChosen) {
  const FieldLayout* port = ProgramLayouts::find("1105")->field("03");
  EXPECT_EQ(port->defaultBytes.toHex(), "ffff");
  EXPECT_EQ(port->source, DefaultSource::Neutral);
  const FieldLayout* schedule = ProgramLayouts::find("3801")->field("01");
  // Compared as hexadecimal text: 48 characters 0 are 24 bytes and the 38 characters after them
  // 19, together the 43 bytes of the field. The name below is compared as raw bytes instead, 18 of
  // value zero.
  EXPECT_EQ(schedule->defaultBytes.toHex(), QByteArray(48, '0') + "0000000000000000000000fffcfffffffcffff");
  EXPECT_EQ(schedule->source, DefaultSource::Named);
  const FieldLayout* name = ProgramLayouts::find("1311")->field("02");
  EXPECT_EQ(name->defaultBytes, QByteArray(18, '\0'));
  EXPECT_EQ(name->source, DefaultSource::Neutral);
}

// The entries, fields and byte lengths of every program as the pages' own descriptions give
// them, written down apart from the table: "01-03:1" is fields 01 to 03 of one byte each; a
// second text is the small model's where it differs. Programs left out are those the table
// marks as a best reading, and the system's status reports.
struct DescribedLayout {
  const char* program;
  int entries40;
  int entries80;
  // Rules are separated by spaces; field numbers are hexadecimal and lengths decimal, so 01-1e:2
  // is 30 fields of two bytes.
  const char* fields;
  // Stays null where both models have the same fields; 1532 needs it, with 64 fields against 16.
  const char* fields40 = nullptr;
};
// Rows are looked up by program number, so their order is free, but the fields within a row must
// stand in the table's order. Numbering need not begin at 01: 4211 starts at 02. The small model's
// entry count comes first, as in 7 and 8 for 1201.
const DescribedLayout kDescribed[] = {
      {"1011", 1, 1, "01-02:18 03:4 04:10"},
      {"1021", 1, 1, "01:3 02:4"},
      {"1022", 1, 1, "01-02:1"},
      {"1023", 1, 1, "01:1 02:48"},
      {"1031", 3, 3, "01:8"},
      {"1101", 1, 1, "01:1"},
      {"1102", 1, 1, "01:1"},
      {"1103", 1, 1, "01:1"},
      {"1104", 1, 1, "01-05:4 06-07:2 08:6 09:4"},
      {"1105", 1, 1, "01:1 02:48 03:2 04-05:1 06-09:48"},
      {"1106", 1, 1, "01:48 02:2 03:1 04-05:48"},
      {"1108", 1, 1, "01:48 02:2"},
      {"1111", 1, 1, "01-04:2"},
      {"1112", 4, 4, "01-03:1"},
      {"1113", 10, 10, "01-02:1"},
      {"1114", 1, 1, "01-03:1"},
      {"1501", 1, 1, "01:1"},
      {"1502", 1, 1, "01-04:2"},
      {"1511", 1, 1, "01-02:1 03:2"},
      {"1512", 1, 1, "01-02:1"},
      {"1513", 1, 1, "01-03:1"},
      {"1521", 1, 1, "01-06:1"},
      {"1522", 1, 1, "01-04:2"},
      {"1531", 1, 1, "01:1 02:2 03-05:1"},
      {"1532", 1, 1, "01-40:1", "01-10:1"},
      {"1541", 1, 1, "01-03:1"},
      {"1551", 1, 1, "01-04:1"},
      {"1201", 7, 8, "01:1"},
      {"1202", 7, 8, "01-10:2"},
      {"1203", 7, 8, "01-10:2"},
      {"1211", 7, 8, "01:1"},
      {"1212", 7, 8, "01-1e:2"},
      {"1213", 7, 8, "01-09:1"},
      {"1221", 1, 1, "01-20:2"},
      {"1231", 1, 1, "01-10:2"},
      {"1232", 16, 16, "01:1 02-03:24 04:1"},
      {"1233", 16, 16, "01:1"},
      {"1301", 1, 1, "01-0a:2"},
      {"1311", 128, 128, "01:2 02:18"},
      {"1312", 8, 8, "01:2 02:18"},
      {"1313", 16, 64, "01:2 02-03:18"},
      {"1315", 30, 30, "01:2 02:18"},
      {"1316", 1, 1, "01:2 02:18"},
      {"1317", 32, 32, "01:2 02:18"},
      {"1318", 1, 1, "01:2 02:18"},
      {"1401", 15, 15, "01-0f:1"},
      {"1402", 15, 15, "01-06:1"},
      {"1403", 15, 15, "01-06:1"},
      {"1404", 15, 15, "01-06:1"},
      {"1405", 15, 15, "01-03:1"},
      {"1406", 15, 15, "01-02:1"},
      {"1407", 15, 15, "01-08:1"},
      {"1411", 15, 15, "01-05:1"},
      {"1412", 15, 15, "01-06:1"},
      {"1601", 1, 1, "01-04:2"},
      {"1602", 1, 1, "01-07:2"},
      {"1603", 1, 1, "01-05:2"},
      {"1604", 1, 1, "01-03:2"},
      {"1605", 1, 1, "01-06:2"},
      {"1611", 1, 1, "01-06:2"},
      {"1612", 1, 1, "01-07:2"},
      {"1613", 1, 1, "01-03:2"},
      {"1621", 1, 1, "01-09:2"},
      {"1622", 1, 1, "01-02:2"},
      {"1631", 1, 1, "01-08:2"},
      {"1632", 1, 1, "01-05:2"},
      {"1641", 1, 1, "01-05:2"},
      {"1642", 1, 1, "01-04:2"},
      {"1651", 1, 1, "01-06:2"},
      {"1652", 1, 1, "01-0c:2"},
      {"1653", 1, 1, "01-04:2"},
      {"1654", 1, 1, "01-06:2"},
      {"1701", 1, 1, "01:1"},
      {"1702", 50, 50, "01-14:4"},
      {"1802", 1, 1, "01:4 02:2"},
      {"1803", 1, 1, "01-02:1"},
      {"1811", 4, 4, "01:20"},
      {"1812", 4, 4, "01-06:9"},
      {"1813", 4, 4, "01-05:1"},
      {"1814", 4, 4, "01-05:1"},
      {"1815", 4, 4, "01-04:1"},
      {"1831", 2, 2, "01:1 02:40 03:1"},
      {"4101", 1, 1, "01:1 02:2"},
      {"4111", 1, 1, "01:18 02-04:1"},
      {"4112", 1, 1, "01:1 02:2"},
      {"4113", 1, 1, "01-40:1", "01-10:1"},
      {"4114", 1, 1, "01-09:1"},
      {"1900", 1, 1, "01-03:1 04:3"},
      {"1901", 1, 1, "01:1"},
      {"1902", 1, 1, "01:4 02:2 03-04:16"},
      {"1904", 256, 256, "01:21 02-03:1 04:2 05:1"},
      {"2101", 128, 128, "01-04:1 05:18 06:1 07-08:4"},
      {"2102", 128, 128, "01-04:1 05:4"},
      {"2103", 128, 128, "01-09:1"},
      {"2104", 128, 128, "01-05:1"},
      {"2105", 128, 128, "01-05:1 06:2"},
      {"2106", 128, 128, "01:1 02:24 03-08:1 09:12"},
      {"2111", 128, 128, "01-0b:1"},
      {"2112", 128, 128, "01-07:1"},
      {"2113", 128, 128, "01-05:1"},
      {"2114", 128, 128, "01:2 02:3 03-04:2"},
      {"2115", 128, 128, "01-02:3"},
      {"2116", 128, 128, "01-03:1"},
      {"2117", 128, 128, "01:2"},
      {"2119", 128, 128, "01:1 02:3"},
      {"2121", 128, 128, "01-18:3"},
      {"2122", 128, 128, "01-18:1"},
      {"2123", 128, 128, "01-18:2"},
      {"2124", 128, 128, "01-0c:1"},
      {"2131", 128, 128, "01-40:1", "01-10:1"},
      {"2132", 128, 128, "01-40:1", "01-10:1"},
      {"2133", 128, 128, "01-09:1"},
      {"2141", 128, 128, "01:1"},
      {"2142", 128, 128, "01-05:1"},
      {"2143", 128, 128, "01-07:1"},
      {"2144", 128, 128, "01-07:1"},
      {"2145", 128, 128, "01-05:30 06-07:1"},
      {"2146", 128, 128, "01:1 02:48 03-05:1"},
      {"2147", 128, 128, "01-03:26 04:1"},
      {"2149", 128, 128, "01-03:9 04:1"},
      {"2151", 128, 128, "01-14:4"},
      {"2301", 30, 30, "01:18 02-03:1"},
      {"2302", 30, 30, "01:2"},
      {"2311", 30, 30, "01-02:1"},
      {"2312", 30, 30, "01-05:1"},
      {"2313", 30, 30, "01-07:1"},
      {"2314", 30, 30, "01-07:1"},
      {"2315", 30, 30, "01-05:30 06-07:1"},
      {"2316", 30, 30, "01:1 02:48 03-05:1"},
      {"2317", 30, 30, "01-03:26 04:1"},
      {"2318", 30, 30, "01-03:9 04:1"},
      {"2401", 4, 4, "01:2"},
      {"2402", 4, 4, "01-3c:3"},
      {"2501", 16, 16, "01:18"},
      {"3102", 16, 64, "01-02:1"},
      {"3103", 16, 64, "01-02:1 03:2 04-05:1"},
      {"3113", 16, 64, "01-04:1"},
      {"3121", 16, 64, "01-04:1"},
      {"3122", 16, 64, "01-08:1"},
      {"3141", 16, 64, "01:1 02:2"},
      {"3142", 16, 64, "01-40:1", "01-10:1"},
      {"3143", 16, 64, "01-09:1"},
      {"3201", 9, 9, "01-40:1", "01-10:1"},
      {"3301", 1, 1, "01-02:1"},
      {"3302", 100, 100, "01-03:8 04:1 05:18 06:1"},
      {"3401", 10, 10, "01:2"},
      {"3601", 1000, 1000, "01:10"},
      {"3501", 7, 7, "01:1 02:8"},
      {"3511", 7, 7, "01:1"},
      {"3512", 7, 7, "01-04:1"},
      {"3513", 7, 7, "01-0a:2"},
      {"3521", 7, 7, "01:1"},
      {"3522", 7, 7, "01-60:3"},
      {"3531", 7, 7, "01:1"},
      {"3532", 7, 7, "01-60:3"},
      {"3541", 7, 7, "01:1"},
      {"3542", 7, 7, "01-60:6"},
      {"3551", 7, 7, "01:1"},
      {"3552", 7, 7, "01-60:3"},
      {"3561", 7, 7, "01:1"},
      {"3562", 7, 7, "01-60:6"},
      {"3701", 1, 1, "01-08:1"},
      {"3711", 1, 1, "01:2"},
      {"3712", 1, 1, "01-04:1"},
      {"3713", 1, 1, "01-10:3"},
      {"3714", 1, 1, "01-60:6"},
      {"3715", 1, 1, "01-60:6"},
      {"3801", 8, 8, "01-14:43"},
      {"3802", 8, 8, "01-04:24"},
      {"4201", 1, 1, "01-02:2 03:1"},
      {"4202", 1, 1, "01-07:1 08:12 09:1"},
      {"4203", 1, 1, "01-03:1"},
      {"4211", 8, 8, "02:1 03:2"},
      {"4221", 32, 32, "01-03:1"},
      {"4222", 32, 32, "01-04:1 05:2 06:1"},
      {"4223", 32, 32, "01-03:1"},
      {"4224", 32, 32, "01-08:1 09:2"},
      {"4225", 32, 32, "01-14:2"},
      {"4231", 32, 32, "01-0d:8"},
};

// "01-03:1 04:2" as (number, length) pairs.
std::vector<std::pair<QString, int>> expandFields(const char* text) {
  // Goes rule by rule and keeps the order of the text: 01-02:18 03:4 becomes 01 and 02 with 18
  // bytes, then 03 with 4.
  std::vector<std::pair<QString, int>> out;
  for (const QString& rule : QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts)) {
    // A rule without a dash splits into a list of one, so first and last below are the same number
    // and the loop runs once.
    const QStringList numbers = rule.section(u':', 0, 0).split(u'-');
    const int length = rule.section(u':', 1).toInt();
    // Base 16, unlike the decimal length above: 01-40 is 64 fields, and read as decimal it would
    // be 40.
    const int first = numbers.first().toInt(nullptr, 16);
    const int last = numbers.last().toInt(nullptr, 16);
    // Written back as two lower-case digits with a leading zero, to equal the table's text: 10
    // becomes 0a.
    for (int n = first; n <= last; ++n) out.emplace_back(QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')), length);
  }
  return out;
}

TEST(ProgramLayoutTable, EveryProgramHoldsTheEntriesFieldsAndLengthsItsPageDescribes) {
  QSet<QString> described;
  for (const DescribedLayout& d : kDescribed) {
    SCOPED_TRACE(d.program);
    described.insert(QString::fromLatin1(d.program));
    const ProgramLayout* p = ProgramLayouts::find(QString::fromLatin1(d.program));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->documented);
    EXPECT_EQ(p->entryCount(SystemModel::ZVK40), d.entries40);
    EXPECT_EQ(p->entryCount(SystemModel::ZVK80), d.entries80);
    for (SystemModel model : {SystemModel::ZVK40, SystemModel::ZVK80}) {
      std::vector<std::pair<QString, int>> actual;
      for (const FieldLayout& f : p->fields(model)) actual.emplace_back(f.number, f.length);
      EXPECT_EQ(actual, expandFields(model == SystemModel::ZVK40 && d.fields40 ? d.fields40 : d.fields))
          << (model == SystemModel::ZVK40 ? "ZVK-40" : "ZVK-80/160");
    }
  }
  // Whatever is not described above is a status report or a row marked as a best reading.
  for (const ProgramLayout& p : ProgramLayouts::all())
    if (!described.contains(p.program))
      EXPECT_TRUE(ProgramLayouts::isStatusProgram(p.program) || !p.documented) << p.program.toStdString();
}

// ---------------------------------------------------------------- the generated templates

class ModelTemplate : public ::testing::TestWithParam<SystemModel> {};

// Creating a new configuration reads the template as a configuration file into an empty
// database; the result holds every program a file can hold, with the model's entries.
TEST_P(ModelTemplate, NewConfigurationHoldsEveryCatalogueProgramWithTheModelsEntries) {
  const SystemModel model = GetParam();
  const QString path = installedTemplate(model);
  ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  ZVKData db(nullptr);
  EXPECT_EQ(db.loadSystemType(path), ProgramLayouts::systemTypeText(model));
  db.setSystemType(ProgramLayouts::systemTypeText(model));
  db.getSoftwareSupport().clearSystemVersion();
  ASSERT_TRUE(db.loadData(path));

  int checked = 0;
  for (const ProgramLayout& p : ProgramLayouts::all()) {
    const ZVKProgItemPtr item = db.getProgItem(p.program);
    // Status programs are in the table too, but here they are checked for absence and skipped, so
    // checked counts just the programs a file holds.
    if (ProgramLayouts::isStatusProgram(p.program)) {
      EXPECT_FALSE(item) << p.program.toStdString();  // the system's own reports are never in a file
      continue;
    }
    ASSERT_TRUE(item) << p.program.toStdString();
    // Looked up a second time through its group: being found by number does not show that the item
    // is filed under the group the table names.
    ASSERT_TRUE(db.getProgGroup(p.group) && db.getProgGroup(p.group)->getProgItem(p.program))
        << p.program.toStdString() << " not in " << p.group.toStdString();
    ASSERT_EQ(item->getNumProgEntries(), p.entryCount(model)) << p.program.toStdString();
    const QString first = ZVKProgGroup::entryNumberText(0);
    // The loop compares entry 0 alone, and asks for the default of that entry and model instead of
    // the field's own default, because an entry may start with something else.
    for (const FieldLayout& f : p.fields(model))
      EXPECT_EQ(hexAt(db, p.program, first, f.number), QString::fromLatin1(p.defaultBytes(model, 0, f).toHex()))
          << p.program.toStdString() << " " << f.number.toStdString();
    ++checked;
  }
  // The 193 catalogue programs less the 5 status programs; the total also catches a loop that
  // skipped too much.
  EXPECT_EQ(checked, 188);
  const int lines = model == SystemModel::ZVK40 ? 16 : 64;
  EXPECT_EQ(db.getProgItem("3101")->getNumProgEntries(), lines);
  EXPECT_EQ(db.getProgItem("2101")->getNumProgEntries(), 128);
  EXPECT_EQ(db.getProgItem("2132")->getProgEntry("007f")->getNumDataFields(), lines);
  // 0031 is 49, the last of the 50 entries counted from 0. It holds 19 fields although the table
  // gives the program 20.
  EXPECT_EQ(db.getProgItem("1702")->getProgEntry("0031")->getNumDataFields(), 19);
  // Entries that start apart from their fields' defaults: the small model's fixed slot sections.
  EXPECT_EQ(hexAt(db, "1201", "0003", "01"), model == SystemModel::ZVK40 ? "0c" : "00");
  // Entry 0005 is the sixth. The loop above looks at entry 0, so values such as this 01 and the 0c
  // before it, both for the small model, need checks of their own.
  EXPECT_EQ(hexAt(db, "1211", "0005", "01"), model == SystemModel::ZVK40 ? "01" : "00");
}

TEST_P(ModelTemplate, ParsesWithXmllintAndRoundTripsByteIdentical) {
  const QString path = installedTemplate(GetParam());
  const QByteArray original = test::readAll(path);
  ASSERT_FALSE(original.isEmpty());
  EXPECT_TRUE(original.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\""));

  QProcess lint;
  // Needs xmllint on the search path; if it cannot be started the wait fails and the test ends
  // there. With --noout it checks the document without printing it.
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  ASSERT_TRUE(lint.waitForFinished(60000));
  // Checked along with the exit code, which means nothing for a process that crashed.
  EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  // Read as Open reads a file: the system type first, then the configuration.
  ZVKData db(nullptr);
  db.setSystemType(db.loadSystemType(path));
  ASSERT_TRUE(db.loadData(path));
  test::TempDir dir;
  EXPECT_TRUE(test::savedBytes(db, dir) == original);

  // The installed file is what the table gives today.
  ZVKData fresh(nullptr);
  // The round trip alone would also pass for a template generated from an older table. Filling an
  // empty database now and comparing the bytes exposes that.
  ProgramLayouts::fillTemplate(fresh, GetParam());
  EXPECT_TRUE(test::savedBytes(fresh, dir, QStringLiteral("fresh.zvt")) == original);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTemplate, ::testing::Values(SystemModel::ZVK40, SystemModel::ZVK80),
                         [](const auto& info) {
                           // GoogleTest takes letters, digits and underscores in these names, so
                           // the dash of ZVK-40 has to be left out.
                           return info.param == SystemModel::ZVK40 ? std::string("ZVK40")
                                                                   : std::string("ZVK80");
                         });

// A configuration saved by an older release lacks programs; when the application goes off
// line they are completed from the template of the model.
TEST(ModelTemplateCompletion, ProgramsAnOlderReleaseLacksComeFromTheGeneratedTemplate) {
  const QString tmpl = installedTemplate(SystemModel::ZVK80);
  test::TempDir dir;
  {
    // The older file is the full template with four programs taken out. This database is gone
    // before the completion starts, which leaves the saved file as the link between the two
    // halves.
    ZVKData old(nullptr);
    ASSERT_TRUE(old.loadData(tmpl));
    for (const char* missing : {"1114", "1803", "2149", "2318"}) {
      const ProgramLayout* p = ProgramLayouts::find(missing);
      ASSERT_TRUE(old.getProgGroup(p->group)->removeProgItem(missing)) << missing;
    }
    // Marks the file with a value of its own in a program that stays; the last check uses it to
    // show that the import does not overwrite what the file has.
    test::fieldOf(old, "System Config", "1011", "0000", "01", "4f6c64");
    ASSERT_TRUE(old.saveData(dir.file("old.zvk")));
  }

  // Declared before the database, which takes its address: destruction runs in reverse order, so
  // the controller outlives it. The controller in turn gets the database's address and the
  // template path before the import runs.
  test::ImportingController controller;
  ZVKData db(&controller);
  controller.db = &db;
  controller.templateFile = tmpl;
  ASSERT_TRUE(db.loadData(dir.file("old.zvk")));
  ASSERT_FALSE(db.getProgItem("2149"));
  db.getSoftwareSupport().setSystemVersion("030442");  // 3.42.04: steps 1 to 3 apply
  db.getSoftwareSupport().createProgsNotSupported("030442");

  EXPECT_TRUE(db.importProgsNotSupported());
  // Presence alone would accept a program with a single entry, so the count is compared with the
  // table as well: 128 for 2149, 30 for 2318, 1 for the other two.
  for (const char* program : {"1114", "1803", "2149", "2318"}) {
    const ZVKProgItemPtr item = db.getProgItem(program);
    ASSERT_TRUE(item) << program;
    EXPECT_EQ(item->getNumProgEntries(), ProgramLayouts::find(program)->entryCount(SystemModel::ZVK80))
        << program;
  }
  // The old file cannot have supplied this value, since 1114 was removed before it was saved.
  EXPECT_EQ(hexAt(db, "1114", "0000", "01"), "01");
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");  // the file's own values stay
}

}  // namespace
}  // namespace zvk
