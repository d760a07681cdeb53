/*
 * Checks the documents that validate station numbers: ports, extensions, line ports, swap sources
 * and mapping table cells. Each test hands a document a rule plus in-memory fakes, calls
 * validateInput() and then reads both the error text and what the fakes hold. A successful check
 * is not passive: it assigns the port or extension in the shared fake, so the order of calls
 * within a test matters. Later steps rely on the port, mapping or range that an earlier call left
 * behind.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "view/FakePortOwner.h"
#include "view/ViewTestSupport.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

using namespace zvk;
using zvk::test::BoxRecorder;

namespace {

using test::FakePortOwner;

// The station-mapping table: (program, entry) -> extension.
class FakeStationMapping : public IStationMapping, public INumberingPage {
 public:
  // Returns the first match as a copy, so a result stays usable after the table changes.
  std::optional<StationMappingRef> getStationMappingByExtProgItem(int ext, const QString& prog) const override {
    for (const auto& m : mappings)
      if (m.extension == ext && m.progNum == prog) return m;
    return std::nullopt;
  }
  std::optional<StationMappingRef> getStationMappingByExt(int ext) const override {
    for (const auto& m : mappings)
      if (m.extension == ext) return m;
    return std::nullopt;
  }
  // Keeps two rules: an extension has one owner, and an entry has one extension. If another
  // (program, entry) holds the extension, the call fails unless override is set, in which case
  // that owner is dropped first. With 120 held by entry 6, adding it for entry 5 without override
  // returns false and changes nothing.
  bool addStationMapping(int number, int ext, const QString& name, const QString& prog, bool override) override {
    // Logged before any decision, so refused calls show up in the list too. Name and program go
    // into one arg() call, so a percent sign in the name cannot be taken for the next placeholder.
    calls << QString("%1:%2:%3:%4").arg(number).arg(ext).arg(name, prog);
    if (auto owner = getStationMappingByExt(ext); owner && !(owner->number == number && owner->progNum == prog)) {
      if (!override) return false;
      remove(owner->progNum, owner->number);
    }
    // The entry's own old row goes first; without this, a second extension for the same entry
    // would leave two rows for it.
    remove(prog, number);
    mappings.append({prog, number, ext, name});
    return true;
  }
  // Takes the extension as text and only removes the entry's row, adding nothing. An empty text
  // therefore clears the entry and is logged with nothing between the first two colons.
  bool addStationMapping(int number, const QString& ext, const QString& name, const QString& prog) override {
    calls << QString("%1:%2:%3:%4").arg(number).arg(ext, name, prog);
    remove(prog, number);
    return true;
  }
  bool hasProgItem(const QString& prog) const override { return progItems.contains(prog); }
  int logicalPort(const StationMappingRef& m) const override { return m.number - 1; }
  // Agreeing also removes the owner's row. That way a following addStationMapping() without
  // override finds the extension free and succeeds.
  bool checkNumberingPlanOverride(const StationMappingRef& owner) override {
    asked << owner.name;
    if (takeOver) remove(owner.progNum, owner.number);
    return takeOver;
  }
  void remove(const QString& prog, int number) {
    mappings.erase(std::remove_if(mappings.begin(), mappings.end(),
                                  [&](const auto& m) { return m.progNum == prog && m.number == number; }),
                   mappings.end());
  }
  QVector<StationMappingRef> mappings;
  // Program 1317, used by the mailbox check, is left out here and has no mappings either.
  QStringList progItems{"1311", "1313"};
  QStringList calls, asked;
  bool takeOver = false;
};

const FieldRule kPortRule{0, 3, "[0-9]*", " numeric characters", "Port 1 in Slot 2"};

// The default ranges have gaps: 204 lies in 201 - 208, but 150 falls between 128 and 201 and is
// refused. Ports are stored without leading zeros, so 007 and 7 are the same assignment.
TEST(StationPortFieldDocumentTest, AcceptsPortsInTheDefaultRangesAndAssignsThem) {
  FakePortOwner owner;
  StationPortFieldDocument doc(kPortRule, nullptr, &owner);
  EXPECT_TRUE(doc.validateInput("007"));
  EXPECT_EQ(owner.stations.value("7"), "Port 1 in Slot 2");
  EXPECT_TRUE(doc.validateInput("7")) << "the field's own port again";
  // One field holds one port at a time, so accepting 204 must also give up 7.
  EXPECT_TRUE(doc.validateInput("204"));
  EXPECT_FALSE(owner.stations.contains("7")) << "the field's previous port is released";
  EXPECT_FALSE(doc.validateInput("150"));
  EXPECT_EQ(doc.getErrorMsg(), "Invalid value: 150.  Range is 1 - 128; 201 - 208; 301 - 304.");
  // Stripping stops at the last digit; otherwise an all-zero text would become empty, which means
  // "no port".
  EXPECT_EQ(StationPortFieldDocument::stripLeadingZeros("0"), "0");
  EXPECT_EQ(StationPortFieldDocument::stripLeadingZeros("000"), "0");
}

// Both documents share one owner, which is how the second learns that 12 is taken. The message
// names the holder by the label in its rule, so labels have to tell the fields apart.
TEST(StationPortFieldDocumentTest, ADuplicatePortNamesTheOtherFieldAndClearingReleases) {
  FakePortOwner owner;
  StationPortFieldDocument first(kPortRule, nullptr, &owner, nullptr, {{1, 128}});
  StationPortFieldDocument second({0, 3, "[0-9]*", "", "Port 2 in Slot 2"}, nullptr, &owner, nullptr, {{1, 128}});
  ASSERT_TRUE(first.validateInput("12"));
  EXPECT_FALSE(second.validateInput("12"));
  EXPECT_EQ(second.getErrorMsg(), "Duplicate Port Assignment:  Port: 12 already assigned to Field: Port 1 in Slot 2");
  EXPECT_FALSE(second.validateInput("129"));
  EXPECT_EQ(second.getErrorMsg(), "Invalid value: 129.  Range is 1 - 128.");
  // An empty text is valid here and releases the port, after which the second field can take 12.
  EXPECT_TRUE(first.validateInput(""));
  EXPECT_TRUE(second.validateInput("12"));
}

// The port assignment as the user meets it: typing a taken port and tabbing away.
TEST(StationPortFieldDocumentTest, TypingATakenPortKeepsTheFocusWithTheDuplicateText) {
  BoxRecorder rec;
  FakePortOwner owner;
  // Port 5 is taken before the field exists, under a label other than the field's own.
  owner.stations["5"] = "Port 1 in Slot 1";
  zvk::test::TestWindow win;
  auto* field = win.add(new QLineEdit);
  auto* next = win.add(new QLineEdit);
  installFieldRule(field, new StationPortFieldDocument(kPortRule, &win.window, &owner));
  ASSERT_TRUE(win.show());
  field->setFocus();
  QTest::keyClicks(field, "5");
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(rec.settle(), QStringList{"Error|Port 1 in Slot 2 Duplicate Port Assignment:  Port: 5 already assigned "
                                      "to Field: Port 1 in Slot 1"});
  // Backspace empties the one-digit field, so the second attempt to leave is made with 6 alone.
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, "6");
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(owner.stations.value("6"), "Port 1 in Slot 2");
}

// Unlike station ports, the text is used as typed for the key: 07 is stored under "07", not "7".
// Emptying the field releases it, which leaves no line assigned.
TEST(LinePortFieldDocumentTest, KeepsLeadingZerosAndHasNoClosingPeriod) {
  FakePortOwner owner;
  LinePortFieldDocument doc({0, 2, "[0-9]*", "", "Port 3 in IP Lines"}, nullptr, &owner, nullptr, 1, 64);
  EXPECT_TRUE(doc.validateInput("07"));
  EXPECT_EQ(owner.lines.value("07"), "Port 3 in IP Lines");
  EXPECT_FALSE(doc.validateInput("70"));
  EXPECT_EQ(doc.getErrorMsg(), "Invalid value: 70.  Range is 1 - 64");
  EXPECT_TRUE(doc.validateInput(""));
  EXPECT_TRUE(owner.lines.isEmpty());
}

// An extension passes only if it is in range and mapped under one of the programs given to the
// document. 1000 fits the four-character rule but exceeds 999; 200 is mapped, but under 1313, so a
// document limited to 1311 refuses it.
TEST(StationExtensionDocumentTest, ChecksTheNumberAgainstTheMappingTable) {
  FakeStationMapping map;
  map.mappings = {{"1311", 1, 100, "Lobby"}, {"1313", 2, 200, "Sales"}};
  StationExtensionDocument wide({0, 4, "[0-9]*", "", "Extension "}, nullptr, {"1311"}, 0, 999, &map);
  EXPECT_FALSE(wide.validateInput("1000"));
  EXPECT_EQ(wide.getErrorMsg(), "is not valid");
  EXPECT_TRUE(wide.validateInput("100"));
  EXPECT_FALSE(wide.validateInput("200"));

  // With both programs listed, 200 is accepted, while 300 has no mapping at all and is still
  // refused.
  StationExtensionDocument list({0, 3, "[0-9]*", "", "Extension "}, nullptr, {"1311", "1313"}, 0, 999, &map);
  EXPECT_TRUE(list.validateInput("200"));
  EXPECT_FALSE(list.validateInput("300"));
  EXPECT_EQ(list.getErrorMsg(), "is not valid");

  // With program 1317 the mapping rows play no part: 16 passes and 17 does not, although the range
  // passed in reaches 999.
  StationExtensionDocument mailbox({0, 3, "[0-9]*", "", "Mailbox ", true}, nullptr, {"1317"}, 0, 999, &map);
  EXPECT_TRUE(mailbox.validateInput("16"));
  EXPECT_FALSE(mailbox.validateInput("17"));
  EXPECT_FALSE(mailbox.validateInput(""));
  EXPECT_EQ(mailbox.getErrorMsg(), "value required.");

  // Without programs and without a mapping table, a number inside the range is refused and the
  // null table is tolerated.
  StationExtensionDocument unmapped({0, 3, "[0-9]*", "", "Extension "}, nullptr, {}, 0, 999, nullptr);
  EXPECT_FALSE(unmapped.validateInput("100"));
  EXPECT_EQ(unmapped.getErrorMsg(), "is not valid");
}

TEST(PortSwapDocumentsTest, SecondaryPortsCannotBeSwapped) {
  FakeStationMapping map;
  map.mappings = {{"1311", 3, 103, "A"}, {"1311", 4, 104, "B"}};
  FakePortOwner owner;
  // The two type texts differ, one naming its main port and one not, and both must count as
  // secondary. Extension 104 belongs to entry 4, which is the key used here.
  owner.stationTypes["4"] = "Secondary Port of 3";
  owner.lineTypes["2"] = "Secondary Port";
  PortExtensionDocument source({0, 3, "[0-9]*", "", "Source Extension "}, nullptr, "1311", 0, 999, &map, &owner);
  EXPECT_TRUE(source.validateInput("103"));
  EXPECT_FALSE(source.validateInput("104"));
  EXPECT_EQ(source.getErrorMsg(), "Secondary port cannot be swapped");
  PortExtensionDocument otherProgram({0, 3, "[0-9]*"}, nullptr, "1313", 0, 999, &map, &owner);
  // Added after the document was built, so the check has to read the live table. The row matches
  // the document's own program, and the refusal is about the program itself.
  map.mappings.append({"1313", 1, 150, "C"});
  EXPECT_FALSE(otherProgram.validateInput("150"));
  EXPECT_EQ(otherProgram.getErrorMsg(), "Invalid program for mapping");

  PortLineDocument line({0, 2, "[0-9]*", " Numeric Characters", "Destination Line", true}, nullptr, 1, 8, &owner);
  EXPECT_TRUE(line.validateInput("1"));
  EXPECT_FALSE(line.validateInput("2"));
  EXPECT_EQ(line.getErrorMsg(), "Secondary port cannot be swapped");
  EXPECT_FALSE(line.validateInput("9"));
  EXPECT_EQ(line.getErrorMsg(), "Invalid value: 9.  Range is 1 - 8");
}

// Supplies a table whose first column is the port and third the name, with extension 120 already
// owned by entry 6. Members are destroyed in reverse order, so the document goes before the table
// and mapping it was given, and the table before its model.
class MappingTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.setColumnCount(3);
    model.appendRow({new QStandardItem("205"), new QStandardItem("x"), new QStandardItem("Front")});
    model.appendRow({new QStandardItem("6"), new QStandardItem("x"), new QStandardItem("Back")});
    table.setModel(&model);
    map.mappings = {{"1311", 6, 120, "Back"}};
  }
  QStandardItemModel model;
  QTableView table;
  FakeStationMapping map;
  StationMappingDocument doc{FieldRule{0, 4, "[0-9]*", " numeric characters"}, nullptr, "1311", &table, 0, 999, &map,
                             &map};
};

// Row 0 shows port 205, which is assigned as entry 5 under the name from the same row. A row of -1
// is refused, as there is no port to assign to. An empty text clears the entry through the text
// overload, hence the blank extension in the last call.
TEST_F(MappingTableTest, AssignsTheRowsExtensionUnderItsEntryNumber) {
  EXPECT_EQ(doc.getLabel(), "Ext ");
  EXPECT_TRUE(doc.validateInput("110", 0, false));
  EXPECT_EQ(map.calls, QStringList{"5:110:Front:1311"});
  EXPECT_FALSE(doc.validateInput("1000", 0, false));
  EXPECT_EQ(doc.getErrorMsg(), "Invalid value: 1000.  Range is 0 - 999");
  EXPECT_FALSE(doc.validateInput("12", -1, false));
  EXPECT_EQ(doc.getErrorMsg(), "Row required");
  EXPECT_TRUE(doc.validateInput("", 0, false));
  EXPECT_EQ(map.calls.last(), "5::Front:1311");
}

// Extension 120 belongs to entry 6, so giving it to entry 5 needs the page's consent. Declining
// leaves the owner in place and the error empty, although the check returns false; callers cannot
// treat an empty error as success.
TEST_F(MappingTableTest, AnExtensionOwnedByAnotherStationAsksThePage) {
  EXPECT_FALSE(doc.validateInput("120", 0, false));
  EXPECT_EQ(map.asked, QStringList{"Back"});
  EXPECT_EQ(doc.getErrorMsg(), "") << "a declined takeover shows no box";
  EXPECT_EQ(map.getStationMappingByExt(120)->number, 6);

  map.takeOver = true;
  EXPECT_TRUE(doc.validateInput("120", 0, false));
  EXPECT_EQ(map.getStationMappingByExt(120)->number, 5);

  // The main window's rebuild never asks.
  EXPECT_FALSE(doc.validateAndAssign("120", "Other", 9, false));
  EXPECT_EQ(doc.getErrorMsg(), "Assignment of extension failed");
  // The declined and the accepted attempt each asked once. The third conflict, entry 9 wanting
  // what entry 5 now holds, fails without adding a question.
  EXPECT_EQ(map.asked.size(), 2);
}

// Column 1 of the row picks the range: "Line Group" gives 90 - 98 and "Line" gives the 1 - 8
// passed in. Any other type leaves the range as the previous check set it, so 95 passes on row 2
// only because row 0 was checked just before. Reordering these calls changes the results.
TEST(LineGroupDocumentTest, TheRowsTypeChoosesTheRange) {
  QStandardItemModel model;
  model.setColumnCount(2);
  model.appendRow({new QStandardItem("1"), new QStandardItem("Line Group")});
  model.appendRow({new QStandardItem("2"), new QStandardItem("Line")});
  model.appendRow({new QStandardItem("3"), new QStandardItem("Station")});
  QTableView table;
  table.setModel(&model);
  LineGroupDocument doc({0, 2, "[0-9]*", " numeric characters", {}, true}, nullptr, &table, 1, 8, nullptr);
  // The rule carries no label, so the document supplies its own.
  EXPECT_EQ(doc.getLabel(), "Line/Group ");
  EXPECT_FALSE(doc.validateInput("89", 0));
  EXPECT_EQ(doc.getErrorMsg(), "Invalid value: 89.  Range is 90 - 98");
  EXPECT_TRUE(doc.validateInput("90", 0));
  EXPECT_TRUE(doc.validateInput("95", 2)) << "another type keeps the previous row's range";
  EXPECT_FALSE(doc.validateInput("9", 1));
  EXPECT_EQ(doc.getErrorMsg(), "Invalid value: 9.  Range is 1 - 8");
  EXPECT_FALSE(doc.validateInput("", 1));
  EXPECT_EQ(doc.getErrorMsg(), "Value required.");
}

}  // namespace
