/*
 * Edits the voice-mail programs 4101, 4111 and 4112 and translates between the logical ports they
 * store and the extensions shown to the user. Programs can arrive in different orders, so
 * loadValues remembers the master and operator ports and looks them up again when a numbering
 * program (1311, 1315 or 1318) comes in. Station cards from 1201 affect the type list. A port with
 * no known extension leaves its field blank and is noted in unshown(), from where writeValues
 * takes it back. Loading does nothing before buildControls, after clearPage or on a modified page.
 */
#include "view/panes/voicemail/config/VoiceMailConfigSetupPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "VoiceMailConfigSetupPage")

const QString kCards = QStringLiteral("1201");
const QString kStations = QStringLiteral("1311");
const QString kType = QStringLiteral("4101");
const QString kOptions = QStringLiteral("4111");
const QString kOffHook = QStringLiteral("4112");
// Both master lookups, port to extension and extension to port, use this same pair, so that a
// shown extension leads back to its port.
const QStringList kMasterProgs{QStringLiteral("1315"), QStringLiteral("1318")};
// The port text for "no station". Loading compares it without regard to case, and saving writes it
// when a field is empty and no port is kept for it.
const QString kNone = QStringLiteral("ffff");
// The Mirelta 2- to 8-port station cards.
bool isMireltaCard(int type) { return type >= 8 && type <= 11; }
}  // namespace

// These codes double as positions in the type list, because loadValues hands a stored type
// straight to selectPosition. The first entries added in buildControls must therefore stay in this
// order.
const int VoiceMailConfigSetupPage::NONE_TYPE = 0;
const int VoiceMailConfigSetupPage::AUTOATTENDANT_TYPE = 1;
const int VoiceMailConfigSetupPage::VELLORA_TYPE = 2;
const int VoiceMailConfigSetupPage::MIRELTA_TYPE = 3;

VoiceMailConfigSetupPage::VoiceMailConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  // Only the last three of these are written back; the first four are read for the cards and the
  // station numbering.
  for (const char* prog : {"1201", "1311", "1315", "1318", "4101", "4111", "4112"}) addProgNum(QLatin1String(prog));
}


