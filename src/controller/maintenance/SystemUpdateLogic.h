#pragma once
// The remote system update screen: the system fetches the list of available software from
// its update servers, the program reads the list from program 9001, and the system downloads
// the chosen version and resets to install it, at once or at a scheduled time.
//
// Test mode (the update server's test list) is an explicit setting, off by default; when on
// it is logged and shown in the status line.
#include <QDateTime>
#include <array>
#include <functional>
#include <optional>

#include "controller/maintenance/ScheduleScreenLogic.h"

namespace zvk {

class SystemUpdateLogic : public ScheduleScreenLogic {
 public:
  static constexpr int kNumUpdates = 10;
  static constexpr int kListTimeoutTicks = 60;
  static constexpr int kReturnTicks = 10;
  static constexpr int kMinVersion = 0x30500;  // 3.05.00
  static constexpr const char* kTestModeText = "Test Mode";

  struct Row {
    QString date;
    QString version;
    QString description;
    QString fileName;
  };
  // One entry of program 9001 as read: its number of fields and fields 01 to 04 (none when
  // absent).
  struct ListEntry {
    int fieldCount = 0;
    std::array<std::optional<QString>, 4> fields;
  };

  // retrieveList queues the read of program 9001 (its group emptied first); the list then
  // arrives through loadList.
  SystemUpdateLogic(IMaintenanceRequests& app, int upgradeTimeoutMins, bool testMode,
                    std::function<void()> retrieveList,
                    std::function<QDateTime()> now = &QDateTime::currentDateTime);

  bool isTestMode() const { return m_testMode; }
  bool isSystemOK() const { return m_systemOK; }
  int downloadTimeoutTicks() const { return m_timeout2; }
  const std::array<Row, kNumUpdates>& rows() const { return m_rows; }
  int selectedRow() const { return m_selected; }

  void create();
  // The rows of program 9001, entries "0000" to "0009" (none: no such entry).
  void loadList(const std::array<std::optional<ListEntry>, kNumUpdates>& entries);
  void selectRow(int row);
  void start();

  static QString getUpdateErrorString(const QString& code);

 protected:
  void onTick(Timer t, int count) override;
  void updateDataFields(bool refresh) override;

 private:
  QString modeText() const;
  void clearTable();
  void requestList();
  void showRefusal();
  void startReturn();
  void resetFailed(const QString& rc);

  std::function<void()> m_retrieveList;
  const bool m_testMode;
  const int m_timeout2;
  bool m_systemOK = false;
  bool m_resetNow = false;
  int m_selected = -1;
  std::array<Row, kNumUpdates> m_rows;
};

}  // namespace zvk
