// The caller-ID tab set on the page test bench: the set-up page (log sizes, callback route
// and options) and the three code tables, loaded from the configuration, edited through the
// widgets and compared with golden fragments.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/ViewTestSupport.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/callerid/LinesCallerIDCodesPage.h"
#include "view/panes/lines/callerid/LinesCallerIDSetupPage.h"

namespace zvk {
namespace {

using test::child;
using test::FieldList;
using test::itemOf;
using test::PageTestBench;
using test::setFields;

// Closes the item that head() opens. The golden items for these pages are built as head, then
// fields in ascending order, then this tail.
const QString kTail = test::itemTail();
// Opens an item with its single entry "0000". The length is hexadecimal text, so a table of 96
// fields passes "60" and one of 16 passes "10".
QString head(const QString& prog, const char* length) {
  return test::itemHead(prog, QStringLiteral("0000"), QLatin1String(length));
}
// The length counts the bytes of the field, not its hex digits: route() passes "2" for the four
// digits "010c".
QString one(int field, const QString& hex, const char* length = "1") {
  return test::fieldElement(field, hex, QLatin1String(length));
}
// The group length is the number of items inside: "3" for the set-up page, "1" for a code table.
// It is filled in before the items are appended, so arg() does not search the items for place
// markers.
QString fragment(const char* groupLength, const QString& items) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Caller ID" length="%1">)")
             .arg(QLatin1String(groupLength)) +
         items + QStringLiteral("</Prog-group></Data-file>");
}

// Shared by the set-up and code table tests. The page pointer stays null until show() has run, so
// reload(), leave(), press() and field() may be called only after it.
class LinesCallerIDTest : public ::testing::Test {
 protected:
  // A failed assertion here leaves show() but not the test that called it, so the test body would
  // go on with a null page.
  void show(const char* tab) {
    page = bench.navigate("Caller ID", QString::fromLatin1(tab));
    ASSERT_NE(page, nullptr);
  }
  // Shows the stored values again, as an arriving item does.
  void reload() {
    // Needed when a test changes the configuration after show(): the widgets hold what was loaded
    // before. Going through the page's own program numbers reloads the three set-up programs or
    // the one code table alike.
    for (const QString& prog : page->getProgNums()) page->invokeLoadValues(bench.app().getProgItem(prog));
  }
  // Moves to the second tab from the first, and to the first from elsewhere, so the selection
  // really changes. That change makes the page save, or keeps the user in place if the save is
  // refused.
  void leave() { PageTestBench::selectTab(page->tabSet(), page->tabSet()->currentIndex() == 0 ? 1 : 0); }
  // Hands the command to the tab set directly, without a mouse click. The command must be set on
  // the bar first, as the event carries just the bar. Commands that ask a question need
  // bench.answerQuestions() beforehand.
  void press(const char* command) {
    ZVKActionArea* bar = bench.area().getActionArea();
    bar->setCommand(QString::fromLatin1(command));
    page->tabSet()->stateChanged(ChangeEvent(bar));
  }
  QLineEdit* field(const char* name) { return child<QLineEdit>(page, QString::fromLatin1(name)); }
  PageTestBench bench;
  ZVKPage* page = nullptr;
};

// ---------------------------------------------------------------- set-up page

struct SetupCase {
  // One round of load, edit and save. The fields go into the configuration before the page is
  // shown, and act must leave the page modified or the test stops.
  const char* name;
  FieldList fields;
  std::function<void(ZVKPage*)> act;
  // The three programs are compared in every case, so an edit of one also proves that the other
  // two go out unchanged.
  QString golden3701, golden3711, golden3712;
};

class LinesCallerIDSetupPageCases : public LinesCallerIDTest, public ::testing::WithParamInterface<SetupCase> {};

