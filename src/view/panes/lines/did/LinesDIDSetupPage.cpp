/*
 * Shows and saves the DID settings: two general values from 3301 and a table of 100 translations
 * from 3302. Loading turns codes into cell texts, and saving closes the open cell editor, packs
 * the rows if anything was modified, then writes both programs. Schedule codes that the list
 * cannot show are kept beside the table in m_heldSchedules, one slot per row. That vector must
 * move with the rows, so packing, Undo and Redo all update it together with the table.
 */
#include "view/panes/lines/did/LinesDIDSetupPage.h"

#include <QComboBox>
#include <QEvent>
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
#include "view/panes/lines/did/LinesChoiceCellEditor.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesDIDSetupPage")

namespace {
constexpr int kRows = 100;
const QString kDigitsPattern = QStringLiteral("[0-9*#]*");
const QString kTranslations = QStringLiteral("3302");
// Field and table column of the texts of a translation.
struct TextField {
  const char* field;
  int column;
};
// Field numbers do not follow the columns: field 05, the name, sits in column 4. Field 06, the
// schedule in column 5, is handled apart because it is stored as a code instead of text.
const TextField kTexts[] = {{"01", 1}, {"02", 2}, {"03", 3}, {"05", 4}};
// The characters a text of a translation holds: its field's width.
int textWidth(const char* field) { return ProgramLayouts::fieldLength(kTranslations, QLatin1String(field)); }
}  // namespace

// A pack of the translations: the schedule codes held beside the rows go back and forth
// with the rows, so an Undo or Redo of the pack leaves each with its own row.
class DIDPackEdit : public PackTableEdit {
 public:
  DIDPackEdit(LinesDIDSetupPage* page, QVector<QVector<QVariant>> before, QVector<QVector<QVariant>> after,
              LinesDIDSetupPage::HeldSchedules heldBefore, LinesDIDSetupPage::HeldSchedules heldAfter)
      : PackTableEdit(page->table(), page->tableModel(), std::move(before), std::move(after)),
        m_page(page),
        m_heldBefore(std::move(heldBefore)),
        m_heldAfter(std::move(heldAfter)) {}

 protected:
  void undoEdit() override {
    PackTableEdit::undoEdit();
    // The whole set of held codes is swapped, matching the table contents the base class has just
    // put back.
    if (m_page) m_page->m_heldSchedules = m_heldBefore;
  }
  void redoEdit() override {
    PackTableEdit::redoEdit();
    if (m_page) m_page->m_heldSchedules = m_heldAfter;
  }

 private:
  // Turns null when the page is destroyed, and the held codes are then left out of the undo or
  // redo.
  QPointer<LinesDIDSetupPage> m_page;
  LinesDIDSetupPage::HeldSchedules m_heldBefore, m_heldAfter;
};

// The position is the stored code: "Use Line" is 0 and "3" is 3. Loading and scheduleHex both
// depend on this order.
const QStringList& LinesDIDSetupPage::scheduleChoices() {
  static const QStringList l{"Use Line", "1", "2", "3", "4", "5", "6", "7", "8"};
  return l;
}

LinesDIDSetupPage::LinesDIDSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesTablePage(1, 0, area, tabSet), m_heldSchedules(kRows) {
  addProgNum(QStringLiteral("3301"));
  addProgNum(QStringLiteral("3302"));
}

