// The basic mailbox page of a station ("Vellora" of the station tab set) and of a department
// group ("Vellora" of its tab set) on the page test bench: golden fragments of the template
// and of edits through the widgets, stored values shown and written back, short entries and
// bad codes, the mailbox type's and the voice-mail type's enabling, Tab in the schedule,
// routing mailboxes shown as 1317 extensions, the hour written for an empty cell, Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsVelloraPage.h"
#include "view/panes/voicemail/VoiceMailMailboxTestSupport.h"
#include "view/panes/stn/config/StnConfigVelloraPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::mb;

// Which mailbox page a test runs on.
struct Kit {
  const char* name;
  const char* group;
  QStringList progs;  // type, set-up, options, auto attendant, greetings
  bool routing;       // a department group's mailbox may be a routing mailbox

  // The voice-mail type goes into the configuration before the navigation, because the mailbox
  // tabs are enabled only for type 02 and selecting a disabled one shows the first tab instead. If
  // another kind of page comes up, the cast gives null, so the result has to be checked before
  // use.
  VoiceMailMailboxPage* show(PageTestBench& bench, const char* voiceMailType = "02") const {
    putVoiceMailType(bench, voiceMailType);
    return dynamic_cast<VoiceMailMailboxPage*>(
        bench.navigate(QLatin1String(group), QStringLiteral("Vellora")));
  }
  // The starting point for an expected fragment; a test then changes only the members its edits
  // touch. Routing is set for the department group alone, and the auto attendant case tests it for
  // null to learn whether there is a second routing field to expect.
  Basic values() const {
    Basic v;
    if (routing) v.routing = QStringLiteral("00");
    return v;
  }
  QByteArray fragment(const Basic& v, const char* entryNo = "0000") const {
    return basicFragment(group, progs, entryNo, v);
  }
  // The index prog runs from 0 for the type item to 4 for the greetings, and fields holds that
  // item's values as hex text in field order. A call made while the page is open also reloads its
  // widgets, unless the page holds unsaved edits.
  void putEntry(PageTestBench& bench, int prog, const QStringList& fields,
                const char* entryNo = "0000") const {
    put(bench, group, {progs[prog]}, item(progs[prog].toLatin1().constData(), entry(entryNo, fields)));
  }
};

// The last member tells the two shapes apart: a station's type item has one field, a department
// group's has a second one for its routing mailbox.
const Kit kStation{"station", "Station Config", {"2141", "2142", "2143", "2144", "2149"}, false};
const Kit kGroup{"department group", "Department Groups", {"2311", "2312", "2313", "2314", "2318"}, true};
const QList<Kit> kKits{kStation, kGroup};

QComboBox* combo(QWidget* page, const char* name) { return child<QComboBox>(page, QLatin1String(name)); }
QCheckBox* check(QWidget* page, const char* name) { return child<QCheckBox>(page, QLatin1String(name)); }
QLineEdit* field(QWidget* page, const char* name) { return child<QLineEdit>(page, QLatin1String(name)); }

// The set-up, option and schedule controls are disabled under the template's type None, so tests
// choose Personal before they edit. An ASSERT in a helper returns from the helper only; the
// calling test carries on with the failure recorded.
void personal(VoiceMailMailboxPage* page) {
  ASSERT_TRUE(PageTestBench::choose(combo(page, "MailboxType"), "Personal"));
}

// Each page kind on a fresh bench: `before` fills the configuration, `check` runs on the
// page shown.
using Check = std::function<void(const Kit&, PageTestBench&, VoiceMailMailboxPage*)>;
using Before = std::function<void(const Kit&, PageTestBench&)>;
void onEachPage(const Before& before, const Check& check) {
  onEachKit<Kit, VoiceMailMailboxPage>(kKits, before, check);
}
void onEachPage(const Check& check) { onEachPage({}, check); }

