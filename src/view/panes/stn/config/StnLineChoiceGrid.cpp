/*
 * Lays out one labelled combo box per trunk line and moves the chosen rows between the boxes and
 * the fields of a station's entry. Box and field are both found from the line number, so m_boxes
 * must stay in line order. A stored row that the choices cannot show travels through the
 * UnshownValues passed to load, and the same object has to reach write.
 */
#include "view/panes/stn/config/StnLineChoiceGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "model/messages/ZVKMsg.h"
#include "view/panes/ZVKPage.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

int StnLineChoiceGrid::lineCount(const QString& systemType) {
  return systemType.compare(QLatin1String("ZVK-40"), Qt::CaseInsensitive) == 0 ? 16 : 64;
}

StnLineChoiceGrid::StnLineChoiceGrid(const QString& title, const QString& heading, const QStringList& choices,
                                     int lines, const QString& namePrefix, ZVKPage* page)
    : QGroupBox(title, page) {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // Rounds up, so a part-filled column still counts: 16 lines give 31 / 16 = 1 column, 64 give 79
  // / 16 = 4.
  const int columns = (lines + LINES_PER_COLUMN - 1) / LINES_PER_COLUMN;
  for (int c = 0; c < columns; ++c) {
    grid->addWidget(new QLabel(QStringLiteral("Line"), this), 0, c * 3);
    grid->addWidget(new QLabel(heading, this), 0, c * 3 + 1);
    if (c + 1 < columns) grid->setColumnMinimumWidth(c * 3 + 2, 12);
  }
  for (int line = 1; line <= lines; ++line) {
    const int c = (line - 1) / LINES_PER_COLUMN, r = (line - 1) % LINES_PER_COLUMN + 1;
    auto* label = new QLabel(QString::number(line), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QComboBox(this);
    box->setObjectName(namePrefix + QString::number(line));
    box->addItems(choices);
    label->setBuddy(box);
    grid->addWidget(label, r, c * 3);
    grid->addWidget(box, r, c * 3 + 1);
    if (page->undoMediator()) page->undoMediator()->registerComboBoxForUndoableSelects(box, page);
    m_boxes << box;
  }
  grid->setColumnStretch(columns * 3, 1);
}

void StnLineChoiceGrid::load(const FieldReader& in, const log4cxx::LoggerPtr& log, UnshownValues& unshown) {
  if (!in.hasEntry()) return;
  in.expect(log, lines());
  for (int line = 1; line <= lines(); ++line) {
    const QString field = ZVKMsg::int2hex2(line);
    const auto row = in.number(field);
    if (row) unshown.select(m_boxes[line - 1], *row, in.hex(field).value_or(QString()));
  }
}

void StnLineChoiceGrid::write(FieldWriter& out, const UnshownValues& unshown) const {
  // A box with nothing selected has index -1, which is written as row 0.
  for (int line = 1; line <= lines(); ++line)
    out.keptOr(ZVKMsg::int2hex2(line), unshown, m_boxes[line - 1], std::max(0, m_boxes[line - 1]->currentIndex()));
}

void StnLineChoiceGrid::setChoicesEnabled(bool enable) {
  for (QComboBox* box : m_boxes) box->setEnabled(enable);
}

}  // namespace zvk
