#include "view/panes/stn/config/StnConfigFeatureKeysPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/config/StnPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigFeatureKeysPage")

namespace {
const QString kKeys = QStringLiteral("2121");
const QString kType = QStringLiteral("2101");
const QStringList kNumbering{QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1315"),
                             QStringLiteral("1316")};

// The data of a number function: its label, the name its messages use, its characters and
// range, its value on choosing the function and whether it steps on after each key.
struct NumberRule {
  QString label, name, pattern;
  int maxLength, lowest, highest;
  QString initial;
  bool steps;
};

std::optional<NumberRule> numberRule(int code, int lines) {
  const QString digits = QStringLiteral("[0-9]*");
  switch (code) {
    case 2: return NumberRule{"Line Group ", "Line Group ", digits, 2, 90, 98, "90", false};
    case 3: return NumberRule{"Line ", "Line ", digits, 2, 1, lines, "1", true};
    case 4: return NumberRule{"Orbit ", "Orbit Number ", digits, 2, 60, 69, "60", true};
    case 9: case 10: case 11:
      return NumberRule{"Pickup Group ", "Pickup Group ", QStringLiteral("[1-9]*"), 1, 1, 8, "1", true};
    case 13: return NumberRule{"Zone ", "Page Zone ", digits, 1, 0, 8, "1", true};
    case 14: return NumberRule{"Speed Dial # ", "System Speed Dial ", digits, 3, 1, 999, "1", true};
    case 15: return NumberRule{"Speed Dial # ", "Personal Speed Dial ", digits, 2, 1, 20, "1", true};
    case 16: return NumberRule{"Type ", "Timer ", digits, 1, 1, 2, "1", false};
    case 37: return NumberRule{"Key Definition # ", "Automation Key Definition ", digits, 3, 1, 256, "1", true};
    default: return std::nullopt;
  }
}

// Where the next extension is looked for after a key, in order.
QStringList nextPrograms(int code) {
  if (code == 5) return {QStringLiteral("1311"), QStringLiteral("1316"), QStringLiteral("1312")};
  return StnFeatureKeyCodec::extensionPrograms(code);
}

}  // namespace

StnConfigFeatureKeysPage::StnConfigFeatureKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  for (const QString& prog : kNumbering) addProgNum(prog);
  addProgNum(kType);
  addProgNum(kKeys);
}


// ---------------------------------------------------------------- building

void StnConfigFeatureKeysPage::buildControls() {
  m_functions = std::make_unique<StnKeyFunctions>(*configArea());
  m_lines = (app() && app()->getSystemType() == QLatin1String("ZVK-40")) ? 16 : 64;
  m_keys = QList<StnFeatureKey>(KEYS);

  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2121) "), this);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Function Type "), frame));
  m_function = new QComboBox(frame);
  m_function->setObjectName(QStringLiteral("FunctionType"));
  m_function->addItems(m_functions->listNames());
  m_function->setMaxVisibleItems(16);
  row->addWidget(m_function);
  row->addSpacing(12);
  m_dataLabel = new QLabel(frame);
  m_dataLabel->setObjectName(QStringLiteral("DataLabel"));
  row->addWidget(m_dataLabel);
  m_data = new QLineEdit(frame);
  m_data->setObjectName(QStringLiteral("FunctionData"));
  m_data->setFixedWidth(50);
  row->addWidget(m_data);
  m_mailbox = new QCheckBox(frame);
  m_mailbox->setObjectName(QStringLiteral("RecordToMyMailbox"));
  row->addWidget(m_mailbox);
  m_scheduleLabel = new QLabel(QStringLiteral("Schedule "), frame);
  row->addWidget(m_scheduleLabel);
  m_schedule = new QComboBox(frame);
  m_schedule->setObjectName(QStringLiteral("Schedule"));
  for (int s = 1; s <= 8; ++s) m_schedule->addItem(QString::number(s));
  row->addWidget(m_schedule);
  row->addStretch();
  column->addLayout(row);

  // Until a function is chosen the field takes an extension.
  replaceFieldRule(m_data, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                  QStringLiteral(" numeric characters"),
                                                                  QStringLiteral("Function Data ")),
                                                        m_data, {QStringLiteral("1311"), QStringLiteral("1315")}, 0,
                                                        999, configArea()->getStationMapping()));
  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_function, this);
    undoMediator()->registerComboBoxForUndoableSelects(m_schedule, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_mailbox, this);
    undoMediator()->registerDocument(m_data, this);
  }
  connect(m_function, &QComboBox::currentIndexChanged, this, [this] { setFunctionDataControls(); });
  connect(m_mailbox, &QCheckBox::toggled, this, [this](bool on) { m_data->setEnabled(!on); });

  m_grid = new StnKeyGrid(KEYS, StnKeyGrid::Face::Rows, 6, QStringLiteral("Undefined"), frame,
                          [this](int n) { keyPressed(n); });
  column->addWidget(m_grid);
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();

  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : {static_cast<QWidget*>(m_function), static_cast<QWidget*>(m_data),
                     static_cast<QWidget*>(m_mailbox), static_cast<QWidget*>(m_schedule)})
    policy->addComponent(w);
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(m_grid->key(n)->getKeyBtn());
  setFunctionDataControls();
}

