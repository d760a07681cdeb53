/*
 * Exercises a schedule of numbered entries: adding, moving, removing, replacing and sorting them,
 * and the columns, equality, dump and port lookup of a single entry. The fixture chains three
 * objects: an entry asks its FakePage for the main window, and the FakeGui it gets back answers
 * from a table and records the request. Entries are shared pointers, so a test sees the schedule
 * renumber an entry it already holds. Ports are looked up while an entry is constructed, so the
 * table and any log capture must be ready beforehand.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "model/schedules/ScheduleData.h"
#include "support/LogCapture.h"

using namespace zvk;

namespace {

// A main window whose station mappings are a fixed table, recording every lookup.
class FakeGui : public IPortLookup {
 public:
  QHash<QString, QString> ports;  // number -> port
  // Mutable because the interface makes the lookup const, yet each call has to be recorded.
  mutable QList<QPair<QString, QStringList>> lookups;
  std::optional<QString> getPortForExtension(const QString& number,
                                             const QStringList& programs) const override {
    // Recorded before the table is searched, so lookups that fail are counted too.
    lookups.append({number, programs});
    if (!ports.contains(number)) return std::nullopt;
    return ports.value(number);
  }
};

class FakePage : public IScheduleOwner {
 public:
  explicit FakePage(const IPortLookup* gui) : m_gui(gui) {}
  const IPortLookup* getGUI() const override { return m_gui; }

 private:
  // Not owned; the window must outlive the page.
  const IPortLookup* m_gui;
};

class ScheduleTest : public ::testing::Test {
 protected:
  // The order matters: the page takes the address of gui and the schedule that of page, so each is
  // built after, and destroyed before, the object it points to.
  FakeGui gui;
  FakePage page{&gui};
  // 20 is the number of entries at which the schedule is full; 8 is what getSecondCount() returns.
  ScheduleData schedule{20, 8, &page};

  // Both destination types are empty, so these entries cause no port lookup and leave gui.lookups
  // alone.
  ScheduleEntryPtr entry(const QString& number, const QString& name = QStringLiteral("n")) {
    return std::make_shared<ScheduleEntry>(number, name, QStringLiteral("Auto"), QStringLiteral("d"),
                                           QStringLiteral("Always"), false, QString(""), QString(""),
                                           QString(""), QString(""), &page);
  }
  // Fills the schedule with entries numbered 1..count, named "e1".."eN".
  void fill(int count) {
    for (int i = 1; i <= count; ++i)
      schedule.addEntry(entry(QString::number(i), QStringLiteral("e%1").arg(i)));
  }
  static QStringList numbers(const std::vector<ScheduleEntryPtr>& list) {
    QStringList out;
    for (const auto& e : list) out << e->getNumber();
    return out;
  }
  static QStringList names(const std::vector<ScheduleEntryPtr>& list) {
    QStringList out;
    for (const auto& e : list) out << e->getName();
    return out;
  }
};

QStringList oneTo(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QString::number(i);
  return out;
}

}  // namespace

TEST_F(ScheduleTest, NewScheduleStartsEmptyWithDefaults) {
  EXPECT_EQ(schedule.getNumEntries(), 0);
  EXPECT_FALSE(schedule.isFull());
  EXPECT_EQ(schedule.getSecondCount(), 8);
  EXPECT_EQ(schedule.getActiveEntry(), 0);
  EXPECT_EQ(schedule.getActiveManualMode(), 0);
  EXPECT_FALSE(schedule.isPageFlag());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(schedule.getManName(i), QString(""));
}

TEST_F(ScheduleTest, InitEntriesGivesAFullScheduleOfBlankRowsInOrder) {
  // The named entries are there to be overwritten: afterwards all twenty rows must be empty, the
  // first three included.
  fill(3);
  schedule.initEntries();
  EXPECT_EQ(schedule.getNumEntries(), 20);
  EXPECT_TRUE(schedule.isFull());
  const auto entries = schedule.getEntries();
  EXPECT_EQ(numbers(entries), oneTo(20));
  for (const auto& e : entries) {
    EXPECT_TRUE(e->isEmpty());
    EXPECT_EQ(e->getOwner(), &page);
    // The entry reaches the window through its owner, so this also proves that the blank rows were
    // given the page.
    EXPECT_EQ(e->getMainWindow(), &gui);
  }
}

TEST_F(ScheduleTest, AddingATakenNumberMovesTheLaterEntriesUp) {
  fill(5);
  // Held across the insertion to show that the same object is renumbered and not replaced by a
  // copy.
  const auto oldThree = schedule.findEntry("3");
  ASSERT_TRUE(schedule.addEntry(entry("3", "new")));
  EXPECT_EQ(numbers(schedule.getEntries()), oneTo(6));
  // The new entry takes 3, and e3, e4 and e5 move from 3, 4, 5 to 4, 5, 6.
  EXPECT_EQ(names(schedule.getEntries()), (QStringList{"e1", "e2", "new", "e3", "e4", "e5"}));
  EXPECT_EQ(oldThree->getNumber(), "4");
  // The list itself keeps the order of adding: the new entry went to the end.
  EXPECT_EQ(schedule.findEntry("3")->getName(), "new");

  // A null entry counts as success and changes nothing.
  EXPECT_TRUE(schedule.addEntry(nullptr));
  EXPECT_EQ(schedule.getNumEntries(), 6);
  // A free number is simply appended.
  ASSERT_TRUE(schedule.addEntry(entry("9", "nine")));
  EXPECT_EQ(numbers(schedule.getEntries()), (QStringList{"1", "2", "3", "4", "5", "6", "9"}));
}

TEST_F(ScheduleTest, MovingSwapsNumbersWithTheNeighbour) {
  struct Case {
    const char* what;
    int count;      // entries 1..count
    QString moved;  // number of the entry moved
    bool down;
    bool result;
    QStringList orderByName;  // names in number order afterwards
  };
  const QStringList untouched20 = [] {
    QStringList l;
    for (int i = 1; i <= 20; ++i) l << QStringLiteral("e%1").arg(i);
    return l;
  }();
  QStringList up2 = untouched20;
  // swapItemsAt counts from zero, so places 0 and 1 are the entries numbered 1 and 2.
  up2.swapItemsAt(0, 1);
  QStringList down5 = untouched20;
  down5.swapItemsAt(4, 5);
  // The end of the range is the capacity, 20, and not the last entry present. Moving 20 down is
  // therefore a harmless success, while moving 3 down in a schedule of three fails, because 3 is
  // not the end and there is no 4 to swap with. A lone entry succeeds without moving.
  const Case cases[] = {
      {"down at the end of the range changes nothing", 20, "20", true, true, untouched20},
      {"up at the start of the range changes nothing", 20, "1", false, true, untouched20},
      {"up from 2 makes it 1", 20, "2", false, true, up2},
      {"down from 5 makes it 6", 20, "5", true, true, down5},
      {"down with no entry below", 3, "3", true, false, {"e1", "e2", "e3"}},
      {"a single entry never moves", 1, "1", true, true, {"e1"}},
  };
  for (const Case& c : cases) {
    // A new schedule for each row, since a successful move would change the starting order of the
    // next.
    ScheduleData s(20, 8, &page);
    for (int i = 1; i <= c.count; ++i) s.addEntry(entry(QString::number(i), QStringLiteral("e%1").arg(i)));
    const auto e = s.findEntry(c.moved);
    const bool r = c.down ? s.moveDown(e) : s.moveUp(e);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(names(s.getEntries()), c.orderByName) << c.what;
    // A move swaps numbers between two entries, so the set of numbers stays 1 to count whatever
    // the result.
    EXPECT_EQ(numbers(s.getEntries()), oneTo(c.count)) << c.what;
  }
  EXPECT_TRUE(schedule.moveDown(nullptr));
  // An entry object that is not in the list is found by its number.
  fill(3);
  // The object passed in serves only to carry the number 1; it is e1, the schedule's own entry,
  // that changes places with e2.
  EXPECT_TRUE(schedule.moveDown(entry("1", "stranger")));
  EXPECT_EQ(names(schedule.getEntries()), (QStringList{"e2", "e1", "e3"}));
}

TEST_F(ScheduleTest, RemovingClearsTheRowButKeepsItsNumber) {
  schedule.initEntries();
  // Gives the blank row something to lose, or the removal could not be told from doing nothing.
  schedule.findEntry("7")->setName("busy");
  ASSERT_TRUE(schedule.removeEntry(schedule.findEntry("7")));
  EXPECT_EQ(schedule.getNumEntries(), 20);
  // Looked up again by number: the row must still be found under 7, now empty.
  const auto blank = schedule.findEntry("7");
  EXPECT_TRUE(blank->isEmpty());
  EXPECT_EQ(blank->getName(), "");
  EXPECT_EQ(numbers(schedule.getEntries()), oneTo(20));

  test::LogCapture cap;
  EXPECT_FALSE(schedule.removeEntry(entry("25")));
  EXPECT_TRUE(cap.contains("Entry not found to remove: 25"));
  EXPECT_TRUE(schedule.removeEntry(ScheduleEntryPtr()));

  ScheduleData empty(20, 8, &page);
  // In an empty schedule removal succeeds although the entry is not there, unlike number 25 in the
  // filled one.
  EXPECT_TRUE(empty.removeEntry(entry("1")));
  EXPECT_EQ(empty.getNumEntries(), 0);
}

TEST_F(ScheduleTest, RemovingSeveralStopsAtTheFirstMissingEntry) {
  fill(4);
  schedule.findEntry("4")->setName("kept");
  // Entry 30 does not exist. Entry 1 before it is cleared and stays cleared, as nothing is rolled
  // back, and entry 4 after it is not reached.
  const std::vector<ScheduleEntryPtr> batch = {schedule.findEntry("1"), entry("30"), schedule.findEntry("4")};
  EXPECT_FALSE(schedule.removeEntry(batch));
  EXPECT_TRUE(schedule.findEntry("1")->isEmpty());
  EXPECT_EQ(schedule.findEntry("4")->getName(), "kept");
  EXPECT_TRUE(schedule.removeEntry(std::vector<ScheduleEntryPtr>{}));
}

TEST_F(ScheduleTest, ReplacingGivesTheNewEntryTheOldNumber) {
  fill(3);
  // The number 99 is there to be overwritten: the entry must end up with the number of the one it
  // replaces.
  const auto fresh = entry("99", "fresh");
  EXPECT_TRUE(schedule.replaceEntry(schedule.findEntry("2"), fresh));
  EXPECT_EQ(fresh->getNumber(), "2");
  EXPECT_EQ(names(schedule.getEntries()), (QStringList{"e1", "fresh", "e3"}));

  // Not in the list: appended all the same, under the old number, and reported.
  const auto other = entry("1", "other");
  // The result false does not mean that nothing happened: the schedule grows from three entries to
  // four, and the new one carries 7.
  EXPECT_FALSE(schedule.replaceEntry(entry("7"), other));
  EXPECT_EQ(other->getNumber(), "7");
  EXPECT_EQ(schedule.getNumEntries(), 4);

  // With no old entry there is no number to take over, so nothing is added, and the call still
  // succeeds.
  EXPECT_TRUE(schedule.replaceEntry(nullptr, entry("1")));
  EXPECT_EQ(schedule.getNumEntries(), 4);
}

TEST_F(ScheduleTest, SortingIsNumericAndKeepsEqualNumbersInListOrder) {
  // As text "10" would come before "2"; by value it comes last. The two entries numbered 2 must
  // keep their order, which needs a stable sort.
  const std::vector<ScheduleEntryPtr> list = {entry("10", "ten"), entry("2", "two-a"), entry("1", "one"),
                                              entry("2", "two-b")};
  const auto sorted = ScheduleData::sortEntries(list);
  EXPECT_EQ(names(sorted), (QStringList{"one", "two-a", "two-b", "ten"}));
  EXPECT_EQ(list.front()->getName(), "ten");  // the input is not reordered

  EXPECT_THROW(ScheduleData::sortEntries({entry("1"), entry("x")}), NumberFormatError);
  // A lone entry is never compared.
  EXPECT_EQ(ScheduleData::sortEntries({entry("x")}).size(), 1u);
}

TEST_F(ScheduleTest, ColumnsAndTheirLimits) {
  // The columns do not follow the constructor: the fourth argument, "raw", is the last column, 9,
  // and the flag becomes "On" in column 8.
  const ScheduleEntry e("4", "Lunch", "Manual 2", "raw", "Days", true, "Extension", "", "Line", "", &page);
  EXPECT_EQ(e.getValues(),
            (QStringList{"4", "Lunch", "Manual 2", "Days", "Extension", "", "Line", "", "On", "raw"}));
  EXPECT_FALSE(e.isEmpty());

  test::LogCapture cap;
  EXPECT_EQ(e.getValueAt(10), "");
  EXPECT_EQ(e.getValueAt(-1), "");
  EXPECT_TRUE(cap.contains("Index field is out of range: 10"));
  EXPECT_TRUE(cap.contains("Index field is out of range: -1"));

  // Only the number and the night flag set: still an empty row.
  ScheduleEntry blank(&page);
  // Every row has a number, and column 8 reads "On" or "Off" but is not blank, so neither may
  // count when a row is tested for being empty.
  blank.setNumber("3");
  blank.setNight(true);
  EXPECT_TRUE(blank.isEmpty());
  EXPECT_EQ(blank.getValueAt(8), "On");
  blank.setNight(false);
  EXPECT_EQ(blank.getValueAt(8), "Off");
  blank.setOccurrenceData("x");  // column 9 alone makes it a real row
  EXPECT_FALSE(blank.isEmpty());
  // A blank entry has an empty port, unlike one built with all its fields, where an unresolved
  // port is "FFFF".
  EXPECT_EQ(blank.getDestPort(), "");
}

TEST_F(ScheduleTest, ManualModeNamesRefuseBadIndexes) {
  schedule.setManName("Holiday", 3);
  EXPECT_EQ(schedule.getManName(3), QString("Holiday"));
  test::LogCapture cap;
  // A bad index gives no value, which keeps it apart from a valid name that is merely empty.
  EXPECT_EQ(schedule.getManName(4), std::nullopt);
  EXPECT_TRUE(cap.contains("GetManName index out of bounds"));
  schedule.setManName("Bad", -1);
  EXPECT_TRUE(cap.contains("SetManName index out of bounds"));
  // The refused write must not have landed in one of the other names.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(schedule.getManName(i), QString(""));
}

TEST_F(ScheduleTest, EntryEqualityIsByNumberIgnoringCase) {
  // The names differ and the numbers differ only in case, so the number alone decides.
  EXPECT_TRUE(*entry("a1", "x") == *entry("A1", "y"));
  EXPECT_FALSE(*entry("1") == *entry("2"));
  const auto e = entry("5");
  EXPECT_TRUE(*e == *e);
}

TEST_F(ScheduleTest, DumpLogsTheTenFieldsInOrder) {
  const ScheduleEntry e("4", "Lunch", "Auto", "raw", "Days", true, "Line", "12", "Vellora", "500", &page);
  // Created after the entry on purpose: gui.ports is empty here, so the constructor's two failed
  // lookups log lines of their own, which would break the exact comparison below.
  test::LogCapture cap;
  e.dump();
  // The dump follows the constructor's order and not the column order, so "raw" comes fourth, and
  // the flag is written as true instead of "On".
  EXPECT_EQ(cap.messages(), (QStringList{"01 = 4", "02 = Lunch", "03 = Auto", "04 = raw", "05 = Days",
                                         "06 = true", "07 = Line", "08 = 12", "09 = Vellora", "10 = 500"}));
  EXPECT_TRUE(cap.lines().front().startsWith("ERROR"));
}

// Port resolution: which programs are searched for which destination type.
struct PortCase {
  const char* what;
  QString destType, destination, overflowType, overflow;
  QString destPort, overflowPort;
  QList<QPair<QString, QStringList>> lookups;
  // Counts the failed lookups that are logged; a port left at "FFFF" because no lookup was made
  // adds none.
  int notFoundLines;
  // Lets GoogleTest print the case by its description; without it the parameter would be shown as
  // raw bytes.
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.what; }
};

class SchedulePorts : public ScheduleTest, public ::testing::WithParamInterface<PortCase> {};

// Extensions and lines share 1311 and 1315 and differ in the rest. The lists are compared whole,
// so the order of the programs counts as well.
const QStringList kExtPrograms = {"1311", "1315", "1316", "1318"};
const QStringList kLinePrograms = {"1311", "1315", "1317"};

TEST_P(SchedulePorts, ResolvesThroughTheNumberingPrograms) {
  const PortCase& c = GetParam();
  // Filled before the entry is built, because the constructor does the lookups.
  gui.ports = {{"12", "0010"}, {"200", "00c8"}, {"500", "01f4"}};
  test::LogCapture cap;
  const ScheduleEntry e("1", "n", "Auto", "", "Always", false, c.destType, c.destination, c.overflowType,
                        c.overflow, &page);
  EXPECT_EQ(e.getDestPort(), c.destPort);
  EXPECT_EQ(e.getOverflowPort(), c.overflowPort);
  // Compares the order too: the destination is looked up first and the overflow second.
  EXPECT_EQ(gui.lookups, c.lookups);
  EXPECT_EQ(cap.count("Termination port not found"), c.notFoundLines);
  // Changing the destination afterwards does not look it up again.
  ScheduleEntry copy = e;
  // Emptied so that a lookup made by setDestination or by the getter would show up. "200" is in
  // the table as 00c8, so a fresh lookup would also change the port in the rows where it is not
  // already 00c8.
  gui.lookups.clear();
  copy.setDestination("200");
  EXPECT_EQ(copy.getDestPort(), c.destPort);
  EXPECT_TRUE(gui.lookups.isEmpty());
}

// The rows cover the type names that lead to a lookup and those that do not. An unknown or
// differently spelled type, an empty type or an empty number leaves "FFFF" without a lookup or a
// log line, whereas an unknown number such as 999 is looked up, logged and then left at "FFFF".
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulePorts,
    ::testing::Values(
        PortCase{"line", "Line", "12", "", "", "0010", "FFFF", {{"12", kLinePrograms}}, 0},
        PortCase{"voice mail", "Vellora", "500", "", "", "01f4", "FFFF", {{"500", kLinePrograms}}, 0},
        PortCase{"unknown type", "Key Ring", "12", "", "", "FFFF", "FFFF", {}, 0},
        PortCase{"type is exact text", "extension", "200", "", "", "FFFF", "FFFF", {}, 0},
        PortCase{"extension with line overflow",
                 "Extension",
                 "200",
                 "Line",
                 "12",
                 "00c8",
                 "0010",
                 {{"200", kExtPrograms}, {"12", kLinePrograms}},
                 0},
        PortCase{"not found",
                 "Extension",
                 "999",
                 "Vellora",
                 "998",
                 "FFFF",
                 "FFFF",
                 {{"999", kExtPrograms}, {"998", kLinePrograms}},
                 2},
        PortCase{"number without type", "", "200", "Line", "", "FFFF", "FFFF", {}, 0}),
    [](const auto& info) {
      QString n = QString::fromLatin1(info.param.what);
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the spaces
      // of the descriptions have to go.
      n.replace(' ', '_');
      return n.toStdString();
    });

TEST(ScheduleNoWindow, AnEntryWithoutMainWindowKeepsNoPort) {
  test::LogCapture cap;
  // Without an owner there is no window to ask, so a valid line number ends like a failed lookup:
  // "FFFF" and the same log text.
  const ScheduleEntry e("1", "n", "Auto", "", "Always", false, "Line", "12", "", "", nullptr);
  EXPECT_EQ(e.getDestPort(), "FFFF");
  EXPECT_TRUE(cap.contains("Termination port not found"));
}
