// The timer pages on the page test bench: the tabs per system type, the fragment each page
// writes (template and other values, edits through the widgets), the input range of every
// timer, Default, the software-dependent Door Alerting field and the refusals before a save.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/sys/timers/SysTimersPage.h"
#include "view/panes/sys/timers/SysTimersTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;

// The same text opens the page group through `navigate` and stands as the group name in the XML
// literals below, which repeat it instead of using this constant. Changing it means changing those
// literals too.
const char* const kGroup = "System Timers";

// The golden fragment of a timer page: per program its values as four hex digits each.
QByteArray timerFragment(const QList<std::pair<QString, QStringList>>& programs) {
  // The group's length counts its programs and each entry's length counts its values, so both
  // follow from the lists passed in. An item's length stays 1 because a golden program holds the
  // single entry 0000.
  QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Timers" length=")" +
                   QByteArray::number(programs.size()) + R"(">)";
  for (const auto& [prog, values] : programs) {
    out += R"(<Prog-item name=")" + prog.toUtf8() + R"(" length="1"><Prog-entry name="0000" length=")" +
           QByteArray::number(values.size()) + R"(">)";
    // Field names are one-based, two lowercase hex digits: index 0 gives "01" and a tenth value
    // would give "0a". The length of 2 is in bytes, which is why every golden value must be four
    // hex digits.
    for (int i = 0; i < values.size(); ++i)
      out += R"(<Prog-data name=")" + QByteArray::number(i + 1, 16).rightJustified(2, '0') + R"(" length="2">)" +
             values[i].toUtf8() + "</Prog-data>";
    out += "</Prog-entry></Prog-item>";
  }
  return out + "</Prog-group></Data-file>";
}

// The label is the widget's object name, matched exactly with its trailing space and its case:
// "Interdigit Time " is on the Features page, "Interdigit time " on the CO page. The search covers
// the given page's own children, so labels that several pages share, such as "Ring Stop ", need
// the right page passed in. A missing field is reported here and still returned as null.
QLineEdit* timer(QWidget* page, const char* label) {
  auto* f = page->findChild<QLineEdit*>(QLatin1String(label));
  EXPECT_NE(f, nullptr) << label;
  return f;
}

TEST(SysTimersTabbedPaneTest, TheT1CardTabExistsOnlyOnTheLargerSystem) {
  for (const auto& [type, tabs] : {std::pair{"ZVK-40", 3}, std::pair{"ZVK-80/160", 4}}) {
    PageTestBench bench(type);
    ZVKPage* page = bench.navigate(kGroup);
    ASSERT_NE(page, nullptr) << type;
    auto* set = qobject_cast<SysTimersTabbedPane*>(page->tabSet());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count(), tabs) << type;
    EXPECT_EQ(set->tabText(0), "Features");
    EXPECT_EQ(set->tabText(2), "Single Line Interface Card");
    // The accessor for the T1 page must agree with the tab count: null with three tabs, set with
    // four.
    EXPECT_EQ(set->t1Page() != nullptr, tabs == 4) << type;
    if (tabs == 4) {
      EXPECT_EQ(set->tabText(3), "T1 Card");
    }
  }
}

