// The toll-restriction tab set on the page test bench: the options page (dial pad, domestic
// or international options by the type the action bar holds) and the five dial tables of the
// toll level chosen in the action bar, with their Pack, Sort, Clear and Default commands.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictDialPage.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictOptionsPage.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"

namespace zvk {
namespace {

using test::child;
using test::FieldList;
using test::itemOf;
using test::PageTestBench;
using test::setField;
using test::setFields;
using test::zeros;

const QString kTail = test::itemTail();
// These short forms build the expected items from plain literals. Lengths are hexadecimal text:
// "0a" is ten fields and "60" is 96. A field's length counts bytes, so it has to be half the
// number of hex digits passed with it.
QString head(const QString& prog, const QString& entry, const char* length) {
  return test::itemHead(prog, entry, QLatin1String(length));
}
QString one(int field, const QString& hex, const char* length = "1") {
  return test::fieldElement(field, hex, QLatin1String(length));
}

// Opens the tab set on its options page for each test. The helpers work the action bar as a user
// would: level and type live in the bar, not on the pages, and a change reaches the pages through
// the tab set.
class LinesTollRestrictionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options = bench.showPage<LinesTollRestrictOptionsPage>("Toll Restriction", "Options");
    ASSERT_NE(options, nullptr);
    set = qobject_cast<LinesTollRestrictionTabbedPane*>(options->tabSet());
    ASSERT_NE(set, nullptr);
  }
  ZVKActionArea* bar() { return bench.area().getActionArea(); }
  // A command as the action bar hands it to the tab set.
  void press(const char* command) {
    bar()->setCommand(QString::fromLatin1(command));
    set->stateChanged(ChangeEvent(bar()));
  }
  // Levels count from 1 to 7, while entries count from zero, so level 4 is entry 0003. The command
  // "None" carries the new level to the pages without any other action. Choosing another level and
  // coming back is also how tests make a page load fields that were set behind its back.
  void chooseLevel(int level) {
    bar()->setTollLevelIndex(level);
    press("None");
  }
  // A failed assertion in here ends only this helper and not the test that called it, so the test
  // goes on with the old type.
  void chooseType(const char* type) { ASSERT_TRUE(PageTestBench::choose(bar()->tollTypeBox(), QString::fromLatin1(type))); }
  // Picking the tab leaves the current page, which saves its pending edits. The result is null for
  // tab 0, as the options page is not a dial table.
  LinesTollRestrictDialPage* dialTab(int tab) {
    PageTestBench::selectTab(set, tab);
    return qobject_cast<LinesTollRestrictDialPage*>(set->getSelectedPage());
  }
  QStringList titles() const {
    QStringList l;
    for (int i = 0; i < set->count(); ++i) l << set->tabText(i);
    return l;
  }
  // The last fragment that holds the program.
  QString saved(const QString& prog) const {
    // Searches from the newest fragment backwards, since later saves may not hold this program at
    // all. An empty result means that no collected fragment has it.
    for (qsizetype i = bench.fragments().size() - 1; i >= 0; --i)
      if (QString item = itemOf(bench.fragments().at(i).text, prog); !item.isEmpty()) return item;
    return {};
  }
  PageTestBench bench;
  LinesTollRestrictOptionsPage* options = nullptr;
  LinesTollRestrictionTabbedPane* set = nullptr;
};

// ---------------------------------------------------------------- options page

struct OptionsCase {
  const char* name;
  const char* type;
  int level;
  FieldList fields;  // of the level's entry
  std::function<void(ZVKPage*)> act;
  QStringList programs;  // handed to the controller
  QString golden;        // the Prog-group's content
};