// Positions without a value count as "00", so logSizes({}) is eight zero sizes and a case lists
// values just up to the last one it needs.
QString logSizes(const QStringList& hex) {
  QString out = head("3701", "8");
  for (int n = 1; n <= 8; ++n) out += one(n, hex.value(n - 1, "00"));
  return out + kTail;
}
QString route(const char* hex) { return head("3711", "1") + one(1, QLatin1String(hex), "2") + kTail; }
// The field names run from 2 to 4 while the entry length is 3, the count of fields written. Field
// 1 of the program is left out even when the configuration holds it.
QString options(const char* ten, const char* type, const char* use) {
  return head("3712", "3") + one(2, QLatin1String(ten)) + one(3, QLatin1String(type)) + one(4, QLatin1String(use)) + kTail;
}

// The values are stored before show(), so the first load already sees them. The check for an
// unmodified page proves that loading does not count as an edit, and leave() then triggers the
// save under test.
TEST_P(LinesCallerIDSetupPageCases, WritesTheGoldenFragment) {
  const SetupCase& c = GetParam();
  setFields(bench, c.fields);
  show("Setup");
  ASSERT_FALSE(page->isModified());
  c.act(page);
  ASSERT_TRUE(page->isModified());
  leave();
  ASSERT_EQ(bench.fragments().size(), 1);
  // The page hands over its three programs in one fragment and in this order, whichever of them
  // was edited.
  EXPECT_EQ(bench.fragments().last().programs, (QStringList{"3701", "3711", "3712"}));
  EXPECT_TRUE(bench.lastFragmentIs(fragment("3", c.golden3701 + c.golden3711 + c.golden3712).toUtf8()));
}

