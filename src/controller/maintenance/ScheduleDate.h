#pragma once
// The schedule controls shared by the system reset and the remote update screens: their
// defaults (today, the next full hour) and the 14-digit date text hhmmssMMDDYYYY sent with
// a scheduled reset.
#include <QDateTime>
#include <QString>
#include <optional>

namespace zvk {

struct ScheduleFields {
  int monthIndex = 0;  // 0 = January
  QString day;
  QString year;
  QString time;  // "HH:mm"

  // Today's date and the next full hour (at 23:xx, 00:00 with today's date).
  static ScheduleFields defaults(const QDateTime& now);
  // The date text, or none when the time does not give exactly hour and minute digits, the
  // year is not four characters or the day is empty. No calendar check: 31 fits every month.
  std::optional<QString> buildDateStr() const;
};

}  // namespace zvk
