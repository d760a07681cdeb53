// The "Vellora Pro" mailbox page of a station and of a department group on the page test
// bench: golden fragments of edits through the widgets, stored rows of every length (short
// rows load what they hold), the mailbox type, the software version and missing fields
// deciding what is usable, a refused cell edit keeping the save back, Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsVellora2Page.h"
#include "view/panes/voicemail/VoiceMailMailboxTestSupport.h"
#include "view/panes/stn/config/StnConfigVellora2Page.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::mb;

struct Kit {
  const char* name;
  const char* group;
  QString type;
  QStringList progs;  // notification, e-mail, find me follow me

  // A Personal mailbox on software that has the day columns, unless told otherwise.
  VoiceMailMailboxProPage* show(PageTestBench& bench, const char* version = "030542",
                                const char* mailbox = "01") const {
    // Voice-mail type, software version and mailbox type are all in place before the navigation,
    // so the page opens with its controls already decided. The mailbox type is an item of the
    // other mailbox tab and is therefore put separately from progs. If another page comes up, the
    // cast gives null and the caller has to check.
    putVoiceMailType(bench, "02");
    if (*version) setSoftware(bench, version);
    putType(bench, mailbox);
    return dynamic_cast<VoiceMailMailboxProPage*>(
        bench.navigate(QLatin1String(group), QStringLiteral("Vellora Pro")));
  }
  void putType(PageTestBench& bench, const char* mailbox) const {
    // A department group's type item has the routing mailbox as its second field, while a
    // station's has one field only. The kit's type number, 2311 for groups, decides which shape to
    // build, because an entry of the wrong shape is not fully read.
    const QStringList fields = type == "2311" ? QStringList{mailbox, "00"} : QStringList{mailbox};
    put(bench, group, {type}, item(type.toLatin1().constData(), entry("0000", fields)));
  }
  void putEntry(PageTestBench& bench, int prog, const QStringList& fields) const {
    put(bench, group, {progs[prog]}, item(progs[prog].toLatin1().constData(), entry("0000", fields)));
  }
  QByteArray fragment(const Pro& v) const { return proFragment(group, progs, "0000", v); }
};

const Kit kStation{"station", "Station Config", "2141", {"2145", "2146", "2147"}};
const Kit kGroup{"department group", "Department Groups", "2311", {"2315", "2316", "2317"}};
const QList<Kit> kKits{kStation, kGroup};

QCheckBox* check(QWidget* page, const char* name) { return child<QCheckBox>(page, QLatin1String(name)); }

// Each page kind on a fresh bench: `before` fills the configuration, `check` runs on the
// page shown (a Personal mailbox on software with the day columns).
using Check = std::function<void(const Kit&, PageTestBench&, VoiceMailMailboxProPage*)>;
using Before = std::function<void(const Kit&, PageTestBench&)>;
void onEachPage(const Before& before, const Check& check) {
  onEachKit<Kit, VoiceMailMailboxProPage>(kKits, before, check);
}
void onEachPage(const Check& check) { onEachPage({}, check); }

