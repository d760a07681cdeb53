/*
 * Turns the stored fields of programs 1531 and 1532 into check and combo boxes and back.
 * loadValues fills the controls as program items arrive; codes that a control cannot display are
 * held in the unshown values, and writeValues puts them back on save. The port is remembered in
 * m_port apart from the extension text, because that text depends on the numbering of program
 * 1311, which may be loaded earlier or later. The controls must be built before values can be
 * loaded or controls switched, and clearPage returns the page to the unbuilt state.
 */
#include "view/panes/sys/options/SysOptionsRingOverPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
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

ZVK_DEFINE_LOGGER(logger, "SysOptionsRingOverPage")

const QStringList kRingTypes{QStringLiteral("None"), QStringLiteral("Station"), QStringLiteral("Line")};
const QStringList kVolumes{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
const QStringList kControls{QStringLiteral("Disabled"), QStringLiteral("Always"), QStringLiteral("Night"),
                            QStringLiteral("Delay")};
constexpr int kLinesPerColumn = 16;

// A stored choice selects that index when the box offers it; anything else leaves the box
// and goes back as it was held.
void selectIndex(UnshownValues& unshown, QComboBox* box, const FieldReader& in, const QString& field, int offset = 0) {
  const std::optional<int> value = in.byteAt(field, 0);
  if (!value) return;
  // The offset turns a stored code into a list index: volume code 3 with offset 1 selects index 2,
  // "High".
  unshown.select(box, *value - offset, in.hex(field).value_or(QString()));
}

}  // namespace

// Program 1311 is registered beside the page's own two because its numbering decides which
// extension is shown for the stored port; this page does not write it.
SysOptionsRingOverPage::SysOptionsRingOverPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1311"));
  addProgNum(QStringLiteral("1531"));
  addProgNum(QStringLiteral("1532"));
}

void SysOptionsRingOverPage::buildControls() {
  // Only the system type "ZVK-80/160" gets 64 lines; other types, and a page without an app, get
  // 16. Loading and saving use the same count, so it must be set before the boxes are made.
  m_lines = app() && app()->getSystemType() == QLatin1String("ZVK-80/160") ? 64 : 16;
  auto combo = [this](QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(box, this);
    return box;
  };
  auto* ring = new QGroupBox(QStringLiteral(" Ring Over Page (1531) "), this);
  auto* rGrid = new QGridLayout(ring);
  m_doorChime = new QCheckBox(QStringLiteral("Door Chime Over Page"), ring);
  m_doorChime->setObjectName(QStringLiteral("DoorChime"));
  if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(m_doorChime, this);
  m_ringType = combo(ring, "RingType", kRingTypes);
  m_volume = combo(ring, "RingVolume", kVolumes);
  m_gain = combo(ring, "PageGain", sysoptions::gainTexts());
  // Index 12 is "0 dB", so the gain starts neutral instead of at the first entry, "-12 dB".
  m_gain->setCurrentIndex(12);
  m_extension = new QLineEdit(QStringLiteral("300"), ring);
  m_extension->setObjectName(QStringLiteral("Extension"));
  // The pattern also matches an empty text, which portOfExtension turns into "FFFF", no station.
  installFieldRule(m_extension,
                   new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                          QStringLiteral("Extension ")),
                                                m_extension, {QStringLiteral("1311")}, 0, 999,
                                                stationMapping()));
  if (undoMediator()) undoMediator()->registerDocument(m_extension, this);
  connect(m_ringType, &QComboBox::currentIndexChanged, this, &SysOptionsRingOverPage::ringTypeChanged);
  rGrid->addWidget(m_doorChime, 0, 0, 1, 2);
  const std::pair<const char*, QWidget*> rows[] = {{"Page Ring Type  ", m_ringType},
                                                   {"Page Ring Volume  ", m_volume},
                                                   {"External Page Gain  ", m_gain},
                                                   {"Extension  ", m_extension}};
  int r = 1;
  for (const auto& [label, widget] : rows) {
    rGrid->addWidget(new QLabel(QLatin1String(label), ring), r, 0);
    rGrid->addWidget(widget, r++, 1);
  }
  rGrid->setColumnStretch(2, 1);
  boxLayout()->addWidget(ring);

  auto* control = new QGroupBox(QStringLiteral(" Ring Control (1532) "), this);
  auto* cGrid = new QGridLayout(control);
  m_lineBoxes.clear();
  // Rounds up, so a partly filled column still gets its headings: 16 lines give 31 / 16 = 1 pair
  // and 64 lines give 79 / 16 = 4.
  const int pairs = (m_lines + kLinesPerColumn - 1) / kLinesPerColumn;
  for (int c = 0; c < pairs; ++c) {
    cGrid->addWidget(new QLabel(QStringLiteral("Line"), control), 0, c * 2);
    cGrid->addWidget(new QLabel(QStringLiteral("Ring Control"), control), 0, c * 2 + 1);
  }
  for (int line = 1; line <= m_lines; ++line) {
    const int c = (line - 1) / kLinesPerColumn, row = (line - 1) % kLinesPerColumn + 1;
    QComboBox* box = combo(control, "", kControls);
    box->setObjectName(QStringLiteral("Line%1").arg(line));
    cGrid->addWidget(new QLabel(QString::number(line), control), row, c * 2);
    cGrid->addWidget(box, row, c * 2 + 1);
    m_lineBoxes << box;
  }
  m_disableAll = new QPushButton(QStringLiteral("Disable All"), control);
  m_disableAll->setObjectName(QStringLiteral("DisableAll"));
  connect(m_disableAll, &QPushButton::clicked, this, &SysOptionsRingOverPage::disableAll);
  cGrid->addWidget(m_disableAll, kLinesPerColumn + 1, 0, 1, 2);
  cGrid->setColumnStretch(pairs * 2, 1);
  boxLayout()->addWidget(control);
  boxLayout()->addStretch(1);

  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : std::initializer_list<QWidget*>{m_doorChime, m_ringType, m_volume, m_gain, m_extension})
    policy->addComponent(w);
  for (QComboBox* box : std::as_const(m_lineBoxes)) policy->addComponent(box);
  policy->addComponent(m_disableAll);
  // The ring type starts at "None" without a signal reaching the slot, so the extension field has
  // to be disabled here by hand.
  ringTypeChanged();
}

