/*
 * Shows and edits one slot: the card the system reports, the planned station card with its ports
 * and, except in slot 1, the planned line card with its ports and T1 settings. A card type sets
 * how many port fields are active. A user's choice also takes ports from the registry shared
 * through the tab set or gives them back, while a load leaves the port numbers to their own
 * programs. Codes that the lists cannot show are remembered at load and written back by
 * writeValues. The line card widgets are null in slot 1, so code that uses them checks first.
 */
#include "view/panes/sys/slots/SysSlotsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <vector>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/slots/SysSlotsPortFields.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsPage")

namespace {
constexpr int kStationCircuits = 16;
// 1212 has 30 line fields per slot although the largest listed card has 24 circuits, so the last
// six fields are not activated by any card type.
constexpr int kLineCircuits = 30;
const QString kStatus = QStringLiteral("1200");
const QString kStnCard = QStringLiteral("1201");
const QString kPrimary = QStringLiteral("1202");
const QString kSecondary = QStringLiteral("1203");
const QString kLineCard = QStringLiteral("1211");
const QString kLinePorts = QStringLiteral("1212");
const QString kT1 = QStringLiteral("1213");
const QString kOffline = QStringLiteral("Offline");
constexpr int kT1Index = 4;
constexpr int kT1PriIndex = 5;

QString field2(int n) { return ZVKMsg::int2hex2(n); }

QLineEdit* readOnlyField(QWidget* parent, const QString& name) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(name);
  f->setReadOnly(true);
  f->setFixedSize(80, 22);
  return f;
}

}  // namespace

// The position in the list is the code stored in 1201 and reported by 1200, and loads, saves and
// stationCircuits rely on it, so the order must not change.
const QStringList& SysSlotsPage::stationCardTypes() {
  static const QStringList types{"Unassigned",     "8 KSPB",         "16 KSPB",        "8 TGPB",
                                 "16 TGPB",        "4 ANPB",         "8 ANPB",         "16 ANPB",
                                 "Mirelta 2 Port", "Mirelta 4 Port", "Mirelta 6 Port", "Mirelta 8 Port",
                                 "2 ANPB",         "2 QXPB"};
  return types;
}

// Up to T1 (4) the position is also the stored code. T1/PRI sits at position 5 but is written as
// 6, and the load turns both 5 and 6 into position 5.
const QStringList& SysSlotsPage::lineCardTypes() {
  static const QStringList types{"Unassigned", "4 LNCB", "8 LNCB", "16 LNCB", "T1", "T1/PRI"};
  return types;
}

int SysSlotsPage::stationCircuits(int index) {
  static const int circuits[] = {0, 8, 16, 8, 16, 4, 8, 16, 2, 4, 6, 8};
  return index >= 0 && index < 12 ? circuits[index] : 0;
}

// Both T1 types give 24 line ports, so switching between them changes which settings are open but
// takes or returns no ports.
int SysSlotsPage::lineCircuits(int index) {
  static const int circuits[] = {0, 4, 8, 16, 24, 24};
  return index >= 0 && index < 6 ? circuits[index] : 0;
}

// Slots count from 1 and entries from 0, so slot 3 works on entry index 2. Slot 1 does not
// subscribe to the line programs and gets no line card controls.
SysSlotsPage::SysSlotsPage(int slot, ZVKConfigurationArea* area, SysSlotsTabbedPane* tabSet)
    : SysSlotsCardPage(slot - 1, area, tabSet), m_slots(tabSet), m_slot(slot) {
  setObjectName(QStringLiteral("SysSlotsPage %1").arg(slot));
  for (const QString& prog : {kStatus, kStnCard, kPrimary, kSecondary}) addProgNum(prog);
  if (m_slot != 1)
    for (const QString& prog : {kLineCard, kLinePorts, kT1}) addProgNum(prog);
}

// ---------------------------------------------------------------- building

QString SysSlotsPage::portFieldName(const QString& prog, int n) const {
  const char* kind = prog == kPrimary ? "Primary Port " : prog == kSecondary ? "Secondary Port " : "Line Port ";
  return QLatin1String(kind) + QString::number(n) + QStringLiteral(" in slot ") + QString::number(m_slot);
}

// readPorts calls this with a null field when a page that is not built yet needs just the check.
// The text is limited to three digits and may be empty, which means no port; line ports are given
// the limits 1 to 64.
TextFieldDocument* SysSlotsPage::portDocument(QWidget* field, const QString& name, bool line) {
  const FieldRule rule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), name);
  if (line) return new LinePortFieldDocument(rule, field, m_slots, nullptr, 1, 64);
  return new StationPortFieldDocument(rule, field, m_slots);
}

QLineEdit* SysSlotsPage::portField(QWidget* parent, const QString& name, bool line) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setFixedSize(40, 22);
  TextFieldDocument* doc = portDocument(field, name, line);
  installFieldRule(field, doc);
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

