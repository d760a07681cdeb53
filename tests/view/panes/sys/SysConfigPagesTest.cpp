// The System Config pages on the page test bench: loading from the template and from other
// values, editing through the widgets, the fragment saved when the tab is left, Default, the
// day limits of the date sections and the password levels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/sys/SysConfigTestSupport.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/config/SysConfigPasswordPage.h"
#include "view/panes/sys/config/SysConfigTabbedPane.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"
#include "view/panes/sys/config/SysConfigTonesPage.h"

namespace zvk {
namespace {

using test::PageTestBench;

using test::child;
using test::padded;
using test::putConfig;
using test::shoot;

// ---------------------------------------------------------------- tab set

TEST(SysConfigTabbedPaneTest, TabsInOrderWithTitlesShownAsWritten) {
  // An ampersand is doubled so the tab bar shows it instead of taking it for a mnemonic.
  EXPECT_EQ(SysConfigTabbedPane::literalTitle("Date & Time"), "Date && Time");
  // Every ampersand counts on its own, so a pair that already stands in the title becomes four and
  // the tab shows "A&&B" again.
  EXPECT_EQ(SysConfigTabbedPane::literalTitle("A&&B"), "A&&&&B");
  EXPECT_EQ(SysConfigTabbedPane::literalTitle("Setup"), "Setup");
  PageTestBench bench;
  ZVKPage* page = bench.navigate("System Config", "Setup");
  // The ASSERT ends the test here when the page is not found, as the next line dereferences the
  // pointer.
  ASSERT_NE(page, nullptr);
  QTabWidget* tabs = page->tabSet();
  const QStringList titles{"Setup", "Communication", "Email", "Password", "Tones"};
  // The count is asserted before the loop, so that tabText(i) is compared for tabs that exist and
  // an extra tab fails the test too.
  ASSERT_EQ(tabs->count(), titles.size());
  for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
  EXPECT_EQ(tabs->currentIndex(), 0);
}

// ---------------------------------------------------------------- set-up page

TEST(SysConfigSetupPageRulesTest, LeapYearsMonthLengthsAndByteTexts) {
  // Years are texts, as the year field holds them. 1900 and 2100 are divisible by 100 but not by
  // 400 and so are no leap years, while 2000 is one. 1500 counts as a leap year, which is the
  // Julian rule for the years before the Gregorian reform. An empty year is no leap year.
  struct Leap {
    const char* year;
    bool leap;
  };
  for (const Leap& c : {Leap{"1900", false}, Leap{"2100", false}, Leap{"2000", true}, Leap{"2024", true},
                        Leap{"1500", true}, Leap{"2023", false}, Leap{"", false}})
    EXPECT_EQ(SysConfigSetupPage::isLeapYear(c.year), c.leap) << c.year;
  // The month is the index in the month list, counted from 0: 1 is February, 3 April and 11
  // December. An empty year gives February 28 days, and index -1, which is what a combo box
  // reports when nothing is selected, gives 30.
  EXPECT_EQ(SysConfigSetupPage::monthLength(1, "1900"), 28);
  EXPECT_EQ(SysConfigSetupPage::monthLength(1, "2024"), 29);
  EXPECT_EQ(SysConfigSetupPage::monthLength(1, ""), 28);
  EXPECT_EQ(SysConfigSetupPage::monthLength(3, "2024"), 30);
  EXPECT_EQ(SysConfigSetupPage::monthLength(11, "2024"), 31);
  EXPECT_EQ(SysConfigSetupPage::monthLength(-1, "2024"), 30);
  // A year is held in two bytes, the hundreds and the rest, each a plain binary number: 0x14 is 20
  // and 0x05 is 5. The second part is filled up to two digits, giving "2005" and not "205".
  EXPECT_EQ(SysConfigSetupPage::yearText(0x14, 0x05), "2005");
  EXPECT_EQ(SysConfigSetupPage::yearText(0x14, 0x1A), "2026");
  // The month goes in as an index from 0 and is written from 1, so index 0 becomes 01. Day 1 gives
  // 01, and 2005 splits into 20 and 05, written 14 05.
  EXPECT_EQ(SysConfigSetupPage::dateHex(0, "1", "2005"), "01011405");
  // The hour is shown without a leading zero but the minute with two digits. Going back, timeHex()
  // takes "9:05" and "09:05" alike and adds a third byte of 00.
  EXPECT_EQ(SysConfigSetupPage::timeText(9, 5), "9:05");
  EXPECT_EQ(SysConfigSetupPage::timeText(13, 0), "13:00");
  EXPECT_EQ(SysConfigSetupPage::timeHex("09:05"), "090500");
  EXPECT_EQ(SysConfigSetupPage::timeHex("9:05"), "090500");
  EXPECT_EQ(SysConfigSetupPage::getMonthStrings().size(), 12);
}

// Supplies the two steps the Setup tests share. Tests show the tab, edit its widgets and then
// leave it, because leaving is what triggers the save. The bench they read the saved fields from
// comes from the base fixture.
class SysConfigSetupPageTest : public test::SysConfigPageFixture<SysConfigSetupPage> {
 protected:
  SysConfigSetupPage* show() { return showTab("Setup"); }
  // This one-argument form hides the base's leave() in the tests below, so the call inside names
  // the base class; unqualified, it would find only this form.
  void leave(ZVKPage* page) { SysConfigPageFixture::leave(page, 1); }
};

// Two fields are edited, yet the whole fragment is compared: a save writes all four items of the
// page, 1011, 1021, 1022 and 1023, with the untouched fields at the values they were loaded with.
TEST_F(SysConfigSetupPageTest, ShowsTheTemplateAndSavesTheWholeFragment) {
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QLineEdit>(page, "SystemName")->text(), "");
  EXPECT_EQ(child<QComboBox>(page, "InstallMonth")->currentIndex(), 0);
  EXPECT_EQ(child<QLineEdit>(page, "InstallDay")->text(), "1");
  EXPECT_EQ(child<QLineEdit>(page, "InstallYear")->text(), "2000");
  EXPECT_EQ(child<QLineEdit>(page, "Time")->text(), "0:00");
  EXPECT_EQ(child<QComboBox>(page, "TimeZone")->currentText(), "Local");
  EXPECT_FALSE(child<QCheckBox>(page, "AutoDST")->isChecked());
  // Filling the widgets from the configuration must not count as an edit; otherwise just opening
  // and leaving the page would look like a change to save.
  EXPECT_FALSE(page->isModified());
  shoot(page, "sysconfig-setup");