class LinesTollRestrictOptionsPageCases : public LinesTollRestrictionTest,
                                          public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(LinesTollRestrictOptionsPageCases, WritesTheGoldenFragment) {
  const OptionsCase& c = GetParam();
  // A new configuration starts with the US type, so only the other type has to be chosen. This
  // comes before the fields are set and loaded, because the type decides which panel there is to
  // load them into.
  if (QLatin1String(c.type) != QLatin1String("US")) chooseType(c.type);
  setFields(bench, c.fields, ZVKMsg::int2hex4(c.level - 1).toLatin1().constData());
  chooseLevel(c.level);
  options->loadAllValues();  // the fixture's fields, as arriving items show them
  // Choosing type and level may already have saved something. The list is emptied so that the one
  // fragment counted below is the one written on leaving the tab.
  bench.clearFragments();
  ASSERT_FALSE(options->isModified());
  c.act(options);
  ASSERT_TRUE(options->isModified());
  // Leaving the tab is what saves; the test does not call the save itself.
  PageTestBench::selectTab(set, 1);
  ASSERT_EQ(bench.fragments().size(), 1);
  EXPECT_EQ(bench.fragments().last().programs, c.programs);
  EXPECT_TRUE(bench.lastFragmentIs((QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)"
                                                   R"(<Prog-group name="Toll Restriction" length="2">)") +
                                    c.golden + QStringLiteral("</Prog-group></Data-file>"))
                                       .toUtf8()));
}

// Builds 3511 with the dial pad flag and 3512 with four flags. The string needs at least four
// characters, one for each field: "0101" turns on fields 02 and 04, which are the 011+XXX and N11
// boxes in the first case.
QString domestic(const QString& entry, const char* pad, const char* flags) {
  QString out = head("3511", entry, "1") + one(1, QLatin1String(pad)) + kTail + head("3512", entry, "4");
  for (int k = 0; k < 4; ++k) out += one(k + 1, flags[k] == '1' ? QStringLiteral("01") : QStringLiteral("00"));
  return out + kTail;
}

