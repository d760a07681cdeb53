/*
 * Builds a telephone key from three child widgets on one grid and recolours them together as the
 * key turns active or inactive. The constructor leaves button, caption and text cell hidden;
 * setKeyButton, setLabel1 and setLabel2 each place one and show it, so a part that is not set up
 * stays out of sight. Colour goes through paintColours, which writes the palettes that the text
 * cell reads when it paints. The ring-down variant adds a combo box in a third row and derives its
 * enabled state from the key type.
 */
#include "view/panes/KeyPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zvk {

KeyTextCell::KeyTextCell(QWidget* parent) : QWidget(parent) {}

void KeyTextCell::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  update();
}

void KeyTextCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  painter.setFont(font());
  painter.drawText(rect().adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

KeyPanel::KeyPanel(QSize size, const QColor& activeColor, const QColor& inactiveColor, QWidget* parent)
    : QFrame(parent), m_activeColor(activeColor), m_inactiveColor(inactiveColor) {
  setFrameShape(QFrame::Box);
  setFixedSize(size);
  setAutoFillBackground(true);
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(0);
  m_textArea = new KeyTextCell(this);
  m_textArea->hide();
  m_caption = new QLabel(this);
  m_caption->setTextFormat(Qt::PlainText);
  m_caption->hide();
  m_keyButton = new QPushButton(this);
  m_keyButton->hide();
  paintColours();
  // The initial paintColours() raised the count to 1; the reset lets a new panel start from zero.
  m_colourChanges = 0;
}

void KeyPanel::setKeyButton(QSize size, int number, std::function<void()> onPress) {
  m_keyButton->setFixedSize(size);
  m_keyButton->setObjectName(QStringLiteral("KeyBtn ") + QString::number(number));
  // An empty function is left unconnected, since calling it would throw. Connections add up, so a
  // second call with a handler would make one click run both.
  if (onPress) connect(m_keyButton, &QPushButton::clicked, this, std::move(onPress));
  // Insets: 0 top, 4 left, 0 bottom, 2 right.
  m_grid->addWidget(m_keyButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  // setLabel1 reads these margins to size the text, so this method has to run first; otherwise the
  // cell is sized as if the margins were zero.
  m_grid->setContentsMargins(4, 0, 2, 0);
  m_keyButton->show();
}

void KeyPanel::setLabel1(const QString& text, QSize size, const QString& toolTip) {
  m_textArea->setText(text);
  // Only a null tool tip falls back to the text; an empty, non-null string is taken as given.
  m_textArea->setToolTip(toolTip.isNull() ? text : toolTip);
  // The text keeps inside the panel's border and insets, however wide it was asked to be.
  const QMargins insets = m_grid->contentsMargins();
  // With a 100-pixel panel, a frame of 1 and insets of 4 and 2, the room is 100 - 2 - 6 = 92: a
  // requested 120 becomes 92, a requested 80 stays.
  const int room = width() - 2 * frameWidth() - insets.left() - insets.right();
  m_textArea->setFixedSize(std::min(size.width(), room), size.height());
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(11);
  m_textArea->setFont(font);
  m_grid->addWidget(m_textArea, 1, 0, 1, 2);
  m_textArea->show();
  paintColours();
}

void KeyPanel::setLabel2(const QString& text, QSize maxSize) {
  m_caption->setText(text);
  m_caption->setMaximumSize(maxSize);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(11);
  font.setBold(true);
  m_caption->setFont(font);
  m_grid->addWidget(m_caption, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
  m_caption->show();
  paintColours();
}

// Leaves size, font and visibility alone, so a cell that never went through setLabel1 stays
// hidden.
void KeyPanel::setLabel1Text(const QString& text, const QString& toolTip) {
  m_textArea->setText(text);
  m_textArea->setToolTip(toolTip.isNull() ? text : toolTip);
}

QString KeyPanel::getLabel1String() const { return m_textArea->text(); }

void KeyPanel::setLabel2Text(const QString& text) { m_caption->setText(text); }

void KeyPanel::enableKeyPanel(bool active) {
  if (active == m_active) return;
  m_active = active;
  paintColours();
}

void KeyPanel::paintColours() {
  const QColor colour = m_active ? m_activeColor : m_inactiveColor;
  // KeyTextCell::paintEvent fills with Base, while the automatic background of the frame and
  // caption uses Window, so both roles get the same colour.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_textArea), static_cast<QWidget*>(m_caption)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
  }
  ++m_colourChanges;
  update();
}

// ---------------------------------------------------------------- ring-down key

const QStringList& RingDownKeyPanel::ringTypeNames() {
  static const QStringList names{QStringLiteral("Normal"), QStringLiteral("Type-A"), QStringLiteral("Type-B"),
                                 QStringLiteral("Type-C")};
  return names;
}

void RingDownKeyPanel::setRingDownComboBox(QSize size, std::function<void(int)> onChange) {
  auto* box = new QGroupBox(QStringLiteral(" Ring Type "), this);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(11);
  box->setFont(font);
  box->setAlignment(Qt::AlignLeft);
  box->setFixedSize(size);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(2, 2, 2, 2);
  m_ringType = new QComboBox(box);
  m_ringType->addItems(ringTypeNames());
  column->addWidget(m_ringType);
  // Connected after addItems, because filling an empty box selects index 0 and would report a
  // change nobody made.
  if (onChange) connect(m_ringType, &QComboBox::currentIndexChanged, this, std::move(onChange));
  grid()->addWidget(box, 2, 0, 1, 2);
  // A type set before the box existed had no effect on it, so the state is worked out now.
  enableRingDownBox();
}

// A different index emits the same signal as a user's pick, so onChange runs for this call too.
void RingDownKeyPanel::setRingDownType(int index) {
  if (m_ringType) m_ringType->setCurrentIndex(index);
}

// The result -1 means either that there is no box or that nothing is selected in it.
int RingDownKeyPanel::getRingDownType() const { return m_ringType ? m_ringType->currentIndex() : -1; }

bool RingDownKeyPanel::isRingDownBoxEnabled() const { return m_ringType && m_ringType->isEnabled(); }

void RingDownKeyPanel::setType(int type) {
  // Stored first, because enableRingDownBox reads the type back through getType().
  KeyPanel::setType(type);
  enableRingDownBox();
}

void RingDownKeyPanel::enableRingDownBox() {
  if (!m_ringType) return;
  const int t = getType();
  m_ringType->setEnabled(t == 1 || t == 2 || t == 3 || t == 6 || t == 8 || t == 9 || t == 11);
}

void RingDownKeyPanel::enableKeyPanel(bool active) {
  if (active == isActive()) return;
  // The selector follows the key type alone: an inactive key of type 1 keeps it enabled.
  enableRingDownBox();
  KeyPanel::enableKeyPanel(active);
}

}  // namespace zvk
