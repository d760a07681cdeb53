/*
 * Shows and edits a line's features (3111), call routing (3112), ringing (3113) and voice mail
 * prompts (3131). Most of the logic serves the four routes of 3112: a stored route is decoded into
 * a type choice and a number, the choice decides whether the number is an extension or a mailbox,
 * and a save encodes both again. An overflow also depends on the destination before it, so
 * destinations are handled first. Stored values the controls cannot show are kept aside and
 * written back until the user changes them. Changes in the numbering programs only refresh the
 * numbers shown, from the remembered ports.
 */
#include "view/panes/lines/config/LinesConfigOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/fields/UnshownValues.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/lines/config/LinesRouteCodec.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesConfigOptionsPage")

using namespace lines;

namespace {

const QStringList& destinationTypes() {
  static const QStringList l{"Key Ring", "Extension", "Vellora"};
  return l;
}
// The destination choices with "None" in front, so the same type sits one place further down: "Key
// Ring" is 0 there and 1 here. Routes are therefore selected by text, not by index.
const QStringList& overflowTypes() {
  static const QStringList l{"None", "Key Ring", "Extension", "Vellora"};
  return l;
}
const QStringList& answerSchedules() {
  static const QStringList l{"None", "1", "2", "3", "4", "5", "6", "7", "8"};
  return l;
}
const QStringList& extensionProgs() {
  static const QStringList l{"1311", "1315", "1316", "1318"};
  return l;
}
// Mailboxes are looked up in 1317, where extensions use 1316 and 1318. The same number can thus
// lead to different ports, and each lookup must take the list that fits the route type.
const QStringList& mailboxProgs() {
  static const QStringList l{"1311", "1315", "1317"};
  return l;
}
// Must cover both lists above: a program left out here would be taken for a line record, and its
// changes would not refresh the numbers shown.
const QStringList& mappingProgs() {
  static const QStringList l{"1311", "1315", "1316", "1317", "1318"};
  return l;
}

// This text and the next are compared with the text shown in the type lists, so they must match
// the entries there letter for letter.
const QString kExtension = QStringLiteral("Extension");
const QString kVellora = QStringLiteral("Vellora");
const QString kNone = QStringLiteral("FFFF");

// The feature flags of 3111, in the order of the check boxes (field 04 is not shown).
const char* const kFeatureFields[] = {"01", "02", "03", "05", "06"};

}  // namespace

LinesConfigOptionsPage::LinesConfigOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet) {
  for (const char* prog : {"1311", "1315", "1316", "3111", "3112", "3113", "3131"})
    addProgNum(QString::fromLatin1(prog));
  const char* fields[] = {"01", "03", "04", "06"};
  // The routes stand in pairs, a destination at an even index and its overflow right after it: 01
  // and 03 for the day, 04 and 06 for the night. The overflow points back to its destination; the
  // way forward is index i + 1.
  for (int i = 0; i < 4; ++i) {
    m_routes[i].field = QString::fromLatin1(fields[i]);
    m_routes[i].overflow = i % 2 == 1;
    m_routes[i].destination = m_routes[i].overflow ? &m_routes[i - 1] : nullptr;
  }
  m_mailbox.progs = mailboxProgs();
}


// Forgets the ports and the bytes kept for saving, so that nothing of one record can be written
// into the next. heldLook may stay, as it is read only while heldBytes is filled.
void LinesConfigOptionsPage::clearPorts() {
  for (Destination& d : m_routes) {
    d.port.clear();
    d.keptBytes.clear();
    d.heldBytes.clear();
  }
  m_mailbox.port.clear();
}

// The order is that of m_routes with the mailbox last; a position without a port gives an empty
// string.
QStringList LinesConfigOptionsPage::storedPorts() const {
  return {m_routes[0].port, m_routes[1].port, m_routes[2].port, m_routes[3].port, m_mailbox.port};
}

void LinesConfigOptionsPage::clearPage() {
  LinesRecordPage::clearPage();
  clearPorts();
}