// 3513 rows as ten texts of four hex digits.
QString international(const QString& entry, const char* pad, const QStringList& rows) {
  // Each of the ten rows has two bytes, action then offset: "0209" is Table-A with offset 9. Rows
  // missing at the end of the list are expected as 0000.
  QString out = head("3511", entry, "1") + one(1, QLatin1String(pad)) + kTail + head("3513", entry, "0a");
  for (int r = 1; r <= 10; ++r) out += one(r, rows.value(r - 1, QStringLiteral("0000")), "2");
  return out + kTail;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesTollRestrictOptionsPageCases,
    ::testing::Values(
        OptionsCase{"DomesticFlagsOfLevelOne", "US", 1, {{"3512", "02", "01"}},
                    [](ZVKPage* p) {
                      // The stored flag in field 02 shows as a ticked box. The click adds field
                      // 04, so the four flags are saved as 00, 01, 00, 01.
                      EXPECT_TRUE(child<QCheckBox>(p, "Allow 011+XXX Dialing")->isChecked());
                      PageTestBench::click(child<QCheckBox>(p, "Allow N11 Dialing"));
                    },
                    {"3511", "3512"}, domestic("0000", "00", "0101")},
        OptionsCase{"LevelThreeIsEntryTwo", "US", 3, {{"3511", "01", "01"}},
                    [](ZVKPage* p) {
                      // Level 3 is read from entry 0002. The dial pad flag comes only from the
                      // stored data and must survive the save, while the click sets the first of
                      // the four flags.
                      EXPECT_TRUE(child<QCheckBox>(p, "ActiveDialPad")->isChecked());
                      PageTestBench::click(child<QCheckBox>(p, "Allow 0+XXX Dialing"));
                    },
                    {"3511", "3512"}, domestic("0002", "01", "1000")},
        OptionsCase{"LevelSevenIsEntrySix", "US", 7, {},
                    [](ZVKPage* p) { PageTestBench::click(child<QCheckBox>(p, "ActiveDialPad")); },
                    {"3511", "3512"}, domestic("0006", "01", "0000")},
        OptionsCase{"InternationalRowsAreActionAndOffset", "Int'l", 1,
                    {{"3513", "01", "0105"}, {"3513", "0a", "03"}},
                    [](ZVKPage* p) {
                      // Row 1 holds 0105: action 01 is Allow, offset 5. Digit 0 is the tenth row,
                      // field 0a, and its single byte 03 sets just the action, Table-B.
                      EXPECT_EQ(child<QComboBox>(p, "Action1")->currentText(), "Allow");
                      EXPECT_EQ(child<QLineEdit>(p, "Offset1")->text(), "5");
                      EXPECT_EQ(child<QComboBox>(p, "Action0")->currentText(), "Table-B");
                      PageTestBench::choose(child<QComboBox>(p, "Action2"), "Table-A");
                      PageTestBench::typeInto(child<QLineEdit>(p, "Offset2"), "9");
                      // An emptied offset is saved as 00, so row 1 goes from 0105 to 0100. The
                      // tenth row, loaded from one byte, is written with both bytes as 0300.
                      PageTestBench::typeInto(child<QLineEdit>(p, "Offset1"), "");
                    },
                    {"3511", "3513"},
                    international("0000", "00", {"0100", "0209", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0300"})}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST_F(LinesTollRestrictionTest, TypeTitlesTheTablesAndSwapsThePanel) {
  test::shoot(options, "LinesTollRestrictOptionsPageUS");
  EXPECT_EQ(titles(), (QStringList{"Options", "1010+XXX", "1+XXX", "1+XXXXXX", "XXX", "XXXXXX"}));
  EXPECT_NE(options->findChild<QCheckBox*>("Allow N11 Dialing"), nullptr);
  chooseType("Int'l");
  EXPECT_EQ(titles(), (QStringList{"Options", "Local XXX", "TBL-A XXX", "TBL-A XXXXXX", "TBL-B XXX", "TBL-B XXXXXX"}));
  EXPECT_EQ(options->findChild<QCheckBox*>("Allow N11 Dialing"), nullptr);
  EXPECT_NE(options->findChild<QComboBox*>("Action0"), nullptr);
  // The count shows that the panel was swapped and not added to: one action box for each of the
  // ten digits and no other combo box on the page.
  EXPECT_EQ(options->findChildren<QComboBox*>().size(), 10);
  test::shoot(options, "LinesTollRestrictOptionsPageIntl");
  // A type loaded from the system is followed too.
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"3501"}, R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Toll Restriction" length="1">)"
                           R"(<Prog-item name="3501" length="1"><Prog-entry name="0000" length="2"><Prog-data name="01" length="1">01</Prog-data>)"
                           R"(<Prog-data name="02" length="8">3931310000000000</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)"));
  bench.settle();
  // The value 01 in field 01 of 3501 selects US. It arrived as data and not through the bar, yet
  // titles and panel change just the same.
  EXPECT_EQ(set->getTollRestType(), "US");
  EXPECT_EQ(titles().at(1), "1010+XXX");
  EXPECT_NE(options->findChild<QCheckBox*>("Allow N11 Dialing"), nullptr);
}

TEST_F(LinesTollRestrictionTest, TypeChangeWithPendingEditsSavesThemFirstAndLoadsTheNewPanel) {
  // Both rows are stored while the domestic panel is on show, so nothing on the page knows them
  // yet. They are what the new panel has to pick up when the type changes.
  setFields(bench, {{"3513", "01", "0105"}, {"3513", "05", "0207"}});
  PageTestBench::click(child<QCheckBox>(options, "Allow N11 Dialing"));
  ASSERT_TRUE(options->isModified());
  bench.clearFragments();
  chooseType("Int'l");
  // The domestic edit was written under its own program before the panel went.
  EXPECT_TRUE(saved("3512").contains(one(4, "01"))) << saved("3512").toStdString();
  EXPECT_EQ(bench.fieldHex("3512", "0000", "04"), "01");
  EXPECT_FALSE(options->isModified());
  // The new panel shows the stored program, so a later save writes it back unchanged.
  EXPECT_EQ(child<QComboBox>(options, "Action5")->currentText(), "Table-A");
  EXPECT_EQ(child<QLineEdit>(options, "Offset5")->text(), "7");
  // This edit touches only the dial pad, but the save writes the ten rows as well. Had the new
  // panel come up without loading them, the stored 0105 and 0207 would not survive it.
  PageTestBench::click(child<QCheckBox>(options, "ActiveDialPad"));
  ASSERT_TRUE(options->saveValues());
  EXPECT_EQ(bench.fieldHex("3513", "0000", "01"), "0105");
  EXPECT_EQ(bench.fieldHex("3513", "0000", "05"), "0207");
  EXPECT_EQ(bench.fieldHex("3511", "0000", "01"), "01");
}

TEST_F(LinesTollRestrictionTest, OptionsLoadEdges) {
  chooseType("Int'l");
  // Gives row 3 an offset of 4 first, so that the short value loaded next has an earlier offset to
  // leave in place.
  setFields(bench, {{"3513", "03", "0204"}});
  options->loadAllValues();
  ASSERT_EQ(child<QLineEdit>(options, "Offset3")->text(), "4");
  test::LogCapture log;
  // One byte sets the action and leaves the offset; an unknown action reads as Deny.
  setFields(bench, {{"3513", "03", "01"}, {"3513", "04", "0906"}});
  ZVKProgEntryPtr padEntry = bench.app().getProgItem("3511")->getProgEntry("0000");
  // An entry without fields is reported in the log, and the load goes on with the rest of the
  // options.
  padEntry->clearDataFields();
  options->loadAllValues();
  EXPECT_EQ(child<QComboBox>(options, "Action3")->currentText(), "Allow");
  EXPECT_EQ(child<QLineEdit>(options, "Offset3")->text(), "4");
  EXPECT_EQ(child<QComboBox>(options, "Action4")->currentText(), "Deny");
  EXPECT_EQ(child<QLineEdit>(options, "Offset4")->text(), "");
  EXPECT_TRUE(log.contains("ProgItem 3511:  not enough data fields"));
  EXPECT_FALSE(options->isModified());
  // A load while edits are pending changes nothing.
  PageTestBench::choose(child<QComboBox>(options, "Action3"), "Table-B");
  setFields(bench, {{"3513", "03", "0000"}});
  options->loadAllValues();
  EXPECT_EQ(child<QComboBox>(options, "Action3")->currentText(), "Table-B");
}

TEST_F(LinesTollRestrictionTest, AnEditOfAnotherControlSavesAStoredValueTheOptionsCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* type;
    const char* prog;
    const char* field;
    const char* held;
  };
  // The US cases first: the type is chosen once for each.
  const Case cases[] = {
      {"active dial pad flag 02", "US", "3511", "01", "02"},
      {"allow 0+XXX flag ff", "US", "3512", "01", "ff"},
      {"international action past the list", "Int'l", "3513", "04", "0906"},
      {"international action past the list, no offset", "Int'l", "3513", "05", "07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool us = QLatin1String(c.type) == QLatin1String("US");
    if (set->getTollRestType() != QLatin1String(c.type)) chooseType(c.type);
    // The old value is put back at the end of each round, so an odd value from one case is not
    // part of the next.
    const QString before = bench.fieldHex(c.prog, "0000", c.field);
    setField(bench, c.prog, "0000", c.field, c.held);
    options->loadAllValues();
    ASSERT_FALSE(options->isModified());
    // The edit has to be a real change to a control other than the one under test, or there would
    // be nothing to save. The N11 click flips its box each time. Action1 is given Table-B unless
    // it has it already: the first international case picks Table-B, and the second, which finds
    // it saved, picks Allow.
    if (us)
      PageTestBench::click(child<QCheckBox>(options, "Allow N11 Dialing"));
    else
      PageTestBench::choose(child<QComboBox>(options, "Action1"),
                            child<QComboBox>(options, "Action1")->currentText() == "Table-B" ? "Allow" : "Table-B");
    ASSERT_TRUE(options->saveValues());
    // The bytes come back exactly as held. 0906 is not turned into the Deny that the page shows,
    // and the single byte 07 is not widened to two.
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    setField(bench, c.prog, "0000", c.field, before);
  }
  // A row the user does change writes the choice.
  setField(bench, "3513", "0000", "04", "0906");
  options->loadAllValues();
  PageTestBench::choose(child<QComboBox>(options, "Action4"), "Allow");
  ASSERT_TRUE(options->saveValues());
  // Action 09 is replaced by the chosen 01. The offset was shown as empty, so it is saved as 00
  // and the earlier 06 is gone.
  EXPECT_EQ(bench.fieldHex("3513", "0000", "04").toStdString(), "0100");
}

TEST_F(LinesTollRestrictionTest, LevelsOutsideOneToSevenAreRefused) {
  chooseLevel(4);
  ASSERT_EQ(options->entryNumber(), "0003");
  test::LogCapture log;
  // Level 8 is refused as a whole: the pages stay on entry 0003, and the bar is set back to 4 so
  // that it does not show a level the pages are not on.
  chooseLevel(8);
  EXPECT_EQ(options->entryNumber(), "0003");
  EXPECT_EQ(set->pageAt(3)->entryNumber(), "0003");
  EXPECT_EQ(bar()->getTollLevelIndex(), 4);
  EXPECT_TRUE(log.contains("Toll level out of range: 8"));
}

TEST_F(LinesTollRestrictionTest, OptionsDefaultImportsTheLevelWithTheType) {
  chooseLevel(2);
  setFields(bench, {{"3511", "01", "01"}, {"3512", "01", "01"}}, "0001");
  // The fields were set while level 2 was already on show. Going to level 1 and back makes the
  // page load them, which the ticked box confirms.
  chooseLevel(1);
  chooseLevel(2);
  ASSERT_TRUE(child<QCheckBox>(options, "ActiveDialPad")->isChecked());
  // Leaves an unsaved edit in place when Default is pressed. Default must drop it, and the page
  // ends up unmodified with the imported values.
  PageTestBench::click(child<QCheckBox>(options, "Allow 101X Dialing"));
  bench.answerQuestions(true);
  press("DefaultBtn");
  bench.settle();
  EXPECT_EQ(bench.fieldHex("3511", "0001", "01"), "00");
  EXPECT_EQ(bench.fieldHex("3512", "0001", "01"), "00");
  EXPECT_FALSE(child<QCheckBox>(options, "ActiveDialPad")->isChecked());
  EXPECT_FALSE(options->isModified());
}

// A set first shown on a dial table builds that table alone; the options page and the other
// tables, built when their tabs are first picked, show the level and the type chosen meanwhile.
TEST(LinesTollRestrictionLateTest, PagesBuiltLaterShowTheLevelAndTypeChosenMeanwhile) {
  PageTestBench bench;
  auto* table = bench.showPage<LinesTollRestrictDialPage>("Toll Restriction", "XXX");
  ASSERT_NE(table, nullptr);
  auto* set = qobject_cast<LinesTollRestrictionTabbedPane*>(table->tabSet());
  ASSERT_NE(set, nullptr);
  // The tab set hands out its pages before they are built, so the level and type chosen next must
  // reach a page that has no controls yet.
  auto* options = qobject_cast<LinesTollRestrictOptionsPage*>(set->pageAt(0));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->isBuilt());
  EXPECT_FALSE(set->pageAt(1)->isBuilt());
  setFields(bench, {{"3513", "05", "0207"}, {"3522", "01", "393131"}}, "0002");
  ZVKActionArea* bar = bench.area().getActionArea();
  ASSERT_TRUE(PageTestBench::choose(bar->tollTypeBox(), QStringLiteral("Int'l")));
  EXPECT_EQ(set->tabText(4), "TBL-B XXX");
  // The same steps as chooseLevel() in the fixture, which this test does without because the
  // fixture would show, and so build, the options page first.
  bar->setTollLevelIndex(3);
  bar->setCommand(QStringLiteral("None"));
  set->stateChanged(ChangeEvent(bar));
  EXPECT_EQ(table->entryNumber(), "0002");
  PageTestBench::selectTab(set, 0);
  ASSERT_TRUE(options->isBuilt());
  EXPECT_EQ(options->entryNumber(), "0002");
  EXPECT_EQ(options->findChild<QCheckBox*>("Allow N11 Dialing"), nullptr);
  EXPECT_EQ(child<QComboBox>(options, "Action5")->currentText(), "Table-A");
  EXPECT_EQ(child<QLineEdit>(options, "Offset5")->text(), "7");
  PageTestBench::selectTab(set, 1);
  auto* local = qobject_cast<LinesTollRestrictDialPage*>(set->getSelectedPage());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->codes().at(0), "911");
  EXPECT_FALSE(options->isModified());
  EXPECT_FALSE(local->isModified());
}

