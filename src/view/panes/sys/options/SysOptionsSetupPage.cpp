/*
 * Edits nine system option programs on one page. Controls are kept in m_controls under their
 * names, and the tables kFlags and kIndexed tie program fields to those names, so most fields load
 * through two loops; the rest have their own code in loadOwnProgram. Stored codes that a control
 * cannot display are held in the unshown values and written back by writeValues. Ports are
 * remembered in m_ports so that the operator and audio extensions can be shown again when the
 * numbering of program 1311 arrives. buildControls must come before loading or saving, since both
 * look the controls up by name.
 */
#include "view/panes/sys/options/SysOptionsSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/options/SysOptionsPorts.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysOptionsSetupPage")

const QStringList kOwnProgs{"1501", "1502", "1511", "1512", "1513", "1521", "1522", "1541", "1551"};
// The counts for 1511 and 1513 leave out field 03, whose support enableProgControls checks
// separately; loading copes with its absence.
const QMap<QString, int> kNeededFields{{"1501", 1}, {"1502", 4}, {"1511", 2}, {"1512", 2}, {"1513", 2},
                                      {"1521", 6}, {"1522", 4}, {"1541", 3}, {"1551", 4}};

// A flag field: name of its check box by program and field.
struct Flag {
  const char* prog;
  const char* field;
  const char* text;
};
// The text is at once the label, the object name and the key in m_controls, so it must match the
// one given to check() exactly. Order on screen does not follow field order: "Auto Handsfree" is
// field 01 but stands second in its group.
const Flag kFlags[] = {
    {"1512", "01", "Auto Handsfree"},
    {"1512", "02", "Call Waiting (Camp On) Tone"},
    {"1513", "01", "Voice Announce"},
    {"1513", "02", "Handsfree Reply"},
    {"1513", "03", "Paging Alert"},
    {"1521", "01", "Enable Music On Hold"},
    {"1521", "02", "Music On Hold on Transfer"},
    {"1521", "04", "Background Music Over Page"},
    {"1541", "02", "SMDR Headers"},
    {"1551", "01", "# Key to Enter Account Codes"},
    {"1551", "02", "Allow in Speed Dial Number"},
    {"1551", "03", "View Account Codes"},
};
// A choice stored as its index: combo box name by program and field.
struct Indexed {
  const char* prog;
  const char* field;
  const char* box;
};
// These codes count from 0 and equal the list index. The choices of 1511 and the language of 1541
// count from 1, so they are loaded separately.
const Indexed kIndexed[] = {{"1501", "01", "NumOperators"}, {"1521", "03", "BGMSource"}, {"1521", "05", "Gain1"},
                            {"1521", "06", "Gain2"},        {"1541", "01", "SMDRPort"},  {"1551", "04", "TollLevel"}};

// Both ends are included: from 1 to 6 with the prefix "Audio " gives "Audio 1" to "Audio 6". The
// list is empty when from is greater than to.
QStringList numbered(const QString& prefix, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << prefix + QString::number(i);
  return out;
}

}  // namespace

SysOptionsSetupPage::SysOptionsSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1311"));
  for (const QString& prog : kOwnProgs) addProgNum(prog);
  // Slots 0 to 3 hold the operator ports and 4 to 7 the audio ports; an empty string means that no
  // port has been loaded.
  m_ports = QStringList(8, QString());
}

// The name becomes the key in m_controls, so it must be unique on the page; a second control of
// the same name would replace the first one there.
QComboBox* SysOptionsSetupPage::combo(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(box, this);
  m_controls.insert(name, box);
  return box;
}

QCheckBox* SysOptionsSetupPage::check(QWidget* parent, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(text);
  if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
  m_controls.insert(text, box);
  return box;
}

// The field is registered under its name but is also returned, because the callers collect the
// fields in m_operators and m_audio, where position decides which stored port belongs to which
// field.
QLineEdit* SysOptionsSetupPage::extensionField(QWidget* parent, const QString& name, const QString& label) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setFixedWidth(60);
  installFieldRule(field, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                 QStringLiteral(" numeric characters"), label),
                                                       field, {QStringLiteral("1311")}, 0, 999,
                                                       stationMapping()));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  m_controls.insert(name, field);
  return field;
}

