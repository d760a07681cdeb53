// The tie-line page of the line tab set on the page test bench: dial-9 group, operator
// extension (a station port shown through the station numbering), line groups and line
// access of one line, loaded from the configuration, edited through the widgets and compared
// with golden fragments.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/config/LinesConfigTieLinePage.h"
#include "view/panes/sys/options/SysOptionsTestStations.h"

namespace zvk {
namespace {

using test::child;
using test::FieldList;
using test::itemOf;
using test::PageTestBench;
using test::setField;
using test::setFields;

// The length is passed as text and goes into the item head as given, so a golden item shows
// exactly the length its builder names.
QString entryHead(const char* prog, const char* entry, const char* length) {
  return test::itemHead(QLatin1String(prog), QLatin1String(entry), QLatin1String(length));
}
// Defined above the case table because dialItem, groupsItem and accessItem append it while the
// table's golden values are built.
const QString kTail = test::itemTail();
// Leaves the length text at the default of fieldElement; dialItem passes "2" itself for the port,
// which is four hex digits.
QString one(int field, const char* hex) { return test::fieldElement(field, QString::fromLatin1(hex)); }

// 3143 with the flags given as nine digits, each the flag byte ('0', '1', or another held).
QString groupsItem(const char* entry, const char* flags) {
  QString out = entryHead("3143", entry, "9");
  // Digit k becomes field k + 1 with the byte "0" plus that digit, so "100000010" gives 01 in
  // fields 1 and 8, which are groups 90 and 97. The string must hold at least nine characters. The
  // temporary byte array lives until one() has returned.
  for (int k = 0; k < 9; ++k) out += one(k + 1, QByteArray("0").append(flags[k]).constData());
  return out + kTail;
}

// 3142 with every line "None" but the ones listed.
QString accessItem(const char* entry, const QList<std::pair<int, const char*>>& set) {
  // A save writes the whole entry, so the golden item needs all 64 fields even when a case touches
  // one line.
  QString out = entryHead("3142", entry, "64");
  for (int p = 1; p <= 64; ++p) {
    const char* hex = "00";
    // If a line is listed twice, the later value wins; a line outside 1 to 64 is silently left out
    // of the golden text.
    for (const auto& [line, value] : set)
      if (line == p) hex = value;
    out += one(p, hex);
  }
  return out + kTail;
}

// The entry's "2" stands for its two fields, the dial-9 group byte and the operator port; the "2"
// on the second field is the length of that port. The tests use port FFFF for "no operator".
QString dialItem(const char* entry, const char* group, const char* port) {
  return entryHead("3141", entry, "2") + one(1, group) + test::fieldElement(2, QString::fromLatin1(port), "2") + kTail;
}

// Shared bench for the tests of one line. Every test gets a new bench, so stored values and
// fragments do not carry over from one test to the next.
class LinesConfigTieLinePageTest : public ::testing::Test {
 protected:
  // The numbering is emptied before the two stations are added, and both happen before the page
  // opens, so extensions 100 and 101 are the known ones when it loads. A fatal failure here keeps
  // the test body from running, which is why the tests use page without checking it.
  void SetUp() override {
    bench.emptyNumbering();  // only the stations below are numbered
    // A fatal assertion inside a helper leaves just that helper; the wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(test::putStations(bench));  // ports 0000 and 0001: extensions 100 and 101
    page = bench.showPage<LinesConfigTieLinePage>("Line Config", "TIE Lines");
    ASSERT_NE(page, nullptr);
  }
  // Loads a line as the record selector does.
  void showLine(int index) { page->changeEntryIndex(index); }
  // Switching to the first tab is what makes the page save in the golden cases; they do not call
  // saveValues themselves.
  void leaveTab() { PageTestBench::selectTab(page->tabSet(), 0); }
  // Looks at the newest fragment alone. The check is an EXPECT because a fatal assertion cannot be
  // used in a function that returns a value.
  QString savedItem(const char* prog) {
    EXPECT_FALSE(bench.fragments().isEmpty());
    return itemOf(bench.lastFragment(), QString::fromLatin1(prog));
  }
  PageTestBench bench;
  LinesConfigTieLinePage* page = nullptr;
};

// One edit and the program item it must produce. The golden text covers the full item of prog,
// including fields the edit leaves alone.
struct TieCase {
  const char* name;
  // Index given to the record selector, counted from 0; index 10 belongs to entry 000a.
  int line;
  FieldList fields;  // of that line's entry
  // Runs after the line is loaded and may first check what the widgets show. It has to change
  // something, since the test then requires the page to be modified.
  std::function<void(ZVKPage*)> act;
  const char* prog;
  QString golden;
};

class LinesConfigTieLinePageCases : public LinesConfigTieLinePageTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(LinesConfigTieLinePageCases, WritesTheGoldenProgram) {
  const TieCase& c = GetParam();
  const char* entry = c.line == 10 ? "000a" : "0000";
  // Stored before the line is shown, so that the load picks the values up; the check after it
  // proves that loading does not count as an edit.
  setFields(bench, c.fields, entry);
  showLine(c.line);
  ASSERT_FALSE(page->isModified());
  c.act(page);
  ASSERT_TRUE(page->isModified());
  leaveTab();
  EXPECT_TRUE(PageTestBench::sameFragment(c.golden.toUtf8(), savedItem(c.prog).toUtf8()));
  // All three programs are listed as saved, whichever one the case edited.
  EXPECT_EQ(bench.fragments().last().programs, (QStringList{"3141", "3142", "3143"}));
  EXPECT_FALSE(page->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesConfigTieLinePageCases,
    ::testing::Values(
        TieCase{"Dial9ByteShowsItsGroupAndSavesTheNumber",
                0,
                {{"3141", "01", "5d"}, {"3141", "02", "ffff"}},
                [](ZVKPage* p) {
                  // The group is stored as its number in hex: 5d is 93, and the choice of 98 is
                  // saved as 62.
                  EXPECT_EQ(child<QComboBox>(p, "Dial9Group")->currentText(), "93");
                  PageTestBench::choose(child<QComboBox>(p, "Dial9Group"), "98");
                },
                "3141", dialItem("0000", "62", "FFFF")},
        TieCase{"StoredNoOperatorShowsEmptyAndSavesFFFF",
                0,
                {{"3141", "01", "5a"}, {"3141", "02", "FFFF"}},
                [](ZVKPage* p) {
                  EXPECT_EQ(child<QLineEdit>(p, "OperatorExt")->text(), "");
                  PageTestBench::choose(child<QComboBox>(p, "Dial9Group"), "91");
                },
                "3141", dialItem("0000", "5b", "FFFF")},
        TieCase{"OperatorIsShownAsExtensionAndSavedAsPort",
                0,
                {{"3141", "01", "5a"}, {"3141", "02", "0001"}},
                [](ZVKPage* p) {
                  // Port 0001 is the station with extension 101. Typing 100 is looked up the other
                  // way and saves port 0000, while the group byte 5a (90) stays.
                  EXPECT_EQ(child<QLineEdit>(p, "OperatorExt")->text(), "101");
                  PageTestBench::typeInto(child<QLineEdit>(p, "OperatorExt"), "100");
                },
                "3141", dialItem("0000", "5a", "0000")},
        TieCase{"ClearedOperatorSavesFFFF",
                0,
                {{"3141", "01", "5a"}, {"3141", "02", "0001"}},
                [](ZVKPage* p) { PageTestBench::typeInto(child<QLineEdit>(p, "OperatorExt"), ""); },
                "3141", dialItem("0000", "5a", "FFFF")},
        TieCase{"GroupsNinetyAndNinetySevenWriteTwoFlags",
                0,
                {},
                [](ZVKPage* p) {
                  PageTestBench::click(child<QCheckBox>(p, "Group90"));
                  PageTestBench::click(child<QCheckBox>(p, "Group97"));
                },
                "3143", groupsItem("0000", "100000010")},
        TieCase{"OnlyExactOneTicksAGroup",
                0,
                {{"3143", "01", "02"}, {"3143", "09", "01"}},
                [](ZVKPage* p) {
                  // A flag of 02 counts as not ticked. Clicking group 95 sets the sixth digit of
                  // the golden flags, and the ninth keeps its stored 01.
                  EXPECT_FALSE(child<QCheckBox>(p, "Group90")->isChecked());
                  PageTestBench::click(child<QCheckBox>(p, "Group95"));
                },
                // The untouched flag 02 goes back as it was held.
                "3143", groupsItem("0000", "200001001")},
        TieCase{"LineSixtyFourIsFieldFortyAndFullAccessIsThree",
                0,
                {{"3142", "02", "01"}},
                [](ZVKPage* p) {
                  EXPECT_EQ(child<QComboBox>(p, "LineAccess2")->currentText(), "Incoming Only");
                  PageTestBench::choose(child<QComboBox>(p, "LineAccess64"), "Full Access");
                },
                "3142", accessItem("0000", {{2, "01"}, {64, "03"}})},
        TieCase{"LineTenReadsAndWritesEntry000a",
                10,
                {{"3142", "05", "02"}},
                [](ZVKPage* p) {
                  EXPECT_EQ(child<QComboBox>(p, "LineAccess5")->currentText(), "Outgoing Only");
                  PageTestBench::choose(child<QComboBox>(p, "LineAccess1"), "Incoming Only");
                },
                "3142", accessItem("000a", {{1, "01"}, {5, "02"}})}),
    [](const ::testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

TEST_F(LinesConfigTieLinePageTest, WholeFragmentKeepsProgramOrderAndLengthTexts) {
  test::shoot(page, "LinesConfigTieLinePage");
  showLine(0);
  PageTestBench::click(child<QCheckBox>(page, "Group98"));
  ASSERT_TRUE(page->saveValues());
  // In the document 3143 stands before 3142, unlike in the fragment's program list, which the
  // golden cases expect in numeric order. Entry 0000 is otherwise at the bench's starting values:
  // group 90 (5a), no operator, no access.
  const QString golden = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)"
                                        R"(<Prog-group name="Line Config" length="3">)") +
                         dialItem("0000", "5a", "FFFF") + groupsItem("0000", "000000001") + accessItem("0000", {}) +
                         QStringLiteral("</Prog-group></Data-file>");
  EXPECT_TRUE(bench.lastFragmentIs(golden.toUtf8()));
}

TEST_F(LinesConfigTieLinePageTest, NewExtensionOfTheOperatorPortShowsWithoutReloadingTheLine) {
  setField(bench, "3141", "0000", "02", "0001");
  showLine(0);
  auto* op = child<QLineEdit>(page, "OperatorExt");
  ASSERT_EQ(op->text(), "101");
  // Gives port 0001 the new extension 00c8, which is 200, while the line stays on display.
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"1311"},
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length="1">)"
      R"(<Prog-item name="1311" length="1"><Prog-entry name="0001" length="1"><Prog-data name="01" length="2">00c8</Prog-data>)"
      R"(</Prog-entry></Prog-item></Prog-group></Data-file>)"));
  bench.settle();
  // Just the displayed extension follows the numbering. The port behind it is unchanged, so the
  // page must not become modified.
  EXPECT_EQ(op->text(), "200");
  EXPECT_EQ(page->operatorPort(), "0001");
  EXPECT_FALSE(page->isModified());
}

