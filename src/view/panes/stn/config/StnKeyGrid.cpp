/*
 * Builds a telephone's keys as a grid of cells and lets the station pages set the text, colour and
 * press action of each by its 1-based number. The constructor fixes the layout once: rows of cells
 * that carry their own text, or cells down both sides of a display that holds the texts. Later
 * calls tell the two apart by m_displayTexts, which stays empty for rows, so setKeyText and
 * keyText serve both. The colour that marks a key as usable is set apart from whether its button
 * can be pressed.
 */
#include "view/panes/stn/config/StnKeyGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "view/panes/KeyPanel.h"

namespace zvk {

namespace {
const QSize kCell{90, 40};
const QSize kButton{22, 16};
const QSize kText{86, 20};
const QSize kSideCell{34, 28};
}  // namespace

// The code is the index into the table, so the order of its entries matters: code 8 gives 8 keys,
// codes 9 to 12 give 0, and 13 or a negative code gives -1. Callers must tell 0, a listed type
// without keys, from -1.
int StnKeyGrid::usableKeys(int stationType) {
  static const int keys[] = {0, 12, 24, 24, 12, 12, 24, 24, 8, 0, 0, 0, 0};
  if (stationType < 0 || stationType >= static_cast<int>(std::size(keys))) return -1;
  return keys[stationType];
}

StnKeyGrid::StnKeyGrid(int keys, Face face, int perRow, const QString& initialText, QWidget* parent,
                       std::function<void(int)> onPress, Cell kind)
    : QFrame(parent) {
  auto* grid = new QGridLayout(this);
  grid->setSpacing(4);
  auto makeCell = [&](int number, QSize size) -> KeyPanel* {
    // Both values are captured by copy because the handler lives on in the cell after the
    // constructor and its arguments are gone.
    auto press = [onPress, number] {
      if (onPress) onPress(number);
    };
    if (kind == Cell::RingType) {
      auto* cell = new RingDownKeyPanel(QSize(size.width() + 10, size.height() + 52), ACTIVE, INACTIVE, this);
      cell->setRingDownComboBox(QSize(size.width() + 6, 48), [press](int) { press(); });
      cell->getRingTypeCobox()->setObjectName(QStringLiteral("RingType %1").arg(number));
      cell->setType(0);
      m_cells << cell;
      return cell;
    }
    auto* cell = new KeyPanel(size, ACTIVE, INACTIVE, this);
    cell->setKeyButton(kButton, number, press);
    m_cells << cell;
    return cell;
  };
  if (face == Face::Rows) {
    for (int n = 1; n <= keys; ++n) {
      KeyPanel* cell = makeCell(n, kCell);
      cell->setLabel2(QString::number(n), QSize(40, 18));
      cell->setLabel1(initialText, kText);
      // perRow must be above zero. With six keys a row, key 8 lands in row 1, column 1 (7 / 6 and
      // 7 % 6).
      grid->addWidget(cell, (n - 1) / perRow, (n - 1) % perRow);
    }
    // The empty column after the last key takes the spare width, so the cells stay together on the
    // left.
    grid->setColumnStretch(perRow, 1);
    return;
  }
  // The display: a dark panel with the key texts in two columns, a button outside each text.
  m_display = new QFrame(this);
  m_display->setObjectName(QStringLiteral("Display"));
  m_display->setFrameShape(QFrame::Panel);
  m_display->setFrameShadow(QFrame::Sunken);
  m_display->setAutoFillBackground(true);
  QPalette p = m_display->palette();
  p.setColor(QPalette::Window, SCREEN);
  p.setColor(QPalette::WindowText, QColor(64, 64, 64));
  m_display->setPalette(p);
  setAutoFillBackground(true);
  QPalette facePalette = palette();
  facePalette.setColor(QPalette::Window, FACE);
  setPalette(facePalette);
  QFont screenFont(QStringLiteral("Lucida Sans Typewriter"));
  screenFont.setStyleHint(QFont::TypeWriter);
  screenFont.setPointSize(14);
  m_display->setFont(screenFont);
  auto* texts = new QGridLayout(m_display);
  texts->setHorizontalSpacing(40);
  // An odd count puts the extra key on the left: 7 keys give half = 4, so keys 1 to 4 fill rows 1
  // to 4 on the left and key 5 starts again at row 1 on the right.
  const int half = (keys + 1) / 2;
  // Row 0 is kept for the column captions.
  for (int n = 1; n <= keys; ++n) {
    const bool left = n <= half;
    const int row = (left ? n - 1 : n - 1 - half) + 1;
    KeyPanel* cell = makeCell(n, kSideCell);
    grid->addWidget(cell, row, left ? 0 : 2);
    auto* text = new QLabel(initialText, m_display);
    text->setObjectName(QStringLiteral("KeyText %1").arg(n));
    text->setTextFormat(Qt::PlainText);
    text->setMinimumSize(110, kSideCell.height());
    text->setAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    texts->addWidget(text, row - 1, left ? 0 : 1);
    m_displayTexts << text;
  }
  grid->addWidget(m_display, 1, 1, half, 1);
  grid->setColumnStretch(3, 1);
}

void StnKeyGrid::setColumnCaptions(const QString& left, const QString& right) {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (!grid || !m_display) return;
  auto* row = new QHBoxLayout;
  for (const QString& text : {left, right}) {
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(text, this);
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(p);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    caption->setFont(font);
    auto* button = new QPushButton(this);
    button->setObjectName(text);
    button->setFixedSize(30, 12);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addWidget(button, 0, Qt::AlignHCenter);
    row->addLayout(column);
  }
  grid->addLayout(row, 0, 1);
}

RingDownKeyPanel* StnKeyGrid::ringKey(int number) const { return qobject_cast<RingDownKeyPanel*>(key(number)); }

void StnKeyGrid::setKeyText(int number, const QString& text, const QString& toolTip) {
  KeyPanel* cell = key(number);
  if (!cell) return;
  // value() gives null past the end of the list, so a Rows grid, whose list is empty, falls
  // through to the label on the cell itself.
  if (QLabel* shown = m_displayTexts.value(number - 1)) {
    shown->setText(text);
    shown->setToolTip(toolTip.isNull() ? text : toolTip);
  } else {
    cell->setLabel1Text(text, toolTip);
  }
}

QString StnKeyGrid::keyText(int number) const {
  if (QLabel* shown = m_displayTexts.value(number - 1)) return shown->text();
  KeyPanel* cell = key(number);
  return cell ? cell->getLabel1String() : QString();
}

bool StnKeyGrid::showStationType(int stationType) {
  const int usable = usableKeys(stationType);
  if (usable < 0) return false;
  setUsableKeys(usable);
  return true;
}

void StnKeyGrid::setUsableKeys(int usable) {
  for (int n = 1; n <= keyCount(); ++n) key(n)->enableKeyPanel(n <= usable);
}

void StnKeyGrid::setAllActive(bool active) {
  for (KeyPanel* cell : m_cells) cell->enableKeyPanel(active);
}

void StnKeyGrid::setButtonsEnabled(bool enable) {
  // Ring-type cells are passed over, since makeCell gives them a selector and no key button.
  for (KeyPanel* cell : m_cells)
    if (!qobject_cast<RingDownKeyPanel*>(cell)) cell->getKeyBtn()->setEnabled(enable);
}

}  // namespace zvk