// ---------------------------------------------------------------- choosing a function

int StnConfigFeatureKeysPage::chosenCode() const {
  return m_functions && m_function ? m_functions->codeOf(m_function->currentText()) : -1;
}

void StnConfigFeatureKeysPage::setFunctionDataControls() {
  if (!m_function) return;
  const int code = chosenCode();
  const bool schedule = StnFeatureKeyCodec::isSchedule(code);
  m_scheduleLabel->setVisible(schedule);
  m_schedule->setVisible(schedule);
  m_mailbox->setVisible(code == 17);
  m_mailbox->setText(code == 17 ? QStringLiteral("Record to My Mailbox") : QString());
  m_mailbox->setChecked(false);
  const auto rule = numberRule(code, m_lines);
  const bool extension = StnFeatureKeyCodec::dataKind(code) == StnFeatureKeyCodec::DataKind::Extension;
  if (rule) {
    replaceFieldRule(m_data, new NumericFieldDocument(FieldRule(1, rule->maxLength, rule->pattern,
                                                                QStringLiteral(" numeric characters"), rule->name,
                                                                true),
                                                      m_data, rule->lowest, rule->highest));
    m_dataLabel->setText(rule->label);
    m_data->setText(rule->initial);
  } else if (extension) {
    replaceFieldRule(m_data, new StationExtensionDocument(
                                 FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                           QStringLiteral("Extension "), true),
                                 m_data, StnFeatureKeyCodec::extensionPrograms(code), 0, 999,
                                 configArea()->getStationMapping()));
    m_dataLabel->setText(QStringLiteral("Extension "));
    m_data->clear();
    nextExtension({QStringLiteral("1311")});
  } else {
    m_dataLabel->clear();
  }
  const bool data = rule || extension;
  m_dataLabel->setVisible(!schedule);
  m_data->setVisible(data);
  m_data->setEnabled(data && isEnabled());
  if (!data) m_data->clear();
}

// ---------------------------------------------------------------- assigning keys

void StnConfigFeatureKeysPage::keyPressed(int number) {
  if (number < 1 || number > KEYS) return;
  LOG4CXX_DEBUG(logger(), "Key: " << number << " pressed");
  const int code = chosenCode();
  if (code < 0) return;
  StnFeatureKey key;
  key.code = code;
  if (!m_data->isHidden()) {
    if (!m_mailbox->isHidden() && m_mailbox->isChecked()) {
      key.ownMailbox = true;
    } else {
      key.dataText = m_data->text();
      if (StnFeatureKeyCodec::dataKind(code) == StnFeatureKeyCodec::DataKind::Extension) {
        // The key keeps the port of the station it was given now.
        const auto port = stationMappingTable() ? stationMappingTable()->getPortForExtension(key.dataText, StnFeatureKeyCodec::extensionPrograms(code))
                                    : std::nullopt;
        key.dataNumber = port ? port->toInt(nullptr, 16) : -1;
        if (!port && !key.dataText.isEmpty()) {
          LOG4CXX_ERROR(logger(), "port not found");
          key.dataText.clear();
        }
      } else {
        bool ok = false;
        const int value = key.dataText.toInt(&ok);
        key.dataNumber = ok ? value : -1;
      }
    }
  } else if (StnFeatureKeyCodec::isSchedule(code) && !m_schedule->isHidden()) {
    key.dataText = m_schedule->currentText();
  }
  StnFeatureKeyCodec::describe(key, *m_functions);
  m_keys[number - 1] = key;
  showKey(number);
  setModified(true);
  if (!m_data->isHidden() && m_data->isEnabled()) setNextFunctionData();
}

void StnConfigFeatureKeysPage::setNextFunctionData() {
  const int code = chosenCode();
  if (const auto rule = numberRule(code, m_lines)) {
    if (!rule->steps) return;
    bool ok = false;
    const int value = m_data->text().toInt(&ok);
    m_data->setText(QString::number(!ok ? rule->lowest : value < rule->highest ? value + 1 : rule->lowest));
  } else if (StnFeatureKeyCodec::dataKind(code) == StnFeatureKeyCodec::DataKind::Extension) {
    nextExtension(nextPrograms(code));
  }
}