// The null m_ringType is what loadValues and enableProgControls test to ignore calls while no
// controls exist. Dropping m_port also stops a later 1311 item from showing an old port.
void SysOptionsRingOverPage::clearPage() {
  m_port.clear();
  m_lines = 64;
  m_lineBoxes.clear();
  m_doorChime = nullptr;
  m_ringType = m_volume = m_gain = nullptr;
  m_extension = nullptr;
  m_disableAll = nullptr;
  ZVKPage::clearPage();
}

void SysOptionsRingOverPage::ringTypeChanged() {
  // A disabled ring type disables the extension too, so switching off program 1531 reaches this
  // field although enableProgControls does not set it directly.
  m_extension->setEnabled(m_ringType->isEnabled() && m_ringType->currentText() == QLatin1String("Station"));
}

void SysOptionsRingOverPage::disableAll() {
  // Each change is an edit as if chosen by hand: undoable, and it marks the page modified.
  // A code a box could not show is disabled too, though the box already shows "Disabled".
  bool replacedKept = false;
  for (QComboBox* box : std::as_const(m_lineBoxes)) {
    if (unshown().isKept(box)) {
      unshown().forget(box);
      replacedKept = true;
    }
    if (box->currentIndex() == 0) continue;
    box->setCurrentIndex(0);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is raised
    // by hand to make the change count as one.
    emit box->activated(0);
  }
  // A box that already stood at index 0 sends no signal, so dropping its kept code would otherwise
  // leave the page unmodified and the change unsaved.
  if (replacedKept && !isModified()) setModified(true);
}

void SysOptionsRingOverPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!m_ringType) return;
  if (progNumber == QLatin1String("1531")) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_ringType, m_volume, m_doorChime, m_gain}) w->setEnabled(enable);
    ringTypeChanged();
  } else if (progNumber == QLatin1String("1532")) {
    for (QComboBox* box : std::as_const(m_lineBoxes)) box->setEnabled(enable);
  }
}

void SysOptionsRingOverPage::showPort() {
  sysoptions::showPort(m_extension, stationMappingTable(), m_port, unshown(), "SysOptionsRingOverPage");
}

