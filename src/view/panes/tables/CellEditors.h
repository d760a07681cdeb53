#pragma once
// Cell editors that edit text through an input-field document, so typing in a cell is filtered
// as in a page field, and that refuse to stop while the document's full check refuses the text:
// Enter, Tab or leaving the cell then beeps, shows "Invalid input:  " and the reason in an
// "Error" box, puts the cell's old text back and keeps the edit open. An accepted text ends the
// edit and goes into the table.
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <optional>

#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/StationDocuments.h"

class QLineEdit;

namespace zvk {

class DocumentCellEditor : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // How a refusal is shown: Common (beep, select, box, focus, old text back); Numeric (no
  // selection or focus request); Port (old text back only when not empty); Extension (the box
  // only when the document gives a reason: a declined takeover shows none).
  enum class Revert { Common, Numeric, Port, Extension };

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  TextFieldDocument* getDocument() const { return m_document; }
  // Checks the editor's text; on a refusal shows it (userSaysRevert) and answers false.
  bool stopCellEditing(QLineEdit* field);
  void userSaysRevert(QLineEdit* field);

 protected:
  DocumentCellEditor(TextFieldDocument* document, Revert revert, QObject* parent);
  // The check when the edit ends.
  virtual bool check(const QString& text, int /*row*/) { return m_document && m_document->validateInput(text); }
  // Prepares the document for the row being edited.
  virtual void startEdit(const QModelIndex& /*index*/) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The check, with the editor left alone while any question it asks is up.
  bool checkQuietly(const QString& text);
  void setDocument(TextFieldDocument* document);
  int editedRow() const { return m_row; }

 private:
  QPointer<TextFieldDocument> m_document;
  Revert m_revert;
  mutable int m_row = -1;
  mutable QString m_startText;
  QString m_acceptedText;
  // A check's question or a refusal's box is up.
  bool m_busy = false;
};

class TextFieldCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  TextFieldCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                      IModifiablePage* page, QObject* owner = nullptr);
};

// A secret cell: the editor echoes a mask, and no refusal quotes or logs the text.
class PasswordCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  PasswordCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                     QObject* owner = nullptr);
};

class NumericFieldCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  NumericFieldCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                         int minValue, int maxValue, QObject* owner = nullptr, Revert revert = Revert::Numeric);
  void setMaxValue(int value);
};

// The jitter columns of the VoIP profiles: up to 160 for the codecs G.711, G.726*, G.722 and
// ILBC* (read from the row's second column), up to 270 for the others.
class JitterNumericCellEditor : public NumericFieldCellEditor {
  Q_OBJECT
 public:
  using NumericFieldCellEditor::NumericFieldCellEditor;
  JitterNumericCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                          int minValue, int maxValue, QObject* owner = nullptr);

 protected:
  void startEdit(const QModelIndex& index) override;
};

class StationPortCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  StationPortCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                        int minValue, int maxValue, IPortOwner* portOwner, IModifiablePage* page,
                        QObject* owner = nullptr);
};

class LineIPLineCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  LineIPLineCellEditor(int minLength, int maxLength, const QString& pattern, const QString& label, QWidget* parent,
                       int minValue, int maxValue, IPortOwner* portOwner, IModifiablePage* page,
                       QObject* owner = nullptr);
};

class LineGroupCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  LineGroupCellEditor(int minValue, int highestLine, QAbstractItemView* table, QWidget* parent,
                      IModifiablePage* page, QObject* owner = nullptr);

 protected:
  bool check(const QString& text, int row) override;
};

// The extension column of a numbering table: an accepted extension is written into the
// station-mapping table before the table takes it.
class ExtensionCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  ExtensionCellEditor(int minValue, int maxValue, QWidget* parent, IStationMapping* mapping, QAbstractItemView* table,
                      const QString& progNum, INumberingPage* page, QObject* owner = nullptr);

 protected:
  bool check(const QString& text, int row) override;
};

// The preferences' connection table: rows named "IP..." take an address, the others any ASCII.
class IPCellEditor : public DocumentCellEditor {
  Q_OBJECT
 public:
  explicit IPCellEditor(QWidget* parent, QObject* owner = nullptr);

 protected:
  void startEdit(const QModelIndex& index) override;
  bool check(const QString& text, int row) override;

 private:
  QWidget* m_parentComponent;
  bool m_isAddress = false;
};

// The frame sizes that a VoIP profile row's codec allows, offered in a combo box.
class FrameSizeCellEditor : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The choices for a codec; absent (nullopt) when the codec leaves the choices as they were.
  static std::optional<QStringList> frameSizesFor(const QString& codec);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  mutable QStringList m_choices;
};

}  // namespace zvk
