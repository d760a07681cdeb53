/*
 * Fills, guards and writes back the controls of one tie line, whose settings sit in three programs
 * under the line's own entry. Items arrive one program at a time in loadValues, which touches only
 * the controls of that program, while writeValues gathers all three into one fragment for a save.
 * Codes that no control can show are noted in unshown() during loading and taken from there again
 * when writing. The numbering program 1311 only affects how the operator's port is displayed and
 * is not saved here. The controls must be built before anything is enabled or written, because
 * their pointers are used directly.
 */
#include "view/panes/lines/config/LinesConfigTieLinePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesConfigTieLinePage")

using namespace lines;

namespace {
constexpr int kLines = 64;
// Nine groups starting at 90. Group 93, for example, is list index 3 in 3141 and field 04 in 3143,
// so both constants shape the stored data as well as the screen.
constexpr int kGroups = 9;
constexpr int kFirstGroup = 90;
const QString kNumbering = QStringLiteral("1311");
// The programs that are saved and reset together. 1311 stays out because this page only reads it.
const QStringList& tiePrograms() {
  static const QStringList l{"3141", "3142", "3143"};
  return l;
}
// The position in this list is the code stored in 3142: "Outgoing Only" is written as 2.
// Reordering the texts would change the meaning of stored values.
const QStringList& accessChoices() {
  static const QStringList l{"None", "Incoming Only", "Outgoing Only", "Full Access"};
  return l;
}
}  // namespace

LinesConfigTieLinePage::LinesConfigTieLinePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet) {
  m_operator.progs = QStringList{kNumbering};
  addProgNum(kNumbering);
  for (const QString& prog : tiePrograms()) addProgNum(prog);
}


// The lists hold bare widget pointers, so they are emptied along with the page. Clearing the port
// makes operatorPort() answer an empty text again.
void LinesConfigTieLinePage::clearPage() {
  LinesRecordPage::clearPage();
  m_operator.port.clear();
  m_groupChks.clear();
  m_accessBoxes.clear();
}

