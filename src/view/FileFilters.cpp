/*
 * Matches files to a chooser's filter by the lower-cased end of their names, and wraps a text
 * field's editing slots in named actions. The two halves share no state: filters are constants,
 * while the actions are built once in the constructor and then only looked up.
 */
#include "view/FileFilters.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <vector>

namespace zvk {

QString FileFilter::getExtension(const QFileInfo& file) {
  const QString name = file.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // For "Site.ZVK" the dot is at 4 of 8 characters, giving "zvk"; ".zvk" (dot at 0) and "site."
  // (dot at 4 of 5) give an empty string.
  if (dot <= 0 || dot >= name.size() - 1) return {};
  return name.mid(dot + 1).toLower();
}

bool FileFilter::accept(const QFileInfo& file) const {
  // Decided before the name is looked at, so XLSFileFilter refuses even a folder called "old.xls".
  if (file.isDir()) return m_acceptsDirectories;
  // The comparison is case-sensitive and the left side is lower case, so m_extension must be lower
  // case too.
  return getExtension(file) == QLatin1String(m_extension);
}

QString FileFilter::nameFilter() const {
  return getDescription() + QStringLiteral(" (*.") + QString::fromLatin1(m_extension) + u')';
}

TextUtilities::TextUtilities(QWidget* textComponent) {
  if (!textComponent) return;
  // The field's own editing commands, under the names the Edit menu asks for.
  struct Entry {
    const char* name;
    std::function<void()> run;
  };
  std::vector<Entry> entries;
  // Only this branch offers the two delete commands; for the other editors getAction returns null
  // for them.
  if (auto* line = qobject_cast<QLineEdit*>(textComponent)) {
    entries = {{"cut-to-clipboard", [line]() { line->cut(); }},
               {"copy-to-clipboard", [line]() { line->copy(); }},
               {"paste-from-clipboard", [line]() { line->paste(); }},
               {"delete-previous", [line]() { line->backspace(); }},
               {"delete-next", [line]() { line->del(); }},
               {"select-all", [line]() { line->selectAll(); }}};
  } else if (auto* text = qobject_cast<QTextEdit*>(textComponent)) {
    entries = {{"cut-to-clipboard", [text]() { text->cut(); }},
               {"copy-to-clipboard", [text]() { text->copy(); }},
               {"paste-from-clipboard", [text]() { text->paste(); }},
               {"select-all", [text]() { text->selectAll(); }}};
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(textComponent)) {
    entries = {{"cut-to-clipboard", [plain]() { plain->cut(); }},
               {"copy-to-clipboard", [plain]() { plain->copy(); }},
               {"paste-from-clipboard", [plain]() { plain->paste(); }},
               {"select-all", [plain]() { plain->selectAll(); }}};
  }
  for (const Entry& e : entries) {
    // The field owns the action and m_actions holds a bare pointer, so getAction's result is valid
    // only while the field lives.
    auto* action = new QAction(QString::fromLatin1(e.name), textComponent);
    action->setObjectName(QString::fromLatin1(e.name));
    // With the field as context, the connection ends with it, so the captured pointer is not used
    // afterwards.
    QObject::connect(action, &QAction::triggered, textComponent, e.run);
    m_actions.insert(action->objectName(), action);
  }
}

}  // namespace zvk
