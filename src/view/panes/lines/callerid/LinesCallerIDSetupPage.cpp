/*
 * Edits the caller ID setup held in three programs: eight log sizes (3701), the callback route
 * (3711) and the options (3712), each in one entry. The route type decides which of the two
 * callback fields is open, and a choice by the user also presets that field. Values that the
 * controls cannot show are noted in unshown() in their raw form during loading, and writeValues
 * sends them back while the controls concerned stay untouched. Loading, enabling and writing all
 * expect buildControls to have run, since they use its widgets directly.
 */
#include "view/panes/lines/callerid/LinesCallerIDSetupPage.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesCallerIDSetupPage")

using namespace lines;

namespace {
constexpr int kGroups = 8;
// These are the item positions in the route type combo box and also the type byte of program 3711,
// so reordering the items would change what is stored.
constexpr int kRouteNone = 0;
constexpr int kRouteLine = 1;
constexpr int kRouteGroup = 2;
const QString kLogSizes = QStringLiteral("3701");
const QString kRoute = QStringLiteral("3711");
const QString kOptions = QStringLiteral("3712");
// The programs hold one entry.
const QString kEntry = QStringLiteral("0000");

// Width for the given number of "m" characters plus 8 pixels: with an "m" 10 pixels wide, three
// columns give 38.
int fieldWidth(const QWidget* w, int columns) {
  return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('m')) * columns + 8;
}

// Builds a rule for at most two digits within min to max, so no limit above 99 could ever be
// typed.
NumericFieldDocument* numberRule(QLineEdit* field, const QString& label, bool required, int min, int max) {
  return new NumericFieldDocument(
      FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"), label, required), field, min, max);
}
}  // namespace

LinesCallerIDSetupPage::LinesCallerIDSetupPage(ZVKTabbedPane* tabSet, ZVKConfigurationArea* area)
    : LinesRecordPage(1, 0, area, tabSet) {
  addProgNum(kLogSizes);
  addProgNum(kRoute);
  addProgNum(kOptions);
}

void LinesCallerIDSetupPage::clearPage() {
  LinesRecordPage::clearPage();
  // The list holds plain pointers to the fields of the last build. Emptying it keeps later loops
  // away from them until buildControls fills it again.
  m_cidLogSizeGroupFld.clear();
  m_maxLineValue = 64;
}

