/*
 * Fills a table with one row per SIP station from three program items and writes one of them back.
 * loadValues takes the items one at a time: 1221 sets the Station column, 1222 goes to loadStatus
 * for the registration and address columns, and 1311 refreshes the names of rows that have a port.
 * A change in the Station column comes in through rowTypeChanged, which has showPortNames look up
 * the extension and name. Only the Station column can be edited, and writeValues saves nothing
 * else.
 */
#include "view/panes/sys/slots/SysSlotsVoIPPage.h"

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/sys/voip/SysVoIPAddress.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsVoIPPage")

namespace {
const QString kNames = QStringLiteral("1311");
const QString kPorts = QStringLiteral("1221");
const QString kStatus = QStringLiteral("1222");
// The values serve as column indexes, so their order must match both the nine strings of each row
// and the headings in buildControls.
enum Col { Port, Station, Ext, Name, Registered, Ip, Remote, RemoteLan, Mac };

// A stored address as dotted decimal; "" for none (missing, short or all zero).
QString addressOf(const FieldReader& in, const char* field) {
  const std::optional<QByteArray> address = in.bytes(QLatin1String(field));
  if (!address || address->size() != 4 || *address == QByteArray(4, '\0')) return {};
  return voipaddress::fromBytes(*address);
}
}  // namespace

SysSlotsVoIPPage::SysSlotsVoIPPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysSlotsSipTablePage(area, tabSet) {
  for (const QString& prog : {kNames, kPorts, kStatus}) addProgNum(prog);
}

void SysSlotsVoIPPage::buildControls() {
  QVector<UndoableTableModel::Row> rows;
  // Row index r stands for station r + 1; the first column shows the station number and is never
  // loaded or saved.
  for (int n = 1; n <= kStations; ++n) rows.append({QString::number(n), "", "", "", "", "", "", "", ""});
  buildTable(QStringLiteral(" Assignment (1221/1222) "), 495,
             {{"Port", 40}, {"Station", 64}, {"User/ Ext", 64}, {"Name", 130}, {"Registered", 70},
              {"IP Address", 100}, {"Remote", 64}, {"Remote LAN IP", 100}, {"MAC Address", 120}},
             rows);
  // Row -1 addresses every row, so this opens the whole Station column.
  model()->enableCellEditing(-1, Station, true);
  table()->setColumnEditor(Port, new TextFieldRenderer(table()));
  // Each row gets an editor of its own because the editor's label names the station it belongs to.
  auto* editors = new RowEditorModel;
  table()->addRowEditorModel(editors, QString::number(Station));
  // The editor model is deleted together with the table. The lambda holds the pointer by value and
  // so needs nothing from the page at that moment.
  connect(table(), &QObject::destroyed, [editors]() { delete editors; });
  // Emptied first so that index n - 1 is the editor of row n - 1 even when the controls are built
  // again.
  m_portEditors.clear();
  for (int n = 1; n <= kStations; ++n) {
    auto* editor = new StationPortCellEditor(0, 3, QStringLiteral("[0-9]*"),
                                             QStringLiteral("Port %1 in IP Stations").arg(n), this, 1, 128,
                                             slotsSet(), this, table());
    editors->addEditorForRow(n - 1, editor);
    m_portEditors << editor;
  }
  for (int c = Ext; c <= Mac; ++c) table()->setColumnEditor(c, new TextFieldRenderer(table()));
}

// Refreshes the two cells derived from the row's port. Cells count ports from 1 while the mapping
// and the 1311 entries count from 0, so port "5" is looked up as 4 in both.
void SysSlotsVoIPPage::showPortNames(int row) {
  const QString port = cell(row, Station);
  if (port.isEmpty()) {
    setCell(row, Ext, QString());
    setCell(row, Name, QString());
    return;
  }
  const int p = port.toInt();
  StationMappingTable* mapping = stationMappingTable();
  // No mapping table and a port the mapping doesn't know end alike: an error is logged and the
  // extension is left blank.
  const std::optional<QString> ext =
      mapping ? mapping->getExtByIntegerLogicalPort(QString::number(p - 1), {kNames}) : std::nullopt;
  if (!ext) LOG4CXX_ERROR(logger(), "port not found");
  setCell(row, Ext, ext.value_or(QString()));
  ZVKProgItemPtr names = app() ? app()->getProgItem(kNames) : nullptr;
  const FieldReader in(names, ZVKMsg::int2hex4(p - 1));
  in.expect(logger(), 2);
  setCell(row, Name, in.dataString(QStringLiteral("02")).value_or(QString()));
}

