/*
 * Builds the speed-dial table and keeps each row's cells in step with its type. Stored data comes
 * in through readField and showRecord, and recordOf turns a row back into a record. A type picked
 * by the user is written to the model, reported to the page and handed to typeChanged, which has
 * applyType set what can be edited, empty unused cells and fill in a default line. Most cell
 * writes pass through setCell, which looks at the page's loading flag.
 */
#include "view/panes/sys/speeddial/SpeedDialTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "model/tree/ZVKDataField.h"
#include "utils/Log.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

using R = SpeedDialRecord;

// The Type column: a combo box of the six types; a choice ends the edit at once.
class TypeChoiceEditor : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems(R::typeNames());
    // activated fires for a choice by the user, not for setCurrentText, so filling the box in
    // setEditorData doesn't end the edit. The cast is needed because createEditor is const while
    // the signals are not.
    connect(box, &QComboBox::activated, this, [this, box] {
      auto* self = const_cast<TypeChoiceEditor*>(this);
      // Commit comes before close, so that setModelData can still read the box.
      emit self->commitData(box);
      emit self->closeEditor(box);
    });
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    // Picking the same type again writes nothing; otherwise typeChanged would run and put the
    // default back over the row's line group.
    if (box && box->currentText() != index.data().toString()) model->setData(index, box->currentText());
  }
};

}  // namespace

SpeedDialTable::SpeedDialTable(ZVKPage* page, int rows, int lines, QWidget* parent) : m_page(page), m_rows(rows) {
  QVector<UndoableTableModel::Row> data;
  data.reserve(rows);
  for (int r = 0; r < rows; ++r)
    data << UndoableTableModel::Row{QString::number(r + 1), R::typeNames()[R::None], QString(), QString(), QString()};
  m_model = new UndoableTableModel(std::move(data),
                                   {QStringLiteral("Speed Dial"), QStringLiteral("Type"), QStringLiteral("Line/Group"),
                                    QStringLiteral("Number"), QStringLiteral("Name")},
                                   static_cast<IModifiablePage*>(page), 0, parent);
  // A page may have no undo mediator, in which case no listener is attached.
  if (page->undoMediator()) m_model->addUndoableEditListener(page->undoMediator());
  m_table = new EditCellTable(parent);
  m_table->setObjectName(QStringLiteral("SpeedDialTable"));
  m_table->setModel(m_model);
  m_table->setColumnEditor(R::ColType, new TypeChoiceEditor(m_table));
  m_table->setColumnEditor(R::ColLineGroup, new LineGroupCellEditor(1, lines, m_table, page, page, m_table));
  m_table->setColumnEditor(R::ColNumber, new TextFieldCellEditor(0, R::kMaxNumber, QStringLiteral("[0-9*#FWP]*"),
                                                                 QStringLiteral("Number "), page, page, m_table));
  m_table->setColumnEditor(R::ColName, new TextFieldCellEditor(0, R::kMaxName, QStringLiteral("\\p{ASCII}*"),
                                                               QStringLiteral("Name "), page, page, m_table));
  const int widths[] = {70, 80, 70, 130, 205};
  for (int c = 0; c < 5; ++c) m_table->setColumnWidth(c, widths[c]);
  m_table->horizontalHeader()->setSectionsClickable(false);
  page->setLoading(true);
  // Sets only which cells can be edited: with chosen false, applyType writes no cell.
  for (int r = 0; r < rows; ++r) applyType(r, R::None, false, true);
  page->setLoading(false);
}

// Skips equal values, so they cause no report and no edit. The last argument tells the model
// whether the write happens outside loading.
void SpeedDialTable::setCell(int row, int column, const QString& value) {
  if (m_model->getValueAt(row, column).toString() == value) return;
  m_model->setValueAt(value, row, column, !m_page->isLoading());
}

