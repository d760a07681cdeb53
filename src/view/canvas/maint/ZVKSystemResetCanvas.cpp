#include "view/canvas/maint/ZVKSystemResetCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"

namespace zvk {


ZVKSystemResetCanvas::ZVKSystemResetCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                           std::function<QDateTime()> now, QWidget* parent)
    : ZVKMaintCanvas(owner,
                     requests ? std::move(requests)
                              : (owner ? std::make_unique<ZVKMaintenanceRequests>(*owner) : nullptr),
                     parent),
      m_logic(this->requests(), std::move(now)) {
  setLogic(&m_logic);
}

void ZVKSystemResetCanvas::clearCanvas() {
  ZVKMaintCanvas::clearCanvas();
  m_bImmediate = m_bScheduled = nullptr;
  m_monthCobox = nullptr;
  m_dayFld = m_yearFld = m_timeFld = nullptr;
}

void ZVKSystemResetCanvas::createForegroundBox() {
  QVBoxLayout* layout = buildContent(
      {QStringLiteral("System Reset is used to restart the ZVK system."),
       QStringLiteral("Following System Reset, all system programming will remain intact and features will operate "
                      "normally."),
       QStringLiteral("This operation causes all active features to be aborted and terminates the current "
                      "programming session.")});
  QWidget* panel = layout->parentWidget();
  auto* box = new QGroupBox(QStringLiteral("Scheduling "), panel);
  box->setFont(boldFont());
  auto* row = new QHBoxLayout(box);
  m_bImmediate = new QCheckBox(QStringLiteral("Reset Immediately"), box);
  m_bScheduled = new QCheckBox(QStringLiteral("Reset Scheduled for:"), box);
  m_monthCobox = new QComboBox(box);
  m_monthCobox->addItems(scheduleMonthNames());
  m_monthCobox->setMaxVisibleItems(12);
  m_monthCobox->setFixedSize(80, 22);
  m_dayFld = makeScheduleField(box, 25, 2, "[0-9]*");
  m_yearFld = makeScheduleField(box, 40, 4, "[0-9]*");
  m_timeFld = makeScheduleField(box, 40, 5, "[0-9:]*");
  QFont small(QStringLiteral("Arial"), 11);
  row->addWidget(m_bImmediate);
  row->addWidget(m_bScheduled);
  const std::pair<const char*, QWidget*> fields[] = {
      {"Month", m_monthCobox}, {"Day", m_dayFld}, {"Year", m_yearFld}, {"Time", m_timeFld}};
  for (const auto& [caption, w] : fields) {
    auto* l = new QLabel(QString::fromLatin1(caption), box);
    l->setFont(small);
    row->addWidget(l);
    row->addWidget(w);
  }
  row->addStretch(1);
  layout->addWidget(box);

  connect(m_bImmediate, &QCheckBox::clicked, this, [this](bool on) { m_logic.setImmediate(on); });
  connect(m_bScheduled, &QCheckBox::clicked, this, [this](bool on) { m_logic.setScheduled(on); });
  connect(m_monthCobox, &QComboBox::activated, this, [this] { readFields(true); });
  for (QLineEdit* f : {m_dayFld, m_yearFld, m_timeFld}) {
    connect(f, &QLineEdit::textEdited, this, [this] { readFields(false); });
    connect(f, &QLineEdit::returnPressed, this, [this] { readFields(true); });
    f->installEventFilter(this);
  }
  finishContent();
  setBuilt(true);
}

void ZVKSystemResetCanvas::readFields(bool showReady) {
  if (m_rendering || !m_dayFld) return;
  ScheduleFields& f = m_logic.fields();
  f.monthIndex = m_monthCobox->currentIndex();
  f.day = m_dayFld->text();
  f.year = m_yearFld->text();
  f.time = m_timeFld->text();
  m_logic.fieldEdited(showReady);
}

bool ZVKSystemResetCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) readFields(true);
  return ZVKMaintCanvas::eventFilter(watched, event);
}

void ZVKSystemResetCanvas::create() {
  fetchMainFrame();
  setImage(IMAGE_FILENAME);
  if (!isBuilt()) createForegroundBox();
  m_logic.create();
}

void ZVKSystemResetCanvas::render() {
  renderCommon();
  if (m_bImmediate) {
    m_rendering = true;
    const ScheduleFields& f = m_logic.fields();
    m_bImmediate->setChecked(m_logic.immediate());
    m_bScheduled->setChecked(m_logic.scheduled());
    m_bImmediate->setEnabled(m_logic.view().inputsEnabled);
    m_bScheduled->setEnabled(m_logic.view().inputsEnabled);
    m_monthCobox->setCurrentIndex(f.monthIndex);
    if (m_dayFld->text() != f.day) m_dayFld->setText(f.day);
    if (m_yearFld->text() != f.year) m_yearFld->setText(f.year);
    if (m_timeFld->text() != f.time) m_timeFld->setText(f.time);
    for (QWidget* w : {static_cast<QWidget*>(m_monthCobox), static_cast<QWidget*>(m_dayFld),
                       static_cast<QWidget*>(m_yearFld), static_cast<QWidget*>(m_timeFld)})
      w->setEnabled(m_logic.fieldsEnabled());
    m_rendering = false;
  }
  syncTimers();
}

}  // namespace zvk
