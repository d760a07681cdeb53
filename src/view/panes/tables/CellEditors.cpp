/*
 * Edits table cells in a line edit ruled by a document, or in a combo box for frame sizes.
 * createEditor readies the document for the row and setEditorData keeps the starting text; on
 * Enter, Tab or loss of focus, eventFilter runs the check before the base delegate may end the
 * edit, and setModelData then writes the text. The subclasses supply a document, a way to revert
 * and, where needed, their own startEdit or check. An edit's state lives in the delegate and not
 * in the editor widget, so a delegate can serve only one open edit at a time.
 */
#include "view/panes/tables/CellEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "utils/widgets/DisplayMessage.h"
#include "view/panes/fields/IModifiablePage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

// ---- DocumentCellEditor ----

DocumentCellEditor::DocumentCellEditor(TextFieldDocument* document, Revert revert, QObject* parent)
    : QStyledItemDelegate(parent), m_revert(revert) {
  setDocument(document);
}

// The delegate owns its document: a replaced one is deleted at once and the new one becomes a
// child. Passing the current document again keeps it.
void DocumentCellEditor::setDocument(TextFieldDocument* document) {
  if (m_document && m_document != document) delete m_document.data();
  m_document = document;
  if (document) document->setParent(this);
}

QWidget* DocumentCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& index) const {
  // Qt declares this method const, yet startEdit may replace the document or change its maximum.
  auto* self = const_cast<DocumentCellEditor*>(this);
  // The check that ends the edit is given no index, so the row is kept for it.
  m_row = index.row();
  // Must run before attach: IPCellEditor makes its document here, and the field has to be tied to
  // the new one.
  self->startEdit(index);
  auto* field = new QLineEdit(parent);
  field->setFrame(false);
  if (m_document) m_document->attach(field);
  // The model hears of the edit only when it ends: meanwhile every change typed is an edit of
  // the page, as in the page's own fields, so that a save or the window's close knows of it.
  if (const auto* model = qobject_cast<const UndoableTableModel*>(index.model()))
    if (IModifiablePage* page = model->page())
      connect(field, &QLineEdit::textEdited, field, [page] { markModified(page); });
  return field;
}

void DocumentCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* field = qobject_cast<QLineEdit*>(editor);
  if (!field) return;
  m_startText = index.data(Qt::EditRole).toString();
  // What an earlier edit had accepted says nothing of this one.
  const_cast<DocumentCellEditor*>(this)->m_acceptedText = QString();
  // setText doesn't emit textEdited, so filling the editor doesn't mark the page as modified.
  field->setText(m_startText);
}

// Text that stopCellEditing has just accepted is written without a second check, so a check that
// asks a question doesn't ask it twice for one edit.
void DocumentCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* field = qobject_cast<QLineEdit*>(editor);
  if (!field) return;
  const QString text = field->text();
  // An edit ended by the view itself (another cell chosen) is written only when it passes.
  // Asked again while its own check's question is open, it writes nothing: the check under
  // way decides.
  if (text != m_acceptedText) {
    if (m_busy) return;
    auto* self = const_cast<DocumentCellEditor*>(this);
    // The model may be destroyed while the check has a box open; the guarded pointer then turns
    // null and nothing is written.
    const QPointer<QAbstractItemModel> target(model);
    if (!self->checkQuietly(text) || !target) return;
  }
  model->setData(index, text, Qt::EditRole);
}

bool DocumentCellEditor::checkQuietly(const QString& text) {
  // The check may ask a question: while its box is up, the editor's focus going to the box is
  // neither the end of the edit nor a reason to close it.
  const QScopedValueRollback busy(m_busy, true);
  return check(text, m_row);
}

// The text is copied first because the field may be gone when the check returns. True means that
// the text passed and the field still exists, so the caller can let the edit end.
bool DocumentCellEditor::stopCellEditing(QLineEdit* field) {
  const QPointer<QLineEdit> guard(field);
  const QString text = field->text();
  const bool accepted = checkQuietly(text);
  if (!guard) return false;  // the edit went while the question was up
  if (accepted) {
    m_acceptedText = text;
    return true;
  }
  // Forgets an earlier acceptance in this edit, so that setModelData can't take it as still valid.
  m_acceptedText = QString();
  userSaysRevert(field);
  return false;
}

