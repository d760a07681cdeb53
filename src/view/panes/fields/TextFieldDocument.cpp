/*
 * Decides which edits of a line edit are let through and holds the full checks that the other
 * documents build on. For user input, eventFilter raises m_userInput, the line edit then calls
 * validate, and validate compares the new text with m_current and passes insertions to the virtual
 * isValidInput. Once a change is accepted, textChanged brings m_current up to date for the next
 * comparison. Changes made while m_userInput is down are accepted unchecked. The full check,
 * validateInput, is a separate path that callers start themselves.
 */
#include "view/panes/fields/TextFieldDocument.h"

#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>

#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"

namespace zvk {

ZVK_DEFINE_LOGGER(baseLogger, "TextFieldDocument")
ZVK_DEFINE_LOGGER(numericLogger, "NumericFieldDocument")

namespace {
// The patterns are written in the dialect the pages use; "\p{ASCII}" is the only class that
// the regular-expression engine here spells differently.
QString toEnginePattern(QString pattern) {
  // The replacement is a single bracketed class, so a quantifier after it still applies to the
  // whole class, as in "\p{ASCII}*".
  return pattern.replace(QStringLiteral("\\p{ASCII}"), QStringLiteral("[\\x00-\\x7F]"));
}

// Every field of a kind shares one compiled expression: pages hold hundreds of fields over a
// handful of patterns, and compiling one costs far more than a match.
QRegularExpression compiledPattern(const QString& pattern) {
  // Each thread has its own table, so no lock is needed. The key is the pattern as the page wrote
  // it, and entries stay for the life of the thread, which suits a small set of patterns.
  thread_local QHash<QString, QRegularExpression> compiled;
  auto it = compiled.constFind(pattern);
  if (it == compiled.constEnd())
    it = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(toEnginePattern(pattern))));
  return *it;
}
}  // namespace

bool parseDecimal(const QString& text, int& value) {
  bool ok = false;
  // toInt gives 0 for text that is no number or does not fit an int, so value is overwritten even
  // on failure and only the result tells 0 from an error.
  value = text.toInt(&ok, 10);
  return ok;
}

TextFieldDocument::TextFieldDocument(const FieldRule& rule, QWidget* parent, IModifiablePage* page)
    : QValidator(nullptr), m_rule(rule), m_parent(parent), m_page(page) {}

bool TextFieldDocument::matchesPattern(const QString& text) const {
  // The second test covers an empty rule pattern: it equals the initial m_compiledFor although
  // nothing is compiled yet. An anchored pattern is never empty, so the test is true only before
  // the first compilation.
  if (m_compiledFor != m_rule.pattern || m_regex.pattern().isEmpty()) {
    m_compiledFor = m_rule.pattern;
    m_regex = compiledPattern(m_rule.pattern);
  }
  return m_regex.match(text).hasMatch();
}

bool TextFieldDocument::isValidInput(const QString& text) {
  if (!matchesPattern(text)) {
    LOG4CXX_ERROR(baseLogger(), "input failed verification: bad chars " << text);
    m_errorMsg = "Invalid character: " + text;
    return false;
  }
  if (text.length() > m_rule.maxLength) {
    LOG4CXX_ERROR(baseLogger(), "input failed verification: bad length " << text);
    m_errorMsg = "Invalid length: " + text + "\nis greater than maximum of " + QString::number(m_rule.maxLength) +
                 " characters.";
    return false;
  }
  // Reached from the full check as well as from typing, so validating an unchanged field marks the
  // page too.
  markModified(m_page);
  return true;
}

// An empty optional text passes whatever the minimum. With a minimum of 2 and a fixed length of 4,
// "1" fails the minimum and "123" the fixed length. The maximum is left to isValidInput, which
// must run first.
bool TextFieldDocument::lengthCheck(const QString& text, const QString& prefix) {
  if (text.isEmpty()) {
    if (m_rule.required) {
      m_errorMsg = prefix + "Invalid length: a value is required.";
      return false;
    }
    return true;
  }
  if (text.length() < m_rule.minLength) {
    m_errorMsg = prefix + "Invalid length: less than minimum of " + QString::number(m_rule.minLength) + " characters.";
    return false;
  }
  if (m_rule.fixedLength && text.length() != m_rule.maxLength) {
    m_errorMsg =
        prefix + "Invalid length: fixed length required of " + QString::number(m_rule.maxLength) + " characters.";
    return false;
  }
  return true;
}

bool TextFieldDocument::validateInput(const QString& text) {
  return isValidInput(text) && lengthCheck(text, QString());
}

bool TextFieldDocument::numericInputCheck(const QString& text, IModifiablePage* pageToMark) {
  if (!matchesPattern(text)) {
    LOG4CXX_ERROR(numericLogger(), "input failed verification: bad chars" << text);
    m_errorMsg = "Invalid characters: " + text;
    return false;
  }
  // The minimum applies here already, unlike in the base isValidInput. An empty text therefore
  // gets through to a caller's own handling of missing values only when minLength is 0.
  if (text.length() > m_rule.maxLength || text.length() < m_rule.minLength) {
    LOG4CXX_ERROR(numericLogger(), "input failed verification: bad length" << text);
    m_errorMsg = text.length() < m_rule.minLength ? QStringLiteral("Invalid length: too short")
                                                  : QStringLiteral("Invalid length: too long");
    return false;
  }
  LOG4CXX_DEBUG(numericLogger(), "input verified: " << text);
  markModified(pageToMark);
  return true;
}

