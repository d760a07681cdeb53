#include "view/panes/lines/callerid/LinesCallerIDCodesPage.h"

#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesCallerIDCodesPage")

namespace {
LinesCodeListShape homeNPAShape() {
  LinesCodeListShape s;
  s.program = QStringLiteral("3713");
  s.title = QStringLiteral(" Codes (3713) ");
  s.count = 16;
  s.rows = 2;
  s.pattern = QStringLiteral("[0-9*]*");
  s.columns = 3;
  s.fieldMax = QSize(80, 22);
  s.blockMax = QSize(800, 110);
  s.gridMax = QSize(700, 90);
  s.pairInset = 15;
  return s;
}

LinesCodeListShape exceptionsShape(const QString& title) {
  LinesCodeListShape s;
  s.program = title == QLatin1String(" Codes (3714) ") ? QStringLiteral("3714") : QStringLiteral("3715");
  s.title = title;
  s.count = 96;
  s.rows = 12;
  s.pattern = QStringLiteral("[0-9*#]*");
  s.columns = 6;
  s.blockMax = QSize(800, 340);
  s.gridMax = QSize(800, 320);
  s.pairInset = 12;
  return s;
}
}  // namespace

LinesCallerIDCodesPage::LinesCallerIDCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                               const LinesCodeListShape& shape)
    : LinesCodeListPage(area, tabSet, shape) {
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
  if (in.count() > shape().count) {
    // Not this list's layout: the codes shown stay.
    LOG4CXX_DEBUG(logger(), "ProgItem " << shape().program.toStdString() << " invalid number of data fields");
    return;
  }
  loadCodes(in);
}

void LinesCallerIDCodesPage::enablePage(bool enable) {
  enableCodes(enable);
  update();
}

bool LinesCallerIDCodesPage::saveValues() {
  return saveCodeList(QLatin1String(PageCatalogue::PROG_GROUP_LINESCALLERID), QStringLiteral("1"), QString(), false);
}

}  // namespace zvk
