#pragma once
// Dialogs open centred on their owner window.
#include <QWidget>

namespace zvk {

inline void centreOnOwner(QWidget* dialog) {
  QWidget* owner = dialog->parentWidget();
  if (!owner) return;
  const QPoint centre = owner->mapToGlobal(owner->rect().center());
  dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
}

}  // namespace zvk