// Each case is judged by the last fragment written. The expected one starts from kit.values(), and
// expect changes only what the edits should change, so a field written by mistake fails the
// comparison just as a missing one does.
TEST(VoiceMailMailboxPageTest, EditsReachTheFragment) {
  struct Case {
    const char* what;
    std::function<void(PageTestBench&)> before;
    std::function<void(VoiceMailMailboxPage*)> edit;
    std::function<void(Basic&)> expect;
  };
  const QList<Case> cases{
      {"the template as a Personal mailbox",
       {},
       [](auto* p) { personal(p); },
       [](Basic& v) { v.type = "01"; }},
      {"set-up and options",
       {},
       [](auto* p) {
         personal(p);
         // The count goes out in hex, so 25 becomes 19. An emptied Message Retention is accepted
         // and written as 00, unlike an emptied Number of Messages, which the page refuses to
         // save.
         PageTestBench::typeInto(field(p, "Number of Messages"), "25");
         PageTestBench::typeInto(field(p, "Message Retention"), "");
         PageTestBench::click(check(p, "System Admin"));
         PageTestBench::choose(combo(p, "User Interface"), "Numeric Prompts");
         PageTestBench::choose(combo(p, "Prompt Language"), "Spanish (MEX)");
         PageTestBench::choose(combo(p, "Playback Order"), "FIFO");
         PageTestBench::choose(combo(p, "Security Code"), "Remote Only");
         PageTestBench::click(check(p, "Auto Play"));
         PageTestBench::click(check(p, "Record Conversation Beep"));
       },
       [](Basic& v) {
         v.type = "01";
         v.setup = QStringList{"19", "00", "01", "02", "03"};
         v.options = QStringList{"02", "01", "00", "00", "01", "02", "01"};
       }},
      {"auto attendant with the routing mailbox typed as its 1317 extension",
       [](PageTestBench& bench) { putRoutingExtension(bench, 3, 600); },
       [](auto* p) {
         personal(p);
         PageTestBench::choose(combo(p, "Directory List"), "All Lists");
         // The numbering gives mailbox 3 the extension 600. The user types the extension, but what
         // is stored is the mailbox number, so the fourth attendant field is expected as 03.
         PageTestBench::typeInto(field(p, "Next Call Routing Mailbox"), "600");
         PageTestBench::choose(combo(p, "Paging Option"), "Immediate");
         PageTestBench::click(check(p, "Enable Paging"));
         PageTestBench::click(check(p, "Auto Attendant Direct to VM"));
       },
       [](Basic& v) {
         v.type = "01";
         v.attendant = QStringList{"01", "00", "00", "03", "09", "01", "01"};
         // Leaving one routing field copies its text into the other.
         if (!v.routing.isNull()) v.routing = "03";
       }},
      {"schedule hours chosen and days clicked in the table",
       {},
       [](auto* p) {
         personal(p);
         chooseInCell(p->scheduleTable(), 0, 1, "8 AM");
         chooseInCell(p->scheduleTable(), 0, 2, "5 PM");
         clickCell(p->scheduleTable(), 0, 4);
         clickCell(p->scheduleTable(), 2, 9);
         chooseInCell(p->scheduleTable(), 1, 1, "11 PM");
       },
       [](Basic& v) {
         v.type = "01";
         // Each row is nine bytes for table columns 1 to 9: start hour, end hour, then a flag for
         // each day from Sunday to Saturday. 8 AM to 5 PM is 08 11, since 17 is 11 in hex, and the
         // click in column 4 sets the fourth byte. 11 PM in the second row is 17, and column 9 of
         // the third row is its last byte.
         v.rows = QStringList{"081100010000000000", "170000000000000000", "000000000000000001"};
       }},
      {"another active greeting",
       {},
       [](auto* p) {
         personal(p);
         PageTestBench::choose(combo(p, "ActiveGreeting"), "Greeting 2");
       },
       [](Basic& v) {
         v.type = "01";
         v.greeting = "02";
       }},
  };
  for (const Kit& kit : kKits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kit.name) + ": " + c.what);
      PageTestBench bench;
      // Cases without preparation leave before empty, and calling an empty std::function throws
      // std::bad_function_call.
      if (c.before) c.before(bench);
      VoiceMailMailboxPage* page = kit.show(bench);
      ASSERT_NE(page, nullptr);
      c.edit(page);
      ASSERT_TRUE(page->isModified());
      ASSERT_TRUE(page->saveValues());
      Basic v = kit.values();
      c.expect(v);
      EXPECT_TRUE(bench.lastFragmentIs(kit.fragment(v)));
      EXPECT_FALSE(page->isModified());
    }
  }
}