// Reacts to a changed cell. The Ext and Name writes made by showPortNames only lead to a repaint
// if they are reported here, so the refresh can't call itself again.
void SysSlotsVoIPPage::rowTypeChanged(int row, int column, const QString& /*value*/, int /*tableId*/) {
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (column == Port || !model()) return;
  if (column == Station) showPortNames(row);
  table()->viewport()->update();
}

// Copies the 1222 entries into the rows. Entries are keyed from 0 here, unlike the 1221 fields,
// which are keyed from 1. A row without an entry keeps what it shows.
void SysSlotsVoIPPage::loadStatus(const ZVKProgItemPtr& item) {
  for (int r = 0; r < kStations; ++r) {
    const FieldReader in(item, ZVKMsg::int2hex4(r));
    if (!in.hasEntry()) continue;
    in.expect(logger(), 3);
    const QString macText = in.dataString(QStringLiteral("01")).value_or(QString());
    QString mac;
    // Twelve digits are split into pairs, "001122AABBCC" giving "00:11:22:AA:BB:CC". Any other
    // length, or all zeros, leaves the cell blank.
    if (macText.size() == 12 && macText != QLatin1String("000000000000")) {
      QStringList pairs;
      for (int i = 0; i < 12; i += 2) pairs << macText.mid(i, 2);
      mac = pairs.join(':');
    }
    const QString ip = addressOf(in, "02");
    QString remote, remoteLan;
    if (!ip.isEmpty()) {
      LOG4CXX_DEBUG(logger(), "IPAddress: " << ip);
      // With an address, "***" stays when field 05 is missing, a single zero byte blanks the cell
      // and any other content gives "Yes". Without an address the cell is blank.
      remote = QStringLiteral("***");
      if (const auto lan = in.bytes(QStringLiteral("05")))
        remote = *lan == QByteArray(1, '\0') ? QString() : QStringLiteral("Yes");
      // A remote station whose field 06 holds no usable address shows "Unavailable"; when the
      // field is absent the cell stays blank.
      if (remote == QLatin1String("Yes") && in.has(QStringLiteral("06"))) {
        remoteLan = addressOf(in, "06");
        if (remoteLan.isEmpty()) remoteLan = QStringLiteral("Unavailable");
        else LOG4CXX_DEBUG(logger(), "remoteLANIPAddress: " << remoteLan);
      }
    }
    const std::optional<QByteArray> registration = in.bytes(QStringLiteral("03"));
    setCell(r, Mac, mac);
    setCell(r, Ip, ip);
    // Blank when field 03 is missing or is the single byte ff, "Yes" for any other content.
    setCell(r, Registered,
            registration && *registration != QByteArray(1, '\xff') ? QStringLiteral("Yes") : QString());
    setCell(r, Remote, remote);
    setCell(r, RemoteLan, remoteLan);
  }
}

// Ignores data while the page has unsaved changes, so an arriving item can't overwrite them. Names
// that come after the ports are filled in by the 1311 branch.
void SysSlotsVoIPPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !model()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kNames) {
    for (int r = 0; r < kStations; ++r)
      if (!cell(r, Station).isEmpty()) showPortNames(r);
  } else if (prog == kPorts) {
    const FieldReader in = recordFields(item);
    if (!in.hasEntry()) return;
    in.expect(logger(), kStations);
    QMap<int, QString> ports;
    for (int r = 0; r < kStations; ++r) {
      const qint64 v = in.number(ZVKMsg::int2hex2(r + 1)).value_or(-1);
      // A missing number leaves the row out of the map, whereas 0 and 0xffff put an empty text in
      // it, meaning no port.
      if (v < 0) continue;
      ports.insert(r, v == 0 || v == 0xffff ? QString() : QString::number(v));
    }
    loadPorts(Station, ports, m_portEditors);
  } else if (prog == kStatus) {
    loadStatus(item);
  }
}

// An empty cell converts to 0, which loadValues shows as empty again. A port loaded as 0xffff and
// left alone is therefore written as 0.
void SysSlotsVoIPPage::writeValues(PageFragment& out) {
  FieldWriter w = writeRecord(out, kPorts);
  for (int r = 0; r < kStations; ++r) w.number(ZVKMsg::int2hex2(r + 1), cell(r, Station).toInt());
}

// Only 1221 decides whether the Station column can be edited; the other items just cause a
// repaint.
void SysSlotsVoIPPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!model()) return;
  if (progNumber == kPorts) model()->enableCellEditing(-1, Station, enable);
  table()->viewport()->update();
}

// The editor pointers are dropped first, so the list holds none by the time the base class clears
// the page.
void SysSlotsVoIPPage::clearPage() {
  m_portEditors.clear();
  SysSlotsSipTablePage::clearPage();
}

}  // namespace zvk
