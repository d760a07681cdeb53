/*
 * Lets the user choose a function and its data and put them on keys, with the keys themselves held
 * by m_assign. Choosing a function runs setFunctionDataControls, which gives the data field a
 * number range, an extension rule or nothing, depending on the code. After a key, m_assign calls
 * back into setNextFunctionData to move the data on. Stored keys come in through m_assign.load and
 * go out through StnFeatureKeyCodec::encode. m_lines bounds the line numbers and must be set
 * before the data field is arranged.
 */
#include "view/panes/stn/config/StnConfigFeatureKeysPage.h"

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
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigFeatureKeysPage")

namespace {
const QString kKeys = QStringLiteral("2121");
// An item of any of these four programs updates the mapping table and then the extensions shown on
// the keys.
const QStringList kNumbering{QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1315"),
                             QStringLiteral("1316")};

// The data of a number function: its label, the name its messages use, its characters and
// range, its value on choosing the function and whether it steps on after each key.
struct NumberRule {
  QString label, name, pattern;
  int maxLength, lowest, highest;
  // Kept apart from lowest because the two can differ: a page zone starts at 1 although 0 is
  // allowed.
  QString initial;
  bool steps;
};

// Gives nothing for a code whose data is not a number; callers then ask the codec whether it takes
// an extension. The highest line is passed in because it depends on the system type.
std::optional<NumberRule> numberRule(int code, int lines) {
  const QString digits = QStringLiteral("[0-9]*");
  switch (code) {
    // Does not step, so clicking several keys gives them all the same line group.
    case 2: return NumberRule{"Line Group ", "Line Group ", digits, 2, 90, 98, "90", false};
    case 3: return NumberRule{"Line ", "Line ", digits, 2, 1, lines, "1", true};
    case 4: return NumberRule{"Orbit ", "Orbit Number ", digits, 2, 60, 69, "60", true};
    case 9: case 10: case 11:
      // The pattern keeps 0 out and the range keeps 9 out, which leaves groups 1 to 8.
      return NumberRule{"Pickup Group ", "Pickup Group ", QStringLiteral("[1-9]*"), 1, 1, 8, "1", true};
    // Stepping wraps to the lowest value and not to the initial one: 7, 8, 0, 1.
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
  // nextExtension stops at the first program that yields an extension, so this order is a
  // priority: 1316 is tried when 1311 has nothing, and 1312 last. Other codes use the programs
  // their data field accepts.
  if (code == 5) return {QStringLiteral("1311"), QStringLiteral("1316"), QStringLiteral("1312")};
  return StnFeatureKeyCodec::extensionPrograms(code);
}

}  // namespace

StnConfigFeatureKeysPage::StnConfigFeatureKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnKeyPage(kKeys, KEYS, area, tabSet),
      m_assign(*this, logger(), KEYS,
               {.extensionPrograms = &StnFeatureKeyCodec::extensionPrograms,
                .extensionOf = [this](int code, int port) -> std::optional<QString> {
                  // Turns a key's stored port into the extension to show, looking just in the
                  // programs its function accepts. Without a table there is no extension to give.
                  StationMappingTable* table = stationMappingTable();
                  return table ? table->getExtByIntegerLogicalPort(QString::number(port),
                                                                   StnFeatureKeyCodec::extensionPrograms(code))
                               : std::nullopt;
                },
                .stepData = [this](int code) { setNextFunctionData(code); },
                .logMissingPort = true}) {
  setNamesRefusedType(true);
  for (const QString& prog : kNumbering) addProgNum(prog);
  addProgNum(STATION_TYPE);
  addProgNum(kKeys);
}


// ---------------------------------------------------------------- building

void StnConfigFeatureKeysPage::buildControls() {
  // A ZVK-40 has 16 lines; any other type, or no application object, gives 64. Set first because
  // setFunctionDataControls uses it at the end of this method.
  m_lines = (app() && app()->getSystemType() == QLatin1String("ZVK-40")) ? 16 : 64;

  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2121) "), this);
  auto* column = new QVBoxLayout(frame);
  auto functions = std::make_unique<StnKeyFunctions>(*configArea());
  // The names are read before the functions are moved into m_assign, since the local pointer is
  // null afterwards.
  const QStringList names = functions->listNames();
  StnKeyAssignment::RowSizes sizes;
  sizes.data = QSize(50, 0);
  column->addLayout(m_assign.buildRow(std::move(functions), names, frame, sizes));