void LinesConfigOptionsPage::buildControls() {
  // A page cleared for a new configuration is built again from nothing.
  m_featureChks.clear();
  m_ringBoxes.clear();
  auto* box = boxLayout();
  box->addSpacing(5);

  auto* features = makeBlock(this, QStringLiteral(" Features (3111) "), QBoxLayout::LeftToRight);
  // The order must match kFeatureFields, because load and save pair box i with field i: "Store &
  // Forward" is box 3 and so field 05.
  for (const char* text : {"Disable Forced Account Codes", "Override Toll Restriction", "Dialtone Detect",
                           "Store & Forward", "SMDR"}) {
    auto* chk = makeCheck(features, QString::fromLatin1(text));
    features->layout()->addWidget(chk);
    // The cast holds because makeBlock() gives the block a QBoxLayout; addSpacing() is not part of
    // QLayout.
    static_cast<QBoxLayout*>(features->layout())->addSpacing(5);
    m_featureChks << chk;
  }
  static_cast<QBoxLayout*>(features->layout())->addStretch();
  box->addWidget(features);

  auto* routing = makeBlock(this, QStringLiteral(" Call Routing (3112) "), QBoxLayout::TopToBottom);
  auto* options = makeBlock(routing, QStringLiteral(" Options "), QBoxLayout::LeftToRight);
  auto* optionsRow = static_cast<QBoxLayout*>(options->layout());
  m_schedBox = makeCombo(options, answerSchedules(), QStringLiteral("AnswerSched"), 50, 9);
  m_mailbox.field = new QLineEdit(options);
  m_mailbox.field->setObjectName(QStringLiteral("DefaultMailbox"));
  m_mailbox.field->setMaximumWidth(48);
  // Stays greyed until enableProgControls() opens it with 3112.
  m_mailbox.field->setEnabled(false);
  addLabelled(optionsRow, QStringLiteral("Schedule "), m_schedBox, 15);
  addLabelled(optionsRow, QStringLiteral("Vellora Default Mailbox "), m_mailbox.field);
  optionsRow->addStretch();
  routing->layout()->addWidget(options);

  const char* names[] = {"DayDirectTerm", "DayOverflowDest", "NightDirectTerm", "NightOverflowDest"};
  for (int half = 0; half < 2; ++half) {
    auto* block = new QGroupBox(half == 0 ? QStringLiteral(" Day ") : QStringLiteral(" Night "), routing);
    auto* grid = new QGridLayout(block);
    for (int k = 0; k < 2; ++k) {
      // half picks the pair and k the member: night overflow is 1 * 2 + 1 = 3, the same order as
      // the fields set in the constructor.
      Destination& d = m_routes[half * 2 + k];
      d.box = makeCombo(block, d.overflow ? overflowTypes() : destinationTypes(), QString::fromLatin1(names[half * 2 + k]),
                        80);
      d.label = new QLabel(QStringLiteral("Extension "), block);
      d.number = new QLineEdit(block);
      d.number->setObjectName(d.box->objectName() + QStringLiteral("Ext"));
      d.number->setMaximumWidth(48);
      d.number->setEnabled(false);
      if (d.overflow) d.box->setEnabled(false);
      // Each route takes four columns, the destination 0 to 3 and the overflow 4 to 7, so both fit
      // in one grid row.
      grid->addWidget(new QLabel(d.overflow ? QStringLiteral("Overflow ") : QStringLiteral("Destination "), block), 0,
                      k * 4);
      grid->addWidget(d.box, 0, k * 4 + 1);
      grid->addWidget(d.label, 0, k * 4 + 2);
      grid->addWidget(d.number, 0, k * 4 + 3);
      // Qt sends activated for a choice of the user, not for setCurrentIndex(). Code that sets a
      // type itself must therefore call enableDestination() or enableOverflow() afterwards.
      connect(d.box, &QComboBox::activated, this, [this, box = d.box] { actionPerformed(box); });
    }
    // Column 7 holds the last number field, whose width is capped, so the spare width ends up at
    // the right edge.
    grid->setColumnStretch(7, 1);
    routing->layout()->addWidget(block);
  }
  box->addWidget(routing);

  auto* ringing = makeBlock(this, QStringLiteral(" Ringing (3113) "), QBoxLayout::LeftToRight);
  auto* ringRow = static_cast<QBoxLayout*>(ringing->layout());
  m_pickupBox = makeCombo(ringing, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, QStringLiteral("PickupGroup"), 37, 9);
  addLabelled(ringRow, QStringLiteral("Pickup Group  "), m_pickupBox, 10);
  const QStringList ringTypes{"Type A", "Type B", "Type C"};
  const char* ringLabels[] = {"Day Ring Type  ", "Night Ring Type  ", "Delay Ring Type  "};
  const char* ringNames[] = {"DayRingType", "NightRingType", "DelayRingType"};
  for (int i = 0; i < 3; ++i) {
    QComboBox* ring = makeCombo(ringing, ringTypes, QString::fromLatin1(ringNames[i]), 70);
    addLabelled(ringRow, QString::fromLatin1(ringLabels[i]), ring, 10);
    m_ringBoxes << ring;
  }
  ringRow->addStretch();
  box->addWidget(ringing);

  auto* vm = makeBlock(this, QStringLiteral(" Vellora (3131) "), QBoxLayout::LeftToRight);
  auto* vmRow = static_cast<QBoxLayout*>(vm->layout());
  m_uiBox = makeCombo(vm, {"Mnemonic Prompts", "Numeric Prompts"}, QStringLiteral("UserInterface"), 120);
  m_langBox = makeCombo(vm, {"English (US)", "French (CAN)", "Spanish (MEX)"}, QStringLiteral("PromptLanguage"), 120);
  addLabelled(vmRow, QStringLiteral("User Interface "), m_uiBox);
  addLabelled(vmRow, QStringLiteral("Prompt Language "), m_langBox);
  vmRow->addStretch();
  box->addWidget(vm);
  box->addStretch();

  IStationMapping* stationMapping = this->stationMapping();
  // All four start with the extension rule, at most three digits and 0 to 999. applyNumberChoice()
  // puts another in its place when the type calls for a mailbox.
  for (int i = 0; i < 4; ++i)
    installFieldRule(m_routes[i].number,
                     new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                            i == 0 ? QStringLiteral("Extension: ") : QStringLiteral("Extension "),
                                                            true),
                                                  m_routes[i].number, extensionProgs(), 0, 999, stationMapping));
  installFieldRule(m_mailbox.field,
                   new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                          QStringLiteral("Vellora Default Mailbox: "), true),
                                                m_mailbox.field, mailboxProgs(), 0, 999, stationMapping));

  if (UndoMediator* undo = undoMediator()) {
    // findChildren() sees only the lists that exist by now, so this must stay after the last block
    // is built.
    for (QComboBox* c : findChildren<QComboBox*>()) undo->registerComboBoxForUndoableSelects(c, this);
    for (QCheckBox* c : m_featureChks) undo->registerCheckBoxForUndoableSelects(c, this);
    for (Destination& d : m_routes) undo->registerDocument(d.number, this);
    undo->registerDocument(m_mailbox.field, this);
  }
}