// Results are compared with a default Pro in which expect changes just the edited members, so a
// stray change to another row or item fails too.
TEST(VoiceMailMailboxProPageTest, EditsReachTheFragment) {
  struct Case {
    const char* what;
    std::function<void(VoiceMailMailboxProPage*)> edit;
    std::function<void(Pro&)> expect;
  };
  const QList<Case> cases{
      {"a notification destination filled in through its cells",
       [](auto* p) {
         QAbstractItemView* t = p->notifyTable();
         clickCell(t, 1, 1);
         chooseInCell(t, 1, 2, "Pager");
         chooseInCell(t, 1, 3, "9 AM");
         chooseInCell(t, 1, 4, "11 PM");
         clickCell(t, 1, 6);
         typeInCell(t, 1, 12, "5551234#");
         typeInCell(t, 1, 13, "10");
         typeInCell(t, 1, 14, "3");
         clickCell(t, 1, 15);
         PageTestBench::click(check(p, "Allow Phone/Pager Notification"));
         PageTestBench::click(check(p, "Queue Notifications"));
       },
       [](Pro& v) {
         // The stored order differs from the column order. Columns 1 to 4 are the enable flag,
         // type, start and end hour, 5 to 11 the days, and 12 to 15 the phone, two counts and
         // security; the stored row has the days last. So 9 AM to 11 PM is 09 17, the count 10 is
         // 0a, and the click in column 6 sets the second of the seven day bytes.
         v.notify[1] = notifyRow("01", "02", "09", "17", "5551234#", "0a", "03", "01", "00010000000000");
         v.allow = v.queue = "01";
       }},
      {"e-mail notification with a full 48-character address",
       [](auto* p) {
         PageTestBench::click(check(p, "Enable Email Notification"));
         // The stored address holds 48 characters, so this one fills it exactly, with no padding,
         // and nothing may be cut off.
         PageTestBench::typeInto(child<QLineEdit>(p, "Address"), QString(48, u'a'));
         PageTestBench::choose(child<QComboBox>(p, "Attachment Format"), "G.711");
         PageTestBench::choose(child<QComboBox>(p, "Message Disposition"), "Sync when Read");
       },
       [](Pro& v) {
         v.email = QStringList{"01", padded(QByteArray(48, 'a'), 48), "00", "02", "04"};
       }},
      {"a find-me destination with a 16-digit phone",
       [](auto* p) {
         QAbstractItemView* t = p->findMeTable();
         clickCell(t, 2, 1);
         chooseInCell(t, 2, 2, "12 PM");
         chooseInCell(t, 2, 3, "1 PM");
         clickCell(t, 2, 4);
         clickCell(t, 2, 10);
         typeInCell(t, 2, 11, "1234567890123456");
         PageTestBench::click(check(p, "Allow Find Me Follow Me"));
       },
       [](Pro& v) {
         // 12 PM and 1 PM are 0c and 0d. Columns 4 and 10 are the first and last day, hence the
         // first and last of the seven day bytes. The phone fills its part of the row: 26 bytes
         // less three leading ones and seven days leave sixteen.
         v.findMe[2] = findMeRow("01", "0c", "0d", "1234567890123456", "01000000000001");
         v.allowFindMe = "01";
       }},
  };
  for (const Kit& kit : kKits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kit.name) + ": " + c.what);
      PageTestBench bench;
      VoiceMailMailboxProPage* page = kit.show(bench);
      ASSERT_NE(page, nullptr);
      c.edit(page);
      ASSERT_TRUE(page->isModified());
      ASSERT_TRUE(page->saveValues());
      Pro v;
      c.expect(v);
      EXPECT_TRUE(bench.lastFragmentIs(kit.fragment(v)));
      EXPECT_FALSE(page->isModified());
    }
  }
}

TEST(VoiceMailMailboxProPageTest, StoredRowsShowAndGoBackUnchanged) {
  // Hours 08 and 11 in hex are 8 AM and 5 PM, and the count 0a is 10. The find-me phone below
  // contains * and W, so a phone is not limited to digits.
  const QString row = notifyRow("01", "02", "08", "11", "5550100", "0a", "02", "01", "01000000000100");
  const QString findMe = findMeRow("01", "07", "13", "*9W5550199", "00010101010100");
  onEachPage(
      [&](const Kit& kit, PageTestBench& bench) {
        kit.putEntry(bench, 0, {row, row, row, row, row, "01", "01"});
        kit.putEntry(bench, 1, {"01", padded("desk@example.com", 48), "01", "02", "03"});
        kit.putEntry(bench, 2, {findMe, findMe, findMe, "01"});
      },
      [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxProPage* page) {
        shoot(page, kit.type == "2311" ? "ucd-vellora-pro" : "stn-vellora-pro");
        EXPECT_EQ(cell(page->notifyTable(), 4, 2), "Pager");
        EXPECT_EQ(cell(page->notifyTable(), 4, 4), "5 PM");
        EXPECT_EQ(cell(page->notifyTable(), 4, 12), "5550100");
        EXPECT_EQ(cell(page->notifyTable(), 4, 13), "10");
        EXPECT_EQ(cell(page->findMeTable(), 0, 11), "*9W5550199");
        EXPECT_EQ(child<QLineEdit>(page, "Address")->text(), "desk@example.com");
        EXPECT_EQ(child<QComboBox>(page, "Message Disposition")->currentText(), "Erase when Sent");
        // One edit is made so that there is something to save. It flips the third e-mail field
        // from 01 to 00, and the other values must come back as stored.
        PageTestBench::click(check(page, "Message as Attachment"));
        ASSERT_TRUE(page->saveValues());
        Pro v;
        v.notify = QStringList(5, row);
        v.allow = v.queue = "01";
        v.email = QStringList{"01", padded("desk@example.com", 48), "00", "02", "03"};
        v.findMe = QStringList(3, findMe);
        v.allowFindMe = "01";
        EXPECT_TRUE(bench.lastFragmentIs(kit.fragment(v)));
      });
}