void VoiceMailConfigSetupPage::buildControls() {
  using namespace vmpage;
  m_systemType = app() ? app()->getSystemType() : QString();
  // The order gives the stored code: None 0, Auto-Attendant Only 1, Vellora 2, Mirelta 3, External
  // 4. A ZVK-40 has no Mirelta entry, so External moves up to position 3 there, and loadValues and
  // writeValues convert between 3 and 4.
  QStringList types{QStringLiteral("None"), QStringLiteral("Auto-Attendant Only"), QStringLiteral("Vellora")};
  if (!isZVK40()) types << QStringLiteral("Mirelta");
  types << QStringLiteral("External");
  IStationMapping* stations = stationMapping();
  auto label = [this](const char* text) { return new QLabel(QLatin1String(text), this); };
  // Makes a digits-only field for an extension from 0 to 999. `progs` names the numbering programs
  // the extension belongs to: 1315 and 1318 for the master, 1311 for the operator. The name keeps
  // its trailing space for the rule but loses it as the object name.
  auto extensionField = [&](const QString& name, const QStringList& progs) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name.trimmed());
    field->setFixedSize(32, 22);
    installFieldRule(field, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                   QStringLiteral(" numeric characters"), name),
                                                         field, progs, 0, 999, stations));
    if (undoMediator()) undoMediator()->registerDocument(field, this);
    return field;
  };
  auto box = [this](const char* title) {
    auto* group = new QGroupBox(QLatin1String(title), this);
    group->setMaximumSize(800, 70);
    boxLayout()->addWidget(group);
    return group;
  };

  auto* typeBox = box(" Type (4101) ");
  auto* typeRow = new QHBoxLayout(typeBox);
  m_typeCoBox = makeCombo(this, types, QStringLiteral("Type"));
  m_typeCoBox->setFixedSize(130, 22);
  m_masterFld = extensionField(QStringLiteral("Voice Mail Master Extension "), kMasterProgs);
  typeRow->addWidget(label("Type "));
  typeRow->addWidget(m_typeCoBox);
  typeRow->addSpacing(15);
  typeRow->addWidget(label("Voice Mail Master Extension "));
  typeRow->addWidget(m_masterFld);
  typeRow->addStretch();

  auto* optionsBox = box(" Options (4111) ");
  auto* grid = new QGridLayout(optionsBox);
  m_nameFld = new QLineEdit(this);
  m_nameFld->setObjectName(QStringLiteral("Name"));
  m_nameFld->setFixedSize(200, 22);
  // The length limit comes from the program layout of 4111 field 01, so the field follows the
  // layout if that changes.
  installFieldRule(
      m_nameFld,
      new TextFieldDocument(FieldRule(0, ProgramLayouts::fieldLength(kOptions, QStringLiteral("01")),
                                      QStringLiteral("\\p{ASCII}*"), QStringLiteral(" ASCII characters")),
                            m_nameFld));
  if (undoMediator()) undoMediator()->registerDocument(m_nameFld, this);
  m_cosCoBox = makeCombo(this, numberItems(1, 15), QStringLiteral("ClassOfService"));
  m_dayTollLevelCoBox = makeCombo(this, numberItems(0, 7), QStringLiteral("DayTollLevel"));
  m_nightTollLevelCoBox = makeCombo(this, numberItems(0, 7), QStringLiteral("NightTollLevel"));
  // Counts grid columns across the row. Name takes 0 and 1, then each further control takes a
  // 15-pixel gap, a label and the control: 2, 3 and 4 for Class of Service, up to 8, 9 and 10 for
  // Night Toll Level. Column 11 is left to stretch.
  int column = 0;
  for (auto [text, control] : {std::pair<const char*, QWidget*>{"Name ", m_nameFld},
                               {"Class of Service ", m_cosCoBox},
                               {"Day Toll Level ", m_dayTollLevelCoBox},
                               {"Night Toll Level ", m_nightTollLevelCoBox}}) {
    if (column > 0) grid->setColumnMinimumWidth(column++, 15);
    grid->addWidget(label(text), 0, column++);
    if (control != m_nameFld) control->setFixedSize(50, 22);
    grid->addWidget(control, 0, column++);
  }
  grid->setColumnStretch(column, 1);

  auto* offHookBox = box(" Off Hook (4112) ");
  auto* offHookRow = new QHBoxLayout(offHookBox);
  m_dial9GroupCoBox = makeCombo(this, numberItems(90, 98), QStringLiteral("Dial9Group"));
  m_dial9GroupCoBox->setFixedSize(50, 22);
  m_operatorFld = extensionField(QStringLiteral("Operator Extension "), {kStations});
  offHookRow->addWidget(label("Dial 9 Group "));
  offHookRow->addWidget(m_dial9GroupCoBox);
  offHookRow->addSpacing(15);
  offHookRow->addWidget(label("Operator Extension "));
  offHookRow->addWidget(m_operatorFld);
  offHookRow->addStretch();
  boxLayout()->addStretch();
}

// Runs when 1315 or 1318 arrives, since 4101 may have been loaded before the numbering could name
// its port. An empty m_masterPort means no port has been read from 4101 yet, so the field is left
// alone. The caller has already checked that the controls exist.
void VoiceMailConfigSetupPage::showMasterPort() {
  if (m_masterPort.isEmpty()) return;
  if (m_masterPort.compare(kNone, Qt::CaseInsensitive) == 0) {
    m_masterFld->clear();
    return;
  }
  const std::optional<QString> ext = stationMappingTable() ? stationMappingTable()->getExtByLogicalPort(m_masterPort, kMasterProgs) : std::nullopt;
  m_masterFld->setText(ext.value_or(QString()));
  // A port without an extension is noted as not shown, so the blank field does not turn into
  // "ffff" on the save.
  unshown().note(m_masterFld, m_masterPort, ext && !ext->isEmpty());
  if (!ext) LOG4CXX_ERROR(logger(), "Item 1315, 1318: port not found " << m_masterPort);
}

void VoiceMailConfigSetupPage::showOperator() {
  // A negative port means that no operator is set or that 4112 has not been read.
  if (m_operatorPort < 0) return;
  // The stored value is the operator station's logical port; it names the same station on
  // the way back, so a save leaves an unchanged operator where it was.
  const auto station = stationMappingTable() ? stationMappingTable()->getStationMappingByLogicalPortProgItem(m_operatorPort, kStations)
                                 : std::nullopt;
  if (!station) {
    // The numbering does not name the port (or is not read yet): blank, the port kept.
    m_operatorFld->clear();
    unshown().note(m_operatorFld, ZVKMsg::int2hex4(m_operatorPort), false);
    return;
  }
  // An extension of -1 marks a station that is known but has no number. It shows as blank, and its
  // port is kept just as for an unknown station.
  m_operatorFld->setText(station->getStationExt() == -1 ? QString() : QString::number(station->getStationExt()));
  unshown().note(m_operatorFld, ZVKMsg::int2hex4(m_operatorPort), station->getStationExt() != -1);
}

