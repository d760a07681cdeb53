/*
 * Shows the system reset screen, whose choice between now and later sits in a ScheduleRow bound to
 * the same logic as the button. create() builds the panel once and restarts the logic, and each
 * change in the logic comes back through render().
 */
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
    : ZVKMaintCanvas(owner, requestsOrAdapter(owner, std::move(requests)), parent),
      m_logic(this->requests(), std::move(now)) {
  setLogic(&m_logic);
}

// The row is cleared along with the shared widgets, so that it does not keep controls of the old
// panel.
void ZVKSystemResetCanvas::clearCanvas() {
  ZVKMaintCanvas::clearCanvas();
  m_row.clear();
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
  m_row.build(box, QStringLiteral("Reset Immediately"), QStringLiteral("Reset Scheduled for:"), this);
  layout->addWidget(box);
  finishContent();
  setBuilt(true);
}

// The watched object is not tested: focus entering any widget this filter is installed on makes
// the row read its fields.
bool ZVKSystemResetCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) m_row.read(true);
  return ZVKMaintCanvas::eventFilter(watched, event);
}

// The picture comes before the panel, which reads it. There is no direct render() here; the
// widgets follow when the logic reports a change.
void ZVKSystemResetCanvas::create() {
  fetchMainFrame();
  setImage(IMAGE_FILENAME);
  if (!isBuilt()) createForegroundBox();
  m_logic.create();
}

void ZVKSystemResetCanvas::render() {
  renderCommon();
  m_row.show();
  syncTimers();
}

}  // namespace zvk