// A type outside 0 to 5 is ignored and the row keeps its editing state. Choosing Line Group in a
// Line row holding "7" gives "90", because the cell isn't cleared but keepLineGroup is false; with
// keepLineGroup true the "7" stays.
void SpeedDialTable::applyType(int row, int type, bool chosen, bool keepLineGroup) {
  if (type < R::None || type > R::PrimeLine) return;
  // The model reports cell writes to the page, which may pass them back to typeChanged; the flag
  // makes that call return at once.
  m_applying = true;
  for (int column = R::ColType; column <= R::ColName; ++column) {
    m_model->enableCellEditing(row, column, R::isEditable(type, column));
    if (chosen && R::clearsOnChoice(type, column)) setCell(row, column, QString());
  }
  const QString lineGroup = R::defaultLineGroup(type);
  if (chosen && !lineGroup.isEmpty() &&
      (!keepLineGroup || m_model->getValueAt(row, R::ColLineGroup).toString().isEmpty()))
    setCell(row, R::ColLineGroup, lineGroup);
  m_applying = false;
}

// Reacts only to the Type column of table 0, the id given to the model in the constructor. A text
// that is no type name becomes -1, which applyType ignores.
void SpeedDialTable::typeChanged(int row, int column, const QString& value, int tableId) {
  if (m_applying || column != R::ColType || tableId != 0 || row < 0) return;
  applyType(row, R::typeCode(value), true, false);
  m_table->viewport()->update();
}

// Enabling does more than unlock cells: chosen is true, so cells the type has no use for are
// emptied and a blank line group gets its default. Rows with an unknown type stay locked after a
// disable, as applyType leaves them alone.
void SpeedDialTable::enable(bool enable) {
  if (!enable) {
    m_model->enableCellEditing(-1, -1, false);
  } else {
    for (int r = 0; r < m_rows; ++r)
      applyType(r, R::typeCode(m_model->getValueAt(r, R::ColType).toString()), true, true);
  }
  m_table->viewport()->update();
}

void SpeedDialTable::clear() {
  for (int r = 0; r < m_rows; ++r) {
    // Written straight to the model, so setCell's check for equal values and the loading flag play
    // no part.
    m_model->setValueAt(R::typeNames()[R::None], r, R::ColType);
    // A row that already was "None" still loses whatever its cells held.
    applyType(r, R::None, true, false);
  }
  m_table->viewport()->update();
}

void SpeedDialTable::showRecord(int row, const SpeedDialRecord& record) {
  setCell(row, R::ColType, record.type >= 0 ? R::typeNames()[record.type] : QString());
  applyType(row, record.type, false, true);
  setCell(row, R::ColLineGroup, record.lineGroup > 0 ? QString::number(record.lineGroup) : QString());
  setCell(row, R::ColNumber, record.number);
  setCell(row, R::ColName, record.name);
  // Runs last, so that a number stored in a "None" record, for instance, is not shown.
  for (int column = R::ColLineGroup; column <= R::ColName; ++column)
    if (R::clearsOnChoice(record.type, column)) setCell(row, column, QString());
}

// A blank Line/Group cell becomes 0, which showRecord shows as blank. An unknown type text becomes
// -1, which encode writes as "None".
SpeedDialRecord SpeedDialTable::recordOf(int row) const {
  SpeedDialRecord record;
  record.type = R::typeCode(m_model->getValueAt(row, R::ColType).toString());
  record.lineGroup = m_model->getValueAt(row, R::ColLineGroup).toString().toInt();
  record.number = m_model->getValueAt(row, R::ColNumber).toString();
  record.name = m_model->getValueAt(row, R::ColName).toString();
  return record;
}

SpeedDialRecord SpeedDialTable::readField(const ZVKDataFieldPtr& field, const log4cxx::LoggerPtr& log) {
  bool ok = false;
  // The length is hexadecimal text: "12" means 18, the least for which decode accepts a 16-byte
  // number without a zero byte. If it can't be parsed, the size of the data is used instead.
  const int declared = field->getFieldLength().toInt(&ok, 16);
  R::Problems problems;
  const R record = R::decode(field->getData(), ok ? declared : field->getDataSize(), &problems);
  if (problems.badNumber) LOG4CXX_ERROR(log, "Invalid phone number field");
  if (problems.noName) LOG4CXX_ERROR(log, "Has no name field");
  return record;
}

}  // namespace zvk
