/*
 * Edits the options of one station (programs 2111 to 2117 and 2119) and turns them to and from the
 * hexadecimal fields of the program items. buildControls fills two tables, one of flags and one of
 * plain choices, which loading, enabling and writing walk by program number; a field whose meaning
 * depends on a type list is a Typed record with code of its own. Items of 1311, 1315, 1318, 4101
 * and 1901 are not written here: they translate ports to extensions or decide which controls are
 * live. Stored values the controls cannot show are noted in unshown() on loading and written back
 * on saving.
 */
#include "view/panes/stn/config/StnConfigOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigOptionsPage")

namespace {

const QString k1311 = QStringLiteral("1311");
const QString k1315 = QStringLiteral("1315");
const QString k1318 = QStringLiteral("1318");
const QString k1901 = QStringLiteral("1901");
const QString k4101 = QStringLiteral("4101");
const QString k2111 = QStringLiteral("2111");
const QString k2112 = QStringLiteral("2112");
const QString k2113 = QStringLiteral("2113");
const QString k2114 = QStringLiteral("2114");
const QString k2115 = QStringLiteral("2115");
const QString k2116 = QStringLiteral("2116");
const QString k2117 = QStringLiteral("2117");
const QString k2119 = QStringLiteral("2119");
const QStringList kStationProgs{k2111, k2112, k2113, k2114, k2115, k2116, k2117, k2119};
// Where a destination extension may live: stations, department groups, the voice-mail master.
const QStringList kDestinationProgs{k1311, k1315, k1318};
const QString kDigits = QStringLiteral("[0-9]*");
const QString kNumeric = QStringLiteral(" numeric characters");
const QString kNumericCap = QStringLiteral(" Numeric Characters");
// The port value written when there is no destination. It is compared without regard to case on
// loading, since the stored digits may come in either case.
const QString kFfff = QStringLiteral("FFFF");

// The values of these enums are both the index in the matching combo box and the first byte of the
// stored field, so the item lists in buildControls must keep this order.
enum PrimeType { PrimeNone = 0, PrimeKey = 1, PrimeLine = 2, PrimeLineGroup = 3 };
enum RingDownType { RingNone = 0, RingExtension = 1, RingPersonal = 2, RingSystem = 3 };
enum CidType { CidNone = 0, CidPersonal = 1, CidGroup = 2 };
// In the order of the "audioControlType" items: the stored action 3 is Set Flag because that is
// the item at index 3.
enum Action { ActNone = 0, ActMuteZone, ActMuteAll, ActSetFlag, ActUnitOn, ActUnitOff, ActOutputOn, ActOutputOff };

// The unit, range and width of the automation data for an action.
struct DataRange {
  const char* unit;
  int low, high, chars;
  // False for an action that takes no number; the data field is then greyed, though low and high
  // still bound what is shown for a stored number.
  bool used;
};
DataRange dataRange(int action) {
  switch (action) {
    case ActMuteZone: return {"Zone", 1, 64, 2, true};
    case ActSetFlag: return {"Flag", 393, 511, 3, true};
    case ActUnitOn: case ActUnitOff: return {"Unit", 1, 256, 3, true};
    case ActOutputOn: case ActOutputOff: return {"Output", 385, 394, 3, true};
    // Reached by None and Mute All Audio Zones, and also by index -1 when the list has no
    // selection.
    default: return {"", 1, 511, 3, false};
  }
}

// Makes lists whose index can be stored directly: "None" followed by 1 to 8 puts group 5 at index
// 5. Without a first item the index is shifted: 90 to 98 puts 93 at index 3, so the caller has to
// add 90.
QStringList numbered(const QString& first, const QString& prefix, int from, int to) {
  QStringList out;
  if (!first.isEmpty()) out << first;
  for (int n = from; n <= to; ++n) out << prefix + QString::number(n);
  return out;
}

// The field's bytes as hexadecimal digits, and its bytes after the first as one number.
int byteAt(const QString& hex, int index) {
  // Byte 1 of "0205" is 5. The result is -1 when the digits are missing or not hexadecimal, and
  // the size test also turns down half a byte, as for byte 1 of "020". Callers use -1 to tell a
  // missing byte from a zero one.
  bool ok = false;
  const int value = hex.mid(index * 2, 2).toInt(&ok, 16);
  return ok && hex.size() >= index * 2 + 2 ? value : -1;
}

// Only makes the document; each caller passes it on to installFieldRule or lines::replaceFieldRule
// for the same field.
NumericFieldDocument* numeric(QLineEdit* field, const QString& label, const QString& pattern, const QString& desc,
                              int chars, int low, int high) {
  return new NumericFieldDocument(FieldRule(0, chars, pattern, desc, label, true), field, low, high);
}

}  // namespace

StnConfigOptionsPage::StnConfigOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  // These are not part of the station's own record, but loadValues needs their items: three for
  // the extension numbering, 4101 for the voice mail type and 1901 for the automation switch.
  for (const QString& prog : {k1311, k1315, k1318, k4101, k1901}) addProgNum(prog);
  for (const QString& prog : kStationProgs) addProgNum(prog);
}

QStringList StnConfigOptionsPage::defaultPrograms() const { return kStationProgs; }

// A page without a tab set counts as disabled, so loading leaves its dependent fields grey.
bool StnConfigOptionsPage::pagesEnabled() const { return tabSet() && tabSet()->isPagesEnabled(); }

// Without an application object each program counts as supported; the same holds for the fields
// below.
bool StnConfigOptionsPage::supported(const QString& prog) const { return !(app() && app()->isProgNotSupported(prog)); }

bool StnConfigOptionsPage::fieldSupported(const QString& prog, const QString& field) const {
  // No entry for the program means that none of its fields is singled out, so the field counts as
  // supported.
  const auto mod = app() ? app()->getModProgNotSupported(prog) : std::nullopt;
  return !(mod && mod->isFldNotSupported(field));
}

// ---------------------------------------------------------------- building

QComboBox* StnConfigOptionsPage::combo(QWidget* parent, const QString& name, const QStringList& items, int rows) {
  QComboBox* box = lines::makeCombo(parent, items, name, 0, rows > 0 ? rows : static_cast<int>(items.size()));
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(box, this);
  return box;
}

// Unlike combo, this does not register the control for undo. buildControls does that for the text
// fields at its end, once their documents are in place.
QLineEdit* StnConfigOptionsPage::textField(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(60);
  return edit;
}

