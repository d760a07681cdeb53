// The System Numbering pages on the page test bench: the dial plan, the six extension and
// name tables (loaded from a fixture, edited through their cells, saved when the tab is
// left), the warning for an extension that another row holds, Default and the tables kept
// in step with the station-mapping table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/numbering/SysNumberingDialPlanPage.h"
#include "view/panes/sys/numbering/SysNumberingLinesPage.h"
#include "view/panes/sys/numbering/SysNumberingRingUCDGroupsPage.h"
#include "view/panes/sys/numbering/SysNumberingRoutingMailboxesPage.h"
#include "view/panes/sys/numbering/SysNumberingStationsPage.h"
#include "view/panes/sys/numbering/SysNumberingVoiceMailPage.h"
#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Numbering programs are built from short row lists, loaded into a bench, edited through the table
// cells and compared with the program text saved when the tab changes. program() serves for both
// input and expectation, so each test lists only the rows that matter. Extension conflicts go
// through a replaced warning dialog that records the text and gives the answer held in a flag. The
// station-mapping table is asked who owns an extension; it follows an edit at once, before the
// page is saved.
const QString kGroup = QStringLiteral("System Numbering");
// These follow the order of the tabs in the pane; index 0 is the dial plan.
constexpr int kStationsTab = 1, kVoiceMailTab = 2, kLinesTab = 3, kGroupsTab = 4, kModemTab = 5, kRoutingTab = 6;

// Opens the data file and the group; kTail closes both, so the two are used as a pair.
QByteArray head(int items) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length=")" +
         QByteArray::number(items) + R"(">)";
}
const QByteArray kTail = "</Prog-group></Data-file>";

// A name takes 18 bytes, filled with zeros, so 36 hex digits. Names passed in must not be longer,
// as nothing cuts them here.
QByteArray nameHex(const QByteArray& name) { return (name + QByteArray(18 - name.size(), '\0')).toHex(); }
// No extension is written as FFFF; 100 becomes 0064.
QByteArray extHex(int ext) { return ext < 0 ? "FFFF" : QByteArray::number(ext, 16).rightJustified(4, '0'); }

// One row of a numbering program: extension (-1 none), name, phone (lines only).
struct Row {
  // The defaults describe an empty row, and program() relies on that for rows that are not listed.
  Row(int e = -1, QByteArray n = {}, QByteArray p = {}) : ext(e), name(std::move(n)), phone(std::move(p)) {}
  int ext;
  QByteArray name;
  QByteArray phone;
};
using Rows = QMap<int, Row>;

// A numbering program as a page saves it: every row, the listed ones as given.
QByteArray program(const char* prog, const char* itemLength, int rows, const Rows& given, bool phone = false,
                   bool withName = true) {
  // The item length is passed as hex text and has to agree with the row count: 128 rows go with
  // 80, 30 rows with 1e.
  QByteArray out = QByteArray(R"(<Prog-item name=")") + prog + R"(" length=")" + itemLength + R"(">)";
  for (int r = 0; r < rows; ++r) {
    // QMap::value() gives a default Row for a missing key, so unlisted rows come out with FFFF and
    // an empty name.
    const Row row = given.value(r);
    // Row names are hexadecimal, the last of 128 being 007f. The entry length counts its fields: 1
    // for the extension alone, 2 with a name, 3 with a phone number too.
    out += R"(<Prog-entry name=")" + QByteArray::number(r, 16).rightJustified(4, '0') + R"(" length=")" +
           (withName ? (phone ? "3" : "2") : "1") + R"(">)";
    out += R"(<Prog-data name="01" length="2">)" + extHex(row.ext) + "</Prog-data>";
    if (withName) out += R"(<Prog-data name="02" length="12">)" + nameHex(row.name) + "</Prog-data>";
    if (phone) out += R"(<Prog-data name="03" length="12">)" + nameHex(row.phone) + "</Prog-data>";
    out += "</Prog-entry>";
  }
  return out + "</Prog-item>";
}

void putConfig(PageTestBench& bench, const QStringList& progs, const QByteArray& items) {
  // Callers wrap this function in ASSERT_NO_FATAL_FAILURE, since a failure here ends only this
  // function.
  ASSERT_TRUE(bench.app().updateProgItem(progs, head(progs.size()) + items + kTail));
  bench.settle();
}

