#include "view/panes/stn/config/StnConfigSoftKeysPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/JavaProperties.h"
#include "utils/Log.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/config/StnPageSupport.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigSoftKeysPage")

namespace {
const QString kType = QStringLiteral("2101");
const QString kSpeedDials = QStringLiteral("2151");
const QString kKeys = QStringLiteral("2124");
const QString kPreference = QStringLiteral("ShowSpeedDialNames");
constexpr int kSpeedDialCode = 11;  // codes 11 to 30: personal speed dials 1 to 20
}  // namespace

const QStringList& StnConfigSoftKeysPage::functionTexts() {
  static const QStringList texts{"Undefined", "Directory", "Extension", "Personal", "Company",   "Menu",
                                 "V-Mail 00", "Calls  00", "Page",      "SPD 1-10", "SPD 11-20", "Personal Speed Dial"};
  return texts;
}

StnConfigSoftKeysPage::StnConfigSoftKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  addProgNum(kType);
  addProgNum(kSpeedDials);
  addProgNum(kKeys);
}

StnConfigSoftKeysPage::~StnConfigSoftKeysPage() {
  if (m_listening && app()) app()->removeChangeListener(this);
}

// ---------------------------------------------------------------- building

void StnConfigSoftKeysPage::buildControls() {
  m_codes = QList<int>(KEYS, -1);
  m_names = QStringList(SPEED_DIALS);
  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2124) "), this);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Type "), frame));
  m_type = new QComboBox(frame);
  m_type->setObjectName(QStringLiteral("Type"));
  m_type->addItems(functionTexts());
  m_type->setMaxVisibleItems(functionTexts().size());
  m_type->setFixedSize(140, 22);
  row->addWidget(m_type);
  row->addWidget(new QLabel(QStringLiteral("Number "), frame));
  m_number = new QLineEdit(frame);
  m_number->setObjectName(QStringLiteral("Number"));
  m_number->setFixedSize(30, 22);
  installFieldRule(m_number, new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"),
                                                                QStringLiteral(" numeric characters"),
                                                                QStringLiteral("Number")),
                                                      m_number, 1, 20));
  m_number->setText(QStringLiteral("1"));
  m_number->setEnabled(false);
  row->addWidget(m_number);
  m_showNames = new QCheckBox(QStringLiteral("Show Speed Dial Name"), frame);
  m_showNames->setObjectName(QStringLiteral("ShowSpeedDialName"));
  row->addWidget(m_showNames);
  row->addStretch();
  column->addLayout(row);
  m_grid = new StnKeyGrid(KEYS, StnKeyGrid::Face::DisplaySides, 0, QStringLiteral("Undefined"), frame,
                          [this](int key) { keyPressed(key); });
  m_grid->setColumnCaptions(QStringLiteral("CHECK"), QStringLiteral("CLEAR"));
  column->addWidget(m_grid, 0, Qt::AlignLeft);
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();

  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_type, this);
    undoMediator()->registerDocument(m_number, this);
  }
  connect(m_type, &QComboBox::currentIndexChanged, this,
          [this](int row) { m_number->setEnabled(row == functionTexts().size() - 1 && isEnabled()); });
  connect(m_showNames, &QCheckBox::clicked, this, [this] {
    showSpeedDialTexts();
    fireStateChanged();
  });
  readPreference();
  if (app() && !m_listening) {
    app()->addChangeListener(this);
    m_listening = true;
  }
  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_number), static_cast<QWidget*>(m_showNames)})
    policy->addComponent(w);
  for (int k = 1; k <= KEYS; ++k) policy->addComponent(m_grid->key(k)->getKeyBtn());
}

// ---------------------------------------------------------------- preference

void StnConfigSoftKeysPage::readPreference() {
  if (!app() || !m_showNames) return;
  const auto values = app()->getPrefValues({kPreference});
  if (values.empty() || !values.front()) return;
  m_preferenceShown = values.front()->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  m_showNames->setChecked(m_preferenceShown);
}

void StnConfigSoftKeysPage::writePreferenceIfChanged() {
  if (!app() || !m_showNames) return;
  const bool shown = m_showNames->isChecked();
  // Every save used to rewrite the preferences file; it is written only when this value
  // changed, so the file is left alone otherwise.
  if (shown == m_preferenceShown) return;
  JavaProperties prefs = app()->getAllPrefsProperties();
  prefs.setProperty(kPreference, shown ? QStringLiteral("true") : QStringLiteral("false"));
  if (app()->savePreferences(prefs)) m_preferenceShown = shown;
}

void StnConfigSoftKeysPage::stateChanged(const ChangeEvent& event) {
  LOG4CXX_DEBUG(logger(), "StateChanged");
  if (app() && event.getSource() == static_cast<ChangeNotifier*>(app())) {
    readPreference();
    showSpeedDialTexts();
    return;
  }
  StnStationPage::stateChanged(event);
}

// ---------------------------------------------------------------- keys

