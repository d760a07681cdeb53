// The routing mailbox page on the page test bench: each type's box set through the widgets
// and written with the name and 4221 when another mailbox is chosen (the other types'
// programs left alone), destinations shown by extension and saved as ports or routing
// mailbox numbers, with and without program 1317, the distribution list's Pack and duplicate
// check, stored values of every box, short entries and Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailNumberingFixture.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Extensions without names: each name is written as eighteen zero bytes.
QByteArray numbering(const char* prog, const QList<int>& extensions) { return test::vm::numberingItem(prog, extensions); }

// The length is put in as given and not worked out from the value, so a caller has to keep the two
// in step: "2" goes with four hex digits such as 0158.
QString data(const char* field, const char* length, const QString& hex) {
  return QStringLiteral(R"(<Prog-data name="%1" length="%2">%3</Prog-data>)").arg(QLatin1String(field), QLatin1String(length), hex);
}

// The page's fragment: the name, 4221 and the type's item (already written out).
QByteArray mailboxFragment(const char* entry, const QByteArray& name, const char* setup, const QString& typeItem) {
  // The setup string is six hex digits cut into the three one-byte fields of 4221: type, user
  // interface and language. "010203" is Routing, Numeric Prompts and Spanish (MEX). The group
  // length stays 4 whatever typeItem holds, also when it is empty for a None mailbox.
  const QString e = QLatin1String(entry);
  const QString s = QLatin1String(setup);
  return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length="1">)"
                         R"(<Prog-item name="1317" length="1"><Prog-entry name="%1" length="1">)")
              .arg(e) +
          data("02", "12", padded(name, 18)) +
          QStringLiteral(R"(</Prog-entry></Prog-item></Prog-group><Prog-group name="Routing Mailboxes" length="4">)"
                         R"(<Prog-item name="4221" length="1"><Prog-entry name="%1" length="2">)")
              .arg(e) +
          data("01", "1", s.mid(0, 2)) + data("02", "1", s.mid(2, 2)) + data("03", "1", s.mid(4, 2)) +
          "</Prog-entry></Prog-item>" + typeItem + "</Prog-group></Data-file>")
      .toUtf8();
}

// One option item: fields "01"... with their lengths and values.
QString optionItem(const char* prog, const char* entry, const char* entryLength,
                   const QList<std::tuple<const char*, const char*, QString>>& fields) {
  // Fields appear in the order of the list, and entryLength is taken as given, not counted from
  // it. The comparison is with a complete fragment, so both must match what the page writes.
  QString out = QStringLiteral(R"(<Prog-item name="%1" length="1"><Prog-entry name="%2" length="%3">)")
                    .arg(QLatin1String(prog), QLatin1String(entry), QLatin1String(entryLength));
  for (const auto& [f, l, v] : fields) out += data(f, l, v);
  return out + "</Prog-entry></Prog-item>";
}

// A distribution list has twenty slots (0014) of two bytes, and slots without a port are written
// as FFFF. Ports 0001 and 0158 fill fields 01 and 02, and fields 03 to 14 are FFFF.
QString membersItem(const char* entry, const QStringList& ports) {
  QList<std::tuple<const char*, const char*, QString>> fields;
  static const char* numbers[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "0a",
                                  "0b", "0c", "0d", "0e", "0f", "10", "11", "12", "13", "14"};
  for (int k = 0; k < 20; ++k) fields.append({numbers[k], "2", ports.value(k, QStringLiteral("FFFF"))});
  return optionItem("4225", entry, "0014", fields);
}

class VoiceMailRoutingMailboxPageTest : public ::testing::Test {
 protected:
  // The tests lean on these numbers in both directions: typing 500 must store port 0158, a stored
  // 0158 must show 500, and 701 is stored as mailbox number 2. Changing an extension here means
  // changing the values expected below.
  void SetUp() override {
    bench.emptyNumbering();
    // Stations 1-4 (ports 0000-0003) are 100-103; department group 1 (port 0158) is 500;
    // routing mailboxes 1-3 are 700-702.
    putConfig(bench, "System Numbering", {"1311", "1315", "1317"},
              numbering("1311", {100, 101, 102, 103}) + numbering("1315", {500}) +
                  numbering("1317", {700, 701, 702}));
  }
  VoiceMailRoutingMailboxPage* show() {
    auto* page = bench.showPage<VoiceMailRoutingMailboxPage>("Routing Mailboxes", "Routing Mailbox");
    EXPECT_NE(page, nullptr);
    return page;
  }
  // These two find a widget by its object name, so renaming one on the page breaks the tests at
  // run time and not when they are compiled.
  QLineEdit* field(VoiceMailRoutingMailboxPage* page, const char* name) { return child<QLineEdit>(page, name); }
  QComboBox* box(VoiceMailRoutingMailboxPage* page, const char* name) { return child<QComboBox>(page, name); }
  PageTestBench bench;
};