// The last argument names each test after its case. GoogleTest requires these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesCallerIDSetupPageCases,
    ::testing::Values(
        SetupCase{"LineTwelveIs010c", {},
                  [](ZVKPage* p) {
                    // With no route stored both number fields start disabled. Choosing "Line"
                    // enables the line field and presets it to 1. Typing 12 over it gives type 01
                    // and number 0c.
                    auto* line = child<QLineEdit>(p, "CallbackLine");
                    auto* group = child<QLineEdit>(p, "CallbackGroup");
                    EXPECT_FALSE(line->isEnabled());
                    PageTestBench::choose(child<QComboBox>(p, "RouteType"), "Line");
                    EXPECT_TRUE(line->isEnabled());
                    EXPECT_EQ(line->text(), "1");
                    EXPECT_FALSE(group->isEnabled());
                    PageTestBench::typeInto(line, "12");
                  },
                  logSizes({}), route("010c"), options("00", "00", "00")},
        SetupCase{"LineGroupNinetyEightIs0262", {{"3711", "01", "0105"}},
                  [](ZVKPage* p) {
                    EXPECT_EQ(child<QLineEdit>(p, "CallbackLine")->text(), "5");
                    PageTestBench::choose(child<QComboBox>(p, "RouteType"), "Line Group");
                    EXPECT_EQ(child<QLineEdit>(p, "CallbackGroup")->text(), "90");
                    EXPECT_EQ(child<QLineEdit>(p, "CallbackLine")->text(), "");
                    EXPECT_FALSE(child<QLineEdit>(p, "CallbackLine")->isEnabled());
                    PageTestBench::typeInto(child<QLineEdit>(p, "CallbackGroup"), "98");
                  },
                  logSizes({}), route("0262"), options("00", "00", "00")},
        SetupCase{"UndefinedIs0000", {{"3711", "01", "025a"}},
                  [](ZVKPage* p) {
                    // In 025a the type is 02 and the group is hex 5a, which is 90. "Undefined"
                    // clears the number as well as the type, so both bytes are written as zero.
                    EXPECT_EQ(child<QComboBox>(p, "RouteType")->currentText(), "Line Group");
                    EXPECT_EQ(child<QLineEdit>(p, "CallbackGroup")->text(), "90");
                    EXPECT_FALSE(child<QLineEdit>(p, "CallbackLine")->isEnabled());
                    PageTestBench::choose(child<QComboBox>(p, "RouteType"), "Undefined");
                    EXPECT_EQ(child<QLineEdit>(p, "CallbackGroup")->text(), "");
                    EXPECT_FALSE(child<QLineEdit>(p, "CallbackGroup")->isEnabled());
                  },
                  logSizes({}), route("0000"), options("00", "00", "00")},
        SetupCase{"LogSizesAreOneByteEachAndEmptyIsZero", {{"3701", "03", "07"}},
                  [](ZVKPage* p) {
                    // 99 is written as hex 63 in field 8. Field 3 was loaded as 7 and then
                    // emptied, and an empty size is saved as 00, not left at its stored value.
                    EXPECT_EQ(child<QLineEdit>(p, "LogSize3")->text(), "7");
                    EXPECT_EQ(child<QLineEdit>(p, "LogSize1")->text(), "0");
                    PageTestBench::typeInto(child<QLineEdit>(p, "LogSize8"), "99");
                    PageTestBench::typeInto(child<QLineEdit>(p, "LogSize3"), "");
                  },
                  logSizes({"00", "00", "00", "00", "00", "00", "00", "63"}), route("0000"), options("00", "00", "00")},
        SetupCase{"OptionsWriteFieldsTwoToFourOnly",
                  {{"3712", "01", "05"}, {"3712", "02", "01"}, {"3712", "03", "01"}, {"3712", "04", "00"}},
                  [](ZVKPage* p) {
                    // Field 01 holds 05 here, yet the golden item starts at field 02. The click
                    // turns field 04 from 00 to 01 while the two other options go back as loaded.
                    EXPECT_TRUE(child<QCheckBox>(p, "TenDigitLocalCalls")->isChecked());
                    EXPECT_EQ(child<QComboBox>(p, "ExceptionType")->currentText(), "Toll");
                    EXPECT_FALSE(child<QCheckBox>(p, "UseCIDTables")->isChecked());
                    PageTestBench::click(child<QCheckBox>(p, "UseCIDTables"));
                  },
                  logSizes({}), route("0000"), options("01", "01", "01")}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST_F(LinesCallerIDTest, GreyingAndRestoringKeepsTheCallbackLine) {
  setFields(bench, {{"3711", "01", "0105"}});
  show("Setup");
  test::shoot(page, "LinesCallerIDSetupPage");
  auto* line = field("CallbackLine");
  ASSERT_EQ(line->text(), "5");
  page->enablePage(false);
  EXPECT_FALSE(line->isEnabled());
  EXPECT_FALSE(child<QComboBox>(page, "RouteType")->isEnabled());
  page->enablePage(true);
  EXPECT_TRUE(line->isEnabled());
  EXPECT_FALSE(field("CallbackGroup")->isEnabled());
  EXPECT_EQ(line->text(), "5");
  EXPECT_FALSE(page->isModified());
  // An unmodified page hands over no fragment, so an unrelated box is clicked to make the save
  // write. The route in that fragment must still be 0105.
  PageTestBench::click(child<QCheckBox>(page, "UseCIDTables"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(itemOf(bench.lastFragment(), "3711").contains(one(1, "0105", "2")));
}

// The highest line is 16 on the smaller system and 64 on the larger. Both sides of the limit are
// tried: 16 is saved and 17 refused, then 64 and 65.
TEST_F(LinesCallerIDTest, CallbackLineRangeFollowsTheSystemType) {
  for (const char* type : {"ZVK-40", "ZVK-80/160"}) {
    SCOPED_TRACE(type);
    PageTestBench small(QString::fromLatin1(type));
    auto* setup = small.showPage<LinesCallerIDSetupPage>("Caller ID", "Setup");
    ASSERT_NE(setup, nullptr);
    const int max = QLatin1String(type) == QLatin1String("ZVK-40") ? 16 : 64;
    EXPECT_EQ(setup->maxLineValue(), max);
    PageTestBench::choose(child<QComboBox>(setup, "RouteType"), "Line");
    auto* line = child<QLineEdit>(setup, "CallbackLine");
    PageTestBench::typeInto(line, QString::number(max));
    EXPECT_TRUE(setup->saveValues());
    PageTestBench::typeInto(line, QString::number(max + 1));
    // The accepted save above left a fragment behind. Without this the check that the refused save
    // hands over nothing would fail.
    small.clearFragments();
    EXPECT_FALSE(setup->saveValues());
    EXPECT_TRUE(small.fragments().isEmpty());
    PageTestBench::typeInto(line, "1");
  }
}

TEST_F(LinesCallerIDTest, RefusedCallbackKeepsTheUserOnSetup) {
  show("Setup");
  PageTestBench::choose(child<QComboBox>(page, "RouteType"), "Line");
  PageTestBench::typeInto(field("CallbackLine"), "0");
  bench.clearFragments();
  leave();
  EXPECT_EQ(page->tabSet()->currentIndex(), 0);
  EXPECT_TRUE(bench.fragments().isEmpty());
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().startsWith("Error|Callback Line ")) << bench.errorBoxes().last().toStdString();
  PageTestBench::typeInto(field("CallbackLine"), "3");
}

// Ctrl+Z and Ctrl+Y over a route type chosen: the callback fields follow the type put back
// as they follow the user's choice, and the save writes the route the page then shows.
TEST_F(LinesCallerIDTest, UndoingARouteTypeChoiceFollowsTheTypePutBack) {
  setFields(bench, {{"3711", "01", "0105"}});
  show("Setup");
  auto* type = child<QComboBox>(page, "RouteType");
  ASSERT_TRUE(PageTestBench::choose(type, "Line Group"));
  ASSERT_EQ(field("CallbackGroup")->text(), "90");
  ASSERT_FALSE(field("CallbackLine")->isEnabled());
  QLineEdit* logSize = field("LogSize1");
  // The keys go to a log size field and not to the list, so the undo has to work on the history of
  // the whole page.
  logSize->setFocus();
  test::keyClickWithControl(logSize, Qt::Key_Z);
  EXPECT_EQ(type->currentText(), "Line");
  EXPECT_TRUE(field("CallbackLine")->isEnabled());
  EXPECT_FALSE(field("CallbackGroup")->isEnabled());
  // QUndoStack still counts a step after it is undone. If the callback fields recorded their own
  // change while following the type, the count would grow, and the pushed step would discard the
  // redo that Ctrl+Y needs next.
  EXPECT_EQ(page->undoManager()->count(), 1) << "the undo records nothing";
  test::keyClickWithControl(logSize, Qt::Key_Y);
  EXPECT_EQ(type->currentText(), "Line Group");
  EXPECT_FALSE(field("CallbackLine")->isEnabled());
  EXPECT_TRUE(field("CallbackGroup")->isEnabled());
  EXPECT_EQ(field("CallbackGroup")->text(), "90");
  test::keyClickWithControl(logSize, Qt::Key_Z);
  ASSERT_TRUE(page->isModified());
  // The test does not fix which number the undo brings back. It reads the one shown and requires
  // the save to write the same, so screen and configuration cannot drift apart.
  const QString line = field("CallbackLine")->text();
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3711", "0000", "01"), "01" + ZVKMsg::int2hex2(line.toInt()).toLower())
      << "the saved line is the one shown (\"" << line.toStdString() << "\")";
  EXPECT_NE(line.toInt(), 0) << "a line the field's rule refuses";
}

// Opening a list and choosing the entry it already shows changes nothing, so there is nothing
// to undo: Ctrl+Z does not put back the entry shown before the page loaded, which the save
// would then write.
TEST_F(LinesCallerIDTest, ChoosingTheShownEntryAgainLeavesNothingToUndo) {
  setFields(bench, {{"3712", "03", "01"}});
  show("Setup");
  auto* type = child<QComboBox>(page, "ExceptionType");
  ASSERT_EQ(type->currentText(), "Toll");
  QTest::mouseClick(type, Qt::LeftButton);
  ASSERT_TRUE(type->view()->isVisible());
  // Return accepts the entry that is current in the open list, here the "Toll" already shown.
  QTest::keyClick(type->view(), Qt::Key_Return);
  ASSERT_FALSE(type->view()->isVisible());
  EXPECT_EQ(page->undoManager()->count(), 0);
  QLineEdit* logSize = field("LogSize1");
  logSize->setFocus();
  test::keyClickWithControl(logSize, Qt::Key_Z);
  EXPECT_EQ(type->currentText(), "Toll");
  leave();
  bench.settle();
  EXPECT_EQ(bench.fieldHex("3712", "0000", "03"), "01");
}

// Covers a program without fields, a route type outside the list, and a reload over pending edits.
// The steps build on each other, so their order matters.
TEST_F(LinesCallerIDTest, SetupLoadEdgesAndPendingEdits) {
  show("Setup");
  test::LogCapture log;
  ZVKProgEntryPtr entry = bench.app().getProgItem("3711")->getProgEntry("0000");
  // With its fields gone, program 3711 cannot be loaded. The log sizes must still load, with 0c
  // shown as 12.
  entry->clearDataFields();
  setFields(bench, {{"3701", "02", "0c"}});
  reload();
  EXPECT_TRUE(log.contains("ProgItem 3711:  not enough data fields"));
  EXPECT_EQ(field("LogSize2")->text(), "12");
  // The load that stops early has to lower the count again as a complete one does.
  EXPECT_EQ(page->loadingCount(), 0);
  // A stored type no list entry shows reads as "Undefined" and is logged.
  setFields(bench, {{"3711", "01", "0709"}});
  reload();
  EXPECT_EQ(child<QComboBox>(page, "RouteType")->currentText(), "Undefined");
  EXPECT_FALSE(field("CallbackLine")->isEnabled());
  // Edits outlive a reload.
  PageTestBench::typeInto(field("LogSize2"), "3");
  setFields(bench, {{"3701", "02", "0d"}});
  reload();
  // The reload brought 0d, which is 13, but the page had a pending edit, so the typed 3 stays.
  EXPECT_EQ(field("LogSize2")->text(), "3");
}

// A control can show just the values it knows, so saving what it shows would change a stored byte
// the user did not touch. Each case stores such a value, edits a log size and expects the held
// bytes back exactly.
TEST_F(LinesCallerIDTest, AnEditOfAnotherFieldSavesAStoredValueTheSetupCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"callback route type past the list", "3711", "01", "0709"},
      {"callback route of its type byte alone", "3711", "01", "01"},
      {"10 digit local calls flag 02", "3712", "02", "02"},
      {"HNPA exception type past the list", "3712", "03", "02"},
      {"use CID tables flag ff", "3712", "04", "ff"},
  };
  show("Setup");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = bench.fieldHex(c.prog, "0000", c.field);
    setField(bench, c.prog, "0000", c.field, c.held);
    reload();
    ASSERT_FALSE(page->isModified());
    // Switches between 5 and 6, as the case before has already saved one of them. Typing the
    // number already there would leave the page unmodified.
    PageTestBench::typeInto(field("LogSize1"), field("LogSize1")->text() == "5" ? "6" : "5");
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    EXPECT_EQ(bench.fieldHex("3701", "0000", "01").toInt(nullptr, 16), field("LogSize1")->text().toInt()) << "the edit is saved";
    // Puts the earlier value back so that a case does not load the odd value of the one before it.
    setField(bench, c.prog, "0000", c.field, before);
  }
  // A route type the user does choose, and a callback line the user types, write the choice.
  setField(bench, "3711", "0000", "01", "0709");
  reload();
  PageTestBench::choose(child<QComboBox>(page, "RouteType"), "Line");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3711", "0000", "01").toStdString(), "0101");
  setField(bench, "3711", "0000", "01", "01");
  reload();
  PageTestBench::typeInto(field("CallbackLine"), "12");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3711", "0000", "01").toStdString(), "010c");
}

