/*
 * Shows and edits one DSS console: the station that owns it (2401) and the function of each of its
 * keys (2402). Values are stored as ports but shown as extensions, so the page also loads the
 * numbering programs and works its texts out again whenever one of them arrives. The user picks a
 * function and its data in the row above the grid, and m_assign gives them to the keys pressed;
 * stepData then moves the data on. m_ownerPort keeps the stored owner beside its text, so that
 * saving can return a port the numbering cannot name.
 */
#include "view/panes/stn/dssconsoles/StnDSSConsolesPage.h"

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
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailSaveSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnDSSConsolesPage")

namespace {
const QString kOwner = QStringLiteral("2401");
const QString kKeys = QStringLiteral("2402");
const QString k1311 = QStringLiteral("1311");
const QStringList kNumbering{QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1315"),
                             QStringLiteral("1316"), QStringLiteral("1318")};
const QString kDigits = QStringLiteral("[0-9]*");
const QString kDigitsDesc = QStringLiteral(" numeric characters");
// The data digits that mean no station or no data. Loaded values are compared with it regardless
// of case, while saving puts out the upper-case form.
const QString kNoData = QStringLiteral("ffff");

// The data of a number function: its label, the name its messages use, its range and digits,
// and its text on choosing the function. Every one steps on after a key.
struct NumberRule {
  QString label, name;
  int lowest, highest, digits;
  QString initial;
};

// Only code 3 depends on lines, which is its highest value; nullopt means that the function's data
// is not a plain number, and the callers then look at extensionGroup.
std::optional<NumberRule> numberRule(int code, int lines) {
  switch (code) {
    case 3: return NumberRule{"Line ", "Line", 1, lines, 2, "1"};
    case 4: return NumberRule{"Orbit ", "Orbit Number", 60, 69, 2, "60"};
    case 9: case 10: case 11: return NumberRule{"Pickup Group ", "Pickup Group", 1, 8, 1, "1"};
    case 13: return NumberRule{"Zone ", "Page Zone", 0, 8, 1, "1"};
    case 14: return NumberRule{"Speed Dial # ", "System Speed Dial", 1, 999, 3, "1"};
    case 15: return NumberRule{"Speed Dial # ", "Personal Speed Dial", 1, 20, 2, "1"};
    case 37: return NumberRule{"Key Definition # ", "Automation Key Definition ", 1, 256, 3, "1"};
    default: return std::nullopt;
  }
}

bool isSchedule(int code) { return StnFeatureKeyCodec::isSchedule(code); }

// The 30 functions a console key can be given, and beside them the two that only a loaded
// key shows (23, 31); the codes they leave out are the reserved ones.
const QStringList& shownOnlyNames() {
  static const QStringList names{QStringLiteral("Reverse Voice Over"), QStringLiteral("ICM Queue")};
  return names;
}
}  // namespace

// The names are also the keys by which buildControls asks for each function's code and short
// label, so changing a text here changes that lookup. The position in the list is not the
// function's code.
const QStringList& StnDSSConsolesPage::functionNames() {
  static const QStringList names{
      QStringLiteral("Undefined"), QStringLiteral("Line"), QStringLiteral("Park Orbit"), QStringLiteral("Hotline"),
      QStringLiteral("Call Coverage, Immediate Ring"), QStringLiteral("Call Coverage, Lamp Only"),
      QStringLiteral("Call Coverage, Delay Ring"), QStringLiteral("Group Pickup, Immediate Ring"),
      QStringLiteral("Group Pickup, Lamp Only"), QStringLiteral("Group Pickup, Delay Ring"),
      QStringLiteral("Page Zone"), QStringLiteral("Company Speed Dial"), QStringLiteral("Personal Speed Dial"),
      QStringLiteral("Voice Mail Record"), QStringLiteral("Night"), QStringLiteral("Split"),
      QStringLiteral("Extension Directory"), QStringLiteral("Message Center"), QStringLiteral("Save"),
      QStringLiteral("Account Code"), QStringLiteral("Call Forward"), QStringLiteral("Headset"),
      QStringLiteral("Intercom"), QStringLiteral("Flash"), QStringLiteral("Schedule - Skip Ahead"),
      QStringLiteral("Schedule - Manual 1"), QStringLiteral("Schedule - Manual 2"),
      QStringLiteral("Schedule - Manual 3"), QStringLiteral("Schedule - Manual 4"), QStringLiteral("Automation")};
  return names;
}