TEST_F(LinesConfigTieLinePageTest, BadStoredValuesAreLoggedAndTheLoadFinishes) {
  // A valid load comes first, 5c for group 92 and 02 for "Outgoing Only", so the later checks can
  // tell a control that kept its previous choice from one that was reset.
  setFields(bench, {{"3141", "01", "5c"}, {"3142", "03", "02"}});
  showLine(0);
  test::LogCapture log;
  // Hex 10 is 16, outside 90 to 98; port 0077 has no station; 09 is past the access list; the last
  // field is empty.
  setFields(bench, {{"3141", "01", "10"}, {"3141", "02", "0077"}, {"3142", "03", "09"}, {"3142", "04", ""}});
  showLine(0);
  EXPECT_TRUE(log.contains("Invalid dial9 group from ZVK: 16"));
  EXPECT_TRUE(log.contains("port not found"));
  EXPECT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "92");
  EXPECT_EQ(child<QComboBox>(page, "LineAccess3")->currentText(), "Outgoing Only");
  EXPECT_EQ(child<QLineEdit>(page, "OperatorExt")->text(), "");
  EXPECT_EQ(page->operatorPort(), "0077");  // kept: a save of the blank field writes it back
  EXPECT_FALSE(page->isModified());
  // Zero shows that the load was closed again although several of its values could not be shown.
  EXPECT_EQ(page->loadingCount(), 0);
}