class SysNumberingPagesTest : public ::testing::Test {
 protected:
  explicit SysNumberingPagesTest(const QString& type = QStringLiteral("ZVK-80/160")) : bench(type) {}
  void SetUp() override {
    // The cases name the extensions they use; a new file numbers every row.
    bench.emptyNumbering();
    // Stands in for the warning dialog. Each warning is kept as title and text with a bar between
    // them, and the answer is the fixture's override flag at that moment.
    SysNumberingTabbedPane::setOverridePresenter([this](QWidget*, const QString& title, const QString& text) {
      warnings << title + u'|' + text;
      return override;
    });
  }
  // The presenter is static and its lambda holds this fixture, so it must be removed before the
  // fixture is destroyed.
  void TearDown() override { SysNumberingTabbedPane::setOverridePresenter({}); }

  SysNumberingTabbedPane* tabs() { return qobject_cast<SysNumberingTabbedPane*>(bench.area().getPane(kGroup)); }
  template <class P>
  P* show(int tab) {
    // Navigates to the group first and then picks the tab. The result is null when the tab holds
    // another page type, so callers assert it.
    bench.navigate(kGroup);
    PageTestBench::selectTab(tabs(), tab);
    bench.settle();
    return qobject_cast<P*>(tabs()->currentWidget());
  }
  void leave() {
    // Any change of tab saves the page being left. From the dial plan it goes to tab 1, from
    // elsewhere to tab 0, so a second call after leaving the dial plan returns to it.
    PageTestBench::selectTab(tabs(), tabs()->currentIndex() == 0 ? 1 : 0);
    bench.settle();
  }
  // Clicks the cell (one click starts its editing), types the text over it and presses Enter.
  QLineEdit* typeInCell(EditCellTable* table, int row, int column, const QString& text, bool enter = true) {
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    table->setCurrentIndex(index);  // the table edits the current cell at once
    // Making the cell current may have opened the editor already, and a refused entry leaves it
    // open; edit() is called only when neither is so.
    if (!table->isEditing()) table->edit(index);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
    // Null tells the caller that no editor opened, and the tests assert on it.
    if (!editor) return nullptr;
    editor->setFocus();
    // The old text is deleted with its own key press because an empty new text sends no keys; this
    // is how a cell is emptied.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    if (enter) {
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();
    }
    // After an accepted Enter the editor may be on its way out, so callers use it further only
    // while the table is still editing.
    return editor;
  }
  QString cell(SysNumberingTablePage* page, int table, int row, int column) {
    return page->tableModel(table)->getValueAt(row, column).toString();
  }
  // Holds no value when nobody owns the extension.
  std::optional<StationMappingInfo> owner(int ext) {
    return bench.area().getStationMappingTable()->getStationMappingByExt(ext);
  }

  PageTestBench bench;
  QStringList warnings;
  // False stands for Cancel, so a conflict is refused unless a test says otherwise.
  bool override = false;
};

// ---------------------------------------------------------------- dial plan

TEST_F(SysNumberingPagesTest, DialPlanLoadsEditsAndSavesEachDigitsField) {
  struct Case {
    const char* label;
    QByteArray fixture;  // 1301 entry fields, empty: the template as it is
    QList<std::pair<int, QString>> types, digits;
    QByteArray expected;  // fields 01 ... 09, 0a
  };
  // Each field is a type byte and a digit-count byte, and field 0a belongs to digit 0. Digit 1 is
  // 0203, an extension with three digits; digit 9 is 0303, a line group with a count that its box
  // does not offer.
  const QByteArray fixture =
      R"(<Prog-item name="1301" length="1"><Prog-entry name="0000" length="0a">)"
      R"(<Prog-data name="01" length="2">0203</Prog-data><Prog-data name="02" length="2">0302</Prog-data>)"
      R"(<Prog-data name="03" length="2">0201</Prog-data><Prog-data name="04" length="2">0000</Prog-data>)"
      R"(<Prog-data name="05" length="2">0102</Prog-data><Prog-data name="06" length="2">0202</Prog-data>)"
      R"(<Prog-data name="07" length="2">0203</Prog-data><Prog-data name="08" length="2">0301</Prog-data>)"
      R"(<Prog-data name="09" length="2">0303</Prog-data><Prog-data name="0a" length="2">0101</Prog-data>)"
      "</Prog-entry></Prog-item>";
  // In the first case 0203 for digit 1 becomes 0301, because the count falls back to 1 with the
  // new type. Digit 4 holds 0000 and saves as the shown 0101 there, while digit 9 keeps its 0303
  // in both cases.
  const Case cases[] = {
      {"fixture, digit 1 to line group drops its 3 digits, digit 0 to extension with 3", fixture,
       {{1, "Line Group"}, {0, "Extension"}},
       {{0, "3"}},
       "0301030202010101010202020203030103030203"},
      {"fixture, digit 4's empty field keeps the shown choice", fixture, {{4, "Extension"}}, {{4, "2"}},
       "0203030202010202010202020203030103030101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PageTestBench local;
    if (!c.fixture.isEmpty()) {
      ASSERT_NO_FATAL_FAILURE(putConfig(local, {"1301"}, c.fixture));
    }
    auto* page = local.showPage<SysNumberingDialPlanPage>(kGroup, "Dialing Plan");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->typeBox(1)->currentText(), "Extension");
    EXPECT_EQ(page->digitsBox(1)->count(), 3);
    EXPECT_EQ(page->digitsBox(1)->currentText(), "3");
    EXPECT_EQ(page->typeBox(9)->currentText(), "Line Group") << "a type code above 3 leaves the choice";
    // A line group offers only one or two digits, although three are stored for digit 9.
    EXPECT_EQ(page->digitsBox(9)->count(), 2);
    // Types go first, since the type decides which digit counts can be chosen.
    for (const auto& [digit, text] : c.types) ASSERT_TRUE(PageTestBench::choose(page->typeBox(digit), text));
    for (const auto& [digit, text] : c.digits) ASSERT_TRUE(PageTestBench::choose(page->digitsBox(digit), text));
    PageTestBench::selectTab(page->tabSet(), 1);
    local.settle();
    QByteArray fields;
    // Four characters make one field, so f = 9 takes offset 36 and writes field 0a, the one for
    // digit 0.
    for (int f = 0; f < 10; ++f)
      fields += R"(<Prog-data name=")" + QByteArray::number(f + 1, 16).rightJustified(2, '0') + R"(" length="2">)" +
                c.expected.mid(f * 4, 4) + "</Prog-data>";
    EXPECT_TRUE(local.lastFragmentIs(head(1) + R"(<Prog-item name="1301" length="1">)" +
                                     R"(<Prog-entry name="0000" length="0a">)" + fields +
                                     "</Prog-entry></Prog-item>" + kTail));
  }
}