  // The capture starts before the edits, so the message written during the save falls within it.
  test::LogCapture log;
  PageTestBench::typeInto(child<QLineEdit>(page, "SystemName"), "Main Office");
  PageTestBench::typeInto(child<QLineEdit>(page, "Time"), "09:05");
  leave(page);
  const QString zero18 = padded("", 18);
  // The length of a Prog-data is its number of bytes in hex: "12" is 18, "0A" is 10 and "30" is
  // 48. Both dates stay at 01011400, January 1 2000, and the typed 09:05 is stored as 090500.
  EXPECT_TRUE(bench.lastFragmentIs(
      (R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="4">)"
       R"(<Prog-item name="1011" length="1"><Prog-entry name="0000" length="4">)"
       R"(<Prog-data name="01" length="12">)" + padded("Main Office", 18) + R"(</Prog-data>)"
       R"(<Prog-data name="02" length="12">)" + zero18 + R"(</Prog-data>)"
       R"(<Prog-data name="03" length="4">01011400</Prog-data>)"
       R"(<Prog-data name="04" length="0A">)" + padded("", 10) + R"(</Prog-data></Prog-entry></Prog-item>)"
       R"(<Prog-item name="1021" length="1"><Prog-entry name="0000" length="2">)"
       R"(<Prog-data name="01" length="3">090500</Prog-data><Prog-data name="02" length="4">01011400</Prog-data>)"
       R"(</Prog-entry></Prog-item>)"
       R"(<Prog-item name="1022" length="1"><Prog-entry name="0000" length="2">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">00</Prog-data>)"
       R"(</Prog-entry></Prog-item>)"
       R"(<Prog-item name="1023" length="1"><Prog-entry name="0000" length="2">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="30">)" + padded("", 48) +
       R"(</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)")
          .toUtf8()));
  // The log line names the page that was saved, and the cleared modified flag below shows that the
  // page regards its edits as stored.
  EXPECT_TRUE(log.contains("Saved values on SysConfigSetupPage"));
  EXPECT_FALSE(page->isModified());
}