void StnConfigOptionsPage::buildControls() {
  // The highest line number setLineDocument accepts. It is 64 for other systems and also when
  // there is no application object.
  m_lines = app() && app()->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  auto grid = [this](const QString& title) {
    auto* box = new QGroupBox(title, this);
    return std::pair{box, new QGridLayout(box)};
  };
  auto labelled = [](QGridLayout* g, int row, int col, const QString& label, QWidget* w) {
    auto* l = new QLabel(label, w->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, row, col, Qt::AlignRight);
    g->addWidget(w, row, col + 1);
    return l;
  };
  // The position in the list fixes the field number: the first text becomes field 01 and the
  // eighth field 08. Putting a new text anywhere but at the end would move the later flags to
  // other stored fields.
  auto flags = [this](QGridLayout* g, const QString& prog, const QStringList& texts, int columns) {
    for (int i = 0; i < texts.size(); ++i) {
      // The object name is the text without spaces and full stops, so "Headset V.A." becomes
      // "HeadsetVA"; changing a label therefore changes the name too.
      QCheckBox* box = lines::makeCheck(g->parentWidget(), texts[i], QString(texts[i]).remove(u' ').remove(u'.'));
      if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
      m_flags.append(Flag{prog, ZVKMsg::int2hex2(i + 1), box});
      g->addWidget(box, i / columns, i % columns);
    }
  };

  // Features and speaker, side by side.
  auto* top = new QHBoxLayout;
  auto [features, fg] = grid(QStringLiteral(" Features (2111) "));
  flags(fg, k2111,
        {"Allow DND", "Allow BGM", "BLF Lamps", "Ringing Line Pref", "Key Line Access", "Line Dial Up",
         "Retain Line Volume", "Answering Machine", "Personal Speed Dial", "Enable Auto Call Timer", "Hot Dial Pad"},
        3);
  // Index 7 is field 08 of 2111. This holds because the flags of 2111 are the first to be added to
  // an empty list.
  m_answeringMachine = m_flags[7].box;
  top->addWidget(features, 3);
  auto [speaker, sg] = grid(QStringLiteral(" Speaker (2112) "));
  flags(sg, k2112,
        {"Auto Handsfree", "Headset", "Voice Announce", "Headset V.A.", "Handsfree Reply", "Paging",
         "Disable Full Duplex HF"},
        2);
  // Must directly follow the flags of 2112, as it takes the last one added, field 07.
  // enableProgControls asks for the support of that same field.
  m_fullDuplex = m_flags.last().box;
  top->addWidget(speaker, 2);
  boxLayout()->addLayout(top);

  // Groups: one row of five.
  auto* groups = lines::makeBlock(this, QStringLiteral(" Groups (2113) "), QBoxLayout::LeftToRight);
  auto* groupRow = static_cast<QBoxLayout*>(groups->layout());
  m_dial9 = combo(groups, "Dial9Group", numbered({}, {}, 90, 98));
  // The offset turns an index into the stored number and back: index 3 is stored as 93, and a
  // stored 93 selects index 3.
  m_choices.append(Choice{k2113, "01", m_dial9, 90});
  const struct {
    const char* name;
    const char* label;
    int count;
  } groupBoxes[] = {{"DepartmentGroup", "Department Group ", 30},
                    {"PickupGroup", "Pickup Group ", 8},
                    {"PrivacyGroup", "Privacy Group ", 16},
                    {"PageGroup", "Page Group ", 7}};
  lines::addLabelled(groupRow, QStringLiteral("Dial 9 Group "), m_dial9, 10);
  for (int i = 0; i < 4; ++i) {
    QComboBox* box = combo(groups, groupBoxes[i].name, numbered("None", {}, 1, groupBoxes[i].count));
    // Fields 02 to 05, since the Dial 9 group has taken 01. "None" sits at index 0, so the index
    // is the group number and no offset is needed.
    m_choices.append(Choice{k2113, ZVKMsg::int2hex2(i + 2), box, 0});
    lines::addLabelled(groupRow, QString::fromLatin1(groupBoxes[i].label), box, 10);
  }
  groupRow->addStretch();
  boxLayout()->addWidget(groups);

  // Off hook: two prime lines, the ring down and the operator.
  auto* offHook = lines::makeBlock(this, QStringLiteral(" OffHook (2114) "), QBoxLayout::LeftToRight);
  auto* offHookRow = static_cast<QBoxLayout*>(offHook->layout());
  const QStringList primeTypes{"None", "Key", "Line", "Line Group"};
  // The index is stored as the key number: Intercom is 0 and Function Key 24 is 24.
  const QStringList keys = numbered("Intercom", "Function Key ", 1, 24);
  // Builds one prime line frame and stores its widgets in the members handed in. The key is a
  // reference to a pointer because the member itself has to be set, for the primary and the
  // secondary line alike.
  auto primeFrame = [&](const QString& title, const QString& prefix, Typed& t, QComboBox*& key) {
    auto* box = new QGroupBox(title, offHook);
    auto* g = new QGridLayout(box);
    t.type = combo(box, prefix + "Type", primeTypes);
    key = combo(box, prefix + "Key", keys, 13);
    t.field = textField(box, prefix + "Number");
    labelled(g, 0, 0, "Type ", t.type);
    labelled(g, 1, 0, "Key ", key);
    labelled(g, 2, 0, "Line/Group ", t.field);
    offHookRow->addWidget(box);
  };
  primeFrame(QStringLiteral(" Prime Line (Primary) "), QStringLiteral("PrimeLine"), m_prime, m_primeKey);
  {
    auto* box = new QGroupBox(QStringLiteral(" Ring Down "), offHook);
    auto* g = new QGridLayout(box);
    m_ringDown.type = combo(box, "RingDownType", {"None", "Extension", "Personal Speed Dial", "System Speed Dial"});
    m_ringDown.field = textField(box, "RingDownDestination");
    labelled(g, 0, 0, "Type ", m_ringDown.type);
    labelled(g, 1, 0, "Destination ", m_ringDown.field);
    g->setRowStretch(2, 1);
    offHookRow->addWidget(box);
  }
  primeFrame(QStringLiteral(" Prime Line (Secondary) "), QStringLiteral("SecPrimeLine"), m_secPrime, m_secPrimeKey);
  {
    auto* box = new QGroupBox(QStringLiteral(" Operator "), offHook);
    auto* g = new QGridLayout(box);
    m_operator = textField(box, "OperatorExtension");
    labelled(g, 0, 0, "Extension ", m_operator);
    g->setRowStretch(1, 1);
    offHookRow->addWidget(box);
  }
  boxLayout()->addWidget(offHook);

  auto* middle = new QHBoxLayout;
  auto [hunt, hg] = grid(QStringLiteral(" Hunt/Overflow (2115) "));
  m_hunt.type = combo(hunt, "HuntType", {"None", "Line RNA", "Line Busy/RNA", "All Busy/RNA", "Line Busy"});
  m_hunt.field = textField(hunt, "HuntDestination");
  m_did.type = combo(hunt, "DidInterceptType", {"None", "Busy/DND", "RNA", "Busy/DND & RNA"});
  m_did.field = textField(hunt, "DidInterceptDestination");
  labelled(hg, 0, 0, "Hunt Type ", m_hunt.type);
  labelled(hg, 0, 2, "Hunt Destination ", m_hunt.field);
  labelled(hg, 1, 0, "DID Intercept Type ", m_did.type);
  labelled(hg, 1, 2, "DID Intercept Destination ", m_did.field);
  middle->addWidget(hunt);
  auto [ohs, og] = grid(QStringLiteral(" Off Hook Signal (2116) "));
  const QStringList signal{"None", "Camp-on", "Voice-over"};
  const struct {
    const char* name;
    const char* label;
  } ohsBoxes[] = {{"OHSIntercom", "OHS Intercom "}, {"OHSHotline", "OHS Hotline "}, {"OHSLines", "OHS Lines "}};
  for (int i = 0; i < 3; ++i) {
    // The lines box offers another third choice than the first two, but the position is stored in
    // the same way, so 2 means Voice-over in two of the boxes and Off Hook Ring in the third.
    QComboBox* box = combo(ohs, ohsBoxes[i].name, i < 2 ? signal : QStringList{"None", "Camp-on", "Off Hook Ring"});
    m_choices.append(Choice{k2116, ZVKMsg::int2hex2(i + 1), box, 0});
    labelled(og, i, 0, QString::fromLatin1(ohsBoxes[i].label), box);
  }
  middle->addWidget(ohs);
  boxLayout()->addLayout(middle);

  auto* bottom = new QHBoxLayout;
  auto [cid, cg] = grid(QStringLiteral(" Call Logging (2117) "));
  m_cid.type = combo(cid, "CIDLogType", {"None", "Personal", "Group"});
  m_cid.field = textField(cid, "CIDLogSize");
  labelled(cg, 0, 0, "CID Log Type ", m_cid.type);
  labelled(cg, 1, 0, "CID Log Size/Group ", m_cid.field);
  bottom->addWidget(cid);
  auto [automation, ag] = grid(QStringLiteral(" Phone Activity Automation Control (2119) "));
  m_action.type = combo(automation, "audioControlType",
                        {"None", "Mute Audio Zone", "Mute All Audio Zones", "Set Flag", "Unit On", "Unit Off",
                         "Output On", "Output Off"});
  m_action.field = textField(automation, "audioControlData");
  // Has to exist before setDataRange is called further down, which writes the unit into it.
  m_unit = new QLabel(automation);
  m_unit->setObjectName(QStringLiteral("audioControlUnit"));
  m_unit->setMinimumWidth(50);
  labelled(ag, 0, 0, "Action ", m_action.type);
  ag->addWidget(m_unit, 1, 0, Qt::AlignRight);
  labelled(ag, 1, 1, "Data ", m_action.field);
  bottom->addWidget(automation);
  bottom->addStretch();
  boxLayout()->addLayout(bottom);
  boxLayout()->addStretch();

  // The documents each field starts with; a type's choice replaces some of them.
  installFieldRule(m_prime.field, numeric(m_prime.field, "Primary Line/Group ", kDigits, kNumericCap, 2, 1, 98));
  installFieldRule(m_secPrime.field,
                   numeric(m_secPrime.field, "Secondary Line/Group ", kDigits, kNumericCap, 2, 1, 98));
  installFieldRule(m_ringDown.field, numeric(m_ringDown.field, "Destination ", kDigits, kNumericCap, 3, 0, 999));
  // The operator must be a station, so its extension is looked up in 1311 alone, whereas the other
  // destinations may also be found in 1315 and 1318.
  installFieldRule(m_operator, new StationExtensionDocument(FieldRule(0, 3, kDigits, kNumeric, "Extension "),
                                                            m_operator, {k1311}, 0, 999,
                                                            stationMapping()));
  setDestinationDocument(m_hunt.field, QStringLiteral("Destination "));
  setDestinationDocument(m_did.field, QStringLiteral("DID Intercept Destination "));
  installFieldRule(m_cid.field, numeric(m_cid.field, "CID Log Size/Group ", kDigits, kNumericCap, 2, 1, 99));
  setDataRange(ActNone);
  // Comes after the documents are installed, so that each field is registered with its rule
  // already in place.
  if (UndoMediator* undo = undoMediator())
    for (QLineEdit* field : {m_prime.field, m_secPrime.field, m_ringDown.field, m_operator, m_hunt.field, m_did.field,
                             m_cid.field, m_action.field})
      undo->registerDocument(field, this);

  // Connected at the very end, so no index change made while the controls are built reaches
  // onTypeChosen.
  for (Typed* t : {&m_prime, &m_secPrime, &m_ringDown, &m_hunt, &m_did, &m_cid, &m_action}) {
    QComboBox* box = t->type;
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { onTypeChosen(box); });
  }
}