void LinesCallerIDSetupPage::buildControls() {
  m_cidLogSizeGroupFld.clear();
  // The highest callback line is 16 on a "ZVK-40" and 64 otherwise, also when there is no app. It
  // has to be set before the callback line's rule is made below, which takes it as its maximum.
  m_maxLineValue = app() && app()->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  UndoMediator* undo = undoMediator();
  auto* box = boxLayout();
  box->addSpacing(5);

  auto* groups = makeBlock(this, QStringLiteral(" Groups (3701) "), QBoxLayout::LeftToRight);
  groups->setMaximumSize(800, 90);
  auto* gridPanel = new QWidget(groups);
  gridPanel->setMaximumSize(800, 80);
  auto* grid = new QGridLayout(gridPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // Makes all eight slots first, so that the loops below can assign by group number.
  for (int n = 1; n <= kGroups; ++n) m_cidLogSizeGroupFld << nullptr;
  for (int c = 0; c < 4; ++c) {
    for (int r = 1; r <= 2; ++r) {
      // Groups run down two rows and then to the right: column pair 2 with row 1 is group 5, and
      // pair 3 with row 2 is group 8.
      const int n = 2 * c + r;
      auto* label = new QLabel(QStringLiteral("Group %1 Log Size ").arg(n), gridPanel);
      label->setAlignment(Qt::AlignCenter);
      label->setContentsMargins(15, 2, 2, 2);
      grid->addWidget(label, r, 2 * c);
      auto* field = new QLineEdit(gridPanel);
      field->setObjectName(QStringLiteral("LogSize%1").arg(n));
      field->setFixedWidth(fieldWidth(field, 3));
      installFieldRule(field, numberRule(field, QStringLiteral("Group %1 Log Size:").arg(n), false, 0, 99));
      if (undo) undo->registerDocument(field, this);
      grid->addWidget(field, r, 2 * c + 1, Qt::AlignLeft);
      m_cidLogSizeGroupFld[n - 1] = field;
    }
  }
  // Column 7 holds the last fields; giving it the spare width keeps the groups together on the
  // left.
  grid->setColumnStretch(7, 1);
  groups->layout()->addWidget(gridPanel);
  box->addWidget(groups);

  auto* route = makeBlock(this, QStringLiteral(" Route (3711) "), QBoxLayout::LeftToRight);
  route->setMaximumSize(800, 70);
  auto* routeRow = static_cast<QBoxLayout*>(route->layout());
  m_routeTypeCoBox = makeCombo(route, {QStringLiteral("Undefined"), QStringLiteral("Line"), QStringLiteral("Line Group")},
                               QStringLiteral("RouteType"), 80);
  m_routeTypeCoBox->setMaximumSize(80, 22);
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so loading a
  // route does not overwrite its number with a preset. It also fires when the same type is picked
  // again, which puts the preset back.
  connect(m_routeTypeCoBox, &QComboBox::activated, this, [this] { routeTypeChosen(); });
  m_callbackLineFld = new QLineEdit(route);
  m_callbackLineFld->setObjectName(QStringLiteral("CallbackLine"));
  m_callbackGroupFld = new QLineEdit(route);
  m_callbackGroupFld->setObjectName(QStringLiteral("CallbackGroup"));
  installFieldRule(m_callbackLineFld, numberRule(m_callbackLineFld, QStringLiteral("Callback Line "), true, 1, m_maxLineValue));
  installFieldRule(m_callbackGroupFld, numberRule(m_callbackGroupFld, QStringLiteral("Callback Group "), true, 90, 98));
  for (QLineEdit* field : {m_callbackLineFld, m_callbackGroupFld}) {
    field->setMaximumSize(40, 22);
    // Both start greyed; followRouteType opens the one that fits the type.
    field->setEnabled(false);
  }
  addLabelled(routeRow, QStringLiteral("Type "), m_routeTypeCoBox, 15);
  addLabelled(routeRow, QStringLiteral("Callback Line "), m_callbackLineFld, 15);
  addLabelled(routeRow, QStringLiteral("Callback Group "), m_callbackGroupFld);
  routeRow->addStretch();
  box->addWidget(route);

  auto* options = makeBlock(this, QStringLiteral(" Options (3712) "), QBoxLayout::LeftToRight);
  options->setMaximumSize(800, 70);
  auto* optionsRow = static_cast<QBoxLayout*>(options->layout());
  m_exceptionTypeCobox = makeCombo(options, {QStringLiteral("Local"), QStringLiteral("Toll")}, QStringLiteral("ExceptionType"), 64);
  // Wide enough for "Local" in the substitute fonts.
  m_exceptionTypeCobox->setFixedSize(64, 22);
  m_10DigitLocalCallsChkBox = makeCheck(options, QStringLiteral("10 Digit Local Calls"), QStringLiteral("TenDigitLocalCalls"));
  m_useCIDChkBox = makeCheck(options, QStringLiteral("Use CID Tables"), QStringLiteral("UseCIDTables"));
  addLabelled(optionsRow, QStringLiteral("HNPA Exception Type "), m_exceptionTypeCobox, 15);
  optionsRow->addWidget(m_10DigitLocalCallsChkBox);
  optionsRow->addSpacing(5);
  optionsRow->addWidget(m_useCIDChkBox);
  optionsRow->addSpacing(5);
  optionsRow->addStretch();
  box->addWidget(options);
  box->addStretch();

  if (undo) {
    undo->registerComboBoxForUndoableSelects(m_routeTypeCoBox, this);
    undo->registerDocument(m_callbackLineFld, this);
    undo->registerDocument(m_callbackGroupFld, this);
    undo->registerComboBoxForUndoableSelects(m_exceptionTypeCobox, this);
    undo->registerCheckBoxForUndoableSelects(m_10DigitLocalCallsChkBox, this);
    undo->registerCheckBoxForUndoableSelects(m_useCIDChkBox, this);
  }

  // The route first, the log sizes last, whatever the order on screen.
  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : std::initializer_list<QWidget*>{m_routeTypeCoBox, m_callbackLineFld, m_callbackGroupFld,
                                                    m_exceptionTypeCobox, m_10DigitLocalCallsChkBox, m_useCIDChkBox})
    policy->addComponent(w);
  for (QLineEdit* field : m_cidLogSizeGroupFld) policy->addComponent(field);
}