// Each edit made through the widgets, and the field it must reach in the configuration.
TEST_F(SysConfigSetupPageTest, EditsReachTheirFields) {
  // One edit and where it must land: prog is the item number, field the Prog-data name within
  // entry 0000, and hex the bytes expected there after the save.
  struct Case {
    const char* what;
    std::function<void(SysConfigSetupPage*)> edit;
    const char* prog;
    const char* field;
    QString hex;
  };
  const QList<Case> cases{
      {"phone", [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "PhoneNumber"), "555#12W"); }, "1011", "02",
       padded("555#12W", 18)},
      {"zip", [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "ZipCode"), "75001"); }, "1011", "04",
       padded("75001", 10)},
      {"installation year 2005",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "InstallYear"), "2005"); }, "1011", "03",
       "01011405"},
      {"date: March 15 2024",
       [](auto* p) {
         // Index 2 in the month list is March, stored as 03. Day 15 is 0f, and 2024 splits into 20
         // and 24, that is 14 18, so the clock date becomes 030f1418.
         PageTestBench::choose(child<QComboBox>(p, "DateMonth"), SysConfigSetupPage::getMonthStrings().at(2));
         PageTestBench::typeInto(child<QLineEdit>(p, "DateDay"), "15");
         PageTestBench::typeInto(child<QLineEdit>(p, "DateYear"), "2024");
       },
       "1021", "02", "030f1418"},
      {"zone Pacific", [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "TimeZone"), "Pacific"); }, "1022",
       "02", "05"},
      {"auto DST", [](auto* p) { PageTestBench::click(child<QCheckBox>(p, "AutoDST")); }, "1022", "01", "01"},
      {"time without a leading zero",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Time"), "9:05"); }, "1021", "01", "090500"},
      {"time server enabled", [](auto* p) { PageTestBench::click(child<QCheckBox>(p, "TSEnable")); }, "1023", "01",
       "01"},
      {"time server name",
       [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "ServerName"), "pool.ntp.org"); }, "1023", "02",
       padded("pool.ntp.org", 48)},
  };
  // All cases share one bench, so what an earlier case saved is still held in the later ones. Each
  // case therefore checks its own field alone, and its edit has to differ from the value held, or
  // the page would not report itself modified. A case that clicks a check box relies on the box
  // being off before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left the tab, so the page has to be shown again before its widgets are
    // used.
    SysConfigSetupPage* page = show();
    ASSERT_NE(page, nullptr);
    c.edit(page);
    EXPECT_TRUE(page->isModified());
    leave(page);
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field), c.hex);
  }
}

// The captions stand beside the fields: a stored text the field refuses as it is left names
// no field in its box, only the reason (after the one blank the box puts between a field's
// label and its message).
TEST_F(SysConfigSetupPageTest, RefusedTextsAreShownWithoutTheFieldsName) {
  // The texts go straight into the configuration because typing could not put refused characters
  // into the fields. They are single Latin-1 bytes, such as e9 for the accented letter, and must
  // be in place before the page is shown and loads them.
  putConfig(bench, {"1011", "1023"},
            R"(<Prog-item name="1011"><Prog-entry name="0000">)"
            R"(<Prog-data name="01">)" + padded("Caf\xe9", 18).toUtf8() + R"(</Prog-data>)"
            R"(<Prog-data name="02">)" + padded("555-12", 18).toUtf8() + R"(</Prog-data>)"
            R"(<Prog-data name="04">)" + padded("75A", 10).toUtf8() + R"(</Prog-data></Prog-entry></Prog-item>)"
            R"(<Prog-item name="1023"><Prog-entry name="0000"><Prog-data name="01">00</Prog-data>)"
            R"(<Prog-data name="02">)" + padded("pool\xb7ntp", 48).toUtf8() + R"(</Prog-data></Prog-entry></Prog-item>)");
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // The box is the whole expected text, title included. The good text is one the field accepts; it
  // lets the focus move on, so that the next case does not start with a field still holding it
  // back.
  struct Case {
    const char* field;
    const char* box;
    const char* good;
  };
  // The boxes are compared as UTF-8, so the stored byte e9 appears here as c3 a9 and b7 as c2 b7.
  const Case cases[] = {
      {"SystemName", "Error| Invalid character: Caf\xc3\xa9", "Cafe"},
      {"PhoneNumber", "Error| Invalid character: 555-12", "55512"},
      {"ZipCode", "Error| Invalid character: 75A", "75"},
      {"ServerName", "Error| Invalid character: pool\xc2\xb7ntp", "pool.ntp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    QLineEdit* field = child<QLineEdit>(page, c.field);
    ASSERT_NE(field, nullptr);
    field->setEnabled(true);  // the server name waits for "Enable"
    // Boxes pile up over the cases; remembering the count lets the comparison look only at those
    // raised by this one. Since they are joined, a second box would make the text differ and fail
    // the case.
    const qsizetype seen = bench.errorBoxes().size();
    // Left for a control that checks nothing itself (the next field holds a refused text too).
    field->setFocus(Qt::MouseFocusReason);
    child<QComboBox>(page, "InstallMonth")->setFocus(Qt::TabFocusReason);
    bench.settle();
    EXPECT_EQ(bench.errorBoxes().mid(seen).join(u'\n').toStdString(), c.box);
    EXPECT_TRUE(field->hasFocus()) << "the refused text keeps the focus";
    // With an accepted text in the field the same move of the focus now succeeds, which shows that
    // the text alone was holding it.
    PageTestBench::typeInto(field, QString::fromLatin1(c.good));
    child<QComboBox>(page, "InstallMonth")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->hasFocus());
  }
}

