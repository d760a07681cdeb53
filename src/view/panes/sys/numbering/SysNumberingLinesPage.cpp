/*
 * Adapts the line table of program 1313 to the connected system and leaves the editing to the base
 * class. prepareTables changes the one shared table definition: its row count follows the system
 * type, and its phone column follows the software version or, when that is unknown, the loaded
 * data.
 */
#include "view/panes/sys/numbering/SysNumberingLinesPage.h"

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/fields/PageFields.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(linesLogger, "SysNumberingLinesPage")

constexpr int kLines80 = 64;
constexpr int kLines40 = 16;
// The first software version that keeps line phone numbers in 1313 (3.30.00).
constexpr int kPhoneInNumberingVersion = 0x33000;

}  // namespace

SysNumberingLinesPage::SysNumberingLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet,
                            {NumberingTableDef::make("1313", " Assignments (1313) ", "Lines", kLines80, 100, "40")},
                            QStringLiteral("Line Name ")) {}

void SysNumberingLinesPage::prepareTables() {
  NumberingTableDef& def = defs().first();
  // Without an application, or with another system type, the smaller table of 16 lines is used.
  def.rows = app() && app()->getSystemType() == QLatin1String("ZVK-80/160") ? kLines80 : kLines40;
  // The length text must follow the row count: 64 rows give "40" and 16 give "10".
  def.itemLength = ZVKMsg::int2hex2(def.rows);
  const int version = app() ? app()->getSystemVersionInt() : 0;
  // A known version decides alone. Version 0 means unknown, and then the column is left out only
  // if the data shows phone numbers kept in 3101.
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
  if (!numbering || !setup) {
    LOG4CXX_ERROR(linesLogger(), "ProgItem 1313/3101:  does not exist");
    return false;
  }
  // One line with an empty phone in 1313 and a filled one in 3101 settles the answer. Lines
  // lacking an entry in either program are logged and skipped.
  for (int line = 0; line < rows; ++line) {
    const QString entryNumber = ZVKMsg::int2hex4(line);
    const FieldReader numberingFields(numbering, entryNumber);
    const FieldReader setupFields(setup, entryNumber);
    if (!numberingFields.hasEntry() || !setupFields.hasEntry()) {
      LOG4CXX_ERROR(linesLogger(), "ProgItem 1313/3101:  entry " << line << "does not exist");
      continue;
    }
    const std::optional<QString> phone = numberingFields.dataString(QStringLiteral("03"));
    if (phone && !phone->isEmpty()) continue;
    const std::optional<QString> oldPhone = setupFields.dataString(QStringLiteral("07"));
    if (oldPhone && !oldPhone->isEmpty()) return true;
  }
  return false;
}

void SysNumberingLinesPage::clearPage() {
  // Restores the row count given in the constructor, which prepareTables may have lowered to 16.
  defs().first().rows = kLines80;
  SysNumberingTablePage::clearPage();
}

}  // namespace zvk