void SysSlotsPage::buildControls() {
  boxLayout()->addSpacing(5);

  auto* status = new QGroupBox(QStringLiteral(" Slot Status (1200) "), this);
  status->setFixedSize(800, 60);
  auto* sRow = new QHBoxLayout(status);
  m_cardTypeFld = readOnlyField(status, QStringLiteral("Card Type"));
  m_firmwareFld = readOnlyField(status, QStringLiteral("Firmware Version"));
  m_cardIdFld = readOnlyField(status, QStringLiteral("Card ID"));
  m_statusFld = readOnlyField(status, QStringLiteral("Status"));
  m_statusFld->setText(kOffline);
  const QList<std::pair<QString, QLineEdit*>> statusRow{{"Card Type  ", m_cardTypeFld},
                                                        {"Firmware Version  ", m_firmwareFld},
                                                        {"Card ID  ", m_cardIdFld},
                                                        {"Status  ", m_statusFld}};
  for (const auto& [label, field] : statusRow) {
    if (field != m_cardTypeFld) sRow->addSpacing(15);
    sRow->addWidget(new QLabel(label, status));
    sRow->addWidget(field);
  }
  sRow->addStretch();
  boxLayout()->addWidget(status);

  auto* stations = new QGroupBox(QStringLiteral(" Station Port Configuration (1201/1202/1203) "), this);
  stations->setFixedSize(800, 190);
  auto* stBox = new QVBoxLayout(stations);
  auto* typeRow = new QHBoxLayout;
  auto* typeLabel = new QLabel(QStringLiteral("Card Type "), stations);
  typeLabel->setFixedSize(80, 22);
  typeRow->addWidget(typeLabel);
  typeRow->addSpacing(2);
  m_stnCardBox = new QComboBox(stations);
  m_stnCardBox->setObjectName(QStringLiteral("CardTypeOps"));
  m_stnCardBox->addItems(stationCardTypes());
  m_stnCardBox->setMaxVisibleItems(14);
  m_stnCardBox->setFixedSize(120, 22);
  typeRow->addWidget(m_stnCardBox);
  typeRow->addStretch();
  stBox->addLayout(typeRow);
  auto* stGrid = new QGridLayout;
  for (int group = 0; group < 4; ++group) {
    stGrid->addWidget(new QLabel(QStringLiteral("Primary"), stations), 0, group * 3 + 1);
    stGrid->addWidget(new QLabel(QStringLiteral("Secondary"), stations), 0, group * 3 + 2);
  }
  for (int n = 1; n <= kStationCircuits; ++n) {
    // Four groups of four rows stand side by side, three columns each: port 6 falls in group 1,
    // row 2, so its label is in column 3 and its fields in columns 4 and 5.
    const int group = (n - 1) / 4, row = (n - 1) % 4 + 1;
    stGrid->addWidget(new QLabel(QStringLiteral("Port %1 ").arg(n), stations), row, group * 3);
    m_primary << portField(stations, portFieldName(kPrimary, n), false);
    m_secondary << portField(stations, portFieldName(kSecondary, n), false);
    stGrid->addWidget(m_primary.last(), row, group * 3 + 1);
    stGrid->addWidget(m_secondary.last(), row, group * 3 + 2);
  }
  stBox->addLayout(stGrid);
  boxLayout()->addWidget(stations);
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(m_stnCardBox, this);
  // activated fires for the user's choice and not for setCurrentIndex, so loads can set the list
  // without taking or giving back ports.
  connect(m_stnCardBox, &QComboBox::activated, this, &SysSlotsPage::stationCardChosen);

  if (m_slot == 1) {
    boxLayout()->addSpacing(188);
  } else {
    auto* lines = new QGroupBox(QStringLiteral(" Line Card Configuration (1211/1212) "), this);
    lines->setFixedSize(800, 190);
    auto* lnBox = new QVBoxLayout(lines);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Card Type "), lines));
    m_lineCardBox = new QComboBox(lines);
    m_lineCardBox->setObjectName(QStringLiteral("LineTypeOps"));
    m_lineCardBox->addItems(lineCardTypes());
    m_lineCardBox->setFixedSize(120, 22);
    lineRow->addWidget(m_lineCardBox);
    lineRow->addStretch();
    lnBox->addLayout(lineRow);
    auto* lnGrid = new QGridLayout;
    for (int group = 0; group < 8; ++group) {
      auto* header = new QLabel(QStringLiteral("Line"), lines);
      header->setAlignment(Qt::AlignCenter);
      lnGrid->addWidget(header, 0, group * 2 + 1);
    }
    for (int n = 1; n <= kLineCircuits; ++n) {
      const int group = (n - 1) / 4, row = (n - 1) % 4 + 1;
      lnGrid->addWidget(new QLabel(QStringLiteral("Port %1 ").arg(n), lines), row, group * 2);
      m_linePorts << portField(lines, portFieldName(kLinePorts, n), true);
      lnGrid->addWidget(m_linePorts.last(), row, group * 2 + 1);
    }
    lnBox->addLayout(lnGrid);
    boxLayout()->addWidget(lines);
    if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(m_lineCardBox, this);
    connect(m_lineCardBox, &QComboBox::activated, this, &SysSlotsPage::lineCardChosen);
  }

  // Stands in for the T1 panel, which is 90 high, so the page hardly moves when updateLineCardType
  // shows one and hides the other.
  m_t1Filler = new QWidget(this);
  m_t1Filler->setFixedHeight(88);
  boxLayout()->addWidget(m_t1Filler);
  if (m_slot != 1) buildT1Panel(this);
  boxLayout()->addStretch();

  PageTraversalPolicy* policy = newPolicy();
  policy->addComponent(m_stnCardBox);
  for (int i = 0; i < kStationCircuits; ++i) {
    policy->addComponent(m_primary[i]);
    policy->addComponent(m_secondary[i]);
  }
  if (m_lineCardBox) {
    policy->addComponent(m_lineCardBox);
    for (QLineEdit* f : m_linePorts) policy->addComponent(f);
    // Hidden while no T1 card is chosen, so the order passes over them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_channelsFld, m_signalBox, m_loopbackBox, m_overlapBox, m_esfBox,
                                                      m_b8zsBox, m_clockBox, m_buildOutBox, m_inbandBox})
      policy->addComponent(w);
  }
  updateStnCardType(0, false);
  if (m_lineCardBox) updateLineCardType(0, false);

  // Registered last, when the widgets that a state change writes to exist.
  followAppState();
}