// Runs one case for each of the five types. The whole fragment is compared, so a program of
// another type written along with the right one would fail the case.
TEST_F(VoiceMailRoutingMailboxPageTest, EachTypeWritesItsOwnProgram) {
  struct Case {
    const char* what;
    int mailbox;
    std::function<void(VoiceMailRoutingMailboxPage*)> edit;
    QByteArray golden;
  };
  // The lambdas that capture this do so for the fixture's field and box helpers. Entries count
  // from 0, so mailbox 32 is expected under 001f.
  const QList<Case> cases{
      {"None: the name and 4221 only", 1,
       [this](auto* p) { PageTestBench::typeInto(field(p, "Name"), "Main"); },
       mailboxFragment("0000", "Main", "000101", {})},
      {"Routing on mailbox 32", 32,
       [this](auto* p) {
         // The type is chosen before its options are filled in, because option fields can be
         // disabled while another type is chosen, as DialActionTable is under Distribution.
         PageTestBench::choose(p->typeBox(), "Routing");
         PageTestBench::choose(p->userInterfaceBox(), "Numeric Prompts");
         PageTestBench::choose(p->languageBox(), "Spanish (MEX)");
         PageTestBench::typeInto(field(p, "DialActionTable"), "5");
         // Timeouts are stored as one byte in hex: 12 becomes 0c here and 30 becomes 1e in the
         // next field.
         PageTestBench::typeInto(field(p, "RoutingDialingTimeout"), "12");
         PageTestBench::typeInto(field(p, "RoutingSTRFTimeout"), "30");
         PageTestBench::click(child<QCheckBox>(p, "RoutingFaxDetection"));
         // An extension is saved as the two-byte port it belongs to, so 500 becomes 0158.
         PageTestBench::typeInto(field(p, "RoutingFaxTransferExtension"), "500");
         // A mailbox is saved as its one-byte number counted from 1, so 701, the second in program
         // 1317, becomes 02.
         PageTestBench::typeInto(field(p, "PostDialAnncMailbox"), "701");
       },
       mailboxFragment("001f", "", "010203",
                       optionItem("4222", "001f", "5",
                                  {{"01", "1", "05"}, {"02", "1", "0c"}, {"03", "1", "1e"}, {"04", "1", "01"},
                                   {"05", "2", "0158"}, {"06", "1", "02"}}))},
      {"Announcement", 2,
       [this](auto* p) {
         PageTestBench::choose(p->typeBox(), "Announcement");
         PageTestBench::typeInto(field(p, "NumberOfRepeats"), "3");
         // 702 is the third routing mailbox and is written as 03 in the last field; Silent is
         // written as 02.
         PageTestBench::typeInto(field(p, "AnncNextCallRoutingMailbox"), "702");
         PageTestBench::choose(box(p, "HangUpAfterAnnouncement"), "Silent");
       },
       mailboxFragment("0001", "", "020101",
                       optionItem("4223", "0001", "3", {{"01", "1", "03"}, {"02", "1", "02"}, {"03", "1", "03"}}))},
      {"Directory", 3,
       [this](auto* p) {
         PageTestBench::typeInto(field(p, "Name"), "Dir");
         PageTestBench::choose(p->typeBox(), "Directory");
         PageTestBench::typeInto(field(p, "DirectoryList"), "8");
         // The two timeouts take the ends of the byte's range, 0 as 00 and 255 as ff.
         PageTestBench::typeInto(field(p, "DirectoryDialingTimeout"), "0");
         PageTestBench::typeInto(field(p, "DirectorySTRFTimeout"), "255");
         PageTestBench::typeInto(field(p, "MinimumLetters"), "2");
         PageTestBench::choose(box(p, "NameMatch"), "Last");
         PageTestBench::choose(box(p, "TransferOption"), "UTRF");
         // Station extension 101 is port 0001. The next call mailbox and the fax check box are
         // left alone and are expected as 00.
         PageTestBench::typeInto(field(p, "DirectoryFaxTransferExtension"), "101");
       },
       mailboxFragment("0002", "Dir", "030101",
                       optionItem("4224", "0002", "9",
                                  {{"01", "1", "08"}, {"02", "1", "00"}, {"03", "1", "ff"}, {"04", "1", "02"},
                                   {"05", "1", "02"}, {"06", "1", "02"}, {"07", "1", "00"}, {"08", "1", "00"},
                                   {"09", "2", "0001"}}))},
      {"Distribution packs before it saves", 4,
       [](auto* p) {
         // Members go into slots 1 and 4 and no Pack command is given, yet the ports are expected
         // in fields 01 and 02: the save itself closes the gap.
         PageTestBench::choose(p->typeBox(), "Distribution");
         PageTestBench::typeInto(p->memberField(1), "101");
         PageTestBench::typeInto(p->memberField(4), "500");
       },
       mailboxFragment("0003", "", "040101", membersItem("0003", {"0001", "0158"}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VoiceMailRoutingMailboxPage* page = show();
    ASSERT_NE(page, nullptr);
    chooseStation(bench, c.mailbox);
    // Read before the edit, so that the None case can compare it afterwards. The entry is the
    // mailbox less one in four hex digits.
    const QString before4222 = bench.fieldHex("4222", QStringLiteral("%1").arg(c.mailbox - 1, 4, 16, QLatin1Char('0')), "01");
    // Drops whatever was recorded while the page was shown and the mailbox chosen, so the fragment
    // checked below can only come from the save.
    bench.clearFragments();
    c.edit(page);
    // Choosing another mailbox triggers the save, so the choice must differ from the mailbox
    // edited.
    chooseStation(bench, c.mailbox == 1 ? 2 : 1);
    EXPECT_TRUE(bench.lastFragmentIs(c.golden));
    if (c.mailbox == 1) {
      EXPECT_EQ(bench.fieldHex("4222", "0000", "01"), before4222) << "a None mailbox leaves 4222 alone";
    }
  }
  shoot(show(), "VoiceMailRoutingMailboxPage");
}

// Steps through all types on one page and then checks what the last one, Distribution, leaves
// enabled.
TEST_F(VoiceMailRoutingMailboxPageTest, TheTypeChoosesTheBoxAndWhatIsEnabled) {
  VoiceMailRoutingMailboxPage* page = show();
  ASSERT_NE(page, nullptr);
  // Qt reports a widget as disabled while any parent is, so the pages are enabled first; otherwise
  // the checks on single fields would say nothing about the type.
  page->tabSet()->enablePages(true);
  EXPECT_FALSE(page->isModified());
  // The position in the type box is also the type's number, 0 for None to 4 for Distribution. Type
  // 0 has no option box, so the inner loop starts at 1 and finds all four hidden. The checks after
  // the loop depend on it ending at 4.
  for (int type = 0; type <= 4; ++type) {
    PageTestBench::choose(page->typeBox(), page->typeBox()->itemText(type));
    EXPECT_EQ(page->getMailboxType(), type);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(page->optionBox(t)->isVisible(), t == type) << type << t;
  }
  EXPECT_TRUE(page->isModified());
  EXPECT_TRUE(page->memberField(20)->isEnabled());
  EXPECT_FALSE(field(page, "DialActionTable")->isEnabled());
  EXPECT_EQ(page->dialTableUnit()->text(), "(1 - 16)") << "no software version known";
  shoot(page, "VoiceMailRoutingMailboxDistribution");
}

// Fills all five programs for mailbox 1 and checks how stored numbers turn into text, including
// numbers that match nothing.
TEST_F(VoiceMailRoutingMailboxPageTest, StoredValuesShowByExtension) {
  putConfig(bench, "Routing Mailboxes", {"4221", "4222", "4223", "4224", "4225"},
            stationItem("4221", "0000", {{"01", "03"}, {"02", "02"}, {"03", "00"}}) +
                stationItem("4222", "0000", {{"01", "07"}, {"02", "0a"}, {"03", "14"}, {"04", "01"}, {"05", "ffff"}, {"06", "03"}}) +
                stationItem("4223", "0000", {{"01", "02"}, {"02", "01"}, {"03", "01"}}) +
                stationItem("4224", "0000",
                            {{"01", "04"}, {"02", "05"}, {"03", "06"}, {"04", "02"}, {"05", "03"}, {"06", "00"},
                             {"07", "02"}, {"08", "01"}, {"09", "0077"}}) +
                stationItem("4225", "0000", {{"01", "0158"}, {"02", "ffff"}, {"03", "0099"}, {"04", "0002"}}));
  // Started before the page is shown, because loading writes the messages checked below.
  test::LogCapture log;
  VoiceMailRoutingMailboxPage* page = show();
  ASSERT_NE(page, nullptr);
  chooseStation(bench, 1);
  EXPECT_EQ(page->getMailboxType(), 3);
  EXPECT_TRUE(page->optionBox(3)->isVisible());
  EXPECT_EQ(page->userInterfaceBox()->currentText(), "Numeric Prompts");
  // A stored 00 is not a valid language or transfer option; each is logged and the load carries on
  // with the fields after it.
  EXPECT_TRUE(log.contains("Invalid prompt lang choice: 0"));
  EXPECT_TRUE(log.contains("Transfer Option invalid 0"));
  EXPECT_EQ(field(page, "DirectoryList")->text(), "4");
  EXPECT_EQ(box(page, "NameMatch")->currentText(), "Last");
  // Stored number 02 shows as 701, the second extension of program 1317.
  EXPECT_EQ(field(page, "DirectoryNextCallRoutingMailbox")->text(), "701");
  EXPECT_TRUE(child<QCheckBox>(page, "DirectoryFaxDetection")->isChecked());
  // Port 0077 belongs to nobody in the numbering set up above, so the field stays blank and the
  // message names the port. The mailbox in the message counts from 0.
  EXPECT_EQ(field(page, "DirectoryFaxTransferExtension")->text(), "");
  EXPECT_TRUE(log.contains("Item 4224, MailBox 0 directory fax transfer port not found 0077"));
  // The other boxes hold their programs' values too.
  EXPECT_EQ(field(page, "DialActionTable")->text(), "7");
  EXPECT_EQ(field(page, "PostDialAnncMailbox")->text(), "702");
  EXPECT_EQ(field(page, "RoutingFaxTransferExtension")->text(), "");
  // ffff means no port was chosen. It leaves the field blank just as an unknown port does, but
  // must not be logged.
  EXPECT_FALSE(log.contains("Item 4222, MailBox 0 fax transfer port not found"));
  EXPECT_EQ(field(page, "AnncNextCallRoutingMailbox")->text(), "700");
  EXPECT_EQ(box(page, "HangUpAfterAnnouncement")->currentText(), "Goodbye");
  // Members: the group, nothing, an unknown port, station 3.
  EXPECT_EQ(page->memberField(1)->text(), "500");
  EXPECT_EQ(page->memberField(2)->text(), "");
  EXPECT_EQ(page->memberField(3)->text(), "");
  EXPECT_EQ(page->memberField(4)->text(), "102");
  // Of the four stored members only 0099 is unknown, hence one message; ffff in slot 2 adds none.
  EXPECT_EQ(log.count("dist mbox port not found"), 1);
  // Filling the fields from the configuration must not count as a change by the user.
  EXPECT_FALSE(page->isModified());

  // A renumbering shows the current extensions without reloading the mailbox.
  putConfig(bench, "System Numbering", {"1311", "1315"}, numbering("1311", {100, 101, 222}) + numbering("1315", {555}));
  // The ports are unchanged and only their extensions are new: 0158 is now 555, and 0002, third in
  // the list, is now 222. The unknown port in slot 3 stays blank.
  EXPECT_EQ(page->memberField(1)->text(), "555");
  EXPECT_EQ(page->memberField(4)->text(), "222");
  EXPECT_EQ(page->memberField(3)->text(), "");
}

// With no extensions to show, the field holds the mailbox number itself, and 0 to 16 is accepted.
TEST_F(VoiceMailRoutingMailboxPageTest, WithoutProgram1317MailboxesAreNumbers) {
  // Entry 0004 is mailbox 5, and its stored 0c is expected as the decimal text 12.
  putConfig(bench, "Routing Mailboxes", {"4223"}, stationItem("4223", "0004", {{"01", "00"}, {"02", "00"}, {"03", "0c"}}));
  // Program 1317 is removed before the page is shown, since SetUp has put it there for every test.
  bench.app().getZVKData()->removeProgItem(QStringLiteral("1317"));
  VoiceMailRoutingMailboxPage* page = show();
  ASSERT_NE(page, nullptr);
  chooseStation(bench, 5);
  PageTestBench::choose(page->typeBox(), "Announcement");
  QLineEdit* next = field(page, "AnncNextCallRoutingMailbox");
  EXPECT_EQ(next->text(), "12");
  PageTestBench::typeInto(next, "17");
  // The range is checked when the field is left, so 17 is typed first and the error box is
  // expected after the tab.
  PageTestBench::tabAway(next);
  EXPECT_FALSE(bench.errorBoxes().isEmpty()) << "0-16 only";
  PageTestBench::typeInto(next, "16");
  ASSERT_TRUE(page->saveValues());
  // 16 is the upper limit and is stored as hex 10.
  EXPECT_EQ(bench.fieldHex("4223", "0004", "03"), "10");
}

// One list goes through Pack, a refused save, a correction and a save that succeeds, so each part
// depends on the state left by the one before.
TEST_F(VoiceMailRoutingMailboxPageTest, DuplicatesStopTheSaveAndPackAsks) {
  VoiceMailRoutingMailboxPage* page = show();
  ASSERT_NE(page, nullptr);
  chooseStation(bench, 2);
  PageTestBench::choose(page->typeBox(), "Distribution");
  PageTestBench::typeInto(page->memberField(1), "101");
  PageTestBench::typeInto(page->memberField(3), "102");
  PageTestBench::typeInto(page->memberField(5), "101");

  // Pack through the action bar: asked first, then packed and checked at once.
  bench.answerQuestions(true);
  // Stands in for a press of the bar's Pack button: the command is set on the bar, then the tab
  // set is told that the bar changed.
  bar(bench)->setCommand(QStringLiteral("PackBtn"));
  page->tabSet()->stateChanged(ChangeEvent(bar(bench)));
  bench.settle();
  EXPECT_TRUE(bench.questions().join(u'\n').contains("This action is not undoable.  All undo history will be lost.  Continue?"));
  // Slots 1, 3 and 5 held 101, 102 and 101. Packing moves them to 1, 2 and 3 in the same order and
  // empties slot 5; it does not remove the duplicate.
  EXPECT_EQ(page->memberField(2)->text(), "102");
  EXPECT_EQ(page->memberField(3)->text(), "101");
  EXPECT_EQ(page->memberField(5)->text(), "");
  // The message names the slot that holds the number first, while the repeated one is now in slot
  // 3.
  EXPECT_TRUE(bench.errorBoxes().join(u'\n').contains("Duplicate Entry: original in 1"));

  test::LogCapture log;
  bench.clearFragments();
  // With the duplicate still there, the move to mailbox 3 must be refused: nothing is sent, the
  // selector stays at 2, and the focus goes to slot 3, where the number has to be corrected.
  chooseStation(bench, 3);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_EQ(bar(bench)->getRoutingMBoxIndex(), 2) << "the selector stays on the mailbox shown";
  EXPECT_TRUE(log.contains("Duplicate found; values did not get saved from VoiceMailRoutingMailboxPage"));
  EXPECT_TRUE(page->memberField(3)->hasFocus());

  // 103 is port 0003, so the list has no duplicate left and the same choice as before now saves it
  // under entry 0001.
  PageTestBench::typeInto(page->memberField(3), "103");
  chooseStation(bench, 3);
  EXPECT_TRUE(bench.lastFragmentIs(mailboxFragment("0001", "", "040101", membersItem("0001", {"0001", "0002", "0003"}))));
}

// Loads entries that break off after their first field. What is there must be used, and the
// missing rest logged once the data runs out.
TEST_F(VoiceMailRoutingMailboxPageTest, ShortEntriesAndDefault) {
  VoiceMailRoutingMailboxPage* page = show();
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  page->invokeLoadValues(looseItem("4221", "0000", {{"01", "01"}}));
  page->invokeLoadValues(looseItem("4224", "0000", {{"01", "02"}}));
  page->invokeLoadValues(looseItem("4225", "0000", {{"01", "0000"}}));
  // 02bc is extension 700; the name that should follow in field 02 is absent.
  page->invokeLoadValues(looseItem("1317", "0000", {{"01", "02bc"}}));
  bench.settle();
  for (const char* line : {"ProgItem 4221:  not enough data fields", "ProgItem 4224:  not enough data fields",
                           "ProgItem 4225:  not enough data fields", "ProgItem 1317:  not enough data fields"})
    EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
  EXPECT_EQ(page->getMailboxType(), 1);
  EXPECT_EQ(field(page, "DirectoryList")->text(), "2");
  // Port 0000 is the first station, 100, so the one member present is shown although nineteen are
  // missing.
  EXPECT_EQ(page->memberField(1)->text(), "100");

  // Gives the mailbox a type other than None, so that Default has something to put back: 4221 goes
  // from 02 to 00.
  PageTestBench::choose(page->typeBox(), "Announcement");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("4221", "0000", "01"), "02");
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  EXPECT_EQ(bench.fieldHex("4221", "0000", "01"), "00");
  EXPECT_EQ(page->getMailboxType(), 0);
  // Box 2 belongs to Announcement, so it has to disappear when Default returns the type to None.
  EXPECT_FALSE(page->optionBox(2)->isVisible());
}

}  // namespace
}  // namespace zvk