// The answer must be set before Default is pressed, as the command asks first. Afterwards the
// configuration and the widgets both show the default values, and the page counts as unmodified
// because they were loaded and not typed.
TEST_F(LinesCallerIDTest, SetupDefaultReimportsItsPrograms) {
  setFields(bench, {{"3701", "01", "09"}, {"3711", "01", "0103"}, {"3712", "02", "01"}});
  show("Setup");
  ASSERT_EQ(field("LogSize1")->text(), "9");
  bench.answerQuestions(true);
  press("DefaultBtn");
  bench.settle();
  EXPECT_EQ(bench.fieldHex("3701", "0000", "01"), "00");
  EXPECT_EQ(bench.fieldHex("3711", "0000", "01"), "0000");
  EXPECT_EQ(bench.fieldHex("3712", "0000", "02"), "00");
  EXPECT_EQ(field("LogSize1")->text(), "0");
  EXPECT_EQ(child<QComboBox>(page, "RouteType")->currentText(), "Undefined");
  EXPECT_FALSE(page->isModified());
}

// ---------------------------------------------------------------- code tables

LinesCallerIDCodesPage* codes(ZVKPage* p) { return qobject_cast<LinesCallerIDCodesPage*>(p); }

// Builds a complete code table, with codes beyond the given texts as zero bytes. At width 3, "718"
// becomes 373138 and a missing code 000000. The count must be 16 or 96, as anything but 16 gets
// the length "60".
QString codeItem(const QString& prog, int count, int width, const QStringList& texts) {
  QString out = head(prog, count == 16 ? "10" : "60");
  // Kept in a variable because one() is given a pointer into it on each pass of the loop.
  const QByteArray length = QByteArray::number(width);
  for (int n = 1; n <= count; ++n) out += one(n, ZVKMsg::ascii2hex(texts.value(n - 1), width), length.constData());
  return out + kTail;
}