void SysOptionsSetupPage::buildControls() {
  // The lists are filled by appending, so leftovers from an earlier build would shift the fields
  // against the slots of m_ports.
  m_controls.clear();
  m_operators.clear();
  m_audio.clear();
  auto section = [this](const char* title) {
    auto* box = new QGroupBox(QLatin1String(title), this);
    return box;
  };
  // A label and its control take two neighbouring columns, so the next pair in a row starts at
  // column 2. The label gets the control's parent, which must therefore be set already.
  auto labelled = [](QGridLayout* grid, int row, int col, const QString& label, QWidget* w) {
    grid->addWidget(new QLabel(label, w->parentWidget()), row, col);
    grid->addWidget(w, row, col + 1);
  };

  QGroupBox* ops = section(" Operators (1501), Operator Assignments (1502) ");
  auto* oGrid = new QGridLayout(ops);
  // The list starts at 0, so the index is itself the number of operators and can be passed to
  // enableOperatorFields unchanged.
  labelled(oGrid, 0, 0, QStringLiteral("Number of Operators  "), combo(ops, "NumOperators", numbered({}, 0, 4)));
  for (int k = 1; k <= 4; ++k) {
    m_operators << extensionField(ops, QStringLiteral("Operator%1").arg(k), QStringLiteral("Operator %1 ").arg(k));
    // Two fields share a row below the count: operator 2 goes to row 1, column 2, and operator 3
    // to row 2, column 0.
    labelled(oGrid, 1 + (k - 1) / 2, ((k - 1) % 2) * 2, QStringLiteral("Operator %1  ").arg(k), m_operators.last());
  }
  oGrid->setColumnStretch(4, 1);
  boxLayout()->addWidget(ops);

  QGroupBox* display = section(" Display (1511) ");
  auto* dGrid = new QGridLayout(display);
  labelled(dGrid, 0, 0, QStringLiteral("Name Format  "), combo(display, "NameFormat", {"First-Last", "Last-First"}));
  labelled(dGrid, 0, 2, QStringLiteral("Date/Time Display Format  "),
           combo(display, "DateFormat", {"Date Time-12hr", "Time-12hr Date", "Date Time-24hr", "Time-24hr Date"}));
  labelled(dGrid, 1, 0, QStringLiteral("Display Temperature  "),
           combo(display, "Temperature", {"Off", "Internet", "Automation"}));
  labelled(dGrid, 1, 2, QStringLiteral("Units  "), combo(display, "Units", {"Fahrenheit", "Celsius"}));
  dGrid->setColumnStretch(4, 1);
  boxLayout()->addWidget(display);

  auto* callRow = new QHBoxLayout;
  QGroupBox* calls = section(" Calls (1512) ");
  auto* cBox = new QVBoxLayout(calls);
  cBox->addWidget(check(calls, "Call Waiting (Camp On) Tone"));
  cBox->addWidget(check(calls, "Auto Handsfree"));
  QGroupBox* icm = section(" Intercom (1513) ");
  auto* iBox = new QVBoxLayout(icm);
  for (const char* t : {"Voice Announce", "Handsfree Reply", "Paging Alert"}) iBox->addWidget(check(icm, t));
  callRow->addWidget(calls);
  callRow->addWidget(icm);
  boxLayout()->addLayout(callRow);

  QGroupBox* music = section(" Music On Hold/Background Music (1521) ");
  auto* mGrid = new QGridLayout(music);
  // "None" takes index 0, so audio source n sits at index n, the same as its stored code.
  labelled(mGrid, 0, 0, QStringLiteral("Background Music Source  "),
           combo(music, "BGMSource", QStringList{"None"} + numbered("Audio ", 1, 6)));
  mGrid->addWidget(check(music, "Enable Music On Hold"), 0, 2);
  mGrid->addWidget(check(music, "Music On Hold on Transfer"), 0, 3);
  labelled(mGrid, 1, 0, QStringLiteral("Audio Gain #1 "), combo(music, "Gain1", sysoptions::gainTexts()));
  labelled(mGrid, 1, 2, QStringLiteral("Audio Gain #2 "), combo(music, "Gain2", sysoptions::gainTexts()));
  mGrid->addWidget(check(music, "Background Music Over Page"), 2, 0, 1, 2);
  // Both gains start at "0 dB", index 12, instead of the first entry, "-12 dB".
  static_cast<QComboBox*>(m_controls["Gain1"])->setCurrentIndex(12);
  static_cast<QComboBox*>(m_controls["Gain2"])->setCurrentIndex(12);
  boxLayout()->addWidget(music);

  QGroupBox* audio = section(" Audio Source (1522) ");
  auto* aGrid = new QGridLayout(audio);
  // The numbers 3 to 6 are those on the labels; in m_audio the fields sit at 0 to 3, so "Audio #5"
  // is element 2 and stands in row 1, column 0.
  for (int k = 3; k <= 6; ++k) {
    m_audio << extensionField(audio, QStringLiteral("Audio%1").arg(k), QStringLiteral("Audio #%1 ").arg(k));
    labelled(aGrid, (k - 3) / 2, ((k - 3) % 2) * 2, QStringLiteral("Audio #%1 Extension  ").arg(k), m_audio.last());
  }
  aGrid->setColumnStretch(4, 1);
  boxLayout()->addWidget(audio);

  QGroupBox* smdr = section(" SMDR (1541) ");
  auto* sGrid = new QGridLayout(smdr);
  labelled(sGrid, 0, 0, QStringLiteral("SMDR Port  "), combo(smdr, "SMDRPort", {"None", "RS232"}));
  labelled(sGrid, 0, 2, QStringLiteral("Language  "), combo(smdr, "Language", {"English"}));
  sGrid->addWidget(check(smdr, "SMDR Headers"), 0, 4);
  sGrid->setColumnStretch(5, 1);
  boxLayout()->addWidget(smdr);

  QGroupBox* account = section(" Account Codes (1551) ");
  auto* acGrid = new QGridLayout(account);
  acGrid->addWidget(check(account, "# Key to Enter Account Codes"), 0, 0);
  acGrid->addWidget(check(account, "Allow in Speed Dial Number"), 0, 1);
  acGrid->addWidget(check(account, "View Account Codes"), 0, 2);
  // The first entry is code 0 and "Level 1" to "Level 7" follow as codes 1 to 7.
  labelled(acGrid, 1, 0, QStringLiteral("Toll Level  "),
           combo(account, "TollLevel", QStringList{"All '0'/'1' Calls"} + numbered("Level ", 1, 7)));
  acGrid->setColumnStretch(3, 1);
  boxLayout()->addWidget(account);
  boxLayout()->addStretch(1);

  auto* operators = static_cast<QComboBox*>(m_controls["NumOperators"]);
  connect(operators, &QComboBox::currentIndexChanged, this, [this](int n) { enableOperatorFields(n); });
  connect(static_cast<QComboBox*>(m_controls["Temperature"]), &QComboBox::currentIndexChanged, this,
          &SysOptionsSetupPage::temperatureChanged);
  // The operator count reached index 0 before the signal was connected, so the slot has not run
  // and the four fields would still be enabled.
  enableOperatorFields(0);
}