// ---------------------------------------------------------------- destination rules

QString LinesConfigOptionsPage::defaultExtension() const {
  // The preset is the extension of logical port 0 in 1311. Without a table, without that station
  // or with a negative extension the answer is empty.
  if (StationMappingTable* table = stationMappingTable())
    if (auto first = table->getStationMappingByLogicalPortProgItem(0, QStringLiteral("1311")))
      if (first->getStationExt() >= 0) return QString::number(first->getStationExt());
  return {};
}

// Fits the label, the rule and the enabled state of the number field to the route type. Only an
// extension or a mailbox takes a number; for the other types the number and its port are dropped.
void LinesConfigOptionsPage::applyNumberChoice(Destination& d, const QString& choice) {
  const bool mailbox = choice == kVellora;
  if (choice == kExtension || mailbox) {
    d.label->setText(mailbox ? QStringLiteral("Mailbox   ") : kExtension);
    d.number->setEnabled(true);
    IStationMapping* stationMapping = this->stationMapping();
    // One field serves both types, so its rule is replaced on each choice: it has to look the
    // number up in the programs of the type now chosen.
    replaceFieldRule(d.number, new StationExtensionDocument(
                                   FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                             mailbox ? QStringLiteral("Mailbox ") : QStringLiteral("Extension "), true),
                                   d.number, mailbox ? mailboxProgs() : extensionProgs(), 0, 999, stationMapping));
    // A number already there is kept. The port "0000" set with the preset is the logical port
    // defaultExtension() asks for.
    if (d.number->text().isEmpty() && m_fillEmpty) {
      d.number->setText(defaultExtension());
      d.port = QStringLiteral("0000");
    }
  } else {
    d.label->setText(kExtension);
    d.number->setEnabled(false);
    d.number->clear();
    d.port.clear();
  }
}

void LinesConfigOptionsPage::enableDestination(Destination& d) { applyNumberChoice(d, d.box->currentText()); }

