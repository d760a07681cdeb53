#pragma once
// The boxes the connect screen asks the user with. The screen holds one; tests put in one
// that answers from a script and records what was asked.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zvk {

class ConnectPrompts {
 public:
  virtual ~ConnectPrompts() = default;
  // An error box with one OK button.
  virtual void error(QWidget* parent, const QString& title, const QString& message);
  // An option box; the index of the chosen option, -1 when the box was closed.
  virtual int choose(QWidget* parent, const QString& title, const QString& message, const QStringList& options,
                     int defaultIndex, QMessageBox::Icon icon);
  // A text input box; none when cancelled.
  virtual std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                         const QString& initial);
  // A Yes/No question; true only for Yes.
  virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text);
  // A folder chooser; none when cancelled.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start,
                                              const QString& approveText);
};

}  // namespace zvk