// ---------------------------------------------------------------- dial tables

TEST_F(LinesTollRestrictionTest, DialTableWritesCodesAtTheirWidth) {
  // Covers both code widths: tab 1 takes three characters and tab 5 takes six. The program number
  // follows from the tab: tab 1 gives 3521 for the choice and 3522 for the codes, tab 5 gives 3561
  // and 3562.
  for (int tab : {1, 5}) {
    SCOPED_TRACE(tab);
    LinesTollRestrictDialPage* page = dialTab(tab);
    ASSERT_NE(page, nullptr);
    bench.clearFragments();
    PageTestBench::choose(child<QComboBox>(page, "AllowDeny"), "Allow");
    const QString code = tab == 1 ? QStringLiteral("411") : QStringLiteral("1*2#34");  // tab 5: six digits
    // Code places count from one, and the code is typed into the second with the first left empty.
    // The expected fragment has it in field 01, so the save closes the gap.
    PageTestBench::typeInto(page->codeField(2), code);
    PageTestBench::selectTab(set, 0);
    const QString prog = QStringLiteral("35%1").arg(tab + 1);
    const int width = tab == 1 ? 3 : 6;
    QString codes = head(prog + u'2', QStringLiteral("0000"), "60") +
                    one(1, ZVKMsg::ascii2hex(code, width), tab == 1 ? "3" : "6");
    // All 96 fields are written, the empty ones as zeros of the full code width.
    for (int n = 2; n <= 96; ++n) codes += one(n, zeros(width), tab == 1 ? "3" : "6");
    EXPECT_TRUE(bench.lastFragmentIs((QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)"
                                                     R"(<Prog-group name="Toll Restriction" length="2">)") +
                                      head(prog + u'1', QStringLiteral("0000"), "1") + one(1, "01") + kTail + codes + kTail +
                                      QStringLiteral("</Prog-group></Data-file>"))
                                         .toUtf8()));
    EXPECT_EQ(bench.fragments().last().programs, (QStringList{prog + u'1', prog + u'2'}));
  }
  EXPECT_EQ(ZVKMsg::ascii2hex("411", 3), "343131");
}