void LinesDIDSetupPage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);

  auto* config = lines::makeBlock(this, QStringLiteral(" Configuration (3301) "), QBoxLayout::LeftToRight);
  config->setMaximumSize(800, 70);
  auto* row = static_cast<QBoxLayout*>(config->layout());
  m_digitsFld = new QLineEdit(config);
  m_digitsFld->setObjectName(QStringLiteral("NumberOfDIDDigits"));
  m_digitsFld->setFixedSize(32, 22);
  installFieldRule(m_digitsFld, new NumericFieldDocument(FieldRule(0, 1, QStringLiteral("[1-8]"), QStringLiteral(" Numeric Characters"),
                                                                   QStringLiteral("Number of DID Digits "), true),
                                                         m_digitsFld, 1, 8));
  // Lets eventFilter see this field lose the focus, which is when the length limit of the incoming
  // digits is brought up to date.
  m_digitsFld->installEventFilter(this);
  m_nameDisplayBox = lines::makeCombo(config, {"Use Line Name", "Use DID Translation Name", "Use Incoming DID Number"},
                                      QStringLiteral("DIDNameDisplay"), 150);
  m_nameDisplayBox->setFixedSize(150, 22);
  lines::addLabelled(row, QStringLiteral("Number of DID Digits "), m_digitsFld, 15);
  lines::addLabelled(row, QStringLiteral("DID Name Display "), m_nameDisplayBox);
  row->addStretch();
  box->addWidget(config);

  auto* translations = lines::makeBlock(this, QStringLiteral(" Translations (3302) "), QBoxLayout::LeftToRight);
  translations->setMaximumSize(800, 450);
  makeTable(kRows, {"DID Entry", "Incoming Digits", "Day Translation", "Night Translation", "DID Name", "Schedule"}, true, 1,
            5);
  LinesTable* t = table();
  t->setParent(translations);
  t->setObjectName(QStringLiteral("Translations"));
  t->setFixedSize(645, 416);
  // Kept in a member because digitsFieldLeft changes its length limit later; the other text
  // columns keep the width of their stored field.
  m_incomingEditor = new TextFieldCellEditor(0, textWidth("01"), kDigitsPattern, QStringLiteral("Digits "), this, this, t);
  t->setColumnEditor(1, m_incomingEditor);
  t->setColumnEditor(2, new TextFieldCellEditor(0, textWidth("02"), kDigitsPattern, QStringLiteral("Day Translation "), this, this, t));
  t->setColumnEditor(3, new TextFieldCellEditor(0, textWidth("03"), kDigitsPattern, QStringLiteral("Night Translation "), this, this, t));
  t->setColumnEditor(4, new TextFieldCellEditor(0, textWidth("05"), QStringLiteral("\\p{ASCII}*"), QStringLiteral("DID Name "), this, this, t));
  t->setColumnEditor(5, new LinesChoiceCellEditor(scheduleChoices(), t));
  t->fixColumns({65, 95, 95, 100, 200, 70});
  translations->layout()->addWidget(t);
  box->addWidget(translations);
  box->addStretch();

  if (UndoMediator* undo = undoMediator()) {
    undo->registerDocument(m_digitsFld, this);
    undo->registerComboBoxForUndoableSelects(m_nameDisplayBox, this);
  }
}

// Answers 0 while the editor or its document does not exist yet.
int LinesDIDSetupPage::incomingDigitsLimit() const {
  return m_incomingEditor && m_incomingEditor->getDocument() ? m_incomingEditor->getDocument()->rule().maxLength : 0;
}

bool LinesDIDSetupPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_digitsFld && event->type() == QEvent::FocusOut) digitsFieldLeft();
  // The event is only observed here and still goes on to the base class, so the field's own
  // handling of the focus change is not cut short.
  return LinesTablePage::eventFilter(watched, event);
}

void LinesDIDSetupPage::digitsFieldLeft() {
  const QString text = m_digitsFld->text().trimmed();
  // An empty field gives no limit to apply, so the earlier one stays. With "4" entered, the
  // incoming digits are limited to four characters.
  if (text.isEmpty() || !m_incomingEditor || !m_incomingEditor->getDocument()) return;
  const int n = text.toInt();
  LOG4CXX_DEBUG(logger(), "Focus lost on # Digits: " << n);
  // Incoming numbers longer than the digits the system uses could never match.
  m_incomingEditor->getDocument()->setMaxLength(n);
}

void LinesDIDSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Pending edits win over an arriving item, as a reload would otherwise replace the user's rows.
  if (!item || isModified()) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (prog.compare(QLatin1String("3301"), Qt::CaseInsensitive) == 0) {
    // 3301 holds a single entry, 0000, for the whole system, unlike 3302 with one entry per table
    // row.
    if (const FieldReader in(item, QStringLiteral("0000")); in.hasEntry()) {
      in.expect(logger(), 2);
      if (in.has(QStringLiteral("01"))) {
        const long long v = in.number(QStringLiteral("01")).value_or(0);
        // A stored 0 is shown as an empty field, since the field's own pattern only admits 1 to 8.
        m_digitsFld->setText(v == 0 ? QString() : QString::number(v));
      }
      // A display code past the list leaves the choice as it was and goes back as it was held.
      if (auto v = in.number(QStringLiteral("02")))
        lines::selectIndex(m_nameDisplayBox, *v, unshown(), in.hex(QStringLiteral("02")).value_or(QString()));
    }
  } else if (prog.compare(QLatin1String("3302"), Qt::CaseInsensitive) == 0) {
    UndoableTableModel* model = tableModel();
    // Starts with no held codes, so that one from an earlier load cannot be written back for a row
    // that now holds something else.
    m_heldSchedules = HeldSchedules(kRows);
    for (int r = 0; r < kRows; ++r) {
      // The entry number is the row counted from zero in four hex digits: row 16 is entry 0010 and
      // appears in the log as DID entry 17.
      const FieldReader in(item, ZVKMsg::int2hex4(r));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 6);
      for (const TextField& t : kTexts)
        if (auto text = in.dataString(QString::fromLatin1(t.field))) model->setValueAt(*text, r, t.column, false);
      if (auto v = in.number(QStringLiteral("06"))) {
        if (*v >= 0 && *v < scheduleChoices().size()) {
          model->setValueAt(scheduleChoices().at(int(*v)), r, 5, false);
        } else {
          LOG4CXX_ERROR(logger(), "No schedule choice " << *v << " in DID entry " << r + 1);
          // Stores the code together with the text the cell shows at this moment. If code 12
          // arrives while the cell reads "Use Line", the code is written back for as long as that
          // text stays; picking another schedule replaces it.
          m_heldSchedules[r] = HeldSchedule{in.hex(QStringLiteral("06")).value_or(QString()), cell(r, 5)};
        }
      }
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesDIDSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  if (progNumber == QLatin1String("3301")) {
    m_digitsFld->setEnabled(enable);
  } else if (progNumber == QLatin1String("3302") && tableModel()) {
    tableModel()->enableCellEditing(-1, -1, enable);
    // Column 0 carries the entry number and stays read-only. This must follow the call above,
    // which enables the whole table.
    if (enable) tableModel()->enableCellEditing(-1, 0, false);
    table()->viewport()->update();
  }
}

