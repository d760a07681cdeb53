#include "view/ZVKStyle.h"

#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolBar>

namespace zvk {

namespace {
// Room around a tool-bar button's picture (or text) for its raised frame.
constexpr int kToolBarButtonPadding = 3;
}  // namespace

QSize ZVKStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                 const QWidget* widget) const {
  if (type == CT_ToolButton && widget && qobject_cast<const QToolBar*>(widget->parentWidget()))
    return contents + QSize(2 * kToolBarButtonPadding, 2 * kToolBarButtonPadding);
  if (type != CT_PushButton) return QProxyStyle::sizeFromContents(type, option, contents, widget);
  // Label plus the fixed inner margins plus the frame; no platform minimum width, so a
  // short label gives a short button as the pages expect.
  const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
  const QMargins m = buttonMargins();
  return QSize(contents.width() + m.left() + m.right() + 2 * frame,
               contents.height() + m.top() + m.bottom() + 2 * frame);
}

int ZVKStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // The tool bar has an empty border: its buttons use its whole height.
  if ((metric == PM_ToolBarFrameWidth || metric == PM_ToolBarItemMargin) && qobject_cast<const QToolBar*>(widget))
    return 0;
  return QProxyStyle::pixelMetric(metric, option, widget);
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
