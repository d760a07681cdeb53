/*
 * Builds one undoable table in a titled box, loads its port cells and saves it on behalf of
 * derived pages, which supply the rows, the item count and the values to write. buildTable must
 * run before cells are written, because it creates the model. Ports are loaded through the
 * documents of the cell editors, whose validation decides whether a port is accepted, and a save
 * ends any open cell edit before it builds a fragment.
 */
#include "view/panes/sys/slots/SysSlotsSipTablePage.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/tables/CellEditors.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsSipTablePage")

SysSlotsSipTablePage::SysSlotsSipTablePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {}

// Null when the tab set is of another class.
SysSlotsTabbedPane* SysSlotsSipTablePage::slotsSet() const { return qobject_cast<SysSlotsTabbedPane*>(tabSet()); }

QString SysSlotsSipTablePage::cell(int row, int column) const {
  // Answers an empty text while there is no table, unlike setCell, which needs the model.
  return m_model ? m_model->getValueAt(row, column).toString() : QString();
}

void SysSlotsSipTablePage::setCell(int row, int column, const QString& text) {
  m_model->setValueAt(text, row, column, false);
}

void SysSlotsSipTablePage::buildTable(const QString& title, int boxHeight, const QList<Column>& columns,
                                      const QVector<UndoableTableModel::Row>& rows) {
  boxLayout()->addSpacing(5);
  auto* box = new QGroupBox(title, this);
  box->setMinimumWidth(800);
  box->setFixedHeight(boxHeight);
  QStringList titles;
  for (const Column& c : columns) titles << QLatin1String(c.title);
  m_model = new UndoableTableModel(rows, titles, static_cast<IModifiablePage*>(this), 0, this);
  m_model->enableCellEditing(-1, -1, false);
  if (undoMediator()) m_model->addUndoableEditListener(undoMediator());
  m_table = new SysTabWalkTable(static_cast<int>(columns.size()) - 1, box);
  m_table->setObjectName(QStringLiteral("Table"));
  m_table->setModel(m_model);
  QList<int> widths;
  for (const Column& c : columns) widths << c.width;
  m_table->setUpPageTable(widths);
  auto* row = new QHBoxLayout(box);
  row->addWidget(m_table);
  boxLayout()->addWidget(box);
  boxLayout()->addStretch();
}

void SysSlotsSipTablePage::loadPorts(int column, const QMap<int, QString>& ports,
                                     const QList<DocumentCellEditor*>& editors) {
  // If two rows hold 5 and 6 and are to hold 6 and 5, a single pass would offer 6 to the first row
  // while the second still has it. Rows beyond the editor list get a null editor and are skipped.
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    TextFieldDocument* doc = editors.value(it.key()) ? editors[it.key()]->getDocument() : nullptr;
    if (doc && !cell(it.key(), column).isEmpty() && doc->validateInput(QString())) setCell(it.key(), column, QString());
  }
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    TextFieldDocument* doc = editors.value(it.key()) ? editors[it.key()]->getDocument() : nullptr;
    if (!doc || it.value().isEmpty()) continue;
    if (doc->validateInput(it.value())) {
      setCell(it.key(), column, it.value());
    } else {
      LOG4CXX_ERROR(logger(), "Port " << it.value() << " of row " << it.key() + 1
                                      << " not loaded: " << doc->getErrorMsg());
    }
  }
}

bool SysSlotsSipTablePage::stopTableEditing() { return !m_table || m_table->stopEditing(); }

bool SysSlotsSipTablePage::saveValues() {
  // The open edit ends before isModified is asked, since closing it can still change the model. If
  // it cannot be ended, nothing is written and the save fails.
  const bool ok = stopTableEditing();
  bool saved = ok;
  if (ok && isModified()) {
    PageFragment fragment(SysSlotsTabbedPane::groupName(), savedItemCount());
    writeValues(fragment);
    saved = commitFragment(fragment);
  }
  // The undo history is dropped even when the save failed or there was nothing to save.
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void SysSlotsSipTablePage::clearPage() {
  // Reset before the base class clears the page, so cell and stopTableEditing fall back to their
  // answers for no table.
  m_model = nullptr;
  m_table = nullptr;
  ZVKPage::clearPage();
}

}  // namespace zvk
