// The port record of the slots tab set: duplicate refusal, the free-port search of the
// automatic assignment and the port swap with its fragment and its undoing.
#include <gtest/gtest.h>

#include "support/PageTestBench.h"
#include "view/panes/sys/slots/SysSlotsPortRegistry.h"

namespace zvk {
namespace {

using Kind = SysSlotsPortRegistry::PortKind;

// Both ends are included, and a last below first gives an empty list. The ports are decimal text
// because the record takes and returns them in that form.
QStringList range(int first, int last) {
  QStringList ports;
  for (int p = first; p <= last; ++p) ports << QString::number(p);
  return ports;
}

// Each port gets a field name of its own. With one shared name every call would move that field on
// and free the port before it, so only the last port would stay held. The assertion ends this
// helper only, and the calling test goes on.
void holdStations(SysSlotsPortRegistry& reg, const QStringList& ports) {
  for (const QString& p : ports) ASSERT_EQ(reg.assignStationPortToField(p, "held " + p), "");
}

// An empty string from the assignment means it was accepted, any other text is the refusal. A
// refusal leaves both sides as they were: the holder keeps port 12 and the field that asked still
// has none.
TEST(SysSlotsPortRegistryTest, DuplicatesAreRefusedNamingTheHolderAndReassignmentFreesTheOldPort) {
  SysSlotsPortRegistry reg;
  EXPECT_EQ(reg.assignStationPortToField("12", "Primary Port 5 in Digital Stations"), "");
  EXPECT_EQ(reg.assignStationPortToField("12", "Primary Port 3 in Digital Stations"),
            "Duplicate Port Assignment:  Port: 12 already assigned to Field: Primary Port 5 in Digital Stations");
  EXPECT_EQ(reg.getFieldByStationPort("12"), "Primary Port 5 in Digital Stations");
  EXPECT_EQ(reg.getStationPortByField("Primary Port 3 in Digital Stations"), std::nullopt);
  // The same port in the same field is no error and changes nothing.
  EXPECT_EQ(reg.assignStationPortToField("12", "Primary Port 5 in Digital Stations"), "");
  EXPECT_EQ(reg.stationCount(), 1);

  // A field holds one port at a time. Taking 14 gives up 9, which another field can then take
  // without a duplicate message.
  EXPECT_EQ(reg.assignStationPortToField("9", "Primary Port 1 in slot 1"), "");
  EXPECT_EQ(reg.assignStationPortToField("14", "Primary Port 1 in slot 1"), "");
  EXPECT_EQ(reg.getFieldByStationPort("9"), std::nullopt);
  EXPECT_EQ(reg.getStationPortByField("Primary Port 1 in slot 1"), "14");
  EXPECT_EQ(reg.assignStationPortToField("9", "Port 1 in IP Stations"), "");

  // Station and line ports are separate records.
  EXPECT_EQ(reg.assignLinePortToField("12", "Line Port 1 in slot 2"), "");
  // The release tells whether the line port was held: 13 never was, and 12 is held only until its
  // first release. Station port 12 has the same number and must survive both calls.
  EXPECT_FALSE(reg.releaseLinePort("13"));
  EXPECT_TRUE(reg.releaseLinePort("12"));
  EXPECT_FALSE(reg.releaseLinePort("12"));
  EXPECT_EQ(reg.getFieldByStationPort("12"), "Primary Port 5 in Digital Stations");

  // Here the release goes by the field's name, not by its port.
  reg.releaseStnPortByFieldNum("Primary Port 5 in Digital Stations");
  EXPECT_EQ(reg.getFieldByStationPort("12"), std::nullopt);
  reg.clear();
  EXPECT_EQ(reg.stationCount(), 0);
}

TEST(SysSlotsPortRegistryTest, FreePortSearchTakesAlignedBlocksThenSinglePorts) {
  // The expected list is checked even when enough is false, because the search hands over the
  // ports it did find along with the failure.
  struct Case {
    const char* name;
    Kind kind;
    QStringList held;
    int count;
    bool enough;
    QStringList expected;
  };
  const QStringList all128 = range(1, 128);
  // Ports 125 to 128 stay free, one whole block of four. A request for eight therefore gets these
  // four and the answer false.
  QStringList allBut125 = range(1, 124);
  // This leaves 17, 18, 19 and 21 free. Port 20 spoils the block 17 to 20 and port 22 the block 21
  // to 24, so only the search for single ports can find them.
  QStringList allBut17 = range(1, 16) + QStringList{"20"} + range(22, 128);
  const Case cases[] = {
      {"empty record", Kind::Station, {}, 8, true, range(1, 8)},
      {"a spoiled block is skipped whole", Kind::Station, {"1", "2", "3", "6"}, 8, true, range(9, 16)},
      {"the last four ports, then too few", Kind::Station, allBut125, 8, false, range(125, 128)},
      {"single free ports when no block is left", Kind::Station, allBut17, 4, true, {"17", "18", "19", "21"}},
      {"nothing free", Kind::Station, all128, 1, false, {}},
      {"lines stop at 64", Kind::Line, range(1, 60), 8, false, range(61, 64)},
      {"a count below a block", Kind::Line, {"2"}, 3, true, {"5", "6", "7"}},
  };
  for (const Case& c : cases) {
    SysSlotsPortRegistry reg;
    // Both arms are cast to void so that the conditional has one type and the returned message is
    // dropped. The name made from the port keeps the fields distinct.
    for (const QString& p : c.held)
      c.kind == Kind::Station ? (void)reg.assignStationPortToField(p, "f" + p)
                              : (void)reg.assignLinePortToField(p, "f" + p);
    // The old content shows that the search empties the list first. Without that, the case with
    // nothing free would still hold this entry.
    QStringList found{"stale"};
    EXPECT_EQ(reg.getNextPortsInBlocks(c.kind, c.count, 4, found), c.enough) << c.name;
    EXPECT_EQ(found, c.expected) << c.name;
  }
}

TEST(SysSlotsPortRegistryTest, BlockSearchBoundsAndFreeLists) {
  SysSlotsPortRegistry reg;
  // Two held ports are enough to spoil the first two blocks of four when counting starts at 1, but
  // not when it starts at 3.
  holdStations(reg, {"2", "7"});
  QStringList list;
  EXPECT_TRUE(reg.getNextPortBlock(Kind::Station, 1, 4, list));
  EXPECT_EQ(list, range(9, 12));  // 1-4 and 5-8 are spoiled
  EXPECT_TRUE(reg.getNextPortBlock(Kind::Station, 3, 4, list));
  EXPECT_EQ(list, range(3, 6));
  // From 6 the first block would be 6 to 9, which contains the held 7. The next try starts a whole
  // block later, at 10, and not at 8, the first port after the held one.
  EXPECT_TRUE(reg.getNextPortBlock(Kind::Station, 6, 4, list));
  EXPECT_EQ(list, range(10, 13));  // blocks stay aligned to the first port asked for
  // A start past the last station port and a block size of 0 both fail without a result.
  EXPECT_FALSE(reg.getNextPortBlock(Kind::Station, 129, 1, list));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(reg.getNextPortBlock(Kind::Station, 1, 0, list));
  // The block would need 62 to 65 but lines end at 64. The answer is false, yet the list still
  // holds the three free ports, so a caller must look at the result and not only at the list.
  EXPECT_FALSE(reg.getNextPortBlock(Kind::Line, 62, 4, list));
  EXPECT_EQ(list, range(62, 64));

  // 128 station ports less the held 2 and 7 leave 126. A second argument of 0 gives an empty list
  // instead.
  reg.getNextStationPorts(list, 1);
  EXPECT_EQ(list.size(), 126);
  EXPECT_EQ(list.mid(0, 3), (QStringList{"1", "3", "4"}));
  EXPECT_EQ(list.last(), "128");
  reg.getNextStationPorts(list, 0);
  EXPECT_TRUE(list.isEmpty());
  reg.getNextLinePorts(list, 2);
  EXPECT_EQ(list, range(1, 64));
}

// The names the pages give their port fields, read back by the swap.
TEST(SysSlotsPortRegistryTest, FieldNamesGiveTheirEntryAndFieldNumber) {
  // An entry or field of -1 means that part of the name gave no number. The secondary flag says
  // the field belongs to a primary and secondary pair, not that it is itself the secondary one,
  // which is why primary names expect true.
  struct Case {
    const char* name;
    bool station;
    bool small;
    int entry;
    int field;
    bool secondary;
  };
  // Entries count from 0, so slot 2 is entry 1. Analog and door box names carry the port's number
  // on the system, and their field counts from the first of each kind: analog 26 is field 2 as 25
  // is the first, door box 27 is field 1. The two parts are read separately, so a bad port number
  // still gives the slot's entry.
  const Case cases[] = {
      {"Primary Port 3 in slot 2", true, false, 1, 3, true},
      {"Secondary Port 16 in slot 8", true, false, 7, 16, true},
      {"Primary Port 8 in Digital Stations", true, true, 0, 8, true},
      {"Secondary Port 2 in ExpCard1", true, true, 1, 2, true},
      {"Primary Port 4 in ExpCard2", true, true, 2, 4, true},
      {"Port 26 in Analog Stations has ", true, true, 3, 2, false},
      {"Port 27 in DoorBox Stations has ", true, true, 4, 1, false},
      {"Port 3 in IP Stations", true, false, -1, -1, false},
      {"Port 3 in IP Stations", true, true, -1, -1, false},
      {"Primary Port x in slot 2", true, false, 1, -1, true},
      {"Line Port 4 in slot 3", false, false, 2, 4, false},
      {"Line Port 4 in slot 3 has ", false, false, 2, 4, false},
      {"Main Board 2", false, true, 5, 2, false},
      {"Expansion Card 4", false, true, 6, 4, false},
      {"Port 2 in IP Lines", false, false, -1, -1, false},
  };
  for (const Case& c : cases) {
    const auto slot = c.station ? SysSlotsPortRegistry::stationPortSlot(c.name, c.small)
                                : SysSlotsPortRegistry::linePortSlot(c.name, c.small);
    EXPECT_EQ(slot.entry, c.entry) << c.name;
    EXPECT_EQ(slot.field, c.field) << c.name;
    EXPECT_EQ(slot.secondary, c.secondary) << c.name;
  }
  // The partner's name differs only in its first word. A field outside the pairs gives an empty
  // name.
  EXPECT_EQ(SysSlotsPortRegistry::secondaryFieldOf("Primary Port 1 in ExpCard1"), "Secondary Port 1 in ExpCard1");
  EXPECT_EQ(SysSlotsPortRegistry::secondaryFieldOf("Port 25 in Analog Stations has "), "");
}

constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)";

// Stands in for the part that sends a swap's fragment and answers whether it was taken. Both
// members stay empty as long as the committer is not called, which the refusal cases rely on.
struct Recorder {
  bool accept = true;
  QStringList programs;
  QByteArray fragment;
  SysSlotsPortRegistry::Committer committer() {
    // The lambda keeps a pointer to this recorder, so the recorder must outlive the swap that
    // calls it.
    return [this](const QStringList& progs, const QByteArray& text) {
      programs = progs;
      fragment = text;
      return accept;
    };
  }
};

// Ports 5 and 12 change places between a digital and an analog field. The analog field has no
// secondary, so secondary port 40 has nowhere to go and is released, which is written as 0000.
TEST(SysSlotsPortRegistryTest, SwapOnTheSmallSystemMovesPortsAndWritesEachChangedField) {
  SysSlotsPortRegistry reg;
  ASSERT_EQ(reg.assignStationPortToField("5", "Primary Port 1 in Digital Stations"), "");
  ASSERT_EQ(reg.assignStationPortToField("40", "Secondary Port 1 in Digital Stations"), "");
  ASSERT_EQ(reg.assignStationPortToField("12", "Port 25 in Analog Stations has "), "");
  Recorder rec;
  EXPECT_EQ(reg.swapPorts(1, 5, 12, true, rec.committer()), 0);
  EXPECT_EQ(reg.getStationPortByField("Primary Port 1 in Digital Stations"), "12");
  EXPECT_EQ(reg.getStationPortByField("Secondary Port 1 in Digital Stations"), std::nullopt);
  EXPECT_EQ(reg.getStationPortByField("Port 25 in Analog Stations has "), "5");
  // The list names each program once although 1202 has two items in the fragment. The group's
  // length 0003 counts the items.
  EXPECT_EQ(rec.programs, (QStringList{"1202", "1203"}));
  EXPECT_TRUE(test::PageTestBench::sameFragment(
      QByteArray(kHead) +
          R"(<Prog-group name="System Slots" length="0003">)"
          R"(<Prog-item name="1202" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="2">000c</Prog-data></Prog-entry></Prog-item>)"
          R"(<Prog-item name="1203" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="2">0000</Prog-data></Prog-entry></Prog-item>)"
          R"(<Prog-item name="1202" length="1"><Prog-entry name="0003" length="1"><Prog-data name="01" length="2">0005</Prog-data></Prog-entry></Prog-item>)"
          R"(</Prog-group></Data-file>)",
      rec.fragment));
}

// Secondary 101 follows port 1 from slot 1 to field 4 of slot 3. Port 20 brings no secondary, so
// the one in slot 1 ends up empty. Two primaries and two secondaries make the four items.
TEST(SysSlotsPortRegistryTest, SwapOfTwoPrimariesCarriesTheirSecondaries) {
  SysSlotsPortRegistry reg;
  ASSERT_EQ(reg.assignStationPortToField("1", "Primary Port 1 in slot 1"), "");
  ASSERT_EQ(reg.assignStationPortToField("101", "Secondary Port 1 in slot 1"), "");
  ASSERT_EQ(reg.assignStationPortToField("20", "Primary Port 4 in slot 3"), "");
  Recorder rec;
  EXPECT_EQ(reg.swapPorts(1, 1, 20, false, rec.committer()), 0);
  EXPECT_EQ(reg.getStationPortByField("Primary Port 1 in slot 1"), "20");
  EXPECT_EQ(reg.getStationPortByField("Primary Port 4 in slot 3"), "1");
  EXPECT_EQ(reg.getStationPortByField("Secondary Port 4 in slot 3"), "101");
  EXPECT_EQ(reg.getStationPortByField("Secondary Port 1 in slot 1"), std::nullopt);
  EXPECT_TRUE(rec.fragment.contains(R"(<Prog-group name="System Slots" length="0004">)"));
  // Entry 0002 is slot 3, field 04 its fourth port, and 0065 is 101 in hex.
  EXPECT_TRUE(rec.fragment.contains(
      R"(<Prog-item name="1203" length="1"><Prog-entry name="0002" length="1"><Prog-data name="04" length="2">0065</Prog-data>)"))
      << rec.fragment.toStdString();
}

TEST(SysSlotsPortRegistryTest, SwapRefusalsAndTheLineSwap) {
  struct Case {
    const char* name;
    int kind;
    int source;
    int destination;
    int result;
  };
  // Kind 1 swaps stations and kind 2 lines. Each reason has its own negative code, except that a
  // SIP field gives -6 for both kinds.
  const Case cases[] = {
      {"no station held", 1, 90, 91, -1},
      {"source secondary", 1, 101, 1, -2},
      {"destination secondary", 1, 1, 101, -3},
      {"both secondary: the destination is reported", 1, 101, 102, -3},
      {"a SIP station holds the destination", 1, 1, 60, -6},
      {"no line held", 2, 30, 31, -5},
      {"a SIP line holds the source", 2, 9, 3, -6},
      {"other kinds do nothing", 3, 1, 2, 0},
  };
  // A fresh record for each case keeps one swap from changing the next. The empty fragment shows
  // that the swap stopped before it called the committer.
  for (const Case& c : cases) {
    SysSlotsPortRegistry reg;
    ASSERT_EQ(reg.assignStationPortToField("1", "Primary Port 1 in slot 1"), "");
    ASSERT_EQ(reg.assignStationPortToField("101", "Secondary Port 1 in slot 1"), "");
    ASSERT_EQ(reg.assignStationPortToField("102", "Secondary Port 2 in slot 1"), "");
    ASSERT_EQ(reg.assignStationPortToField("60", "Port 1 in IP Stations"), "");
    ASSERT_EQ(reg.assignLinePortToField("3", "Line Port 1 in slot 1"), "");
    ASSERT_EQ(reg.assignLinePortToField("9", "Port 1 in IP Lines"), "");
    Recorder rec;
    EXPECT_EQ(reg.swapPorts(c.kind, c.source, c.destination, false, rec.committer()), c.result) << c.name;
    EXPECT_TRUE(rec.fragment.isEmpty()) << c.name;
    EXPECT_EQ(reg.getFieldByStationPort("1"), "Primary Port 1 in slot 1") << c.name;
    EXPECT_EQ(reg.getFieldByLinePort("9"), "Port 1 in IP Lines") << c.name;
  }

  // With one port free the swap is a move: the field on 2 goes to 7 and a single item is written.
  SysSlotsPortRegistry reg;
  ASSERT_EQ(reg.assignLinePortToField("2", "Main Board 2"), "");
  Recorder rec;
  EXPECT_EQ(reg.swapPorts(2, 7, 2, true, rec.committer()), 0);  // only the destination is held
  EXPECT_EQ(reg.getLinePortByField("Main Board 2"), "7");
  EXPECT_EQ(rec.programs, QStringList{"1212"});
  EXPECT_TRUE(test::PageTestBench::sameFragment(
      QByteArray(kHead) +
          R"(<Prog-group name="System Slots" length="0001">)"
          R"(<Prog-item name="1212" length="1"><Prog-entry name="0005" length="1"><Prog-data name="02" length="2">0007</Prog-data></Prog-entry></Prog-item>)"
          R"(</Prog-group></Data-file>)",
      rec.fragment));
}

// The committer gets the finished fragment and says no, so the result is -4 and the record must be
// as before. Both pairs have secondaries, so four fields have to return, and the count of 4 rules
// out leftovers.
TEST(SysSlotsPortRegistryTest, RefusedSwapPutsEveryAssignmentBack) {
  SysSlotsPortRegistry reg;
  ASSERT_EQ(reg.assignStationPortToField("1", "Primary Port 1 in slot 1"), "");
  ASSERT_EQ(reg.assignStationPortToField("101", "Secondary Port 1 in slot 1"), "");
  ASSERT_EQ(reg.assignStationPortToField("20", "Primary Port 4 in slot 3"), "");
  ASSERT_EQ(reg.assignStationPortToField("120", "Secondary Port 4 in slot 3"), "");
  ASSERT_EQ(reg.assignLinePortToField("3", "Line Port 1 in slot 1"), "");
  ASSERT_EQ(reg.assignLinePortToField("4", "Line Port 2 in slot 1"), "");
  Recorder rec;
  rec.accept = false;
  EXPECT_EQ(reg.swapPorts(1, 1, 20, false, rec.committer()), -4);
  EXPECT_FALSE(rec.fragment.isEmpty());
  EXPECT_EQ(reg.getStationPortByField("Primary Port 1 in slot 1"), "1");
  EXPECT_EQ(reg.getStationPortByField("Secondary Port 1 in slot 1"), "101");
  EXPECT_EQ(reg.getStationPortByField("Primary Port 4 in slot 3"), "20");
  EXPECT_EQ(reg.getStationPortByField("Secondary Port 4 in slot 3"), "120");
  EXPECT_EQ(reg.stationCount(), 4);
  // The line swap is undone in the same way.
  EXPECT_EQ(reg.swapPorts(2, 3, 4, false, rec.committer()), -4);
  EXPECT_EQ(reg.getLinePortByField("Line Port 1 in slot 1"), "3");
  EXPECT_EQ(reg.getLinePortByField("Line Port 2 in slot 1"), "4");
}

}  // namespace
}  // namespace zvk