TEST(VoiceMailMailboxPageTest, StoredValuesShowAndGoBackUnchanged) {
  onEachPage(
      [&](const Kit& kit, PageTestBench& bench) {
        putRoutingExtension(bench, 2, 701);
        const QStringList type = kit.routing ? QStringList{"01", "02"} : QStringList{"01"};
        // Entry 0001 is filled while the page opens on entry 0000, so these values appear only
        // after changeEntryIndex(1).
        kit.putEntry(bench, 0, type, "0001");
        kit.putEntry(bench, 1, {"0a", "1e", "01", "02", "03"}, "0001");
        kit.putEntry(bench, 2, {"02", "02", "01", "01", "00", "02", "01"}, "0001");
        kit.putEntry(bench, 3, {"01", "00", "01", "02", "04", "00", "01"}, "0001");
        // In the first row 08 17 gives 8 AM to 11 PM, in the second 00 01 gives 12 AM to 1 AM, and
        // 0c in the third is 12 PM. The closing 00 makes the mailbox follow the schedule, without
        // which the cells would be read-only.
        kit.putEntry(bench, 4, {"081701000000000001", "000100000000000000", "0c0c01010101010101", "00"},
                     "0001");
      },
      [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
        page->changeEntryIndex(1);
        shoot(page, kit.routing ? "ucd-vellora" : "stn-vellora");
        EXPECT_EQ(combo(page, "MailboxType")->currentText(), "Personal");
        EXPECT_EQ(field(page, "Number of Messages")->text(), "10");
        EXPECT_EQ(field(page, "Message Retention")->text(), "30");
        EXPECT_TRUE(check(page, "System Admin")->isChecked());
        EXPECT_EQ(combo(page, "Prompt Language")->currentText(), "Spanish (MEX)");
        EXPECT_EQ(combo(page, "Security Code")->currentText(), "Remote Only");
        EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "701");
        EXPECT_EQ(combo(page, "Directory List")->currentText(), "List 4");
        EXPECT_EQ(cell(page->scheduleTable(), 0, 1), "8 AM");
        EXPECT_EQ(cell(page->scheduleTable(), 0, 2), "11 PM");
        EXPECT_EQ(cell(page->scheduleTable(), 1, 2), "1 AM");
        EXPECT_EQ(cell(page->scheduleTable(), 2, 1), "12 PM");
        // Following the schedule, a Personal mailbox's schedule is editable but for its numbers.
        EXPECT_TRUE(page->scheduleModel()->isCellEditable(1, 5));
        EXPECT_FALSE(page->scheduleModel()->isCellEditable(1, 0));

        // An unmodified page writes nothing, so one click is needed before the save can show what
        // comes back. It turns the third auto attendant field from 01 to 00; everything else
        // expected equals what was stored.
        PageTestBench::click(check(page, "Dialing Option"));
        ASSERT_TRUE(page->saveValues());
        Basic v = kit.values();
        v.type = "01";
        if (kit.routing) v.routing = "02";
        v.setup = QStringList{"0a", "1e", "01", "02", "03"};
        v.options = QStringList{"02", "02", "01", "01", "00", "02", "01"};
        v.attendant = QStringList{"01", "00", "00", "02", "04", "00", "01"};
        v.rows = QStringList{"081701000000000001", "000100000000000000", "0c0c01010101010101"};
        EXPECT_TRUE(bench.lastFragmentIs(kit.fragment(v, "0001")));
      });
}

