#include "view/GrowToContent.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace zvk {

namespace {

// Widgets drawn as one control: what is inside them is theirs to lay out.
bool isControl(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
         qobject_cast<const QTabBar*>(w);
}

// The least room a control or a container needs to show all of itself.
QSize neededRoom(QWidget* w) {
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    // The text and the button's frame; the style's least width of a text button is not needed.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    int width = button->text().isEmpty() ? 0 : text.width() + 6;
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    return {width, button->text().isEmpty() ? 0 : button->fontMetrics().height() + 2};
  }
  if (qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w)) return {};  // it scrolls
  return w->minimumSizeHint();
}

}  // namespace

void growToContent(QWidget* w) {
  if (!isControl(w))
    for (QObject* o : w->children())
      if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow()) growToContent(child);
  const QSize need = neededRoom(w);
  if (!need.isValid()) return;
  // A layout gives a widget its own minimum where it has one, in place of the hint.
  if (w->maximumWidth() < need.width()) w->setMaximumWidth(need.width());
  if (w->minimumWidth() > 0 && w->minimumWidth() < need.width()) w->setMinimumWidth(need.width());
  if (w->maximumHeight() < need.height()) w->setMaximumHeight(need.height());
  if (w->minimumHeight() > 0 && w->minimumHeight() < need.height()) w->setMinimumHeight(need.height());
}

}  // namespace zvk