// Zero bytes load as an empty code. The user fills the third field while the second is empty, and
// the save closes the gap: "212" lands in field 02 and field 03 stays zero.
TEST_F(LinesCallerIDTest, HomeNpaCodesAreThreeBytesEach) {
  setFields(bench, {{"3713", "01", "373138"}, {"3713", "02", "000000"}});
  show("Home NPA");
  test::shoot(page, "LinesCallerIDHomeNPAPage");
  ASSERT_EQ(codes(page)->codes().mid(0, 2), (QStringList{"718", ""}));
  PageTestBench::typeInto(codes(page)->codeField(3), "212");
  leave();
  EXPECT_TRUE(bench.lastFragmentIs(fragment("1", codeItem("3713", 16, 3, {"718", "212"})).toUtf8()));
  EXPECT_EQ(bench.fieldHex("3713", "0000", "02"), "323132");
  EXPECT_EQ(bench.fieldHex("3713", "0000", "03"), "000000");
}

// Six characters fill the width of this table exactly, and both # and * are accepted. Just program
// 3715 is written, not those of the two other code tables.
TEST_F(LinesCallerIDTest, ForeignLocalsPageWritesItsOwnProgram) {
  show("Foreign NPA Locals");
  test::shoot(page, "LinesCallerIDExceptionsPage");
  PageTestBench::typeInto(codes(page)->codeField(1), "#12*34");
  leave();
  EXPECT_EQ(bench.fragments().last().programs, QStringList{"3715"});
  EXPECT_TRUE(bench.lastFragmentIs(fragment("1", codeItem("3715", 96, 6, {"#12*34"})).toUtf8()));
}