TEST_F(LinesTollRestrictionTest, DialTableRefusesWrongLengthsAndDuplicates) {
  LinesTollRestrictDialPage* page = dialTab(1);
  test::shoot(page, "LinesTollRestrictDialPage");
  // A code must have the full width of its table. The length is checked when the field is left,
  // and the focus comes back to it.
  PageTestBench::typeInto(page->codeField(1), "12");
  PageTestBench::tabAway(page->codeField(1));
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("fixed length required of 3 characters."))
      << bench.errorBoxes().last().toStdString();
  EXPECT_TRUE(page->codeField(1)->hasFocus());
  PageTestBench::typeInto(page->codeField(1), "900");
  PageTestBench::typeInto(page->codeField(2), "911");
  // The repeat of 900 is found only when the page is saved. The save then fails, no fragment is
  // written and the tab change is undone. The message names the first place with the code, counted
  // from one, while the focus goes to the repeat in place 3.
  PageTestBench::typeInto(page->codeField(3), "900");
  bench.clearFragments();
  PageTestBench::selectTab(set, 0);
  EXPECT_EQ(set->currentIndex(), 1) << "the user stays on the table that did not save";
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_EQ(bench.errorBoxes().last(), "Error|Duplicate Entry: original in 1");
  EXPECT_TRUE(page->codeField(3)->hasFocus());
  // "#" is a code character; letters are not.
  PageTestBench::typeInto(page->codeField(3), "9#1");
  EXPECT_EQ(page->codeField(3)->text(), "9#1");
  PageTestBench::typeInto(page->codeField(4), "9a");
  EXPECT_EQ(page->codeField(4)->text(), "9");
  // The single 9 is not a full code of three, so the place is emptied again.
  PageTestBench::typeInto(page->codeField(4), "");
}