// Each page: edits typed into its fields, then the fragment written when its tab is left.
TEST(SysTimersPagesTest, EachPageWritesItsProgramsWithTypedAndEmptyValues) {
  // One page's run: the tab to open, what to type there, the whole fragment expected afterwards,
  // and the class name that the save's log line must carry.
  struct Case {
    const char* what;
    int tab;
    QList<std::pair<const char*, const char*>> typed;  // label, text ("" clears)
    QList<std::pair<QString, QStringList>> golden;
    const char* className;
  };
  // A timer that is not typed into appears in the golden values with the least value the range
  // table below gives it, listed in the page's order. A cleared one does too, so an empty CO
  // "Interdigit time " becomes 0064, which is 100. Ringer Offset is the exception: its least value
  // is 0, yet empty is written as 0032, which is 50. Typed values are plain hex: 9999 is 270f,
  // "05" is 0005, 16320 is 3fc0 and 12750 is 31ce.
  const QList<Case> cases{
      {"features",
       0,
       {{"Line No Answer ", "9999"}, {"Program Exit ", "30"}, {"Interdigit Time ", ""}, {"Backlight Idle ", "05"},
        {"Door Alerting ", "12"}, {"Recall Cycles ", "3"}},
       {{"1601", {"270f", "0000", "0000", "0000"}},
        {"1602", {"0001", "0004", "0000", "0000", "000a", "0001", "0001"}},
        {"1603", {"0000", "0000", "0000", "0000", "0003"}},
        {"1604", {"0000", "0000", "0000"}},
        {"1605", {"0000", "0000", "0000", "001e", "0005", "000c"}}},
       "SysTimersFeaturePage"},
      {"CO interface card",
       1,
       {{"Ring Detect ", "2040"}, {"Ring Stop ", "16320"}, {"Interdigit time ", ""}},
       {{"1611", {"07f8", "0008", "0008", "0008", "3fc0", "0040"}},
        {"1612", {"0004", "0004", "0064", "0010", "0010", "0010", "0004"}},
        {"1613", {"0004", "0004", "0040"}}},
       "SysTimersCOIPage"},
      {"single-line card: an empty Ringer Offset is 50, not its minimum",
       2,
       {{"Loop Disconnect ", "12750"}, {"Ringer Offset ", ""}, {"Off Hook Guard ", "1275"}},
       {{"1621", {"0005", "0005", "0005", "0005", "0005", "0005", "0005", "0005", "04fb"}},
        {"1622", {"31ce", "0032"}}},
       "SysTimersSingleLineInterfaceCardPage"},
      {"T1 card",
       3,
       {{"GS Remove Ring ", "0"}, {"Rx Loop Detect ", ""}, {"Ring Stop ", "16320"}, {"Tx Clear Time ", "4080"}},
       {{"1631", {"0010", "0004", "0004", "0004", "0004", "0010", "0010", "0010"}},
        {"1632", {"0004", "0004", "0010", "0010", "0ff0"}},
        {"1641", {"0008", "0008", "0004", "0004", "3fc0"}},
        {"1642", {"0004", "0004", "0004", "0000"}}},
       "SysTimersT1CardPage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh bench for each case keeps one page's saved values out of the next page's fragment.
    // Its default system type has to be one with the T1 tab, or the last case would have no tab 3
    // to select.
    PageTestBench bench;
    ZVKPage* first = bench.navigate(kGroup);
    ASSERT_NE(first, nullptr);
    PageTestBench::selectTab(first->tabSet(), c.tab);
    // The page is fetched only after its tab is selected, since a page is made when its tab is
    // first shown.
    ZVKPage* page = first->tabSet()->getSelectedPage();
    for (const auto& [label, text] : c.typed) {
      // An empty text means the field is to be emptied, which is done directly on the widget
      // because there is nothing to type.
      if (*text)
        PageTestBench::typeInto(timer(page, label), QString::fromLatin1(text));
      else
        timer(page, label)->clear();
    }
    EXPECT_TRUE(page->isModified());
    test::LogCapture log;
    // Leaving the tab is what triggers the save; no save is called here. Any other tab will do, so
    // the first goes to the second and the rest go to the first. The log capture has to exist
    // before this step to catch the save's message.
    PageTestBench::selectTab(page->tabSet(), c.tab == 0 ? 1 : 0);
    bench.settle();
    EXPECT_TRUE(bench.lastFragmentIs(timerFragment(c.golden)));
    EXPECT_TRUE(log.contains(QStringLiteral("Saved values on %1").arg(QLatin1String(c.className))));
    EXPECT_FALSE(page->isModified());
    test::saveScreenshot(page, QStringLiteral("SysTimersPage-%1").arg(c.tab));
  }
}

TEST(SysTimersPagesTest, LoadsFromFFFFFirstAndSavesEntry0000) {
  PageTestBench bench;
  // The two entries disagree on field 01 on purpose: 0000 holds 1 and FFFF holds 270f, so the text
  // shown tells which one was loaded. FFFF has just two of the program's four fields, which
  // provokes the log message checked below.
  const QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Timers">)"
      R"(<Prog-item name="1601"><Prog-entry name="0000"><Prog-data name="01">0001</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="FFFF"><Prog-data name="01">270f</Prog-data><Prog-data name="02">012c</Prog-data>)"
      R"(</Prog-entry></Prog-item></Prog-group></Data-file>)";
  // The data must be in the application before the page is opened, because the page is filled from
  // it on opening.
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1601"}, xml));
  bench.settle();
  test::LogCapture log;
  ZVKPage* page = bench.navigate(kGroup, "Features");
  ASSERT_NE(page, nullptr);
  bench.settle();
  // 270f is 9999, from FFFF; 0000 would have shown 1. The second field's 012c is 300.
  EXPECT_EQ(timer(page, "Line No Answer ")->text(), "9999");
  EXPECT_EQ(timer(page, "DIL No Answer ")->text(), "300");
  // Fields the short entry lacks keep what they showed (nothing yet), and save as empty.
  EXPECT_EQ(timer(page, "UCD No Answer ")->text(), "");
  EXPECT_TRUE(log.contains("ProgItem 1601:  not enough data fields"));
  PageTestBench::typeInto(timer(page, "CFWD No Answer "), "7");
  ASSERT_TRUE(page->saveValues());
  // Entry 0000 held 0001 before the save and now has the value loaded from FFFF, though that field
  // was never edited: the save writes all the shown values. Field 04 was left empty and becomes
  // 0000.
  EXPECT_EQ(bench.fieldHex("1601", "0000", "01"), "270f");
  EXPECT_EQ(bench.fieldHex("1601", "0000", "03"), "0007");
  EXPECT_EQ(bench.fieldHex("1601", "0000", "04"), "0000");
}

// Every timer of the six pages: its least and greatest value pass, the values just outside
// fail, and no more digits than its width can be typed.
TEST(SysTimersPagesTest, EveryTimerTakesExactlyItsRange) {
  // `digits` is the widest text that can be typed, and equals the digit count of `high` in every
  // row. `alt` is one extra value accepted outside low to high, or -1 when there is none.
  struct Range {
    const char* label;
    int low, high, digits, alt;
  };
  // `make` returns the page ready for its fields to be looked up, or null on failure. `timers`
  // must list every line edit on the page, as the count is compared as well.
  struct PageRanges {
    std::function<SysTimersPage*(PageTestBench&)> make;
    QList<Range> timers;
  };
  auto inSet = [](int tab) {
    return [tab](PageTestBench& b) {
      ZVKPage* first = b.navigate(kGroup);
      // The cast is needed because the lambda's return type is deduced: a bare nullptr would not
      // match the `SysTimersPage*` of the other return.
      if (!first) return static_cast<SysTimersPage*>(nullptr);
      // A page is made when its tab is first shown.
      PageTestBench::selectTab(first->tabSet(), tab);
      // A page of another class at this index gives null, which the caller's assertion reports.
      return dynamic_cast<SysTimersPage*>(first->tabSet()->pageAt(tab));
    };
  };
  // Builds the two pages that are made directly instead of through a tab, so `buildPage` is called
  // here by hand. Navigating first supplies the tab set they take as an argument. The cast gives
  // both arms of the conditional one common pointer type.
  auto standalone = [](bool e1) {
    return [e1](PageTestBench& b) -> SysTimersPage* {
      ZVKPage* first = b.navigate(kGroup);
      SysTimersPage* page = e1 ? static_cast<SysTimersPage*>(new SysTimersE1CardPage(&b.area(), first->tabSet()))
                               : new SysTimersT1E1Page(&b.area(), first->tabSet());
      page->buildPage();
      return page;
    };
  };
  // These rows are the whole of the T1E1 page and the first part of the T1 card page, so a change
  // here alters what is expected of both.
  const QList<Range> t1Loop{{"Rx Loop Detect ", 16, 4080, 4, -1}, {"Rx Min Break ", 4, 1020, 4, -1},
                            {"Rx Max Break ", 4, 1020, 4, -1},    {"Rx Min Make ", 4, 1020, 4, -1},
                            {"Rx Max Make ", 4, 1020, 4, -1},     {"Rx Min Flash ", 16, 4080, 4, -1},
                            {"Rx Max Flash ", 16, 4080, 4, -1},   {"Rx Min Clear ", 16, 4080, 4, -1},
                            {"Tx Break Time ", 4, 1020, 4, -1},   {"Tx Make Time ", 4, 1020, 4, -1},
                            {"Tx Interdigit ", 16, 4080, 4, -1},  {"Tx Flash Time ", 16, 4080, 4, -1},
                            {"Tx Clear Time ", 16, 4080, 4, -1}};
  // Ranges are kept per page because the same label can differ between them: "Double Ring Min "
  // takes 8 to 2040 on the CO page but 4 to 1020 on the T1 page. "GS Remove Ring " is the one row
  // with an extra value, 0, below its least value of 4.
  const QList<PageRanges> pages{
      {inSet(0),
       {{"Line No Answer ", 0, 9999, 4, -1},  {"DIL No Answer ", 0, 9999, 4, -1},  {"CFWD No Answer ", 0, 9999, 4, -1},
        {"UCD No Answer ", 0, 9999, 4, -1},   {"Interdigit Time ", 1, 9999, 4, -1}, {"Line Response ", 4, 1020, 4, -1},
        {"DialTone Detect ", 0, 9999, 4, -1}, {"Dial Pause ", 0, 9999, 4, -1},     {"Line Busy Out ", 10, 9999, 4, -1},
        {"Repeat Dial ", 1, 99, 2, -1},       {"Repeat Busy ", 1, 99, 2, -1},       {"Transfer Recall ", 0, 9999, 4, -1},
        {"Hold Recall ", 0, 9999, 4, -1},     {"X-Hold Recall ", 0, 9999, 4, -1},   {"Orbit Recall ", 0, 9999, 4, -1},
        {"Recall Cycles ", 0, 9999, 4, -1},   {"Delay Ring ", 0, 9999, 4, -1},      {"CCK Delay ", 0, 9999, 4, -1},
        {"Extended Ring ", 0, 9999, 4, -1},   {"Page Duration ", 0, 9999, 4, -1},   {"Meetme Conf ", 0, 9999, 4, -1},
        {"Door Open ", 0, 9999, 4, -1},       {"Program Exit ", 30, 9999, 4, -1},   {"Backlight Idle ", 1, 99, 2, -1},
        {"Door Alerting ", 0, 9999, 4, -1}}},
      {inSet(1),
       {{"Ring Detect ", 8, 2040, 4, -1},          {"Single Ring Min ", 8, 2040, 4, -1},
        {"Double Ring Min ", 8, 2040, 4, -1},      {"Double Ring Max ", 8, 2040, 4, -1},
        {"Ring Stop ", 64, 16320, 5, -1},          {"CID Detect ", 64, 16320, 5, -1},
        {"Break Time ", 4, 1020, 4, -1},           {"Make Time ", 4, 1020, 4, -1},
        {"Interdigit time ", 100, 9999, 4, -1},    {"Loop Flash Time ", 16, 4080, 4, -1},
        {"Disc Flash Time ", 16, 4080, 4, -1},     {"Ground Time ", 16, 4080, 4, -1},
        {"Shunt Pause ", 4, 1020, 4, -1},          {"Loop Current Detect ", 4, 1020, 4, -1},
        {"Far End Disconnect ", 4, 1020, 4, -1},   {"Loop Recovery ", 64, 16320, 5, -1}}},
      {inSet(2),
       {{"Minimum Break ", 5, 1275, 4, -1},    {"Maximum Break ", 5, 1275, 4, -1},   {"Minimum Make ", 5, 1275, 4, -1},
        {"Maximum Make ", 5, 1275, 4, -1},     {"Minimum Flash ", 5, 1275, 4, -1},   {"Maximum Flash ", 5, 1275, 4, -1},
        {"Minimum Off Hook ", 5, 1275, 4, -1}, {"Dial Pulse Guard ", 5, 1275, 4, -1}, {"Off Hook Guard ", 5, 1275, 4, -1},
        {"Loop Disconnect ", 50, 12750, 5, -1}, {"Ringer Offset ", 0, 12750, 5, -1}}},
      {inSet(3),
       t1Loop + QList<Range>{{"Ring Detect ", 8, 2040, 4, -1},
                             {"Single Ring Min ", 8, 2040, 4, -1},
                             {"Double Ring Min ", 4, 1020, 4, -1},
                             {"Double Ring Max ", 4, 1020, 4, -1},
                             {"Ring Stop ", 64, 16320, 5, -1},
                             {"Tx Wink Time ", 4, 1020, 4, -1},
                             {"Rx Min Wink ", 4, 1020, 4, -1},
                             {"Rx Max Wink ", 4, 1020, 4, -1},
                             {"GS Remove Ring ", 4, 1020, 4, 0}}},
      {standalone(true),
       {{"Tx Seize Ack ", 4, 1020, 4, -1},          {"Tx Digit Ack ", 4, 1020, 4, -1},
        {"Tx Answer ", 8, 2040, 4, -1},             {"Tx Forced Clear ", 16, 4080, 4, -1},
        {"Tx Seize Signal ", 16, 4080, 4, -1},      {"Tx Double Answer ", 64, 16320, 5, -1},
        {"Rx Min Seize Ack ", 4, 1020, 4, -1},      {"Rx Max Seize Ack ", 4, 1020, 4, -1},
        {"Rx Min Digit Ack ", 4, 1020, 4, -1},      {"Rx Max Digit Ack ", 4, 1020, 4, -1},
        {"Rx Min Answer ", 8, 2040, 4, -1},         {"Rx Max Answer ", 8, 2040, 4, -1},
        {"Rx Min Meter Pls ", 4, 1020, 4, -1},      {"Rx Max Meter Pls ", 4, 1020, 4, -1},
        {"Rx Min Dbl Answer ", 64, 16320, 5, -1},   {"Rx Max Dbl Answer ", 64, 16320, 5, -1},
        {"Rx Min Line Block ", 64, 16320, 5, -1},   {"Rx Line Block Recover ", 64, 16320, 5, -1},
        {"GI Signal ", 1, 32, 2, -1},               {"GI Tone Complete ", 1, 32, 2, -1},
        {"GII Signal ", 1, 32, 2, -1},              {"GA Pulse Response ", 50, 600, 3, -1},
        {"GA Response ", 1, 32, 2, -1},             {"GA Tone Complete ", 1, 32, 2, -1},
        {"GB Response ", 1, 32, 2, -1},             {"GB Tone Complete ", 1, 32, 2, -1},
        {"GC Response ", 1, 32, 2, -1},             {"GC Tone Complete ", 1, 32, 2, -1}}},
      {standalone(false), t1Loop},
  };
  for (const PageRanges& p : pages) {
    PageTestBench bench;
    SysTimersPage* page = p.make(bench);
    ASSERT_NE(page, nullptr);
    // Comparing the counts makes a timer added to a page without a row in the table fail, where
    // the loop alone would pass over it.
    EXPECT_EQ(page->findChildren<QLineEdit*>().size(), p.timers.size()) << page->className().toStdString();
    for (const Range& r : p.timers) {
      SCOPED_TRACE(page->className().toStdString() + " " + r.label);
      QLineEdit* field = timer(page, r.label);
      ASSERT_NE(field, nullptr);
      // The range check is the line edit's validator. Qt hands it out as const, and the cast lifts
      // that so the document's own methods can be called.
      auto* doc = qobject_cast<TextFieldDocument*>(const_cast<QValidator*>(field->validator()));
      ASSERT_NE(doc, nullptr);
      EXPECT_TRUE(doc->validateInput(QString::number(r.low)));
      EXPECT_TRUE(doc->validateInput(QString::number(r.high)));
      // No value below a least value of 0 is tried, nor one that is the extra accepted value. For
      // "GS Remove Ring " 3 is still refused, while 0 passes in the next check.
      if (r.low > 0 && r.low - 1 != r.alt) {
        EXPECT_FALSE(doc->validateInput(QString::number(r.low - 1)));
      }
      if (r.alt >= 0) {
        EXPECT_TRUE(doc->validateInput(QString::number(r.alt)));
      }
      EXPECT_FALSE(doc->validateInput(QString::number(r.high + 1)));
      EXPECT_FALSE(doc->validateInput(""));  // a value is required
      // This checks what may be typed, not the finished value: "1111" is accepted as input even in
      // a field whose greatest value is 1020. Only a fifth digit is stopped there.
      EXPECT_TRUE(doc->isValidInput(QString(r.digits, u'1')));
      EXPECT_FALSE(doc->isValidInput(QString(r.digits + 1, u'1')));
    }
  }
}

TEST(SysTimersPagesTest, AFocusedValueOutOfRangeKeepsTheTab) {
  PageTestBench bench;
  ZVKPage* page = bench.navigate(kGroup, "CO Interface Card");
  ASSERT_NE(page, nullptr);
  // Emptied so that the check below sees only what the tab change writes.
  bench.clearFragments();
  // 7 is one below the least value of Ring Detect, 8.
  PageTestBench::typeInto(timer(page, "Ring Detect "), "7");
  PageTestBench::selectTab(page->tabSet(), 0);
  bench.settle();
  EXPECT_EQ(page->tabSet()->currentIndex(), 1);
  EXPECT_TRUE(bench.fragments().isEmpty());
  // Must stop the test when there is no box, because `last()` on an empty list is not allowed.
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("Ring Detect")) << bench.errorBoxes().last().toStdString();
}

