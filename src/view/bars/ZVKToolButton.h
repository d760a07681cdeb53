#pragma once
// The items of the tool panels: a heading (white bold text on the heading picture) and a
// flat, full-width text button drawn over the picture of its state. Both have a fixed size,
// so the panels form an even column 125 pixels wide.
#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

namespace zvk {

// The real button of a tool button. It is never checkable: the panel that holds it marks
// it selected, and it stays so until the panel selects another one.
class ZVKToolPanelButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ZVKToolPanelButton(QWidget* parent = nullptr);
  QString actionCommand() const { return m_actionCommand; }
  void setActionCommand(const QString& command) { m_actionCommand = command; }
  bool isSelected() const { return m_selected; }
  void setSelected(bool selected);
  // The state picture now shown: "idle", "rollover", "selected" or "rollselect".
  QString pictureName() const;
  // Tests stand in for the pointer.
  void setHoveredForTest(bool hovered) { m_hoverForTest = hovered; update(); }
  QSize sizeHint() const override { return {WIDTH, HEIGHT}; }

  static constexpr int WIDTH = 125;
  static constexpr int HEIGHT = 22;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered() const { return m_hovered || m_hoverForTest; }
  QString m_actionCommand;
  bool m_selected = false;
  bool m_hovered = false;
  bool m_hoverForTest = false;
};

class ZVKToolButton : public QWidget {
  Q_OBJECT
 public:
  ZVKToolButton(const QString& text, const QString& toolTip, const QString& actionCommand, QWidget* parent = nullptr);
  ZVKToolPanelButton* getButton() const { return m_button; }

 private:
  ZVKToolPanelButton* m_button;
};

class ZVKToolLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ZVKToolLabel(const QString& text, QWidget* parent = nullptr);
  QString text() const { return m_text; }
  static constexpr int WIDTH = 125;
  static constexpr int HEIGHT = 23;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
  QPixmap m_background;
  QFont m_font;
};

}  // namespace zvk
