/*
 * Edits the dial-pad flag of a toll level together with one of two exchangeable panels, four
 * domestic check boxes or ten international rows of action and offset. m_panelType decides which
 * panel exists, and through it which program is loaded and saved. When the type changes,
 * updatePage saves pending edits under the old type, then switches, rebuilds and reloads, and that
 * order matters. The control lists point into the current panel and are emptied whenever it goes.
 * Stored values the controls cannot show are held in unshown() and written back from there.
 */
#include "view/panes/lines/tollrestriction/LinesTollRestrictOptionsPage.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesTollRestrictOptionsPage")

using namespace lines;

namespace {
constexpr int kDigits = 10;
const QString kDialPad = QStringLiteral("3511");
const QString kDomestic = QStringLiteral("3512");
const QString kInternational = QStringLiteral("3513");
// The position in this list is the action byte stored in 3513, so the order must not change: Deny
// is 0 and Table-B is 3.
const QStringList& actionChoices() {
  static const QStringList l{"Deny", "Allow", "Table-A", "Table-B"};
  return l;
}
// The digit of row i (1 to 10): 1 to 9, then 0.
QString digitOf(int row) { return QString::number(row % 10); }
}  // namespace

// All three programs are registered although only one panel is shown at a time; loadValues passes
// over the one without controls.
LinesTollRestrictOptionsPage::LinesTollRestrictOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet) {
  addProgNum(kDialPad);
  addProgNum(kDomestic);
  addProgNum(kInternational);
}

// Falls back to "US" when the page sits in some other tab set.
QString LinesTollRestrictOptionsPage::tabSetType() const {
  auto* set = qobject_cast<LinesTollRestrictionTabbedPane*>(tabSet());
  return set ? set->getTollRestType() : QStringLiteral("US");
}

// Follows the panel on show, not the tab set's type. The two differ while updatePage saves the old
// panel's edits.
QString LinesTollRestrictOptionsPage::panelProgram() const { return showsDomestic() ? kDomestic : kInternational; }

// buildPanel deletes whatever m_panel points to and walks its children first, so the pointers must
// be gone before the page is built again.
void LinesTollRestrictOptionsPage::clearPage() {
  LinesRecordPage::clearPage();
  m_panel = nullptr;
  m_panelHolder = nullptr;
  m_domesticChks.clear();
  m_actionBoxes.clear();
  m_dialingOffsetFld.clear();
}

void LinesTollRestrictOptionsPage::buildControls() {
  auto* box = boxLayout();
  box->addSpacing(5);
  auto* settings = makeBlock(this, QStringLiteral(" Settings (3511) "), QBoxLayout::LeftToRight);
  settings->setMaximumSize(800, 70);
  m_activeDialPadChkBox = makeCheck(settings, QStringLiteral("Active Dial Pad"), QStringLiteral("ActiveDialPad"));
  settings->layout()->addWidget(m_activeDialPadChkBox);
  static_cast<QBoxLayout*>(settings->layout())->addStretch();
  box->addWidget(settings);
  if (UndoMediator* undo = undoMediator()) undo->registerCheckBoxForUndoableSelects(m_activeDialPadChkBox, this);

  // The holder keeps the panel's place between the settings and the stretch, so a replacement
  // appears in the same spot.
  m_panelHolder = new QVBoxLayout();
  m_panelHolder->setContentsMargins(0, 0, 0, 0);
  box->addLayout(m_panelHolder);
  box->addStretch();
  // Must be set before buildPanel, which chooses the panel by it.
  m_panelType = tabSetType();
  buildPanel();
}