// The numbering programs in which a function's extension is looked up; an empty list means that
// the function takes no extension. The order counts, as stepData goes through them from the first
// and stops at the first that gives a station.
QStringList StnDSSConsolesPage::extensionGroup(int code) {
  switch (code) {
    case 5:
      return {QStringLiteral("1311"), QStringLiteral("1316"), QStringLiteral("1312")};
    case 6: case 7: case 8: case 17: case 24:
      return {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1318")};
    case 23:
      return {QStringLiteral("1311")};
    default:
      return {};
  }
}

// The console's zero-based number comes from the tab title after its first four characters: a
// title that ends in 3 there gives 2. That number picks the entry of 2401 and 2402 in loading,
// saving and Default.
StnDSSConsolesPage::StnDSSConsolesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& title)
    : ZVKPage(1, 0, area, tabSet),
      m_console(title.mid(4).trimmed().toInt() - 1),
      m_assign(*this, logger(), KEYS,
               {.extensionPrograms = &StnDSSConsolesPage::extensionGroup,
                .extensionOf = [this](int code, int port) -> std::optional<QString> {
                  // The table may not exist yet; nullopt then reports the extension as not found.
                  StationMappingTable* table = stationMappingTable();
                  return table ? table->getExtByLogicalPort(ZVKMsg::int2hex4(port), extensionGroup(code))
                               : std::nullopt;
                },
                .stepData = [this](int code) { stepData(code); },
                .logMissingPort = false}) {
  setEntryIndex(m_console);
  for (const QString& prog : kNumbering) addProgNum(prog);
  addProgNum(kOwner);
  addProgNum(kKeys);
}


// ---------------------------------------------------------------- building