void LinesConfigOptionsPage::enableOverflow(Destination& d) {
  // A destination has no destination of its own, so the pointer is tested before it is used.
  if (d.destination && d.destination->box->currentText() == kVellora) {
    // A call that goes to voice mail has no overflow.
    d.box->setEnabled(false);
    // Entry 0 of the overflow list is "None". Setting it in code does not come back into
    // actionPerformed().
    d.box->setCurrentIndex(0);
    d.number->setEnabled(false);
    d.number->clear();
    d.label->setText(kExtension);
    d.port.clear();
    return;
  }
  // When the destination moves away from Vellora, the list opens again with the choice it holds,
  // which is "None" if it was forced above.
  d.box->setEnabled(true);
  applyNumberChoice(d, d.box->currentText());
}

void LinesConfigOptionsPage::actionPerformed(QComboBox* source) {
  for (int i = 0; i < 4; ++i) {
    Destination& d = m_routes[i];
    if (d.box != source) continue;
    if (d.overflow) {
      enableOverflow(d);
    } else {
      enableDestination(d);
      // A new destination can close or reopen its overflow, so the pair is redone together. i + 1
      // stays inside the array because destinations stand only at 0 and 2.
      enableOverflow(m_routes[i + 1]);
    }
    // The user chose: what was stored for a type the page cannot show no longer stands.
    // An Undo choosing again is no choice of the user's: back as loaded, it stands again.
    for (Destination* route : {&d, d.overflow ? nullptr : &m_routes[i + 1]}) {
      // The second place is null when the source is an overflow: choosing an overflow leaves what
      // is kept for its destination alone.
      if (!route) continue;
      if (RecordedEdit::replaying())
        keepUndone(*route);
      else
        route->keptBytes.clear();
    }
  }
}

namespace {
// How a route's choice looks, with its destination's for an overflow.
QString choicesLook(const LinesConfigOptionsPage::Destination& d) {
  QString look = UnshownValues::look(d.box);
  // The destination belongs to the look because choosing a new one also drops the overflow's kept
  // bytes. An undo must bring both lists back before those bytes count again.
  if (d.destination) look += u'|' + UnshownValues::look(d.destination->box);
  return look;
}
}  // namespace

void LinesConfigOptionsPage::keepUndone(Destination& d) {
  // Say a DIL1 route was loaded and the user picked "Key Ring", which emptied keptBytes. Undoing
  // that pick restores the look noted at loading, and heldBytes becomes keptBytes again; with any
  // other look keptBytes stays empty.
  d.keptBytes = !d.heldBytes.isEmpty() && choicesLook(d) == d.heldLook ? d.heldBytes : QString();
}

// ---------------------------------------------------------------- loading