void LinesConfigTieLinePage::buildControls() {
  // Both lists are filled by appending further down. A second build without this would leave old
  // pointers in front and shift each index.
  m_groupChks.clear();
  m_accessBoxes.clear();
  auto* box = boxLayout();
  box->addSpacing(5);

  auto* dialing = makeBlock(this, QStringLiteral(" Dialing (3141) "), QBoxLayout::LeftToRight);
  dialing->setMaximumSize(800, 60);
  auto* dialRow = static_cast<QBoxLayout*>(dialing->layout());
  m_operator.field = new QLineEdit(dialing);
  m_operator.field->setObjectName(QStringLiteral("OperatorExt"));
  m_operator.field->setMaximumSize(40, 22);
  IStationMapping* stationMapping = this->stationMapping();
  installFieldRule(m_operator.field, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                         QStringLiteral(" numeric characters"),
                                                                         QStringLiteral("Operator Ext "), false),
                                                               m_operator.field, {kNumbering}, 0, 999, stationMapping));
  QStringList groups;
  // Entries run in order from 90 to 98, which lets loading subtract kFirstGroup from the code and
  // saving add it to the index.
  for (int g = kFirstGroup; g < kFirstGroup + kGroups; ++g) groups << QString::number(g);
  m_dial9Box = makeCombo(dialing, groups, QStringLiteral("Dial9Group"), 37, 9);
  addLabelled(dialRow, QStringLiteral("Operator Ext  "), m_operator.field, 10);
  addLabelled(dialRow, QStringLiteral("Dial 9 Group  "), m_dial9Box, 10);
  dialRow->addStretch();
  box->addWidget(dialing);

  auto* lineGroups = makeBlock(this, QStringLiteral(" Line Groups (3143) "), QBoxLayout::LeftToRight);
  lineGroups->setMaximumSize(800, 60);
  auto* groupRow = static_cast<QBoxLayout*>(lineGroups->layout());
  for (int k = 0; k < kGroups; ++k) {
    const QString text = QStringLiteral("Group %1").arg(kFirstGroup + k);
    QCheckBox* chk = makeCheck(lineGroups, text, QStringLiteral("Group%1").arg(kFirstGroup + k));
    groupRow->addWidget(chk);
    groupRow->addSpacing(5);
    // Index k belongs to group 90 + k and to field k + 1 of 3143, so the boxes must be appended in
    // group order.
    m_groupChks << chk;
  }
  groupRow->addStretch();
  box->addWidget(lineGroups);

  auto* access = makeBlock(this, QStringLiteral(" Line Access (3142) "), QBoxLayout::LeftToRight);
  access->setMaximumSize(800, 450);
  auto* gridPanel = new QWidget(access);
  gridPanel->setMaximumSize(710, 400);
  auto* grid = new QGridLayout(gridPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto place = [grid](QWidget* w, int row, int column, int left) {
    w->setContentsMargins(left, 1, 2, 1);
    grid->addWidget(w, row, column, Qt::AlignLeft);
  };
  for (int c = 0; c < 4; ++c) {
    // Each of the four blocks takes two grid columns, the line label at 2c and its access list at
    // 2c + 1. The left margin of 25 sets the later blocks apart from the one before.
    place(new QLabel(QStringLiteral("Line"), gridPanel), 0, 2 * c, c == 0 ? 1 : 25);
    place(new QLabel(QStringLiteral("Line Access"), gridPanel), 0, 2 * c + 1, 1);
  }
  // Makes 64 empty slots so the loop below can assign by line number. Four blocks of 16 rows fill
  // each of them; a change to kLines needs a matching change to that layout.
  for (int p = 1; p <= kLines; ++p) m_accessBoxes << nullptr;
  for (int c = 0; c < 4; ++c) {
    for (int row = 1; row <= 16; ++row) {
      const int p = row + 16 * c;
      place(new QLabel(QStringLiteral("%1 ").arg(p), gridPanel), row, 2 * c, c == 0 ? 1 : 25);
      QComboBox* lineBox = makeCombo(gridPanel, accessChoices(), QStringLiteral("LineAccess%1").arg(p), 100);
      lineBox->setFixedSize(100, 20);
      place(lineBox, row, 2 * c + 1, 1);
      m_accessBoxes[p - 1] = lineBox;
    }
  }
  access->layout()->addWidget(gridPanel);
  static_cast<QBoxLayout*>(access->layout())->addStretch();
  box->addWidget(access);
  box->addStretch();

  // Keyboard order follows the screen: dialling, groups, then the access lists by line number,
  // which means down each block.
  PageTraversalPolicy* policy = newPolicy();
  policy->addComponent(m_operator.field);
  policy->addComponent(m_dial9Box);
  for (QCheckBox* chk : m_groupChks) policy->addComponent(chk);
  for (QComboBox* lineBox : m_accessBoxes) policy->addComponent(lineBox);

  if (UndoMediator* undo = undoMediator()) {
    undo->registerDocument(m_operator.field, this);
    undo->registerComboBoxForUndoableSelects(m_dial9Box, this);
    for (QCheckBox* chk : m_groupChks) undo->registerCheckBoxForUndoableSelects(chk, this);
    for (QComboBox* lineBox : m_accessBoxes) undo->registerComboBoxForUndoableSelects(lineBox, this);
  }
}

// ---------------------------------------------------------------- loading

void LinesConfigTieLinePage::refreshNumbers() { m_operator.refresh(stationMappingTable(), logger()); }

// A 1311 event ends here after renewing the shown extension. Other events take the base page's
// normal route for a line's record.
void LinesConfigTieLinePage::stateChanged(const ChangeEvent& event) {
  if (!numberingChanged(event, {kNumbering})) LinesRecordPage::stateChanged(event);
}

bool LinesConfigTieLinePage::isRecordProgram(const QString& prog) const { return prog != kNumbering; }