TEST(VoiceMailMailboxPageTest, ShortEntriesAndBadCodesLoadAsFarAsTheyGo) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    auto load = [&](int prog, const QList<std::pair<QString, QString>>& fields) {
      // Hands the item straight to the page's load, so that it can carry chosen field numbers with
      // gaps between them.
      page->invokeLoadValues(test::stn::looseItem(kit.progs[prog].toLatin1().constData(), "0000", fields));
    };
    test::LogCapture log;
    // Fields 03 and 05 are missing, which is logged, yet the fields present still load: 05 in
    // field 01 shows as 5. Code 00 for the user interface is below the first choice, so it is
    // logged and the list stays on Mnemonic Prompts.
    load(1, {{"01", "05"}, {"02", "07"}, {"04", "00"}});
    EXPECT_TRUE(log.contains(QStringLiteral("ProgItem %1:  not enough data fields").arg(kit.progs[1])));
    EXPECT_TRUE(log.contains("Invalid ui prompt choice: 0"));
    EXPECT_EQ(field(page, "Number of Messages")->text(), "5");
    EXPECT_EQ(combo(page, "User Interface")->currentText(), "Mnemonic Prompts");
    load(2, {{"01", "00"}, {"02", "00"}, {"06", "00"}});
    for (const char* what : {"Invalid playback order choice: 0", "Invalid autosave erase choice: 0",
                             "Invalid security code choice: 0"})
      EXPECT_TRUE(log.contains(what)) << what;
    // Codes beyond a list leave it as it was; an hour beyond 23 leaves its cell.
    load(3, {{"05", "0a"}, {"07", "05"}});
    EXPECT_EQ(combo(page, "Directory List")->currentText(), "None");
    // Nine bytes 00 01 00 00 00 00 00 00 ff: Saturday's ff leaves its cell; two bytes give a
    // start hour and Sunday (the end hour needs a byte after it); 18 is no hour.
    load(4, {{"01", "0001000000000000ff"}, {"02", "0501"}, {"03", "1801"}});
    EXPECT_EQ(cell(page->scheduleTable(), 0, 1), "12 AM");
    EXPECT_EQ(cell(page->scheduleTable(), 0, 2), "1 AM");
    EXPECT_EQ(cell(page->scheduleTable(), 0, 8), "false");
    EXPECT_EQ(cell(page->scheduleTable(), 0, 9), "false");
    // In 0501 the second byte lands on Sunday and not on the end hour: 05 gives 5 AM, 01 checks
    // column 3, and the end hour keeps 12 AM.
    EXPECT_EQ(cell(page->scheduleTable(), 1, 1), "5 AM");
    EXPECT_EQ(cell(page->scheduleTable(), 1, 2), "12 AM");
    EXPECT_EQ(cell(page->scheduleTable(), 1, 3), "true");
    EXPECT_EQ(cell(page->scheduleTable(), 2, 1), "12 AM");
    EXPECT_TRUE(log.contains(QStringLiteral("Field: 01 data: 0001000000000000ff")));
    // A type entry of the wrong shape: a station's (not one field) is not read at all, a
    // department group's (short of its routing mailbox) as far as it goes.
    if (kit.routing)
      load(0, {{"01", "01"}});
    else
      load(0, {{"01", "01"}, {"02", "00"}});
    EXPECT_TRUE(log.contains(QStringLiteral("ProgItem %1:  not enough data fields").arg(kit.progs[0])));
    EXPECT_EQ(combo(page, "MailboxType")->currentText(), kit.routing ? "Personal" : "None");
    // Loads that run into missing fields or bad codes still have to bring the loading count back
    // to zero, and none of them may mark the page as modified.
    EXPECT_EQ(page->loadingCount(), 0);
    EXPECT_FALSE(page->isModified());

    // An edit of other fields writes the codes the lists could not show back as they were.
    personal(page);
    PageTestBench::typeInto(field(page, "Number of Messages"), "6");
    PageTestBench::tabAway(field(page, "Number of Messages"));
    ASSERT_TRUE(page->isModified());
    ASSERT_TRUE(page->saveValues());
    // Writing the choice a list happens to show, in place of the code it was loaded with, would
    // change data the user never touched.
    EXPECT_EQ(bench.fieldHex(kit.progs[1], page->entryNumber(), "04"), "00");
    for (const char* f : {"01", "02", "06"})
      EXPECT_EQ(bench.fieldHex(kit.progs[2], page->entryNumber(), f), "00") << f;
    EXPECT_EQ(bench.fieldHex(kit.progs[3], page->entryNumber(), "05"), "0a");
  });
}

TEST(VoiceMailMailboxPageTest, AnHourCellNeverLoadedIsWrittenAsHourZero) {
  // Before a greeting schedule arrives its hour cells hold "0", no hour: the row must keep
  // its nine bytes.
  onEachPage([](const Kit& kit,
                PageTestBench& bench) { emptyEntry(bench, kit.progs[4].toLatin1().constData(), "0000"); },
             [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
               // Guards the premise: had a schedule been loaded, the cell would show an hour such
               // as 12 AM and the test would prove nothing.
               ASSERT_EQ(cell(page->scheduleTable(), 0, 1), "0");
               personal(page);
               ASSERT_TRUE(page->saveValues());
               // A value of -1 for an hour not found would print as ffffffff in 32-bit hex, eight
               // digits in place of two, and push the day flags out of position.
               EXPECT_FALSE(bench.lastFragment().contains("ffffffff"));
               Basic v = kit.values();
               v.type = "01";
               EXPECT_TRUE(bench.lastFragmentIs(kit.fragment(v)));
             });
}