void StnDSSConsolesPage::buildControls() {
  // The code and label tables cover the shown-only functions too, so that a loaded key can be
  // drawn with them, while the list to choose from gets functionNames() alone.
  QStringList tableNames = functionNames();
  tableNames << shownOnlyNames();
  QHash<QString, int> codes;
  QHash<QString, QString> labels;
  for (const QString& name : tableNames) {
    codes.insert(name, configArea()->getKeyTypeCode(name).toInt());
    labels.insert(name, configArea()->getAbbrevKeyLabel(name));
  }
  m_lines = (app() && app()->getSystemType().compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0) ? 16 : 64;

  boxLayout()->addSpacing(5);
  auto* owner = new QGroupBox(QStringLiteral(" Association (2401) "), this);
  auto* ownerRow = new QHBoxLayout(owner);
  auto* ownerLabel = new QLabel(QStringLiteral("DSS Owner  "), owner);
  m_owner = new QLineEdit(owner);
  m_owner->setObjectName(QStringLiteral("DSSOwner"));
  m_owner->setFixedSize(32, 22);
  ownerLabel->setBuddy(m_owner);
  // The owner is checked against 1311 only, the same program from which ownerText names a stored
  // port.
  installFieldRule(m_owner, new StationExtensionDocument(
                                FieldRule(0, 3, kDigits, kDigitsDesc, QStringLiteral("DSS Owner ")), m_owner,
                                {k1311}, 0, 999, configArea()->getStationMapping()));
  ownerRow->addWidget(ownerLabel);
  ownerRow->addWidget(m_owner);
  ownerRow->addStretch();
  boxLayout()->addWidget(owner);

  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2402) "), this);
  auto* column = new QVBoxLayout(frame);
  StnKeyAssignment::RowSizes sizes;
  sizes.function = QSize(175, 22);
  sizes.dataLabel = QSize(90, 0);
  sizes.data = QSize(32, 22);
  sizes.mailbox = QSize(160, 0);
  sizes.schedule = QSize(40, 0);
  column->addLayout(
      m_assign.buildRow(std::make_unique<StnKeyFunctions>(tableNames, codes, labels), functionNames(), frame, sizes));
  // The field exists only once buildRow has run, so the rule, the undo registration and the
  // connections that use it have to follow.
  QLineEdit* data = m_assign.data;

  // Until a function is set up the field takes a station, group or voice-mail extension.
  replaceFieldRule(data, new StationExtensionDocument(
                             FieldRule(0, 3, kDigits, kDigitsDesc, QStringLiteral("Function Data "), true), data,
                               {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1318")}, 0, 999,
                               configArea()->getStationMapping()));
  // The Function Type list is not registered: choosing a function changes nothing yet.
  if (undoMediator()) {
    undoMediator()->registerDocument(m_owner, this);
    undoMediator()->registerDocument(data, this);
    undoMediator()->registerCheckBoxForUndoableSelects(m_assign.mailbox, this);
    undoMediator()->registerComboBoxForUndoableSelects(m_assign.schedule, this);
  }
  // Connected after buildRow has filled the list, so the first function is set up by the direct
  // call at the end of this method.
  connect(m_assign.function, &QComboBox::currentIndexChanged, this, [this] { setUpDataEditor(); });
  // Recording to the user's own mailbox needs no extension. Unticking gives the field back only
  // while the owner field is enabled, which stands for the whole row being enabled.
  connect(m_assign.mailbox, &QCheckBox::toggled, this,
          [this](bool on) { m_assign.data->setEnabled(!on && m_owner->isEnabled()); });

  StnKeyGrid* grid = m_assign.buildGrid(frame);
  grid->setFixedHeight(10 * 44);
  for (int n = 1; n <= KEYS; ++n) grid->setKeyText(n, QStringLiteral("Undefined"), QStringLiteral("Undefined"));
  column->addWidget(grid);
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();
  // Has to come after buildGrid, because the focus order takes in the grid's key buttons.
  showFunctionRow(false);
  m_assign.scheduleLabel->hide();
  m_assign.schedule->hide();
  setUpDataEditor();
}

// The focus order follows the controls the function row shows.
void StnDSSConsolesPage::showFunctionRow(bool schedule) {
  m_assign.scheduleLabel->setVisible(schedule);
  m_assign.schedule->setVisible(schedule);
  // The order is built anew on each call, as the stop after the function list is either the
  // schedule or the data field and mailbox box, never both.
  PageTraversalPolicy* policy = newPolicy();
  policy->addComponent(m_owner);
  policy->addComponent(m_assign.function);
  if (schedule) {
    policy->addComponent(m_assign.schedule);
  } else {
    policy->addComponent(m_assign.data);
    policy->addComponent(m_assign.mailbox);
  }
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(m_assign.grid->key(n)->getKeyBtn());
}

// ---------------------------------------------------------------- choosing a function

int StnDSSConsolesPage::lowestStation() const {
  // The lowest extension counts only if a station is really mapped to it. Without one, or without
  // the table, -1 tells setUpDataEditor to leave the field blank.
  StationMappingTable* table = stationMappingTable();
  if (!table) return -1;
  const int lowest = table->getExtMin(k1311);
  return table->getStationMappingByExtProgItem(lowest, k1311) ? lowest : -1;
}

