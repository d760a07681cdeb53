/*
 * Sends the drawing and editing of a table's cells to item delegates chosen cell by cell. The
 * table installs one dispatcher as its delegate, and the dispatcher asks the table on each call
 * which delegate serves that row and column. Drawing prefers the column's renderer, while editing
 * tries the row's editor, the column's editor and then the default. For an open editor widget the
 * dispatcher remembers the delegate that created it, so later calls reach that same delegate even
 * if the table's choice has changed meanwhile.
 */
#include "view/panes/tables/JTableX.h"

#include <QStyledItemDelegate>

namespace zvk {

namespace {
// The table's one item delegate: hands each call on to the editor that the table chooses for
// the cell, and passes that editor's signals on as its own.
class CellEditorDispatcher : public QAbstractItemDelegate {
 public:
  explicit CellEditorDispatcher(JTableX* table) : QAbstractItemDelegate(table), m_table(table) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_table->getCellRenderer(index.row(), index.column())->paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return m_table->getCellRenderer(index.row(), index.column())->sizeHint(option, index);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* delegate = target(index);
    QWidget* editor = delegate->createEditor(parent, option, index);
    // A delegate may refuse by returning null; then there is nothing to remember.
    if (editor) m_editors.insert(editor, delegate);
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // take also removes the entry, so no key for a destroyed widget stays behind.
    auto* delegate = m_editors.take(editor);
    (delegate ? delegate : target(index))->destroyEditor(editor, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    of(editor, index)->setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    of(editor, index)->setModelData(editor, model, index);
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    of(editor, index)->updateEditorGeometry(editor, option, index);
  }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    return target(index)->editorEvent(event, model, option, index);
  }
  // The view installs this delegate as the editor's event filter: the chosen editor decides.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(watched);
    auto* delegate = editor ? m_editors.value(editor) : nullptr;
    // For a widget not in the map, false lets the event go on to it unfiltered.
    return delegate ? static_cast<QObject*>(delegate)->eventFilter(watched, event) : false;
  }

  // The view listens only to its installed delegate. Without this forwarding, a chosen editor's
  // commitData would never store the typed value and its closeEditor would leave the widget open.
  // The list check stops a second connection, which would deliver each signal twice.
  void follow(QAbstractItemDelegate* delegate) {
    if (!delegate || m_followed.contains(delegate)) return;
    m_followed.append(delegate);
    connect(delegate, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
  }

 private:
  QAbstractItemDelegate* target(const QModelIndex& index) const {
    auto* d = m_table->getCellEditor(index.row(), index.column());
    // Connecting here means a delegate is followed before it can create an editor. The cast is
    // needed because the const overrides come through here while the list grows.
    const_cast<CellEditorDispatcher*>(this)->follow(d);
    return d;
  }
  QAbstractItemDelegate* of(QWidget* editor, const QModelIndex& index) const {
    auto* d = m_editors.value(editor);
    return d ? d : target(index);
  }

  JTableX* m_table;
  mutable QHash<QWidget*, QAbstractItemDelegate*> m_editors;
  QList<QAbstractItemDelegate*> m_followed;
};
}  // namespace

JTableX::JTableX(QWidget* parent) : QTableView(parent) {
  // The fallback must be a delegate of its own: itemDelegate() returns the dispatcher, which would
  // call itself without end.
  m_defaultEditor = new QStyledItemDelegate(this);
  setItemDelegate(new CellEditorDispatcher(this));
}

JTableX::JTableX(QAbstractItemModel* model, RowEditorModel* rowEditorModel, const QString& columnKey, QWidget* parent)
    : JTableX(parent) {
  setModel(model);
  addRowEditorModel(rowEditorModel, columnKey);
}

// A second model under the same key replaces the first. The table stores the bare pointer and does
// not delete it, so the model must outlive its use here.
void JTableX::addRowEditorModel(RowEditorModel* rowEditorModel, const QString& columnKey) {
  m_rowEdMap.insert(columnKey, rowEditorModel);
}

RowEditorModel* JTableX::getRowEditorModel(const QString& columnKey) const { return m_rowEdMap.value(columnKey); }

void JTableX::setColumnEditor(int column, QAbstractItemDelegate* editor) { m_columnEditors.insert(column, editor); }

// Column 2 looks under the key "2". The stored QPointers read as null once their delegate is
// deleted, so the search simply moves on to the next level, and the default ends it with a usable
// editor.
QAbstractItemDelegate* JTableX::getCellEditor(int row, int column) const {
  if (auto* rows = getRowEditorModel(QString::number(column)))
    if (auto* editor = rows->getEditor(row)) return editor;
  if (auto* editor = m_columnEditors.value(column).data()) return editor;
  return m_defaultEditor;
}

void JTableX::setColumnRenderer(int column, QAbstractItemDelegate* renderer) { m_columnRenderers.insert(column, renderer); }

QAbstractItemDelegate* JTableX::getCellRenderer(int row, int column) const {
  if (auto* renderer = m_columnRenderers.value(column).data()) return renderer;
  return getCellEditor(row, column);
}

}  // namespace zvk
