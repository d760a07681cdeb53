/*
 * Paints the headings and buttons of the tool panels by hand instead of using the platform style.
 * A button keeps flags for selected and hovered, and a change to one asks for a repaint;
 * paintEvent then gets the state's name from pictureName, fetches the matching shared picture and
 * draws the line and text over it. Selection is set from outside through setSelected, and a click
 * does not change it here.
 */
#include "view/bars/ZVKToolButton.h"

#include <QEnterEvent>
#include <QPainter>

#include "view/Pictures.h"
#include "view/ViewStyle.h"

namespace zvk {

namespace {
// Each picture is loaded once, on the first call, and shared by all buttons; the statics also keep
// the returned reference valid. A name that matches none of the tests gets the idle picture.
const QPixmap& statePicture(const QString& state) {
  static const QPixmap idle = Pictures::load(QStringLiteral("/ZVKToolBtnIdle.gif"));
  static const QPixmap rollover = Pictures::load(QStringLiteral("/ZVKToolBtnRollover.gif"));
  static const QPixmap selected = Pictures::load(QStringLiteral("/ZVKToolBtnSelected.gif"));
  static const QPixmap rollSelect = Pictures::load(QStringLiteral("/ZVKToolBtnRollSelect.gif"));
  if (state == u"rollover") return rollover;
  if (state == u"selected") return selected;
  if (state == u"rollselect") return rollSelect;
  return idle;
}
}  // namespace

ZVKToolPanelButton::ZVKToolPanelButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(WIDTH, HEIGHT);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
}

void ZVKToolPanelButton::setSelected(bool selected) {
  // Unchanged selection costs no repaint.
  if (m_selected == selected) return;
  m_selected = selected;
  update();
}

// Disabled keeps the idle picture unless still selected; pressing shows the selected one.
QString ZVKToolPanelButton::pictureName() const {
  if (!isEnabled()) return m_selected ? QStringLiteral("selected") : QStringLiteral("idle");
  // Tested before hovering, because the pointer is normally over a button while it is pressed and
  // the rollover picture would otherwise win.
  if (isDown()) return QStringLiteral("selected");
  if (hovered()) return m_selected ? QStringLiteral("rollselect") : QStringLiteral("rollover");
  return m_selected ? QStringLiteral("selected") : QStringLiteral("idle");
}

void ZVKToolPanelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& picture = statePicture(pictureName());
  // Without a picture the line and the text are still drawn, so the button stays readable.
  if (!picture.isNull()) p.drawPixmap(0, 0, picture);
  // One line along the bottom edge; the text starts one pixel lower than the box.
  p.setPen(style::TOOL_PANEL_COLOR);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  // Disabled text takes the colour of the bottom line.
  p.setPen(isEnabled() ? QColor(Qt::black) : style::TOOL_PANEL_COLOR);
  p.setFont(font());
  p.drawText(QRect(4, 1, width() - 4, height() - 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             text());
}

void ZVKToolPanelButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ZVKToolPanelButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

ZVKToolButton::ZVKToolButton(const QString& text, const QString& toolTip, const QString& actionCommand,
                             QWidget* parent)
    : QWidget(parent), m_button(new ZVKToolPanelButton(this)) {
  // No layout is used: the wrapper has exactly the button's size and the button sits at its
  // origin.
  setFixedSize(ZVKToolPanelButton::WIDTH, ZVKToolPanelButton::HEIGHT);
  m_button->setText(text);
  m_button->setToolTip(toolTip);
  m_button->setActionCommand(actionCommand);
  m_button->move(0, 0);
}

ZVKToolLabel::ZVKToolLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_background(Pictures::load(QStringLiteral("/ZVKToolLabel.gif"))),
      m_font(QStringLiteral("Gotthard")) {
  setFixedSize(WIDTH, HEIGHT);
  // Sized in pixels, like the label's fixed height, so the text keeps its proportion to the
  // picture whatever the screen's font scaling.
  m_font.setBold(true);
  m_font.setPixelSize(13);
}

void ZVKToolLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_background.isNull()) p.drawPixmap(0, 0, m_background);
  p.setPen(style::TOOL_PANEL_COLOR);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  p.setPen(Qt::white);
  p.setFont(m_font);
  // Inner margins: 3 at the top, 4 at the left, 2 at the bottom and right, over the line.
  p.drawText(QRect(4, 3, width() - 6, height() - 6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

}  // namespace zvk
