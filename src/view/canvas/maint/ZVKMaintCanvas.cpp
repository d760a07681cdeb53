/*
 * Ties a maintenance screen's logic to its widgets and timers. A subclass calls setLogic() in its
 * constructor, then builds its panel with buildContent(), its own boxes and finishContent(), in
 * that order. From then on the logic's changed callback leads to render(), which copies the
 * logic's view into the widgets and brings the QTimers in line with the logic's timers. Timer
 * ticks go the other way, into the logic's tick().
 */
#include "view/canvas/maint/ZVKMaintCanvas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

// A given object wins and its ownership passes straight through. The adapter is made only when
// none was given and there is an application to wrap.
std::unique_ptr<IMaintenanceRequests> requestsOrAdapter(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> given) {
  if (given) return given;
  return owner ? std::make_unique<ZVKMaintenanceRequests>(*owner) : nullptr;
}

QLineEdit* makeScheduleField(QWidget* parent, int width, int maxLength, TextFieldDocument* document) {
  auto* f = new QLineEdit(parent);
  f->setFixedSize(width, 22);
  f->setMaxLength(maxLength);
  installFieldRule(f, document);
  return f;
}

ZVKMaintCanvas::ZVKMaintCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests, QWidget* parent)
    : ZVKCanvas(owner, parent), m_requests(std::move(requests)) {
  // One QTimer for each logic timer, owned by this canvas and created stopped; syncTimers() starts
  // them. The start timer fires once, the others repeat. The timers exist before setLogic() has
  // run, so the tick handler tests m_logic.
  for (int t = 0; t < MaintScreenLogic::TimerCount; ++t) {
    auto* timer = new QTimer(this);
    const auto which = static_cast<MaintScreenLogic::Timer>(t);
    timer->setInterval(which == MaintScreenLogic::StartTimer ? MaintScreenLogic::kStartDelayMs
                                                             : MaintScreenLogic::kTickMs);
    timer->setSingleShot(which == MaintScreenLogic::StartTimer);
    connect(timer, &QTimer::timeout, this, [this, which] {
      if (m_logic) m_logic->tick(which);
    });
    m_timers[t] = timer;
  }
}

ZVKMaintCanvas::~ZVKMaintCanvas() {
  if (m_logic) m_logic->changed = nullptr;
}

// Keeps a plain pointer: the subclass still owns the logic. The callback calls the virtual
// render(), so a change in the logic reaches the subclass's own controls too.
void ZVKMaintCanvas::setLogic(MaintScreenLogic* logic) {
  m_logic = logic;
  m_logic->changed = [this] { render(); };
}

QString ZVKMaintCanvas::statusText() const { return m_statusTextLbl ? m_statusTextLbl->text() : QString(); }
QString ZVKMaintCanvas::connectionText() const { return m_connectionLbl ? m_connectionLbl->text() : QString(); }

// Stops the timers but keeps them, since they belong to the canvas and not to the content. With
// the pointers null, renderCommon() returns early and the text getters give an empty string until
// the content is built again.
void ZVKMaintCanvas::clearCanvas() {
  for (QTimer* t : m_timers) t->stop();
  ZVKCanvas::clearCanvas();
  m_content = nullptr;
  m_connectionLbl = m_statusTextLbl = nullptr;
  m_bar = nullptr;
  m_button = nullptr;
}

// Returns the layout so that the subclass can add its boxes below the description; the layout's
// parentWidget() is the parent to give them. finishContent() must follow, as it completes the same
// panel.
QVBoxLayout* ZVKMaintCanvas::buildContent(const QStringList& description) {
  m_content = new QWidget(this);
  m_contentLayout = new QVBoxLayout(m_content);
  auto* descBox = new QGroupBox(QStringLiteral("Description "), m_content);
  descBox->setFont(boldFont());
  auto* descLayout = new QVBoxLayout(descBox);
  // Set the weight itself: a font that leaves it unset takes the bold of the box title.
  QFont lineFont = plainFont();
  lineFont.setBold(false);
  for (const QString& line : description) {
    auto* l = new QLabel(line, descBox);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);  // a line longer than the screen is wide goes on in the next
    l->setFont(lineFont);
    descLayout->addWidget(l);
  }
  m_contentLayout->addWidget(descBox);
  return m_contentLayout;
}

void ZVKMaintCanvas::finishContent() {
  auto* bottom = new QWidget(m_content);
  bottom->setMinimumSize(760, 74);
  auto* b = new QVBoxLayout(bottom);
  m_connectionLbl = new QLabel(bottom);
  m_connectionLbl->setTextFormat(Qt::PlainText);
  m_connectionLbl->setFont(boldFont());
  m_statusTextLbl = new QLabel(bottom);
  m_statusTextLbl->setTextFormat(Qt::PlainText);
  m_statusTextLbl->setFont(boldFont());
  auto* row = new QHBoxLayout;
  m_bar = new QProgressBar(bottom);
  m_bar->setFixedSize(600, 18);
  m_bar->setTextVisible(false);
  m_button = new QPushButton(QStringLiteral("Start"), bottom);
  m_button->setFixedSize(60, 22);
  connect(m_button, &QPushButton::clicked, this, [this] { onButton(); });
  row->addWidget(m_bar);
  row->addWidget(m_button);
  row->addStretch(1);
  b->addWidget(m_connectionLbl);
  b->addWidget(m_statusTextLbl);
  b->addLayout(row);
  m_contentLayout->addWidget(bottom);
  m_contentLayout->addStretch(1);
  // The picture is read here, so setImage() has to come before the content is built.
  if (!getImage().isNull())
    wrapInBackgroundImage(m_content, getImage());
  else
    addContent(m_content);
}

void ZVKMaintCanvas::renderCommon() {
  // The logic may report a change before the bottom panel exists or after it was cleared; there is
  // nothing to show then.
  if (!m_logic || !m_button) return;
  const MaintScreenLogic::View& v = m_logic->view();
  m_connectionLbl->setText(getConnectionString());
  m_statusTextLbl->setText(m_logic->statusLine());
  // QProgressBar shows a busy animation when its range is 0 to 0, so the maximum is at least 1.
  // With barMax 0 and barValue 5 the bar gets maximum 1 and value 1. The maximum is set before the
  // value because the bar ignores a value outside its range.
  m_bar->setMaximum(std::max(1, v.barMax));
  m_bar->setValue(std::clamp(v.barValue, 0, std::max(1, v.barMax)));
  m_bar->setFormat(v.barText);
  m_button->setText(v.buttonText);
  m_button->setEnabled(v.buttonEnabled);
}

void ZVKMaintCanvas::render() {
  renderCommon();
  syncTimers();
}

// A running timer whose count is above 0 is left alone, because start() on an active QTimer begins
// its interval again and each render would put off the next tick.
void ZVKMaintCanvas::syncTimers() {
  if (!m_logic) return;
  for (int t = 0; t < MaintScreenLogic::TimerCount; ++t) {
    const bool run = m_logic->isTimerRunning(static_cast<MaintScreenLogic::Timer>(t));
    // A timer the logic restarted has its count at 0: restart it so its first tick
    // comes a whole interval later.
    if (run && (!m_timers[t]->isActive() || m_logic->timerCount(static_cast<MaintScreenLogic::Timer>(t)) == 0))
      m_timers[t]->start();
    else if (!run)
      m_timers[t]->stop();
  }
}

}  // namespace zvk
