/*
 * Shows one table row for each SIP line and keeps it in step with six programs, of which 1231 and
 * 1232 are written back. loadValues takes one program at a time, so each refresh method fetches
 * its own program from the application and changes nothing when that is not there. User names and
 * passwords live in m_users and m_passwords, since their cells are blank while the provider does
 * not register per line. Typed text must therefore be copied back by keepTypedCredentials before
 * the cells are refreshed or the page is written.
 */
#include "view/panes/sys/slots/SysSlotsIPLinesPage.h"

#include <QItemSelectionModel>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/voip/SysChoiceCellEditors.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsIPLinesPage")

namespace {
const QString kPorts = QStringLiteral("1231");
const QString kLines = QStringLiteral("1232");
const QString kRegistered = QStringLiteral("1233");
const QString kLineNames = QStringLiteral("1313");
const QString kProviders = QStringLiteral("1831");
const QString kModes = QStringLiteral("1832");
// The position in this list is the provider code stored in 1232: 0 is None, and 1 and 2 stand for
// entries 0000 and 0001 of 1831 and 1832.
const QStringList kProviderChoices{"None", "1", "2"};
// The order must match the headings and row values given to buildTable, because these numbers
// address the cells.
enum Col { Number, Line, Name, Phone, Registered, Provider, Fax, Description, User, Password };
constexpr qint64 kPerLineMode = 2;

}  // namespace

SysSlotsIPLinesPage::SysSlotsIPLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysSlotsSipTablePage(area, tabSet) {
  for (const QString& prog : {kPorts, kLines, kRegistered, kLineNames, kProviders, kModes}) addProgNum(prog);
}

bool SysSlotsIPLinesPage::bigSystem() const {
  return m_systemType.compare(QLatin1String("ZVK-80/160"), Qt::CaseInsensitive) == 0;
}

void SysSlotsIPLinesPage::buildControls() {
  // bigSystem compares m_systemType, so the type has to be read before it is asked; with an empty
  // type the page counts as the small system with 8 lines.
  m_systemType = app() ? app()->getSystemType() : QString();
  m_lines = bigSystem() ? 16 : 8;
  m_users = QStringList(m_lines, QString());
  m_passwords = QStringList(m_lines, QString());
  m_perLine = QList<bool>(m_lines, false);
  QVector<UndoableTableModel::Row> rows;
  for (int n = 1; n <= m_lines; ++n) rows.append({QString::number(n), "", "", "", "", "None", "false", "", "", ""});
  buildTable(QStringLiteral(" IP Line Assignment (1231/1232/1233) "), bigSystem() ? 427 : 243,
             {{" ", 25}, {"Line", 30}, {"Name", 130}, {"Phone Number", 130}, {"Registered", 64}, {"Provider", 52},
              {"Fax/Data", 56}, {"Description", 140}, {"Username", 70}, {"Password", 70}},
             rows);
  // User and Password are left out here because refreshCredentials opens them row by row.
  for (int c : {Line, Provider, Fax}) model()->enableCellEditing(-1, c, true);
  for (int c : {Number, Name, Phone, Registered, Description}) table()->setColumnEditor(c, new TextFieldRenderer(table()));
  auto* providers = new ChoiceCellEditor(kProviderChoices, table());
  connect(providers, &ChoiceCellEditor::chosen, this, [this]() { providerChosen(); });
  table()->setColumnEditor(Provider, providers);
  table()->setColumnEditor(Fax, new TickCellEditor(table()));
  const QString ascii = QStringLiteral("\\p{ASCII}*");
  table()->setColumnEditor(User, new TextFieldCellEditor(0, 24, ascii, QStringLiteral("Username "), this, this, table()));
  table()->setColumnEditor(Password,
                           new MaskedPasswordCellEditor(0, 24, ascii, QStringLiteral("Password "), this, table()));
  auto* editors = new RowEditorModel;
  table()->addRowEditorModel(editors, QString::number(Line));
  // The page keeps no pointer to the row editor model, so it is deleted when the table goes.
  connect(table(), &QObject::destroyed, [editors]() { delete editors; });
  m_lineEditors.clear();
  for (int n = 1; n <= m_lines; ++n) {
    auto* editor = new LineIPLineCellEditor(0, 2, QStringLiteral("[0-9]*"), QStringLiteral("Port %1 in IP Lines").arg(n),
                                            this, 1, bigSystem() ? 64 : 16, slotsSet(), this, table());
    editors->addEditorForRow(n - 1, editor);
    m_lineEditors << editor;
  }
  connect(table()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this]() { refreshNames(); });
}

// ---------------------------------------------------------------- refreshes

