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
  // The year the defaults were taken in: years within 100 of it are accepted. 0: not known,
  // no year is accepted.
  int thisYear = 0;

  // Today's date and the next full hour (at 23:xx, 00:00 with today's date).
  static ScheduleFields defaults(const QDateTime& now);
  // The date text, or none when the time's numbers (split at ":", each written with two
  // digits at least) do not make four digits of a time of day (hour 0-23, minute 0-59), the
  // day is not 1-31 or the year is not four digits within 100 years of thisYear. No calendar
  // check: 31 fits every month.
  std::optional<QString> buildDateStr() const;

  static constexpr int kDayMax = 31;
  static constexpr int kYearSpan = 100;
};

}  // namespace zvk
