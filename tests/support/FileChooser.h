#pragma once
// Answers an open file chooser as a user does: the path typed into its file name box, then
// accepted. The chooser's own selectFile leaves that box as it is once the box has the
// keyboard focus, which it takes when the chooser's window is activated; a path given that
// way was kept or lost by the moment the answer came, and a chooser left with no name stays
// open (or, for an existing file, moves into the folder and waits).
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace zvk::test {

// Whether the chooser took the path and closed.
inline bool typeIntoChooser(QFileDialog* dialog, const QString& path) {
  // Into the path's folder first, as the chooser's own selection goes.
  dialog->selectFile(path);
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
  static_cast<QDialog*>(dialog)->accept();
  return !dialog->isVisible();
}

}  // namespace zvk::test