// ---------------------------------------------------------------- documents

void StnConfigOptionsPage::setLineDocument(QLineEdit* field, int type) {
  // For None and Key the old document stays, as the number field is greyed then. Lines run from 1
  // to m_lines, line groups from 90 to 98.
  if (type == PrimeLine)
    lines::replaceFieldRule(field, numeric(field, "Line", kDigits, kNumeric, 2, 1, m_lines));
  else if (type == PrimeLineGroup)
    lines::replaceFieldRule(field, numeric(field, "Line Group", kDigits, kNumeric, 2, 90, 98));
}

void StnConfigOptionsPage::setRingDownDocument(int type) {
  // The three types give the same field different meanings: an extension, a personal speed dial
  // from 1 to 20 or a system one from 1 to 999. For None the last document stays.
  QLineEdit* field = m_ringDown.field;
  if (type == RingExtension)
    setDestinationDocument(field, QStringLiteral("Destination "));
  else if (type == RingPersonal)
    lines::replaceFieldRule(field, numeric(field, "Personal Speed Dial", kDigits, kNumeric, 2, 1, 20));
  else if (type == RingSystem)
    lines::replaceFieldRule(field, numeric(field, "Company Speed Dial", kDigits, kNumeric, 3, 1, 999));
}

void StnConfigOptionsPage::setDestinationDocument(QLineEdit* field, const QString& label) {
  // Accepts an extension found in any of the three numbering programs, and is shared by the ring
  // down, hunt and DID intercept fields.
  lines::replaceFieldRule(field, new StationExtensionDocument(FieldRule(0, 3, kDigits, kNumeric, label, true), field,
                                                              kDestinationProgs, 0, 999,
                                                              stationMapping()));
}

