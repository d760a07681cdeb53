// The dial action tables on the page test bench: rows set through the widgets and written as
// eight bytes each when another table is chosen, the row rules (routing only for actions that
// route, dialed transfer only from 3.42.05 on and not with two X), short and padded stored
// fields, and Default.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "model/ZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "support/LogCapture.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/voicemail/dialaction/VoiceMailDialActionPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// The middle pair of digits is the last part of the dotted version, so these two strings differ
// only in 05 against 04 and sit on either side of the release from which dialed transfer is
// offered.
constexpr const char* kExtended = "030542";  // 3.42.05
constexpr const char* kOlder = "030442";     // 3.42.04

// Builds the fragment expected for one table: thirteen fields (0d) of eight bytes each. Rows are
// keyed from 1, and a row missing from the map is written as eight zero bytes, so a case lists
// only the rows it changes.
QByteArray tableFragment(const char* entry, const QMap<int, QString>& rows) {
  return groupFragment("Dial Actions", 1,
                       QByteArray(R"(<Prog-item name="4231" length="1"><Prog-entry name=")") + entry +
                           R"(" length="0d">)" +
                           numberedFields(13, "8", [&](int n) { return rows.value(n, QStringLiteral("0000000000000000")); }) +
                           "</Prog-entry></Prog-item>");
}