TEST(VoiceMailMailboxProPageTest, ShortRowsLoadWhatTheyHold) {
  // The flags in both full rows are all set, so an unchecked cell further down means that its byte
  // did not arrive. The cuts count hex digits, two to a byte: left(48) keeps 24 bytes.
  const QString full = notifyRow("01", "02", "08", "11", "555", "0a", "02", "01", "01010101010101");
  const QString fullFindMe = findMeRow("01", "07", "13", "777", "01010101010101");
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxProPage* page) {
    auto load = [&](int prog, const QList<std::pair<QString, QString>>& fields) {
      page->invokeLoadValues(test::stn::looseItem(kit.progs[prog].toLatin1().constData(), "0000", fields));
    };
    test::LogCapture log;
    // Notification rows of 30, 24, 23 and 22 bytes, and a type byte 03.
    load(0, {{"01", full},
             {"02", full.left(48)},
             {"03", full.left(46)},
             {"04", full.left(44)},
             {"05", "0103" + full.mid(4)}});
    // The item ends with the fifth row, so the two flags that normally follow are absent; that is
    // logged, and the rows still load.
    EXPECT_TRUE(log.contains(QStringLiteral("ProgItem %1:  not enough data fields").arg(kit.progs[0])));
    QAbstractItemView* n = page->notifyTable();
    EXPECT_EQ(cell(n, 0, 11), "true");
    EXPECT_EQ(cell(n, 1, 15), "true");  // 24 bytes: security and Sunday
    EXPECT_EQ(cell(n, 1, 5), "true");
    EXPECT_EQ(cell(n, 1, 6), "false");
    // A row needs at least 23 bytes: four leading ones, sixteen for the phone, two counts and
    // security. A shorter one is dropped whole, a longer one sets as many days as it holds.
    EXPECT_EQ(cell(n, 2, 15), "true");  // 23 bytes: everything but the days
    EXPECT_EQ(cell(n, 2, 14), "2");
    EXPECT_EQ(cell(n, 2, 5), "false");
    EXPECT_EQ(cell(n, 3, 1), "false");  // 22 bytes: ignored
    EXPECT_EQ(cell(n, 3, 12), "");
    EXPECT_EQ(cell(n, 4, 2), "Voice");  // type 03 leaves the cell
    EXPECT_EQ(cell(n, 4, 12), "555");
    // Find-me rows of 26, 19 and 18 bytes.
    load(2, {{"01", fullFindMe}, {"02", fullFindMe.left(38)}, {"03", fullFindMe.left(36)}});
    QAbstractItemView* f = page->findMeTable();
    EXPECT_EQ(cell(f, 0, 10), "true");
    EXPECT_EQ(cell(f, 1, 11), "777");
    EXPECT_EQ(cell(f, 1, 4), "false");
    // Unlike a notification row, a short find-me row is not dropped. At 18 bytes the sixteen-byte
    // phone is incomplete and stays empty, while the hours before it load: 13 in hex is 19, shown
    // as 7 PM.
    EXPECT_EQ(cell(f, 2, 3), "7 PM");
    EXPECT_EQ(cell(f, 2, 11), "");
    // Codes below 1 are logged and leave the lists.
    load(1, {{"04", "00"}, {"05", "00"}});
    EXPECT_TRUE(log.contains("Invalid attachment format choice: 0"));
    EXPECT_TRUE(log.contains("Invalid message disposition choice: 0"));
    // A load cut short must still be counted as finished, and must not look like a user's edit.
    EXPECT_EQ(page->loadingCount(), 0);
    EXPECT_FALSE(page->isModified());
  });
}

