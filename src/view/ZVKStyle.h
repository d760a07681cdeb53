#pragma once
// The program's look on top of the platform style: tab highlight colour and the narrow
// inner margins of push buttons (2 top, 5 left, 2 bottom, 5 right) that the dense
// configuration pages are laid out for; and a tool bar without frame or item margins whose
// picture buttons give their picture 3 pixels on each side, so the 24-pixel pictures fit the
// window's 30-pixel bar.
#include <QColor>
#include <QMargins>
#include <QProxyStyle>

namespace zvk {

class ZVKStyle : public QProxyStyle {
  Q_OBJECT
 public:
  static QColor tabHighlight() { return QColor(145, 155, 156); }
  static QMargins buttonMargins() { return QMargins(5, 2, 5, 2); }

  explicit ZVKStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void polish(QWidget* widget) override;
  using QProxyStyle::polish;
};

}  // namespace zvk