void LinesConfigOptionsPage::loadDestination(Destination& d, const QString& hex) {
  // A route the choice and the number cannot show (too few bytes, a type no entry names, a
  // port the numbering cannot name) goes back as it was held while both stay as loaded.
  auto hold = [&] {
    unshown().note(d.box, hex, false);
    unshown().note(d.number, hex, false);
  };
  // Notes from an earlier load go first, so that bytes of the route shown before are not taken for
  // this one.
  unshown().forget(d.box);
  unshown().forget(d.number);
  const std::optional<RouteValue> value = decodeRoute(hex);
  if (!value) {
    LOG4CXX_ERROR(logger(), "3112 field " << d.field << " not enough bytes");
    // An empty field has no bytes to give back, so nothing is noted for it.
    if (!hex.isEmpty()) hold();
    return;
  }
  d.keptBytes.clear();
  d.heldBytes.clear();
  const bool noPort = value->port.compare(QLatin1String("ffff"), Qt::CaseInsensitive) == 0;
  auto selectChoice = [&](RouteKind kind) {
    // Selecting in code sends no activated, so the rules for the number field are applied by hand
    // right after it.
    d.box->setCurrentIndex(d.box->findText(routeChoice(kind)));
    if (d.overflow)
      enableOverflow(d);
    else
      enableDestination(d);
  };
  switch (value->kind) {
    case RouteKind::None:
      // Only the overflow list has a "None" entry. A destination stored as None leaves its list as
      // it was and has its bytes held.
      if (d.overflow)
        selectChoice(RouteKind::None);
      else
        LOG4CXX_ERROR(logger(), "Invalid TermType = None");
      d.number->clear();
      // A None or Key Ring held with a port is written with none: it goes back as held.
      if (!d.overflow || !noPort) hold();
      break;
    case RouteKind::KeyRing:
      selectChoice(RouteKind::KeyRing);
      d.number->clear();
      if (!noPort) hold();
      break;
    case RouteKind::Dil1:
    case RouteKind::Dil2:
      // No list entry names these two types, so the list keeps its selection and the stored route
      // lives on only in keptBytes.
      LOG4CXX_ERROR(logger(), "Invalid TermType = " << (value->kind == RouteKind::Dil1 ? "DIL1" : "DIL2"));
      d.number->clear();
      // Kept so that a save which does not touch this choice leaves the system's setting.
      d.keptBytes = encodeRoute(value->kind, value->port).toLower();
      d.heldBytes = d.keptBytes;
      // Must be taken after the controls have settled, since keepUndone() compares later looks
      // with this one.
      d.heldLook = choicesLook(d);
      break;
    case RouteKind::Extension:
    case RouteKind::Mailbox: {
      const bool mailbox = value->kind == RouteKind::Mailbox;
      // Emptied before the type is selected, so that a number from the previous record does not
      // remain under the new rule.
      d.number->clear();
      selectChoice(value->kind);
      std::optional<QString> ext;
      if (StationMappingTable* table = stationMappingTable())
        ext = table->getExtByLogicalPort(value->port, mailbox ? mailboxProgs() : extensionProgs());
      if (ext) {
        d.port = value->port;
        d.number->setText(*ext);
      } else {
        d.port.clear();
        LOG4CXX_ERROR(logger(), "Item 3112 Default port not found " << value->port);
        // Needed although the field was emptied above: selectChoice() may have put the preset
        // extension in, and that would pass for the number of a port nobody has.
        d.number->clear();
        hold();
      }
      break;
    }
    // The type list keeps its selection here, and the held bytes stand for the route until one of
    // its two controls changes.
    case RouteKind::Unknown:
      d.number->clear();
      hold();
      break;
  }
}

void LinesConfigOptionsPage::refreshFromMapping() {
  StationMappingTable* table = stationMappingTable();
  for (Destination& d : m_routes) {
    // Without a remembered port there is nothing to look up again, and whatever the field shows is
    // left alone.
    if (d.port.isEmpty()) continue;
    const QString choice = d.box->currentText();
    if (choice != kExtension && choice != kVellora) {
      d.number->clear();
      continue;
    }
    std::optional<QString> ext;
    if (table) ext = table->getExtByLogicalPort(d.port, choice == kVellora ? mailboxProgs() : extensionProgs());
    if (!ext) LOG4CXX_ERROR(logger(), "port not found");
    // A port without an extension blanks the field, but d.port is kept, so a later change of the
    // numbering can show it again.
    d.number->setText(ext.value_or(QString()));
  }
  m_mailbox.refresh(table, logger());
}

void LinesConfigOptionsPage::stateChanged(const ChangeEvent& event) {
  // A change numberingChanged() answers for ends here; all others go on to the base class.
  if (!numberingChanged(event, mappingProgs())) LinesRecordPage::stateChanged(event);
}

bool LinesConfigOptionsPage::isRecordProgram(const QString& prog) const {
  return !mappingProgs().contains(prog);
}

void LinesConfigOptionsPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits outlive a reload.
  if (!item || !isBuilt() || isModified()) return;
  const QString prog = item->getProgItemNumber();
  // No path may return between this call and setLoading(false) at the end, or the page would stay
  // in its loading state.
  setLoading(true);
  if (mappingProgs().contains(prog)) {
    refreshFromMapping();
  } else if (const FieldReader in = recordFields(item); in.hasEntry()) {
    // A flag other than 00 and 01, or a code no list entry shows, goes back as it was held
    // while its control stays as loaded.
    const auto held = [&in](const QString& field) { return in.hex(field).value_or(QString()); };
    if (prog == QLatin1String("3111")) {
      in.expect(logger(), 6);
      for (int i = 0; i < 5; ++i) loadFlag(in, QLatin1String(kFeatureFields[i]), m_featureChks[i], unshown());
    } else if (prog == QLatin1String("3112")) {
      in.expect(logger(), 5);
      // The schedule code is the list index itself: 0 is "None" and 3 is "3".
      if (auto v = in.number(QStringLiteral("07"))) selectIndex(m_schedBox, *v, unshown(), held(QStringLiteral("07")));
      // The array order loads each destination before its overflow, which matters because
      // enableOverflow() reads the destination's current choice.
      for (Destination& d : m_routes)
        if (auto hex = in.hex(d.field)) loadDestination(d, *hex);
      m_mailbox.load(stationMappingTable(), in, QStringLiteral("08"), logger());
    } else if (prog == QLatin1String("3113")) {
      in.expect(logger(), 4);
      if (auto v = in.number(QStringLiteral("01"))) selectIndex(m_pickupBox, *v, unshown(), held(QStringLiteral("01")));
      for (int i = 0; i < 3; ++i) {
        // i + 2 gives fields 02, 03 and 04 for the day, night and delay lists, in the order
        // buildControls() added them.
        const QString field = ZVKMsg::int2hex2(i + 2);
        if (auto v = in.number(field)) {
          // Ring types are stored from 1 but listed from 0, so code 2 selects index 1, "Type B".
          // Code 0 has no entry; its bytes are noted for the save and the list stays as it is.
          if (*v < 1) {
            LOG4CXX_ERROR(logger(), "Invalid ring type choice: " << *v);
            unshown().note(m_ringBoxes[i], held(field), false);
          } else {
            selectIndex(m_ringBoxes[i], *v - 1, unshown(), held(field));
          }
        }
      }
    } else if (prog == QLatin1String("3131")) {
      in.expect(logger(), 3);
      if (auto v = in.number(QStringLiteral("03"))) {
        if (*v < 1) {
          LOG4CXX_ERROR(logger(), "Invalid ui prompt choice: " << *v);
          unshown().note(m_uiBox, held(QStringLiteral("03")), false);
        } else {
          // The prompt codes also start at 1: 1 selects "Mnemonic Prompts" and 2 "Numeric
          // Prompts". A code past the end of the list is refused and logged by selectIndex().
          selectIndex(m_uiBox, *v - 1, unshown(), held(QStringLiteral("03")));
        }
      }
      if (auto v = in.number(QStringLiteral("04"))) {
        if (*v < 1) {
          LOG4CXX_ERROR(logger(), "Invalid prompt lang choice: " << *v);
          unshown().note(m_langBox, held(QStringLiteral("04")), false);
        } else {
          selectIndex(m_langBox, *v - 1, unshown(), held(QStringLiteral("04")));
        }
      }
    }
  }
  // Filling the controls from the record is no edit of the user, so nothing from before or during
  // the load may be left to undo.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

// ---------------------------------------------------------------- enabling

void LinesConfigOptionsPage::enableProgControls(bool enable, const QString& progNumber) {
  LinesRecordPage::enableProgControls(enable, progNumber);
  setLoading(true);
  if (progNumber == QLatin1String("3111")) {
    for (QCheckBox* c : m_featureChks) c->setEnabled(enable);
  } else if (progNumber == QLatin1String("3112")) {
    m_schedBox->setEnabled(enable);
    m_mailbox.field->setEnabled(enable);
    // Only the type lists are opened here. Whether a number field opens depends on the choice in
    // its list, which the calls below look at.
    for (Destination& d : m_routes) d.box->setEnabled(enable);
    if (enable) {
      // Greying kept the numbers, so the rules here only set labels and enabled states:
      // a preset put into an empty field now would be written by the next save.
      m_fillEmpty = false;
      enableDayDirectTermination();
      enableDayDirectOverflow();
      enableNightDirectTermination();
      enableNightDirectOverflow();
      // Switched on again so that a type the user picks later still gets its preset number.
      m_fillEmpty = true;
    } else {
      for (Destination& d : m_routes) d.number->setEnabled(false);
    }
  } else if (progNumber == QLatin1String("3113")) {
    m_pickupBox->setEnabled(enable);
    for (QComboBox* c : m_ringBoxes) c->setEnabled(enable);
  } else if (progNumber == QLatin1String("3131")) {
    m_uiBox->setEnabled(enable);
    m_langBox->setEnabled(enable);
  }
  setLoading(false);
}

// ---------------------------------------------------------------- saving