// A row whose stored codes it cannot show (three digits beside an operator or a line group, a
// type or a count past the lists) goes back as it was held when another row is edited; a row
// the user changes is written as chosen.
TEST_F(SysNumberingPagesTest, DialPlanSavesARowItCannotShowAsItWasHeldWhenAnotherRowIsEdited) {
  struct Case {
    const char* what;
    int digit;
    const char* held;
  };
  const Case cases[] = {
      {"line group with three digits", 9, "0303"},
      {"operator with three digits", 3, "0103"},
      {"type past the list", 4, "0402"},
      {"count past the lists", 0, "0205"},
  };
  // Rows not listed above get 0101, which can be shown. Digit 0 is stored last, so it maps to
  // field 10, written 0a.
  QByteArray fields;
  for (int f = 1; f <= 10; ++f) {
    QByteArray value = "0101";
    for (const Case& c : cases)
      if ((c.digit == 0 ? 10 : c.digit) == f) value = c.held;
    fields += R"(<Prog-data name=")" + QByteArray::number(f, 16).rightJustified(2, '0') + R"(" length="2">)" + value +
              "</Prog-data>";
  }
  ASSERT_NO_FATAL_FAILURE(putConfig(bench, {"1301"},
                                    R"(<Prog-item name="1301" length="1"><Prog-entry name="0000" length="0a">)" +
                                        fields + "</Prog-entry></Prog-item>"));
  auto* page = bench.showPage<SysNumberingDialPlanPage>(kGroup, "Dialing Plan");
  ASSERT_NE(page, nullptr);
  // Digit 5 is not among the cases. Its new type is saved with its count of 1 kept: 0101 becomes
  // 0201.
  ASSERT_TRUE(PageTestBench::choose(page->typeBox(5), "Extension"));
  leave();
  EXPECT_EQ(bench.fieldHex("1301", "0000", "05"), "0201") << "the edit is saved";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString field = QStringLiteral("%1").arg(c.digit == 0 ? 10 : c.digit, 2, 16, QLatin1Char('0'));
    EXPECT_EQ(bench.fieldHex("1301", "0000", field).toStdString(), c.held);
  }

  // Rows the user changes save what the user chose.
  leave();
  // Only one box of each row is changed. Digit 9 keeps its type and goes from 0303 to 0302; digit
  // 4 keeps its count and goes from 0402 to 0202.
  ASSERT_TRUE(PageTestBench::choose(page->digitsBox(9), "2"));
  ASSERT_TRUE(PageTestBench::choose(page->typeBox(4), "Extension"));
  leave();
  EXPECT_EQ(bench.fieldHex("1301", "0000", "09"), "0302");
  EXPECT_EQ(bench.fieldHex("1301", "0000", "04"), "0202");
  // Digit 3 was not touched in either round, so its code still comes back as held.
  EXPECT_EQ(bench.fieldHex("1301", "0000", "03"), "0103");
}