void StnConfigOptionsPage::setCidDocument(int type) {
  QLineEdit* field = m_cid.field;
  // A personal log has a size of 1 to 99, a group log a group of 1 to 8. The group's pattern
  // leaves out 0 and 9 themselves, so one digit is enough there.
  if (type == CidPersonal)
    lines::replaceFieldRule(field, numeric(field, "CID Log Size", kDigits, kNumeric, 2, 1, 99));
  else if (type == CidGroup)
    lines::replaceFieldRule(field, numeric(field, "CID Log Group", QStringLiteral("[1-8]*"), kNumeric, 1, 1, 8));
}

void StnConfigOptionsPage::setDataRange(int action) {
  // Changes the unit label and the accepted range together, so they cannot disagree: Mute Audio
  // Zone shows "Zone" and takes two digits from 1 to 64.
  const DataRange r = dataRange(action);
  m_unit->setText(QString::fromLatin1(r.unit));
  lines::replaceFieldRule(m_action.field, numeric(m_action.field, "Data ", kDigits, kNumericCap, r.chars, r.low, r.high));
}

// ---------------------------------------------------------------- mapping

QString StnConfigOptionsPage::stationDefault() const {
  // The extension of the station on logical port 0, proposed when a destination is first needed.
  // It is empty if there is no table, no such mapping or a negative extension.
  StationMappingTable* table = stationMappingTable();
  const auto first = table ? table->getStationMappingByLogicalPortProgItem(0, k1311) : std::nullopt;
  return first && first->getStationExt() >= 0 ? QString::number(first->getStationExt()) : QString();
}

// An absent table and an unknown port both give an empty string, which callers show as a blank
// field.
QString StnConfigOptionsPage::extensionOf(const QString& port, const QStringList& progs) const {
  StationMappingTable* table = stationMappingTable();
  return table ? table->getExtByLogicalPort(port, progs).value_or(QString()) : QString();
}

// Goes the other way from extensionOf, for what the user has typed; no value means that the
// extension is in none of the given programs.
std::optional<QString> StnConfigOptionsPage::portOf(const QString& extension, const QStringList& progs) const {
  StationMappingTable* table = stationMappingTable();
  return table ? table->getPortForExtension(extension, progs) : std::nullopt;
}

// ---------------------------------------------------------------- loading

