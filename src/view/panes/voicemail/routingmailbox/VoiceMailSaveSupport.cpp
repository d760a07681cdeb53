/*
 * Helps pages save: one function checks the focused field before its text is used, the other
 * merges two program groups into one document.
 */
#include "view/panes/voicemail/routingmailbox/VoiceMailSaveSupport.h"

#include <QApplication>
#include <QLineEdit>

#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk::vmpage {

bool verifyFocusedField(QWidget* page) {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!page || !field || !field->isEnabled() || !page->isAncestorOf(field)) return true;
  // A field without a verifier of its own counts as valid.
  auto* verifier = field->findChild<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
  return !verifier || verifier->shouldYieldFocus(field);
}

// Cuts the closing tag off the first text and appends the second from its first group on, so
// header and closing tag appear once.
QByteArray joinFragments(const PageFragment& first, const PageFragment& second, bool masked) {
  static const QByteArray tail = QByteArrayLiteral("</Data-file>");
  QByteArray text = masked ? first.toLogText() : first.toBytes();
  const QByteArray other = masked ? second.toLogText() : second.toBytes();
  const qsizetype start = other.indexOf("<Prog-group");
  text.chop(tail.size());
  return text + other.mid(start, other.size() - tail.size() - start) + tail;
}

}  // namespace zvk::vmpage