TEST_F(SysNumberingPagesTest, DialPlanThreeDigitsOnlyForAnExtensionAndNoSaveWithoutEdits) {
  auto* page = bench.showPage<SysNumberingDialPlanPage>(kGroup, "Dialing Plan");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PageTestBench::choose(page->typeBox(5), "Extension"));
  ASSERT_TRUE(PageTestBench::choose(page->digitsBox(5), "3"));
  ASSERT_TRUE(PageTestBench::choose(page->typeBox(5), "Operator"));
  // Only an extension may have three digits, so changing the type drops the choice to 1 and
  // shortens the list to two.
  EXPECT_EQ(page->digitsBox(5)->currentText(), "1");
  EXPECT_EQ(page->digitsBox(5)->count(), 2);
  bench.clearFragments();
  EXPECT_TRUE(page->saveValues());
  // Emptying the undo stack leaves the page without edits. The second saveValues() must still
  // report success but write nothing, so one fragment is counted.
  page->undoManager()->clear();
  EXPECT_TRUE(page->saveValues()) << "nothing left to write";
  EXPECT_EQ(bench.fragments().size(), 1);
  EXPECT_EQ(bench.fieldHex("1301", "0000", "05"), "0101");
}

// ---------------------------------------------------------------- the tables

struct TableCase {
  const char* label;
  int tab;
  QStringList progs;
  QByteArray (*fixture)();
  // The table index matters on the voice-mail page, where 0 is the master and 1 the ports; the
  // cases use 0 for the other pages.
  QList<std::tuple<int, int, int, QString>> edits;  // table, row, column, text
  QByteArray (*expected)();
};

QByteArray stationsFixture() {
  return program("1311", "80", 128, {{0, {100, "Front Desk"}}, {4, {104, ""}}, {127, {227, "Last"}}});
}
QByteArray stationsExpected() {
  // Station row 4 loses its extension but gains a name: the two fields are saved independently.
  return head(1) +
         program("1311", "80", 128,
                 {{0, {150, "Front Desk"}}, {4, {-1, "Back Office"}}, {127, {227, "ABCDEFGHIJKLMNOPQR"}}}) +
         kTail;
}
QByteArray voiceMailFixture() {
  // Two programs feed one page: the ports from 1312 and the master from 1318, whose 012c is 300.
  return program("1312", "08", 8, {{0, {301, "x"}}, {2, {303, "y"}}}) +
         R"(<Prog-item name="1318" length="1"><Prog-entry name="0000" length="2">)"
         R"(<Prog-data name="01" length="2">012c</Prog-data>)"
         R"(<Prog-data name="02" length="12">)" + nameHex("Master") + "</Prog-data></Prog-entry></Prog-item>";
}
QByteArray voiceMailExpected() {
  // The master is expected with its extension only, although the fixture gave it a name; the port
  // names are saved as loaded.
  return head(2) + program("1312", "08", 8, {{0, {301, "x"}}, {2, {-1, "y"}}, {7, {308, ""}}}) +
         program("1318", "1", 1, {{0, {299, ""}}}, false, false) + kTail;
}
QByteArray linesFixture() {
  // Lines are the one program here with a phone field, so each of their entries has three fields.
  return program("1313", "40", 64, {{3, {504, "Trunk 4", "5551234"}}}, true);
}
QByteArray linesExpected() {
  return head(1) + program("1313", "40", 64, {{3, {504, "Trunk 4", "18005550100"}}, {63, {563, "Last line", ""}}}, true) +
         kTail;
}
QByteArray groupsFixture() { return program("1315", "1e", 30, {{0, {440, "Sales"}}}); }
QByteArray groupsExpected() {
  return head(1) + program("1315", "1e", 30, {{0, {440, ""}}, {29, {469, "Support"}}}) + kTail;
}
QByteArray modemFixture() { return program("1316", "1", 1, {{0, {999, "Modem"}}}); }
QByteArray modemExpected() { return head(1) + program("1316", "1", 1, {{0, {998, "Modem"}}}) + kTail; }
QByteArray routingFixture() { return program("1317", "20", 32, {{31, {700, "Night"}}}); }
QByteArray routingExpected() {
  return head(1) + program("1317", "20", 32, {{0, {600, "Day"}}, {31, {700, "Night"}}}) + kTail;
}