// Fits the data field, its label, the mailbox box and the schedule list to the chosen function. It
// ends in one of four states: an invalid code, data to type (a number or an extension), a
// schedule, or no data at all. It runs on each change of function and at the end of every load
// that gets past the first check, and puts the function's starting value back each time.
void StnDSSConsolesPage::setUpDataEditor() {
  if (!m_assign.function) return;
  QLineEdit* data = m_assign.data;
  QLabel* dataLabel = m_assign.dataLabel;
  QCheckBox* mailbox = m_assign.mailbox;
  // Read again here because the system type can differ from the one in force when the controls
  // were built, and the highest line depends on it.
  m_lines = (app() && app()->getSystemType().compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0) ? 16 : 64;
  const int code = m_assign.chosenCode();
  mailbox->setText(QString());
  // Unticking a ticked box runs the toggled handler, which may enable the data field, so this has
  // to come before the branches below decide the field's final state.
  mailbox->setChecked(false);
  mailbox->hide();
  // enableProgControls switches the owner field together with this row, so its state tells whether
  // the data field may be enabled.
  const bool controlsOn = m_owner->isEnabled();
  auto hideData = [data] {
    data->clear();
    data->hide();
    data->setEnabled(false);
  };
  if (code < 0 || code > StnKeyFunctions::LAST_CODE) {
    LOG4CXX_ERROR(logger(), "Invalid Function Type");
    showFunctionRow(false);
    hideData();
    dataLabel->hide();
    return;
  }
  const auto rule = numberRule(code, m_lines);
  const QStringList group = extensionGroup(code);
  if (rule || !group.isEmpty()) {
    showFunctionRow(false);
    if (rule) {
      // The rule is replaced before the text is set, so that the starting value belongs to the new
      // range: choosing code 4 after a pickup group changes 1 to 8 into 60 to 69 and then puts in
      // 60.
      replaceFieldRule(data, new NumericFieldDocument(FieldRule(0, rule->digits, kDigits, kDigitsDesc, rule->name,
                                                                  true),
                                                        data, rule->lowest, rule->highest));
      dataLabel->setText(rule->label);
      data->setText(rule->initial);
    } else {
      replaceFieldRule(data, new StationExtensionDocument(
                                   FieldRule(0, 3, kDigits, kDigitsDesc, QStringLiteral("Extension "), true), data,
                                   code == 5 ? QStringList{QStringLiteral("1311"), QStringLiteral("1312"),
                                                           QStringLiteral("1316")}
                                             : group,
                                   0, 999, configArea()->getStationMapping()));
      dataLabel->setText(QStringLiteral("Extension "));
      data->clear();
      // Starts at the first station, so that pressing several keys in turn walks up the extensions
      // through stepData.
      if (const int lowest = lowestStation(); lowest >= 0) data->setText(QString::number(lowest));
    }
    dataLabel->show();
    data->show();
    data->setEnabled(controlsOn);
    // Code 17 is the one function that offers the mailbox in place of an extension; the reset
    // above has hidden the box for the others.
    if (code == 17) {
      mailbox->setText(QStringLiteral("Record to My Mailbox"));
      mailbox->show();
    }
  } else if (isSchedule(code)) {
    showFunctionRow(true);
    hideData();
    dataLabel->clear();
    dataLabel->hide();
  } else {
    // The previous function's document stays on the hidden field.
    showFunctionRow(false);
    hideData();
    dataLabel->clear();
    dataLabel->show();
  }
}

// ---------------------------------------------------------------- after a key

// The data field moves on to the next value, so consecutive keys get consecutive data.
void StnDSSConsolesPage::stepData(int code) {
  // Numbers wrap round within the function's range, and text that is no number or lies outside
  // starts again at the lowest: for code 4, 60 becomes 61, and 69 or a blank becomes 60.
  if (const auto rule = numberRule(code, m_lines)) {
    bool ok = false;
    const int value = m_assign.data->text().toInt(&ok);
    m_assign.data->setText(QString::number(!ok || value >= rule->highest || value < rule->lowest ? rule->lowest : value + 1));
    return;
  }
  StationMappingTable* table = stationMappingTable();
  if (!table) return;
  bool ok = false;
  const int current = m_assign.data->text().toInt(&ok);
  // A blank field starts from the program's lowest extension, any other from the one after the
  // current. The first program that gives a station ends the search; if none does, the text stays
  // as it is.
  for (const QString& prog : extensionGroup(code)) {
    const int lowest = table->getExtMin(prog);
    const auto next = !ok ? table->getStationMappingByExtProgItem(lowest, prog)
                          : table->getNextStationByExtProgItem(current, 0, 0, table->getExtMax(prog), prog);
    if (next && next->getStationExt() >= 0) {
      m_assign.data->setText(QString::number(next->getStationExt()));
      return;
    }
  }
}