void SysSlotsIPLinesPage::refreshNames() {
  // Ports count from 1 and the entries of 1313 from 0, in hex: port 17 reads entry 0010. A row
  // without a port is blanked, while a port whose entry is absent keeps the texts it showed.
  ZVKProgItemPtr names = app() ? app()->getProgItem(kLineNames) : nullptr;
  if (!names || !model()) return;
  for (int r = 0; r < m_lines; ++r) {
    const QString port = cell(r, Line);
    if (port.isEmpty()) {
      setCell(r, Name, QString());
      setCell(r, Phone, QString());
      continue;
    }
    const FieldReader in(names, ZVKMsg::int2hex4(port.toInt() - 1));
    if (!in.hasEntry()) continue;
    in.expect(logger(), 3);
    if (const auto name = in.dataString(QStringLiteral("02"))) setCell(r, Name, *name);
    if (const auto phone = in.dataString(QStringLiteral("03"))) setCell(r, Phone, *phone);
  }
}

void SysSlotsIPLinesPage::refreshDescriptions() {
  ZVKProgItemPtr providers = app() ? app()->getProgItem(kProviders) : nullptr;
  if (!providers || !model()) return;
  const QString names[2] = {
      FieldReader(providers, QStringLiteral("0000")).dataString(QStringLiteral("02")).value_or(QString()),
      FieldReader(providers, QStringLiteral("0001")).dataString(QStringLiteral("02")).value_or(QString())};
  for (int r = 0; r < m_lines; ++r) {
    const QString provider = cell(r, Provider);
    if (provider.isEmpty()) continue;
    const int index = kProviderChoices.indexOf(provider);
    // Provider "1" has index 1 and takes names[0], read from entry 0000; None has index 0 and
    // blanks the description.
    setCell(r, Description, index >= 1 ? names[index - 1] : QString());
  }
}

void SysSlotsIPLinesPage::refreshCredentials() {
  ZVKProgItemPtr modes = app() ? app()->getProgItem(kModes) : nullptr;
  if (!modes || !model()) return;
  const FieldReader first(modes, QStringLiteral("0000"));
  const FieldReader second(modes, QStringLiteral("0001"));
  // Without both provider entries the modes are not known, so the cells and m_perLine stay as they
  // were.
  if (!first.hasEntry() || !second.hasEntry()) return;
  const bool perLine[2] = {first.number(QStringLiteral("02")) == kPerLineMode,
                           second.number(QStringLiteral("02")) == kPerLineMode};
  for (int r = 0; r < m_lines; ++r) {
    const int index = kProviderChoices.indexOf(cell(r, Provider));
    m_perLine[r] = index >= 1 && perLine[index - 1];
    // The stored texts stay in m_users and m_passwords when a row is blanked, so choosing a
    // per-line provider again brings them back.
    setCell(r, User, m_perLine[r] ? m_users[r] : QString());
    setCell(r, Password, m_perLine[r] ? m_passwords[r] : QString());
    model()->enableCellEditing(r, User, m_perLine[r]);
    model()->enableCellEditing(r, Password, m_perLine[r]);
  }
  table()->viewport()->update();
}

void SysSlotsIPLinesPage::refreshRegistration() {
  ZVKProgItemPtr states = app() ? app()->getProgItem(kRegistered) : nullptr;
  if (!states || !model()) return;
  for (int r = 0; r < m_lines; ++r) {
    const FieldReader in(states, ZVKMsg::int2hex4(r));
    if (!in.hasEntry()) continue;
    in.expect(logger(), 1);
    // A line set to None shows as unregistered even when 1233 still reports 1 for it.
    const bool registered = in.number(QStringLiteral("01")) == 1 && cell(r, Provider) != QLatin1String("None");
    setCell(r, Registered, registered ? QStringLiteral("Yes") : QString());
  }
}

void SysSlotsIPLinesPage::keepTypedCredentials() {
  for (int r = 0; r < m_lines; ++r) {
    // Rows that are not per line show blanks; copying those would wipe the stored user name and
    // password.
    if (!m_perLine[r]) continue;
    m_users[r] = cell(r, User);
    m_passwords[r] = cell(r, Password);
  }
}

void SysSlotsIPLinesPage::providerChosen() {
  // Must come first: m_perLine still describes the old provider here, and refreshCredentials would
  // overwrite what was typed with the stored texts.
  keepTypedCredentials();
  refreshDescriptions();
  refreshCredentials();
  refreshNames();
  refreshRegistration();
}

// ---------------------------------------------------------------- loading and saving