  // Until a function is chosen the field takes an extension.
  replaceFieldRule(m_assign.data,
                   new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                          QStringLiteral(" numeric characters"),
                                                          QStringLiteral("Function Data ")),
                                                m_assign.data, {QStringLiteral("1311"), QStringLiteral("1315")}, 0,
                                                999, configArea()->getStationMapping()));
  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_assign.function, this);
    undoMediator()->registerComboBoxForUndoableSelects(m_assign.schedule, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_assign.mailbox, this);
    undoMediator()->registerDocument(m_assign.data, this);
  }
  connect(m_assign.function, &QComboBox::currentIndexChanged, this, [this] { setFunctionDataControls(); });
  // A ticked mailbox box takes the place of typed data, so it greys the field. enableKeyControls
  // applies the same condition when the page is enabled again.
  connect(m_assign.mailbox, &QCheckBox::toggled, this, [this](bool on) { m_assign.data->setEnabled(!on); });

  setGrid(m_assign.buildGrid(frame));
  column->addWidget(keyGrid());
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();

  PageTraversalPolicy* policy = newPolicy();
  // The casts give the braced list a single element type, without which the loop would not
  // compile.
  for (QWidget* w : {static_cast<QWidget*>(m_assign.function), static_cast<QWidget*>(m_assign.data),
                     static_cast<QWidget*>(m_assign.mailbox), static_cast<QWidget*>(m_assign.schedule)})
    policy->addComponent(w);
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(keyGrid()->key(n)->getKeyBtn());
  // Brings the data controls into line with the function selected at the start, as no change
  // signal has done so yet.
  setFunctionDataControls();
}

// ---------------------------------------------------------------- choosing a function

void StnConfigFeatureKeysPage::setFunctionDataControls() {
  // Runs on each change of function and after each item taken in. A number rule is tried first,
  // then an extension, and otherwise the data field is hidden. Code 3 with 16 lines, for example,
  // gets the label "Line ", the range 1 to 16 and the value 1.
  if (!m_assign.function) return;
  QLineEdit* data = m_assign.data;
  QLabel* dataLabel = m_assign.dataLabel;
  const int code = m_assign.chosenCode();
  const bool schedule = StnFeatureKeyCodec::isSchedule(code);
  m_assign.scheduleLabel->setVisible(schedule);
  m_assign.schedule->setVisible(schedule);
  m_assign.mailbox->setVisible(code == 17);
  m_assign.mailbox->setText(code == 17 ? QStringLiteral("Record to My Mailbox") : QString());
  // If the box was ticked, this fires toggled and enables the data field, so the field's final
  // state has to be set further down.
  m_assign.mailbox->setChecked(false);
  const auto rule = numberRule(code, m_lines);
  const bool extension = StnFeatureKeyCodec::dataKind(code) == StnFeatureKeyCodec::DataKind::Extension;
  if (rule) {
    // The new rule goes in before the initial value, so that the value meets its own range and not
    // that of the function chosen before.
    replaceFieldRule(data, new NumericFieldDocument(FieldRule(1, rule->maxLength, rule->pattern,
                                                              QStringLiteral(" numeric characters"), rule->name, true),
                                                    data, rule->lowest, rule->highest));
    dataLabel->setText(rule->label);
    data->setText(rule->initial);
  } else if (extension) {
    replaceFieldRule(data, new StationExtensionDocument(
                               FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                         QStringLiteral("Extension "), true),
                               data, StnFeatureKeyCodec::extensionPrograms(code), 0, 999,
                               configArea()->getStationMapping()));
    dataLabel->setText(QStringLiteral("Extension "));
    // Emptied first so that nextExtension finds no number and starts at the lowest extension of
    // 1311. With an old 105 left in the field it would look for the one after 105.
    data->clear();
    nextExtension({QStringLiteral("1311")});
  } else {
    dataLabel->clear();
  }
  const bool hasData = rule || extension;
  dataLabel->setVisible(!schedule);
  data->setVisible(hasData);
  data->setEnabled(hasData && isEnabled());
  if (!hasData) data->clear();
}