void SysOptionsRingOverPage::loadValues(const ZVKProgItemPtr& item) {
  // An item that arrives while the user has unsaved edits is ignored, so it cannot overwrite them.
  if (!item || isModified() || !m_ringType) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1311")) {
    // New numbering can give the same port another extension, so the port is translated again.
    // Without a loaded port the field keeps its text.
    if (!m_port.isEmpty()) showPort();
  } else if (prog == QLatin1String("1531")) {
    ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("FFFF"));
    // Entry "FFFF" is preferred, and "0000" is read when the item has no such entry.
    const FieldReader in(entry ? entry : item->getProgEntry(QStringLiteral("0000")), prog);
    if (in.hasEntry()) {
      in.expect(logger(), 5);
      selectIndex(unshown(), m_ringType, in, QStringLiteral("01"));
      if (const std::optional<QString> port = in.hex(QStringLiteral("02"))) {
        m_port = *port;
        showPort();
      }
      // Volume codes count from 1, so code 1 is "Low" and code 3 is "High". Code 0 is logged and
      // becomes index -1, which the box does not offer; a missing field gives -1 and is not
      // logged.
      const int volume = in.byteAt(QStringLiteral("03"), 0).value_or(-1);
      if (volume == 0) LOG4CXX_ERROR(logger(), "Ring Vol from ZVK is invalid = index:  " << volume);
      selectIndex(unshown(), m_volume, in, QStringLiteral("03"), 1);
      if (const std::optional<QString> chime = in.hex(QStringLiteral("04"))) unshown().check(m_doorChime, *chime);
      selectIndex(unshown(), m_gain, in, QStringLiteral("05"));
    }
  } else if (prog == QLatin1String("1532")) {
    const FieldReader in = recordFields(item);
    if (in.hasEntry()) {
      in.expect(logger(), m_lines);
      for (int line = 1; line <= m_lines; ++line) {
        const std::optional<int> value = in.byteAt(ZVKMsg::int2hex2(line), 0);
        if (!value) continue;
        LOG4CXX_DEBUG(logger(), "RingControl " << line << ": " << line - 1 << " " << *value);
        selectIndex(unshown(), m_lineBoxes[line - 1], in, ZVKMsg::int2hex2(line));
      }
    }
  }
  // Filling the controls is not a user edit, so undo must not step back to the values from before
  // the load.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

bool SysOptionsRingOverPage::saveValues() {
  if (!wantsSave()) return true;
  // Only the extension counts, and only while the ring type uses it; the base check would
  // also refuse for a disabled field.
  if (m_extension->isEnabled() && !verifyFields()) return false;
  PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSOPTIONS));
  writeValues(fragment);
  return commitFragment(fragment);
}

void SysOptionsRingOverPage::writeValues(PageFragment& fragment) {
  const StationMappingTable* table = stationMappingTable();
  // The offset of 1 for the volume reverses the one used in loading, so "Low" at index 0 is
  // written as 01. A port that could not be named is written as it was held; otherwise the typed
  // extension is looked up.
  writeRecord(fragment, QStringLiteral("1531"))
      .hex(QStringLiteral("01"), unshown().choiceOr(m_ringType))
      .hex(QStringLiteral("02"), unshown().storedOr(m_extension, sysoptions::portOfExtension(table, m_extension->text())))
      .hex(QStringLiteral("03"), unshown().choiceOr(m_volume, 1))
      .hex(QStringLiteral("04"), unshown().flagOr(m_doorChime))
      .hex(QStringLiteral("05"), unshown().choiceOr(m_gain));
  FieldWriter lines = writeRecord(fragment, QStringLiteral("1532"));
  for (int line = 1; line <= m_lines; ++line)
    lines.hex(ZVKMsg::int2hex2(line), unshown().choiceOr(m_lineBoxes[line - 1]));
}

void SysOptionsRingOverPage::loadDefaults() {
  // loadValues returns early on a modified page, so the flag has to be cleared before the defaults
  // are imported.
  setModified(false);
  if (importDefaults({QStringLiteral("1531"), QStringLiteral("1532")}))
    LOG4CXX_DEBUG(logger(), "Default values loaded on SysOptionsRingOverPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on SysOptionsRingOverPage");
}

}  // namespace zvk
