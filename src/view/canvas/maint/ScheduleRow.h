#pragma once
// The row that the system reset and remote update screens share: a "now" and a "scheduled"
// check box, then the month, day, year and time fields, tied to a schedule logic. The
// screen's event filter hands focus events to focusIn so a field gaining the focus shows
// "Ready" as Enter does.
#include <QString>

#include "controller/maintenance/ScheduleScreenLogic.h"

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLineEdit;
class QObject;
class QWidget;

namespace zvk {

class ScheduleRow {
 public:
  explicit ScheduleRow(ScheduleScreenLogic& logic) : m_logic(logic) {}

  // Builds the row inside box; focus events of the fields go to filter.
  void build(QGroupBox* box, const QString& nowText, const QString& laterText, QObject* filter);
  void clear();
  bool isBuilt() const { return m_now != nullptr; }
  // The fields' texts to the logic (ignored while the row itself is being refreshed).
  void read(bool showReady);
  // The logic's state to the widgets.
  void show();

  QCheckBox* nowBox() const { return m_now; }
  QCheckBox* laterBox() const { return m_later; }
  QComboBox* monthBox() const { return m_month; }
  QLineEdit* dayField() const { return m_day; }
  QLineEdit* yearField() const { return m_year; }
  QLineEdit* timeField() const { return m_time; }

 private:
  ScheduleScreenLogic& m_logic;
  QCheckBox* m_now = nullptr;
  QCheckBox* m_later = nullptr;
  QComboBox* m_month = nullptr;
  QLineEdit* m_day = nullptr;
  QLineEdit* m_year = nullptr;
  QLineEdit* m_time = nullptr;
  bool m_showing = false;
};

}  // namespace zvk