// The home table takes digits alone, so the # is dropped and "2" remains, which is then too short
// for its fixed length of 3. The exceptions table takes # and up to six characters.
TEST_F(LinesCallerIDTest, CharactersAndLengthsFollowEachTable) {
  show("Home NPA");
  QLineEdit* home = codes(page)->codeField(1);
  PageTestBench::typeInto(home, "2#");
  bench.settle();
  EXPECT_EQ(home->text(), "2");
  PageTestBench::tabAway(home);
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("fixed length required of 3 characters.")) << bench.errorBoxes().last().toStdString();
  // An empty code is allowed where a single digit is not, so the field is cleared before moving to
  // the next table.
  PageTestBench::typeInto(home, "");
  show("HNPA Exceptions");
  QLineEdit* exception = codes(page)->codeField(1);
  PageTestBench::typeInto(exception, "5#1#22");
  EXPECT_EQ(exception->text(), "5#1#22");
}

TEST_F(LinesCallerIDTest, PackSortAndClearAskFirst) {
  setFields(bench, {{"3713", "01", "333134"}, {"3713", "02", "000000"}, {"3713", "03", "323132"}, {"3713", "04", "300000"}});
  show("Home NPA");
  bench.answerQuestions(true);
  press("PackBtn");
  // Pack closes the gap but keeps the order, so 314 stays ahead of 212. The stored 300000 loads as
  // the short code "0" and is moved like the others.
  EXPECT_EQ(codes(page)->codes().mid(0, 4), (QStringList{"314", "212", "0", ""}));
  EXPECT_EQ(bench.questions().last(), "Action Not Undoable|This action is not undoable.  All undo history will be lost.  Continue?");
  EXPECT_TRUE(page->isModified());
  ASSERT_TRUE(page->saveValues());

  show("HNPA Exceptions");
  setFields(bench, {{"3714", "01", "352331233232"}, {"3714", "02", "2a31322a3334"}, {"3714", "04", "323023312335"}});
  reload();
  press("SortBtn");
  // The order is that of the character codes: * is 2a, "2" is 32 and "5" is 35. The empty third
  // field goes to the end with the other empty ones.
  EXPECT_EQ(codes(page)->codes().mid(0, 4), (QStringList{"*12*34", "20#1#5", "5#1#22", ""}));
  press("ClearBtn");
  EXPECT_EQ(codes(page)->codes().count(""), 96);
  leave();
  EXPECT_TRUE(bench.lastFragmentIs(fragment("1", codeItem("3714", 96, 6, {})).toUtf8()));
}