TEST_F(SysNumberingPagesTest, TablePagesLoadTheirProgramsAndSaveEveryRow) {
  // Edits read as table, row, column, text. Column 1 is the extension, 2 the name and 3 the phone
  // number.
  const TableCase cases[] = {
      {"stations", kStationsTab, {"1311"}, stationsFixture,
       {{0, 0, 1, "150"}, {0, 4, 1, ""}, {0, 4, 2, "Back Office"}, {0, 127, 2, "ABCDEFGHIJKLMNOPQR"}},
       stationsExpected},
      {"voice mail: master extension only, port names as loaded", kVoiceMailTab, {"1312", "1318"}, voiceMailFixture,
       {{0, 0, 1, "299"}, {1, 2, 1, ""}, {1, 7, 1, "308"}}, voiceMailExpected},
      {"lines with phone numbers", kLinesTab, {"1313"}, linesFixture,
       {{0, 3, 3, "18005550100"}, {0, 63, 1, "563"}, {0, 63, 2, "Last line"}}, linesExpected},
      {"department groups: an emptied name", kGroupsTab, {"1315"}, groupsFixture,
       {{0, 0, 2, ""}, {0, 29, 1, "469"}, {0, 29, 2, "Support"}}, groupsExpected},
      {"modem", kModemTab, {"1316"}, modemFixture, {{0, 0, 1, "998"}}, modemExpected},
      {"routing mailboxes", kRoutingTab, {"1317"}, routingFixture, {{0, 0, 1, "600"}, {0, 0, 2, "Day"}},
       routingExpected},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.label);
    PageTestBench local;
    // The local bench is not covered by SetUp(). Without this its rows would have extensions of
    // their own, which typed ones could collide with and the expected text does not list.
    local.emptyNumbering();
    // The programs are put in before the page is opened, so this covers loading rather than
    // refreshing.
    ASSERT_NO_FATAL_FAILURE(putConfig(local, c.progs, c.fixture()));
    local.navigate(kGroup);
    auto* set = qobject_cast<SysNumberingTabbedPane*>(local.area().getPane(kGroup));
    PageTestBench::selectTab(set, c.tab);
    local.settle();
    auto* page = qobject_cast<SysNumberingTablePage*>(set->currentWidget());
    ASSERT_NE(page, nullptr);
    if (const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS"); !dir.isEmpty())
      page->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/numbering-%1.png").arg(c.tab));
    for (const auto& [table, row, column, text] : c.edits)
      ASSERT_NE(typeInCell(page->table(table), row, column, text), nullptr) << row << "/" << column;
    // Every typed value has to be accepted quietly; a refused one would otherwise show up only as
    // a difference in the saved text.
    EXPECT_EQ(local.errorBoxes(), QStringList());
    PageTestBench::selectTab(set, 0);
    local.settle();
    EXPECT_TRUE(local.lastFragmentIs(c.expected()));
  }
}

TEST_F(SysNumberingPagesTest, StoredExtensionsShowInDecimalAndNoneShowsEmpty) {
  ASSERT_NO_FATAL_FAILURE(putConfig(
      bench, {"1311"},
      R"(<Prog-item name="1311" length="3">)"
      R"(<Prog-entry name="0000" length="2"><Prog-data name="01" length="2">0065</Prog-data>)"
      R"(<Prog-data name="02" length="12">41</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001" length="2"><Prog-data name="01" length="2">ffff</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0002" length="1"><Prog-data name="01" length="2">0000</Prog-data></Prog-entry>)"
      "</Prog-item>"));
  test::LogCapture log;
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  // The stored 0065 is 101. The name is a single byte here, so short fields must load as well as
  // full ones.
  EXPECT_EQ(cell(page, 0, 0, 1), "101");
  EXPECT_EQ(cell(page, 0, 0, 2), "A");
  EXPECT_EQ(cell(page, 0, 1, 1), "");
  EXPECT_EQ(cell(page, 0, 2, 1), "0");
  // Marks the page as modified without touching a cell, so the save shows how loaded values alone
  // are written back.
  page->setModified(true);
  leave();
  EXPECT_EQ(bench.fieldHex("1311", "0002", "01"), "ffff") << "a stored 0 is saved as no extension";
  EXPECT_EQ(bench.fieldHex("1311", "0001", "02"), QString(36, u'0')) << "an empty name fills its 18 bytes";
}

TEST_F(SysNumberingPagesTest, OutOfRangeExtensionsNeverReachTheTable) {
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  // One value above the range and one below it.
  for (const char* typed : {"1000", "0"}) {
    QLineEdit* editor = typeInCell(page->table(0), 10, 1, typed);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(cell(page, 0, 10, 1), QLatin1String(typed));
    // A refused value can leave the cell in editing. Escape gives it up, so the next round starts
    // from a closed cell.
    if (page->table(0)->isEditing()) QTest::keyClick(editor, Qt::Key_Escape);
  }
  // The mapping must not take the refused extension either, since it follows edits before any
  // save.
  EXPECT_FALSE(owner(1000));
  leave();
  EXPECT_NE(bench.fieldHex("1311", "000a", "01"), "0000");
}