TEST(VoiceMailMailboxPageTest, MailboxTypeAndSoftwareDecideWhatIsUsable) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    // The call isEnabledTo(page) looks at the control and its parents below the page only, so the
    // answer does not depend on whether the page or the window around it is enabled.
    auto usable = [&](const char* name) {
      return page->findChild<QWidget*>(QLatin1String(name))->isEnabledTo(page);
    };
    const QList<const char*> controls{"Number of Messages", "System Admin",  "Playback Order", "Auto Play",
                                      "Directory List",     "Enable Paging", "ActiveGreeting"};
    // None (the template) and Group / Routing: nothing but the type list.
    for (const char* type : {"None", kit.routing ? "Routing" : "Group"}) {
      PageTestBench::choose(combo(page, "MailboxType"), type);
      for (const char* c : controls) EXPECT_FALSE(usable(c)) << type << " " << c;
      EXPECT_FALSE(page->scheduleTable()->isAnyCellEditable()) << type;
      EXPECT_TRUE(usable("MailboxType"));
    }
    if (kit.routing) {
      EXPECT_TRUE(usable("Routing Mailbox"));
    }
    personal(page);
    for (const char* c : controls) EXPECT_TRUE(usable(c)) << c;
    if (kit.routing) {
      EXPECT_FALSE(usable("Routing Mailbox"));
    }
    EXPECT_TRUE(page->scheduleTable()->isAnyCellEditable());
    // The schedule counts only while the greeting follows it, so picking a fixed greeting makes
    // the table read-only although the mailbox is still Personal.
    PageTestBench::choose(combo(page, "ActiveGreeting"), "Greeting 2");
    EXPECT_FALSE(page->scheduleTable()->isAnyCellEditable());
    PageTestBench::choose(combo(page, "ActiveGreeting"), "Following Schedule");
    EXPECT_TRUE(page->scheduleTable()->isAnyCellEditable());

    // A stored Group mailbox that follows the schedule keeps the schedule read-only.
    ASSERT_TRUE(page->saveValues());
    kit.putEntry(bench, 0, kit.routing ? QStringList{"02", "00"} : QStringList{"02"});
    // Greeting code 00 follows the schedule, which would open the table for a Personal mailbox, so
    // only the stored type 02 can be what keeps it read-only here.
    kit.putEntry(bench, 4, {"000000000000000000", "000000000000000000", "000000000000000000", "00"});
    EXPECT_FALSE(page->scheduleTable()->isAnyCellEditable());

    // Software without Auto Play nor greeting schedules.
    setSoftware(bench, "030022");
    personal(page);
    EXPECT_FALSE(usable("Auto Play"));
    EXPECT_FALSE(usable("ActiveGreeting"));
    EXPECT_FALSE(page->scheduleTable()->isAnyCellEditable());
    EXPECT_TRUE(usable("Playback Order"));
    // Since usable leaves the page widget itself out of account, enablePage(false) has to disable
    // something below the page for these checks to hold.
    page->enablePage(false);
    EXPECT_FALSE(usable("MailboxType"));
    EXPECT_FALSE(usable("Number of Messages"));
  });
}

TEST(VoiceMailMailboxPageTest, OnlyTheBuiltInVoiceMailKeepsTheMailboxTabs) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    ZVKTabbedPane* set = page->tabSet();
    const int own = set->indexOf(page);
    ASSERT_EQ(set->currentIndex(), own);
    // Codes 01 and 03 are voice-mail types other than the built-in one, which is 02. A page that
    // loses its tab while selected sends the set back to tab 0, so the test selects it again once
    // 02 is restored.
    putVoiceMailType(bench, "03");
    EXPECT_FALSE(set->isTabEnabled(own));
    EXPECT_EQ(set->currentIndex(), 0);
    // Navigation to a mailbox tab shows the first tab instead.
    set->selectPage(QStringLiteral("Vellora"));
    EXPECT_EQ(set->currentIndex(), 0);
    putVoiceMailType(bench, "02");
    EXPECT_TRUE(set->isTabEnabled(own));
    set->selectPage(QStringLiteral("Vellora"));
    EXPECT_EQ(set->currentIndex(), own);
    // The tab set enabling its pages leaves the tab as the type says.
    putVoiceMailType(bench, "01");
    // Type 01 is stored first so that enableAllPages(true) meets a disabled tab it could wrongly
    // switch on.
    bench.area().enableAllPages(true);
    EXPECT_FALSE(set->isTabEnabled(own));
  });
}