// An empty m_controls is what loadValues and enableProgControls test to ignore calls while no
// controls exist. m_ports keeps its eight slots, because it is indexed without a size check.
void SysOptionsSetupPage::clearPage() {
  m_controls.clear();
  m_operators.clear();
  m_audio.clear();
  m_ports = QStringList(8, QString());
  ZVKPage::clearPage();
}

void SysOptionsSetupPage::enableOperatorFields(int count) {
  // A combo box without a selection reports -1; the fields then stay as they are. With a count of
  // 2, operators 1 and 2 are enabled and 3 and 4 disabled.
  if (count < 0 || count > 4) return;
  for (int k = 1; k <= m_operators.size(); ++k) m_operators[k - 1]->setEnabled(k <= count);
}

void SysOptionsSetupPage::temperatureChanged() {
  auto* temperature = static_cast<QComboBox*>(m_controls.value("Temperature"));
  if (!temperature) return;
  // Units matter only while a temperature is displayed, so they are disabled for "Off" at index 0
  // and also when the temperature box itself is disabled.
  m_controls["Units"]->setEnabled(temperature->isEnabled() && temperature->currentIndex() != 0);
}

// A field counts as supported unless the app holds an entry for the program that names this field;
// without an app nothing is ruled out.
bool SysOptionsSetupPage::fieldSupported(const QString& prog, const char* field) const {
  if (!app()) return true;
  const std::optional<ModProgInfo> info = app()->getModProgNotSupported(prog);
  return !info || !info->isFldNotSupported(QLatin1String(field));
}