// ---------------------------------------------------------------- after a key

void StnConfigFeatureKeysPage::setNextFunctionData(int code) {
  // Works out the data for the next key after one has been assigned. Line groups and timers stay
  // as they are, other numbers step, and extensions move to the next station.
  if (const auto rule = numberRule(code, m_lines)) {
    if (!rule->steps) return;
    bool ok = false;
    const int value = m_assign.data->text().toInt(&ok);
    // Unreadable text gives the lowest value, and so does stepping past the end: with 16 lines, 15
    // becomes 16 and 16 becomes 1.
    m_assign.data->setText(QString::number(!ok ? rule->lowest : value < rule->highest ? value + 1 : rule->lowest));
  } else if (StnFeatureKeyCodec::dataKind(code) == StnFeatureKeyCodec::DataKind::Extension) {
    nextExtension(nextPrograms(code));
  }
}

// Puts the next extension in the field and returns true, or leaves the field alone and returns
// false. The programs are tried in order and the first hit wins, even if a later program has a
// nearer number: from 105, a 110 in the first beats a 106 in the second.
bool StnConfigFeatureKeysPage::nextExtension(const QStringList& programs) {
  StationMappingTable* table = stationMappingTable();
  if (!table) return false;
  bool ok = false;
  const int current = m_assign.data->text().toInt(&ok);
  for (const QString& prog : programs) {
    int found = -1;
    if (!ok) {
      found = table->getExtMin(prog);
    } else if (const auto next = table->getNextStationByExtProgItem(current, 0, 0, table->getExtMax(prog), prog)) {
      found = next->getStationExt();
    }
    // Covers both ways of searching: found stays -1 when there is no next station, and a negative
    // extension is not usable either.
    if (found >= 0) {
      m_assign.data->setText(QString::number(found));
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- loading and saving

void StnConfigFeatureKeysPage::loadValues(const ZVKProgItemPtr& item) {
  // Items are ignored while the user has unsaved changes, and before the grid is built.
  if (!item || isModified() || !keyGrid()) return;
  const QString prog = item->getProgItemNumber();
  if (kNumbering.contains(prog)) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable()) table->updateStationMappings(item);
    m_assign.showExtensions();
  } else if (prog == STATION_TYPE) {
    loadStationType(recordFields(item));
  } else if (prog == kKeys) {
    if (const FieldReader in = recordFields(item); in.hasEntry()) {
      in.expect(logger(), KEYS);
      m_assign.load(in, StnConfigTabbedPane::keyDataLookup(tabSet()));
    }
  }
  showStationTypeKeys();
  // This also puts the data field back to the chosen function's starting value and unticks the
  // mailbox box.
  setFunctionDataControls();
}

void StnConfigFeatureKeysPage::writeValues(PageFragment& out) {
  FieldWriter w = writeRecord(out, kKeys);
  // Field names are the key number in hex, so key 10 is field "0A" and key 24 is field "18".
  for (int n = 1; n <= KEYS; ++n) w.hex(ZVKMsg::int2hex2(n), StnFeatureKeyCodec::encode(m_assign.keyAt(n)));
}

// ---------------------------------------------------------------- enabling

void StnConfigFeatureKeysPage::enableKeyControls(bool enable) {
  keyGrid()->setButtonsEnabled(enable);
  m_assign.function->setEnabled(enable);
  // isHidden asks whether the field itself was hidden. isVisible would also be false while the
  // page is off screen, and the field would then stay disabled.
  m_assign.data->setEnabled(enable && !m_assign.data->isHidden() && !m_assign.mailbox->isChecked());
}

void StnConfigFeatureKeysPage::clearPage() {
  m_assign.forget();
  // Back to the default; buildControls works out the limit anew from the system type.
  m_lines = 64;
  StnKeyPage::clearPage();
}

}  // namespace zvk