void StnConfigOptionsPage::loadValues(const ZVKProgItemPtr& item) {
  // An item must not overwrite changes the user has not saved. m_dial9 stands for all the
  // controls: it is null before buildControls and after clearPage. The guard comes before the
  // numbering items too, so those are also skipped on a modified page.
  if (!item || isModified() || !m_dial9) return;
  const QString prog = item->getProgItemNumber();
  if (prog == k1311 || prog == k1315 || prog == k1318) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable())
      table->updateStationMappings(item);
    // Before a station's own program has been loaded there are no ports to translate, so there is
    // nothing to redraw.
    if (m_stationLoaded) showDestinations();
    return;
  }
  if (prog == k4101) {
    // 4101 and 1901 are read from the single entry 0000 and not from the entry of the station
    // shown.
    const FieldReader in(item, QStringLiteral("0000"));
    if (!in.hasEntry()) return;
    in.expect(logger(), 2);
    // If the field is missing, the type known so far stays.
    if (const auto type = in.number(QStringLiteral("01"))) m_voiceMailType = static_cast<int>(*type);
    updateDependents();
    return;
  }
  if (prog == k1901) {
    LOG4CXX_DEBUG(logger(), "Load 1901 on station config");
    const FieldReader in(item, QStringLiteral("0000"));
    if (!in.hasEntry()) {
      LOG4CXX_ERROR(logger(), "1901 entry is null");
      return;
    }
    in.expect(logger(), 1);
    // A missing number compares unequal to 1, so the automation controls are then treated as
    // switched off.
    m_automation = in.number(QStringLiteral("01")) == 1;
    updateDependents();
    return;
  }
  const FieldReader in = recordFields(item);
  if (!in.hasEntry() || !kStationProgs.contains(prog)) return;
  static const QMap<QString, int> expected{{k2111, 9}, {k2112, 6}, {k2113, 5}, {k2114, 4},
                                           {k2115, 2}, {k2116, 3}, {k2117, 1}, {k2119, 2}};
  in.expect(logger(), expected.value(prog));
  // An entry without fields does not count as loaded, and the controls stay as they are.
  if (in.count() == 0) return;
  m_stationLoaded = true;

  // A flag other than 00 and 01 shows unticked, and a code outside a list leaves the choice
  // as it was; either goes back as it was held while its control is left alone.
  for (const Flag& f : m_flags)
    if (f.prog == prog && in.has(f.field)) unshown().check(f.box, in.hex(f.field).value_or(QString()));
  // A field missing from the item leaves its choice alone, so an item with a few fields changes
  // just those.
  for (const Choice& c : m_choices) {
    if (c.prog != prog) continue;
    const auto stored = in.number(c.field);
    if (!stored) continue;
    const int value = static_cast<int>(*stored);
    // Only reported here. A stored 5 goes on to select as index 5 - 90 = -85, which is outside the
    // list, together with its original digits.
    if (c.box == m_dial9 && value < 90) LOG4CXX_ERROR(logger(), "Invalid dial9 group from ZVK: " << value);
    unshown().select(c.box, value - c.offset, in.hex(c.field).value_or(QString()));
  }
  auto hex = [&](const char* field) { return in.hex(QString::fromLatin1(field)).value_or(QString()); };
  auto has = [&](const char* field) { return in.has(QString::fromLatin1(field)); };
  if (prog == k2114) {
    // Each field of 2114 is tested first, so an item with some of them leaves the controls of the
    // others alone.
    if (has("01")) loadPrimeLine(m_prime, m_primeKey, hex("01"));
    if (has("04")) loadPrimeLine(m_secPrime, m_secPrimeKey, hex("04"));
    if (has("02")) {
      const QString h = hex("02");
      const int type = byteAt(h, 0);
      if (type >= 0 && type < m_ringDown.type->count()) {
        // Set before the index changes: onTypeChosen then sees no difference and does not propose
        // a new destination over the one being loaded. The other loaders keep the same order.
        m_ringDown.previous = type;
        m_ringDown.type->setCurrentIndex(type);
        // The type takes the first byte and the port the next two, so "010005" is an extension on
        // port 0005.
        const QString port = h.mid(2, 4);
        if (type == RingNone) {
          m_ringDown.field->clear();
          m_ringDown.remembered.clear();
        } else if (type == RingExtension) {
          setRingDownDocument(type);
          // FFFF means that no destination is set. It shows blank and is not reported, unlike a
          // port missing from the numbering.
          const QString ext = port.compare(kFfff, Qt::CaseInsensitive) == 0 ? QString() : extensionOf(port, kDestinationProgs);
          if (ext.isEmpty() && port.compare(kFfff, Qt::CaseInsensitive) != 0) LOG4CXX_ERROR(logger(), "port not found");
          m_ringDown.field->setText(ext);
          unshown().notePort(m_ringDown.field, port);
          // For an extension the port is remembered, not the text, so that showDestinations can
          // translate it again when the numbering changes.
          m_ringDown.remembered = port;
        } else {
          setRingDownDocument(type);
          // Speed dials are stored counting from zero: "020004" is the personal speed dial 5. What
          // is remembered here is the number as shown and not a port, and destinationHex takes the
          // one off again.
          m_ringDown.remembered = QString::number(port.toInt(nullptr, 16) + 1);
          m_ringDown.field->setText(m_ringDown.remembered);
        }
        m_ringDown.field->setEnabled(type != RingNone && pagesEnabled() && supported(k2114));
      }
      // A type past the list leaves the controls; the field goes back as it was held.
      holdTyped(m_ringDown, nullptr, h, type >= 0 && type < m_ringDown.type->count() ? h : QString());
    }
    if (has("03")) {
      // Kept apart from the text so that showDestinations can look the extension up again after a
      // change of numbering.
      m_operatorPort = hex("03");
      QString ext;
      if (m_operatorPort.compare(kFfff, Qt::CaseInsensitive) != 0) {
        ext = extensionOf(m_operatorPort, {k1311});
        if (ext.isEmpty()) LOG4CXX_ERROR(logger(), "Item 2114: field 03: port not found " << m_operatorPort);
      }
      m_operator->setText(ext);
      // A port the numbering cannot name shows blank and goes back as it was held.
      unshown().notePort(m_operator, m_operatorPort);
    }
  } else if (prog == k2115) {
    if (has("01")) loadDestination(m_hunt, hex("01"), QStringLiteral("Hunt Master/Destination "));
    if (has("02")) loadDestination(m_did, hex("02"), QStringLiteral("DID Intercept Destination "));
  } else if (prog == k2117) {
    const QString h = hex("01");
    // There is no test for the field being present: missing digits give -1, and the controls are
    // then left as they are.
    const int type = byteAt(h, 0);
    if (type >= 0 && type < m_cid.type->count()) {
      m_cid.previous = type;
      m_cid.type->setCurrentIndex(type);
      if (type == CidNone) {
        m_cid.field->clear();
        m_cid.field->setEnabled(false);
      } else {
        setCidDocument(type);
        // "0128" is a personal log with 0x28 = 40 entries. A missing second byte is shown as 0.
        m_cid.field->setText(QString::number(std::max(0, byteAt(h, 1))));
        m_cid.field->setEnabled(pagesEnabled() && supported(k2117));
      }
    }
    // Has to come after the controls are set, because cidHex reads them: comparing its result with
    // the stored digits is what shows whether the controls can express them.
    holdTyped(m_cid, nullptr, h, cidHex());
  } else if (prog == k2119) {
    const QString h = hex("02");
    const int action = byteAt(h, 0);
    if (action >= 0 && action < m_action.type->count()) {
      m_action.previous = action;
      m_action.type->setCurrentIndex(action);
      setDataRange(action);
      const DataRange r = dataRange(action);
      // One byte of action and two of data: "030189" is Set Flag with 0x0189 = 393. Fewer than six
      // digits count as number 0.
      int number = h.size() >= 6 ? h.mid(2, 4).toInt(nullptr, 16) : 0;
      if (!r.used && number == 0) {
        // An action without data keeps its stored zero: shown empty, written as 0000.
        m_action.field->clear();
      } else {
        // A Mute Audio Zone with 100 lies outside 1 to 64 and shows 1. The stored digits are kept
        // by holdTyped below, as actionHex now gives something else.
        if (number < r.low || number > r.high) number = r.low;
        m_action.field->setText(QString::number(number));
      }
      // Enables the data field according to the action just selected, so it must come after the
      // index is set.
      updateDependents();
    }
    // A number the field shows as its range's first, or an action past the list, goes back
    // as it was held.
    holdTyped(m_action, nullptr, h, actionHex());
  }
}

void StnConfigOptionsPage::loadPrimeLine(Typed& t, QComboBox* key, const QString& hex) {
  const int type = byteAt(hex, 0);
  if (type < 0 || type >= t.type->count()) {
    // A type past the list leaves the controls; the field goes back as it was held.
    holdTyped(t, key, hex, QString());
    return;
  }
  // A missing second byte is taken as 0, which is Intercom for a key.
  const int value = std::max(0, byteAt(hex, 1));
  t.previous = type;
  t.type->setCurrentIndex(type);
  // The secondary prime line is field 04, which a system may lack even where it supports 2114, so
  // it needs a second test; the primary one does not.
  const bool live = pagesEnabled() && supported(k2114) && (&t == &m_prime || fieldSupported(k2114, "04"));
  if (type == PrimeKey) {
    // "0103" selects Function Key 3. A value such as 30 leaves the list where it was, and
    // primeLineHex then differs from the stored digits, which is how holdTyped learns of it.
    if (value < key->count()) key->setCurrentIndex(value);
    key->setEnabled(live);
    t.field->clear();
    t.field->setEnabled(false);
  } else if (type == PrimeLine || type == PrimeLineGroup) {
    // The rule for the type goes in before the number, so that group 92 is not set under the
    // document for lines, which ends at 16 or 64.
    setLineDocument(t.field, type);
    t.field->setText(QString::number(value));
    t.field->setEnabled(live);
    key->setEnabled(false);
  } else {
    t.field->clear();
    t.field->setEnabled(false);
    key->setEnabled(false);
  }
  // A key past the list, or a value under "None", goes back as it was held.
  holdTyped(t, key, hex, primeLineHex(t, key));
}

