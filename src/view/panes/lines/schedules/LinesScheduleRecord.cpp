/*
 * Converts a 3801 line-schedule field between hex digits and display texts. For days, ranges and
 * dates, encode takes apart the same sentence that decode composes, so a change of wording, word
 * order or separator on one side has to be matched on the other. The field is 24 name bytes
 * followed by 19 data bytes; the schedule type in data byte 1 decides what data bytes 2 to 5 mean.
 * A record without a type is treated as an empty entry.
 */
#include "view/panes/lines/schedules/LinesScheduleRecord.h"

#include <QRegularExpression>

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"

namespace zvk::lines {

ZVK_DEFINE_LOGGER(logger, "LinesScheduleRecord")

namespace {
// Bit 0 is Sunday and bits 1 to 6 are Monday to Saturday, so this list follows the display order,
// not the bit order.
const int kDayBits[] = {2, 4, 8, 16, 32, 64, 1};  // of shortDays(), Monday first
constexpr int kWeekdays = 2 | 4 | 8 | 16 | 32;

int byteAt(const QString& hex, int index) {
  bool ok = false;
  // A position past the end of the text gives an empty string, which fails to convert and counts
  // as 0.
  const int v = hex.mid(index * 2, 2).toInt(&ok, 16);
  return ok ? v : 0;
}

QString hex2(int v) { return ZVKMsg::int2hex2(v & 0xff); }

// Start and end, with " (next day)" when the schedule runs past midnight.
QString span(const QString& from, const QString& to, int sh, int sm, int eh, int em) {
  QString text = from + LinesScheduleRecord::timeText(sh, sm) + to + LinesScheduleRecord::timeText(eh, em);
  // Compares minutes since midnight: 10:00 PM to 6:00 AM is 1320 against 360, so the end falls on
  // the next day. Equal times get no suffix.
  if (sh * 60 + sm > eh * 60 + em) text += QStringLiteral(" (next day)");
  return text;
}

// "from" / "to" followed by a time and its half of the day, in a list of tokens.
void readTimes(const QStringList& tokens, int& sh, int& sm, int& eh, int& em) {
  for (int i = 0; i + 2 < tokens.size() + 1; ++i) {
    const QString& t = tokens.at(i);
    if ((t == QLatin1String("from") || t == QLatin1String("to")) && i + 1 < tokens.size()) {
      // Local values are needed because parseTime can change its outputs and still fail; a bad
      // time leaves the caller's values as they were.
      int h = 0, m = 0;
      if (LinesScheduleRecord::parseTime(tokens.at(i + 1), tokens.value(i + 2), h, m)) {
        (t == QLatin1String("from") ? sh : eh) = h;
        (t == QLatin1String("from") ? sm : em) = m;
      }
    }
  }
}
// Bytes 35 to 42: destination and overflow, each a code and a port. A code no list knows is
// written as none, so every field keeps its 43 bytes.
QString codes(const ScheduleRecord& r) {
  // Ports are copied in with just trimming and a change of case, so they must already be four hex
  // digits for the length to hold.
  const QString none = QStringLiteral("FFFCFFFF");
  const QString dest = r.destCode.toUpper();
  QString out;
  if (dest == QLatin1String("FFFF"))
    out = QStringLiteral("FFFFFFFF");
  else if (dest == QLatin1String("FFFB") || dest == QLatin1String("FFFD") || dest == QLatin1String("FFFE"))
    out = dest + r.destPort.trimmed().toLower();
  else
    out = none;
  const QString over = r.overflowCode.toUpper();
  if (over == QLatin1String("FFFF"))
    out += QStringLiteral("FFFFFFFF");
  else if (over == QLatin1String("FFFB") || over == QLatin1String("FFFD"))
    out += over + r.overflowPort.trimmed().toLower();
  else if (over == QLatin1String("FFFE"))
    out += over + r.destPort.trimmed().toLower();  // the line's own mailbox
  else
    out += none;
  return out;
}
}  // namespace

const QStringList& LinesScheduleRecord::activations() {
  static const QStringList l{"Disabled", "Auto", "Manual 1", "Manual 2", "Manual 3", "Manual 4"};
  return l;
}
const QStringList& LinesScheduleRecord::types() {
  static const QStringList l{"Days", "Range", "Date", "Always"};
  return l;
}
const QStringList& LinesScheduleRecord::shortDays() {
  static const QStringList l{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return l;
}
const QStringList& LinesScheduleRecord::dayNames() {
  static const QStringList l{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return l;
}
const QStringList& LinesScheduleRecord::months() {
  static const QStringList l{"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
  return l;
}

QString LinesScheduleRecord::timeText(int hour, int minute) {
  // Hours 0 and 12 both show as 12: 0:05 becomes "12:05 AM", 13:05 becomes "1:05 PM".
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(h12)
      .arg(minute, 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

bool LinesScheduleRecord::parseTime(const QString& time, const QString& half, int& hour, int& minute) {
  const QStringList parts = time.split(u':');
  if (parts.size() != 2) return false;
  bool okH = false, okM = false;
  hour = parts[0].toInt(&okH);
  minute = parts[1].toInt(&okM);
  if (!okH || !okM) return false;
  // 5 PM becomes 17, 12 PM stays 12 and 12 AM becomes 0. With any other half the hour is taken as
  // it stands.
  if (half.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0 && hour < 12) hour += 12;
  if (half.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 && hour == 12) hour = 0;
  return true;
}

QString LinesScheduleRecord::ordinal(int day) {
  const int last2 = day % 100;
  QString suffix = QStringLiteral("th");
  if (last2 < 11 || last2 > 13) {
    if (day % 10 == 1) suffix = QStringLiteral("st");
    if (day % 10 == 2) suffix = QStringLiteral("nd");
    if (day % 10 == 3) suffix = QStringLiteral("rd");
  }
  return QString::number(day) + suffix;
}

ScheduleRecord LinesScheduleRecord::decode(const QString& hexText) {
  const QString hex = hexText.toLower();
  LOG4CXX_DEBUG(logger(), "3801 field is: " << hex.size() << " chars");
  if (hex.size() < 86) LOG4CXX_ERROR(logger(), "3801 field is too short: " << hex.size());
  ScheduleRecord r;
  r.name = ZVKMsg::hex2ascii(hex.left(48));
  // Padding with zeros lets a short field decode, its absent bytes reading as 0. Indexes passed to
  // b count from the activation byte, which is byte 24 of the whole field.
  const QString rest = hex.mid(48).leftJustified(38, u'0');
  auto b = [&rest](int i) { return byteAt(rest, i); };
  if (b(0) == 0xff) {
    LOG4CXX_ERROR(logger(), "3801 field type invalid");
    r.valid = false;
    return r;
  }
  const int t = b(1);
  if (t == 0 || t > 4) return r;  // an empty entry (or a type without meaning): its name only
  r.activation = activations().value(b(0));
  r.type = types().at(t - 1);
  const int sh = b(6), sm = b(7), eh = b(8), em = b(9);
  if (t == 1) {
    // Mask 0x2A holds the bits of Mon, Wed and Fri (2 + 8 + 32) and reads "Every Mon, Wed and
    // Fri". The full week and the weekdays are tested first because they have words of their own.
    QStringList days;
    for (int i = 0; i < 7; ++i)
      if (b(2) & kDayBits[i]) days << shortDays().at(i);
    QString text;
    if ((b(2) & 0x7f) == 0x7f)
      text = QStringLiteral("Every day");
    else if ((b(2) & 0x7f) == kWeekdays)
      text = QStringLiteral("Every weekday");
    else if (days.isEmpty())
      text = QStringLiteral("No days");
    else if (days.size() == 1)
      text = QStringLiteral("Every ") + days.first();
    else
      text = QStringLiteral("Every ") + days.mid(0, days.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
             days.last();
    r.schedule = text + span(QStringLiteral(" from "), QStringLiteral(" to "), sh, sm, eh, em);
  } else if (t == 2) {
    // Days run from 1 for Sunday to 7 for Saturday; a 0 is raised to 1 and so shows as Sunday.
    const int from = qMax(1, b(2)), to = qMax(1, b(3));
    r.schedule = QStringLiteral("Every ") + dayNames().value(from - 1) + u' ' + timeText(sh, sm) + QStringLiteral(" through ") +
                 dayNames().value(to - 1) + u' ' + timeText(eh, em);
    if (sh * 60 + sm > eh * 60 + em) r.schedule += QStringLiteral(" (next day)");
  } else if (t == 3) {
    r.schedule = QStringLiteral("Every ") + months().value(b(4) - 1) + u' ' + ordinal(b(5)) +
                 span(QStringLiteral(" from "), QStringLiteral(" to "), sh, sm, eh, em);
  } else {
    r.schedule = b(0) == 1 ? QStringLiteral("All other times") : QStringLiteral("Always");
  }
  r.night = b(10) == 1;
  // Digits 22 to 37 are data bytes 11 to 18: destination code, its port, overflow code and its
  // port, two bytes each.
  r.destCode = rest.mid(22, 4).toUpper();
  r.destPort = rest.mid(26, 4);
  r.overflowCode = rest.mid(30, 4).toUpper();
  r.overflowPort = rest.mid(34, 4);
  if (r.destCode == QLatin1String("FFFC")) LOG4CXX_ERROR(logger(), "Invalid TermType = None");
  return r;
}

QString LinesScheduleRecord::encode(const ScheduleRecord& r) {
  // Without a type the name is written as zeros too, even if the record has one.
  if (r.type.isEmpty()) return QString(48, u'0') + emptyRecordTail();
  QString out = ZVKMsg::ascii2hex(r.name.left(24), 24);
  int activation = -1;
  for (int i = 0; i < activations().size(); ++i)
    if (activations().at(i).compare(r.activation, Qt::CaseInsensitive) == 0) activation = i;
  // An activation text that is not in the list is written as 0, "Disabled".
  out += hex2(qMax(0, activation));
  int sh = 0, sm = 0, eh = 0, em = 0;
  const QString type = r.type;
  if (type == QLatin1String("Days")) {
    // "Every Mon, Wed and Fri from 9:00 AM to 5:00 PM" splits into single words; the days add up
    // to 0x2A and the times become 9:00 and 17:00. The three FF bytes written below fill the data
    // bytes that a day mask does not use.
    const QStringList tokens = r.schedule.split(QRegularExpression(QStringLiteral("[, ]+")), Qt::SkipEmptyParts);
    int mask = 0;
    for (int i = 0; i < tokens.size(); ++i) {
      const QString& t = tokens.at(i);
      // "day" and "weekday" name days only after "Every" (not the "day)" of "(next day)").
      if (t == QLatin1String("day")) mask = 0x7f;
      if (t == QLatin1String("weekday")) mask |= kWeekdays;
      for (int d = 0; d < 7; ++d)
        if (t.compare(shortDays().at(d), Qt::CaseInsensitive) == 0) mask |= kDayBits[d];
    }
    readTimes(tokens, sh, sm, eh, em);
    out += QStringLiteral("01") + hex2(mask) + QStringLiteral("FFFFFF");
  } else if (type == QLatin1String("Range")) {
    // "Every Monday 9:00 AM through Friday 5:00 PM" gives days 2 and 6 with the times 9:00 and
    // 17:00. A trailing "(next day)" stands after the words read here and has no effect.
    const QStringList halves = r.schedule.split(QStringLiteral(" through "));
    const QStringList first = halves.value(0).split(u' ', Qt::SkipEmptyParts);
    const QStringList second = halves.value(1).split(u' ', Qt::SkipEmptyParts);
    auto dayOf = [](const QString& word, const char* which) {
      for (int d = 0; d < 7; ++d)
        if (dayNames().at(d).compare(word, Qt::CaseInsensitive) == 0) return d + 1;
      LOG4CXX_ERROR(logger(), "Invalid " << which << " day specified: " << word);
      return 0;
    };
    const int from = dayOf(first.value(1), "start");
    const int to = dayOf(second.value(0), "end");
    // An unknown day is written as 0 and sets its own time to 0:00 as well; the other half of the
    // range is kept.
    if (from == 0 || !parseTime(first.value(2), first.value(3), sh, sm)) sh = sm = 0;
    if (to == 0 || !parseTime(second.value(1), second.value(2), eh, em)) eh = em = 0;
    out += QStringLiteral("02") + hex2(from) + hex2(to) + QStringLiteral("FFFF");
  } else if (type == QLatin1String("Date")) {
    const QStringList tokens = r.schedule.split(u' ', Qt::SkipEmptyParts);
    int month = 0, day = 0;
    for (int i = 0; i + 1 < tokens.size(); ++i)
      for (int m = 0; m < 12; ++m)
        if (months().at(m).compare(tokens.at(i), Qt::CaseInsensitive) == 0) {
          month = m + 1;
          // Drops the two-letter ordinal ending, so "25th" gives 25. chopped must not be asked for
          // more characters than the word has, hence qMin.
          day = tokens.at(i + 1).chopped(qMin<qsizetype>(2, tokens.at(i + 1).size())).toInt();
        }
    readTimes(tokens, sh, sm, eh, em);
    out += QStringLiteral("03FFFF") + hex2(month) + hex2(day);
  } else {
    // The eight FF bytes fill both the day data and the four time bytes, so this branch returns
    // before the times are appended and the field still comes to 43 bytes.
    return out + QStringLiteral("04FFFFFFFFFFFFFFFF") + (r.night ? QStringLiteral("01") : QStringLiteral("00")) +
           codes(r);
  }
  out += hex2(sh) + hex2(sm) + hex2(eh) + hex2(em);
  out += r.night ? QStringLiteral("01") : QStringLiteral("00");
  return out + codes(r);
}

}  // namespace zvk::lines
