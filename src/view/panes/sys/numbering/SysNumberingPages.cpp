/*
 * Describes the tables that set the numbering pages apart and hands them to SysNumberingTablePage,
 * which builds, loads and saves them. Helpers in the unnamed namespace fill a NumberingTableDef,
 * and each constructor passes one or two of these with the label for the name editor. The Lines
 * page corrects its definition in prepareTables, before its controls are built, from the system
 * type and software version or, when the version is 0, from programs 1313 and 3101.
 */
#include "view/panes/sys/numbering/SysNumberingPages.h"

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(linesLogger, "SysNumberingLinesPage")

constexpr int kLines80 = 64;
constexpr int kLines40 = 16;
// The first software version that keeps line phone numbers in 1313 (3.30.00).
constexpr int kPhoneInNumberingVersion = 0x33000;

// Members without an argument keep their defaults: labels start at 1, names are typed and saved,
// and there is no phone column.
NumberingTableDef tableDef(const char* prog, const char* border, const char* firstColumn, int rows, int nameWidth,
                        const char* itemLength) {
  NumberingTableDef def;
  def.prog = QLatin1String(prog);
  def.border = QLatin1String(border);
  def.firstColumn = QLatin1String(firstColumn);
  def.rows = rows;
  def.nameWidth = nameWidth;
  def.itemLength = QLatin1String(itemLength);
  return def;
}

// Works on its own copy. writesName stays as it was, so names that cannot be typed are still
// saved.
NumberingTableDef readOnlyNames(NumberingTableDef def) {
  def.nameEditable = false;
  return def;
}

// With writesName off, writeValues gives the entry field 01 alone and the entry length 1.
NumberingTableDef voiceMailMaster() {
  NumberingTableDef def = readOnlyNames(tableDef("1318", " Voice Mail Master (1318) ", "Master", 1, 100, "1"));
  def.writesName = false;
  def.tabKeys = false;
  return def;
}

// The eight rows are labelled 201 to 208, but their entries still count from 0: label 201 is entry
// 0000.
NumberingTableDef voiceMailPorts() {
  NumberingTableDef def = readOnlyNames(tableDef("1312", " Assignments (1312) ", "Stations", 8, 150, "08"));
  def.firstLabel = 201;
  return def;
}

}  // namespace

SysNumberingStationsPage::SysNumberingStationsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {tableDef("1311", " Assignments (1311) ", "Stations", 128, 100, "80")},
                            QStringLiteral("Station Name ")) {}

SysNumberingVoiceMailPage::SysNumberingVoiceMailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {voiceMailMaster(), voiceMailPorts()}, QString(),
                            {QStringLiteral("4111")}) {}

SysNumberingLinesPage::SysNumberingLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {tableDef("1313", " Assignments (1313) ", "Lines", kLines80, 100, "40")},
                            QStringLiteral("Line Name ")) {}

void SysNumberingLinesPage::prepareTables() {
  NumberingTableDef& def = defs().first();
  // Row count and item length must change together: 64 rows give "40" and 16 rows give "10".
  // Without an application the page gets 16 rows.
  def.rows = app() && app()->getSystemType() == QLatin1String("ZVK-80/160") ? kLines80 : kLines40;
  def.itemLength = ZVKMsg::int2hex2(def.rows);
  // A known version decides alone: 0x33000 shows the column, 0x32000 hides it. Only a version of
  // 0, which also stands for a missing application, leads to a look at the configuration.
  const int version = app() ? app()->getSystemVersionInt() : 0;
  if (version >= kPhoneInNumberingVersion)
    def.phone = true;
  else if (version > 0)
    def.phone = false;
  else
    def.phone = !phoneNumbersInLineSetup(def.rows);
}

bool SysNumberingLinesPage::phoneNumbersInLineSetup(int rows) const {
  ZVKProgItemPtr numbering = app() ? app()->getProgItem(QStringLiteral("1313")) : nullptr;
  ZVKProgItemPtr setup = app() ? app()->getProgItem(QStringLiteral("3101")) : nullptr;
  // False makes prepareTables show the phone column, so that is the outcome when either program is
  // missing.
  if (!numbering || !setup) {
    LOG4CXX_ERROR(linesLogger(), "ProgItem 1313/3101:  does not exist");
    return false;
  }
  for (int line = 0; line < rows; ++line) {
    const QString entryNumber = ZVKMsg::int2hex4(line);
    ZVKProgEntryPtr numberingEntry = numbering->getProgEntry(entryNumber);
    ZVKProgEntryPtr setupEntry = setup->getProgEntry(entryNumber);
    if (!numberingEntry || !setupEntry) {
      LOG4CXX_ERROR(linesLogger(), "ProgItem 1313/3101:  entry " << line << "does not exist");
      continue;
    }
    ZVKDataFieldPtr phone = numberingEntry->getDataField(QStringLiteral("03"));
    ZVKDataFieldPtr oldPhone = setupEntry->getDataField(QStringLiteral("07"));
    // One line settles it: no phone number in 1313 but one in 3101. A line with a number in both
    // programs, or in neither, proves nothing and the search goes on.
    if ((!phone || phone->getDataAsString().isEmpty()) && oldPhone && !oldPhone->getDataAsString().isEmpty())
      return true;
  }
  return false;
}

void SysNumberingLinesPage::clearPage() {
  // Returns to the constructor's 64 rows until prepareTables decides again. The built tables hold
  // their own copies of the definition, so this does not alter them.
  defs().first().rows = kLines80;
  SysNumberingTablePage::clearPage();
}

SysNumberingRingUCDGroupsPage::SysNumberingRingUCDGroupsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {tableDef("1315", " Department Groups (1315) ", "Group", 30, 150, "1e")},
                            QStringLiteral("Department Group Name ")) {}

SysNumberingModemPage::SysNumberingModemPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {readOnlyNames(tableDef("1316", " Assignments (1316) ", "Modem", 1, 100, "1"))},
                            QString()) {}

SysNumberingRoutingMailboxesPage::SysNumberingRoutingMailboxesPage(ZVKConfigurationArea* area,
                                                                   ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {tableDef("1317", " Assignments (1317) ", "Mailbox", 32, 100, "20")},
                            QStringLiteral("Line Name ")) {}

}  // namespace zvk