class VoiceMailDialActionPageTest : public ::testing::Test {
 protected:
  // The version is set before the page is shown, so the page comes up under it. A helper that
  // returns a value cannot use ASSERT, so each caller checks the pointer itself before using it.
  VoiceMailDialActionPage* show(const char* version) {
    SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
    support.setSystemVersion(QString::fromLatin1(version));
    auto* page = bench.showPage<VoiceMailDialActionPage>("Dial Actions", "Dial Action Table");
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Row index of a key label ("1" ... "T/O").
  static int row(const char* label) { return VoiceMailDialActionPage::rowLabels().indexOf(QLatin1String(label)); }
  PageTestBench bench;
};

// Leaving a table is what saves it: the case edits one table, another is chosen, and the last
// fragment must equal the whole expected table, untouched rows included.
TEST_F(VoiceMailDialActionPageTest, RowsAreWrittenWhenAnotherTableIsChosen) {
  struct Case {
    const char* what;
    int table;
    std::function<void(VoiceMailDialActionPage*)> edit;
    const char* entry;
    QMap<int, QString> rows;
  };
  // Each row is one action byte, six routing bytes and one dialed transfer byte. Goto 123
  // unscreened becomes 07, then 31 32 33 as ASCII with three zero bytes behind, then 02. "*#NIXA"
  // fills all six routing bytes (2a 23 4e 49 58 41) and leaves no padding. Keys 0, # and T/O are
  // fields 10, 12 and 13, and table 32 is entry 001f because entries count from 0.
  const QList<Case> cases{
      {"goto 123, unscreened", 1,
       [](auto* p) {
         PageTestBench::choose(p->actionBox(row("1")), "Goto");
         PageTestBench::typeInto(p->routingField(row("1")), "123");
         PageTestBench::choose(p->dialedTransferBox(row("1")), "Unscreened (UTRF)");
       },
       "0000", {{1, "0731323300000002"}}},
      {"digit 0 and the time-out row, table 32", 32,
       [](auto* p) {
         PageTestBench::choose(p->actionBox(row("0")), "Logon");
         PageTestBench::choose(p->actionBox(row("T/O")), "Screened Transfer (STRF)");
         PageTestBench::typeInto(p->routingField(row("T/O")), "*#NIXA");
         PageTestBench::choose(p->actionBox(row("#")), "Hangup");
         PageTestBench::choose(p->dialedTransferBox(row("#")), "Screened (STRF)");
       },
       "001f", {{10, "0500000000000000"}, {12, "0600000000000001"}, {13, "012a234e49584100"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VoiceMailDialActionPage* page = show(kExtended);
    ASSERT_NE(page, nullptr);
    chooseStation(bench, c.table);
    bench.clearFragments();
    c.edit(page);
    // The table chosen here must differ from the one edited, or nothing would be left and saved;
    // hence 2 for table 1 and 1 for the others.
    chooseStation(bench, c.table == 1 ? 2 : 1);
    EXPECT_TRUE(bench.lastFragmentIs(tableFragment(c.entry, c.rows)));
    // Back to the template for the next case.
    chooseStation(bench, c.table);
    // The answer has to be in place before the button is pressed, because Default asks first.
    bench.answerQuestions(true);
    pressCommand(bench, "DefaultBtn");
    EXPECT_EQ(bench.fieldHex("4231", c.entry, "01"), "0000000000000000");
    EXPECT_EQ(page->actionBox(0)->currentText(), "None");
  }
  shoot(show(kExtended), "VoiceMailDialActionPage");
}

// Follows one row through its states; the order matters, since each step starts from the action
// and routing text left by the one before.
TEST_F(VoiceMailDialActionPageTest, RowRulesFollowTheActionAndTheRoutingText) {
  VoiceMailDialActionPage* page = show(kExtended);
  ASSERT_NE(page, nullptr);
  const int r = row("5");
  EXPECT_FALSE(page->routingField(r)->isEnabled()) << "None routes nowhere";
  EXPECT_TRUE(page->dialedTransferBox(r)->isEnabled());
  PageTestBench::choose(page->actionBox(r), "Goto");
  EXPECT_TRUE(page->routingField(r)->isEnabled());
  // Typing alone is not what the test relies on: the text is finished with Enter here and by
  // leaving the field further down, and the rule is checked after each.
  PageTestBench::typeInto(page->routingField(r), "1XX");
  PageTestBench::pressEnter(page->routingField(r));
  EXPECT_FALSE(page->dialedTransferBox(r)->isEnabled()) << "two X";
  PageTestBench::typeInto(page->routingField(r), "1X");
  PageTestBench::tabAway(page->routingField(r));
  EXPECT_TRUE(page->dialedTransferBox(r)->isEnabled()) << "one X, on leaving the field";
  PageTestBench::typeInto(page->routingField(r), "XX");
  PageTestBench::tabAway(page->routingField(r));
  EXPECT_FALSE(page->dialedTransferBox(r)->isEnabled());
  // The routing text was last "XX", which had disabled dialed transfer. Changing to an action that
  // does not route must enable it again, so the two-X rule counts only while the row routes.
  for (const char* action : {"Hangup", "Go Back", "None"}) {
    PageTestBench::choose(page->actionBox(r), action);
    EXPECT_FALSE(page->routingField(r)->isEnabled()) << action;
    EXPECT_TRUE(page->dialedTransferBox(r)->isEnabled()) << action;
  }
}

// The same page under the version just below the limit.
TEST_F(VoiceMailDialActionPageTest, OlderSoftwareHasNoDialedTransferAndNoLetterA) {
  VoiceMailDialActionPage* page = show(kOlder);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isExtended());
  PageTestBench::choose(page->actionBox(0), "Goto");
  for (int r = 0; r < VoiceMailDialActionPage::ROWS; ++r) EXPECT_FALSE(page->dialedTransferBox(r)->isEnabled()) << r;
  // The A is dropped as it is typed and the characters around it stay, so "1A2" reads "12"; under
  // the newer version the first test stores an A as 41.
  PageTestBench::typeInto(page->routingField(0), "1A2");
  EXPECT_EQ(page->routingField(0)->text(), "12");
}

TEST_F(VoiceMailDialActionPageTest, StoredFieldsShortOrPaddedLoadWhatTheyHold) {
  VoiceMailDialActionPage* page = show(kExtended);
  ASSERT_NE(page, nullptr);
  // The first row holds 01, then 20 31 32 20 00 00, then 02: the spaces around 12 and the zero
  // bytes must both be gone from the routing field.
  putConfig(bench, "Dial Actions", {"4231"},
            stationItem("4231", "0000", {{"01", "0120313220000002"}, {"02", "0200000000000001"}}));
  EXPECT_EQ(page->actionBox(0)->currentText(), "Screened Transfer (STRF)");
  EXPECT_EQ(page->routingField(0)->text(), "12");
  EXPECT_EQ(page->dialedTransferBox(0)->currentText(), "Unscreened (UTRF)");
  // The capture starts before the short entry is loaded, so that it holds the message this load
  // writes.
  test::LogCapture log;
  // Seven bytes: action and routing, the dialed transfer stays as it was.
  page->invokeLoadValues(looseItem("4231", "0000", {{"01", "07393900000000"}}));
  bench.settle();
  EXPECT_TRUE(log.contains("ProgItem 4231:  not enough data fields"));
  EXPECT_EQ(page->actionBox(0)->currentText(), "Goto");
  EXPECT_EQ(page->routingField(0)->text(), "99");
  EXPECT_EQ(page->dialedTransferBox(0)->currentText(), "Unscreened (UTRF)");
  // Another row marks the page; the short row is written with all eight bytes.
  PageTestBench::choose(page->actionBox(row("9")), "Go Back");
  ASSERT_TRUE(page->saveValues());
  // 07 and 39 39 come from the short entry, while the closing 02 is the Unscreened choice kept
  // from the earlier load.
  EXPECT_EQ(bench.fieldHex("4231", "0000", "01"), "0739390000000002");
  EXPECT_EQ(bench.fieldHex("4231", "0000", "09"), "0800000000000000");
}

}  // namespace
}  // namespace zvk
