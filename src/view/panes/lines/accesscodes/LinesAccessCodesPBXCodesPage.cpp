/*
 * Edits the ten short codes of program 3401 in a row of line edits. The list m_codes ties
 * everything together: buildControls fills it in code order, and loading, enabling and writing
 * walk it by index, so position j is entry j and the label "Code j+1". Loading skips a page with
 * unsaved edits and ends by discarding the undo history, so that loaded texts cannot be undone.
 */
#include "view/panes/lines/accesscodes/LinesAccessCodesPBXCodesPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesAccessCodesPBXCodesPage")

namespace {
const QString kProg = QStringLiteral("3401");
constexpr int kCodes = 10;
}  // namespace

LinesAccessCodesPBXCodesPage::LinesAccessCodesPBXCodesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet) {
  addProgNum(kProg);
}

void LinesAccessCodesPBXCodesPage::buildControls() {
  // Starts from an empty list, so that a repeated build does not leave earlier fields in front and
  // shift the entry numbers.
  m_codes.clear();
  auto* box = boxLayout();
  box->addSpacing(5);
  auto* digits = lines::makeBlock(this, QStringLiteral(" Digits (3401) "), QBoxLayout::LeftToRight);
  digits->setMaximumSize(800, 90);
  auto* panel = new QWidget(digits);
  panel->setMaximumSize(560, 80);
  auto* grid = new QGridLayout(panel);
  for (int n = 1; n <= kCodes; ++n) {
    // Codes run down two rows and then on to the next pair of grid columns. Code 4 gives pair 1
    // and row 1, so its label is in grid column 2 and its field in column 3.
    const int pair = (n - 1) / 2;
    const int row = (n - 1) % 2;
    auto* label = new QLabel(QStringLiteral("Code %1 ").arg(n), panel);
    label->setContentsMargins(pair == 0 ? 1 : 15, 2, 2, 2);
    auto* field = new QLineEdit(panel);
    field->setObjectName(QStringLiteral("Code%1").arg(n));
    field->setFixedSize(32, 22);
    // Accepts digits and "*" but not "#", up to the length the program layout gives for field
    // "01".
    installFieldRule(field, new TextFieldDocument(FieldRule(0, ProgramLayouts::fieldLength(kProg, QStringLiteral("01")), QStringLiteral("[0-9*]*"), QStringLiteral(" Numeric Characters"),
                                                            QString(), false),
                                                  field));
    if (UndoMediator* undo = undoMediator()) undo->registerDocument(field, this);
    grid->addWidget(label, row, 2 * pair, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(field, row, 2 * pair + 1, Qt::AlignLeft | Qt::AlignTop);
    m_codes << field;
  }
  digits->layout()->addWidget(panel);
  box->addWidget(digits);
  box->addStretch();
  // Focus follows list order: Code 1, Code 2 below it, then Code 3 at the top of the next pair.
  PageTraversalPolicy* policy = newPolicy();
  for (QLineEdit* field : m_codes) policy->addComponent(field);
}

void LinesAccessCodesPBXCodesPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  setLoading(true);
  if (item->getProgItemNumber().compare(kProg, Qt::CaseInsensitive) == 0) {
    for (int j = 0; j < m_codes.size(); ++j) {
      const FieldReader in(item, ZVKMsg::int2hex4(j));
      // An entry that is absent or fails the one-field check is passed over; its field keeps its
      // text and the remaining entries still load.
      if (!in.hasEntry() || !lines::expectOneField(in, logger())) continue;
      if (auto text = in.dataString(QStringLiteral("01"))) m_codes[j]->setText(*text);
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesAccessCodesPBXCodesPage::enableProgControls(bool enable, const QString& progNumber) {
  (void)progNumber;
  for (QLineEdit* field : m_codes) field->setEnabled(enable);
}

bool LinesAccessCodesPBXCodesPage::saveValues() {
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESACCESSCODES), QStringLiteral("1"), {kProg});
}

void LinesAccessCodesPBXCodesPage::writeValues(PageFragment& out) {
  // Hex 0a is ten, the same count as kCodes. The loop below runs over m_codes, so the two agree
  // only once buildControls has filled the list.
  out.item(kProg, QStringLiteral("0a"));
  FieldWriter w(out, kProg);
  for (int j = 0; j < m_codes.size(); ++j) {
    out.entry(ZVKMsg::int2hex4(j), QStringLiteral("1"));
    w.text(QStringLiteral("01"), m_codes[j]->text());
  }
}

}  // namespace zvk
