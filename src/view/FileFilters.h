#pragma once
// The kinds of file the program's choosers list: each filter says which files it takes and
// the text of the chooser's file-type box. And `TextUtilities`, with which the Edit menu
// finds the cut, copy, paste and delete actions of a text field.
#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QString>

class QWidget;

namespace zvk {

class FileFilter {
 public:
  constexpr FileFilter(const char* extension, const char* description, bool acceptsDirectories)
      : m_extension(extension), m_description(description), m_acceptsDirectories(acceptsDirectories) {}
  bool accept(const QFileInfo& file) const;
  QString getDescription() const { return QString::fromLatin1(m_description); }
  // The part of the name after its last dot, in lower case; empty when the name has no dot
  // or the dot is its first or last character.
  static QString getExtension(const QFileInfo& file);
  // The filter for a file dialog: "ZVK Configuration Files (*.zvk)".
  QString nameFilter() const;

 private:
  const char* m_extension;
  const char* m_description;
  bool m_acceptsDirectories;
};

inline constexpr FileFilter ZVKFileFilter{"zvk", "ZVK Configuration Files", true};
inline constexpr FileFilter VRBFileFilter{"vrb", "Vellora Backup Files", true};
inline constexpr FileFilter VRPFileFilter{"vrp", "Vellora Prompt Files", true};
inline constexpr FileFilter WAVFileFilter{"wav", "Wav Files", true};
inline constexpr FileFilter ZipFileFilter{"zip", "ZVK System Update Zip Files", true};
// Lists the workbooks of the current folder only.
inline constexpr FileFilter XLSFileFilter{"xls", "Excel Spreadsheet Files", false};

// The text actions of a field, by name ("cut-to-clipboard", "copy-to-clipboard",
// "paste-from-clipboard", "delete-previous"); a later action of the same name wins.
class TextUtilities {
 public:
  explicit TextUtilities(QWidget* textComponent);
  QAction* getAction(const QString& name) const { return m_actions.value(name, nullptr); }

 private:
  QHash<QString, QAction*> m_actions;
};

}  // namespace zvk