// A value read from a field wider than two bytes would be written as more than four digits.
TEST(SysTimersPagesTest, AValueWiderThanItsFieldIsRefusedBeforeTheSave) {
  PageTestBench bench;
  // 0186a0 is 100000, three bytes where the timer's field has two.
  const QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Timers">)"
      R"(<Prog-item name="1604"><Prog-entry name="0000"><Prog-data name="02">0186a0</Prog-data>)"
      R"(</Prog-entry></Prog-item></Prog-group></Data-file>)";
  ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1604"}, xml));
  ZVKPage* page = bench.navigate(kGroup, "Features");
  ASSERT_NE(page, nullptr);
  bench.settle();
  // The loaded value is shown in full, past the four digits that could be typed into this field.
  ASSERT_EQ(timer(page, "CCK Delay ")->text(), "100000");
  bench.clearFragments();
  // The edit goes to a different, valid field, so the refusal shows that the save also checks
  // values the user did not touch.
  PageTestBench::typeInto(timer(page, "Delay Ring "), "5");
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
  // Typing replaces the old text instead of adding to it: 500 is saved as 01f4. With the wide
  // value gone, the same save goes through.
  PageTestBench::typeInto(timer(page, "CCK Delay "), "500");
  EXPECT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1604", "0000", "02"), "01f4");
}