TEST_F(SysNumberingPagesTest, NamesTakeEighteenAsciiCharactersAtMost) {
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  // Typed without Enter, so the editor can be examined before the value is committed: 20
  // characters go in and 18 stay.
  QLineEdit* editor = typeInCell(page->table(0), 1, 2, "ABCDEFGHIJKLMNOPQRST", false);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().size(), 18);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(cell(page, 0, 1, 2), "ABCDEFGHIJKLMNOPQR");
}

// ---------------------------------------------------------------- one owner per extension

TEST_F(SysNumberingPagesTest, TheWarningNamesTheOwner) {
  struct Case {
    StationMappingRef owner;
    const char* text;
  };
  // An owner is its program, number, extension and name. An empty name drops the brackets,
  // programs with a single owner have no number in the text, and an unknown program gives no owner
  // text at all.
  const Case cases[] = {
      {{"1311", 5, 105, "Front Desk"}, "Station 5 (Front Desk)"},
      {{"1312", 3, 203, "VM Port 3"}, "Station 203 (VM Port 3)"},
      {{"1313", 4, 504, ""}, "Line 4"},
      {{"1315", 2, 441, "Sales"}, "Department Group 2 (Sales)"},
      {{"1316", 1, 999, "Modem"}, "the Internal Modem"},
      {{"1317", 7, 707, "Night"}, "Routing Mailbox 7 (Night)"},
      {{"1318", 1, 299, "Master"}, "the Voice Mail Master"},
      {{"2101", 1, 100, "x"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SysNumberingTabbedPane::ownerMessage(c.owner),
              QStringLiteral("The entered extension is already being used by ") + QLatin1String(c.text) +
                  QStringLiteral(".\nWould you like to override this setting and clear the previous assignment?\n"));
}

TEST_F(SysNumberingPagesTest, CancelKeepsBothOwnersAndOverrideMovesTheExtension) {
  // Row 2 is voice-mail port 3; its extension 303 is stored as 012f.
  ASSERT_NO_FATAL_FAILURE(putConfig(bench, {"1312"}, program("1312", "08", 8, {{2, {303, ""}}})));
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(owner(303));
  EXPECT_EQ(owner(303)->getProgItemNumber(), "1312");

  override = false;
  QLineEdit* editor = typeInCell(page->table(0), 9, 1, "303");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(warnings.size(), 1);
  // Station 203 is port 3 counted up from 200. It is not the disputed extension, which is 303.
  EXPECT_EQ(warnings[0], "Warning|The entered extension is already being used by Station 203.\n"
                         "Would you like to override this setting and clear the previous assignment?\n");
  EXPECT_TRUE(page->table(0)->isEditing()) << "Cancel keeps the cell in editing";
  EXPECT_EQ(bench.errorBoxes(), QStringList()) << "and shows no error box";
  EXPECT_EQ(owner(303)->getProgItemNumber(), "1312");
  // After Cancel neither the mapping nor the stored program may have changed.
  EXPECT_EQ(bench.fieldHex("1312", "0002", "01"), "012f");

  override = true;
  // Cleared so that the count below sees only what the override itself writes.
  bench.clearFragments();
  // The cell is still in editing from the refused try, and the same text is simply entered again.
  ASSERT_NE(typeInCell(page->table(0), 9, 1, "303"), nullptr);
  EXPECT_EQ(cell(page, 0, 9, 1), "303");
  ASSERT_TRUE(owner(303));
  EXPECT_EQ(owner(303)->getProgItemNumber(), "1311");
  // The mapping counts from 1, so table row 9 is station 10.
  EXPECT_EQ(owner(303)->getNumber(), 10);
  ASSERT_EQ(bench.fragments().size(), 1) << "the voice-mail page saved at once";
  EXPECT_EQ(bench.fieldHex("1312", "0002", "01"), "ffff");
  auto* voiceMail = qobject_cast<SysNumberingTablePage*>(tabs()->widget(kVoiceMailTab));
  // The other page's table has to be emptied as well, or its next save would bring the old
  // extension back.
  EXPECT_EQ(cell(voiceMail, 1, 2, 1), "");
  leave();
  // The station page gave the extension its new owner at once, but its own program is checked only
  // after the tab is left.
  EXPECT_EQ(bench.fieldHex("1311", "0009", "01"), "012f");
}

TEST_F(SysNumberingPagesTest, OverrideWithinOneTableReleasesTheOtherRowAtOnce) {
  auto* page = show<SysNumberingRingUCDGroupsPage>(kGroupsTab);
  ASSERT_NE(page, nullptr);
  // Row 0 takes 450 without a conflict and is not saved yet, so the owner found next exists only
  // as an unsaved edit.
  ASSERT_NE(typeInCell(page->table(0), 0, 1, "450"), nullptr);
  override = true;
  bench.clearFragments();
  ASSERT_NE(typeInCell(page->table(0), 5, 1, "450"), nullptr);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("Department Group 1."));
  // Only one save is allowed at the moment of the override, with the first row already released.
  ASSERT_EQ(bench.fragments().size(), 1);
  EXPECT_EQ(bench.fieldHex("1315", "0000", "01"), "ffff");
  EXPECT_EQ(owner(450)->getNumber(), 6);
  leave();
  // 450 is 01c2.
  EXPECT_EQ(bench.fieldHex("1315", "0005", "01"), "01c2");
}

TEST_F(SysNumberingPagesTest, TheMastersExtensionIsOwnedByTheVoiceMailMaster) {
  ASSERT_NO_FATAL_FAILURE(putConfig(bench, {"1318"},
                                    R"(<Prog-item name="1318" length="1"><Prog-entry name="0000" length="2">)"
                                    R"(<Prog-data name="01" length="2">0190</Prog-data></Prog-entry></Prog-item>)"));
  // 0190 is 400. The master sits on the voice-mail page, so this override has to reach across to
  // another page's second program.
  auto* page = show<SysNumberingRoutingMailboxesPage>(kRoutingTab);
  ASSERT_NE(page, nullptr);
  override = true;
  bench.clearFragments();
  ASSERT_NE(typeInCell(page->table(0), 0, 1, "400"), nullptr);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("used by the Voice Mail Master.\n"));
  ASSERT_EQ(bench.fragments().size(), 1);
  // The immediate save must include the master's program, not just the port table of the same
  // page.
  EXPECT_TRUE(bench.fragments()[0].programs.contains("1318"));
  EXPECT_EQ(bench.fieldHex("1318", "0000", "01"), "ffff");
}