QString LinesConfigOptionsPage::destinationHex(Destination& d) {
  // Sources are tried in order: bytes kept for a type without an entry, bytes noted while the
  // controls stay as loaded, then the controls themselves. The first two return early and leave
  // d.port unchanged.
  if (!d.keptBytes.isEmpty()) return d.keptBytes;
  // Both the list and the number must still be as loaded. A change to either one means the route
  // is encoded anew from what is shown.
  if (const std::optional<QString> held = unshown().kept(d.number); held && unshown().isKept(d.box)) return *held;
  if (d.box->currentIndex() < 0) return encodeRoute(RouteKind::Unknown);
  QString choice = d.box->currentText();
  const int colon = choice.lastIndexOf(u':');
  // Anything from the last colon on is cut before the type is looked up; the entries of this page
  // have no colon and pass whole.
  if (colon >= 0) choice = choice.left(colon);
  const RouteKind kind = routeKindOf(choice);
  std::optional<QString> port;
  if (kind == RouteKind::Extension || kind == RouteKind::Mailbox) {
    const QString number = d.number->text().trimmed();
    if (StationMappingTable* table = stationMappingTable())
      port = table->getPortForExtension(number, kind == RouteKind::Mailbox ? mailboxProgs() : extensionProgs());
    // The save goes on after this message, with the route encoded without a port.
    if (!port) LOG4CXX_ERROR(logger(), "default term port not found");
  }
  const QString hex = encodeRoute(kind, port);
  // The eight hex digits are two bytes of type and two of port, so the port starts at digit 4: in
  // "....0012" it is "0012". Remembering it lets a later numbering change refresh the number just
  // saved.
  d.port = hex.mid(4, 4);
  return hex;
}

bool LinesConfigOptionsPage::saveValues() {
  // The numbering programs are only listened to; the update names the programs written.
  return saveLinePrograms(QStringLiteral("4"), {QStringLiteral("3111"), QStringLiteral("3112"), QStringLiteral("3113"),
                                                QStringLiteral("3131")});
}

void LinesConfigOptionsPage::writeValues(PageFragment& out) {
  FieldWriter features = writeLineRecord(out, QStringLiteral("3111"), QStringLiteral("6"));
  for (int i = 0; i < 5; ++i) features.hex(QLatin1String(kFeatureFields[i]), unshown().flagOr(m_featureChks[i]));

  FieldWriter routes = writeLineRecord(out, QStringLiteral("3112"), QStringLiteral("5"));
  QString values[4];
  // destinationHex() also updates each route's remembered port, so this step does more than
  // collect text.
  for (int i = 0; i < 4; ++i) values[i] = destinationHex(m_routes[i]);
  for (int i = 0; i < 4; ++i) {
    // A field held with fewer bytes than the route's four goes back with its own length.
    if (values[i].size() == 8)
      routes.hex(m_routes[i].field, values[i]);
    else
      routes.ownLength(m_routes[i].field, values[i]);
  }
  // The schedule choice is one byte, but the system's files give it the length text "2".
  out.hexData(QStringLiteral("07"), unshown().storedOr(m_schedBox, ZVKMsg::int2hex2(qMax(0, m_schedBox->currentIndex()))),
              QStringLiteral("2"));
  // A blank mailbox is written as FFFF, unless it is blank because the numbering could not name
  // its stored port; then that port goes back.
  m_mailbox.write(routes, QStringLiteral("08"), stationMappingTable(), logger());

  FieldWriter ringing = writeLineRecord(out, QStringLiteral("3113"), QStringLiteral("4"));
  // The pickup group is written as its plain index, as it was read, without the shift the ring
  // types need.
  ringing.keptOr(QStringLiteral("01"), unshown(), m_pickupBox, m_pickupBox->currentIndex());
  // Reverses the shift made at loading: index 1, "Type B", is passed on as 2. A list without a
  // selection has index -1 and gives 0.
  for (int i = 0; i < 3; ++i)
    ringing.keptOr(ZVKMsg::int2hex2(i + 2), unshown(), m_ringBoxes[i], m_ringBoxes[i]->currentIndex() + 1);

  // Both prompt codes are shifted by one again, so "French (CAN)" at index 1 is passed on as 2.
  writeLineRecord(out, QStringLiteral("3131"), QStringLiteral("2"))
      .keptOr(QStringLiteral("03"), unshown(), m_uiBox, m_uiBox->currentIndex() + 1)
      .keptOr(QStringLiteral("04"), unshown(), m_langBox, m_langBox->currentIndex() + 1);
}

}  // namespace zvk
