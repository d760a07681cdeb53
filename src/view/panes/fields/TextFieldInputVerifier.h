#pragma once
// Keeps the keyboard focus in a field until its text passes the document's full check.
// When the user tabs or clicks away from a field whose text is refused, one "Error" box shows
// the field's label, a blank and the reason, and the focus goes back to the field. The check is
// off while its box is open, so closing the box never starts a second one. A disabled field
// may always be left; a window losing activation is not an attempt to leave the field.
#include <QObject>
#include <QPointer>

class QLineEdit;

namespace zvk {

class TextFieldDocument;

class TextFieldInputVerifier : public QObject {
  Q_OBJECT
 public:
  explicit TextFieldInputVerifier(TextFieldDocument* document, QObject* parent = nullptr);

  // Checks the field's text; keeps the reason (lastError) and shows nothing.
  bool verify(QLineEdit* field);
  // Whether the focus may leave the field; shows the box and takes the focus back when not.
  bool shouldYieldFocus(QLineEdit* field);
  QString lastError() const { return m_lastError; }

  // Sets this verifier on the field.
  void attach(QLineEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<TextFieldDocument> m_document;
  QString m_lastError;
  bool m_detached = false;
};

// Builds a validated field's pieces in one go: the document on the field and a verifier on it.
TextFieldInputVerifier* installFieldRule(QLineEdit* field, TextFieldDocument* document);
// Gives a field a new document (and verifier) in place of the ones it had, e.g. when a key's
// function changes what its data field may hold.
TextFieldInputVerifier* replaceFieldRule(QLineEdit* field, TextFieldDocument* document);

}  // namespace zvk