TEST_F(LinesTollRestrictionTest, DialTableCommandsAskThenPackSortAndClear) {
  LinesTollRestrictDialPage* page = dialTab(2);
  setFields(bench, {{"3532", "01", "000000"}, {"3532", "02", "343536"}, {"3532", "03", "300000"}, {"3532", "04", "313233"}});
  // The codes were set after the table had been loaded, so the level is changed and changed back
  // to load them. All zeros show as an empty place, and 300000 shows as the one character 0, since
  // the zero bytes end the text.
  chooseLevel(2);
  chooseLevel(1);
  ASSERT_EQ(page->codes().mid(0, 4), (QStringList{"", "456", "0", "123"}));
  bench.answerQuestions(false);
  press("PackBtn");
  EXPECT_EQ(page->codes().at(1), "456");
  bench.answerQuestions(true);
  // Pack keeps the order of the full codes, 456 before 123, and drops the 0 along with the empty
  // first place. Two of the 96 places remain filled, which leaves 94 empty.
  press("PackBtn");
  EXPECT_EQ(page->codes().mid(0, 3), (QStringList{"456", "123", ""}));
  EXPECT_EQ(page->codes().count(""), 94);
  EXPECT_EQ(bench.questions().last(), "Action Not Undoable|This action is not undoable.  All undo history will be lost.  Continue?");
  EXPECT_TRUE(page->isModified());
  press("SortBtn");
  EXPECT_EQ(page->codes().mid(0, 3), (QStringList{"123", "456", ""}));
  // A code that repeats after Sort is reported at once.
  PageTestBench::typeInto(page->codeField(3), "123");
  press("SortBtn");
  EXPECT_EQ(bench.errorBoxes().last(), "Error|Duplicate Entry: original in 1");
  press("ClearBtn");
  EXPECT_EQ(page->codes().count(""), 96);
  EXPECT_EQ(bar()->getCommand(), "None");
}