void SysSlotsIPLinesPage::loadValues(const ZVKProgItemPtr& item) {
  // A modified page ignores the load, so the user's unsaved edits are not overwritten.
  if (!item || isModified() || !model()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kLineNames) {
    refreshNames();
  } else if (prog == kPorts) {
    const FieldReader in = recordFields(item);
    if (!in.hasEntry()) return;
    QMap<int, QString> ports;
    for (int r = 0; r < m_lines; ++r) {
      const qint64 v = in.number(ZVKMsg::int2hex2(r + 1)).value_or(-1);
      // A stored 0 means no port and becomes an empty cell text; a missing field is left out of
      // the map.
      if (v >= 0) ports.insert(r, v == 0 ? QString() : QString::number(v));
    }
    loadPorts(Line, ports, m_lineEditors);
    refreshNames();
  } else if (prog == kLines) {
    for (int r = 0; r < m_lines; ++r) {
      const FieldReader in(item, ZVKMsg::int2hex4(r));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 4);
      const qint64 provider = in.number(QStringLiteral("01")).value_or(-1);
      if (provider >= 0 && provider <= 2) setCell(r, Provider, kProviderChoices[static_cast<int>(provider)]);
      // A provider past the list leaves the cell as it was and goes back as it was held.
      m_cells.noteWritten(r, Provider, in.hex(QStringLiteral("01")).value_or(QString()), providerHex(r),
                          cell(r, Provider));
      // The user name and password go to the row's record and cells, never to a log.
      if (const auto user = in.dataString(QStringLiteral("02"))) setCell(r, User, m_users[r] = *user);
      if (const auto password = in.dataString(QStringLiteral("03"))) setCell(r, Password, m_passwords[r] = *password);
      const qint64 fax = in.number(QStringLiteral("04")).value_or(-1);
      if (fax == 0 || fax == 1) setCell(r, Fax, fax == 1 ? "true" : "false");
      // A flag other than 00 and 01 shows unticked and goes back as it was held.
      if (fax > 1) setCell(r, Fax, QStringLiteral("false"));
      m_cells.noteWritten(r, Fax, in.hex(QStringLiteral("04")).value_or(QString()), faxHex(r), cell(r, Fax));
    }
    // refreshCredentials has to run after the rows are filled, since the loop puts the stored user
    // name and password in the cells whatever the mode is. Registration is refreshed too because
    // it depends on the provider cell.
    refreshDescriptions();
    refreshCredentials();
    refreshRegistration();
  } else if (prog == kRegistered) {
    refreshRegistration();
  } else if (prog == kProviders) {
    refreshDescriptions();
  } else if (prog == kModes) {
    refreshCredentials();
  }
}

void SysSlotsIPLinesPage::writeValues(PageFragment& out) {
  // Both programs keep two-digit length texts, the counts of entries and fields too.
  const QString count = ZVKMsg::int2hex2(m_lines);
  // The counts are hex: 16 lines give "10" and 8 lines give "08".
  out.item(kPorts, QStringLiteral("01")).entry(QStringLiteral("0000"), count);
  FieldWriter ports(out, kPorts, LengthText::TwoDigitsLower);
  // An empty cell converts to 0, which loadValues reads back as no port.
  for (int r = 0; r < m_lines; ++r) ports.number(ZVKMsg::int2hex2(r + 1), cell(r, Line).toInt());
  keepTypedCredentials();
  out.item(kLines, count);
  FieldWriter lines(out, kLines, LengthText::TwoDigitsLower);
  for (int r = 0; r < m_lines; ++r) {
    out.entry(ZVKMsg::int2hex4(r), QStringLiteral("04"));
    lines.hex(QStringLiteral("01"), m_cells.storedOr(r, Provider, cell(r, Provider), providerHex(r)))
        .text(QStringLiteral("02"), m_users[r])
        .text(QStringLiteral("03"), m_passwords[r])
        .hex(QStringLiteral("04"), m_cells.storedOr(r, Fax, cell(r, Fax), faxHex(r)));
  }
}

QString SysSlotsIPLinesPage::providerHex(int row) const {
  // A text that is not in the list gives index -1, which is raised to 0 and written as None.
  return ZVKMsg::int2hex2(std::max(0, int(kProviderChoices.indexOf(cell(row, Provider)))));
}

QString SysSlotsIPLinesPage::faxHex(int row) const {
  return ZVKMsg::int2hex2(cell(row, Fax).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void SysSlotsIPLinesPage::clearPage() {
  // The list holds plain pointers to editors created with the table as parent, so it is emptied
  // before the base class clears the page.
  m_lineEditors.clear();
  m_cells.clear();
  SysSlotsSipTablePage::clearPage();
}

}  // namespace zvk