// ---------------------------------------------------------------- loading

QString StnDSSConsolesPage::ownerText(const QString& portHex) const {
  // Blank has two meanings here: no owner is stored, or the stored port has no 1311 extension.
  // ownerHex tells them apart by m_ownerPort.
  if (portHex.compare(kNoData, Qt::CaseInsensitive) == 0) return QString();
  StationMappingTable* table = stationMappingTable();
  return table ? table->getExtByLogicalPort(portHex, {k1311}).value_or(QString()) : QString();
}

void StnDSSConsolesPage::refreshFromNumbering() {
  // The port is what is stored and the extension only its present name, so the text is worked out
  // again from the port. Until an owner has been loaded there is nothing to name and the field is
  // left alone.
  if (m_ownerPort) m_owner->setText(ownerText(*m_ownerPort));
  m_assign.showExtensions();
}

void StnDSSConsolesPage::loadValues(const ZVKProgItemPtr& item) {
  // A modified page takes in nothing, so a late update cannot overwrite edits that are not yet
  // saved. The missing grid means that the controls do not exist.
  if (!item || isModified() || !m_assign.grid) return;
  const QString prog = item->getProgItemNumber();
  const QString entryNo = ZVKMsg::int2hex4(m_console);
  if (kNumbering.contains(prog, Qt::CaseInsensitive)) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable()) table->updateStationMappings(item);
    refreshFromNumbering();
  } else if (prog.compare(kOwner, Qt::CaseInsensitive) == 0) {
    // A missing entry or an empty field 01 leaves both the text and m_ownerPort as they were.
    if (const FieldReader in(item->getProgEntry(entryNo), kOwner); in.hasEntry()) {
      in.expect(logger(), 1);
      if (const auto hex = in.hex(QStringLiteral("01")); hex && !hex->isEmpty()) {
        m_owner->setText(ownerText(*hex));
        m_ownerPort = *hex;
      }
    }
  } else if (prog.compare(kKeys, Qt::CaseInsensitive) == 0) {
    if (const FieldReader in(item->getProgEntry(entryNo), kKeys); in.hasEntry()) {
      in.expect(logger(), KEYS);
      StationMappingTable* table = stationMappingTable();
      // Turns a key's stored data into the text to show. nullopt is kept for an extension that
      // could not be found, while a function without data gets a blank text.
      m_assign.load(in, [table](int code, const QString& data) -> std::optional<QString> {
        const QStringList group = extensionGroup(code);
        if (!group.isEmpty()) return table ? table->getExtByLogicalPort(data, group) : std::nullopt;
        // The 64 does not limit anything, as only the existence of a rule is asked for. The stored
        // digits are hexadecimal and shown as decimal: 003c becomes 60.
        if (numberRule(code, 64)) return QString::number(data.toInt(nullptr, 16));
        return QString();
      });
    }
  }
  // Done after every program, since new numbering can change the lowest station that the data
  // field starts from.
  setUpDataEditor();
}

// ---------------------------------------------------------------- saving

bool StnDSSConsolesPage::verifyFields() { return vmpage::verifyFocusedField(this); }

// Gives the port to store for the owner shown. If the stored port 0012 has no extension, the field
// is blank and 0012 is returned unchanged; if it did have one and the user emptied the field, the
// result is FFFF, no owner.
QString StnDSSConsolesPage::ownerHex() const {
  const QString text = m_owner->text();
  // Blank as a stored owner the numbering cannot name was shown: that owner stays.
  if (text.isEmpty())
    return m_ownerPort && m_ownerPort->compare(kNoData, Qt::CaseInsensitive) != 0 && ownerText(*m_ownerPort).isEmpty()
               ? *m_ownerPort
               : QStringLiteral("FFFF");
  StationMappingTable* table = stationMappingTable();
  // Looks through 1311, 1316 and 1312, the programs of function code 5, under the numbering as it
  // is now.
  if (const auto port = table ? table->getPortForExtension(text, extensionGroup(5)) : std::nullopt) return *port;
  // The numbering changed under a value that was shown: the station it named stays owner.
  if (m_ownerPort && ownerText(*m_ownerPort) == text) return *m_ownerPort;
  // The extension belongs to no known port, so the console is saved without an owner and the log
  // keeps the text that was dropped.
  LOG4CXX_ERROR(logger(), "DSS owner has no port: " << text);
  return QStringLiteral("FFFF");
}

