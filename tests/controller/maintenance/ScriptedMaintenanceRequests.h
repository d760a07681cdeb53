#pragma once
// A scripted stand-in for the controller's maintenance requests: each request records its
// call and answers from the script; the result codes are plain fields the test sets.
#include <QString>
#include <QStringList>

#include "controller/maintenance/IMaintenanceRequests.h"

namespace zvk::test {

class ScriptedMaintenanceRequests : public IMaintenanceRequests {
 public:
  bool initSystem(int resetMode) override { return record(QStringLiteral("initSystem %1").arg(resetMode)); }
  bool resetSystemWithDate(const QString& dateText, int resetMode) override {
    return record(QStringLiteral("resetSystemWithDate %1 %2").arg(dateText).arg(resetMode));
  }
  bool backupSystem() override { return record(QStringLiteral("backupSystem")); }
  bool restoreSystem() override { return record(QStringLiteral("restoreSystem")); }
  bool initTollRest() override { return record(QStringLiteral("initTollRest")); }
  bool initCIDLog() override { return record(QStringLiteral("initCIDLog")); }
  bool resetStationPort(const QString& portText) override {
    return record(QStringLiteral("resetStationPort ") + portText);
  }
  bool updateSystemSoftware(const QString& mode, const QString& second, const QString& third,
                            const QString& fileName) override {
    return record(QStringLiteral("updateSystemSoftware [%1][%2][%3][%4]").arg(mode, second, third, fileName));
  }
  QString getOperationResultCode() const override { return operationCode; }
  bool wasRequestWithdrawn() const override { return withdrawn; }
  QString getConnectResCode() const override { return connectCode; }
  bool isConnected() const override { return connected; }
  void stopParsing() override { calls << QStringLiteral("stopParsing"); }
  bool disconnectZVK(bool noTerminate) override {
    calls << QStringLiteral("disconnectZVK %1").arg(noTerminate ? "true" : "false");
    return true;
  }
  void closeZVKDataOnly() override { calls << QStringLiteral("closeZVKDataOnly"); }
  int getSystemVersionInt() const override { return version; }

  // The answer of the next request (then the code it leaves behind).
  bool answer = true;
  QString codeAfterRequest;  // null: none arrived
  bool setCodeAfterRequest = false;
  QString operationCode;
  bool withdrawn = false;  // the last request was taken back unsent
  QString connectCode = QStringLiteral("0F");
  bool connected = true;
  int version = 0x34312;
  QStringList calls;

 private:
  bool record(const QString& call) {
    calls << call;
    if (setCodeAfterRequest) operationCode = codeAfterRequest;
    return answer;
  }
};

}  // namespace zvk::test