// Busy covers the box as well as the check: the focus moving to the box would otherwise reach
// eventFilter as the end of the edit and start another check.
void DocumentCellEditor::userSaysRevert(QLineEdit* field) {
  const QPointer<QLineEdit> guard(field);
  const QScopedValueRollback busy(m_busy, true);
  QApplication::beep();
  if (m_revert != Revert::Numeric) field->selectAll();
  const QString reason = m_document ? m_document->getErrorMsg() : QString();
  if (m_revert != Revert::Extension || !reason.isEmpty())
    DisplayMessage::showErrorBox(m_document ? m_document->getParentComponent() : nullptr, "Invalid input:  " + reason);
  if (!guard) return;
  if (m_revert != Revert::Numeric) field->setFocus(Qt::OtherFocusReason);
  // A port cell that began empty keeps the refused text for correction; otherwise the starting
  // text returns.
  if (m_revert != Revert::Port || !m_startText.isEmpty()) field->setText(m_startText);
}

bool DocumentCellEditor::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  // A question or an error box of this edit is up: the editor is left to itself.
  if (field && m_busy) return false;
  if (field) {
    bool ending = false;
    // Escape isn't among these keys, so it goes unchecked to the base class, which closes the
    // editor and drops the text.
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      ending = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    } else if (event->type() == QEvent::FocusOut) {
      // Losing the focus to another window or to a popup, such as the field's context menu, starts
      // no check here; the event goes straight on to the base class.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      ending = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
    if (ending) {
      const QPointer<QLineEdit> guard(field);
      // Returning true swallows the key or focus event, so the base class can't commit the text or
      // close the editor.
      if (!stopCellEditing(field)) return true;  // the edit stays open
      if (!guard) return true;                   // the editor went with the edit
    }
  }
  // For an accepted ending, the base class now asks for the commit that leads to setModelData, and
  // closes the editor.
  return QStyledItemDelegate::eventFilter(watched, event);
}

// ---- the members ----

TextFieldCellEditor::TextFieldCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label,
                                         QWidget* parent, IModifiablePage* page, QObject* owner)
    : DocumentCellEditor(new TextFieldDocument(FieldRule{minLength, maxLength, pattern, " ASCII characters", label},
                                               parent, page),
                         Revert::Common, owner) {}

PasswordCellEditor::PasswordCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label,
                                       QWidget* parent, QObject* owner)
    : DocumentCellEditor(new PwdTextDocument(FieldRule{minLength, maxLength, pattern, " ASCII characters", label},
                                             parent),
                         Revert::Common, owner) {}

NumericFieldCellEditor::NumericFieldCellEditor(int minLength, int maxLength, const QString& pattern,
                                               const QString& label, QWidget* parent, int minValue, int maxValue,
                                               QObject* owner, Revert revert)
    : DocumentCellEditor(
          new NumericFieldDocument(FieldRule{minLength, maxLength, pattern, " Numeric Characters", label, true}, parent,
                                   minValue, maxValue),
          revert, owner) {}

// Has no effect when the document is gone or isn't a numeric one.
void NumericFieldCellEditor::setMaxValue(int value) {
  if (auto* doc = qobject_cast<NumericFieldDocument*>(getDocument())) doc->setMaxValue(value);
}

JitterNumericCellEditor::JitterNumericCellEditor(int minLength, int maxLength, const QString& pattern,
                                                 const QString& label, QWidget* parent, int minValue, int maxValue,
                                                 QObject* owner)
    : NumericFieldCellEditor(minLength, maxLength, pattern, label, parent, minValue, maxValue, owner,
                             Revert::Common) {}

// Runs at the start of each edit, so the limit follows the codec the row shows at that moment:
// G.711 gives 160, G.729 gives 270. A row without a codec keeps the maximum set before.
void JitterNumericCellEditor::startEdit(const QModelIndex& index) {
  const QString codec = index.sibling(index.row(), 1).data().toString();
  if (codec.isEmpty()) return;
  // The asterisk is part of the codec's name and no wildcard, as contains compares whole strings.
  static const QStringList shortBuffer{"G.711", "G.726*", "G.722", "ILBC*"};
  setMaxValue(shortBuffer.contains(codec, Qt::CaseInsensitive) ? 160 : 270);
}

StationPortCellEditor::StationPortCellEditor(int minLength, int maxLength, const QString& pattern,
                                             const QString& label, QWidget* parent, int minValue, int maxValue,
                                             IPortOwner* portOwner, IModifiablePage* page, QObject* owner)
    : DocumentCellEditor(
          new StationPortFieldDocument(FieldRule{minLength, maxLength, pattern, " numeric characters", label}, parent,
                                       portOwner, page, {{minValue, maxValue}}),
          Revert::Port, owner) {}

