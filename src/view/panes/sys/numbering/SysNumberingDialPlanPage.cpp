/*
 * Edits one row per dialed digit, each pairing a function type with a digit count, all stored in
 * the single entry of program 1301. The rows are kept in two parallel lists whose index is the
 * digit itself, while the fields run from 1 to 10 with digit 0 last. Choosing a type runs
 * typeChanged, which adds or removes the count "3", and loading relies on this by setting the type
 * before the count. Stored codes that a row cannot show are noted on loading and given back by
 * writeValues while the row is unchanged.
 */
#include "view/panes/sys/numbering/SysNumberingDialPlanPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysNumberingDialPlanPage")

const QStringList kTypes{QStringLiteral("Operator"), QStringLiteral("Extension"), QStringLiteral("Line Group")};
// Serves as the number of rows and as the modulus that turns field number 10 into digit 0.
constexpr int kDigits = 10;

// Field "01" to "09" hold digits 1 to 9, "0a" digit 0.
QString fieldOf(int digit) { return ZVKMsg::int2hex2(digit == 0 ? 10 : digit); }

// What a row writes: its type code and then its count of digits, one byte each.
QString rowHex(const QComboBox* type, const QComboBox* digits) {
  // The order of kTypes and of the counts is the code order, because each code is the list index
  // plus one: Extension with 3 digits gives "0203".
  return ZVKMsg::int2hex2(type->currentIndex() + 1) + ZVKMsg::int2hex2(digits->currentIndex() + 1);
}

}  // namespace

SysNumberingDialPlanPage::SysNumberingDialPlanPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1301"));
}

void SysNumberingDialPlanPage::buildControls() {
  // The lists are filled by appending, so pointers left from an earlier build would keep indexes 0
  // to 9 and the new boxes would never be found there.
  m_type.clear();
  m_digits.clear();
  auto* box = new QGroupBox(QStringLiteral(" Numbering (1301) "), this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Dialed Digit"), box), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Function Type"), box), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Expected Digits"), box), 0, 2);
  for (int digit = 0; digit < kDigits; ++digit) {
    auto* type = new QComboBox(box);
    type->setObjectName(QStringLiteral("Type%1").arg(digit));
    type->addItems(kTypes);
    auto* digits = new QComboBox(box);
    digits->setObjectName(QStringLiteral("Digits%1").arg(digit));
    // Two counts match the first type, Operator, which a new box shows. The handler is connected
    // only later, so it does not run for this initial choice.
    digits->addItems({QStringLiteral("1"), QStringLiteral("2")});
    grid->addWidget(new QLabel(QString::number(digit), box), digit + 1, 0);
    grid->addWidget(type, digit + 1, 1);
    grid->addWidget(digits, digit + 1, 2);
    m_type << type;
    m_digits << digits;
    connect(type, &QComboBox::currentIndexChanged, this, [this, digit] { typeChanged(digit); });
    if (undoMediator()) {
      undoMediator()->registerComboBoxForUndoableSelects(type, this);
      undoMediator()->registerComboBoxForUndoableSelects(digits, this);
    }
  }
  grid->setColumnMinimumWidth(1, 150);
  grid->setColumnStretch(3, 1);
  boxLayout()->addWidget(box);
  boxLayout()->addStretch(1);
}

// Keeps the count box in step with the type. Testing the present number of items makes repeated
// calls harmless: "3" is neither added twice nor removed twice.
void SysNumberingDialPlanPage::typeChanged(int digit) {
  QComboBox* type = m_type.value(digit);
  QComboBox* digits = m_digits.value(digit);
  if (!type || !digits) return;
  const bool extension = type->currentText().compare(QLatin1String("Extension"), Qt::CaseInsensitive) == 0;
  if (!extension && digits->count() == 3) {
    // A chosen 3 falls back to 1 before its item goes, so the new choice is not left to the combo
    // box.
    if (digits->currentIndex() == 2) digits->setCurrentIndex(0);
    digits->removeItem(2);
  } else if (extension && digits->count() == 2) {
    digits->addItem(QStringLiteral("3"));
  }
}

void SysNumberingDialPlanPage::enableProgControls(bool enable, const QString& progNumber) {
  (void)progNumber;
  // The whole page belongs to one program, so the program number need not be looked at.
  for (QComboBox* box : std::as_const(m_type)) box->setEnabled(enable);
  for (QComboBox* box : std::as_const(m_digits)) box->setEnabled(enable);
}

void SysNumberingDialPlanPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || item->getProgItemNumber() != QLatin1String("1301")) return;
  setLoading(true);
  if (const FieldReader in = recordFields(item); in.hasEntry()) {
    in.expect(logger(), kDigits);
    for (int n = 1; n <= kDigits; ++n) {
      // Runs through digits 1 to 9 and then 0, in the order of the fields.
      const int digit = n % kDigits;
      const int type = in.byteAt(fieldOf(digit), 0).value_or(0);
      const int count = in.byteAt(fieldOf(digit), 1).value_or(0);
      // Codes the row does not offer leave its choice as it was.
      if (type > 0 && type <= m_type[digit]->count()) m_type[digit]->setCurrentIndex(type - 1);
      // Must follow the type. For a stored 0203 the type selects Extension, typeChanged adds "3",
      // and count 3 then fits; in the reverse order a row offering two counts would skip it.
      if (count > 0 && count <= m_digits[digit]->count()) m_digits[digit]->setCurrentIndex(count - 1);
      // Such a code (a type past the list, three digits beside another type than Extension)
      // goes back as it was held while neither box changes; a code 0 is no setting, and the
      // row's choice is written for it.
      const QString stored = in.hex(fieldOf(digit)).value_or(QString());
      // Four hex characters are the two bytes of a complete row; a shorter or longer field is not
      // kept.
      const bool set = type > 0 && count > 0 && stored.size() == 4;
      // Notes the stored code beside what the row would write now. With 0103 in a new row, the
      // boxes show Operator and 1, which would write 0101, yet 0103 is saved as long as neither
      // box changes.
      unshown().noteWrittenTogether({m_type[digit], m_digits[digit]}, set ? stored : QString(),
                                    rowHex(m_type[digit], m_digits[digit]));
    }
  }
  // Drops the edits that setting the boxes may have recorded, so Undo starts from the loaded
  // values.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void SysNumberingDialPlanPage::writeValues(PageFragment& fragment) {
  // The entry keeps its two-digit length text.
  fragment.item(QStringLiteral("1301")).entry(QStringLiteral("0000"), QStringLiteral("0a"));
  FieldWriter w(fragment, QStringLiteral("1301"));
  for (int n = 1; n <= kDigits; ++n) {
    const int digit = n % kDigits;
    // Takes the same pair of boxes that loadValues noted, so that a kept code is found again.
    w.hex(fieldOf(digit), unshown().storedTogetherOr({m_type[digit], m_digits[digit]},
                                                     rowHex(m_type[digit], m_digits[digit])));
  }
}

}  // namespace zvk