TEST_F(SysConfigSetupPageTest, LoadsOtherValuesAndKeepsUnsavedEdits) {
  // The installation date 00001405 has month 0, day 0 and the year bytes 20 and 5. The clock date
  // 0c00141a is December, day 0, with the year bytes 20 and 26.
  putConfig(bench, {"1011", "1021", "1022", "1023"},
            R"(<Prog-item name="1011"><Prog-entry name="0000">)"
            R"(<Prog-data name="01">)" + padded("Shop", 18).toUtf8() + R"(</Prog-data>)"
            R"(<Prog-data name="03">00001405</Prog-data></Prog-entry></Prog-item>)"
            R"(<Prog-item name="1021"><Prog-entry name="0000"><Prog-data name="01">090500</Prog-data>)"
            R"(<Prog-data name="02">0c00141a</Prog-data></Prog-entry></Prog-item>)"
            R"(<Prog-item name="1022"><Prog-entry name="0000"><Prog-data name="01">01</Prog-data>)"
            R"(<Prog-data name="02">09</Prog-data></Prog-entry></Prog-item>)");
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QLineEdit>(page, "SystemName")->text(), "Shop");
  // Month and day bytes of 0 show as January 1 in the installation date ...
  EXPECT_EQ(child<QComboBox>(page, "InstallMonth")->currentIndex(), 0);
  EXPECT_EQ(child<QLineEdit>(page, "InstallDay")->text(), "1");
  EXPECT_EQ(child<QLineEdit>(page, "InstallYear")->text(), "2005");
  // ... while the clock's day 0 shows as it is.
  EXPECT_EQ(child<QComboBox>(page, "DateMonth")->currentIndex(), 11);
  EXPECT_EQ(child<QLineEdit>(page, "DateDay")->text(), "0");
  EXPECT_EQ(child<QLineEdit>(page, "DateYear")->text(), "2026");
  EXPECT_EQ(child<QLineEdit>(page, "Time")->text(), "9:05");
  EXPECT_TRUE(child<QCheckBox>(page, "AutoDST")->isChecked());
  // A zone byte past the list leaves the box as it was.
  EXPECT_EQ(child<QComboBox>(page, "TimeZone")->currentText(), "Central");
  // Showing day 0 as 1, or passing over a zone byte that is out of range, is a matter of display
  // and must not mark the page as edited.
  EXPECT_FALSE(page->isModified());

  // An item that arrives while the page holds unsaved edits does not overwrite them.
  PageTestBench::typeInto(child<QLineEdit>(page, "SystemName"), "Edited");
  // The same item is put again with another name while the page is showing; the typed text has to
  // win over it.
  putConfig(bench, {"1011"},
            R"(<Prog-item name="1011"><Prog-entry name="0000"><Prog-data name="01">)" + padded("Other", 18).toUtf8() +
                R"(</Prog-data></Prog-entry></Prog-item>)");
  EXPECT_EQ(child<QLineEdit>(page, "SystemName")->text(), "Edited");
}