TEST(VoiceMailMailboxProPageTest, MailboxTypeVersionAndMissingFieldsDecideWhatIsUsable) {
  struct Case {
    const char* what;
    const char* version;
    const char* mailbox;
    // The flag on covers what depends on the mailbox type alone. The other three need a Personal
    // mailbox and suitable software as well, so none of them is true where on is false.
    bool on, days, queue, disposition;
  };
  const QList<Case> cases{
      {"Personal on new software", "030542", "01", true, true, true, true},
      {"None", "030542", "00", false, false, false, false},
      {"Group / Routing", "030542", "02", false, false, false, false},
      {"3.42.04 has no day columns", "030442", "01", true, false, true, true},
      {"older software lacks queueing", "031340", "01", true, false, false, true},
      {"and the message disposition", "038531", "01", true, false, false, false},
  };
  for (const Kit& kit : kKits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kit.name) + ": " + c.what);
      PageTestBench bench;
      VoiceMailMailboxProPage* page = kit.show(bench, c.version, c.mailbox);
      ASSERT_NE(page, nullptr);
      auto usable = [&](const char* name) {
        return page->findChild<QWidget*>(QLatin1String(name))->isEnabledTo(page);
      };
      EXPECT_EQ(usable("Allow Phone/Pager Notification"), c.on);
      EXPECT_EQ(usable("Queue Notifications"), c.queue);
      EXPECT_EQ(usable("Address"), c.on);
      EXPECT_EQ(usable("Message Disposition"), c.disposition);
      EXPECT_EQ(usable("Allow Find Me Follow Me"), c.on);
      EXPECT_EQ(page->notifyModel()->isCellEditable(0, 12), c.on);
      // The days start at column 5 in the notification table and at column 4 in the find-me table;
      // the same software condition governs both.
      EXPECT_EQ(page->notifyModel()->isCellEditable(0, 5), c.days);
      EXPECT_EQ(page->findMeModel()->isCellEditable(2, 4), c.days);
      EXPECT_FALSE(page->notifyModel()->isCellEditable(0, 0));
      if (c.on && !c.days) {
        // Tab jumps over the read-only days.
        QAbstractItemView* t = page->notifyTable();
        // Starts on the end hour, the last editable cell before the days in columns 5 to 11, so
        // one Tab has to land on the phone in column 12.
        t->setCurrentIndex(t->model()->index(0, 4));
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Tab);
        EXPECT_EQ(t->currentIndex().column(), 12);
      }
    }
  }
}

TEST(VoiceMailMailboxProPageTest, TheSavedTypeOnTheOtherTabReachesThePage) {
  for (const Kit& kit : kKits) {
    SCOPED_TRACE(kit.name);
    PageTestBench bench;
    // Opened with type 00, so that the change to 01 arrives while the page is already showing. The
    // page has to follow the type without being reopened, although it is edited on another tab.
    VoiceMailMailboxProPage* page = kit.show(bench, "030542", "00");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(check(page, "Allow Find Me Follow Me")->isEnabledTo(page));
    kit.putType(bench, "01");
    EXPECT_EQ(page->mailboxType(), 1);
    EXPECT_TRUE(check(page, "Allow Find Me Follow Me")->isEnabledTo(page));
    // Disabled by the tab set, nothing is usable whatever the type.
    page->enablePage(false);
    EXPECT_FALSE(check(page, "Allow Find Me Follow Me")->isEnabledTo(page));
  }
}

TEST(VoiceMailMailboxProPageTest, ARefusedCellEditInEitherTableKeepsTheSaveBack) {
  onEachPage([&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxProPage* page) {
    // Busy attempts 0 is out of range; the find-me phone edited after it is fine.
    auto* busy = qobject_cast<QLineEdit*>(openCell(page->notifyTable(), 0, 13));
    ASSERT_NE(busy, nullptr);
    PageTestBench::typeInto(busy, "0");
    // Opening a cell in the second table leaves the refused value behind in the first, away from
    // the focus.
    auto* phone = qobject_cast<QLineEdit*>(openCell(page->findMeTable(), 0, 11));
    ASSERT_NE(phone, nullptr);
    PageTestBench::typeInto(phone, "123");
    bench.clearFragments();
    // The answer has to take in both tables: the valid phone in the find-me table must not hide
    // the refusal in the notification table, and saveValues has to fail for the same reason.
    EXPECT_FALSE(page->stopTableEditing());
    EXPECT_FALSE(page->saveValues());
    EXPECT_TRUE(bench.fragments().isEmpty());
    // The refused text stays in its cell, where the user can still correct it.
    EXPECT_EQ(cell(page->notifyTable(), 0, 13), "0");
  });
}

TEST(VoiceMailMailboxProPageTest, DefaultRestoresTheTemplate) {
  onEachPage(
      [&](const Kit& kit, PageTestBench& bench) {
        kit.putEntry(bench, 1, {"01", padded("x@y.z", 48), "01", "02", "03"});
      },
      [&](const Kit& kit, PageTestBench& bench, VoiceMailMailboxProPage* page) {
        ASSERT_EQ(child<QLineEdit>(page, "Address")->text(), "x@y.z");
        // Default changes the configuration too, not just the widgets: the message disposition,
        // stored as 03, is back at 01. The call to settle lets the updates reach the page before
        // it is read.
        page->loadDefaults();
        bench.settle();
        EXPECT_EQ(child<QLineEdit>(page, "Address")->text(), "");
        EXPECT_EQ(bench.fieldHex(kit.progs[1], "0000", "05"), "01");
        EXPECT_FALSE(page->isModified());
      });
}

}  // namespace
}  // namespace zvk