// Replaces the current panel, if there is one, with a fresh one for m_panelType. The new controls
// hold no stored values until a load follows.
void LinesTollRestrictOptionsPage::buildPanel() {
  if (m_panel) {
    // Bytes kept for the old panel's controls must not pass to new ones at the same address.
    for (QWidget* w : m_panel->findChildren<QWidget*>()) unshown().forget(w);
    m_panelHolder->removeWidget(m_panel);
    delete m_panel;
  }
  // These lists point to children of the panel just deleted. Emptying both kinds also lets loops
  // over the absent panel's controls run zero times.
  m_domesticChks.clear();
  m_actionBoxes.clear();
  m_dialingOffsetFld.clear();
  UndoMediator* undo = undoMediator();
  if (showsDomestic()) {
    m_panel = makeBlock(this, QStringLiteral(" US/Domestic Options (3512) "), QBoxLayout::LeftToRight);
    m_panel->setMaximumSize(800, 70);
    // The order of the texts is the field order of 3512: the third box, "Allow 101X Dialing", is
    // field 03.
    for (const char* text : {"Allow 0+XXX Dialing", "Allow 011+XXX Dialing", "Allow 101X Dialing", "Allow N11 Dialing"}) {
      QCheckBox* chk = makeCheck(m_panel, QString::fromLatin1(text));
      m_panel->layout()->addWidget(chk);
      if (undo) undo->registerCheckBoxForUndoableSelects(chk, this);
      m_domesticChks << chk;
    }
    static_cast<QBoxLayout*>(m_panel->layout())->addStretch();
  } else {
    m_panel = new QGroupBox(QStringLiteral(" International Options (3513) "), this);
    m_panel->setMaximumSize(800, 310);
    auto* outer = new QHBoxLayout(m_panel);
    auto* gridPanel = new QWidget(m_panel);
    gridPanel->setMaximumSize(800, 290);
    auto* grid = new QGridLayout(gridPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Rows follow the field order of 3513, so digit 0 comes last: row 10 is labelled "0+0
    // Dialing", sits in grid row 9 and is field 0a.
    for (int row = 1; row <= kDigits; ++row) {
      const QString digit = digitOf(row);
      auto* label = new QLabel(QStringLiteral("0+%1 Dialing ").arg(digit), gridPanel);
      label->setContentsMargins(1, 2, 2, 2);
      grid->addWidget(label, row - 1, 0, Qt::AlignLeft);
      QComboBox* action = makeCombo(gridPanel, actionChoices(), QStringLiteral("Action%1").arg(digit), 80);
      grid->addWidget(action, row - 1, 1, Qt::AlignLeft);
      const QString offsetText = QStringLiteral("0+%1 Dialing Offset ").arg(digit);
      auto* offsetLabel = new QLabel(offsetText, gridPanel);
      offsetLabel->setContentsMargins(15, 2, 2, 2);
      grid->addWidget(offsetLabel, row - 1, 2, Qt::AlignLeft);
      auto* offset = new QLineEdit(gridPanel);
      offset->setObjectName(QStringLiteral("Offset%1").arg(digit));
      offset->setMaximumWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('m')) * 5 + 8);
      installFieldRule(offset, new NumericFieldDocument(FieldRule(0, 1, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"),
                                                                  offsetText, false),
                                                        offset, 0, 9));
      grid->addWidget(offset, row - 1, 3, Qt::AlignLeft);
      if (undo) {
        undo->registerComboBoxForUndoableSelects(action, this);
        undo->registerDocument(offset, this);
      }
      // Both lists grow together, so index row - 1 gives the two controls of the same row.
      m_actionBoxes << action;
      m_dialingOffsetFld << offset;
    }
    grid->setColumnStretch(3, 1);
    outer->addWidget(gridPanel);
  }
  m_panelHolder->addWidget(m_panel);
  // A panel built while the page is shown is shown at once, not at the next event.
  m_panel->setVisible(true);
  // A new panel takes the page's state.
  for (QWidget* w : m_panel->findChildren<QWidget*>()) w->setEnabled(m_enabled);
}

