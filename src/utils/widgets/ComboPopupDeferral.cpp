#include "utils/widgets/ComboPopupDeferral.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace zvk {

namespace {
// Set on a box whose list still has to take its font.
constexpr char kListPending[] = "zvkComboListPending";
// Set on a box once shown: its size may have been measured with the font it had.
constexpr char kShown[] = "zvkComboShown";

bool hasList(const QComboBox* box) {
  // The list's frame is the box's one child window.
  for (const QObject* child : box->children())
    if (child->isWidgetType() && static_cast<const QWidget*>(child)->isWindow()) return true;
  return false;
}
}  // namespace

void ComboPopupDeferral::install() {
  static QPointer<ComboPopupDeferral> installed;
  if (installed || !qApp) return;
  installed = new ComboPopupDeferral(qApp);
  qApp->installEventFilter(installed);
}

void ComboPopupDeferral::makeList(QComboBox* box) {
  if (!box || !box->property(kListPending).toBool()) return;
  box->setProperty(kListPending, QVariant());
  // What the box does on a font change: its list takes the box's font and lays out again.
  QAbstractItemView* list = box->view();
  list->window()->setFont(box->font());
  list->doItemsLayout();
}

bool ComboPopupDeferral::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange: {
      auto* box = qobject_cast<QComboBox*>(watched);
      if (!box || box->property(kShown).toBool() || box->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow ||
          hasList(box))
        return false;
      box->setProperty(kListPending, true);
      // The rest of the box's own handling: drawn and measured again (its first show drops the
      // size it measured before).
      box->update();
      box->updateGeometry();
      return true;
    }
    case QEvent::Show:
      if (auto* box = qobject_cast<QComboBox*>(watched); box && !box->property(kShown).toBool())
        box->setProperty(kShown, true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      if (auto* box = qobject_cast<QComboBox*>(watched)) makeList(box);
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zvk