TEST(VoiceMailMailboxPageTest, TabWalksTheEditableCellsAndWraps) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    personal(page);
    QAbstractItemView* table = page->scheduleTable();
    auto at = [&] { return std::make_pair(table->currentIndex().row(), table->currentIndex().column()); };
    // Row 2, column 9 is the last cell. Tab from there has to wrap to row 0 and skip column 0,
    // whose numbers are not editable, hence column 1.
    table->setCurrentIndex(table->model()->index(2, 9));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(at(), std::make_pair(0, 1));
    // Closes any editor the Tab key may have opened before the current cell is set by hand.
    ASSERT_TRUE(page->stopTableEditing());
    table->setCurrentIndex(table->model()->index(0, 1));
    table->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set.
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::make_pair(2, 9));
    // Nothing editable: the selection stays.
    ASSERT_TRUE(page->stopTableEditing());
    PageTestBench::choose(combo(page, "ActiveGreeting"), "Greeting 1");
    table->setCurrentIndex(table->model()->index(1, 4));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(at(), std::make_pair(1, 4));
  });
}

TEST(VoiceMailMailboxPageTest, RoutingMailboxesFollowTheNumbering) {
  // Only the routing mailboxes named below are numbered.
  const auto unnumbered = [](const Kit&, PageTestBench& bench) { bench.emptyNumbering(); };
  onEachPage(unnumbered, [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    // Number 0 with 1317 present shows empty; 1317 arriving again shows "0".
    kit.putEntry(bench, 3, {"00", "00", "00", "00", "00", "00", "00"});
    EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "");
    putRoutingExtension(bench, 4, 640);
    EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "0");
    kit.putEntry(bench, 3, {"00", "00", "00", "04", "00", "00", "00"});
    EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "640");
    // A number the numbering no longer maps: logged, field emptied.
    test::LogCapture log;
    kit.putEntry(bench, 3, {"00", "00", "00", "05", "00", "00", "00"});
    EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "");
    // A change to mailbox 4 makes the page look its own number up again; 05 is still unmapped, so
    // the field must stay empty and not pick up 641.
    putRoutingExtension(bench, 4, 641);
    EXPECT_TRUE(log.contains("No mapping for Routing MBox: 5"));
    EXPECT_EQ(field(page, "Next Call Routing Mailbox")->text(), "");
  });
}

TEST(VoiceMailMailboxPageTest, UnsavedEditsSurviveLoadsAndANotModifiedPageWritesNothing) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    bench.clearFragments();
    EXPECT_TRUE(page->saveValues());
    EXPECT_TRUE(bench.fragments().isEmpty());
    personal(page);
    // Choosing Personal has marked the page as modified, so the incoming 07 must not replace the 1
    // on screen, nor may the load reset the chosen type.
    kit.putEntry(bench, 1, {"07", "07", "01", "02", "02"});
    EXPECT_EQ(field(page, "Number of Messages")->text(), "1");
    EXPECT_EQ(combo(page, "MailboxType")->currentText(), "Personal");
  });
}

TEST(VoiceMailMailboxPageTest, AFocusedFieldThatFailsItsCheckKeepsThePage) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
    personal(page);
    // The focus is still in the field when saveValues is called, so the save itself has to run the
    // field's check, show the error box and write nothing, not even the valid change of type.
    PageTestBench::typeInto(field(page, "Number of Messages"), "");
    bench.clearFragments();
    EXPECT_FALSE(page->saveValues());
    EXPECT_TRUE(bench.fragments().isEmpty());
    EXPECT_TRUE(page->isModified());
    EXPECT_FALSE(bench.errorBoxes().isEmpty());
  });
}

TEST(VoiceMailMailboxPageTest, DefaultRestoresTheTemplate) {
  onEachPage(
      [&](const Kit& kit, PageTestBench& bench) {
        kit.putEntry(bench, 1, {"0a", "1e", "01", "02", "03"});
        kit.putEntry(bench, 4, {"081701000000000001", "000100000000000000", "0c0c01010101010101", "02"});
      },
      [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxPage* page) {
        ASSERT_EQ(field(page, "Number of Messages")->text(), "10");
        // Default acts on the configuration as well as on the widgets: the fieldHex checks find
        // the retention, stored as 1e, and the active greeting, stored as 02, back at 00. The call
        // to settle lets the updates arrive before anything is read.
        page->loadDefaults();
        bench.settle();
        EXPECT_EQ(field(page, "Number of Messages")->text(), "1");
        EXPECT_EQ(combo(page, "ActiveGreeting")->currentText(), "Following Schedule");
        EXPECT_EQ(cell(page->scheduleTable(), 0, 2), "12 AM");
        EXPECT_EQ(bench.fieldHex(kit.progs[1], "0000", "02"), "00");
        EXPECT_EQ(bench.fieldHex(kit.progs[4], "0000", "04"), "00");
        EXPECT_FALSE(page->isModified());
      });
}

}  // namespace
}  // namespace zvk