TEST_F(SysNumberingPagesTest, EmptyingAnExtensionFreesItInTheMapping) {
  ASSERT_NO_FATAL_FAILURE(putConfig(bench, {"1313"}, program("1313", "40", 64, {{0, {501, "L1"}}}, true)));
  auto* page = show<SysNumberingLinesPage>(kLinesTab);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(owner(501));
  // An empty text is a valid entry and means no extension, so no warning is needed.
  ASSERT_NE(typeInCell(page->table(0), 0, 1, ""), nullptr);
  // Checked before leave(): the extension is free as soon as the cell is committed, not only once
  // it is stored.
  EXPECT_FALSE(owner(501));
  leave();
  EXPECT_EQ(bench.fieldHex("1313", "0000", "01"), "ffff");
}

// ---------------------------------------------------------------- voice-mail names, lines, keys

TEST(SysNumberingVoiceMailPageTest, PortNamesComeFromTheBaseNameLastHash) {
  struct Case {
    QByteArray base;
    const char* port3;
  };
  // Only the last hash is replaced by the port number, so A#B# gives A#B3. A base name without a
  // hash leaves the port name empty.
  for (const Case& c : {Case{"VM Port #", "VM Port 3"}, Case{"A#B#", "A#B3"}, Case{"Voice", ""}}) {
    PageTestBench local;
    local.emptyNumbering();
    // The port gets a name of its own first, to show that the base name loaded later replaces it.
    ASSERT_NO_FATAL_FAILURE(putConfig(local, {"1312"}, program("1312", "08", 8, {{2, {303, "old"}}})));
    local.navigate(kGroup);
    auto* set = qobject_cast<SysNumberingTabbedPane*>(local.area().getPane(kGroup));
    PageTestBench::selectTab(set, kVoiceMailTab);
    local.settle();
    auto* page = qobject_cast<SysNumberingVoiceMailPage*>(set->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tableModel(1)->getValueAt(2, 2).toString(), "old") << "1312 loaded last";
    // The base name loaded after 1312 names the ports.
    ASSERT_TRUE(local.app().updateProgItem(
        QStringList{"4111"},
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Voice Mail" length="1">)"
        R"(<Prog-item name="4111" length="1"><Prog-entry name="0000" length="1">)"
        R"(<Prog-data name="01" length="12">)" + nameHex(c.base) + "</Prog-data></Prog-entry></Prog-item>" + kTail));
    local.settle();
    EXPECT_EQ(page->tableModel(1)->getValueAt(2, 2).toString(), QLatin1String(c.port3)) << c.base.constData();
    // Names worked out while loading are not the user's edits.
    EXPECT_FALSE(page->isModified());
  }
}