TEST_F(LinesTollRestrictionTest, ShortCodeEntryEmptiesTheRest) {
  LinesTollRestrictDialPage* page = dialTab(1);
  setFields(bench, {{"3522", "06", "393939"}});
  chooseLevel(2);
  chooseLevel(1);
  ASSERT_EQ(page->codes().at(5), "999");
  ZVKProgEntryPtr entry = bench.app().getProgItem("3522")->getProgEntry("0000");
  // Leaves the entry with five fields in place of 96, holding 101 to 105. The load must take these
  // and show the other 91 places as empty, the earlier 999 in place 6 included.
  entry->clearDataFields();
  for (int n = 1; n <= 5; ++n) setField(bench, "3522", "0000", ZVKMsg::int2hex2(n), ZVKMsg::ascii2hex(QString::number(100 + n), 3));
  chooseLevel(2);
  chooseLevel(1);
  EXPECT_EQ(page->codes().mid(0, 6), (QStringList{"101", "102", "103", "104", "105", ""}));
  EXPECT_EQ(page->codes().count(""), 91);
}

TEST_F(LinesTollRestrictionTest, DialDefaultTakesTheChoiceAndEmptiesTheTable) {
  LinesTollRestrictDialPage* page = dialTab(3);
  // Entry 0004 is level 5. The fields are set before the level is chosen, so the switch loads
  // them.
  setFields(bench, {{"3541", "01", "01"}, {"3542", "01", "313233343536"}}, "0004");
  chooseLevel(5);
  ASSERT_EQ(child<QComboBox>(page, "AllowDeny")->currentText(), "Allow");
  ASSERT_EQ(page->codes().at(0), "123456");
  bench.answerQuestions(true);
  press("DefaultBtn");
  bench.settle();
  // Default writes the allow or deny choice to the configuration at once, but only empties the
  // codes on the page. The page therefore stays modified, unlike the options page after its
  // Default, and the stored code becomes zeros when the tab is left.
  EXPECT_EQ(bench.fieldHex("3541", "0004", "01"), "00");
  EXPECT_EQ(child<QComboBox>(page, "AllowDeny")->currentText(), "Deny");
  EXPECT_EQ(page->codes().count(""), 96);
  EXPECT_TRUE(page->isModified()) << "leaving saves the empty table";
  bench.clearFragments();
  PageTestBench::selectTab(set, 0);
  EXPECT_EQ(bench.fieldHex("3542", "0004", "01"), zeros(6));
}

