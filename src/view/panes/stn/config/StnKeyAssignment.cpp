/*
 * Gives keys the function and data chosen in a row of controls and keeps the grid in step with the
 * list of keys held. press builds a key from the controls and load decodes keys from a stored
 * entry; both put the key in the list and then call show. buildRow comes first, since it takes
 * over the function table and sizes the list, and the grid must exist before keys are shown. Key
 * numbers count from 1, the list from 0.
 */
#include "view/panes/stn/config/StnKeyAssignment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/stn/config/StnKeyGrid.h"

namespace zvk {

namespace {
// A default QSize is -1 by -1, so it fails both tests and the widget keeps its own sizing.
// QSize(120, 0) fixes the width at 120 and leaves the height free.
void fix(QWidget* w, const QSize& size) {
  if (size.height() > 0)
    w->setFixedSize(size);
  else if (size.width() > 0)
    w->setFixedWidth(size.width());
}
}  // namespace

StnKeyAssignment::StnKeyAssignment(ZVKPage& page, log4cxx::LoggerPtr log, int keys, Rules rules)
    : m_page(page), m_log(std::move(log)), m_count(keys), m_rules(std::move(rules)) {}

StnKeyAssignment::~StnKeyAssignment() = default;

// ---------------------------------------------------------------- building

QHBoxLayout* StnKeyAssignment::buildRow(std::unique_ptr<StnKeyFunctions> functions, const QStringList& names,
                                        QWidget* frame, const RowSizes& sizes) {
  m_functions = std::move(functions);
  // Default keys have code -1, so every key starts out unassigned.
  m_keys = QList<StnFeatureKey>(m_count);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Function Type "), frame));
  function = new QComboBox(frame);
  function->setObjectName(QStringLiteral("FunctionType"));
  function->addItems(names);
  function->setMaxVisibleItems(16);
  fix(function, sizes.function);
  row->addWidget(function);
  row->addSpacing(12);
  dataLabel = new QLabel(frame);
  dataLabel->setObjectName(QStringLiteral("DataLabel"));
  fix(dataLabel, sizes.dataLabel);
  row->addWidget(dataLabel);
  data = new QLineEdit(frame);
  data->setObjectName(QStringLiteral("FunctionData"));
  fix(data, sizes.data);
  row->addWidget(data);
  mailbox = new QCheckBox(frame);
  mailbox->setObjectName(QStringLiteral("RecordToMyMailbox"));
  fix(mailbox, sizes.mailbox);
  row->addWidget(mailbox);
  scheduleLabel = new QLabel(QStringLiteral("Schedule "), frame);
  row->addWidget(scheduleLabel);
  schedule = new QComboBox(frame);
  schedule->setObjectName(QStringLiteral("Schedule"));
  for (int s = 1; s <= 8; ++s) schedule->addItem(QString::number(s));
  fix(schedule, sizes.schedule);
  row->addWidget(schedule);
  row->addStretch();
  return row;
}

StnKeyGrid* StnKeyAssignment::buildGrid(QWidget* frame) {
  // The callback holds this object by plain pointer, so the object must still exist whenever the
  // grid reports a press.
  grid = new StnKeyGrid(m_count, StnKeyGrid::Face::Rows, 6, QStringLiteral("Undefined"), frame,
                        [this](int n) { press(n); });
  return grid;
}

int StnKeyAssignment::chosenCode() const {
  return m_functions && function ? m_functions->codeOf(function->currentText()) : -1;
}

// ---------------------------------------------------------------- assigning

void StnKeyAssignment::press(int number) {
  if (number < 1 || number > m_count) return;
  LOG4CXX_DEBUG(m_log, "Key: " << number << " pressed");
  const int code = chosenCode();
  // The code is -1 after forget, or for an offered name the function table does not know.
  // Returning here also keeps the null controls from being touched.
  if (code < 0) return;
  StnFeatureKey key;
  key.code = code;
  // isHidden tells whether the field itself was hidden; isVisible would also be false while a
  // parent is not on screen.
  if (!data->isHidden()) {
    if (!mailbox->isHidden() && mailbox->isChecked()) {
      // dataNumber stays at -1 here, so encode writes ffff.
      key.ownMailbox = true;
    } else {
      key.dataText = data->text();
      if (const QStringList programs = m_rules.extensionPrograms(code); !programs.isEmpty()) {
        // The key keeps the port of the extension it is given now.
        StationMappingTable* table = m_page.stationMappingTable();
        // The table gives the port as hex text, so 0065 is held as 101. An extension without a
        // port leaves -1 and loses its text, and the key takes the function without data.
        const auto port = table ? table->getPortForExtension(key.dataText, programs) : std::nullopt;
        key.dataNumber = port ? port->toInt(nullptr, 16) : -1;
        if (!port && !key.dataText.isEmpty()) {
          if (m_rules.logMissingPort) LOG4CXX_ERROR(m_log, "port not found");
          key.dataText.clear();
        }
      } else {
        bool ok = false;
        const int value = key.dataText.toInt(&ok);
        key.dataNumber = ok ? value : -1;
      }
    }
  } else if (StnFeatureKeyCodec::isSchedule(code) && !schedule->isHidden()) {
    key.dataText = schedule->currentText();
  }
  StnFeatureKeyCodec::describe(key, *m_functions);
  m_keys[number - 1] = key;
  show(number);
  m_page.setModified(true);
  // The data moves on last, once the key has taken the current value.
  if (!data->isHidden() && data->isEnabled()) m_rules.stepData(code);
}

// ---------------------------------------------------------------- loading and showing

void StnKeyAssignment::load(const FieldReader& in, const StnFeatureKeyCodec::DataTextLookup& dataText) {
  // The field number is n in hex, so key 16 is read from field 10. A missing field becomes empty
  // text, for which decode returns nothing, so the key already in the list remains.
  for (int n = 1; n <= m_count; ++n) {
    // Each key is read on its own: a key that cannot be read keeps its bytes and the others
    // still load; a short field leaves the key as it was.
    const auto key = StnFeatureKeyCodec::decode(in.hex(ZVKMsg::int2hex2(n)).value_or(QString()), *m_functions, dataText);
    if (!key) continue;
    m_keys[n - 1] = *key;
    show(n);
  }
}

void StnKeyAssignment::showExtensions() {
  for (int n = 1; n <= m_count; ++n) {
    StnFeatureKey& key = m_keys[n - 1];
    if (key.dataNumber < 0 || !key.keptHex.isEmpty() || m_rules.extensionPrograms(key.code).isEmpty()) continue;
    const auto ext = m_rules.extensionOf(key.code, key.dataNumber);
    if (!ext && m_rules.logMissingPort) LOG4CXX_ERROR(m_log, "port not found");
    // Only the text changes. dataNumber keeps the port, even when it names no extension now.
    key.dataText = ext.value_or(QString());
    StnFeatureKeyCodec::describe(key, *m_functions);
    show(n);
  }
}

void StnKeyAssignment::show(int number) {
  const StnFeatureKey& key = m_keys.at(number - 1);
  grid->setKeyText(number, key.shortText, key.fullText);
  grid->key(number)->setType(key.code);
  grid->key(number)->setDataStr(key.dataText);
  grid->key(number)->setLogicalPort(key.dataNumber);
}

void StnKeyAssignment::clearKeys(bool shown) {
  // With shown false the grid is not touched, so the list can be reset before buildGrid.
  m_keys = QList<StnFeatureKey>(m_count);
  if (shown)
    for (int n = 1; n <= m_count; ++n) show(n);
}

void StnKeyAssignment::forget() {
  // No widget is deleted here, only the pointers are dropped. The key list stays empty until
  // buildRow fills it again, so keyAt has no valid number until then.
  m_keys.clear();
  grid = nullptr;
  function = schedule = nullptr;
  dataLabel = scheduleLabel = nullptr;
  data = nullptr;
  mailbox = nullptr;
  m_functions.reset();
}

}  // namespace zvk
