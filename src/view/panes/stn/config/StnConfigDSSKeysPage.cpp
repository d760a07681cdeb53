/*
 * Turns typed extensions into stored key ports and back. A click reaches keyPressed, which looks
 * up the logical port behind the extension, puts it in m_keys and steps the field on. m_keys holds
 * what will be saved, and the grid is a copy of it drawn by showKey, so a change has to reach the
 * list first. loadValues works by program: 2123 fills the keys, and 1311 refreshes the extensions
 * shown for ports already known. The controls must be built before an item can be taken in.
 */
#include "view/panes/stn/config/StnConfigDSSKeysPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigDSSKeysPage")

namespace {
const QString k1311 = QStringLiteral("1311");
const QString kKeys = QStringLiteral("2123");
const QString kUndefined = QStringLiteral("Undefined");
}  // namespace

StnConfigDSSKeysPage::StnConfigDSSKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnKeyPage(kKeys, KEYS, area, tabSet) {
  // 2123 stores ports, so the numbering of 1311 is needed to show extensions. If 1311 arrives
  // after 2123, loadValues redraws the keys already read.
  addProgNum(k1311);
  addProgNum(STATION_TYPE);
  addProgNum(kKeys);
}


void StnConfigDSSKeysPage::buildControls() {
  // Sized before any key is used, because keys are reached by number - 1 without a further length
  // check.
  m_keys = QList<Key>(KEYS);
  auto* frame = new QGroupBox(QStringLiteral(" BLF Assignment (2123) "), this);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Extension "), frame);
  m_extension = new QLineEdit(frame);
  m_extension->setObjectName(QStringLiteral("Extension"));
  m_extension->setFixedSize(40, 22);
  label->setBuddy(m_extension);
  installFieldRule(m_extension, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                       QStringLiteral(" numeric characters"),
                                                                       QStringLiteral("Extension ")),
                                                             m_extension, {k1311}, 0, 999,
                                                             configArea()->getStationMapping()));
  if (undoMediator()) undoMediator()->registerDocument(m_extension, this);
  row->addWidget(label);
  row->addWidget(m_extension);
  row->addStretch();
  column->addLayout(row);
  setGrid(new StnKeyGrid(KEYS, StnKeyGrid::Face::Rows, 6, kUndefined, frame, [this](int n) { keyPressed(n); }));
  column->addWidget(keyGrid());
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();
  PageTraversalPolicy* policy = newPolicy();
  policy->addComponent(m_extension);
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(keyGrid()->key(n)->getKeyBtn());
}

// ---------------------------------------------------------------- keys

std::optional<QString> StnConfigDSSKeysPage::extensionOf(int port) const {
  // Gives nothing when the table or the port's record is missing, and an empty string when the
  // station is there but its extension is negative. A key shows "Undefined" in both cases; for the
  // extension field just the first is logged.
  StationMappingTable* table = stationMappingTable();
  const auto record = table ? table->getStationMappingByLogicalPortProgItem(port, k1311) : std::nullopt;
  if (!record) return std::nullopt;
  return record->getStationExt() < 0 ? QString() : QString::number(record->getStationExt());
}

// Gives key number (1 to 24) the station in the field, or unassigns it when the field is empty. If
// extension 105 belongs to port 4, the key becomes port 4 with text 105, and the field moves on
// for the next click.
void StnConfigDSSKeysPage::keyPressed(int number) {
  if (number < 1 || number > KEYS) return;
  LOG4CXX_DEBUG(logger(), "Key: " << number << " pressed");
  Key key;
  const QString text = m_extension->text();
  if (text.isEmpty()) {
    key.text = kUndefined;
  } else {
    StationMappingTable* table = stationMappingTable();
    // The key keeps the port of the station it is given now.
    if (const auto record = table ? table->getStationMappingByExtProgItem(text.toInt(), k1311) : std::nullopt) {
      key.port = record->getLogicalPort();
      key.text = text;
    } else {
      LOG4CXX_ERROR(logger(), "Invalid extension: " << text << " no port");
    }
    setNextExtension();
  }
  // The whole Key is replaced, so digits kept from an unreadable stored value are dropped once the
  // user assigns or clears the key.
  m_keys[number - 1] = key;
  showKey(number);
  // From here on loadValues ignores incoming items, which keeps them from overwriting the user's
  // keys.
  setModified(true);
}

