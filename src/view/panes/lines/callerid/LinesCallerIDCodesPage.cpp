/*
 * Supplies the layouts of three caller ID code lists and the page behaviour they share. A shape
 * fixes the program, the number of codes, the accepted characters and the sizes; the constructor
 * passes it to the base class, which builds, loads and writes the codes from it. All codes of a
 * list sit in the single entry "0000".
 */
#include "view/panes/lines/callerid/LinesCallerIDCodesPage.h"

#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesCallerIDCodesPage")

namespace {
LinesCodeListShape homeNPAShape() {
  return {.program = QStringLiteral("3713"), .title = QStringLiteral(" Codes (3713) "), .count = 16, .rows = 2,
          .pattern = QStringLiteral("[0-9*]*"), .columns = 3, .fieldMax = QSize(80, 22), .blockMax = QSize(800, 110),
          .gridMax = QSize(700, 90), .pairInset = 15};
}

LinesCodeListShape exceptionsShape(const QString& title) {
  // The title picks the program and has to match exactly, including the spaces at both ends.
  // Without them, "Codes (3714)" would select 3715.
  const QString program = title == QLatin1String(" Codes (3714) ") ? QStringLiteral("3714") : QStringLiteral("3715");
  return {.program = program, .title = title, .count = 96, .rows = 12, .pattern = QStringLiteral("[0-9*#]*"), .columns = 6,
          .blockMax = QSize(800, 340), .gridMax = QSize(800, 320), .pairInset = 12};
}
}  // namespace

LinesCallerIDCodesPage::LinesCallerIDCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                               const LinesCodeListShape& shape)
    : LinesCodeListPage(area, tabSet, shape) {
  // Registers the program named by the shape, the same one loadValues compares an arriving item
  // with.
  addProgNum(shape.program);
}

LinesCallerIDHomeNPAPage::LinesCallerIDHomeNPAPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area)
    : LinesCallerIDCodesPage(area, tabSet, homeNPAShape()) {}

LinesCallerIDExceptionsPage::LinesCallerIDExceptionsPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area,
                                                         const QString& title)
    : LinesCallerIDCodesPage(area, tabSet, exceptionsShape(title)) {}

void LinesCallerIDCodesPage::buildControls() {
  boxLayout()->addSpacing(5);
  buildCodeBlock(newPolicy());
  boxLayout()->addStretch();
}

void LinesCallerIDCodesPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  if (item->getProgItemNumber().compare(shape().program, Qt::CaseInsensitive) != 0) return;
  const FieldReader in(item, QStringLiteral("0000"));
  // Only a surplus of fields is refused: the home NPA list rejects 17 fields as a whole but passes
  // 16 or fewer on to loadCodes.
  if (in.count() > shape().count) {
    // Not this list's layout: the codes shown stay.
    LOG4CXX_DEBUG(logger(), "ProgItem " << shape().program.toStdString() << " invalid number of data fields");
    return;
  }
  loadCodes(in);
}

// The page holds one program, so its codes are switched together without looking at a program
// number.
void LinesCallerIDCodesPage::enablePage(bool enable) {
  enableCodes(enable);
  update();
}

bool LinesCallerIDCodesPage::saveValues() {
  return saveCodeList(QLatin1String(PageCatalogue::PROG_GROUP_LINESCALLERID), QStringLiteral("1"), QString(), false);
}

}  // namespace zvk
