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
  for (const QString& token : time.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    LOG4CXX_DEBUG(logger(), "time: " << token);
  // A strict time of day: "25:99" or "1230" is no time.
  const QTime clock = QTime::fromString(time, QStringLiteral("H:m"));
  if (!clock.isValid() || year.size() != 4 || day.isEmpty()) return std::nullopt;
  bool dayOk = false;
  bool yearOk = false;
  const int dayValue = day.toInt(&dayOk);
  const int yearValue = year.toInt(&yearOk);
  if (!dayOk || dayValue < 1 || dayValue > kDayMax) return std::nullopt;
  if (!yearOk || thisYear <= 0 || yearValue < thisYear - kYearSpan || yearValue > thisYear + kYearSpan)
    return std::nullopt;
  return twoDigits(clock.hour()) + twoDigits(clock.minute()) + QStringLiteral("00") + twoDigits(monthIndex + 1) +
         twoDigits(dayValue) + twoDigits(yearValue / 100) + twoDigits(yearValue % 100);
}

}  // namespace zvk
