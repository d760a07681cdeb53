#include "controller/maintenance/ScheduleDate.h"

#include <QStringList>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ScheduleDate")

namespace {
QString twoDigits(qlonglong v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }
}  // namespace

ScheduleFields ScheduleFields::defaults(const QDateTime& now) {
  ScheduleFields f;
  const QDate d = now.date();
  f.monthIndex = d.month() - 1;
  f.day = QString::number(d.day());
  f.year = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
  f.time = twoDigits((now.time().hour() + 1) % 24) + QStringLiteral(":00");
  f.thisYear = d.year();
  return f;
}

std::optional<QString> ScheduleFields::buildDateStr() const {
  // Each number of the time, as typed between colons, is written back with two digits at
  // least: "7:5" is 0705, "1230" (no colon) stays 1230. Together they must make hour and
  // minute, four digits.
  QString clock;
  for (const QString& token : time.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    LOG4CXX_DEBUG(logger(), "time: " << token);
    bool ok = false;
    const qlonglong value = token.toLongLong(&ok);
    if (!ok || value < 0) return std::nullopt;
    clock += twoDigits(value);
  }
  if (clock.size() != 4 || year.size() != 4 || day.isEmpty()) return std::nullopt;
  // A time of day: "25:99" names none.
  const int hour = clock.left(2).toInt();
  const int minute = clock.mid(2).toInt();
  if (hour > 23 || minute > 59) return std::nullopt;
  bool dayOk = false;
  bool yearOk = false;
  const int dayValue = day.toInt(&dayOk);
  const int yearValue = year.toInt(&yearOk);
  if (!dayOk || dayValue < 1 || dayValue > kDayMax) return std::nullopt;
  if (!yearOk || thisYear <= 0 || yearValue < thisYear - kYearSpan || yearValue > thisYear + kYearSpan)
    return std::nullopt;
  return clock + QStringLiteral("00") + twoDigits(monthIndex + 1) + twoDigits(dayValue) + twoDigits(yearValue / 100) +
         twoDigits(yearValue % 100);
}

}  // namespace zvk