void VoiceMailConfigSetupPage::loadValues(const ZVKProgItemPtr& item) {
  using namespace vmpage;
  // Unsaved edits win over incoming data, and m_typeCoBox stands for all the controls, as
  // clearPage resets them together.
  if (!item || isModified() || !m_typeCoBox) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kCards) {
    bool mirelta = false;
    // One matching card settles the question, so the loop stops there. Entries that fail the field
    // check are skipped, and a missing card type counts as 0, which is outside the range 8 to 11.
    for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
      const FieldReader card(entry, kCards);
      if (!card.expect(logger(), 1)) continue;
      if (isMireltaCard(static_cast<int>(card.number(QStringLiteral("01")).value_or(0)))) {
        mirelta = true;
        break;
      }
    }
    if (mirelta) selectPosition(m_typeCoBox, MIRELTA_TYPE);
    m_typeCoBox->setEnabled(!mirelta);
    return;
  }
  if (prog == kStations) {
    showOperator();
    return;
  }
  if (kMasterProgs.contains(prog)) {
    showMasterPort();
    return;
  }
  // The programs handled above have returned by now; the rest keep their fields in the single
  // system entry.
  const FieldReader in = systemFields(item);
  if (!in.hasEntry()) return;
  const auto field = [&in](const char* n) { return in.number(QLatin1String(n)); };
  if (prog == kType) {
    in.expect(logger(), 2);
    std::optional<qint64> type = field("01");
    // A stored 4 is External, which sits at position 3 in the shorter list of a ZVK-40.
    if (type && isZVK40() && *type == 4) type = 3;
    selectPosition(m_typeCoBox, type);
    if (const auto port = in.hex(QStringLiteral("02"))) {
      // Remembered before the lookup, so showMasterPort can try again once the numbering arrives.
      m_masterPort = *port;
      if (m_masterPort.compare(kNone, Qt::CaseInsensitive) == 0) {
        m_masterFld->clear();
        // Drops a port kept from an earlier load; otherwise the save could bring it back in place
        // of "ffff".
        unshown().forget(m_masterFld);
      } else {
        const auto ext = stationMappingTable() ? stationMappingTable()->getExtByLogicalPort(m_masterPort, kMasterProgs) : std::nullopt;
        m_masterFld->setText(ext.value_or(QString()));
        unshown().note(m_masterFld, m_masterPort, ext && !ext->isEmpty());
        if (!ext) LOG4CXX_ERROR(logger(), "port not found");
      }
    }
  } else if (prog == kOptions) {
    in.expect(logger(), 4);
    if (const auto name = in.dataString(QStringLiteral("01"))) m_nameFld->setText(*name);
    // A level the lists do not hold goes back as it was.
    if (const auto cos = field("02"); cos && *cos < 1)
      LOG4CXX_ERROR(logger(), "COS Level from ZVK: " << *cos);
    // Classes start at 1, so a stored 1 selects position 0. A stored 0 gives -1, which the list
    // cannot show, and the byte is kept.
    showPosition(unshown(), m_cosCoBox, in, QStringLiteral("02"), 1);
    showPosition(unshown(), m_dayTollLevelCoBox, in, QStringLiteral("03"));
    showPosition(unshown(), m_nightTollLevelCoBox, in, QStringLiteral("04"));
  } else if (prog == kOffHook) {
    in.expect(logger(), 2);
    if (const auto group = field("01"); group && *group < 90)
      LOG4CXX_ERROR(logger(), "Invalid dial9 group from ZVK: " << *group);
    // Group 90 is position 0 and 98 is position 8. A stored 89 gives -1, so the selection stays
    // and the byte is kept.
    showPosition(unshown(), m_dial9GroupCoBox, in, QStringLiteral("01"), 90);
    if (const auto port = in.hex(QStringLiteral("02"))) {
      if (port->compare(kNone, Qt::CaseInsensitive) == 0) {
        m_operatorFld->clear();
        // With -1 in place, a later 1311 makes showOperator return at once and the field stays
        // blank.
        m_operatorPort = -1;
        unshown().forget(m_operatorFld);
      } else {
        // The port is stored as hex text, so "001f" becomes 31. It is set before showOperator,
        // which reads it from the member.
        m_operatorPort = port->toInt(nullptr, 16);
        showOperator();
      }
    }
  }
}

