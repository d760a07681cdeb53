#pragma once
// One line-schedule entry as program 3801 stores it (43 bytes: name, activation, schedule
// type and its data, start and end time, night flag, destination and overflow code with
// their ports), turned into the texts the schedule page and its entry dialog show, and back.
// Ports stay ports here: the page turns them into numbers through the numbering.
#include <QString>
#include <QStringList>

namespace zvk::lines {

struct ScheduleRecord {
  QString name;
  QString activation;    // an activation text ("Disabled", "Auto", "Manual 1" ...)
  QString type;          // "Days", "Range", "Date", "Always"; "" for an empty entry
  QString schedule;      // "Every Mon, Wed and Fri from 9:00 AM to 5:00 PM" ...
  bool night = false;
  QString destCode;      // four capital hex digits ("FFFB"); "" for an empty entry
  QString destPort;      // four hex digits, "FFFF" none
  QString overflowCode;
  QString overflowPort;
  bool valid = true;     // false: the activation byte was FF ("3801 field type invalid")
};

class LinesScheduleRecord {
 public:
  static const QStringList& activations();
  static const QStringList& types();  // "Days", "Range", "Date", "Always"
  static const QStringList& shortDays();
  static const QStringList& dayNames();
  static const QStringList& months();

  // Reads the hex text of a 3801 field (86 digits); a shorter text decodes what it holds.
  static ScheduleRecord decode(const QString& hex);
  // The 86 hex digits written for the record.
  static QString encode(const ScheduleRecord& record);

  // "9:05 AM" for 9, 5.
  static QString timeText(int hour, int minute);
  // Reads "9:05" and "AM" / "PM" into 24-hour values; false when the time does not parse.
  static bool parseTime(const QString& time, const QString& half, int& hour, int& minute);
  // "1st", "2nd", "11th", "22nd" ...
  static QString ordinal(int day);
  static QString emptyRecordTail() { return QStringLiteral("0000000000000000000000FFFCFFFFFFFCFFFF"); }
};

}  // namespace zvk::lines
