/*
 * Turns a list of table definitions into editable tables and moves their cells between the screen
 * and the numbering programs. buildControls lets prepareTables adjust the definitions, then copies
 * each into m_tables beside its model and view; loading, enabling and saving work from those
 * copies. Extensions are hexadecimal in a program and decimal in a cell, with FFFF for none. When
 * a typed extension has an owner, checkNumberingPlanOverride passes the question to the tab set,
 * which may call releaseStationMapping on the owner's page.
 */
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

// The logger bears the name of the actual page class, so messages from this shared code still tell
// which page they concern.
log4cxx::LoggerPtr pageLogger(const ZVKPage* page) { return log::get(page->className().toLatin1().constData()); }

// The reverse of the conversion in loadTable: "101" becomes 0065. An empty cell, text that is not
// a number and 0 all become FFFF, no extension.
QString extensionHex(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return !ok || value == 0 ? QStringLiteral("FFFF") : ZVKMsg::int2hex4(value);
}

}  // namespace

NumberingTableDef NumberingTableDef::make(const char* prog, const char* border, const char* firstColumn, int rows,
                                          int nameWidth, const char* itemLength) {
  NumberingTableDef def;
  def.prog = QLatin1String(prog);
  def.border = QLatin1String(border);
  def.firstColumn = QLatin1String(firstColumn);
  def.rows = rows;
  def.nameWidth = nameWidth;
  def.itemLength = QLatin1String(itemLength);
  return def;
}

NumberingTableDef NumberingTableDef::withReadOnlyNames() const {
  NumberingTableDef def = *this;
  // Only typing is turned off. writesName is untouched, so the loaded names still go into the
  // save.
  def.nameEditable = false;
  return def;
}

SysNumberingTablePage::SysNumberingTablePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                             QList<NumberingTableDef> tables, const QString& nameLabel,
                                             const QStringList& readOnlyProgs)
    : ZVKPage(1, 0, area, tabSet), m_defs(std::move(tables)), m_nameLabel(nameLabel) {
  // The definitions have been moved out of the tables parameter by now, so the second loop must
  // read m_defs.
  for (const QString& prog : readOnlyProgs) addProgNum(prog);
  for (const NumberingTableDef& def : m_defs) addProgNum(def.prog);
}

SysNumberingTablePage::~SysNumberingTablePage() = default;

EditCellTable* SysNumberingTablePage::table(int index) const {
  // Null for an index out of range, which covers every index before buildControls and after
  // clearPage, when m_tables is empty.
  return index >= 0 && index < m_tables.size() ? m_tables[index].view : nullptr;
}

UndoableTableModel* SysNumberingTablePage::tableModel(int index) const {
  return index >= 0 && index < m_tables.size() ? m_tables[index].model : nullptr;
}

