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
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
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
constexpr int kRouteNone = 0;
constexpr int kRouteLine = 1;
constexpr int kRouteGroup = 2;
const QString kLogSizes = QStringLiteral("3701");
const QString kRoute = QStringLiteral("3711");
const QString kOptions = QStringLiteral("3712");

int fieldWidth(const QWidget* w, int columns) {
  return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('m')) * columns + 8;
}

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
  m_cidLogSizeGroupFld.clear();
  m_maxLineValue = 64;
}

void LinesCallerIDSetupPage::buildControls() {
  m_cidLogSizeGroupFld.clear();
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
  for (int n = 1; n <= kGroups; ++n) m_cidLogSizeGroupFld << nullptr;
  for (int c = 0; c < 4; ++c) {
    for (int r = 1; r <= 2; ++r) {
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
  grid->setColumnStretch(7, 1);
  groups->layout()->addWidget(gridPanel);
  box->addWidget(groups);

  auto* route = makeBlock(this, QStringLiteral(" Route (3711) "), QBoxLayout::LeftToRight);
  route->setMaximumSize(800, 70);
  auto* routeRow = static_cast<QBoxLayout*>(route->layout());
  m_routeTypeCoBox = makeCombo(route, {QStringLiteral("Undefined"), QStringLiteral("Line"), QStringLiteral("Line Group")},
                               QStringLiteral("RouteType"), 80);
  m_routeTypeCoBox->setMaximumSize(80, 22);
  connect(m_routeTypeCoBox, &QComboBox::activated, this, [this] { routeTypeChosen(); });
  m_callbackLineFld = new QLineEdit(route);
  m_callbackLineFld->setObjectName(QStringLiteral("CallbackLine"));
  m_callbackGroupFld = new QLineEdit(route);
  m_callbackGroupFld->setObjectName(QStringLiteral("CallbackGroup"));
  installFieldRule(m_callbackLineFld, numberRule(m_callbackLineFld, QStringLiteral("Callback Line "), true, 1, m_maxLineValue));
  installFieldRule(m_callbackGroupFld, numberRule(m_callbackGroupFld, QStringLiteral("Callback Group "), true, 90, 98));
  for (QLineEdit* field : {m_callbackLineFld, m_callbackGroupFld}) {
    field->setMaximumSize(40, 22);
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
  const int type = m_routeTypeCoBox->currentIndex();
  m_callbackLineFld->setText(type == kRouteLine ? QStringLiteral("1") : QString());
  m_callbackGroupFld->setText(type == kRouteGroup ? QStringLiteral("90") : QString());
  followRouteType();
}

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
  if (progNumber == kLogSizes) {
    for (QLineEdit* field : m_cidLogSizeGroupFld) field->setEnabled(enable);
  } else if (progNumber == kRoute) {
    m_routeTypeCoBox->setEnabled(enable);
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
  ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
  if (!entry) return;
  if (prog == kLogSizes) {
    checkFieldCount(logger(), entry, prog, kGroups);
    for (int n = 1; n <= kGroups; ++n)
      if (auto v = fieldNumber(entry, ZVKMsg::int2hex2(n))) m_cidLogSizeGroupFld[n - 1]->setText(QString::number(*v));
  } else if (prog == kRoute) {
    if (entry->getNumDataFields() == 0) {
      LOG4CXX_ERROR(logger(), "ProgItem 3711:  not enough data fields");
      return;
    }
    auto type = fieldNumber(entry, QStringLiteral("01"));
    if (!type) return;
    // The first byte is the type, the rest the callback number.
    const QByteArray bytes = entry->getDataField(QStringLiteral("01"))->getData();
    const int t = static_cast<unsigned char>(bytes.at(0));
    const std::optional<long long> number = fieldTailNumber(entry, QStringLiteral("01"));
    const QString text = number ? QString::number(*number) : QString();
    if (t > kRouteGroup) LOG4CXX_ERROR(logger(), "Invalid callback route type from ZVK: " << t);
    m_routeTypeCoBox->setCurrentIndex(t <= kRouteGroup ? t : kRouteNone);
    m_callbackLineFld->setText(t == kRouteLine ? text : QString());
    m_callbackGroupFld->setText(t == kRouteGroup ? text : QString());
    followRouteType();
  } else if (prog == kOptions) {
    checkFieldCount(logger(), entry, prog, 2);
    loadFlag(entry, QStringLiteral("02"), m_10DigitLocalCallsChkBox);
    if (auto v = fieldNumber(entry, QStringLiteral("03"))) selectIndex(m_exceptionTypeCobox, *v);
    loadFlag(entry, QStringLiteral("04"), m_useCIDChkBox);
  }
}

// ---------------------------------------------------------------- saving

bool LinesCallerIDSetupPage::saveValues() {
  return savePrograms(QStringLiteral("Caller ID"), QStringLiteral("3"), getProgNums());
}

void LinesCallerIDSetupPage::writeValues(PageFragment& out) {
  const QString one = QStringLiteral("1");
  const QString entry = QStringLiteral("0000");
  auto decimalHex = [](const QLineEdit* field) { return ZVKMsg::int2hex2(field->text().trimmed().toInt()); };
  out.item(kLogSizes, one).entry(entry, QStringLiteral("8"));
  for (int n = 1; n <= kGroups; ++n) out.hexData(ZVKMsg::int2hex2(n), decimalHex(m_cidLogSizeGroupFld[n - 1]), one);

  const int type = qMax(0, m_routeTypeCoBox->currentIndex());
  const QString number = type == kRouteLine    ? decimalHex(m_callbackLineFld)
                         : type == kRouteGroup ? decimalHex(m_callbackGroupFld)
                                               : QStringLiteral("00");
  out.item(kRoute, one).entry(entry, one).hexData(QStringLiteral("01"), ZVKMsg::int2hex2(type) + number, QStringLiteral("2"));

  out.item(kOptions, one).entry(entry, QStringLiteral("3"));
  out.hexData(QStringLiteral("02"), flagHex(m_10DigitLocalCallsChkBox), one);
  out.hexData(QStringLiteral("03"), ZVKMsg::int2hex2(qMax(0, m_exceptionTypeCobox->currentIndex())), one);
  out.hexData(QStringLiteral("04"), flagHex(m_useCIDChkBox), one);
}

}  // namespace zvk