// A clock whose day byte is 0 shows day 0, which the day's rule refuses. Untouched, that date
// goes back as it was held and is no reason to refuse the save of another edit; once the user
// edits the date, its day is checked as the user's own.
TEST_F(SysConfigSetupPageTest, AHeldClockDayOfZeroDoesNotHoldUpTheSaveOfAnotherEdit) {
  // The installation date here is a valid March 5 2005, so the clock's day 0 is the only value
  // that could stand in the way of the save.
  putConfig(bench, {"1011", "1021"},
            R"(<Prog-item name="1011"><Prog-entry name="0000">)"
            R"(<Prog-data name="01">)" + padded("Shop", 18).toUtf8() + R"(</Prog-data>)"
            R"(<Prog-data name="03">03051405</Prog-data></Prog-entry></Prog-item>)"
            R"(<Prog-item name="1021"><Prog-entry name="0000"><Prog-data name="01">090500</Prog-data>)"
            R"(<Prog-data name="02">0c00141a</Prog-data></Prog-entry></Prog-item>)");
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // Without a day 0 on show the rest of the test would prove nothing, so it stops here if the page
  // corrects the day while loading.
  ASSERT_EQ(child<QLineEdit>(page, "DateDay")->text(), "0");
  PageTestBench::typeInto(child<QLineEdit>(page, "SystemName"), "Edited");
  leave(page);
  EXPECT_TRUE(bench.errorBoxes().isEmpty()) << bench.errorBoxes().join(" | ").toStdString();
  EXPECT_FALSE(page->isModified());
  // Both sides are put in lower case, so the comparison does not depend on how the hex digits are
  // written.
  EXPECT_EQ(bench.fieldHex("1011", "0000", "01").toLower(), padded("Edited", 18).toLower());
  EXPECT_EQ(bench.fieldHex("1011", "0000", "03"), "03051405");
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "0c00141a");

  // The month chosen makes the date the user's: its day 0 is refused as typed.
  PageTestBench::selectTab(page->tabSet(), 0);
  ASSERT_EQ(child<QLineEdit>(page, "DateDay")->text(), "0");
  // Index 10 is November. It has to differ from the December held, or choosing it would change
  // nothing.
  PageTestBench::choose(child<QComboBox>(page, "DateMonth"), SysConfigSetupPage::getMonthStrings().at(10));
  leave(page);
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("day Invalid value: 0.")) << bench.errorBoxes().last().toStdString();
  // The refused save changes nothing in the configuration: the month is still 0c, not the November
  // chosen on the page.
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "0c00141a");
}

// A year the year field's rule refuses (more than a hundred years from now, or held in a byte
// past 99 so that it shows five digits) shows as it is. Untouched, it goes back as held and is
// no reason to refuse the save of another edit; once the user edits the date it is checked.
TEST_F(SysConfigSetupPageTest, AHeldYearTheYearFieldRefusesDoesNotHoldUpTheSaveOfAnotherEdit) {
  // Both dates are given as month, day and two year bytes. For example 03051300 is March 5 1900,
  // as 0x13 is 19. In 0c0c6300 the hundreds byte 0x63 is 99, which shows as 9900, and in 0c0c14ff
  // the parts 20 and 255 join to the five digits 20255.
  struct Case {
    const char* what;
    const char* install;  // 1011 field 03
    const char* clock;    // 1021 field 02
  };
  const Case cases[] = {
      {"installed in the year 0000", "01050000", "0c0c141a"},
      {"installed in 1900", "03051300", "0c0c141a"},
      {"clock in the year 9900", "03051405", "0c0c6300"},
      {"clock year byte past 99", "03051405", "0c0c14ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass puts the name back to "Shop", so that typing "Edited" is a real change again after
    // the pass before saved it.
    putConfig(bench, {"1011", "1021"},
              R"(<Prog-item name="1011"><Prog-entry name="0000">)"
              R"(<Prog-data name="01">)" + padded("Shop", 18).toUtf8() + R"(</Prog-data>)"
              R"(<Prog-data name="03">)" + QByteArray(c.install) + R"(</Prog-data></Prog-entry></Prog-item>)"
              R"(<Prog-item name="1021"><Prog-entry name="0000"><Prog-data name="01">090500</Prog-data>)"
              R"(<Prog-data name="02">)" + QByteArray(c.clock) + R"(</Prog-data></Prog-entry></Prog-item>)");
    SysConfigSetupPage* page = show();
    ASSERT_NE(page, nullptr);
    // Boxes from the passes before, or from showing the page, are dropped, so the check for none
    // covers just this edit and its save.
    bench.dropErrorBoxes(0);
    PageTestBench::typeInto(child<QLineEdit>(page, "SystemName"), "Edited");
    leave(page);
    EXPECT_TRUE(bench.errorBoxes().isEmpty()) << bench.errorBoxes().join(" | ").toStdString();
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(bench.fieldHex("1011", "0000", "01").toLower(), padded("Edited", 18).toLower());
    // The dates must come back byte for byte. Rebuilding them from the text on show could not do
    // that for 20255, which does not fit the four-digit form.
    EXPECT_EQ(bench.fieldHex("1011", "0000", "03").toStdString(), c.install);
    EXPECT_EQ(bench.fieldHex("1021", "0000", "02").toStdString(), c.clock);
  }

  // The month chosen makes the date the user's: its year is refused as it shows.
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // This time the item arrives while the page is already showing. With no unsaved edits the page
  // takes the new value over, which the next check confirms.
  putConfig(bench, {"1021"},
            R"(<Prog-item name="1021"><Prog-entry name="0000"><Prog-data name="01">090500</Prog-data>)"
            R"(<Prog-data name="02">0c0c6300</Prog-data></Prog-entry></Prog-item>)");
  ASSERT_EQ(child<QLineEdit>(page, "DateYear")->text(), "9900");
  bench.dropErrorBoxes(0);
  PageTestBench::choose(child<QComboBox>(page, "DateMonth"), SysConfigSetupPage::getMonthStrings().at(10));
  leave(page);
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("Invalid value: 9900")) << bench.errorBoxes().last().toStdString();
  // As with the day, the refusal leaves the held date whole, including the month that was changed
  // on the page.
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "0c0c6300");
}

