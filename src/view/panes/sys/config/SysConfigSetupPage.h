#pragma once
// The "Setup" page of the System Config group: the system's identification (1011), date and
// time (1021), time zone (1022) and network time server (1023).
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

#include "view/panes/sys/config/SysConfigLivePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zvk {

class NumericFieldDocument;

class SysConfigSetupPage : public SysConfigLivePage {
  Q_OBJECT
 public:
  static constexpr const char* SET_BTN_CMD = "SetDateTime";
  static constexpr const char* SYNCPCDATETIME_BTN_CMD = "SyncPCDateTime";
  static constexpr const char* SYNCSERVERTIME_BTN_CMD = "SyncServerTime";
  static constexpr const char* TIMESERVERINFO_BTN_CMD = "GetTimeInfo";
  // The public list of network time servers the information button opens.
  static constexpr const char* TIMESERVERINFO_URI = "https://www.ntppool.org/zone/@";

  SysConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // The 12 month names of the default locale.
  static QStringList getMonthStrings();
  static bool isLeapYear(const QString& yearText);
  // The length of the month at the box index (0 = January) in that year; 30 for no month.
  static int monthLength(int monthIndex, const QString& yearText);
  // Date bytes (month, day, century, year of century) as text, and back.
  static QString yearText(int century, int yearOfCentury);
  static QString dateHex(int monthIndex, const QString& dayText, const QString& yearText);
  // Hour and minute as "9:05"; "09:05" as the bytes 09 05 00.
  static QString timeText(int hour, int minute);
  static QString timeHex(const QString& text);
  // Seconds since 1 January 1970 UTC as the four bytes of "To PC Time", most significant
  // first.
  static QByteArray pcTimeBytes(qint64 seconds);
  // The firewall hint of a failed time-server synchronisation: the port the software uses.
  static QString timeServerPort(int systemVersion);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  int dayMax() const { return m_dayMax; }
  int installDayMax() const { return m_installDayMax; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool wantsSave() const override;
  bool skipsVerification(const QLineEdit* field) const override;
  void appStateChanged(int state) override;

 private:
  struct DateControls {
    QComboBox* month = nullptr;
    QLineEdit* day = nullptr;
    QLineEdit* year = nullptr;
    NumericFieldDocument* dayDoc = nullptr;
  };
  QLineEdit* textField(const QString& name, int maxLength, const QString& pattern, const QString& charDesc,
                       int width);
  DateControls dateControls(const QString& prefix, int yearWidth);
  // Follows the section's month and year: the day's upper limit and, above it, the day.
  static void updateDay(DateControls& date, int& max);
  void updateDayFld();
  void updateInstallDayFld();
  void readDate(const QByteArray& bytes, DateControls& date, bool zeroDayIsOne);
  void applySetCommand();
  void sendDateTime();
  void syncToPcTime();
  void syncToTimeServer();
  void fetchDateTimeAgain();
  // The controls of a program with fields "01", "02" ..., enabled as the record allows.
  void enableByRecord(bool allowed, const QString& prog, std::initializer_list<std::pair<QWidget*, const char*>> controls);

  QLineEdit* m_sysNameFld = nullptr;
  QLineEdit* m_sysPhoneFld = nullptr;
  QLineEdit* m_sysZipCodeFld = nullptr;
  QLineEdit* m_serverNameFld = nullptr;
  DateControls m_install;
  DateControls m_date;
  QLineEdit* m_timeFld = nullptr;
  QCheckBox* m_bAutoDST = nullptr;
  QCheckBox* m_bTSEnable = nullptr;
  QComboBox* m_timeZoneComboBox = nullptr;
  QPushButton* m_setBtn = nullptr;
  QPushButton* m_syncTimeBtn = nullptr;
  QPushButton* m_syncServerTimeBtn = nullptr;
  QPushButton* m_serverBtn = nullptr;
  QStringList m_monthStrings;
  QIcon m_icon;
  int m_dayMax = 31;
  int m_installDayMax = 31;
  bool m_bSet = false;
};

}  // namespace zvk
