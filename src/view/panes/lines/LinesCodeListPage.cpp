/*
 * Builds a grid of numbered code fields and carries their texts to and from a program record. The
 * shared state is m_codes, which buildCodeBlock fills in code order; loading, writing, packing and
 * sorting work through that list, so the block has to be built before them. Code n sits at index n
 * - 1 and uses int2hex2(n) as its data field number. A save checks the focused field, packs, looks
 * for repeats and then hands over to savePrograms.
 */
#include "view/panes/lines/LinesCodeListPage.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesCodeListPage")

namespace {
constexpr int kPairs = 8;
}  // namespace

LinesCodeListPage::LinesCodeListPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const LinesCodeListShape& shape)
    : LinesRecordPage(1, 0, area, tabSet), m_shape(shape) {}

// The list holds plain pointers to widgets owned by their Qt parent, so it is emptied along with
// the page to keep later calls from reaching fields of the earlier build.
void LinesCodeListPage::clearPage() {
  LinesRecordPage::clearPage();
  m_codes.clear();
}

// The length of field "01" stands for all codes, so the program's code fields are taken to be
// equally wide.
int LinesCodeListPage::codeWidth() const { return ProgramLayouts::fieldLength(m_shape.program, QStringLiteral("01")); }

QLineEdit* LinesCodeListPage::codeField(int n) const {
  return n >= 1 && n <= m_codes.size() ? m_codes.at(n - 1) : nullptr;
}

QStringList LinesCodeListPage::codes() const { return lines::fieldTexts(m_codes); }

void LinesCodeListPage::buildCodeBlock(PageTraversalPolicy* policy) {
  m_codes.clear();
  auto* block = lines::makeBlock(this, m_shape.title, QBoxLayout::LeftToRight);
  block->setMaximumSize(m_shape.blockMax);
  auto* gridPanel = new QWidget(block);
  gridPanel->setMaximumSize(m_shape.gridMax);
  auto* grid = new QGridLayout(gridPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // A field as wide as its digits, so the eight pairs fit the block.
  const int fieldWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) * m_shape.columns + 12;
  for (int n = 1; n <= m_shape.count; ++n) {
    // Codes run down one pair before the next starts. With 10 rows, code 12 gives pair 11 / 10 = 1
    // and row 11 % 10 + 1 = 2, so its label goes to column 2 and its field to column 3. The row
    // count is a divisor and must be above zero when there are codes.
    const int pair = (n - 1) / m_shape.rows;
    const int row = (n - 1) % m_shape.rows + 1;
    auto* label = new QLabel(QStringLiteral("%1 ").arg(n), gridPanel);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(pair == 0 ? 1 : m_shape.pairInset, 2, 2, 2);
    grid->addWidget(label, row, 2 * pair);
    auto* field = new QLineEdit(gridPanel);
    field->setObjectName(QStringLiteral("Code%1").arg(n));
    // QSize counts as empty when either dimension is zero or less, so a limit needs a height too,
    // although the width alone is used here.
    field->setFixedWidth(m_shape.fieldMax.isEmpty() ? fieldWidth : qMin(fieldWidth, m_shape.fieldMax.width()));
    installFieldRule(field, new TextFieldDocument(FieldRule(0, codeWidth(), m_shape.pattern, QStringLiteral(" AlphaNumeric Characters"),
                                                            QStringLiteral("Code %1: ").arg(n), false, true),
                                                  field));
    if (UndoMediator* undo = undoMediator()) undo->registerDocument(field, this);
    grid->addWidget(field, row, 2 * pair + 1, Qt::AlignLeft);
    if (policy) policy->addComponent(field);
    m_codes << field;
  }
  // The last pair takes the grid's spare width.
  grid->setColumnStretch(2 * kPairs - 1, 1);
  block->layout()->addWidget(gridPanel);
  boxLayout()->addWidget(block);
}

void LinesCodeListPage::loadCodes(const FieldReader& in) {
  for (int n = 1; n <= m_codes.size(); ++n) m_codes[n - 1]->setText(in.dataString(ZVKMsg::int2hex2(n)).value_or(QString()));
}

void LinesCodeListPage::writeCodes(PageFragment& out) {
  FieldWriter w = writeLineRecord(out, m_shape.program, ZVKMsg::int2hex2(m_shape.count));
  for (int n = 1; n <= m_codes.size(); ++n) w.text(ZVKMsg::int2hex2(n), m_codes[n - 1]->text());
}

void LinesCodeListPage::enableCodes(bool enable) {
  for (QLineEdit* field : m_codes) field->setEnabled(enable);
}

void LinesCodeListPage::setCodes(const QStringList& texts) { setListTexts(m_codes, texts); }

void LinesCodeListPage::packTable() { setCodes(lines::packedTexts(codes())); }

void LinesCodeListPage::sortTable() {
  QStringList texts = codes();
  // Case-insensitive text order, equal codes keeping their order; the empty codes come first
  // and the pack moves them to the end.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  // The sorted texts go into the fields first because packTable reads them back from there. For
  // example "12", "", "12A", "0" sorts to "", "0", "12", "12A" and packs to "12", "12A" and two
  // empty codes. The order is that of text, not of numbers: "10" comes before "9".
  setCodes(texts);
  packTable();
}

void LinesCodeListPage::clearValues() { setCodes(QStringList()); }

bool LinesCodeListPage::saveCodeList(const QString& group, const QString& groupLength, const QString& logName,
                                     bool noDuplicates) {
  // An unmodified page skips the checks and the packing but still goes on to savePrograms.
  if (isModified()) {
    // The focused field is checked before packing, because packing can move its text to another
    // field, and the verifier's message would then concern the wrong place.
    bool refused = !verifyFocusedField();
    if (!refused) {
      // The saved list has no gaps.
      packTable();
      // Repeats are looked for after the pack, so the check sees the list as it would be saved. A
      // refusal here leaves the fields packed.
      refused = noDuplicates && !checkDuplicates();
      if (refused) LOG4CXX_DEBUG(logger(), "Values did not get saved from " << (logName.isEmpty() ? className() : logName).toStdString());
    }
    if (refused) {
      if (undoMediator()) undoMediator()->discardAllEdits();
      return false;
    }
  }
  return savePrograms(group, groupLength, getProgNums(), logName, false);
}

}  // namespace zvk