TEST_F(SysConfigSetupPageTest, DayFollowsMonthAndYearAndADayOnlyEditIsSaved) {
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  QLineEdit* day = child<QLineEdit>(page, "DateDay");
  // The order matters: the year comes first so that February has 28 days, and 31 is typed while
  // the month is still January and allows it. Choosing February then has to pull the day down to
  // 28.
  PageTestBench::typeInto(child<QLineEdit>(page, "DateYear"), "2023");
  PageTestBench::typeInto(day, "31");
  PageTestBench::choose(child<QComboBox>(page, "DateMonth"), SysConfigSetupPage::getMonthStrings().at(1));
  EXPECT_EQ(day->text(), "28");
  EXPECT_EQ(page->dayMax(), 28);
  leave(page);
  // The day saved is the corrected one: 02 for February, 1c for 28, then 14 and 17 for 2023.
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "021c1417");

  // After the limit moved, a change of the day alone still marks the page and is saved.
  PageTestBench::selectTab(page->tabSet(), 0);
  // 27 is within the limit and is saved as 1b. The month and year are left alone, so the page is
  // marked by the day field on its own.
  PageTestBench::typeInto(day, "27");
  EXPECT_TRUE(page->isModified());
  leave(page);
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "021b1417");

  // A day above the month's length is refused with the field's error when the tab is left.
  PageTestBench::selectTab(page->tabSet(), 0);
  PageTestBench::typeInto(day, "30");
  leave(page);
  // The bytes still hold 27 from the save before. Here the typed 30 is refused and not cut down to
  // 28, unlike when the month changes under a day already entered.
  EXPECT_EQ(bench.fieldHex("1021", "0000", "02"), "021b1417");
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
}

TEST_F(SysConfigSetupPageTest, DefaultRestoresTheTemplate) {
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(child<QLineEdit>(page, "SystemName"), "Main Office");
  PageTestBench::choose(child<QComboBox>(page, "TimeZone"), "Eastern");
  // Saving directly puts values other than the template's into the configuration while the page
  // stays open. Default then has something to undo there and not just in the widgets.
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1022", "0000", "02"), "02");
  // The answer is set before the click, so it is ready for a question that the click brings up.
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(child<QLineEdit>(page, "SystemName")->text(), "");
  EXPECT_EQ(child<QComboBox>(page, "TimeZone")->currentText(), "Local");
  // The stored zone is back at 00 without the tab being left, so Default writes the template's
  // values as well as showing them.
  EXPECT_EQ(bench.fieldHex("1022", "0000", "02"), "00");
  EXPECT_FALSE(page->isModified());
}