// Turns the controls back into the three programs and needs them built. Each extension is looked
// up as a port first, with "ffff" as the result for an empty field or a failed lookup, and a kept
// port is put in its place afterwards.
void VoiceMailConfigSetupPage::writeValues(PageFragment& out) {
  int type = m_typeCoBox->currentIndex();
  // Undoes the shift made on load: position 3 on a ZVK-40 is External, stored as 4.
  if (isZVK40() && type == 3) type = 4;
  QString master = kNone;
  if (!m_masterFld->text().isEmpty()) {
    const auto port = stationMappingTable() ? stationMappingTable()->getPortForExtension(m_masterFld->text(), kMasterProgs) : std::nullopt;
    if (port)
      master = *port;
    else
      LOG4CXX_ERROR(logger(), "port not found");
  }
  QString op = kNone;
  if (!m_operatorFld->text().isEmpty()) {
    const auto station =
        stationMappingTable() ? stationMappingTable()->getStationMappingByExtProgItem(m_operatorFld->text().toInt(), kStations) : std::nullopt;
    if (station) op = ZVKMsg::int2hex4(station->getLogicalPort());
  }
  // Has to follow the lookups. When port "001f" had no extension, the field is blank and the
  // lookup result is "ffff", but storedOr gives back "001f" as long as the field still shows what
  // it showed.
  master = unshown().storedOr(m_masterFld, master);
  op = unshown().storedOr(m_operatorFld, op);
  vmpage::writeSystemEntry(out, kType).number(QStringLiteral("01"), type).port(QStringLiteral("02"), master);
  // The offset 1 for the class of service matches the one used on load: position 0 saves 1. The
  // toll levels start at 0 and need none.
  vmpage::writeSystemEntry(out, kOptions)
      .text(QStringLiteral("01"), m_nameFld->text())
      .hex(QStringLiteral("02"), vmpage::positionToSave(unshown(), m_cosCoBox, 1))
      .hex(QStringLiteral("03"), vmpage::positionToSave(unshown(), m_dayTollLevelCoBox))
      .hex(QStringLiteral("04"), vmpage::positionToSave(unshown(), m_nightTollLevelCoBox));
  // The offset 90 turns position 8 back into group 98.
  vmpage::writeSystemEntry(out, kOffHook)
      .hex(QStringLiteral("01"), vmpage::positionToSave(unshown(), m_dial9GroupCoBox, 90))
      .port(QStringLiteral("02"), op);
}

void VoiceMailConfigSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  // There is nothing to switch before buildControls or after clearPage.
  if (!m_typeCoBox) return;
  if (progNumber == kType) {
    m_typeCoBox->setEnabled(enable);
    // The master field is switched off whichever way `enable` goes, unlike the operator field
    // below, which follows it.
    m_masterFld->setEnabled(false);
  } else if (progNumber == kOptions) {
    for (QWidget* w : {static_cast<QWidget*>(m_nameFld), static_cast<QWidget*>(m_cosCoBox),
                       static_cast<QWidget*>(m_dayTollLevelCoBox), static_cast<QWidget*>(m_nightTollLevelCoBox)})
      w->setEnabled(enable);
  } else if (progNumber == kOffHook) {
    m_dial9GroupCoBox->setEnabled(enable);
    m_operatorFld->setEnabled(enable);
  }
}

// The null pointers make loadValues and enableProgControls return early until the page is built
// again. Resetting both ports keeps a numbering program that arrives after a rebuild from showing
// the extensions of earlier data.
void VoiceMailConfigSetupPage::clearPage() {
  m_typeCoBox = m_cosCoBox = m_dayTollLevelCoBox = m_nightTollLevelCoBox = m_dial9GroupCoBox = nullptr;
  m_masterFld = m_nameFld = m_operatorFld = nullptr;
  m_masterPort.clear();
  m_operatorPort = -1;
  ZVKPage::clearPage();
}

}  // namespace zvk
