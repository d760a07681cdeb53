#include "view/panes/sys/slots/SysSlotsIPLinesPage.h"

#include <QItemSelectionModel>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/sys/slots/SysSlotsFieldValues.h"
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
const QStringList kProviderChoices{"None", "1", "2"};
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
  ZVKProgItemPtr names = app() ? app()->getProgItem(kLineNames) : nullptr;
  if (!names || !model()) return;
  for (int r = 0; r < m_lines; ++r) {
    const QString port = cell(r, Line);
    if (port.isEmpty()) {
      setCell(r, Name, QString());
      setCell(r, Phone, QString());
      continue;
    }
    ZVKProgEntryPtr entry = names->getProgEntry(ZVKMsg::int2hex4(port.toInt() - 1));
    if (!entry) continue;
    if (fieldvalues::fieldCount(entry) < 3) LOG4CXX_ERROR(logger(), "ProgItem 1313:  not enough data fields");
    if (entry->getDataField(QStringLiteral("02"))) setCell(r, Name, sipFieldText(entry, "02"));
    if (entry->getDataField(QStringLiteral("03"))) setCell(r, Phone, sipFieldText(entry, "03"));
  }
}

void SysSlotsIPLinesPage::refreshDescriptions() {
  ZVKProgItemPtr providers = app() ? app()->getProgItem(kProviders) : nullptr;
  if (!providers || !model()) return;
  const QString names[2] = {sipFieldText(providers->getProgEntry(QStringLiteral("0000")), "02"),
                            sipFieldText(providers->getProgEntry(QStringLiteral("0001")), "02")};
  for (int r = 0; r < m_lines; ++r) {
    const QString provider = cell(r, Provider);
    if (provider.isEmpty()) continue;
    const int index = kProviderChoices.indexOf(provider);
    setCell(r, Description, index >= 1 ? names[index - 1] : QString());
  }
}

void SysSlotsIPLinesPage::refreshCredentials() {
  ZVKProgItemPtr modes = app() ? app()->getProgItem(kModes) : nullptr;
  if (!modes || !model()) return;
  ZVKProgEntryPtr first = modes->getProgEntry(QStringLiteral("0000"));
  ZVKProgEntryPtr second = modes->getProgEntry(QStringLiteral("0001"));
  if (!first || !second) return;
  const bool perLine[2] = {fieldvalues::number(first, "02") == kPerLineMode,
                           fieldvalues::number(second, "02") == kPerLineMode};
  for (int r = 0; r < m_lines; ++r) {
    const int index = kProviderChoices.indexOf(cell(r, Provider));
    m_perLine[r] = index >= 1 && perLine[index - 1];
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
    ZVKProgEntryPtr entry = states->getProgEntry(ZVKMsg::int2hex4(r));
    if (!entry) continue;
    if (fieldvalues::fieldCount(entry) < 1) LOG4CXX_ERROR(logger(), "ProgItem 1233:  not enough data fields");
    const bool registered = fieldvalues::number(entry, "01") == 1 && cell(r, Provider) != QLatin1String("None");
    setCell(r, Registered, registered ? QStringLiteral("Yes") : QString());
  }
}

void SysSlotsIPLinesPage::keepTypedCredentials() {
  for (int r = 0; r < m_lines; ++r) {
    if (!m_perLine[r]) continue;
    m_users[r] = cell(r, User);
    m_passwords[r] = cell(r, Password);
  }
}

void SysSlotsIPLinesPage::providerChosen() {
  keepTypedCredentials();
  refreshDescriptions();
  refreshCredentials();
  refreshNames();
  refreshRegistration();
}

// ---------------------------------------------------------------- loading and saving

void SysSlotsIPLinesPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !model()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kLineNames) {
    refreshNames();
  } else if (prog == kPorts) {
    ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
    if (!entry) return;
    QMap<int, QString> ports;
    for (int r = 0; r < m_lines; ++r) {
      const qint64 v = fieldvalues::number(entry, ZVKMsg::int2hex2(r + 1));
      if (v >= 0) ports.insert(r, v == 0 ? QString() : QString::number(v));
    }
    loadPorts(Line, ports, m_lineEditors);
    refreshNames();
  } else if (prog == kLines) {
    for (int r = 0; r < m_lines; ++r) {
      ZVKProgEntryPtr entry = item->getProgEntry(ZVKMsg::int2hex4(r));
      if (!entry) continue;
      if (fieldvalues::fieldCount(entry) < 4) LOG4CXX_ERROR(logger(), "ProgItem 1232:  not enough data fields");
      const qint64 provider = fieldvalues::number(entry, "01");
      if (provider >= 0 && provider <= 2) setCell(r, Provider, kProviderChoices[static_cast<int>(provider)]);
      // The user name and password go to the row's record and cells, never to a log.
      if (entry->getDataField(QStringLiteral("02"))) setCell(r, User, m_users[r] = sipFieldText(entry, "02"));
      if (entry->getDataField(QStringLiteral("03"))) setCell(r, Password, m_passwords[r] = sipFieldText(entry, "03"));
      const qint64 fax = fieldvalues::number(entry, "04");
      if (fax == 0 || fax == 1) setCell(r, Fax, fax == 1 ? "true" : "false");
    }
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
  const QString count = ZVKMsg::int2hex2(m_lines);
  const QString one = QStringLiteral("01");
  out.item(kPorts, one).entry(QStringLiteral("0000"), count);
  for (int r = 0; r < m_lines; ++r)
    out.hexData(ZVKMsg::int2hex2(r + 1), ZVKMsg::int2hex4(cell(r, Line).toInt()), QStringLiteral("02"));
  keepTypedCredentials();
  out.item(kLines, count);
  for (int r = 0; r < m_lines; ++r) {
    out.entry(ZVKMsg::int2hex4(r), QStringLiteral("04"));
    out.hexData("01", ZVKMsg::int2hex2(std::max(0, int(kProviderChoices.indexOf(cell(r, Provider))))), one);
    out.hexData("02", ZVKMsg::ascii2hex(m_users[r], 24), QStringLiteral("18"));
    out.hexData("03", ZVKMsg::ascii2hex(m_passwords[r], 24), QStringLiteral("18"));
    out.hexData("04", cell(r, Fax).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? "01" : "00", one);
  }
}

void SysSlotsIPLinesPage::clearPage() {
  m_lineEditors.clear();
  SysSlotsSipTablePage::clearPage();
}

}  // namespace zvk