TEST_F(SysConfigSetupPageTest, TimeCommandsAreOffLineDisabled) {
  SysConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(child<QPushButton>(page, "Apply")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(page, "ToTimeServer")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(page, "ToPCTime")->isEnabled());
  // An ordinary field stays enabled, which shows that the three buttons are disabled themselves
  // and not through the page as a whole.
  EXPECT_TRUE(child<QLineEdit>(page, "SystemName")->isEnabled());
}

// ---------------------------------------------------------------- password page

class SysConfigPasswordPageTest : public test::SysConfigPageFixture<SysConfigPasswordPage> {
 protected:
  SysConfigPasswordPage* show() { return showTab("Password"); }
  // Fills item 1031 with one entry per level, 0000 to 0002 for the first to the third, each
  // holding a password padded to eight bytes. Call it before show() so that the page loads them.
  void putPasswords() {
    putConfig(bench, {"1031"},
              R"(<Prog-item name="1031"><Prog-entry name="0000"><Prog-data name="01">)" + padded("1111", 8).toUtf8() +
                  R"(</Prog-data></Prog-entry><Prog-entry name="0001"><Prog-data name="01">)" +
                  padded("2222", 8).toUtf8() +
                  R"(</Prog-data></Prog-entry><Prog-entry name="0002"><Prog-data name="01">)" +
                  padded("3333", 8).toUtf8() + R"(</Prog-data></Prog-entry></Prog-item>)");
  }
  // Builds the expected XML of one level. The password is given as plain text and padded here, so
  // a short one still takes up its eight bytes.
  static QByteArray entry(const char* number, const QByteArray& password) {
    return QByteArray(R"(<Prog-entry name=")") + number + R"(" length="1"><Prog-data name="01" length="8">)" +
           padded(password, 8).toUtf8() + "</Prog-data></Prog-entry>";
  }
  // Wraps the entries in the expected document. The item's length is the number of entries, found
  // by counting the opening tags; a closing tag has a slash after the bracket and is not counted.
  static QByteArray fragment(const QByteArray& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="1">)"
           R"(<Prog-item name="1031" length=")" +
           QByteArray::number(entries.count("<Prog-entry")) + R"(">)" + entries +
           "</Prog-item></Prog-group></Data-file>";
  }
};

