#pragma once
// Input-field documents: the rule of a validated text field and its two checks.
//
// A document is the validator of one line edit (attach). An insertion (typing, pasting,
// dropping) whose resulting text fails isValidInput is refused and the "Error" box with the
// reason is posted to run after the event. Removing text is never refused: a field left too
// short is caught by validateInput when the field is left (TextFieldInputVerifier). Text set
// by the program (a page loading its values) is kept as it is, even when it breaks the rule:
// the verifier flags it, and the next save never writes an emptied value.
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QValidator>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "view/panes/fields/IModifiablePage.h"

namespace zvk {

// The rule of a field, as the page gives it when it builds the field.
struct FieldRule {
  // Trailing parts may be left out: no label, not required, not of fixed length.
  FieldRule(int minLength = 0, int maxLength = 0, QString pattern = {}, QString charDesc = {}, QString label = {},
            bool required = false, bool fixedLength = false)
      : minLength(minLength), maxLength(maxLength), pattern(std::move(pattern)), charDesc(std::move(charDesc)),
        label(std::move(label)), required(required), fixedLength(fixedLength) {}
  int minLength;
  int maxLength;
  QString pattern;   // regular expression the whole text must match, e.g. "[0-9]*", "\\p{ASCII}*"
  QString charDesc;  // words for the pattern, e.g. " numeric characters"; no check reads them
  QString label;     // the field's name in messages, e.g. "Station Name "
  bool required;
  bool fixedLength;
};

class TextFieldDocument : public QValidator {
  Q_OBJECT
 public:
  TextFieldDocument(const FieldRule& rule, QWidget* parent, IModifiablePage* page = nullptr);

  QString getErrorMsg() const { return m_errorMsg; }
  QString getLabel() const { return m_rule.label; }
  QWidget* getParentComponent() const { return m_parent; }
  // The insertion check of a candidate text; on failure getErrorMsg says why.
  virtual bool isValidInput(const QString& text);
  void setMaxLength(int maxLength) { m_rule.maxLength = maxLength; }
  void setMinLength(int minLength) { m_rule.minLength = minLength; }
  // The full check of the whole field text; it runs isValidInput first.
  virtual bool validateInput(const QString& text);

  // Makes this document the validator of the field (one field at a time).
  virtual void attach(QLineEdit* field);
  // Runs an edit made for the user by other means than the field's own events (the Edit
  // menu's Paste): what it inserts is checked, and refused, as typing is.
  void runAsUserInput(const std::function<void()>& edit) const;
  QLineEdit* field() const { return m_field; }
  const FieldRule& rule() const { return m_rule; }

  State validate(QString& input, int& pos) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Whether the whole text matches the pattern (compiled once per pattern).
  bool matchesPattern(const QString& text) const;
  // The insertion check of the numeric family ("Invalid characters: ", "too short"/"too long").
  bool numericInputCheck(const QString& text, IModifiablePage* pageToMark);
  // Steps 2-4 of the base full check (required, minimum, fixed length), with a message prefix.
  bool lengthCheck(const QString& text, const QString& prefix);
  void setErrorMsg(const QString& message) { m_errorMsg = message; }
  // For an empty text: true (with the message as error) when a value is required.
  bool refuseMissing(const QString& message) {
    if (m_rule.required) m_errorMsg = message;
    return m_rule.required;
  }
  IModifiablePage* page() const { return m_page; }

  FieldRule m_rule;

 private:
  bool refuseInsertion(const QString& candidate);

  QPointer<QWidget> m_parent;
  IModifiablePage* m_page;
  QString m_errorMsg;
  QPointer<QLineEdit> m_field;
  QMetaObject::Connection m_tracking;
  QString m_current;  // the field's text as it stands before the next change
  // Set while the field handles the user's input (a key, an input method, a drop): only those
  // changes are checked. The program's setText goes through the validator too, and is kept.
  mutable bool m_userInput = false;
  mutable QString m_compiledFor;
  mutable QRegularExpression m_regex;
};

// A number in a range (or one further value, alt; -1 = none).
class NumericFieldDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  NumericFieldDocument(const FieldRule& rule, QWidget* parent, int minValue, int maxValue, int altValue = -1,
                       IModifiablePage* page = nullptr);
  int getMaxValue() const { return m_maxValue; }
  int getMinValue() const { return m_minValue; }
  void setMaxValue(int v) { m_maxValue = v; }
  void setMinValue(int v) { m_minValue = v; }
  bool isValidInput(const QString& text) override;
  bool validateInput(const QString& text) override;

 protected:
  int m_minValue;
  int m_maxValue;
  int m_altValue;
};

// A secret: the field echoes a mask, and no message or log line ever holds the text.
class PwdTextDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  PwdTextDocument(const FieldRule& rule, QWidget* parent);
  bool isValidInput(const QString& text) override;
  void attach(QLineEdit* field) override;
};

// A file name; the base rules.
class FileTextFieldDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  using TextFieldDocument::TextFieldDocument;
};

// Parses "1:2:3"-style numbers: whole text only; false when the text does not parse.
bool parseDecimal(const QString& text, int& value);

}  // namespace zvk