// ---------------------------------------------------------------- route type

void LinesCallerIDSetupPage::routeTypeChosen() {
  // Presets the lowest number the chosen field's rule allows, 1 for a line and 90 for a group, so
  // the required field starts with a valid value. The other field is emptied.
  const int type = m_routeTypeCoBox->currentIndex();
  m_callbackLineFld->setText(type == kRouteLine ? QStringLiteral("1") : QString());
  m_callbackGroupFld->setText(type == kRouteGroup ? QStringLiteral("90") : QString());
  followRouteType();
}

// Sets enabled states only and leaves the texts alone, so loading and greying can call it too. A
// callback field is open only if the combo box is enabled and shows its type; with a greyed combo
// box both are closed.
void LinesCallerIDSetupPage::followRouteType() {
  const int type = m_routeTypeCoBox->currentIndex();
  const bool enabled = m_routeTypeCoBox->isEnabled();
  m_callbackLineFld->setEnabled(enabled && type == kRouteLine);
  m_callbackGroupFld->setEnabled(enabled && type == kRouteGroup);
}

// ---------------------------------------------------------------- enabling

void LinesCallerIDSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  // Only enabled states change: greying and restoring never puts a preset into a field, so
  // the next save writes what was loaded or typed.
  setLoading(true);
  // Each program greys its own block; any other number changes nothing.
  if (progNumber == kLogSizes) {
    for (QLineEdit* field : m_cidLogSizeGroupFld) field->setEnabled(enable);
  } else if (progNumber == kRoute) {
    m_routeTypeCoBox->setEnabled(enable);
    // Comes after the combo box is switched, because followRouteType reads its enabled state.
    followRouteType();
  } else if (progNumber == kOptions) {
    m_exceptionTypeCobox->setEnabled(enable);
    m_10DigitLocalCallsChkBox->setEnabled(enable);
    m_useCIDChkBox->setEnabled(enable);
  }
  setLoading(false);
}

// ---------------------------------------------------------------- loading

void LinesCallerIDSetupPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in(item, kEntry);
  // Without the entry, everything shown stays as it is.
  if (!in.hasEntry()) return;
  if (prog == kLogSizes) {
    in.expect(logger(), kGroups);
    // Field numbers start at 1 and list positions at 0, so field "08" goes to position 7. An
    // absent field leaves its text alone.
    for (int n = 1; n <= kGroups; ++n)
      if (auto v = in.number(ZVKMsg::int2hex2(n))) m_cidLogSizeGroupFld[n - 1]->setText(QString::number(*v));
  } else if (prog == kRoute) {
    // Unlike the other two programs, a failed field check ends the load here, before any route
    // control changes.
    if (!in.expect(logger(), 1)) return;
    // The first byte is the type, the rest the callback number.
    if (!in.number(QStringLiteral("01"))) return;
    // The byte is dereferenced without a test of its own and relies on the check just above that
    // the field holds a number.
    const int t = *in.byteAt(QStringLiteral("01"), 0);
    const std::optional<long long> number = fieldTailNumber(in, QStringLiteral("01"));
    const QString text = number ? QString::number(*number) : QString();
    if (t > kRouteGroup) LOG4CXX_ERROR(logger(), "Invalid callback route type from ZVK: " << t);
    // With hex 0105 the type is 1 and the line field shows 5; with 025a the type is 2 and the
    // group field shows 90. A type above 2 is shown as "Undefined" with both fields empty.
    m_routeTypeCoBox->setCurrentIndex(t <= kRouteGroup ? t : kRouteNone);
    m_callbackLineFld->setText(t == kRouteLine ? text : QString());
    m_callbackGroupFld->setText(t == kRouteGroup ? text : QString());
    // A route no type shows, or a type without its callback byte, goes back as it was held
    // while the type and both callback fields stay as loaded.
    const QString held = in.hex(QStringLiteral("01")).value_or(QString());
    // For hex 0305 this is false: type 3 has no item, so the raw text is noted against all three
    // controls. For 0105 it is true, as the controls show the whole value.
    const bool shown = t <= kRouteGroup && number.has_value();
    for (QWidget* control : {static_cast<QWidget*>(m_routeTypeCoBox), static_cast<QWidget*>(m_callbackLineFld),
                             static_cast<QWidget*>(m_callbackGroupFld)})
      unshown().note(control, held, shown);
    // Needed here because setCurrentIndex does not trigger routeTypeChosen.
    followRouteType();
  } else if (prog == kOptions) {
    in.expect(logger(), 2);
    loadFlag(in, QStringLiteral("02"), m_10DigitLocalCallsChkBox, unshown());
    // The raw hex goes along for a number that has no item, such as 2, when the list holds only
    // "Local" (0) and "Toll" (1).
    if (auto v = in.number(QStringLiteral("03")))
      selectIndex(m_exceptionTypeCobox, *v, unshown(), in.hex(QStringLiteral("03")).value_or(QString()));
    loadFlag(in, QStringLiteral("04"), m_useCIDChkBox, unshown());
  }
}