void SysOptionsSetupPage::enableProgControls(bool enable, const QString& prog) {
  if (m_controls.isEmpty()) return;
  // An unsupported program stays disabled even when the caller asks to enable it.
  const bool on = enable && !(app() && app()->isProgNotSupported(prog));
  auto set = [this, on](const char* name) { m_controls[QLatin1String(name)]->setEnabled(on); };
  if (prog == QLatin1String("1501")) {
    set("NumOperators");
  } else if (prog == QLatin1String("1502")) {
    // A count of 0 disables the four fields; otherwise the chosen number of operators decides, so
    // enabling the program does not open fields beyond that number.
    enableOperatorFields(on ? static_cast<QComboBox*>(m_controls["NumOperators"])->currentIndex() : 0);
  } else if (prog == QLatin1String("1511")) {
    set("NameFormat");
    set("DateFormat");
    m_controls["Temperature"]->setEnabled(on && fieldSupported(prog, "03"));
    // Enabling or disabling a box does not emit currentIndexChanged, so the units have to be
    // updated by a direct call, after the temperature box has its new state.
    temperatureChanged();
  } else if (prog == QLatin1String("1512")) {
    set("Call Waiting (Camp On) Tone");
    set("Auto Handsfree");
  } else if (prog == QLatin1String("1513")) {
    set("Voice Announce");
    set("Handsfree Reply");
    m_controls["Paging Alert"]->setEnabled(on && fieldSupported(prog, "03"));
  } else if (prog == QLatin1String("1521")) {
    for (const char* n : {"BGMSource", "Enable Music On Hold", "Music On Hold on Transfer", "Gain1", "Gain2",
                          "Background Music Over Page"})
      set(n);
  } else if (prog == QLatin1String("1522")) {
    for (QLineEdit* f : std::as_const(m_audio)) f->setEnabled(on);
  } else if (prog == QLatin1String("1541")) {
    for (const char* n : {"SMDRPort", "Language", "SMDR Headers"}) set(n);
  } else if (prog == QLatin1String("1551")) {
    for (const char* n : {"# Key to Enter Account Codes", "Allow in Speed Dial Number", "View Account Codes",
                          "TollLevel"})
      set(n);
  }
}

// ---------------------------------------------------------------- loading

void SysOptionsSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over an arriving item, and items that come before the controls exist are
  // dropped.
  if (!item || isModified() || m_controls.isEmpty()) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1311")) {
    // The order must match m_ports: operators first, then audio. Ports are translated again here
    // because 1311 may arrive after 1502 or 1522, or with changed numbering.
    const QList<QLineEdit*> fields = m_operators + m_audio;
    for (int i = 0; i < m_ports.size(); ++i)
      if (!m_ports[i].isEmpty()) showPort(fields[i], m_ports[i]);
  } else if (kOwnProgs.contains(prog)) {
    if (ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"))) loadOwnProgram(prog, entry);
  }
  // Loading also changes controls that are registered for undo, so the collected edits are dropped
  // to keep them out of the user's undo steps.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void SysOptionsSetupPage::showPort(QLineEdit* field, const QString& port) {
  sysoptions::showPort(field, stationMappingTable(), port, unshown(), "SysOptionsSetupPage");
}