// The tab set stores its new type before calling this. A page not built yet needs nothing here, as
// buildControls asks the tab set for the type.
void LinesTollRestrictOptionsPage::updatePage(const QString& type) {
  if (!isBuilt()) return;
  // The edits belong to the panel they were made on: they are saved under its program before
  // it goes. A page still holding edits after that (the save was refused) shows the new
  // panel's program as stored, so the next save never writes the fresh, unloaded controls.
  if (isModified()) saveValues();
  // Changed only after the save, because saveValues and writeValues pick the program and the
  // controls by this type.
  m_panelType = type;
  buildPanel();
  loadAllValues();
  if (isModified() && app()) {
    // Lets loadValues fill the new panel although the page counts as modified. The flag is lowered
    // right after, so that later records respect the edits again.
    m_forceLoad = true;
    invokeLoadValues(app()->getProgItem(panelProgram()));
    m_forceLoad = false;
  }
}

// Programs with no item are skipped, and their controls stay as they are.
void LinesTollRestrictOptionsPage::loadAllValues() {
  if (!app()) return;
  for (const QString& prog : getProgNums())
    if (ZVKProgItemPtr item = app()->getProgItem(prog)) invokeLoadValues(item);
}

// ---------------------------------------------------------------- loading

void LinesTollRestrictOptionsPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item) return;
  const QString prog = item->getProgItemNumber();
  // Edits block loading, except for the new panel's program during updatePage. After a refused
  // save and a switch to the international panel, 3513 is loaded while the edited dial-pad flag of
  // 3511 stays untouched.
  if (isModified() && !(m_forceLoad && prog == panelProgram())) return;
  // Only the program of the panel shown has controls.
  if (prog == (showsDomestic() ? kInternational : kDomestic)) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  if (prog == kDialPad) {
    if (expectOneField(in, logger())) loadFlag(in, QStringLiteral("01"), m_activeDialPadChkBox, unshown());
  } else if (prog == kDomestic) {
    // The outcome of this check is not used: loading goes on whatever the field count.
    in.expect(logger(), 4);
    for (int i = 0; i < m_domesticChks.size(); ++i) loadFlag(in, ZVKMsg::int2hex2(i + 1), m_domesticChks[i], unshown());
  } else if (prog == kInternational) {
    in.expect(logger(), kDigits);
    loadInternational(in);
  }
}

// Each field holds an action byte followed by the offset. Field 03 with bytes 02 05 sets the row
// of digit 3 to "Table-A" with offset 5.
void LinesTollRestrictOptionsPage::loadInternational(const FieldReader& in) {
  for (int row = 1; row <= kDigits; ++row) {
    const auto field = in.bytes(ZVKMsg::int2hex2(row));
    // A field missing from the record leaves its row as it is.
    if (!field) continue;
    const QByteArray& bytes = *field;
    // An empty field becomes -1 and takes the invalid branch below. The cast keeps bytes from 80
    // up positive, so FF is read as 255.
    const int action = bytes.isEmpty() ? -1 : static_cast<unsigned char>(bytes.at(0));
    QComboBox* actionBox = m_actionBoxes[row - 1];
    QLineEdit* offsetField = m_dialingOffsetFld[row - 1];
    if (action < 0 || action >= actionChoices().size()) {
      // No choice shows such a row: it reads as "Deny" without an offset, and its bytes go
      // back as they were held while neither control of the row changes.
      LOG4CXX_ERROR(logger(), "ProgItem 3513: invalid action in field " << ZVKMsg::int2hex2(row).toStdString());
      actionBox->setCurrentIndex(0);
      offsetField->clear();
      // The whole field is noted, offset included, and under both controls, because writeValues
      // sends it back only while both notes still stand.
      const QString held = QString::fromLatin1(bytes.toHex());
      unshown().note(actionBox, held, held.isEmpty());
      unshown().note(offsetField, held, held.isEmpty());
      continue;
    }
    // The row now shows a real value, so bytes noted for an earlier record must not be written in
    // its place.
    unshown().forget(actionBox);
    unshown().forget(offsetField);
    actionBox->setCurrentIndex(action);
    // The bytes after the action are read as one hexadecimal number and shown in decimal.
    if (bytes.size() > 1)
      m_dialingOffsetFld[row - 1]->setText(QString::number(QString::fromLatin1(bytes.mid(1).toHex()).toLongLong(nullptr, 16)));
  }
}

// ---------------------------------------------------------------- enabling