// Moves the field to the station after the current one. Without a table or a next station it
// returns false and leaves the field as it is.
bool StnConfigDSSKeysPage::setNextExtension() {
  StationMappingTable* table = stationMappingTable();
  if (!table) return false;
  const QString text = m_extension->text();
  // An empty field counts as -1, which lies below any real extension, so the search starts from
  // the beginning.
  const int current = text.isEmpty() ? -1 : text.toInt();
  const auto next =
      table->getNextStationByExtProgItem(current, table->getExtMin(k1311), 0, table->getExtMax(k1311), k1311);
  if (!next) return false;
  // The port is remembered beside the text so that a later 1311 item can show this station's new
  // extension.
  m_fieldPort = next->getLogicalPort();
  m_extension->setText(next->getStationExt() < 0 ? QString() : QString::number(next->getStationExt()));
  return true;
}

void StnConfigDSSKeysPage::showKey(int number) {
  const Key& key = m_keys.at(number - 1);
  keyGrid()->setKeyText(number, key.text);
  keyGrid()->key(number)->setDataStr(key.text);
  keyGrid()->key(number)->setLogicalPort(key.port);
}

// ---------------------------------------------------------------- loading and saving

void StnConfigDSSKeysPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !keyGrid()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == k1311) {
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable()) table->updateStationMappings(item);
    // -1 means the field has not been stepped to a station yet, so its text is left alone.
    if (m_fieldPort != -1) {
      const auto ext = extensionOf(m_fieldPort);
      if (!ext) LOG4CXX_ERROR(logger(), "port not found");
      m_extension->setText(ext.value_or(QString()));
    }
    for (int n = 1; n <= KEYS; ++n) {
      Key& key = m_keys[n - 1];
      // Unassigned keys have no port to look up, and unreadable ones must go on showing
      // "Undefined". For the others the text changes but the port stays: a station on port 4
      // renumbered from 105 to 205 shows 205 and is still saved as port 4.
      if (key.port < 0 || !key.keptHex.isEmpty()) continue;
      const auto ext = extensionOf(key.port);
      key.text = ext && !ext->isEmpty() ? *ext : kUndefined;
      showKey(n);
    }
  } else if (prog == STATION_TYPE) {
    loadStationType(recordFields(item));
  } else if (const FieldReader in = recordFields(item); in.hasEntry() && prog == kKeys) {
    in.expect(logger(), KEYS);
    for (int n = 1; n <= KEYS; ++n) {
      const QString field = ZVKMsg::int2hex2(n);
      const QString hex = in.hex(field).value_or(QString());
      // A field without data leaves the key as it was instead of unassigning it.
      if (hex.isEmpty()) continue;
      LOG4CXX_DEBUG(logger(), "Entry: " << entryNumber() << " field: " << field << " data: " << hex);
      Key key;
      bool ok = false;
      const int port = hex.toInt(&ok, 16);
      // A port is exactly four hex digits: "0010" is port 16, while "10" is too short and is kept
      // as stored.
      if (hex.size() != 4 || !ok) {
        // Each key is read on its own; what cannot be read is kept as stored.
        LOG4CXX_ERROR(logger(), "Key data not readable for key " << n << ": " << hex);
        key.text = kUndefined;
        key.keptHex = hex;
      } else if (hex.compare(QLatin1String("ffff"), Qt::CaseInsensitive) == 0) {
        // "ffff" also parses as a number (65535), so it has to be caught before the branch that
        // takes the digits as a port.
        key.text = kUndefined;
      } else {
        key.port = port;
        const auto ext = extensionOf(port);
        // A port without an extension shows "Undefined" but stays in the key, so saving does not
        // lose it.
        key.text = ext && !ext->isEmpty() ? *ext : kUndefined;
      }
      m_keys[n - 1] = key;
      showKey(n);
    }
  }
  showStationTypeKeys();
}

// Kept digits come first, then the port, then FFFF for an unassigned key. Kept digits may not be
// four long, which is why they go out through ownLength and not as a port.
void StnConfigDSSKeysPage::writeValues(PageFragment& out) {
  FieldWriter w = writeRecord(out, kKeys);
  for (int n = 1; n <= KEYS; ++n) {
    const Key& key = m_keys.at(n - 1);
    const QString field = ZVKMsg::int2hex2(n);
    if (!key.keptHex.isEmpty())
      w.ownLength(field, key.keptHex);
    else
      w.port(field, key.port >= 0 ? ZVKMsg::int2hex4(key.port) : QStringLiteral("FFFF"));
  }
}

void StnConfigDSSKeysPage::enableKeyControls(bool enable) { m_extension->setEnabled(enable); }

void StnConfigDSSKeysPage::clearPage() {
  // The list is left empty here; buildControls gives it its 24 entries again before the grid
  // exists.
  m_keys.clear();
  m_extension = nullptr;
  m_fieldPort = -1;
  StnKeyPage::clearPage();
}

}  // namespace zvk
