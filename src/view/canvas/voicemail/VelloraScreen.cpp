#include "view/canvas/voicemail/VelloraScreen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "view/Pictures.h"

namespace zvk {

VelloraScreen::VelloraScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                             QWidget* parent)
    : QWidget(parent), m_ctx(context), m_statusPrefix(statusPrefix), m_picture(picture) {}

VelloraScreen::~VelloraScreen() { dropTransfer(); }

QWidget* VelloraScreen::frame() const { return m_ctx.frame ? m_ctx.frame : window(); }

void VelloraScreen::setStatusString(const QString& text) {
  m_statusString = m_statusPrefix + (text.isNull() ? QStringLiteral("null") : text);
  if (m_statusLabel) m_statusLabel->setText(m_statusString);
}

void VelloraScreen::setConnectionString() {
  m_connectionStr = app().getConnectionString();
  if (m_connectionLabel) m_connectionLabel->setText(m_connectionStr);
}

void VelloraScreen::resetTotalProgressCnt() {
  m_totalRetrieveCnt = 0;
  m_totalItemsCnt = 0;
}

void VelloraScreen::setTotalProgressBarMax(int n) {
  m_totalMaxCnt = n;
  if (n > 0 && m_totalProgressBar) m_totalProgressBar->setMaximum(n);
}

void VelloraScreen::setTotalProgressBarToMax() {
  if (!m_totalProgressBar) return;
  m_totalProgressBar->setFormat(QStringLiteral("100%"));
  m_totalProgressBar->setMaximum(1);
  m_totalProgressBar->setValue(1);
}

void VelloraScreen::resetTotalProgressBar() {
  if (!m_totalProgressBar) return;
  m_totalProgressBar->setFormat(QString());
  m_totalProgressBar->setValue(0);
}

void VelloraScreen::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  if (auto* state = dynamic_cast<IZVKAppState*>(source)) {
    const int now = state->getAppState();
    m_ui.post([this, now] { appStateEvent(now); });
    return;
  }
  if (auto* transfer = dynamic_cast<VelloraProcessing*>(source)) {
    std::shared_ptr<VelloraProcessing> held = transfer->weak_from_this().lock();
    if (!held) return;
    m_ui.post([this, held] { transferEvent(held); });
  }
}

void VelloraScreen::startClearTimer() {
  if (m_timer2) return;
  m_timerCnt2 = 0;
  m_timer2 = makeTimer([this] { clearTick(); });
}

void VelloraScreen::stopClearTimer() {
  if (!m_timer2) return;
  m_timer2->stop();
  m_timer2->deleteLater();
  m_timer2 = nullptr;
}

void VelloraScreen::clearTick() {
  if (++m_timerCnt2 < m_timeout2) return;
  stopClearTimer();
  clearTimerDone();
}

QTimer* VelloraScreen::makeTimer(std::function<void()> tick) {
  auto* timer = new QTimer(this);
  timer->setInterval(m_tickMs);
  connect(timer, &QTimer::timeout, this, std::move(tick));
  timer->start();
  return timer;
}

void VelloraScreen::beginTransfer(const std::shared_ptr<VelloraProcessing>& transfer) {
  dropTransfer();
  m_vrbProcessingDlg = transfer;
  transfer->addChangeListener(this);
  app().setVRBProcessDlg(transfer);
  transfer->startTransfer();
}

void VelloraScreen::dropTransfer() {
  if (!m_vrbProcessingDlg) return;
  m_vrbProcessingDlg->removeChangeListener(this);
  m_vrbProcessingDlg.reset();
}

bool VelloraScreen::cancelTransfer() {
  std::shared_ptr<VelloraProcessing> registered = app().getVRBProcessDlg();
  if (!registered) return false;
  setStatusString(QStringLiteral("Cancel Requested"));
  registered->closeDlg();
  return true;
}

void VelloraScreen::takeProgress(const VelloraProcessing& transfer, bool showPercent) {
  const int size = transfer.getFileSizeMax();
  if (size > 0 && size != m_totalRetrieveCnt) {
    m_totalRetrieveCnt = size;
    m_totalProgressBar->setMaximum(size);
  }
  m_totalItemsCnt = static_cast<int>(transfer.getNumBytesRead());
  if (m_totalRetrieveCnt <= 0) return;
  m_percentReceivedTotal = vellora::percentOf(m_totalItemsCnt, m_totalRetrieveCnt);
  if (showPercent) {
    m_totalProgressBar->setFormat(QString::number(m_percentReceivedTotal) + u'%');
    m_totalProgressBar->setValue(std::min(m_totalItemsCnt, m_totalProgressBar->maximum()));
  }
}

QGroupBox* VelloraScreen::titledBox(const QString& title) {
  auto* box = new QGroupBox(title);
  QFont bold(QStringLiteral("Arial"), 12, QFont::Bold);
  box->setFont(bold);
  return box;
}

void VelloraScreen::buildScreen(QWidget* controls) {
  m_built = true;
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(controls);
  QFont bold(QStringLiteral("Arial"), 12, QFont::Bold);
  m_connectionLabel = new QLabel(this);
  m_connectionLabel->setTextFormat(Qt::PlainText);
  m_connectionLabel->setFont(bold);
  m_statusLabel = new QLabel(this);
  m_statusLabel->setTextFormat(Qt::PlainText);
  m_statusLabel->setFont(bold);
  m_statusLabel->setObjectName(QStringLiteral("status"));
  outer->addWidget(m_connectionLabel);
  outer->addWidget(m_statusLabel);
  auto* row = new QHBoxLayout;
  m_totalProgressBar = new QProgressBar(this);
  m_totalProgressBar->setFixedSize(600, 18);
  m_totalProgressBar->setTextVisible(false);
  m_totalProgressBar->setRange(0, 1);
  m_totalProgressBar->setValue(0);
  m_totalProgressBar->setFormat(QString());
  m_totalProgressBar->setEnabled(false);
  m_cancelBtn = new QPushButton(QStringLiteral("Start"), this);
  m_cancelBtn->setObjectName(QStringLiteral("action"));
  m_cancelBtn->setEnabled(false);
  row->addWidget(m_totalProgressBar);
  row->addWidget(m_cancelBtn);
  row->addStretch();
  outer->addLayout(row);
  outer->addStretch();
  if (!m_statusString.isEmpty()) m_statusLabel->setText(m_statusString);
}

void VelloraScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !m_createdThisShowing) create();
  });
}

void VelloraScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!m_createdThisShowing) return;
  m_createdThisShowing = false;
  clearCanvas();
}

void VelloraScreen::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (m_img.isNull()) m_img = Pictures::load(m_picture);
  if (m_img.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_img);
}

}  // namespace zvk