void SysOptionsSetupPage::loadOwnProgram(const QString& prog, const ZVKProgEntryPtr& entry) {
  const FieldReader in(entry, prog);
  in.expect(logger(), kNeededFields.value(prog));
  // One byte of a field, -1 past its end.
  auto valueOf = [&in](const char* field, int byte = 0) { return in.byteAt(QLatin1String(field), byte).value_or(-1); };
  for (const Flag& f : kFlags) {
    if (prog != QLatin1String(f.prog)) continue;
    // A flag byte other than 00 and 01 shows unticked and goes back as it was held.
    if (const std::optional<QString> hex = in.hex(QLatin1String(f.field)))
      unshown().check(static_cast<QCheckBox*>(m_controls[QLatin1String(f.text)]), *hex);
  }
  for (const Indexed& x : kIndexed) {
    if (prog != QLatin1String(x.prog)) continue;
    auto* box = static_cast<QComboBox*>(m_controls[QLatin1String(x.box)]);
    const int v = valueOf(x.field);
    // Values past the list leave the choice as it was and go back as they were held.
    if (v >= 0) unshown().select(box, v, in.hex(QLatin1String(x.field)).value_or(QString()));
  }
  // For codes that count from 1: code 2 selects index 1, while code 0 becomes -1 and is logged as
  // invalid. An absent field changes nothing and is not logged.
  auto oneBased = [&](const char* field, const char* box, const char* what) {
    const int v = valueOf(field);
    if (v < 0) return;
    auto* b = static_cast<QComboBox*>(m_controls[QLatin1String(box)]);
    if (!unshown().select(b, v - 1, in.hex(QLatin1String(field)).value_or(QString())))
      LOG4CXX_ERROR(logger(), what << " from ZVK is invalid = index:  " << v);
  };
  if (prog == QLatin1String("1511")) {
    oneBased("01", "NameFormat", "Display Ops");
    oneBased("02", "DateFormat", "Date Ops");
    const int temperature = valueOf("03");
    if (temperature >= 0) {
      // Codes past the three entries are shown as "Off"; the code itself is held further down.
      static_cast<QComboBox*>(m_controls["Temperature"])->setCurrentIndex(temperature > 2 ? 0 : temperature);
      const int units = valueOf("03", 1);
      auto* unitsBox = static_cast<QComboBox*>(m_controls["Units"]);
      // The second byte counts from 1, so a field "0102" shows "Internet" and "Celsius".
      if (units > 0 && units <= unitsBox->count()) {
        unitsBox->setCurrentIndex(units - 1);
      } else {
        // Units of 0 are logged, while an absent byte or a code past the list falls back to the
        // first entry without a message.
        if (units == 0) LOG4CXX_ERROR(logger(), "Temp Units from ZVK is invalid = index:  " << units);
        unitsBox->setCurrentIndex(0);
      }
      // A display code past the list or units the list lacks go back as they were held while
      // neither box changed.
      auto* display = static_cast<QComboBox*>(m_controls["Temperature"]);
      const QString stored = in.hex(QStringLiteral("03")).value_or(QString());
      // Builds what a save would write from the boxes and compares it with what was stored. For
      // "0502" the boxes show "Off" and "Celsius", which would be written as "0002", so the stored
      // value counts as not shown.
      const QString written = ZVKMsg::int2hex2(display->currentIndex()) + ZVKMsg::int2hex2(unitsBox->currentIndex() + 1);
      // A field that is not exactly two bytes long, four hex digits, counts as shown, so the
      // comparison applies to complete values.
      const bool shown = stored.size() != 4 || stored.compare(written, Qt::CaseInsensitive) == 0;
      // Both boxes get the whole field, because they share it and a change to either one must end
      // the keeping.
      unshown().note(display, stored, shown);
      unshown().note(unitsBox, stored, shown);
    }
  } else if (prog == QLatin1String("1541")) {
    // The box offers one language, code 1, so nothing is selected here; another code is logged and
    // noted as not shown.
    const int language = valueOf("03");
    if (language >= 0 && language != 1)
      LOG4CXX_ERROR(logger(), "Language Ops from ZVK is invalid = index:  " << language);
    if (language >= 0) unshown().note(m_controls["Language"], in.hex(QStringLiteral("03")).value_or(QString()), language == 1);
  } else if (prog == QLatin1String("1502") || prog == QLatin1String("1522")) {
    // Selects the half of m_ports: field 02 of 1502 goes to slot 1 and field 02 of 1522 to slot 5,
    // shown in the "Audio4" field.
    const int offset = prog == QLatin1String("1502") ? 0 : 4;
    for (int k = 0; k < 4; ++k) {
      const std::optional<QString> port = in.hex(ZVKMsg::int2hex2(k + 1));
      if (!port) continue;
      // Stored before it is shown, so that a port the numbering cannot name yet can be translated
      // again when 1311 arrives.
      m_ports[offset + k] = *port;
      showPort((offset ? m_audio : m_operators)[k], m_ports[offset + k]);
    }
  }
}

// ---------------------------------------------------------------- saving

bool SysOptionsSetupPage::saveValues() {
  // Having nothing to save counts as success. With something to save, the fields are checked
  // before a fragment is built, so a refused entry commits nothing.
  if (!wantsSave()) return true;
  if (!verifyFields()) return false;
  PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSOPTIONS));
  writeValues(fragment);
  return commitFragment(fragment);
}