void StnDSSConsolesPage::writeValues(PageFragment& out) {
  const QString entryNo = ZVKMsg::int2hex4(m_console);
  // The entry has to be opened before its fields are written, so each program's item and entry
  // call stands ahead of its writer.
  out.item(kOwner).entry(entryNo);
  FieldWriter(out, kOwner).port(QStringLiteral("01"), ownerHex());
  out.item(kKeys).entry(entryNo);
  FieldWriter keys(out, kKeys);
  for (int n = 1; n <= KEYS; ++n) {
    const StnFeatureKey& key = m_assign.keyAt(n);
    // A key that holds keptHex is left out of the change of case below, so its digits go out just
    // as encode gives them. For the others, 00ffff is written as 00FFFF.
    QString hex = StnFeatureKeyCodec::encode(key);
    // A key without data is written with the system's own "FFFF".
    if (key.keptHex.isEmpty() && hex.endsWith(kNoData)) hex = hex.left(2) + kNoData.toUpper();
    keys.hex(ZVKMsg::int2hex2(n), hex);
  }
}

// ---------------------------------------------------------------- records, defaults, enabling

void StnDSSConsolesPage::loadDefaults() {
  // Cleared before the import because loadValues turns away every item while the page is modified,
  // the restored defaults included.
  setModified(false);
  // Only this console's entry: the numbering programs the page reads are no part of it.
  if (importDefaults({kOwner, kKeys}, ZVKMsg::int2hex4(m_console)))
    LOG4CXX_DEBUG(logger(), "Default values loaded on StnDSSConsolesPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on StnDSSConsolesPage");
}

void StnDSSConsolesPage::changeEntryIndex(int index) {
  setEntryIndex(index);
  // Before the controls are built only the index is kept. Afterwards each program that the
  // application holds is loaded again; loadValues still reads the entry of m_console, not of the
  // index given here.
  if (!isBuilt() || !app()) return;
  for (const QString& prog : getProgNums())
    if (ZVKProgItemPtr item = app()->getProgItem(prog)) invokeLoadValues(item);
}

// The owner program governs the owner field and the whole function row, the key program only the
// colours of the grid. The numbering programs match neither branch and so change nothing.
void StnDSSConsolesPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!m_assign.grid) return;
  if (progNumber == kOwner) {
    m_owner->setEnabled(enable);
    m_assign.function->setEnabled(enable);
    // isHidden() is true only for a field that was itself hidden, so the field is still enabled
    // rightly while the page as a whole is out of view. A ticked mailbox box keeps it disabled.
    m_assign.data->setEnabled(enable && !m_assign.data->isHidden() && !m_assign.mailbox->isChecked());
    m_assign.mailbox->setEnabled(enable);
  } else if (progNumber == kKeys) {
    // The key buttons stay active; only the colours tell.
    m_assign.grid->setAllActive(enable);
  }
}

void StnDSSConsolesPage::clearControls() {
  if (m_assign.grid) m_assign.clearKeys(true);
  ZVKPage::clearControls();
}

void StnDSSConsolesPage::clearPage() {
  // The held controls are let go before the base clears the page, so that no pointer to them is
  // used afterwards. The owner's port goes too, or it could be saved with the next owner field
  // built, and m_lines returns to its default until buildControls reads the system type again.
  m_assign.forget();
  m_owner = nullptr;
  m_ownerPort.reset();
  m_lines = 64;
  ZVKPage::clearPage();
}

}  // namespace zvk
