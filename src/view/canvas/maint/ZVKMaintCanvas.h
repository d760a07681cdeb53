#pragma once
// What the maintenance screens share on top of the operation-screen base: the description
// box, the bottom panel (connection line, status line, progress bar and the one action
// button), and the link between a screen's logic and the widgets: after every logic call
// the widgets show the logic's state, and each logic timer runs as a real timer whose
// ticks go back to the logic.
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

#include "controller/maintenance/IMaintenanceRequests.h"
#include "controller/maintenance/MaintScreenLogic.h"
#include "view/canvas/ZVKCanvas.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace zvk {

class TextFieldDocument;

// A schedule field of the given width taking at most maxLength characters, its input checked
// by the document (which the field takes over).
QLineEdit* makeScheduleField(QWidget* parent, int width, int maxLength, TextFieldDocument* document);
// The requests a screen was given, else the controller's own over the application.
std::unique_ptr<IMaintenanceRequests> requestsOrAdapter(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> given);

class ZVKMaintCanvas : public ZVKCanvas {
  Q_OBJECT
 public:
  ZVKMaintCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests, QWidget* parent = nullptr);
  ~ZVKMaintCanvas() override;

  QString statusText() const;
  QString connectionText() const;
  QPushButton* actionButton() const { return m_button; }
  QProgressBar* progressBar() const { return m_bar; }
  void stateChanged(const ChangeEvent& event) override { (void)event; }
  void clearCanvas() override;

 protected:
  // The screen's logic, made by the subclass's constructor.
  void setLogic(MaintScreenLogic* logic);
  IMaintenanceRequests& requests() { return *m_requests; }
  // Builds the content panel: a "Description " box with the lines, the screen's own boxes
  // (added by addMiddle) and the bottom panel; wraps it over the picture.
  QVBoxLayout* buildContent(const QStringList& description);
  void finishContent();
  // Shows the logic's state; subclasses add their own controls.
  virtual void render();
  void renderCommon();
  void syncTimers();
  virtual void onButton() = 0;

 private:
  std::unique_ptr<IMaintenanceRequests> m_requests;
  MaintScreenLogic* m_logic = nullptr;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_contentLayout = nullptr;
  QLabel* m_connectionLbl = nullptr;
  QLabel* m_statusTextLbl = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_button = nullptr;
  std::array<QTimer*, MaintScreenLogic::TimerCount> m_timers{};
};

}  // namespace zvk