void StnConfigOptionsPage::loadDestination(Typed& t, const QString& hex, const QString& label) {
  const int type = byteAt(hex, 0);
  const bool listed = type >= 0 && type < t.type->count();
  // A type past the list leaves the controls; the field goes back as it was held.
  holdTyped(t, nullptr, hex, listed ? hex : QString());
  if (!listed) return;
  t.previous = type;
  t.type->setCurrentIndex(type);
  // Remembered as a port even if the numbering cannot name it yet: a later numbering item lets
  // showDestinations fill in the extension.
  t.remembered = hex.mid(2, 4);
  if (type == 0) {
    t.field->clear();
    t.field->setEnabled(false);
    return;
  }
  setDestinationDocument(t.field, label);
  const QString ext = extensionOf(t.remembered, kDestinationProgs);
  if (ext.isEmpty()) LOG4CXX_ERROR(logger(), "port not found");
  t.field->setText(ext);
  // A port the numbering cannot name shows blank and goes back as it was held.
  unshown().notePort(t.field, t.remembered);
  t.field->setEnabled(pagesEnabled() && supported(k2115));
}

// Redraws the destinations from the remembered ports after the numbering has changed. If the
// station on port 0005 goes from extension 105 to 205, the text follows while the port to be
// stored stays the same.
void StnConfigOptionsPage::showDestinations() {
  const bool live14 = pagesEnabled() && supported(k2114);
  const bool live15 = pagesEnabled() && supported(k2115);
  switch (m_ringDown.type->currentIndex()) {
    case RingNone:
      m_ringDown.field->clear();
      m_ringDown.field->setEnabled(false);
      break;
    case RingExtension:
      m_ringDown.field->setText(extensionOf(m_ringDown.remembered, kDestinationProgs));
      m_ringDown.field->setEnabled(live14);
      break;
    // For speed dials the remembered value is the shown number itself, which the extension
    // numbering does not touch.
    default:
      m_ringDown.field->setText(m_ringDown.remembered);
      m_ringDown.field->setEnabled(live14);
  }
  m_operator->setText(extensionOf(m_operatorPort, {k1311}));
  for (Typed* t : {&m_hunt, &m_did}) {
    // Covers None as well as a list with no selection, whose index is -1.
    if (t->type->currentIndex() <= 0) {
      t->field->clear();
      t->field->setEnabled(false);
    } else {
      t->field->setText(extensionOf(t->remembered, kDestinationProgs));
      t->field->setEnabled(live15);
    }
  }
}

// Called when the voice mail type, the automation switch or an action has been loaded, because
// these items may arrive in any order and each affects controls of other programs.
void StnConfigOptionsPage::updateDependents() {
  if (!m_answeringMachine) return;
  // With voice mail type 1 or 2 the box is greyed, but its tick is left alone and is still
  // written.
  if (m_voiceMailType == 1 || m_voiceMailType == 2)
    m_answeringMachine->setEnabled(false);
  else if (pagesEnabled() && supported(k2111))
    m_answeringMachine->setEnabled(true);
  // Switching off works even while the pages are disabled; switching on has to wait until they are
  // enabled.
  if (!(m_automation && supported(k2119)))
    applyAutomation(false);
  else if (pagesEnabled())
    applyAutomation(true);
}

void StnConfigOptionsPage::applyAutomation(bool enable) {
  // Checks the switch from 1901 again, because enableProgControls calls this knowing only whether
  // 2119 itself may be edited.
  const bool on = enable && m_automation && supported(k2119);
  const int action = m_action.type->currentIndex();
  m_action.type->setEnabled(on);
  // Needs the action as well: Mute All Audio Zones takes no number, so its data field stays grey
  // while the type list is live.
  m_action.field->setEnabled(on && dataRange(action).used);
}

// ---------------------------------------------------------------- type changes

void StnConfigOptionsPage::onTypeChosen(QComboBox* box) {
  // Reacts to the user's choices alone. Loading and enabling change the lists too, and must not
  // have their values replaced by proposals.
  if (isLoading() || !pagesEnabled()) return;
  Typed* t = nullptr;
  for (Typed* c : {&m_prime, &m_secPrime, &m_ringDown, &m_hunt, &m_did, &m_cid, &m_action})
    if (c->type == box) t = c;
  const int index = box->currentIndex();
  // An index equal to the one noted is no change. The loaders depend on this, as they note the
  // type before they select it.
  if (!t || index == t->previous) return;
  const int before = t->previous;
  t->previous = index;
  QLineEdit* field = t->field;
  // Fills in the default station and remembers its port, keeping text and port in step. If the
  // extension has no port, the remembered value is empty.
  auto propose = [&](const char* what) {
    field->setEnabled(true);
    field->setText(stationDefault());
    const auto port = portOf(field->text(), kDestinationProgs);
    if (!port) LOG4CXX_ERROR(logger(), "port not found for " << what);
    t->remembered = port.value_or(QString());
  };
  auto off = [&] {
    field->setEnabled(false);
    field->clear();
    t->remembered.clear();
  };

  if (t == &m_ringDown) {
    // A change of ring down type always replaces the destination, because an extension and a speed
    // dial number cannot stand in for each other.
    if (index == RingNone) return off();
    setRingDownDocument(index);
    if (index == RingExtension) return propose("Destination");
    field->setEnabled(true);
    field->setText(QStringLiteral("1"));
    t->remembered = QStringLiteral("1");
  } else if (t == &m_hunt || t == &m_did) {
    // The highest type index in each list. Going from "Line RNA" to "All Busy/RNA" keeps the
    // destination; coming from None (0) or from no earlier type (-1) proposes one.
    const int last = t == &m_hunt ? 4 : 3;
    if (index == 0) return off();
    if (before >= 1 && before <= last) return;  // the destination stays
    setDestinationDocument(field, t == &m_hunt ? QStringLiteral("Hunt Master/Destination ")
                                               : QStringLiteral("DID Intercept Destination "));
    propose(t == &m_hunt ? "HuntMasterDestination" : "DIDInterceptDestination");
  } else if (t == &m_prime || t == &m_secPrime) {
    QComboBox* key = t == &m_prime ? m_primeKey : m_secPrimeKey;
    // A prime line has either a key or a number. Choosing one greys the other, and primeLineHex
    // reads the one that goes with the type.
    key->setEnabled(index == PrimeKey);
    if (index == PrimeLine || index == PrimeLineGroup) {
      setLineDocument(field, index);
      field->setEnabled(true);
      // The lowest values the two documents allow, so the field is valid as soon as the type is
      // chosen.
      field->setText(index == PrimeLine ? QStringLiteral("1") : QStringLiteral("90"));
    } else {
      field->setEnabled(false);
      field->clear();
    }
  } else if (t == &m_cid) {
    if (index == CidNone) return off();
    // The document is replaced before the text because a group takes one digit, while the size
    // proposed for a personal log, 40, needs two.
    setCidDocument(index);
    field->setEnabled(true);
    field->setText(index == CidGroup ? QStringLiteral("1") : QStringLiteral("40"));
  } else if (t == &m_action) {
    // A number that fits the new action is kept: zone 5 becomes unit 5. For Set Flag 5 is below
    // 393, so the field shows 393. An empty field counts as 1.
    const int current = field->text().isEmpty() ? 1 : field->text().toInt();
    const DataRange r = dataRange(index);
    setDataRange(index);
    field->setEnabled(r.used);
    if (r.used) field->setText(QString::number(current >= r.low && current <= r.high ? current : r.low));
  }
}

