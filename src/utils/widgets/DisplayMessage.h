#pragma once
// Error message boxes that any thread may ask for. On the user-interface thread the box is
// shown at once (modal, title "Error", error icon, one OK button); from any other thread it
// is handed to the user-interface thread and the caller goes on at once. Boxes posted from
// other threads are shown in the order they were posted. An empty message shows nothing.
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zvk {

class DisplayMessage {
 public:
  static void showErrorBox(QWidget* parent, const QString& message);

  // Shows a modal box with the given title and the error icon on the user-interface thread
  // (posted when called elsewhere). Used for the boxes other parts title themselves.
  static void showError(QWidget* parent, const QString& title, const QString& message);

  // Tests replace how a box is presented (a modal box would block them). The presenter runs
  // on the user-interface thread. Pass an empty function to restore real boxes.
  using Presenter = std::function<void(QWidget* parent, const QString& title, const QString& message)>;
  static void setPresenter(Presenter presenter);
};

}  // namespace zvk