LineIPLineCellEditor::LineIPLineCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label,
                                           QWidget* parent, int minValue, int maxValue, IPortOwner* portOwner,
                                           IModifiablePage* page, QObject* owner)
    : DocumentCellEditor(
          new LinePortFieldDocument(FieldRule{minLength, maxLength, pattern, " numeric characters", label}, parent,
                                    portOwner, page, minValue, maxValue),
          Revert::Port, owner) {}

LineGroupCellEditor::LineGroupCellEditor(int minValue, int highestLine, QAbstractItemView* table, QWidget* parent,
                                         IModifiablePage* page, QObject* owner)
    : DocumentCellEditor(new LineGroupDocument(FieldRule{0, 2, "[0-9]*", " numeric characters", {}, true}, parent,
                                               table, minValue, highestLine, page),
                         Revert::Common, owner) {}

// This document needs the row as well as the text. The cast holds because the constructor sets the
// document and this class never replaces it.
bool LineGroupCellEditor::check(const QString& text, int row) {
  return static_cast<LineGroupDocument*>(getDocument())->validateInput(text, row);
}

ExtensionCellEditor::ExtensionCellEditor(int minValue, int maxValue, QWidget* parent, IStationMapping* mapping,
                                         QAbstractItemView* table, const QString& progNum, INumberingPage* page,
                                         QObject* owner)
    : DocumentCellEditor(new StationMappingDocument(FieldRule{0, 4, "[0-9]*", " numeric characters", {}}, parent,
                                                    progNum, table, minValue, maxValue, mapping, page),
                         Revert::Extension, owner) {}

// As for line groups, the row goes with the text, and the cast relies on the constructor's
// document.
bool ExtensionCellEditor::check(const QString& text, int row) {
  return static_cast<StationMappingDocument*>(getDocument())->validateInput(text, row, false);
}

// Starts without a document because its kind depends on the row; the parent is kept for those that
// startEdit makes.
IPCellEditor::IPCellEditor(QWidget* parent, QObject* owner)
    : DocumentCellEditor(nullptr, Revert::Common, owner), m_parentComponent(parent) {}

void IPCellEditor::startEdit(const QModelIndex& index) {
  // Only the start of the name counts, and case matters: "IP Address" is an address row, "Host IP"
  // and "ip" are not.
  m_isAddress = index.sibling(index.row(), 0).data().toString().startsWith(QLatin1String("IP"));
  if (m_isAddress) {
    setDocument(new FormattedTextFieldDocument(
        FieldRule{0, 15, "[0-9.]*", " ip characters", "ip address"}, m_parentComponent,
        FormattedTextFieldDocument::Kind::PartFormat,
        "{0,number,integer}.{1,number,integer}.{2,number,integer}.{3,number,integer}"));
  } else {
    setDocument(new TextFieldDocument(FieldRule{0, 255, "\\p{ASCII}*", " ASCII characters", {}}, m_parentComponent));
  }
}

// Rows that aren't addresses pass without a final check; their document only rules the typing.
bool IPCellEditor::check(const QString& text, int /*row*/) { return !m_isAddress || getDocument()->validateInput(text); }

// ---- FrameSizeCellEditor ----

std::optional<QStringList> FrameSizeCellEditor::frameSizesFor(const QString& codec) {
  const auto is = [&codec](const char* name) { return codec.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  // An empty list isn't the same as nullopt: it clears the choices, so the box has nothing to pick
  // and setModelData writes nothing.
  if (is("None")) return QStringList{};
  if (is("G.711") || is("G.726*") || is("G.729") || is("G.722")) return QStringList{"10ms", "20ms", "30ms", "40ms"};
  if (is("G.723*")) return QStringList{"30ms", "60ms"};
  if (is("ILBC*")) return QStringList{"20ms", "30ms", "40ms"};
  return std::nullopt;
}

QWidget* FrameSizeCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                           const QModelIndex& index) const {
  // m_choices outlives the edit, so an unknown codec is offered the sizes of the row edited
  // before, or none on the first edit.
  if (auto sizes = frameSizesFor(index.sibling(index.row(), 1).data().toString())) m_choices = *sizes;
  auto* box = new QComboBox(parent);
  box->addItems(m_choices);
  return box;
}

void FrameSizeCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // findText gives -1 for a size the codec doesn't allow, such as "60ms" after a change to G.711,
  // and the box then opens with no selection.
  if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(index.data().toString()));
}

void FrameSizeCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // With no selection the cell keeps its old value and isn't overwritten with an empty text.
  if (auto* box = qobject_cast<QComboBox*>(editor); box && box->currentIndex() >= 0)
    model->setData(index, box->currentText(), Qt::EditRole);
}

}  // namespace zvk