// ---------------------------------------------------------------- saving

bool LinesCallerIDSetupPage::saveValues() {
  // The "3" equals the number of programs registered in the constructor and of items that
  // writeValues opens.
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESCALLERID), QStringLiteral("3"), getProgNums());
}

void LinesCallerIDSetupPage::writeValues(PageFragment& out) {
  // Opens a program's item and its single entry, then returns a writer for the fields. The fields
  // of one program are written before the next is opened, because all writers share the same
  // output.
  const auto open = [&out](const QString& prog, const QString& fields) {
    out.item(prog, QStringLiteral("1")).entry(kEntry, fields);
    return FieldWriter(out, prog);
  };
  // Empty text converts to 0, so a blank log size is written as 0.
  auto decimal = [](const QLineEdit* field) { return field->text().trimmed().toInt(); };
  FieldWriter sizes = open(kLogSizes, QStringLiteral("8"));
  for (int n = 1; n <= kGroups; ++n) sizes.number(ZVKMsg::int2hex2(n), decimal(m_cidLogSizeGroupFld[n - 1]));

  // The type byte, then the callback line or group.
  const int type = qMax(0, m_routeTypeCoBox->currentIndex());
  // Only the field that belongs to the type is read; "Undefined" gives 0. Type 2 with "90" becomes
  // the bytes 02 and 5a, the form loadValues takes apart.
  const int number = type == kRouteLine ? decimal(m_callbackLineFld) : type == kRouteGroup ? decimal(m_callbackGroupFld) : 0;
  FieldWriter route = open(kRoute, QStringLiteral("1"));
  const std::optional<QString> held = unshown().kept(m_routeTypeCoBox);
  // The held route goes back only if all three controls are still as loaded; a change to any one
  // of them means the route is built from the controls.
  if (held && unshown().isKept(m_callbackLineFld) && unshown().isKept(m_callbackGroupFld))
    route.ownLength(QStringLiteral("01"), *held);
  else
    route.hex(QStringLiteral("01"), ZVKMsg::int2hex2(type) + ZVKMsg::int2hex2(number));

  // The options are numbered from "02" to "04", three fields as announced. The qMax turns the
  // index -1 of a combo box without a selection into 0.
  open(kOptions, QStringLiteral("3"))
      .hex(QStringLiteral("02"), unshown().flagOr(m_10DigitLocalCallsChkBox))
      .keptOr(QStringLiteral("03"), unshown(), m_exceptionTypeCobox, qMax(0, m_exceptionTypeCobox->currentIndex()))
      .hex(QStringLiteral("04"), unshown().flagOr(m_useCIDChkBox));
}

}  // namespace zvk