// An allow or deny code past the list leaves the box as the level shown before left it and
// goes back as it was held when a code of the table is typed; a choice is written as chosen.
TEST_F(LinesTollRestrictionTest, AnEditOfACodeSavesAnAllowOrDenyTheDialTableCannotShowAsItWasHeld) {
  LinesTollRestrictDialPage* page = dialTab(1);
  ASSERT_NE(page, nullptr);
  // Level 2 holds 01, which is Allow. Showing it first in each round gives the box a known text
  // that differs from what level 1 holds.
  setField(bench, "3521", "0001", "01", "01");
  const char* const codes[] = {"411", "511"};
  int n = 0;
  for (const char* held : {"02", "ff"}) {
    SCOPED_TRACE(held);
    setField(bench, "3521", "0000", "01", held);
    chooseLevel(2);
    ASSERT_EQ(child<QComboBox>(page, "AllowDeny")->currentText(), "Allow");
    // Neither 02 nor ff is in the list, so the box keeps showing Allow from level 2. Saving what
    // the box shows would write 01 over the held value.
    chooseLevel(1);
    ASSERT_FALSE(page->isModified());
    // Each round types another code, because the first one is saved and comes back in the second
    // round. The index moves on here, so the check after the save looks at n - 1.
    PageTestBench::typeInto(page->codeField(1), QString::fromLatin1(codes[n++]));
    PageTestBench::selectTab(set, 0);
    EXPECT_EQ(bench.fieldHex("3521", "0000", "01").toStdString(), held);
    EXPECT_EQ(bench.fieldHex("3522", "0000", "01"), ZVKMsg::ascii2hex(QString::fromLatin1(codes[n - 1]), 3))
        << "the edit is saved";
    EXPECT_EQ(bench.fieldHex("3521", "0001", "01"), "01") << "the level shown before keeps its own";
    // The tab was left in order to save, so the table is picked again for the next round and for
    // the choice after the loop.
    page = dialTab(1);
  }
  // Once the user picks a value, the held ff no longer counts and Deny is saved as 00.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "AllowDeny"), "Deny"));
  PageTestBench::selectTab(set, 0);
  EXPECT_EQ(bench.fieldHex("3521", "0000", "01"), "00");
}

}  // namespace
}  // namespace zvk