void TextFieldDocument::attach(QLineEdit* field) {
  // Releases the former field, if it still exists; a validator that someone else has set there
  // since is left alone. Passing null only detaches.
  if (m_field) {
    QObject::disconnect(m_tracking);
    if (m_field->validator() == this) m_field->setValidator(nullptr);
    m_field->removeEventFilter(this);
  }
  m_field = field;
  if (!field) return;
  m_current = field->text();
  field->setValidator(this);
  field->installEventFilter(this);
  m_tracking = connect(field, &QLineEdit::textChanged, this, [this](const QString& t) { m_current = t; });
}

void TextFieldDocument::runAsUserInput(const std::function<void()>& edit) const {
  // validate lowers the flag at the first changed text, so the edit should make a single change.
  // The reset below covers an edit that changed nothing.
  m_userInput = true;
  edit();
  m_userInput = false;
}

// The box is posted to the application object with copies of the parent pointer and the message,
// so it does not depend on this document or on a later change of m_errorMsg.
bool TextFieldDocument::refuseInsertion(const QString& candidate) {
  if (isValidInput(candidate)) return true;
  // The box opens after the key or paste has been handled, as its own event.
  QMetaObject::invokeMethod(
      qApp, [parent = m_parent, message = m_errorMsg] { DisplayMessage::showErrorBox(parent, message); },
      Qt::QueuedConnection);
  return false;
}

bool TextFieldDocument::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:  // a middle-button paste
      // Filters run before the field handles the event, so the flag is up by the time validate is
      // called.
      if (!m_userInput) {
        m_userInput = true;
        // The flag covers the handling of this one event; a key that changes nothing leaves it
        // set only until the event loop comes back.
        QMetaObject::invokeMethod(this, [this] { m_userInput = false; }, Qt::QueuedConnection);
      }
      break;
    default: break;
  }
  return QValidator::eventFilter(watched, event);
}

QValidator::State TextFieldDocument::validate(QString& input, int& /*pos*/) const {
  if (input == m_current || !m_userInput) return Acceptable;
  m_userInput = false;
  // A change that only removes one run of characters is a deletion: never refused.
  const qsizetype oldLen = m_current.length(), newLen = input.length();
  qsizetype prefix = 0;
  while (prefix < newLen && prefix < oldLen && input[prefix] == m_current[prefix]) ++prefix;
  qsizetype suffix = 0;
  // Leaving out the characters already counted in the prefix keeps repeated ones from counting
  // twice. "1234" to "14" gives 1 + 1 = 2, the new length, so it is a deletion. "11" to "111"
  // gives 2 + 0, short of 3, so it is checked.
  while (suffix < newLen - prefix && suffix < oldLen - prefix &&
         input[newLen - 1 - suffix] == m_current[oldLen - 1 - suffix])
    ++suffix;
  if (prefix + suffix == newLen) return Acceptable;
  // The validator interface is const; checking records the error text of the document.
  return const_cast<TextFieldDocument*>(this)->refuseInsertion(input) ? Acceptable : Invalid;
}

// ---- NumericFieldDocument ----

NumericFieldDocument::NumericFieldDocument(const FieldRule& rule, QWidget* parent, int minValue, int maxValue,
                                           int altValue, IModifiablePage* page)
    : TextFieldDocument(rule, parent, page), m_minValue(minValue), m_maxValue(maxValue), m_altValue(altValue) {}

bool NumericFieldDocument::isValidInput(const QString& text) { return numericInputCheck(text, page()); }

bool NumericFieldDocument::validateInput(const QString& text) {
  if (!isValidInput(text)) return false;
  if (text.isEmpty()) return !refuseMissing(QStringLiteral("value is required."));
  int n = 0;
  const bool isNumber = parseDecimal(text, n);
  if (isNumber && n >= m_minValue && n <= m_maxValue) {
    LOG4CXX_DEBUG(numericLogger(), "input verified: " << text);
    return true;
  }
  const QString range = ".  Range is " + QString::number(m_minValue) + " - " + QString::number(m_maxValue);
  // A text that does not parse leaves n at 0, so it must be refused before the comparison with
  // m_altValue, which could itself be 0. With 1-50 and alternative 99, "99" passes and "60" is
  // told "Range is 1 - 50 or 99".
  if (m_altValue == -1 || !isNumber) {
    LOG4CXX_DEBUG(numericLogger(), "input out of range: " << m_minValue << " - " << m_maxValue << " Value: " << text);
    setErrorMsg("Invalid value: " + text + range);
    return false;
  }
  if (n == m_altValue) return true;
  LOG4CXX_DEBUG(numericLogger(), "input invalid: " << text);
  setErrorMsg("Invalid value: " + text + range + " or " + QString::number(m_altValue));
  return false;
}

// ---- PwdTextDocument ----

PwdTextDocument::PwdTextDocument(const FieldRule& rule, QWidget* parent) : TextFieldDocument(rule, parent) {}

// The inherited validateInput calls this override and then lengthCheck, whose messages name only
// limits. No page is marked as modified here.
bool PwdTextDocument::isValidInput(const QString& text) {
  // Nothing here logs or quotes the text: it is a secret.
  if (!matchesPattern(text)) {
    setErrorMsg(QStringLiteral("Invalid character specified"));
    return false;
  }
  if (text.length() > m_rule.maxLength) {
    setErrorMsg("Invalid length: cannot be greater than " + QString::number(m_rule.maxLength) + " characters.");
    return false;
  }
  return true;
}

void PwdTextDocument::attach(QLineEdit* field) {
  TextFieldDocument::attach(field);
  // The mask is set on attaching only; detaching does not restore the former echo mode.
  if (field) field->setEchoMode(QLineEdit::Password);
}

}  // namespace zvk