// ---------------------------------------------------------------- enabling

void StnConfigOptionsPage::applyPrimeLine(Typed& t, QComboBox* key, bool enable, bool fillEmpty) {
  t.type->setEnabled(enable);
  const int type = t.type->currentIndex();
  key->setEnabled(enable && type == PrimeKey);
  if (type == PrimeLine || type == PrimeLineGroup) {
    t.field->setEnabled(enable);
    // A line type with an empty field would be written as number 0, so a valid number is put in
    // once the controls become live.
    if (enable && fillEmpty && t.field->text().isEmpty())
      t.field->setText(type == PrimeLine ? QStringLiteral("1") : QStringLiteral("90"));
    return;
  }
  // Under None and Key there is no number to keep, so the field is emptied here, whereas greying a
  // line or group leaves its text.
  t.field->setEnabled(false);
  t.field->clear();
}

void StnConfigOptionsPage::applyDestination(Typed& t, bool enable) {
  t.type->setEnabled(enable);
  const int type = t.type->currentIndex();
  // None and no selection have no destination, whatever enable says.
  if (type <= 0) {
    t.field->setEnabled(false);
    t.field->clear();
    return;
  }
  // Greying keeps the value: emptying it would have the next enabling propose another one.
  t.field->setEnabled(enable);
  // A blank for a port the numbering cannot name is kept, not replaced by a proposal.
  if (!enable || !t.field->text().isEmpty() || unshown().isKept(t.field)) return;
  // None has been dealt with above, so a ring down that is not an extension is a personal or a
  // system speed dial.
  const bool speedDial = &t == &m_ringDown && type != RingExtension;
  t.field->setText(speedDial ? QStringLiteral("1") : stationDefault());
  // Follows the convention of the loaders: the number itself for a speed dial, the port for an
  // extension.
  t.remembered = speedDial ? t.field->text() : portOf(t.field->text(), kDestinationProgs).value_or(QString());
}

void StnConfigOptionsPage::enableProgControls(bool enable, const QString& progNumber) {
  StnStationPage::enableProgControls(enable, progNumber);
  // The base class may be asked before the controls are built; the null pointer marks that state.
  if (!m_dial9) return;
  const bool flag = enable && supported(progNumber);
  // Keeps the texts filled in or emptied below from being treated as the user's choices. It must
  // be undone at the end, so an early return may not be added in between.
  setLoading(true);
  for (const Flag& f : m_flags)
    if (f.prog == progNumber) f.box->setEnabled(flag);
  for (const Choice& c : m_choices)
    if (c.prog == progNumber) c.box->setEnabled(flag);
  // The loops above have enabled all flags and choices of the program alike. The branches for 2111
  // and 2112 then narrow this for one box each, so they have to come after.
  if (progNumber == k2111) {
    m_answeringMachine->setEnabled(flag && m_voiceMailType != 1 && m_voiceMailType != 2);
  } else if (progNumber == k2112) {
    m_fullDuplex->setEnabled(flag && fieldSupported(k2112, "07"));
  } else if (progNumber == k2114) {
    applyPrimeLine(m_prime, m_primeKey, flag, true);
    // Where field 04 is not supported, the secondary line is greyed although the rest of 2114 is
    // live. When the whole program is disabled, the other branch greys it with its text kept.
    if (flag && !fieldSupported(k2114, "04")) {
      m_secPrime.type->setEnabled(false);
      m_secPrimeKey->setEnabled(false);
      m_secPrime.field->setEnabled(false);
      m_secPrime.field->clear();
    } else {
      applyPrimeLine(m_secPrime, m_secPrimeKey, flag, true);
    }
    applyDestination(m_ringDown, flag);
    m_operator->setEnabled(flag);
  } else if (progNumber == k2115) {
    applyDestination(m_hunt, flag);
    applyDestination(m_did, flag);
  } else if (progNumber == k2117) {
    m_cid.type->setEnabled(flag);
    const int type = m_cid.type->currentIndex();
    if (type == CidNone) {
      m_cid.field->setEnabled(false);
      m_cid.field->clear();
    } else {
      m_cid.field->setEnabled(flag);
      // An empty field gets the number that onTypeChosen would propose for the type; text already
      // there is left alone, also when greyed.
      if (flag && m_cid.field->text().isEmpty())
        m_cid.field->setText(type == CidGroup ? QStringLiteral("1") : QStringLiteral("40"));
    }
  } else if (progNumber == k2119) {
    applyAutomation(flag);
  }
  setLoading(false);
}

// ---------------------------------------------------------------- saving

void StnConfigOptionsPage::holdTyped(const Typed& t, const QComboBox* key, const QString& stored,
                                     const QString& written) {
  // Notes the type, the number and, for prime lines, the key as one group, with the stored digits
  // beside those the controls would give. An empty written value stands for a type the list does
  // not have, so the two cannot match.
  unshown().noteWrittenTogether({t.type, t.field, key}, stored, written);
}

QString StnConfigOptionsPage::heldOr(const Typed& t, const QComboBox* key, const QString& computed) const {
  // Names the same controls as holdTyped, so callers must pass the same key, or nullptr, in both
  // places.
  return unshown().storedTogetherOr({t.type, t.field, key}, computed);
}