void LinesDIDSetupPage::packTable() {
  // A freed row takes "Use Line" as its schedule: the value an empty entry stands for.
  UndoableTableModel* model = tableModel();
  if (!model) return;
  // Both copies are taken before packing, because packTableRows changes the model and the lambda
  // changes m_heldSchedules in place.
  const auto before = model->dataVector();
  const HeldSchedules heldBefore = m_heldSchedules;
  packTableRows(1, {1, 2, 3, 4, 5}, {QString(), QString(), QString(), QString(), scheduleChoices().first()}, false,
                [this](int from, int to) {
                  // When row 7 moves to row 3, its held code moves along. A negative source marks
                  // a freed row, which gets no held code, so its "Use Line" is saved as 00.
                  m_heldSchedules[to] = from < 0 ? std::nullopt : m_heldSchedules[from];
                });
  const auto after = model->dataVector();
  // A pack that changes no cell records nothing, which keeps empty steps out of the undo history.
  if (before != after && undoMediator())
    undoMediator()->undoableEditHappened(
        std::make_unique<DIDPackEdit>(this, before, after, heldBefore, m_heldSchedules), this);
}

QString LinesDIDSetupPage::scheduleHex(int row) const {
  const QString shown = cell(row, 5);
  // The held code counts only while the cell still shows the text it was stored with. Otherwise
  // the list position is written, so "5" gives 05.
  if (const auto& held = m_heldSchedules.value(row); held && held->shown == shown && !held->hex.isEmpty())
    return held->hex;
  // A schedule cell that holds none of the choices follows the line ("Use Line", 00)
  // instead of writing an empty field.
  return ZVKMsg::int2hex2(qMax(0, int(scheduleChoices().indexOf(shown))));
}

void LinesDIDSetupPage::loadDefaults() {
  // The result is ignored, unlike in saveValues: a text the editor refuses need not hold up
  // defaults that replace it.
  stopTableEditing();
  LinesTablePage::loadDefaults();
}

bool LinesDIDSetupPage::saveValues() {
  // A cell whose editor refuses its text is not saved over: the user stays on the page.
  if (!stopTableEditing()) {
    LOG4CXX_DEBUG(logger(), "Values did not get saved from LinesDIDSetupPage");
    return false;
  }
  // Comes after the open cell has been committed and before writeValues reads the table, so the
  // last entry is packed and saved too. An unmodified table is not rearranged.
  if (isModified()) packTable();
  // No field check here: an empty digits field is written as 8.
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESDIDTRANS), QStringLiteral("2"),
                      {QStringLiteral("3301"), QStringLiteral("3302")}, QString(), false);
}

void LinesDIDSetupPage::writeValues(PageFragment& out) {
  const QString digits = m_digitsFld->text().trimmed();
  out.item(QStringLiteral("3301"), QStringLiteral("1")).entry(QStringLiteral("0000"), QStringLiteral("2"));
  // A held display code goes back unchanged; with no selection and nothing held, index 0, "Use
  // Line Name", is written.
  FieldWriter(out, QStringLiteral("3301"))
      .number(QStringLiteral("01"), digits.isEmpty() ? 8 : digits.toInt())
      .keptOr(QStringLiteral("02"), unshown(), m_nameDisplayBox, qMax(0, m_nameDisplayBox->currentIndex()));
  out.item(kTranslations, QStringLiteral("64"));
  FieldWriter w(out, kTranslations);
  // All 100 rows are written, empty ones included, so a row that was cleared or moved up also
  // replaces its old stored entry.
  for (int r = 0; r < kRows; ++r) {
    out.entry(ZVKMsg::int2hex4(r), QStringLiteral("3"));
    for (const TextField& t : kTexts) w.text(QString::fromLatin1(t.field), cell(r, t.column));
    w.hex(QStringLiteral("06"), scheduleHex(r));
  }
}

}  // namespace zvk