void SysOptionsSetupPage::writeValues(PageFragment& fragment) {
  const StationMappingTable* table = stationMappingTable();
  // Reads the plain index and ignores held values; it serves the temperature field, whose held
  // value is handled separately.
  auto index = [this](const char* box) { return static_cast<QComboBox*>(m_controls[QLatin1String(box)])->currentIndex(); };
  // What a box or a tick saves: a stored value it could not show while it stays as loaded.
  auto choice = [this](const char* box, int offset = 0) {
    return unshown().choiceOr(static_cast<QComboBox*>(m_controls.value(QLatin1String(box))), offset);
  };
  auto flag = [this](const char* text) {
    return unshown().flagOr(static_cast<QCheckBox*>(m_controls.value(QLatin1String(text))));
  };
  const std::optional<QString> temperature = unshown().kept(m_controls.value(QStringLiteral("Temperature")));
  // The held field is written back only while both boxes still keep it. Once either has changed,
  // the two bytes are built from the boxes.
  const bool temperatureKept = temperature && unshown().isKept(m_controls.value(QStringLiteral("Units")));
  // Writes four fields whatever the number of operators is, so the extensions of disabled operator
  // fields are saved too. The list must hold four fields, in stored order.
  auto ports = [&](const char* prog, const QList<QLineEdit*>& fields) {
    FieldWriter w = writeRecord(fragment, QLatin1String(prog));
    for (int k = 0; k < 4; ++k)
      w.hex(ZVKMsg::int2hex2(k + 1),
            unshown().storedOr(fields[k], sysoptions::portOfExtension(table, fields[k]->text())));
  };
  writeRecord(fragment, QStringLiteral("1501")).hex("01", choice("NumOperators"));
  // An empty field, or an extension that the table does not know, is written as "FFFF" unless a
  // held port takes its place.
  ports("1502", m_operators);
  // Field 03 holds the temperature display, then its units counted from 1.
  writeRecord(fragment, QStringLiteral("1511"))
      .hex("01", choice("NameFormat", 1))
      .hex("02", choice("DateFormat", 1))
      .hex("03", temperatureKept ? *temperature
                                 : ZVKMsg::int2hex2(index("Temperature")) + ZVKMsg::int2hex2(index("Units") + 1));
  // Field numbers must agree with kFlags, which reads the same fields on load; a change in one
  // place needs the same change in the other.
  writeRecord(fragment, QStringLiteral("1512"))
      .hex("01", flag("Auto Handsfree"))
      .hex("02", flag("Call Waiting (Camp On) Tone"));
  writeRecord(fragment, QStringLiteral("1513"))
      .hex("01", flag("Voice Announce"))
      .hex("02", flag("Handsfree Reply"))
      .hex("03", flag("Paging Alert"));
  // The three choices are written without an offset, as kIndexed reads them: a gain of "+1 dB" at
  // index 13 is stored as 0D.
  writeRecord(fragment, QStringLiteral("1521"))
      .hex("01", flag("Enable Music On Hold"))
      .hex("02", flag("Music On Hold on Transfer"))
      .hex("03", choice("BGMSource"))
      .hex("04", flag("Background Music Over Page"))
      .hex("05", choice("Gain1"))
      .hex("06", choice("Gain2"));
  ports("1522", m_audio);
  // The port choice is written from 0, but the language from 1, so "English" at index 0 becomes 01
  // unless another stored code is still held.
  writeRecord(fragment, QStringLiteral("1541"))
      .hex("01", choice("SMDRPort"))
      .hex("02", flag("SMDR Headers"))
      .hex("03", choice("Language", 1));
  writeRecord(fragment, QStringLiteral("1551"))
      .hex("01", flag("# Key to Enter Account Codes"))
      .hex("02", flag("Allow in Speed Dial Number"))
      .hex("03", flag("View Account Codes"))
      .hex("04", choice("TollLevel"));
}

void SysOptionsSetupPage::loadDefaults() {
  // A modified page refuses loaded values, so the flag must be down before the import. User edits
  // are given up at this point, even if the import then fails.
  setModified(false);
  if (importDefaults(kOwnProgs))
    LOG4CXX_DEBUG(logger(), "Default values loaded on SysOptionsSetupPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on SysOptionsSetupPage");
}

}  // namespace zvk