QString StnConfigOptionsPage::cidHex() const {
  const int cidType = std::max(0, m_cid.type->currentIndex());
  // Under None the number is 0 whatever the field holds. A personal log of 40 gives the bytes 01
  // and 28.
  const int cidNumber = cidType != CidNone && !m_cid.field->text().isEmpty() ? m_cid.field->text().toInt() : 0;
  return ZVKMsg::int2hex2(cidType) + ZVKMsg::int2hex2(cidNumber & 0xff);
}

QString StnConfigOptionsPage::actionHex() const {
  const int data = m_action.field->text().isEmpty() ? 0 : m_action.field->text().toInt();
  // One byte of action and two of data: Output On with 385 gives 06 and 0181. An empty field gives
  // 0000, which matches the zero that loading shows as empty.
  return ZVKMsg::int2hex2(std::max(0, m_action.type->currentIndex())) + ZVKMsg::int2hex4(data & 0xffff);
}

// Used for saving and also by loadPrimeLine, which compares the result with the stored digits.
// Line group 92 gives the bytes 03 and 5c, Intercom 01 and 00.
QString StnConfigOptionsPage::primeLineHex(const Typed& t, const QComboBox* key) const {
  const int type = std::max(0, t.type->currentIndex());
  int value = 0;
  if (type == PrimeKey) value = std::max(0, key->currentIndex());
  if (type == PrimeLine || type == PrimeLineGroup) value = t.field->text().toInt();
  return ZVKMsg::int2hex2(type) + ZVKMsg::int2hex2(value & 0xff);
}

QString StnConfigOptionsPage::destinationHex(const Typed& t) const {
  const int type = std::max(0, t.type->currentIndex());
  // Stays in place under None and for an extension without a port.
  QString port = kFfff;
  if (&t == &m_ringDown && (type == RingPersonal || type == RingSystem)) {
    // Speed dials are stored counting from zero, so 20 gives 0013. An empty field would come out
    // as -1 and is held at 0.
    port = ZVKMsg::int2hex4(std::max(0, t.field->text().toInt() - 1));
  } else if (const auto kept = type != 0 ? unshown().kept(t.field) : std::nullopt) {
    port = *kept;
  } else if (type != 0) {
    // Comes after the test for a kept port: a port shown blank has no extension to look up and
    // would otherwise be replaced by FFFF.
    const auto found = portOf(t.field->text(), kDestinationProgs);
    if (found)
      port = *found;
    else
      LOG4CXX_ERROR(logger(), "port not found");
  }
  return ZVKMsg::int2hex2(type) + port;
}

void StnConfigOptionsPage::writeValues(PageFragment& out) {
  const QString entry = entryNumber();
  // Each program's entry keeps the field count as the system writes it ("0b" among them).
  auto programFields = [&](const QString& prog, const char* fieldCount) {
    // Opens the item and the station's entry, writes the flags and choices of the program, then
    // returns the writer so that the caller can add the typed fields. For 2111, 2112, 2113 and
    // 2116 nothing is left to add.
    out.item(prog).entry(entry, QString::fromLatin1(fieldCount));
    FieldWriter w(out, prog);
    for (const Flag& f : m_flags)
      if (f.prog == prog) w.hex(f.field, unshown().flagOr(f.box));
    // The offset is added back here, so Dial 9 index 3 is written as 93. An index of -1 counts as
    // the first item.
    for (const Choice& c : m_choices)
      if (c.prog == prog) w.keptOr(c.field, unshown(), c.box, std::max(0, c.box->currentIndex()) + c.offset);
    return w;
  };
  programFields(k2111, "0b");
  programFields(k2112, "7");
  programFields(k2113, "5");
  FieldWriter w2114 = programFields(k2114, "4");
  w2114.hex("01", heldOr(m_prime, m_primeKey, primeLineHex(m_prime, m_primeKey)))
      .hex("02", heldOr(m_ringDown, nullptr, destinationHex(m_ringDown)));
  // Starts from the port held for a blank field, or FFFF if none is held. An extension found in
  // 1311 replaces it; one that is not found is logged and leaves this starting value.
  QString operatorPort = unshown().storedOr(m_operator, kFfff);
  if (!m_operator->text().isEmpty()) {
    if (const auto port = portOf(m_operator->text(), {k1311}))
      operatorPort = *port;
    else
      LOG4CXX_ERROR(logger(), "port not found");
  }
  w2114.port("03", operatorPort).hex("04", heldOr(m_secPrime, m_secPrimeKey, primeLineHex(m_secPrime, m_secPrimeKey)));
  programFields(k2115, "2")
      .hex("01", heldOr(m_hunt, nullptr, destinationHex(m_hunt)))
      .hex("02", heldOr(m_did, nullptr, destinationHex(m_did)));
  programFields(k2116, "3");
  programFields(k2117, "1").hex("01", heldOr(m_cid, nullptr, cidHex()));
  // Field 01 is written as set whatever was loaded, since loadValues reads field 02 alone.
  programFields(k2119, "2").flag("01", true).hex("02", heldOr(m_action, nullptr, actionHex()));
}

// ---------------------------------------------------------------- clearing

void StnConfigOptionsPage::clearControls() {
  StnStationPage::clearControls();
  for (Typed* t : {&m_prime, &m_secPrime, &m_ringDown, &m_hunt, &m_did, &m_cid, &m_action}) {
    // No list item has index -1, so the next type chosen counts as a change and gets its proposal.
    t->previous = -1;
    t->remembered.clear();
    // What was held for the previous station must not be written into the next one.
    unshown().forget(t->type);
  }
  m_operatorPort.clear();
  // Until the next station program arrives, numbering items leave the destinations alone.
  m_stationLoaded = false;
}

void StnConfigOptionsPage::clearPage() {
  // Drops the pointers to the widgets as well as the remembered values, whereas clearControls
  // keeps the widgets.
  for (Typed* t : {&m_prime, &m_secPrime, &m_ringDown, &m_hunt, &m_did, &m_cid, &m_action}) *t = Typed{};
  m_flags.clear();
  m_choices.clear();
  m_answeringMachine = m_fullDuplex = nullptr;
  // The null m_dial9 makes loadValues and enableProgControls return early until the controls are
  // built again.
  m_dial9 = m_primeKey = m_secPrimeKey = nullptr;
  m_operator = nullptr;
  m_operatorPort.clear();
  m_unit = nullptr;
  m_lines = 64;
  m_stationLoaded = false;
  StnStationPage::clearPage();
}

}  // namespace zvk
