/*
 * Shows each question of the connect screens as a modal box and turns the outcome into a plain
 * value: an index, a bool or an optional text. Each call blocks until its box closes, and no state
 * is kept between calls.
 */
#include "view/canvas/connect/ConnectPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

namespace zvk {

void ConnectPrompts::error(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
  // Without this Qt guesses the format, and a message that contains "<b>" could be shown as markup
  // instead of as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

int ConnectPrompts::choose(QWidget* parent, const QString& title, const QString& message, const QStringList& options,
                           int defaultIndex, QMessageBox::Icon icon) {
  QMessageBox box(icon, title, message, QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QList<QAbstractButton*> buttons;
  for (int i = 0; i < options.size(); ++i) {
    QPushButton* b = box.addButton(options[i], QMessageBox::ActionRole);
    buttons << b;
    if (i == defaultIndex) box.setDefaultButton(b);
  }
  box.exec();
  // The buttons were appended in option order, so the position is the option's index.
  // clickedButton() is null when no button was pressed, and null is not in the list, which gives
  // -1.
  return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> ConnectPrompts::askText(QWidget* parent, const QString& title, const QString& label,
                                               const QString& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
  // The flag tells a cancel from an accepted empty text, which is returned as an empty string.
  if (!ok) return std::nullopt;
  return text;
}

bool ConnectPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> ConnectPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& start,
                                                    const QString& approveText) {
  QFileDialog dialog(parent, title, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::Accept, approveText);
  // front() needs a non-empty list, so an accepted dialog without a selection counts as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace zvk
