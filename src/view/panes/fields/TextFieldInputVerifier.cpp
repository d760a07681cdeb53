/*
 * Installed as an event filter on a line edit, the verifier reacts when the focus leaves:
 * eventFilter calls shouldYieldFocus, which calls verify, which asks the document. A refusal
 * leaves its reason in m_lastError, and the box text is built from that. The two install functions
 * make document and verifier children of the field, which is how a later replacement finds them.
 */
#include "view/panes/fields/TextFieldInputVerifier.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/fields/TextFieldDocument.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "TextFieldInputVerifier")

TextFieldInputVerifier::TextFieldInputVerifier(TextFieldDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {}

bool TextFieldInputVerifier::verify(QLineEdit* field) {
  // The QPointer is null once the document is deleted. Passing in that case also means that a
  // false result implies a live document, which shouldYieldFocus relies on when it asks for the
  // label.
  if (!m_document || !field) return true;
  if (m_document->validateInput(field->text())) return true;
  m_lastError = m_document->getErrorMsg();
  LOG4CXX_DEBUG(logger(), "Invalid input: " << m_lastError);
  return false;
}

bool TextFieldInputVerifier::shouldYieldFocus(QLineEdit* field) {
  if (!field || !field->isEnabled()) return true;
  if (verify(field)) return true;
  // The flag spans the box and the setFocus call, since both can move the focus and would come
  // back through eventFilter.
  m_detached = true;
  DisplayMessage::showErrorBox(m_document->getParentComponent(), m_document->getLabel() + " " + m_lastError);
  field->setFocus(Qt::OtherFocusReason);
  m_detached = false;
  return false;
}

void TextFieldInputVerifier::attach(QLineEdit* field) {
  if (field) field->installEventFilter(this);
}

bool TextFieldInputVerifier::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !m_detached) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) shouldYieldFocus(field);
  }
  // The FocusOut still reaches the field whatever the check said; a refusal works by calling
  // setFocus, not by swallowing the event.
  return QObject::eventFilter(watched, event);
}

TextFieldInputVerifier* installFieldRule(QLineEdit* field, TextFieldDocument* document) {
  document->setParent(field);
  document->attach(field);
  auto* verifier = new TextFieldInputVerifier(document, field);
  verifier->attach(field);
  return verifier;
}

TextFieldInputVerifier* replaceFieldRule(QLineEdit* field, TextFieldDocument* document) {
  field->setValidator(nullptr);
  for (auto* old : field->findChildren<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly)) {
    field->removeEventFilter(old);
    delete old;
  }
  for (auto* old : field->findChildren<TextFieldDocument*>(QString(), Qt::FindDirectChildrenOnly)) {
    // The new document may already be a child of the field, as when it was constructed with the
    // field as parent, so it turns up in this search and must survive it.
    if (old == document) continue;
    old->attach(nullptr);
    delete old;
  }
  return installFieldRule(field, document);
}

}  // namespace zvk