void StnConfigSoftKeysPage::keyPressed(int key) {
  if (key < 1 || key > KEYS) return;
  LOG4CXX_DEBUG(logger(), "Key: " << key - 1 << " pressed");
  const int row = m_type->currentIndex();
  if (row < functionTexts().size() - 1) {
    m_codes[key - 1] = row;
  } else {
    bool ok = false;
    const int n = m_number->text().toInt(&ok);
    if (!ok || n < 1 || n > SPEED_DIALS) return;
    m_codes[key - 1] = kSpeedDialCode - 1 + n;
    m_number->setText(QString::number(n < SPEED_DIALS ? n + 1 : 1));
  }
  showKeyText(key);
  setModified(true);
}

void StnConfigSoftKeysPage::showKeyText(int key) {
  const int code = m_codes.value(key - 1, -1);
  if (code < 0) return;
  if (code < kSpeedDialCode) {
    m_grid->setKeyText(key, functionTexts().value(code));
    return;
  }
  const int n = code - kSpeedDialCode + 1;
  const QString name = m_showNames->isChecked() ? m_names.value(n - 1) : QString();
  m_grid->setKeyText(key, name.isEmpty() ? QStringLiteral("SPD %1").arg(n) : name);
}

void StnConfigSoftKeysPage::showSpeedDialTexts() {
  for (int key = 1; key <= KEYS; ++key)
    if (m_codes.value(key - 1, -1) >= kSpeedDialCode) showKeyText(key);
}

// ---------------------------------------------------------------- loading and saving

void StnConfigSoftKeysPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !m_grid) return;
  const QString prog = item->getProgItemNumber();
  ZVKProgEntryPtr entry = item->getProgEntry(entryNumber());
  if (!entry) return;
  if (prog == kType) {
    enablePage(tabSet() && tabSet()->isPagesEnabled());
  } else if (prog == kKeys) {
    stn::checkFieldCount(entry, KEYS, prog, logger());
    for (int key = 1; key <= KEYS; ++key) {
      const int code = stn::fieldValue(entry, stn::fieldNumber(key));
      if (code < 0) continue;
      m_codes[key - 1] = code;
      showKeyText(key);
    }
  } else if (prog == kSpeedDials) {
    stn::checkFieldCount(entry, SPEED_DIALS, prog, logger());
    for (int n = 1; n <= SPEED_DIALS; ++n) {
      ZVKDataFieldPtr field = entry->getDataField(stn::fieldNumber(n));
      if (!field) continue;
      bool ok = false;
      const int declared = field->getFieldLength().toInt(&ok, 16);
      const QByteArray bytes = field->getData();
      SpeedDialRecord::Problems problems;
      // A length declared shorter than the bytes held (left from an older record) does not
      // cut the record short.
      const int length = std::max(ok ? declared : 0, static_cast<int>(bytes.size()));
      const SpeedDialRecord record = SpeedDialRecord::decode(bytes, length, &problems);
      if (problems.badNumber) LOG4CXX_ERROR(logger(), "Invalid phone number field");
      if (problems.noName) LOG4CXX_ERROR(logger(), "Invalid name field");
      m_names[n - 1] = record.name.trimmed();
    }
    showSpeedDialTexts();
  }
}

void StnConfigSoftKeysPage::writeValues(PageFragment& out) {
  out.item(kKeys).entry(entryNumber(), QStringLiteral("0c"));
  for (int key = 1; key <= KEYS; ++key) out.hexData(stn::fieldNumber(key), ZVKMsg::int2hex2(std::max(0, m_codes.value(key - 1, -1))));
}

bool StnConfigSoftKeysPage::saveValues() {
  const bool saved = StnStationPage::saveValues();
  writePreferenceIfChanged();
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void StnConfigSoftKeysPage::clearControls() {
  if (m_grid) {
    m_codes = QList<int>(KEYS, -1);
  }
  StnStationPage::clearControls();
}

QStringList StnConfigSoftKeysPage::defaultPrograms() const { return {kKeys}; }

// ---------------------------------------------------------------- enabling

bool StnConfigSoftKeysPage::stationTypeAllows() const {
  ZVKProgItemPtr item = app() ? app()->getProgItem(kType) : nullptr;
  ZVKProgEntryPtr entry = item ? item->getProgEntry(entryNumber()) : nullptr;
  if (!entry) return true;
  stn::checkFieldCount(entry, 6, kType, logger());
  const int type = stn::fieldValue(entry, QStringLiteral("01"));
  return type < 0 || type == 3 || type == 7;
}

void StnConfigSoftKeysPage::enablePage(bool enable) {
  StnStationPage::enablePage(enable);
  if (!m_grid) return;
  const bool on = enable && stationTypeAllows();
  m_type->setEnabled(on);
  m_showNames->setEnabled(on);
  m_number->setEnabled(on && m_type->currentIndex() == functionTexts().size() - 1);
  m_grid->setButtonsEnabled(on);
  for (QPushButton* b : m_grid->findChildren<QPushButton*>(QStringLiteral("CHECK"))) b->setEnabled(on);
  for (QPushButton* b : m_grid->findChildren<QPushButton*>(QStringLiteral("CLEAR"))) b->setEnabled(on);
  update();
}

void StnConfigSoftKeysPage::clearPage() {
  if (m_listening && app()) app()->removeChangeListener(this);
  m_listening = false;
  m_codes.clear();
  m_names.clear();
  m_type = nullptr;
  m_number = nullptr;
  m_showNames = nullptr;
  m_grid = nullptr;
  StnStationPage::clearPage();
}

}  // namespace zvk
