#include "view/ZVKStyle.h"

#include <QStyleOptionButton>
#include <QTabBar>

namespace zvk {

QSize ZVKStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                 const QWidget* widget) const {
  if (type != CT_PushButton) return QProxyStyle::sizeFromContents(type, option, contents, widget);
  // Label plus the fixed inner margins plus the frame; no platform minimum width, so a
  // short label gives a short button as the pages expect.
  const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
  const QMargins m = buttonMargins();
  return QSize(contents.width() + m.left() + m.right() + 2 * frame,
               contents.height() + m.top() + m.bottom() + 2 * frame);
}

void ZVKStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    QPalette palette = tabs->palette();
    palette.setColor(QPalette::Highlight, tabHighlight());
    tabs->setPalette(palette);
  }
}

}  // namespace zvk