void LinesTollRestrictOptionsPage::enablePage(bool enable) {
  // Offline, the controls are enabled whatever the caller asked for.
  if (app() && app()->getZVKAppState() && app()->getZVKAppState()->getAppState() == IZVKAppState::APP_OFFLINE)
    enable = true;
  // Remembered because a later type change builds new controls, which buildPanel sets to this
  // state.
  m_enabled = enable;
  enableProgControls(enable, kDialPad);
  const QString type = tabSetType();
  if (type == QLatin1String("US"))
    enableProgControls(enable, kDomestic);
  else if (type == QLatin1String("Int'l"))
    enableProgControls(enable, kInternational);
  update();
}

// Naming the program of the panel not shown has no effect, since its control lists are empty.
void LinesTollRestrictOptionsPage::enableProgControls(bool enable, const QString& progNumber) {
  if (progNumber == kDialPad) {
    m_activeDialPadChkBox->setEnabled(enable);
  } else if (progNumber == kDomestic) {
    for (QCheckBox* chk : m_domesticChks) chk->setEnabled(enable);
  } else if (progNumber == kInternational) {
    for (QComboBox* action : m_actionBoxes) action->setEnabled(enable);
    for (QLineEdit* offset : m_dialingOffsetFld) offset->setEnabled(enable);
  }
}

// ---------------------------------------------------------------- saving and defaults

bool LinesTollRestrictOptionsPage::saveValues() {
  // Only the dial pad and the panel shown are saved, because the other program has no controls to
  // take values from.
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESTOLLREST), QStringLiteral("2"), {kDialPad, panelProgram()});
}

void LinesTollRestrictOptionsPage::writeValues(PageFragment& out) {
  writeLineRecord(out, kDialPad, QStringLiteral("1")).hex(QStringLiteral("01"), unshown().flagOr(m_activeDialPadChkBox));
  if (showsDomestic()) {
    FieldWriter domestic = writeLineRecord(out, kDomestic, QStringLiteral("4"));
    for (int i = 0; i < m_domesticChks.size(); ++i) domestic.hex(ZVKMsg::int2hex2(i + 1), unshown().flagOr(m_domesticChks[i]));
  } else {
    // The field count is given in hexadecimal, so 0a stands for the ten rows.
    FieldWriter international = writeLineRecord(out, kInternational, QStringLiteral("0a"));
    for (int row = 1; row <= kDigits; ++row) {
      QComboBox* actionBox = m_actionBoxes[row - 1];
      QLineEdit* offsetField = m_dialingOffsetFld[row - 1];
      const std::optional<QString> held = unshown().kept(actionBox);
      // One changed control is enough to give up the held bytes, and the row is then written from
      // what it shows. A held 07 03 goes back unchanged if untouched, but choosing "Allow" and
      // leaving the offset blank writes 01 00.
      if (held && unshown().isKept(offsetField)) {
        international.hex(ZVKMsg::int2hex2(row), *held);
        continue;
      }
      // The action byte, then the dialling offset.
      const QString offset = offsetField->text().trimmed();
      // "Table-B" with offset 7 gives 0307. A box with no selection counts as "Deny", and a blank
      // offset is written as 00, which shows as 0 when loaded again.
      international.hex(ZVKMsg::int2hex2(row), ZVKMsg::int2hex2(qMax(0, actionBox->currentIndex())) +
                                                   (offset.isEmpty() ? QStringLiteral("00") : ZVKMsg::int2hex2(offset.toInt())));
    }
  }
}

void LinesTollRestrictOptionsPage::loadDefaults() {
  // Must come before the import, since loadValues turns records away while the page is modified.
  setModified(false);
  // The level's entries, with the toll-restriction type and emergency number.
  if (importDefaults({kDialPad, kDomestic, kInternational, QStringLiteral("3501")}, entryNumber()))
    LOG4CXX_DEBUG(logger(), "Default values loaded on LinesTollRestrictionOptionsPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesTollRestrictionOptionsPage");
}

}  // namespace zvk
