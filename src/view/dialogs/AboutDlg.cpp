/*
 * Lays out a small modal box entirely in its constructor: a picture on the left, four lines of
 * text beside it and an OK button below that accepts the dialog.
 */
#include "view/dialogs/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "view/Pictures.h"
#include "view/dialogs/DialogPlacement.h"

namespace zvk {

AboutDlg::AboutDlg(QWidget* owner) : QDialog(owner) {
  setModal(true);
  setWindowTitle(TITLE);
  auto* grid = new QGridLayout(this);
  auto* picture = new QLabel(this);
  const QPixmap image = Pictures::load(QStringLiteral("/frameicon.gif"));
  // A picture that fails to load leaves a null pixmap, so the box shows a short text in its place.
  if (image.isNull()) {
    picture->setText(QStringLiteral("ZVK"));
  } else {
    picture->setPixmap(image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAccessibleDescription(QStringLiteral("ZVK"));
  }
  // The picture spans rows 0 to 3, the rows the loop below fills, and OK sits in row 4. Another
  // text line means changing the span, the loop's bound and the button's row together.
  grid->addWidget(picture, 0, 0, 4, 1, Qt::AlignCenter);
  const char* lines[] = {"ZVK System Administrator 3", "Version 3.1.0", "Programs ZVK-40 and ZVK-80/160",
                         "key telephone systems."};
  for (int row = 0; row < 4; ++row) {
    auto* label = new QLabel(QString::fromLatin1(lines[row]), this);
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, 1);
  }
  m_okBtn = new QPushButton(QStringLiteral("OK"), this);
  m_okBtn->setFixedSize(60, 22);
  grid->addWidget(m_okBtn, 4, 0, 1, 2, Qt::AlignCenter);
  connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(350, 180);
  centreOnOwner(this);
}

}  // namespace zvk
