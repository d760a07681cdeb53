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
  return f;
}

std::optional<QString> ScheduleFields::buildDateStr() const {
  QString hhmmss;
  for (const QString& token : time.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    LOG4CXX_DEBUG(logger(), "time: " << token);
    bool ok = false;
    const qlonglong v = token.toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    hhmmss += twoDigits(v);
  }
  hhmmss += QStringLiteral("00");
  if (hhmmss.size() != 6 || year.size() != 4 || day.isEmpty()) return std::nullopt;
  bool dayOk = false;
  bool centuryOk = false;
  bool yyOk = false;
  const int dayValue = day.toInt(&dayOk);
  const int century = year.left(2).toInt(&centuryOk);
  const int yy = year.right(2).toInt(&yyOk);
  if (!dayOk || !centuryOk || !yyOk || dayValue < 0 || century < 0 || yy < 0) return std::nullopt;
  return hhmmss + twoDigits(monthIndex + 1) + twoDigits(dayValue) + twoDigits(century) + twoDigits(yy);
}

}  // namespace zvk