TEST_F(SysConfigPasswordPageTest, LevelsAreSavedAsEightBytesAndNeverLogged) {
  putPasswords();
  SysConfigPasswordPage* page = show();
  ASSERT_NE(page, nullptr);
  QLineEdit* pwd1 = child<QLineEdit>(page, "Password1");
  EXPECT_EQ(pwd1->text(), "1111");
  EXPECT_EQ(child<QLineEdit>(page, "Password3")->text(), "3333");
  EXPECT_TRUE(child<QLineEdit>(page, "Password3")->isEnabled());
  // The field masks what it displays, while text() still returns the real characters, which is why
  // the checks above can read them.
  EXPECT_NE(pwd1->echoMode(), QLineEdit::Normal);
  shoot(page, "sysconfig-password");

  test::LogCapture log;
  PageTestBench::typeInto(pwd1, "4#7*");
  PageTestBench::typeInto(child<QLineEdit>(page, "Password3"), "98765432");
  leave(page);
  // Only the first and third levels were typed, but the second is written back as well with the
  // value it was loaded with.
  EXPECT_TRUE(bench.lastFragmentIs(fragment(entry("0000", "4#7*") + entry("0001", "2222") + entry("0002", "98765432"))));
  EXPECT_EQ(bench.fieldHex("1031", "0000", "01"), padded("4#7*", 8));
  // Finding this message proves that the capture was working during the save; without it the
  // checks below would pass on an empty log.
  EXPECT_TRUE(log.contains("Saved values on SysConfigPasswordPage"));
  // Each password is looked for as plain text and as hex, since the fragment carries the hex form.
  // The second level is included although it was not edited, because it is part of what was saved.
  for (const QString& secret : {QStringLiteral("4#7*"), QString::fromLatin1(QByteArray("4#7*").toHex()),
                                QStringLiteral("98765432"), QString::fromLatin1(QByteArray("98765432").toHex()),
                                QStringLiteral("2222"), QString::fromLatin1(QByteArray("2222").toHex())})
    EXPECT_FALSE(log.all().contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
}

TEST_F(SysConfigPasswordPageTest, LevelOneComesFromEntryFFFFWhenPresent) {
  putPasswords();
  putConfig(bench, {"1031"},
            R"(<Prog-item name="1031"><Prog-entry name="FFFF"><Prog-data name="01">)" + padded("5555", 8).toUtf8() +
                R"(</Prog-data></Prog-entry></Prog-item>)");
  SysConfigPasswordPage* page = show();
  ASSERT_NE(page, nullptr);
  // Entry FFFF takes precedence for the first level: the field shows 5555 and not the 1111 that
  // putPasswords() gave entry 0000.
  EXPECT_EQ(child<QLineEdit>(page, "Password1")->text(), "5555");
}

TEST_F(SysConfigPasswordPageTest, RefusesLettersAndLongPasswordsWithoutEchoingThem) {
  SysConfigPasswordPage* page = show();
  ASSERT_NE(page, nullptr);
  QLineEdit* pwd1 = child<QLineEdit>(page, "Password1");
  PageTestBench::typeInto(pwd1, "12a");
  // Only the letter is dropped and the digits before it stay. In the same way nine digits are cut
  // to the first eight, the size of the stored field.
  EXPECT_EQ(pwd1->text(), "12");
  PageTestBench::typeInto(pwd1, "123456789");
  EXPECT_EQ(pwd1->text(), "12345678");
  // No box is required here, but one that does appear must not repeat the digits typed.
  for (const QString& box : bench.errorBoxes()) EXPECT_FALSE(box.contains("1234")) << box.toStdString();
}

TEST_F(SysConfigPasswordPageTest, DefaultRestoresTheTemplate) {
  putPasswords();
  SysConfigPasswordPage* page = show();
  ASSERT_NE(page, nullptr);
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  EXPECT_EQ(child<QLineEdit>(page, "Password1")->text(), "");
  // The second level is read from the configuration, so the test covers a level other than the one
  // on show and the stored value as well as the widget.
  EXPECT_EQ(bench.fieldHex("1031", "0001", "01"), padded("", 8));
}

// ---------------------------------------------------------------- tones page

class SysConfigTonesPageTest : public test::SysConfigPageFixture<SysConfigTonesPage> {
 protected:
  SysConfigTonesPage* show() { return showTab("Tones"); }
};

TEST_F(SysConfigTonesPageTest, BelowLevelFourOnlyDtmfAndChimesAreShownAndWritten) {
  SysConfigTonesPage* page = show();
  ASSERT_NE(page, nullptr);
  // isVisibleTo() asks whether the widget would show if the page did, so the result does not
  // depend on the page's window being on screen. The widgets for the other tones exist but are
  // hidden.
  EXPECT_FALSE(page->findChild<QComboBox*>("Tone1Freq1")->isVisibleTo(page));
  EXPECT_FALSE(page->findChild<QComboBox*>("RingSet1Tone")->isVisibleTo(page));
  EXPECT_EQ(child<QLineEdit>(page, "DTMF1")->text(), "10");
  // The typed number is stored in two bytes, high byte first: 2550 is 9 * 256 + 246, which gives
  // 09f6, and 100 gives 0064. The two fields left alone keep 10, written 000a.
  PageTestBench::typeInto(child<QLineEdit>(page, "DTMF1"), "2550");
  PageTestBench::typeInto(child<QLineEdit>(page, "DTMF4"), "100");
  PageTestBench::choose(child<QComboBox>(page, "Chime2"), "Triple");
  leave(page);
  // Builds one Prog-data element. Returning a QByteArray lets the raw string literals around the
  // calls be joined to it with +.
  auto data = [](const char* name, const char* length, const char* hex) {
    return QByteArray(R"(<Prog-data name=")") + name + R"(" length=")" + length + R"(">)" + hex + "</Prog-data>";
  };
  // The group holds just items 1111 and 1114, so the hidden tone settings are not written at all.
  // "Triple" is stored as 03 in the second chime, while the chimes on either side keep 01.
  EXPECT_TRUE(bench.lastFragmentIs(
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="2">)"
      R"(<Prog-item name="1111" length="1"><Prog-entry name="0000" length="4">)" +
      data("01", "2", "09f6") + data("02", "2", "000a") + data("03", "2", "000a") + data("04", "2", "0064") +
      R"(</Prog-entry></Prog-item><Prog-item name="1114" length="1"><Prog-entry name="0000" length="3">)" +
      data("01", "1", "01") + data("02", "1", "03") + data("03", "1", "01") +
      R"(</Prog-entry></Prog-item></Prog-group></Data-file>)"));
}

}  // namespace
}  // namespace zvk