// Called for slots other than 1; the panel stays hidden until a T1 card is chosen or loaded. The
// order of the list items matters, since loadT1 and writeValues convert between positions and
// stored codes.
void SysSlotsPage::buildT1Panel(QWidget* parent) {
  m_t1Panel = new QGroupBox(QStringLiteral(" T1/PRI Slot Configuration (1213) "), parent);
  m_t1Panel->setFixedSize(800, 90);
  auto* grid = new QGridLayout(m_t1Panel);
  m_channelsFld = new QLineEdit(QStringLiteral("0"), m_t1Panel);
  m_channelsFld->setObjectName(QStringLiteral("Channels"));
  m_channelsFld->setFixedSize(30, 22);
  installFieldRule(m_channelsFld,
                   new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                      QStringLiteral("Channels "), true),
                                            m_channelsFld, 0, 30));
  auto box = [this](const char* name, const QStringList& items, int width) {
    auto* b = new QComboBox(m_t1Panel);
    b->setObjectName(QLatin1String(name));
    b->addItems(items);
    b->setFixedWidth(width);
    if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(b, this);
    return b;
  };
  auto check = [this](const char* text) {
    auto* c = new QCheckBox(QLatin1String(text), m_t1Panel);
    c->setObjectName(QLatin1String(text));
    if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(c, this);
    return c;
  };
  m_signalBox = box("Signaling Type", {"T1", "ISDN NI-2", "ISDN DMS-100"}, 100);
  m_loopbackBox = box("Loopback", {"None", "Metallic", "Digital", "Remote", "PCM", "Payload"}, 75);
  m_clockBox = box("Clock", {"Master", "Slave"}, 75);
  m_buildOutBox = box("Line Build Out",
                      {"0 - 133 FT", "133 - 266 FT", "266 - 399 FT", "399 - 533 FT", "533 - 655 FT", "-7.5 dB",
                       "-15 dB", "-22.5 dB"},
                      100);
  m_overlapBox = check("Overlap Dialing");
  m_esfBox = check("ESF");
  m_b8zsBox = check("B8ZS");
  m_inbandBox = check("Force In-band Signaling");
  if (undoMediator()) undoMediator()->registerDocument(m_channelsFld, this);
  grid->addWidget(new QLabel(QStringLiteral("Channels  "), m_t1Panel), 0, 0);
  grid->addWidget(m_channelsFld, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Signaling Type  "), m_t1Panel), 0, 2);
  grid->addWidget(m_signalBox, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Loopback  "), m_t1Panel), 0, 4);
  grid->addWidget(m_loopbackBox, 0, 5);
  grid->addWidget(m_overlapBox, 0, 6);
  grid->addWidget(m_esfBox, 0, 7);
  grid->addWidget(m_b8zsBox, 0, 8);
  grid->addWidget(new QLabel(QStringLiteral("Clock  "), m_t1Panel), 1, 0);
  grid->addWidget(m_clockBox, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Line Build Out  "), m_t1Panel), 1, 2);
  grid->addWidget(m_buildOutBox, 1, 3);
  grid->addWidget(m_inbandBox, 1, 6, 1, 3);
  boxLayout()->addWidget(m_t1Panel);
  m_t1Panel->hide();
}

// ---------------------------------------------------------------- card types

void SysSlotsPage::stationCardChosen(int index) { updateStnCardType(index, true); }

void SysSlotsPage::lineCardChosen(int index) { updateLineCardType(index, true); }

// Applies a card type to the station ports. With autoAssign the ports are taken or given back
// first, because autoAssignStnPorts compares the new count with the old one still in
// m_stnPortCount. A load passes false, since 1202 and 1203 bring the port numbers. Going from 8
// KSPB to 16 KSPB, for example, activates fields 9 to 16 and, for a user's choice, asks the
// registry for their primary ports.
void SysSlotsPage::updateStnCardType(int index, bool autoAssign) {
  const int count = stationCircuits(index);
  if (autoAssign) autoAssignStnPorts(count);
  m_stnPortCount = count;
  for (int i = 0; i < m_primary.size(); ++i) {
    portfields::setActive(m_primary[i], i < count);
    portfields::setActive(m_secondary[i], i < count);
  }
}

void SysSlotsPage::updateLineCardType(int index, bool autoAssign) {
  if (!m_t1Panel) return;
  const bool t1 = index == kT1Index || index == kT1PriIndex;
  // The panel is switched only when the need for it changes, so going from T1 to T1/PRI keeps the
  // settings typed in it.
  if (t1 != m_t1Shown) {
    m_t1Shown = t1;
    m_t1Filler->setVisible(!t1);
    m_t1Panel->setVisible(t1);
    if (t1 && app()) {
      // loadValues skips 1213 while the panel is hidden, so the data held by the application is
      // loaded when the panel appears.
      if (ZVKProgItemPtr item = app()->getProgItem(kT1)) {
        setLoading(true);
        loadT1(item);
        setLoading(false);
      }
    }
  }
  updateLinePorts(index, autoAssign);
  update();
}

// Does the part of a card change that leaves the panel as it is, which lets enableProgControls
// restore the enabled fields alone. As with the station ports, m_linePortCount must be updated
// after autoAssignLinePorts has read it.
void SysSlotsPage::updateLinePorts(int index, bool autoAssign) {
  if (m_t1Shown) {
    // Overlap dialling, in-band signalling and the signalling type belong to T1/PRI only.
    const bool pri = index == kT1PriIndex;
    m_overlapBox->setEnabled(pri);
    m_inbandBox->setEnabled(pri);
    m_signalBox->setEnabled(pri);
  }
  const int count = lineCircuits(index);
  if (autoAssign) autoAssignLinePorts(count);
  m_linePortCount = count;
  for (int i = 0; i < m_linePorts.size(); ++i) portfields::setActive(m_linePorts[i], i < count);
}

// ---------------------------------------------------------------- automatic ports

void SysSlotsPage::releaseFields(const QList<QLineEdit*>& fields, int from, int to, bool line) {
  portfields::release(m_slots->registry(), line, fields, from, to);
}

void SysSlotsPage::fillFields(const QList<QLineEdit*>& fields, int from, int to, bool line) {
  if (!portfields::fill(m_slots->registry(), line, fields, from, to))
    LOG4CXX_DEBUG(logger(), (line ? "Couldn't get enough line ports" : "Couldn't get enough station ports"));
}

// Takes or gives back the difference between the old and new card and leaves the ports both have
// in common. Growing from 8 to 16 fills positions 8 to 15 of the primary fields and leaves the
// secondary ones to the user; shrinking from 16 to 4 releases positions 4 to 15 of both. An equal
// count, such as 8 KSPB to 8 TGPB, keeps the numbers.
void SysSlotsPage::autoAssignStnPorts(int newCount) {
  if (newCount > m_stnPortCount) {
    fillFields(m_primary, m_stnPortCount, newCount, false);
  } else if (newCount < m_stnPortCount) {
    for (int i = newCount; i < m_stnPortCount; ++i) {
      releaseFields(m_primary, i, i + 1, false);
      releaseFields(m_secondary, i, i + 1, false);
    }
  }
}

void SysSlotsPage::autoAssignLinePorts(int newCount) {
  if (newCount > m_linePortCount)
    fillFields(m_linePorts, m_linePortCount, newCount, true);
  else if (newCount < m_linePortCount)
    releaseFields(m_linePorts, newCount, m_linePortCount, true);
}

// Resets the counts and leaves the texts and the registry as they are. A later change to
// Unassigned then finds nothing to give back, because autoAssignStnPorts and autoAssignLinePorts
// work from these counts.
void SysSlotsPage::clearPortFields() {
  m_stnPortCount = 0;
  m_linePortCount = 0;
}

// Sets the cards to Unassigned and saves. setCurrentIndex does not run the choice handlers, so the
// update methods are called here with autoAssign on, which gives the ports back to the registry.
void SysSlotsPage::initPagePorts() {
  if (!isBuilt()) return;
  m_stnCardBox->setCurrentIndex(0);
  updateStnCardType(0, true);
  if (m_lineCardBox) {
    m_lineCardBox->setCurrentIndex(0);
    updateLineCardType(0, true);
  }
  // Marks the page even if it was Unassigned already, because saveValues writes nothing for an
  // unmodified page.
  setModified(true);
  saveValues();
}

// ---------------------------------------------------------------- loading

void SysSlotsPage::loadValues(const ZVKProgItemPtr& item) {
  // Handles one program per call and leaves the controls alone when the page is modified or the
  // record has no entry to read. Card types are applied without automatic ports, so the numbers
  // come from 1202, 1203 and 1212 as stored.
  if (!item) return;
  const QString prog = item->getProgItemNumber();
  LOG4CXX_DEBUG(logger(), "Loading Item: " << prog << " for Slot: " << m_slot);
  if (isModified()) return;
  const QString entryNo = entryNumber();
  if (m_slot <= 2) LOG4CXX_DEBUG(logger(), "On slot: " << m_slot);
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  if (prog == kStatus) {
    loadStatus(item);
  } else if (prog == kStnCard) {
    in.expect(logger(), 1);
    const qint64 index = in.number(QStringLiteral("01")).value_or(-1);
    if (index < 0) return;
    // Every type the list offers (0-13) loads, so a saved "2 ANPB" or "2 QXPB" survives.
    // A type past the list shows "Unassigned" and goes back as it was held while the
    // choice stays.
    const bool shown = index < stationCardTypes().size();
    if (!shown) {
      LOG4CXX_ERROR(logger(), "Station Card index out of bounds: " << index << " entry: " << entryNo);
      m_stnCardBox->setCurrentIndex(0);
      updateStnCardType(0, false);
    } else {
      m_stnCardBox->setCurrentIndex(static_cast<int>(index));
      updateStnCardType(static_cast<int>(index), false);
    }
    unshown().note(m_stnCardBox, in.hex(QStringLiteral("01")).value_or(QString()), shown);
  } else if (prog == kPrimary || prog == kSecondary) {
    loadPorts(item, prog == kPrimary ? m_primary : m_secondary, kStationCircuits, false);
  } else if (prog == kLineCard && m_lineCardBox) {
    in.expect(logger(), 1);
    const qint64 value = in.number(QStringLiteral("01")).value_or(-1);
    if (value < 0) return;
    if (value > 6) {
      LOG4CXX_ERROR(logger(), "Line Card index out of bounds entry: " << entryNo);
      m_lineCardBox->setCurrentIndex(0);
      updateLineCardType(0, false);
      // Shown as "Unassigned", it goes back as it was held while the choice stays.
      unshown().note(m_lineCardBox, in.hex(QStringLiteral("01")).value_or(QString()), false);
    } else {
      const int index = value == 6 ? kT1PriIndex : static_cast<int>(value);
      m_lineCardBox->setCurrentIndex(index);
      updateLineCardType(index, false);
      // "T1/PRI" is written as 6; a stored 5 goes back as 5 while the choice stays.
      unshown().noteWritten(m_lineCardBox, in.hex(QStringLiteral("01")).value_or(QString()),
                            ZVKMsg::int2hex2(index == kT1PriIndex ? 6 : index));
    }
  } else if (prog == kLinePorts && m_lineCardBox) {
    loadPorts(item, m_linePorts, kLineCircuits, true);
  } else if (prog == kT1 && m_t1Shown) {
    loadT1(item);
  }
  // Loaded values are not edits, so the undo history is dropped before an identified card is
  // saved.
  if (undoMediator()) undoMediator()->discardAllEdits();
  keepAutoIdChange();
}

// Runs for a page that is not built: the ports it holds still have to be entered in the registry,
// or another page could be given the same numbers. Slot 1 leaves 1212 out since it has no line
// ports.
void SysSlotsPage::loadUnbuilt(const ZVKProgItemPtr& item) {
  if (!item || !m_slots) return;
  const QString prog = item->getProgItemNumber();
  const bool line = prog == kLinePorts;
  if (prog != kPrimary && prog != kSecondary && !(line && m_slot != 1)) return;
  // The page built later loads the same ports again into its fields.
  if (const FieldReader in = recordFields(item); in.hasEntry()) readPorts(in, {}, line);
}

// Fills the status fields and, during an automatic identification, puts the reported card in place
// of the planned one. It depends on the state being recorded before the load: states 4 to 7 are
// among those in which otherAppState shows the slot as offline, and a report is ignored in them.
void SysSlotsPage::loadStatus(const ZVKProgItemPtr& item) {
  if (lastAppState() >= 4 && lastAppState() <= 7) return;
  const QString entryNo = entryNumber();
  const FieldReader in = recordFields(item);
  auto value = [&in](const char* field) { return in.number(QLatin1String(field)).value_or(-1); };
  // A single byte, as the report gives each of these fields.
  auto byteOf = [&in](const char* field) -> std::optional<int> {
    // Gives nothing for a missing field or one of another length, so the matching text stays empty
    // or, for the status, Offline.
    const auto bytes = in.bytes(QLatin1String(field));
    if (!bytes || bytes->size() != 1) return std::nullopt;
    return static_cast<unsigned char>(bytes->at(0));
  };
  // The report's log line names the entry too.
  checkFieldCount(logger(), in.count(), QStringLiteral("1200"), 5, FieldCountLevel::Error,
                  QStringLiteral(" entry: %1").arg(entryNo));
  // Category 0 is an empty slot, 1 a station card and 2 a line card. With another or a missing
  // category, reported stays -1 and the card type is blank.
  const qint64 category = value("01");
  int reported = -1;
  QString cardType, cardId, firmware, status;
  if (category == 0) {
    status = QStringLiteral("Not Installed");
  } else {
    const qint64 index = value("02");
    if (category == 1 && index >= 0) {
      if (index <= 11) reported = static_cast<int>(index);
      else LOG4CXX_ERROR(logger(), "Station Card index out of bounds entry: " << entryNo);
    } else if (category == 2 && index >= 0) {
      if (index <= 6) reported = index == 6 ? kT1PriIndex : static_cast<int>(index);
      else LOG4CXX_ERROR(logger(), "Line Card index out of bounds entry: " << entryNo);
    }
    if (reported >= 0) cardType = (category == 1 ? stationCardTypes() : lineCardTypes()).at(reported);
    if (const auto id = byteOf("03")) cardId = ZVKMsg::byte2hexNoLeadingZero(*id);
    // The high four bits go before the point and the low four after it, as hex digits: 0x25 shows
    // as v2.5 and 0x1A as v1.a.
    if (const auto fw = byteOf("04"))
      firmware = u'v' + QString::number(*fw >> 4, 16) + u'.' + QString::number(*fw & 0xF, 16);
    status = kOffline;
    if (const auto state = byteOf("05")) {
      const int s = *state;
      status = s == 0 ? QStringLiteral("Idle") : s == 1 ? QStringLiteral("Busy")
                                               : s == 255 ? QStringLiteral("Not Installed") : kOffline;
    }
  }
  m_cardTypeFld->setText(cardType);
  m_cardIdFld->setText(cardId);
  m_firmwareFld->setText(firmware);
  m_statusFld->setText(status);

  // The waiting states also load 1200 and show it, but a card is adopted in these two states only.
  const bool online =
      lastAppState() == ZVKAppState::APP_ONLINE_ALLDATA || lastAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  if (!online || !autoIdPending()) return;
  // A rejected index is still -1 here, and slot 1 has no line list; adoptReportedCard ignores
  // both.
  if (category == 1)
    adoptReportedCard(m_stnCardBox, reported, [this](int index) { updateStnCardType(index, true); });
  else if (category == 2)
    adoptReportedCard(m_lineCardBox, reported, [this](int index) { updateLineCardType(index, true); });
  // Counted even for an empty slot or an unchanged card, as the tab set counts examined entries
  // and not changes.
  autoIdEntryExamined();
}

void SysSlotsPage::loadPorts(const ZVKProgItemPtr& item, const QList<QLineEdit*>& fields, int needed, bool line) {
  const FieldReader in = recordFields(item);
  // A missing entry is logged as short too.
  checkFieldCount(logger(), in.count(), in.program(), needed);
  readPorts(in, fields, line);
}

// Collects the stored ports first and hands them to the registry in one call, because a duplicate
// can be told from a mere swap only with the whole record in view. An empty fields list gives a
// null field for each position, which is how loadUnbuilt uses it.
void SysSlotsPage::readPorts(const FieldReader& in, const QList<QLineEdit*>& fields, bool line) {
  const QString& prog = in.program();
  // Without its fields (the page not built yet) each port is checked by a document such as
  // its field will hold, and only the record changes.
  std::vector<std::unique_ptr<TextFieldDocument>> made;
  // made owns the temporary documents while ports holds plain pointers to them, so both must last
  // until portfields::load returns.
  QList<portfields::StoredPort> ports;
  for (int n = 1; n <= (line ? kLineCircuits : kStationCircuits); ++n) {
    const qint64 value = in.number(field2(n)).value_or(-1);
    if (value < 0) continue;
    const QString name = portFieldName(prog, n);
    QLineEdit* field = fields.value(n - 1);
    TextFieldDocument* document = field ? portfields::documentOf(field) : nullptr;
    if (!field) document = made.emplace_back(portDocument(nullptr, name, line)).get();
    ports.append({name, document, value, field});
  }
  // The page's own ports go back first: a load that permutes them (Default, import,
  // retrieve) is no duplicate; a port another field holds in the data itself is.
  for (const QString& refusal : portfields::load(m_slots->registry(), line, ports)) LOG4CXX_ERROR(logger(), refusal);
}

void SysSlotsPage::loadT1(const ZVKProgItemPtr& item) {
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  in.expect(logger(), 8);
  auto value = [&](int n) { return in.number(field2(n)).value_or(-1); };
  // offset is the code of the first list entry: with offset 1 a stored clock code of 2 selects
  // position 1, Slave, and with offset 0 a loopback code of 2 selects Digital. A missing field
  // leaves the list as it is.
  auto pick = [&](QComboBox* box, int n, int offset, const char* message) {
    const qint64 v = value(n);
    if (v < 0) return;
    const bool shown = v - offset >= 0 && v - offset < box->count();
    if (shown) {
      box->setCurrentIndex(static_cast<int>(v - offset));
    } else {
      LOG4CXX_ERROR(logger(), message);
      box->setCurrentIndex(0);
    }
    // A code past the list shows the first entry and goes back as it was held.
    unshown().note(box, in.hex(field2(n)).value_or(QString()), shown);
  };
  // A flag other than 00 and 01 shows unticked and goes back as it was held.
  auto tick = [&](QCheckBox* box, int n) {
    if (const auto hex = in.hex(field2(n))) unshown().check(box, *hex);
  };
  if (value(1) >= 0) m_channelsFld->setText(QString::number(value(1)));
  pick(m_clockBox, 2, 1, "Clock index out of bounds");
  pick(m_buildOutBox, 3, 1, "Line Buildout index out of bounds");
  tick(m_esfBox, 4);
  tick(m_b8zsBox, 5);
  pick(m_loopbackBox, 6, 0, "Loopback Mode index out of bounds");
  pick(m_signalBox, 7, 0, "Signal Type index out of bounds");
  tick(m_overlapBox, 8);
  tick(m_inbandBox, 9);
}

// ---------------------------------------------------------------- saving

bool SysSlotsPage::saveValues() {
  // The result is true when there is nothing to save or the data was taken, and false when the
  // focused field is refused or the configuration area does not take the data. On failure the page
  // stays modified, so the values can be saved again.
  if (!isModified()) {
    if (undoMediator()) undoMediator()->discardAllEdits();
    return true;
  }
  // The focused port or channels field is checked here; the others were when left.
  if (auto* focused = qobject_cast<QLineEdit*>(focusWidget()); focused && isAncestorOf(focused)) {
    auto* verifier = focused->findChild<TextFieldInputVerifier*>();
    if (verifier && focused->isEnabled() && !verifier->shouldYieldFocus(focused)) {
      if (undoMediator()) undoMediator()->discardAllEdits();
      return false;
    }
  }
  // The count has to agree with the programs listed below and with what writeValues adds: three
  // station programs, then 1211 and 1212 outside slot 1, then 1213 while a T1 card is chosen.
  const int items = m_slot == 1 ? 3 : m_t1Shown ? 6 : 5;
  PageFragment fragment(m_slots->getGroupName(), ZVKMsg::int2hex4(items));
  writeValues(fragment);
  QStringList programs{kStnCard, kPrimary, kSecondary};
  if (m_slot != 1) programs << kLineCard << kLinePorts;
  if (m_t1Shown) programs << kT1;
  LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
  const bool taken = configArea() && configArea()->updateProgItem(programs, fragment.toBytes());
  if (taken) {
    LOG4CXX_DEBUG(logger(), "Saved values on SysSlotsPage");
    setModified(false);
  } else {
    LOG4CXX_DEBUG(logger(), "Values did not get saved from SysSlotsPage");
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

// Writes the port fields whether active or not, so the records keep their fixed sizes of 16 and 30
// fields. keptOr and flagOr give back a remembered code that the control could not show, as long
// as the control was not changed.
void SysSlotsPage::writeValues(PageFragment& out) {
  const QString entry = entryNumber();
  auto ports = [&](const QString& prog, const QList<QLineEdit*>& fields, std::optional<QString> entryLength) {
    out.item(prog).entry(entry, std::move(entryLength));
    FieldWriter w(out, prog);
    for (int n = 1; n <= fields.size(); ++n) {
      const QString text = fields[n - 1]->text();
      // An empty field is written as 0, the code for no port.
      w.number(field2(n), text.isEmpty() ? 0 : text.toInt());
    }
  };
  writeRecord(out, kStnCard).keptOr(QStringLiteral("01"), unshown(), m_stnCardBox, m_stnCardBox->currentIndex());
  ports(kPrimary, m_primary, std::nullopt);
  ports(kSecondary, m_secondary, std::nullopt);
  if (m_slot == 1) return;
  const int line = m_lineCardBox->currentIndex();
  writeRecord(out, kLineCard).keptOr(QStringLiteral("01"), unshown(), m_lineCardBox, line == kT1PriIndex ? 6 : line);
  // The line ports' entry keeps its upper-case count.
  ports(kLinePorts, m_linePorts, QStringLiteral("1E"));
  if (!m_t1Shown) return;
  out.item(kT1).entry(entry);
  // The channel count is one byte, yet its length text has always been "2".
  out.hexData(QStringLiteral("01"), ZVKMsg::int2hex2(m_channelsFld->text().toInt()), QStringLiteral("2"));
  // Clock and build-out codes start at 1, so one is added to the position, as loadT1 takes one
  // off; loopback and signalling codes start at 0.
  FieldWriter(out, kT1)
      .keptOr(QStringLiteral("02"), unshown(), m_clockBox, m_clockBox->currentIndex() + 1)
      .keptOr(QStringLiteral("03"), unshown(), m_buildOutBox, m_buildOutBox->currentIndex() + 1)
      .hex(QStringLiteral("04"), unshown().flagOr(m_esfBox))
      .hex(QStringLiteral("05"), unshown().flagOr(m_b8zsBox))
      .keptOr(QStringLiteral("06"), unshown(), m_loopbackBox, m_loopbackBox->currentIndex())
      .keptOr(QStringLiteral("07"), unshown(), m_signalBox, m_signalBox->currentIndex())
      .hex(QStringLiteral("08"), unshown().flagOr(m_overlapBox))
      .hex(QStringLiteral("09"), unshown().flagOr(m_inbandBox));
}

// ---------------------------------------------------------------- enabling and states

void SysSlotsPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!isBuilt() || !m_stnCardBox) return;
  setLoading(true);
  if (progNumber == kStatus) {
    m_cardTypeFld->setEnabled(enable);
    m_firmwareFld->setEnabled(enable);
    m_statusFld->setEnabled(enable);
  } else if (progNumber == kStnCard) {
    m_stnCardBox->setEnabled(enable);
    // Greyed ports keep their text: emptied, the next save would write every port as none.
    if (enable) updateStnCardType(m_stnCardBox->currentIndex(), false);
    for (QList<QLineEdit*>* fields : {&m_primary, &m_secondary})
      for (QLineEdit* f : *fields)
        if (!enable) f->setEnabled(false);
  } else if (progNumber == kLineCard && m_lineCardBox) {
    m_lineCardBox->setEnabled(enable);
    // Ports beyond the card's count must stay closed, so the fields are set again from the card
    // type. 1202, 1203 and 1212 have no branch here, as the ports follow the program of their
    // card.
    if (enable) updateLinePorts(m_lineCardBox->currentIndex(), false);
    for (QLineEdit* f : m_linePorts)
      if (!enable) f->setEnabled(false);
  } else if (progNumber == kT1 && m_t1Panel) {
    m_t1Panel->setEnabled(enable);
  }
  setLoading(false);
}

void SysSlotsPage::showOffline() {
  m_cardTypeFld->clear();
  m_firmwareFld->clear();
  m_cardIdFld->clear();
  m_statusFld->setText(kOffline);
}

void SysSlotsPage::otherAppState(int state) {
  // There is nothing to write to before the page is built or after clearPage.
  if (!m_statusFld) return;
  switch (state) {
    case 3:
      LOG4CXX_DEBUG(logger(), "Entered Start State. Should never see this.");
      break;
    case 4: case 5: case 6: case 7: case 13: case 14: case 15: case 20:
      showOffline();
      break;
    case 8: case 12:
      break;
    default:
      LOG4CXX_ERROR(logger(), "SysSlotsPage:  unknown appstate");
  }
}

void SysSlotsPage::clearPage() {
  // The rebuilt panel starts hidden; if this stayed true, updateLineCardType would see no change
  // for a T1 card and leave it hidden.
  m_t1Shown = false;
  m_stnPortCount = 0;
  m_linePortCount = 0;
  SysSlotsCardPage::clearPage();
  // Nulled after the base class has cleared the page, so the checks in enableProgControls,
  // updateLineCardType and otherAppState hold until it is built again.
  m_cardTypeFld = m_firmwareFld = m_cardIdFld = m_statusFld = m_channelsFld = nullptr;
  m_stnCardBox = m_lineCardBox = m_signalBox = m_loopbackBox = m_clockBox = m_buildOutBox = nullptr;
  m_overlapBox = m_esfBox = m_b8zsBox = m_inbandBox = nullptr;
  m_t1Panel = nullptr;
  m_t1Filler = nullptr;
  m_primary.clear();
  m_secondary.clear();
  m_linePorts.clear();
}

}  // namespace zvk