class SysNumberingForty : public SysNumberingPagesTest {
 protected:
  // Same fixture and helpers on another system type, which changes the size of the line table.
  SysNumberingForty() : SysNumberingPagesTest(QStringLiteral("ZVK-40")) {}
};

TEST_F(SysNumberingForty, LinesTableHasSixteenRows) {
  auto* page = show<SysNumberingLinesPage>(kLinesTab);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->rowCount(), 16);
  EXPECT_EQ(page->tableModel(0)->rowCount(), 16);
  // Row 15 is the last one on this system and has to be editable.
  ASSERT_NE(typeInCell(page->table(0), 15, 1, "515"), nullptr);
  leave();
  // The length is hexadecimal, so 10 is 16 rows, with entries from 0000 to 000f and none after
  // that.
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-item name="1313" length="10">)"));
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-entry name="000f")"));
  EXPECT_FALSE(bench.lastFragment().contains(R"(<Prog-entry name="0010")"));
}

TEST_F(SysNumberingPagesTest, TabWalksTheEditableCellsAroundTheTable) {
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  EditCellTable* table = page->table(0);
  // Columns 1 and 2 take part in the walk and column 0 is passed over, so the last cell is row
  // 127, column 2 and the first is row 0, column 1.
  const QModelIndex last = table->model()->index(127, 2);
  const QModelIndex first = table->model()->index(0, 1);
  EXPECT_EQ(table->nextEditableCell(last, true), first);
  EXPECT_EQ(table->nextEditableCell(first, false), last);
  EXPECT_EQ(table->nextEditableCell(table->model()->index(3, 1), true), table->model()->index(3, 2));
  EXPECT_EQ(table->nextEditableCell(table->model()->index(3, 2), true), table->model()->index(4, 1));

  // No Enter here, because Tab itself has to commit the text, wrap to the first cell and open it
  // for editing.
  QLineEdit* editor = typeInCell(table, 127, 2, "Z", false);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(table->currentIndex(), first);
  EXPECT_TRUE(table->isEditing());
  EXPECT_EQ(cell(page, 0, 127, 2), "Z");
}

// ---------------------------------------------------------------- Default

TEST_F(SysNumberingPagesTest, DefaultAsksOnceAndReloadsEveryPage) {
  auto* page = show<SysNumberingStationsPage>(kStationsTab);
  ASSERT_NE(page, nullptr);
  // What the template holds for station 1 (the fixture emptied the numbering).
  const ProgramLayout* layout = ProgramLayouts::find("1311");
  // Asks the layout for the template's bytes, since the bench's own copy was emptied in SetUp().
  const QString templateHex =
      QString::fromLatin1(layout->defaultBytes(SystemModel::ZVK80, 0, *layout->field("01")).toHex());
  const QString templateExt = QString::number(templateHex.toInt(nullptr, 16));
  // Makes sure that the template differs from the 777 typed next; otherwise the restore could not
  // be told from no change.
  ASSERT_EQ(templateExt, "100");
  ASSERT_NE(typeInCell(page->table(0), 0, 1, "777"), nullptr);
  leave();
  // 777 is 0309. The edit is stored first, so Default has to replace a saved value and not merely
  // drop an unsaved one.
  ASSERT_EQ(bench.fieldHex("1311", "0000", "01"), "0309");
  // leave() went to the dial plan, so the station tab is opened again before Default is pressed.
  PageTestBench::selectTab(tabs(), kStationsTab);

  // Refusing comes first: the question is asked, and the value must survive it.
  bench.answerQuestions(false);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  ASSERT_EQ(bench.questions().size(), 1);
  EXPECT_EQ(bench.questions()[0], "Default|Default will overwrite current values for all System Numbering pages.\n"
                                  "This action is not undoable.  Overwrite?");
  EXPECT_EQ(cell(page, 0, 0, 1), "777");

  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  // The count runs over both clicks, so one question was added by each.
  EXPECT_EQ(bench.questions().size(), 2) << "one question for the whole group";
  EXPECT_EQ(bench.fieldHex("1311", "0000", "01"), templateHex);
  EXPECT_EQ(cell(page, 0, 0, 1), templateExt);
  // The mapping must be rebuilt with the pages, or 777 would still count as taken.
  EXPECT_FALSE(owner(777));
}

}  // namespace
}  // namespace zvk