void LinesConfigTieLinePage::loadValues(const ZVKProgItemPtr& item) {
  // An item that arrives while edits are pending is dropped, so it cannot overwrite what the user
  // has entered.
  if (!item || !isBuilt() || isModified()) return;
  const QString prog = item->getProgItemNumber();
  // No path returns between here and setLoading(false) at the end. An early exit added in between
  // would leave the page in its loading state.
  setLoading(true);
  if (prog == kNumbering) {
    refreshNumbers();
  } else if (const FieldReader in = recordFields(item); in.hasEntry()) {
    // A group or access code no list entry shows, and a flag other than 00 and 01, go back
    // as they were held while their control stays as loaded.
    const auto held = [&in](const QString& field) { return in.hex(field).value_or(QString()); };
    if (prog == QLatin1String("3141")) {
      in.expect(logger(), 2);
      if (auto v = in.number(QStringLiteral("01"))) {
        // The stored value is the group number itself, so 95 selects index 5. A value below 90
        // would give a negative index, so it is logged and its stored text noted instead; one
        // above 98 goes to selectIndex together with that text.
        if (*v >= kFirstGroup) {
          selectIndex(m_dial9Box, *v - kFirstGroup, unshown(), held(QStringLiteral("01")));
        } else {
          LOG4CXX_ERROR(logger(), "Invalid dial9 group from ZVK: " << *v);
          unshown().note(m_dial9Box, held(QStringLiteral("01")), false);
        }
      }
      m_operator.load(stationMappingTable(), in, QStringLiteral("02"), logger());
    } else if (prog == QLatin1String("3143")) {
      in.expect(logger(), kGroups);
      for (int k = 1; k <= kGroups; ++k) loadFlag(in, ZVKMsg::int2hex2(k), m_groupChks[k - 1], unshown());
    } else if (prog == QLatin1String("3142")) {
      in.expect(logger(), kLines);
      for (int p = 1; p <= kLines; ++p) {
        const QString field = ZVKMsg::int2hex2(p);
        if (auto v = in.number(field)) selectIndex(m_accessBoxes[p - 1], *v, unshown(), held(field));
      }
    }
  }
  // Done after the controls are filled, so Undo cannot step back across a load into the previous
  // values.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

// ---------------------------------------------------------------- enabling

void LinesConfigTieLinePage::enableProgControls(bool enable, const QString& progNumber) {
  // Each program greys its own controls only; the numbering program has none.
  if (progNumber == QLatin1String("3141")) {
    m_operator.field->setEnabled(enable);
    m_dial9Box->setEnabled(enable);
  } else if (progNumber == QLatin1String("3142")) {
    for (QComboBox* lineBox : m_accessBoxes) lineBox->setEnabled(enable);
  } else if (progNumber == QLatin1String("3143")) {
    for (QCheckBox* chk : m_groupChks) chk->setEnabled(enable);
  }
}

// ---------------------------------------------------------------- saving and defaults

bool LinesConfigTieLinePage::saveValues() { return saveLinePrograms(QStringLiteral("3"), tiePrograms()); }

void LinesConfigTieLinePage::writeValues(PageFragment& out) {
  FieldWriter tie = writeLineRecord(out, QStringLiteral("3141"), QStringLiteral("2"));
  // A noted code is written back unchanged; otherwise index 3 becomes group 93. With nothing
  // selected the index is -1, which qMax turns into 0, so group 90 is written.
  tie.keptOr(QStringLiteral("01"), unshown(), m_dial9Box, qMax(0, m_dial9Box->currentIndex()) + kFirstGroup);
  m_operator.write(tie, QStringLiteral("02"), stationMappingTable(), logger());

  FieldWriter groups = writeLineRecord(out, QStringLiteral("3143"), QStringLiteral("9"));
  for (int k = 1; k <= kGroups; ++k) groups.hex(ZVKMsg::int2hex2(k), unshown().flagOr(m_groupChks[k - 1]));

  // Here the list index is the code without an offset: "Full Access" writes 3, and a list with no
  // selection writes 0, which is "None".
  FieldWriter access = writeLineRecord(out, QStringLiteral("3142"), QStringLiteral("64"));
  for (int p = 1; p <= kLines; ++p)
    access.keptOr(ZVKMsg::int2hex2(p), unshown(), m_accessBoxes[p - 1], qMax(0, m_accessBoxes[p - 1]->currentIndex()));
}

void LinesConfigTieLinePage::loadDefaults() {
  // Cleared before the import because loadValues ignores items while the page is marked as
  // modified.
  setModified(false);
  // Only the shown line's entries come from the template; the other lines keep theirs.
  if (importDefaults(tiePrograms(), entryNumber()))
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesConfigTieLinePage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesConfigTieLinePage");
}

}  // namespace zvk