// Each held value is one its control cannot display, so the save must take it from what was loaded
// and not from the widget. Hex 63 is 99, just past the last group.
TEST_F(LinesConfigTieLinePageTest, AnEditOfAnotherBoxSavesAStoredValueTheControlCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"dial 9 group below 90", "3141", "01", "10"},
      {"dial 9 group past 98", "3141", "01", "63"},
      {"line access past the list", "3142", "03", "09"},
      {"line group 90 flag 02", "3143", "01", "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Remembered so that each case starts from the same configuration; the bench is shared by the
    // whole loop.
    const QString before = bench.fieldHex(c.prog, "0000", c.field);
    const QString group98 = bench.fieldHex("3143", "0000", "09");
    setField(bench, c.prog, "0000", c.field, c.held);
    showLine(0);
    PageTestBench::click(child<QCheckBox>(page, "Group98"));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    // Without this check a save that wrote nothing would also leave the held value in place and
    // pass.
    EXPECT_NE(bench.fieldHex("3143", "0000", "09"), group98) << "the edit is saved";
    // Back to the template's values for the next case.
    setField(bench, c.prog, "0000", c.field, before);
    setField(bench, "3143", "0000", "09", group98);
  }
  // A list the user does change writes the choice.
  setField(bench, "3141", "0000", "01", "63");
  showLine(0);
  PageTestBench::choose(child<QComboBox>(page, "Dial9Group"), "94");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3141", "0000", "01").toStdString(), "5e");
}