// Searches the built tables, unlike showsProgram, which searches the definitions. The result is
// therefore -1 for a program of this page whose table is not built yet.
int SysNumberingTablePage::tableOf(const QString& prog) const {
  for (int i = 0; i < m_tables.size(); ++i)
    if (m_tables[i].def.prog.compare(prog, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool SysNumberingTablePage::showsProgram(const QString& prog) const {
  for (const NumberingTableDef& def : m_defs)
    if (def.prog.compare(prog, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void SysNumberingTablePage::buildControls() {
  // This has to come first: it may change the row count and phone column in m_defs, from which
  // everything below is sized.
  prepareTables();
  // Without this a second build would add its tables behind the old ones, and tableOf would keep
  // finding the old ones.
  m_tables.clear();
  IStationMapping* mapping = stationMapping();
  for (const NumberingTableDef& def : std::as_const(m_defs)) {
    QStringList columns{def.firstColumn, QStringLiteral("Extension"), QStringLiteral("Name")};
    if (def.phone) columns << QStringLiteral("Phone Number");
    QVector<UndoableTableModel::Row> rows;
    for (int r = 0; r < def.rows; ++r) {
      UndoableTableModel::Row row(columns.size(), QString());
      // The label is text made from firstLabel: with 201 the third row reads 203. Its place in the
      // list, not the label, decides which entry it loads and saves.
      row[ColLabel] = QString::number(def.firstLabel + r);
      rows << row;
    }
    Table t;
    t.def = def;
    t.model = new UndoableTableModel(rows, columns, static_cast<IModifiablePage*>(this), 0, this);
    if (undoMediator()) t.model->addUndoableEditListener(undoMediator());
    t.view = new EditCellTable(this);
    t.view->setObjectName(QStringLiteral("Table") + def.prog);
    t.view->setModel(t.model);
    // The editors belong to their table, so an edit still open when the page goes ends
    // before its editor does.
    t.view->setColumnEditor(ColExtension,
                            new ExtensionCellEditor(0, 999, this, mapping, t.view, def.prog, this, t.view));
    // A page without a name label gets no text editor. Otherwise one editor serves both the name
    // and phone columns, so both take their length limit from field 02 and both accept ASCII only.
    if (!m_nameLabel.isEmpty()) {
      auto* names = new TextFieldCellEditor(0, ProgramLayouts::fieldLength(def.prog, QStringLiteral("02")),
                                            QStringLiteral("\\p{ASCII}*"), m_nameLabel, this, this, t.view);
      t.view->setColumnEditor(ColName, names);
      if (def.phone) t.view->setColumnEditor(ColPhone, names);
    }
    t.view->setTabKeyNavigation(def.tabKeys);
    t.view->setColumnWidth(ColLabel, 55);
    t.view->setColumnWidth(ColExtension, 65);
    t.view->setColumnWidth(ColName, def.nameWidth);
    if (def.phone) t.view->setColumnWidth(ColPhone, 150);
    t.view->setFixedWidth(def.phone ? 620 : 380);
    // A table of up to eight rows is fixed to its content, 8 * 23 + 4 = 188 pixels plus the header
    // for eight rows. Longer tables get the stretch factor 1 below and share the spare height.
    if (def.rows <= 8) t.view->setFixedHeight(t.view->horizontalHeader()->sizeHint().height() + def.rows * 23 + 4);

    auto* box = new QGroupBox(def.border, this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(t.view);
    boxLayout()->addWidget(box, def.rows > 8 ? 1 : 0);
    m_tables << t;
    setEditable(m_tables.last(), true);
  }
  boxLayout()->addStretch(0);
}

void SysNumberingTablePage::setEditable(Table& t, bool editable) {
  // Everything is locked first and only the permitted columns are opened again. The label column
  // therefore stays locked, and so does the phone column wherever the names are read-only.
  t.model->enableCellEditing(-1, -1, false);
  if (!editable) return;
  t.model->enableCellEditing(-1, ColExtension, true);
  if (t.def.nameEditable) {
    t.model->enableCellEditing(-1, ColName, true);
    if (t.def.phone) t.model->enableCellEditing(-1, ColPhone, true);
  }
}

void SysNumberingTablePage::enableProgControls(bool enable, const QString& progNumber) {
  // A program without a built table here, such as 4111, which is only read, has no cells to
  // switch.
  const int index = tableOf(progNumber);
  if (index < 0) return;
  // The modem and routing-mailbox programs exist only on newer system software.
  const bool supported = !(app() && (progNumber == QLatin1String("1316") || progNumber == QLatin1String("1317")) &&
                           app()->isProgNotSupported(progNumber));
  setEditable(m_tables[index], enable && supported);
  m_tables[index].view->viewport()->update();
}

void SysNumberingTablePage::clearPage() {
  // The entries hold plain pointers to views and models, so they are dropped before the base class
  // clears the page. Until the next buildControls, table() gives null and tableOf() gives -1.
  m_tables.clear();
  ZVKPage::clearPage();
}

// ---------------------------------------------------------------- loading

void SysNumberingTablePage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved changes win: a program that arrives while the page is modified is ignored.
  if (!item || isModified()) return;
  if (item->getProgItemNumber() == QLatin1String("4111") && getProgNums().contains(QStringLiteral("4111"))) {
    loadPortNames(item);
    return;
  }
  const int index = tableOf(item->getProgItemNumber());
  if (index < 0) return;
  setLoading(true);
  if (item->getProgItemNumber() == QLatin1String("1311")) LOG4CXX_DEBUG(pageLogger(this), "Load 1311 on station config");
  loadTable(m_tables[index], item);
  // Recorded edits refer to the values just replaced, and undoing one would bring back a value
  // from before the load.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void SysNumberingTablePage::loadTable(Table& t, const ZVKProgItemPtr& item) {
  for (int row = 0; row < t.def.rows; ++row) {
    const FieldReader in(item->getProgEntry(ZVKMsg::int2hex4(row)), t.def.prog);
    // A missing entry leaves its row as it was, and a missing field leaves its cell as it was;
    // neither stops the load.
    if (!in.hasEntry()) continue;
    in.expect(pageLogger(this), 2);
    if (const auto name = in.dataString(QStringLiteral("02"))) t.model->setValueAt(*name, row, ColName, false);
    if (t.def.phone)
      if (const auto phone = in.dataString(QStringLiteral("03"))) t.model->setValueAt(*phone, row, ColPhone, false);
    if (const auto hex = in.hex(QStringLiteral("01"))) {
      bool ok = false;
      // Read as base 16, so 0065 shows as 101. FFFF in either case, or text that is not
      // hexadecimal, shows as an empty cell.
      const int value = hex->toInt(&ok, 16);
      t.model->setValueAt(hex->compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0 || !ok
                              ? QString()
                              : QString::number(value),
                          row, ColExtension, false);
    }
  }
}

void SysNumberingTablePage::loadPortNames(const ZVKProgItemPtr& item) {
  const int index = tableOf(QStringLiteral("1312"));
  if (!item || isModified() || index < 0) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  setLoading(true);
  in.expect(pageLogger(this), 1);
  // The last # in the base name is the place of the port number: "Port #" gives "Port 1" to "Port
  // 8", and "A#B#" gives "A#B1" first. A base name without # empties the names of all ports.
  const QString base = in.dataString(QStringLiteral("01")).value_or(QString());
  const qsizetype hash = base.lastIndexOf(u'#');
  Table& t = m_tables[index];
  for (int row = 0; row < t.def.rows; ++row) {
    QString name;
    if (hash >= 0) name = QString(base).replace(hash, 1, QString::number(row + 1));
    // This is the column loadTable fills from field 02 of program 1312, so the program loaded
    // later decides the names shown.
    t.model->setValueAt(name, row, ColName, false);
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

// ---------------------------------------------------------------- saving and defaults

void SysNumberingTablePage::loadDefaults() {
  // loadValues turns programs away while the page is modified, so the flag has to be cleared
  // before the import. Unsaved changes are given up with it.
  setModified(false);
  QStringList progs;
  for (const NumberingTableDef& def : std::as_const(m_defs)) progs << def.prog;
  if (importDefaults(progs))
    LOG4CXX_DEBUG(pageLogger(this), "Default values loaded on " << className());
  else
    LOG4CXX_ERROR(pageLogger(this), "Default values NOT loaded on " << className());
}

bool SysNumberingTablePage::stopTableEditing() {
  // True when no cell is being edited. Otherwise the answer comes from stopEditing, and saveValues
  // writes nothing when it is false.
  bool answer = true;
  for (Table& t : m_tables)
    if (t.view->isEditing()) answer = t.view->stopEditing();
  return answer;
}

bool SysNumberingTablePage::saveValues() {
  // An override save skips ending the edit. It runs while the user is still being asked about a
  // typed extension, and that cell may be on this very page; ending its edit here would interfere
  // with the check in progress.
  if (!m_overrideSave && !stopTableEditing()) return false;
  return ZVKPage::saveValues();
}

void SysNumberingTablePage::writeValues(PageFragment& fragment) {
  // Programs in number order (the voice-mail ports, 1312, before the master, 1318).
  QList<const Table*> ordered;
  for (const Table& t : std::as_const(m_tables)) ordered << &t;
  // The tables stand in screen order, with 1318 above 1312 on the voice-mail page. The program
  // numbers all have four digits, so comparing them as text gives number order. The list points
  // into m_tables, which must not change until the loop is done.
  std::sort(ordered.begin(), ordered.end(), [](const Table* a, const Table* b) { return a->def.prog < b->def.prog; });
  for (const Table* table : std::as_const(ordered)) {
    const Table& t = *table;
    fragment.item(t.def.prog, t.def.itemLength);
    // The entry length is the number of fields written below: 1 for the extension alone, 2 with
    // the name, 3 with the phone number as well. A field added to the loop needs a change here
    // too.
    const QString entryLength = !t.def.writesName ? QStringLiteral("1") : t.def.phone ? QStringLiteral("3")
                                                                                       : QStringLiteral("2");
    FieldWriter w(fragment, t.def.prog);
    for (int row = 0; row < t.def.rows; ++row) {
      fragment.entry(ZVKMsg::int2hex4(row), entryLength);
      w.port(QStringLiteral("01"), extensionHex(t.model->getValueAt(row, ColExtension).toString()));
      // A table that does not write its name ends here, and its phone number would be left out as
      // well.
      if (!t.def.writesName) continue;
      w.text(QStringLiteral("02"), t.model->getValueAt(row, ColName).toString());
      if (t.def.phone) w.text(QStringLiteral("03"), t.model->getValueAt(row, ColPhone).toString());
    }
  }
}

// ---------------------------------------------------------------- extension check

bool SysNumberingTablePage::checkNumberingPlanOverride(const StationMappingRef& owner) {
  auto* tabs = qobject_cast<SysNumberingTabbedPane*>(tabSet());
  // A page outside a SysNumberingTabbedPane has nobody to ask, so the answer is false and the
  // extension counts as not granted.
  return tabs && tabs->checkExtensionExists(owner);
}

void SysNumberingTablePage::releaseStationMapping(const StationMappingRef& mapping) {
  const int index = tableOf(mapping.progNum);
  if (index < 0) return;
  Table& t = m_tables[index];
  // The mapping counts from 1 within its program, whatever the row labels say: number 1 of program
  // 1312 is row 0, labelled 201. A number outside the table changes and saves nothing.
  const int row = mapping.number - 1;
  if (row < 0 || row >= t.def.rows) return;
  t.model->setValueAt(QString(), row, ColExtension);
  // The same number, name and program are entered again with an empty extension, so the mapping
  // agrees with the emptied cell.
  if (IStationMapping* map = stationMapping())
    map->addStationMapping(mapping.number, QString(), mapping.name, mapping.progNum);
  // The flag is set for this one save and cleared right after it, so that later saves end an open
  // edit again. The save writes the whole page, including other changes not yet saved.
  m_overrideSave = true;
  saveValues();
  m_overrideSave = false;
}

}  // namespace zvk