// The table has 16 fields and "11" is hexadecimal for 17, one too many. The whole program is then
// passed over, so even the valid new code 999 in field 01 does not replace the 314 shown.
TEST_F(LinesCallerIDTest, OverlongEntryIsLoggedAndLoadsNothing) {
  setFields(bench, {{"3713", "01", "333134"}});
  show("Home NPA");
  test::LogCapture log;
  setFields(bench, {{"3713", "01", "393939"}, {"3713", "11", "000000"}});
  reload();
  EXPECT_TRUE(log.contains("ProgItem 3713 invalid number of data fields"));
  EXPECT_EQ(codes(page)->codeField(1)->text(), "314");
}

// The question is asked and answered with yes, yet both the stored bytes and the shown code stay.
// This differs from the set-up page, where Default resets the programs.
TEST_F(LinesCallerIDTest, DefaultOnACodeTableChangesNothing) {
  setFields(bench, {{"3714", "01", "313233343536"}});
  show("HNPA Exceptions");
  bench.answerQuestions(true);
  press("DefaultBtn");
  bench.settle();
  EXPECT_EQ(bench.questions().last(),
            "Default|Default values will overwrite current values.  This action is not undoable.  Overwrite?");
  EXPECT_EQ(bench.fieldHex("3714", "0000", "01"), "313233343536");
  EXPECT_EQ(codes(page)->codeField(1)->text(), "123456");
}

}  // namespace
}  // namespace zvk