TEST_F(LinesConfigTieLinePageTest, DefaultReplacesOnlyTheShownLine) {
  for (const char* entry : {"0004", "0005"}) {
    setField(bench, "3141", entry, "01", "60");
    setField(bench, "3142", entry, "01", "03");
    setField(bench, "3143", entry, "02", "01");
  }
  showLine(5);
  ASSERT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "96");
  page->loadDefaults();
  bench.settle();
  // Read without any saveValues call: loading the defaults changes the configuration itself and
  // leaves the page unmodified.
  EXPECT_EQ(bench.fieldHex("3141", "0005", "01"), "5a");
  EXPECT_EQ(bench.fieldHex("3142", "0005", "01"), "00");
  EXPECT_EQ(bench.fieldHex("3143", "0005", "02"), "00");
  EXPECT_EQ(bench.fieldHex("3141", "0004", "01"), "60");
  EXPECT_EQ(bench.fieldHex("3142", "0004", "01"), "03");
  EXPECT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "90");
  EXPECT_FALSE(page->isModified());
}

TEST_F(LinesConfigTieLinePageTest, GreyingFollowsEachProgram) {
  // Each call disables the controls of one program. The controls of the programs not yet named
  // must stay usable.
  page->enableProgControls(false, "3142");
  EXPECT_FALSE(child<QComboBox>(page, "LineAccess7")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(page, "OperatorExt")->isEnabled());
  page->enableProgControls(false, "3141");
  EXPECT_FALSE(child<QComboBox>(page, "Dial9Group")->isEnabled());
  EXPECT_TRUE(child<QCheckBox>(page, "Group90")->isEnabled());
}

TEST(LinesConfigTieLineTab, OnlyTheLargerSystemHasIt) {
  for (const char* type : {"ZVK-80/160", "ZVK-40"}) {
    // The system type is fixed when the bench is built, so each type needs its own; the fixture's
    // bench would not do.
    PageTestBench bench(QString::fromLatin1(type));
    ZVKPage* setup = bench.navigate("Line Config", "Setup");
    ASSERT_NE(setup, nullptr);
    QStringList titles;
    for (int i = 0; i < setup->tabSet()->count(); ++i) titles << setup->tabSet()->tabText(i);
    // One comparison covers both directions: the tab must be present for ZVK-80/160 and absent for
    // ZVK-40.
    EXPECT_EQ(titles.contains("TIE Lines"), QString::fromLatin1(type) == "ZVK-80/160") << titles.join(',').toStdString();
  }
}

}  // namespace
}  // namespace zvk
