// The slot tab set prepared for another group (the station tab set reads the voice mail,
// which reads the slots) makes no page; whoever outside the set consults its port record
// (the Swap dialog, the controller's swap) has the pages built first, and the record then
// holds what a set shown from the start holds: every port of the data, the first field in
// page order keeping a port that two fields name.
#include <gtest/gtest.h>

#include "support/PageTestBench.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::vm::entry;
using test::vm::item;
using test::vm::put;

// An entry of `count` two-byte port fields, the first ones as given, the rest 0.
QByteArray portEntry(const char* number, const QList<int>& first, int count) {
  QStringList fields;
  for (int i = 0; i < count; ++i) fields << QStringLiteral("%1").arg(i < first.size() ? first[i] : 0, 4, 16, QLatin1Char('0'));
  return entry(number, fields);
}

// Ports on several slots and both SIP pages, some named twice.
void putPorts(PageTestBench& bench) {
  put(bench, "System Slots", {"1202", "1203", "1212", "1221", "1231"},
      item("1202", portEntry("0000", {1, 2, 3, 4}, 16) + portEntry("0002", {3, 5, 6}, 16)) +
          item("1203", portEntry("0000", {7}, 16)) +
          item("1212", portEntry("0001", {1, 2, 3, 4}, 30) + portEntry("0003", {2, 9}, 30)) +
          item("1221", portEntry("0000", {20, 5}, 32)) + item("1231", portEntry("0000", {10, 1}, 16)));
}

// Every port's holder, stations then lines.
QStringList holders(const SysSlotsPortRegistry& registry) {
  QStringList out;
  for (int p = 1; p <= 128; ++p) out << registry.getFieldByStationPort(QString::number(p)).value_or(QString());
  for (int p = 1; p <= 64; ++p) out << registry.getFieldByLinePort(QString::number(p)).value_or(QString());
  return out;
}

TEST(SysSlotsPreparedTest, ThePortRecordIsLearnedWhenConsultedAsIfTheSetHadBeenShown) {
  PageTestBench shown, prepared;
  SysSlotsTabbedPane* slotSet = slotsTabSetOf(&prepared.area());
  ASSERT_NE(slotSet, nullptr);
  // Never built: nothing to learn, nothing made.
  EXPECT_EQ(slotsPortOwnerOf(&prepared.area()), slotSet);
  EXPECT_FALSE(slotSet->isBuilt());

  putPorts(shown);
  putPorts(prepared);
  ASSERT_NE(shown.navigate(QStringLiteral("System Slots")), nullptr);
  ASSERT_NE(prepared.navigate(QStringLiteral("Station Config")), nullptr);
  ASSERT_TRUE(slotSet->isBuilt());
  ASSERT_GT(slotSet->count(), 0);
  for (ZVKPage* page : slotSet->pages()) EXPECT_FALSE(page->isBuilt()) << page->objectName().toStdString();
  EXPECT_EQ(slotSet->registry().stationCount(), 0);

  // Data that changes after the prepare is what the pages read when they are built.
  for (PageTestBench* bench : {&shown, &prepared})
    put(*bench, "System Slots", {"1202"}, item("1202", portEntry("0004", {30, 31}, 16)));

  EXPECT_EQ(slotsPortOwnerOf(&prepared.area()), slotSet);
  for (ZVKPage* page : slotSet->pages()) EXPECT_TRUE(page->isBuilt()) << page->objectName().toStdString();
  const SysSlotsPortRegistry& learned = slotSet->registry();
  const SysSlotsPortRegistry& reference = slotsTabSetOf(&shown.area())->registry();
  EXPECT_EQ(holders(learned), holders(reference));
  EXPECT_EQ(learned.stationCount(), reference.stationCount());
  EXPECT_EQ(learned.lineCount(), reference.lineCount());
  EXPECT_EQ(learned.getFieldByStationPort("3"), "Primary Port 3 in slot 1");
  EXPECT_EQ(learned.getFieldByStationPort("20"), "Port 1 in IP Stations");
  EXPECT_EQ(learned.getFieldByStationPort("31"), "Primary Port 2 in slot 5");
  EXPECT_EQ(learned.getFieldByLinePort("9"), "Line Port 2 in slot 4");
  for (int line = 1; line <= 16; ++line)
    EXPECT_EQ(learned.getFieldByIPLine(QString::number(line)), reference.getFieldByIPLine(QString::number(line)))
        << line;
}

}  // namespace
}  // namespace zvk