bool StnConfigFeatureKeysPage::nextExtension(const QStringList& programs) {
  StationMappingTable* table = stationMappingTable();
  if (!table) return false;
  bool ok = false;
  const int current = m_data->text().toInt(&ok);
  for (const QString& prog : programs) {
    int found = -1;
    if (!ok) {
      found = table->getExtMin(prog);
    } else if (const auto next = table->getNextStationByExtProgItem(current, 0, 0, table->getExtMax(prog), prog)) {
      found = next->getStationExt();
    }
    if (found >= 0) {
      m_data->setText(QString::number(found));
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- showing keys

void StnConfigFeatureKeysPage::showKey(int number) {
  const StnFeatureKey& key = m_keys.at(number - 1);
  m_grid->setKeyText(number, key.shortText, key.fullText);
  m_grid->key(number)->setType(key.code);
  m_grid->key(number)->setDataStr(key.dataText);
  m_grid->key(number)->setLogicalPort(key.dataNumber);
}

void StnConfigFeatureKeysPage::setStationTypeKeys(int code) {
  if (!m_grid->showStationType(code)) LOG4CXX_ERROR(logger(), "Invalid type chosen! " << code);
}

void StnConfigFeatureKeysPage::refreshExtensionKeys() {
  StationMappingTable* table = stationMappingTable();
  for (int n = 1; n <= KEYS; ++n) {
    StnFeatureKey& key = m_keys[n - 1];
    if (key.dataNumber < 0 || !key.keptHex.isEmpty()) continue;
    if (StnFeatureKeyCodec::dataKind(key.code) != StnFeatureKeyCodec::DataKind::Extension) continue;
    const auto ext = table ? table->getExtByIntegerLogicalPort(QString::number(key.dataNumber),
                                                               StnFeatureKeyCodec::extensionPrograms(key.code))
                           : std::nullopt;
    if (!ext) LOG4CXX_ERROR(logger(), "port not found");
    key.dataText = ext.value_or(QString());
    StnFeatureKeyCodec::describe(key, *m_functions);
    showKey(n);
  }
}

// ---------------------------------------------------------------- loading and saving

void StnConfigFeatureKeysPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !m_grid) return;
  const QString prog = item->getProgItemNumber();
  if (kNumbering.contains(prog)) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable()) table->updateStationMappings(item);
    refreshExtensionKeys();
  } else if (prog == kType) {
    if (ZVKProgEntryPtr entry = item->getProgEntry(entryNumber())) {
      stn::checkFieldCount(entry, 6, prog, logger());
      const int type = stn::fieldValue(entry, QStringLiteral("01"));
      if (type >= 0) m_stationType = type;
    }
  } else if (prog == kKeys) {
    if (ZVKProgEntryPtr entry = item->getProgEntry(entryNumber())) {
      stn::checkFieldCount(entry, KEYS, prog, logger());
      const auto lookup = StnConfigTabbedPane::keyDataLookup(tabSet());
      for (int n = 1; n <= KEYS; ++n) {
        // Each key is read on its own: a key that cannot be read keeps its bytes and the
        // others still load.
        const auto key = StnFeatureKeyCodec::decode(stn::fieldHex(entry, stn::fieldNumber(n)), *m_functions, lookup);
        if (!key) continue;
        m_keys[n - 1] = *key;
        showKey(n);
      }
    }
  }
  setStationTypeKeys(m_stationType);
  setFunctionDataControls();
}

void StnConfigFeatureKeysPage::writeValues(PageFragment& out) {
  out.item(kKeys).entry(entryNumber(), ZVKMsg::int2hex2(KEYS));
  for (int n = 1; n <= KEYS; ++n) out.hexData(stn::fieldNumber(n), StnFeatureKeyCodec::encode(m_keys.at(n - 1)));
}

void StnConfigFeatureKeysPage::clearControls() {
  if (m_grid) {
    m_keys = QList<StnFeatureKey>(KEYS);
  }
  StnStationPage::clearControls();
}

QStringList StnConfigFeatureKeysPage::defaultPrograms() const { return {kKeys}; }

// ---------------------------------------------------------------- enabling

void StnConfigFeatureKeysPage::enablePage(bool enable) {
  StnStationPage::enablePage(enable);
  if (!m_grid) return;
  m_grid->setAllActive(enable);
  m_grid->setButtonsEnabled(enable);
  m_function->setEnabled(enable);
  m_data->setEnabled(enable && !m_data->isHidden() && !m_mailbox->isChecked());
  if (enable) setStationTypeKeys(m_stationType);
}

void StnConfigFeatureKeysPage::clearPage() {
  m_keys.clear();
  m_grid = nullptr;
  m_function = m_schedule = nullptr;
  m_dataLabel = m_scheduleLabel = nullptr;
  m_data = nullptr;
  m_mailbox = nullptr;
  m_functions.reset();
  m_lines = 64;
  StnStationPage::clearPage();
}

}  // namespace zvk
