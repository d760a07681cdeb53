/*
 * Shows one dial table of a toll level: a Deny/Allow choice of its own above a grid of 96 codes
 * supplied by the base class. The kind number given at construction picks both program numbers, so
 * the same code serves five tables. Records arrive in loadValues, which sorts them by program
 * number into the choice or the grid, and writeValues sends both back in the same order. A stored
 * choice that the box cannot show is held in unshown() between those two calls and written back
 * from there.
 */
#include "view/panes/lines/tollrestriction/LinesTollRestrictDialPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesTollRestrictDialPage")

namespace {
constexpr int kCodes = 96;

// The last digit is appended after arg(), because "%12" would be read as place marker 12. Kind 4
// gives program 3542 and the title " Dial Codes (3542) ".
LinesCodeListShape shapeOf(int kind) {
  const QString program = QStringLiteral("35%1").arg(kind) + QLatin1Char('2');
  return {.program = program, .title = QStringLiteral(" Dial Codes (%1) ").arg(program), .count = kCodes, .rows = 12,
          .pattern = QStringLiteral("[0-9*#]*"), .columns = 5, .blockMax = QSize(800, 350), .gridMax = QSize(800, 330),
          .pairInset = 15};
}

const QString kLogName = QStringLiteral("LinesTollRestrictDialPage");
}  // namespace

// The base is constructed before m_kind, so its shape comes from the parameter and not from the
// member.
LinesTollRestrictDialPage::LinesTollRestrictDialPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, int kind)
    : LinesCodeListPage(area, tabSet, shapeOf(kind)), m_kind(kind) {
  addProgNum(allowDenyProgram());
  addProgNum(shape().program);
}

QString LinesTollRestrictDialPage::allowDenyProgram() const { return QStringLiteral("35%1").arg(m_kind) + QLatin1Char('1'); }

void LinesTollRestrictDialPage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);
  auto* allowDeny =
      lines::makeBlock(this, QStringLiteral(" Allow/Deny (%1) ").arg(allowDenyProgram()), QBoxLayout::LeftToRight);
  allowDeny->setMaximumSize(800, 70);
  m_allowDenyCobox = lines::makeCombo(allowDeny, {QStringLiteral("Deny"), QStringLiteral("Allow")}, QStringLiteral("AllowDeny"), 60);
  m_allowDenyCobox->setFixedSize(60, 22);
  auto* row = static_cast<QBoxLayout*>(allowDeny->layout());
  row->addWidget(m_allowDenyCobox);
  row->addSpacing(5);
  row->addStretch();
  box->addWidget(allowDeny);
  if (UndoMediator* undo = undoMediator()) undo->registerComboBoxForUndoableSelects(m_allowDenyCobox, this);

  // The choice joins the traversal policy before the codes, matching their order on the page.
  PageTraversalPolicy* policy = newPolicy();
  policy->addComponent(m_allowDenyCobox);
  buildCodeBlock(policy);
  box->addStretch();
}

void LinesTollRestrictDialPage::loadValues(const ZVKProgItemPtr& item) {
  // A record that arrives while the page holds edits is dropped, so it cannot overwrite them.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (prog.compare(allowDenyProgram(), Qt::CaseInsensitive) == 0) {
    if (!in.hasEntry()) return;
    // A code past the list leaves the choice as it was and goes back as it was held; what
    // another level held is no value of this one's.
    unshown().forget(m_allowDenyCobox);
    // The system's own wording for this table, without the blanks of the common check.
    if (in.count() == 0)
      LOG4CXX_ERROR(logger(), "ProgItem" << prog.toStdString() << "not enough data fields");
    else if (auto v = in.number(QStringLiteral("01")))
      lines::selectIndex(m_allowDenyCobox, *v, unshown(), in.hex(QStringLiteral("01")).value_or(QString()));
  } else if (prog.compare(shape().program, Qt::CaseInsensitive) == 0) {
    // Surplus fields are only logged; the codes are still loaded.
    if (in.count() > kCodes)
      LOG4CXX_DEBUG(logger(), "ProgItem" << prog.toStdString() << "invalid number of data fields");
    loadCodes(in);
  }
}

void LinesTollRestrictDialPage::enableProgControls(bool enable, const QString& progNumber) {
  if (progNumber == allowDenyProgram())
    m_allowDenyCobox->setEnabled(enable);
  else if (progNumber == shape().program)
    enableCodes(enable);
}

bool LinesTollRestrictDialPage::checkDuplicates() { return lines::refuseDuplicate(frame(), codeFields(), QString()); }

bool LinesTollRestrictDialPage::saveValues() {
  return saveCodeList(QLatin1String(PageCatalogue::PROG_GROUP_LINESTOLLREST), QStringLiteral("2"), kLogName, true);
}

void LinesTollRestrictDialPage::writeValues(PageFragment& out) {
  // Bytes held for the choice take precedence over the box. Otherwise its index is the value, 0
  // for Deny and 1 for Allow, and a box with no selection (index -1) counts as 0.
  writeLineRecord(out, allowDenyProgram(), QStringLiteral("1"))
      .keptOr(QStringLiteral("01"), unshown(), m_allowDenyCobox, qMax(0, m_allowDenyCobox->currentIndex()));
  writeCodes(out);
}

void LinesTollRestrictDialPage::loadDefaults() {
  // loadValues ignores a modified page, so the flag is dropped before the import.
  setModified(false);
  // The template gives the level's allow/deny choice; a default dial table is empty.
  if (importDefaults({QStringLiteral("3501"), allowDenyProgram()}, entryNumber()))
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesTollRestrictionDialPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesTollRestrictionDialPage");
  // Runs whether or not the import succeeded.
  clearValues();
}

}  // namespace zvk
