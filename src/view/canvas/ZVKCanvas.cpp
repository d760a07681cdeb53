/*
 * Supplies what the operation screens share: listener bookkeeping, teardown, a one-cell grid with
 * a picture behind the content, and hooks with empty defaults that a screen overrides as needed.
 * The listened program numbers drive both registerEvents and unRegisterEvents, so the two cover
 * the same items as long as the list is unchanged in between. Program items reach loadValues
 * through safeLoadValues, which moves the call to the screen's thread.
 */
#include "view/canvas/ZVKCanvas.h"

#include <QApplication>
#include <QGridLayout>
#include <QLayoutItem>
#include <QMetaObject>
#include <QThread>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "controller/ZVKEventRegistration.h"
#include "utils/HandOver.h"
#include "utils/Log.h"
#include "view/Pictures.h"
#include "view/Startup.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKCanvas")

namespace {

// The picture behind a screen's content: it never asks for more room than 1 × 1, so a
// large picture is cut instead of making the screen larger.
class BackgroundLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return {1, 1}; }
  QSize minimumSizeHint() const override { return {1, 1}; }
};

}  // namespace

ZVKCanvas::ZVKCanvas(ZVKAdminApp* owner, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_grid(new QGridLayout(this)) {
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(0);
  m_boldFont = QFont(QStringLiteral("Arial"));
  m_boldFont.setPointSize(12);
  m_boldFont.setBold(true);
  m_plainFont = QFont(QStringLiteral("Arial"));
  m_plainFont.setPointSize(12);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
}

// A screen that dies while still attached must not stay behind on a notifier's list.
ZVKCanvas::~ZVKCanvas() {
  if (!m_owner) return;
  m_owner->removeDataChangeListener(this);
  m_owner->removeL2ChangeListener(this);
  if (ZVKAppState* state = m_owner->getZVKAppState()) state->removeChangeListener(this);
  if (m_listenedPrograms && m_owner->getEventRegistration()) {
    for (const QString& number : *m_listenedPrograms) m_owner->getEventRegistration()->unregisterEvents(this, number);
  }
}

// The screen leaves the listener lists before its controls are removed, so that a later event is
// not delivered to a screen whose controls are gone.
void ZVKCanvas::clearCanvas() {
  m_built = false;
  if (m_owner) {
    m_owner->removeDataChangeListener(this);
    m_owner->removeL2ChangeListener(this);
    if (ZVKAppState* state = m_owner->getZVKAppState()) state->removeChangeListener(this);
  }
  unRegisterEvents();
  clearComponents();
}

// Taking an item from the grid hands over the layout item but not its widget, so the item is
// deleted here and the widget separately. The widget is still a child of the screen at that point
// and is detached by the second loop.
void ZVKCanvas::clearComponents() {
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Children outside the layout too, at once, so the screen is empty when this returns.
  const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Works on the list findChildren returned, because setParent changes the screen's own child list
  // during the loop.
  for (QWidget* child : children) {
    child->setParent(nullptr);
    child->deleteLater();
  }
  // The label is only scheduled for deletion, so the QPointer would not be null yet, and setImage
  // could still write to the old label.
  m_pictureLabel = nullptr;
}

void ZVKCanvas::enableSelection(const QString& value, int row) {
  (void)value;
  (void)row;
}

// Without an owner the type is taken as -1 and falls to "Unknown"; type 1 gives "Connected over
// USB".
QString ZVKCanvas::getConnectionString() const {
  QString part;
  switch (m_owner ? m_owner->getConnectionType() : -1) {
    case 1:
      part = QStringLiteral("USB");
      break;
    case 2:
      part = QStringLiteral("Ethernet:  ") + m_owner->getConnectionIPAddr();
      break;
    case 3:
      part = QStringLiteral("Modem  (Vellora Options Disabled)");
      break;
    default:
      part = QStringLiteral("Unknown");
  }
  return QStringLiteral("Connected over ") + part;
}

// The base stores no count: setTimerCnt discards its argument and this returns 0, so a screen with
// a timer overrides both.
int ZVKCanvas::getTimerCnt() {
  std::lock_guard lock(m_screenLock);
  return 0;
}

void ZVKCanvas::loadValues(const ZVKProgItemPtr& item) { (void)item; }

// An unset list means the screen follows no programs; a missing owner or registration also makes
// this a silent no-op.
void ZVKCanvas::registerEvents() {
  if (!m_listenedPrograms || !m_owner) return;
  ZVKEventRegistration* registration = m_owner->getEventRegistration();
  if (!registration) return;
  for (const QString& number : *m_listenedPrograms) registration->registerPageEvents(this, number);
}

void ZVKCanvas::unRegisterEvents() {
  if (!m_listenedPrograms || !m_owner) return;
  ZVKEventRegistration* registration = m_owner->getEventRegistration();
  if (!registration) return;
  for (const QString& number : *m_listenedPrograms) registration->unregisterEvents(this, number);
}

void ZVKCanvas::reset() {}
void ZVKCanvas::resetTotalProgressCnt() {}
void ZVKCanvas::retrieveData() {}

void ZVKCanvas::safeLoadValues(const ZVKProgItemPtr& item) {
  if (QThread::currentThread() == thread()) {
    loadValues(item);
    return;
  }
  // Dropped when the screen is gone before the call runs.
  postToThreadOf(this, [this, item]() { loadValues(item); });
}

// The address is recorded even when loading fails; the stored picture is then null and an existing
// label goes blank.
void ZVKCanvas::setImage(const QString& path) {
  const QString address = path.isEmpty() ? DEFAULT_IMAGE : path;
  m_imageAddress = address;
  m_image = Pictures::load(address);
  if (m_image.isNull()) LOG4CXX_DEBUG(logger(), "No picture " << address);
  if (m_pictureLabel) m_pictureLabel->setPixmap(m_image);
}

void ZVKCanvas::setStatusString(const QString& text) { (void)text; }

void ZVKCanvas::setTimerCnt(int count) {
  std::lock_guard lock(m_screenLock);
  (void)count;
}

void ZVKCanvas::setTotalProgressBarMax(int max) { (void)max; }
void ZVKCanvas::setTotalProgressBarToMax() {}
void ZVKCanvas::stopTimer() {}

void ZVKCanvas::wrapInBackgroundImage(QWidget* content, const QPixmap& picture) {
  wrapInBackgroundImage(content, picture, Qt::AlignTop, Qt::AlignLeading);
}

void ZVKCanvas::wrapInBackgroundImage(QWidget* content, const QPixmap& picture, Qt::Alignment vertical,
                                      Qt::Alignment horizontal) {
  // The content must not paint its own background, or it would hide the picture lying under it in
  // the same cell.
  content->setAttribute(Qt::WA_TranslucentBackground);
  content->setAutoFillBackground(false);
  addContent(content);
  auto* label = new BackgroundLabel(this);
  label->setPixmap(picture);
  label->setMinimumSize(1, 1);
  // With the size ignored by the layout, the label fills whatever space the cell has, and the
  // alignment decides which part of a larger picture is visible.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  label->setAlignment(vertical | horizontal);
  // Marked so that checks of the screen's layout know it lies behind the content on purpose.
  label->setProperty("backgroundPicture", true);
  m_grid->addWidget(label, 0, 0);
  // The content lies over the picture.
  label->lower();
  // Kept so that a later setImage can replace the picture without building the screen again.
  m_pictureLabel = label;
}

// Row and column 0 take all spare space while the content stays at its own size in the top left
// corner, leaving the picture visible around it.
void ZVKCanvas::addContent(QWidget* content) {
  m_grid->addWidget(content, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  m_grid->setRowStretch(0, 1);
  m_grid->setColumnStretch(0, 1);
}

void ZVKCanvas::setBusy(bool busy) {
  std::lock_guard lock(m_screenLock);
  (void)busy;
}

void ZVKCanvas::restoreState() {}

void ZVKCanvas::rowTypeChanged(int row, int column, const QString& value, int tableId) {
  (void)row;
  (void)column;
  (void)value;
  (void)tableId;
}

// window() returns the screen itself while it has no parent window, and the screen remains the
// result if the owner's GUI is not an AppUi. The result is held in a QPointer, so getMainFrame
// gives null once that window is destroyed.
QWidget* ZVKCanvas::fetchMainFrame() {
  QWidget* frame = window();
  if (frame == this && m_owner) {
    // Not placed in a window yet: the main window the view made, if any.
    if (auto* ui = dynamic_cast<AppUi*>(m_owner->getGUI())) frame = ui->mainFrame();
  }
  m_mainFrame = frame;
  return frame;
}

}  // namespace zvk
