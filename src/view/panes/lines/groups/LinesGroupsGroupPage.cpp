/*
 * Shows one line group as a numbered list of line numbers and reads and writes it as one entry of
 * program 3201. buildControls creates the position fields and keeps them in m_positions; loading,
 * packing, the duplicate check and writing then walk that same list. A position that holds 0 in
 * the program appears as an empty field, and an empty field is written back as 0. A modified page
 * is verified, packed and checked for duplicates before savePrograms is called.
 */
#include "view/panes/lines/groups/LinesGroupsGroupPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesGroupsGroupPage")

namespace {
const QString kProg = QStringLiteral("3201");
// How the save log lines name the page, with the group's title after a blank.
const QString kLogName = QStringLiteral("LinesGroupsPage ");
}  // namespace

LinesGroupsGroupPage::LinesGroupsGroupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& title)
    : LinesRecordPage(1, 0, area, tabSet), m_title(title) {
  // The number starts after the six characters of "Group ", so "Group 93" gives entry 3. A title
  // without a number there would give 0 - 90, so the title has to keep this form.
  m_groupIndex = title.mid(6).trimmed().toInt() - 90;
  addProgNum(kProg);
}

QString LinesGroupsGroupPage::groupEntry() const { return ZVKMsg::int2hex4(m_groupIndex); }

QLineEdit* LinesGroupsGroupPage::positionField(int position) const {
  return position >= 1 && position <= m_positions.size() ? m_positions.at(position - 1) : nullptr;
}

void LinesGroupsGroupPage::clearPage() {
  LinesRecordPage::clearPage();
  // The list holds plain pointers to the fields, so it is emptied with the page; positionField
  // then returns null until buildControls fills it again.
  m_positions.clear();
  m_lineCount = 64;
}

void LinesGroupsGroupPage::buildControls() {
  m_positions.clear();
  m_lineCount = app() && app()->getSystemType().compare(QLatin1String("ZVK-80/160"), Qt::CaseInsensitive) == 0 ? 64 : 16;
  const int pairs = m_lineCount / 16;
  auto* box = boxLayout();
  box->addSpacing(5);
  auto* order = lines::makeBlock(this, QStringLiteral(" Order (3201) "), QBoxLayout::LeftToRight);
  order->setMaximumSize(800, 490);
  auto* gridPanel = new QWidget(order);
  gridPanel->setMaximumSize(m_lineCount == 64 ? 560 : 140, 470);
  auto* grid = new QGridLayout(gridPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int c = 0; c < pairs; ++c) {
    auto* head = new QLabel(QStringLiteral("Line Order"), gridPanel);
    head->setContentsMargins(c == 0 ? 1 : 25, 2, 2, 2);
    grid->addWidget(head, 0, 2 * c);
    grid->addWidget(new QLabel(QStringLiteral("Line"), gridPanel), 0, 2 * c + 1);
  }
  for (int p = 1; p <= m_lineCount; ++p) {
    // Positions run down one column pair before the next begins, and row 0 is left to the
    // headings. Position 17 gives row 1 and c 1, so its label goes into grid column 2 and its
    // field into column 3.
    const int row = (p - 1) % 16 + 1;
    const int c = (p - 1) / 16;
    auto* label = new QLabel(QString::number(p), gridPanel);
    label->setContentsMargins(c == 0 ? 1 : 25, 2, 2, 2);
    grid->addWidget(label, row, 2 * c);
    auto* field = new QLineEdit(gridPanel);
    field->setObjectName(QStringLiteral("Position%1").arg(p));
    field->setFixedSize(40, 22);
    installFieldRule(field, new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"),
                                                               QString::number(p), false),
                                                     field, 0, m_lineCount));
    if (UndoMediator* undo = undoMediator()) undo->registerDocument(field, this);
    grid->addWidget(field, row, 2 * c + 1);
    m_positions << field;
  }
  order->layout()->addWidget(gridPanel);
  box->addWidget(order);
  box->addStretch();
  PageTraversalPolicy* policy = newPolicy();
  for (QLineEdit* field : m_positions) policy->addComponent(field);
}

void LinesGroupsGroupPage::loadValues(const ZVKProgItemPtr& item) {
  // A modified page is left as it is, so a load does not overwrite unsaved edits.
  if (!item || isModified()) return;
  setLoading(true);
  if (item->getProgItemNumber().compare(kProg, Qt::CaseInsensitive) == 0) {
    if (const FieldReader in(item, groupEntry()); in.hasEntry()) {
      in.expect(logger(), m_lineCount);
      for (int p = 1; p <= m_positions.size(); ++p) {
        // A position that the entry does not contain keeps its present text.
        if (!in.has(ZVKMsg::int2hex2(p))) continue;
        // A field without bytes has no number: the position shows empty.
        const auto value = in.number(ZVKMsg::int2hex2(p));
        m_positions[p - 1]->setText(value && *value != 0 ? QString::number(*value) : QString());
      }
    }
  }
  // The fields are registered with the undo mediator, so its edits are dropped once the texts are
  // set and the load itself cannot be undone.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesGroupsGroupPage::enableProgControls(bool enable, const QString& progNumber) {
  (void)progNumber;
  for (QLineEdit* field : m_positions) field->setEnabled(enable);
}

// Pack is not undoable: the tab set asked before.
void LinesGroupsGroupPage::packTable() { setListTexts(m_positions, lines::packedTexts(lines::fieldTexts(m_positions))); }

bool LinesGroupsGroupPage::checkDuplicates() {
  return lines::refuseDuplicate(frame(), m_positions, QStringLiteral("line order "));
}

bool LinesGroupsGroupPage::saveValues() {
  if (isModified()) {
    if (!verifyFocusedField()) {
      if (undoMediator()) undoMediator()->discardAllEdits();
      return false;
    }
    // Packing comes before the duplicate check and before the values are written, so both see the
    // final order. A refused duplicate ends the save with the list already packed.
    packTable();
    if (!checkDuplicates()) {
      LOG4CXX_DEBUG(logger(), "Values did not get saved from " << kLogName << m_title);
      return false;
    }
  }
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESGROUPS), QStringLiteral("1"), {kProg}, kLogName + m_title, false);
}

void LinesGroupsGroupPage::writeValues(PageFragment& out) {
  out.item(kProg, QStringLiteral("1")).entry(groupEntry(), QStringLiteral("64"));
  FieldWriter w(out, kProg);
  // toInt gives 0 for an empty text, which loadValues shows as empty again.
  for (int p = 1; p <= m_positions.size(); ++p) w.number(ZVKMsg::int2hex2(p), m_positions[p - 1]->text().trimmed().toInt());
}

void LinesGroupsGroupPage::loadDefaults() {
  // loadValues returns at once while the page is modified, so the flag is cleared before the
  // defaults are imported.
  setModified(false);
  // The whole program: every group returns to the template.
  if (importDefaults({kProg}))
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesGroupsGroupPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesGroupsGroupPage");
}

}  // namespace zvk
