#pragma once
// Combo boxes without their pop-up list until it is wanted.
//
// A combo box makes its pop-up list (a frame, a list view and its scroll bars) whenever its font
// changes, and the application gives combo boxes a font of their own: every combo box changed its
// font when it was polished or placed, and made a list it is seldom opened to show. Installed on
// the application, this filter lets a box that has no list yet and has never been shown take the
// new font without making one (its first show measures it again anyway); the list is made, with
// the box's font, when the box is first pressed or keyed.
#include <QObject>

class QComboBox;

namespace zvk {

class ComboPopupDeferral : public QObject {
 public:
  // Installs the application's one filter; later calls, and calls before the application exists,
  // do nothing.
  static void install();
  // Makes the box's list now, with the box's font, if its making was put off.
  static void makeList(QComboBox* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace zvk
