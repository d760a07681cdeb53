#pragma once
// What the maintenance screens ask of the controller: the requests they send, the result
// codes they poll and the session calls that follow a reset. The controller's adapter
// forwards to the configuration database; tests give a scripted double.
//
// Each request blocks its caller until the system answers or the bounded wait ends. A
// result code that never arrived is a null QString (shown as "null").
#include <QString>

namespace zvk {

class ZVKAdminApp;

class IMaintenanceRequests {
 public:
  virtual ~IMaintenanceRequests() = default;
  virtual bool initSystem(int resetMode) = 0;
  virtual bool resetSystemWithDate(const QString& dateText, int resetMode) = 0;
  virtual bool backupSystem() = 0;
  virtual bool restoreSystem() = 0;
  virtual bool initTollRest() = 0;
  virtual bool initCIDLog() = 0;
  virtual bool resetStationPort(const QString& portText) = 0;
  virtual bool updateSystemSoftware(const QString& mode, const QString& second, const QString& third,
                                    const QString& fileName) = 0;
  virtual QString getOperationResultCode() const = 0;
  // True when the last request was never sent: its wait ended while it was still queued.
  virtual bool wasRequestWithdrawn() const = 0;
  virtual QString getConnectResCode() const = 0;
  virtual bool isConnected() const = 0;
  virtual void stopParsing() = 0;
  virtual bool disconnectZVK(bool noTerminate) = 0;
  virtual void closeZVKDataOnly() = 0;
  virtual int getSystemVersionInt() const = 0;
};

// The controller's own implementation.
class ZVKMaintenanceRequests final : public IMaintenanceRequests {
 public:
  explicit ZVKMaintenanceRequests(ZVKAdminApp& app) : m_app(app) {}
  bool initSystem(int resetMode) override;
  bool resetSystemWithDate(const QString& dateText, int resetMode) override;
  bool backupSystem() override;
  bool restoreSystem() override;
  bool initTollRest() override;
  bool initCIDLog() override;
  bool resetStationPort(const QString& portText) override;
  bool updateSystemSoftware(const QString& mode, const QString& second, const QString& third,
                            const QString& fileName) override;
  QString getOperationResultCode() const override;
  bool wasRequestWithdrawn() const override;
  QString getConnectResCode() const override;
  bool isConnected() const override;
  void stopParsing() override;
  bool disconnectZVK(bool noTerminate) override;
  void closeZVKDataOnly() override;
  int getSystemVersionInt() const override;

 private:
  ZVKAdminApp& m_app;
};

}  // namespace zvk
