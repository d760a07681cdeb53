/*
 * Declares the reset screen as a thin shell: the logic decides, the schedule row holds the input
 * controls, and the accessors pass on the row's widgets.
 */
#pragma once
// The system reset screen: "Reset Immediately" (after a 5-second countdown) or "Reset
// Scheduled for:" the month, day, year and time in the schedule row.
#include "controller/maintenance/SystemResetLogic.h"
#include "view/canvas/maint/ScheduleRow.h"
#include "view/canvas/maint/ZVKMaintCanvas.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class ZVKSystemResetCanvas : public ZVKMaintCanvas {
  Q_OBJECT
 public:
  static inline const QString IMAGE_FILENAME = QStringLiteral("/SystemResetScreen.png");

  // The clock is a parameter so that a caller can replace the system time, for example to test a
  // schedule against a fixed date.
  explicit ZVKSystemResetCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                                std::function<QDateTime()> now = &QDateTime::currentDateTime,
                                QWidget* parent = nullptr);

  void create() override;
  void clearCanvas() override;
  SystemResetLogic& logic() { return m_logic; }
  QCheckBox* immediateBox() const { return m_row.nowBox(); }
  QCheckBox* scheduledBox() const { return m_row.laterBox(); }
  QComboBox* monthBox() const { return m_row.monthBox(); }
  QLineEdit* dayField() const { return m_row.dayField(); }
  QLineEdit* yearField() const { return m_row.yearField(); }
  QLineEdit* timeField() const { return m_row.timeField(); }

 protected:
  void render() override;
  void onButton() override { m_logic.start(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();

  // Must stay declared before m_row, which is initialized with a reference to it; members are
  // built in the order of their declaration.
  SystemResetLogic m_logic;
  ScheduleRow m_row{m_logic};
};

}  // namespace zvk