TEST(SysTimersPagesTest, DefaultRestoresTheTemplateAndNoKeepsTheEdits) {
  PageTestBench bench;
  ZVKPage* page = bench.navigate(kGroup, "Features");
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(timer(page, "Hold Recall "), "45");
  ASSERT_TRUE(page->saveValues());
  ASSERT_EQ(bench.fieldHex("1603", "0000", "02"), "002d");
  // The answer has to be set before the click, since Default asks for confirmation while the click
  // is handled.
  bench.answerQuestions(false);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(timer(page, "Hold Recall ")->text(), "45");
  // After a No, the action area must be back to having no command pending.
  EXPECT_EQ(bench.area().getActionArea()->getCommand(), "None");
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(timer(page, "Hold Recall ")->text(), "0");
  // No save is called after the Yes, so Default itself replaces the stored 002d (45) with 0000 and
  // leaves the page unmodified.
  EXPECT_EQ(bench.fieldHex("1603", "0000", "02"), "0000");
  EXPECT_FALSE(page->isModified());
}

TEST(SysTimersPagesTest, DoorAlertingFollowsTheSystemSoftware) {
  PageTestBench bench;
  ZVKPage* page = bench.navigate(kGroup, "Features");
  ASSERT_NE(page, nullptr);
  // This call applies the software's limits to the fields, so it is repeated after the version
  // changes below.
  page->enablePage(true);
  EXPECT_TRUE(timer(page, "Door Alerting ")->isEnabled());
  // A release before 3.42.10 lacks 1605 field 06.
  SoftwareSupport& support = bench.app().getZVKData()->getSoftwareSupport();
  support.setSystemVersion("030042");
  // Setting the version is followed by rebuilding the list of unsupported programs for that same
  // version; the next assertion makes sure 1605 is on it before the page is looked at.
  support.createProgsNotSupported("030042");
  ASSERT_TRUE(bench.app().getModProgNotSupported("1605").has_value());
  page->enablePage(true);
  EXPECT_FALSE(timer(page, "Door Alerting ")->isEnabled());
  // The limit is on a single field: the other timers of program 1605 must stay usable.
  EXPECT_TRUE(timer(page, "Door Open ")->isEnabled());
  EXPECT_TRUE(timer(page, "Program Exit ")->isEnabled());
  PageTestBench::typeInto(timer(page, "Door Open "), "8");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1605", "0000", "03"), "0008");
  // The disabled field does not block the save, and is 0000 after it, while the edited Door Open,
  // field 03, gets its 8.
  EXPECT_EQ(bench.fieldHex("1605", "0000", "06"), "0000");
}

}  // namespace
}  // namespace zvk
