#pragma once
// The controller's side of the voice-mail maintenance: what the voice-mail screens and
// dialogs ask of the application (requests, result codes, settings, folders, the running
// transfer) and what a transfer asks of the link (IVelloraHost, over the open session's
// communication engine). One object serves the whole program; tests put a double of
// IVelloraController in its place.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "model/voicemail/EngineVelloraHost.h"
#include "utils/JavaProperties.h"

namespace zvk {

class VelloraProcessing;
class ZVKAdminApp;

class IVelloraController {
 public:
  virtual ~IVelloraController() = default;

  // The host a transfer runs on (link, state machine, mailbox names).
  virtual IVelloraHost* transferHost() = 0;
  IZVKAppState* getAppState() { return transferHost()->getAppState(); }

  // The requests; each blocks until the system answered or the wait ran out and is true
  // when the system accepted ("FF").
  virtual bool backupVellora(const QString& startMB, const QString& endMB, const QByteArray& options) = 0;
  virtual bool restoreVellora(const QString& startMB, const QString& endMB, const QByteArray& options) = 0;
  virtual bool initVellora() = 0;
  virtual bool maintVellora(const QString& function, const QString& startMB, const QString& endMB,
                            const QByteArray& options) = 0;
  virtual QString getOperationResultCode() const = 0;
  virtual QString getConnectResCode() const = 0;
  virtual bool isConnected() const = 0;
  virtual void stopParsing() = 0;
  // Fetches the numbering programs again and waits for them (bounded).
  virtual bool getNumberingPlan() = 0;
  virtual int getSystemVersionInt() const = 0;
  virtual void closeZVKDataOnly() = 0;

  virtual QString getAppDataDir() const = 0;
  virtual QString getAppInstallDir() const = 0;
  virtual JavaProperties getAllPrefsProperties() const = 0;
  virtual bool savePreferences(const JavaProperties& prefs) = 0;
  virtual QStringList getLangNames() const = 0;
  virtual QStringList getLangFiles() const = 0;
  virtual QStringList getLangVersions() const = 0;
  // Program 4200's installed prompt versions, fetched afresh; none when it did not come.
  virtual std::optional<std::array<QString, 4>> getLangPromptInstallVersions() = 0;
  // "Connected over USB" and so on.
  virtual QString getConnectionString() const = 0;

  // The running transfer: registered with the engine, whose link parser records the
  // system's download answers in it; none clears the registration.
  virtual void setVRBProcessDlg(std::shared_ptr<VelloraProcessing> transfer) = 0;
  virtual std::shared_ptr<VelloraProcessing> getVRBProcessDlg() const = 0;

  // The screen whose mailbox request or format waits for the system's result (none: no
  // screen waits). The result comes in the one result code every request shares, so only
  // one screen may wait for it at a time. User-interface thread only.
  const void* resultWaiter() const { return m_resultWaiter; }
  void setResultWaiter(const void* screen) { m_resultWaiter = screen; }

 private:
  const void* m_resultWaiter = nullptr;
};

// The real controller side, over the application object.
class ZVKVelloraHost : public EngineVelloraHost, public IVelloraController {
 public:
  // Polls of the 4200 wait: 100 steps of 30 ms.
  static constexpr int kPromptPolls = 100;
  static constexpr int kPromptPollMs = 30;

  explicit ZVKVelloraHost(ZVKAdminApp& app);

  using PortLookup = std::function<std::optional<QString>(const QString& port, const QStringList& programs)>;
  using Informer = std::function<void(const QString& text)>;
  // The main window's port-to-extension look-up and its information box.
  void setPortLookup(PortLookup lookup) { m_portLookup = std::move(lookup); }
  void setInformer(Informer informer) { m_informer = std::move(informer); }
  ZVKAdminApp& app() const { return m_app; }

  // --- IVelloraHost ---
  CommThread* getCommThread() const override;
  IZVKAppState* getAppState() const override;
  void disconnectZVKNoTerminate() override;
  int getZVKUSBPacing() const override;
  std::optional<QString> getExtByIntegerLogicalPort(const QString& port, const QStringList& programs) const override;
  void showInformation(const QString& text) override;

  // --- IVelloraController ---
  IVelloraHost* transferHost() override { return this; }
  bool backupVellora(const QString& startMB, const QString& endMB, const QByteArray& options) override;
  bool restoreVellora(const QString& startMB, const QString& endMB, const QByteArray& options) override;
  bool initVellora() override;
  bool maintVellora(const QString& function, const QString& startMB, const QString& endMB,
                    const QByteArray& options) override;
  QString getOperationResultCode() const override;
  QString getConnectResCode() const override;
  bool isConnected() const override;
  void stopParsing() override;
  bool getNumberingPlan() override;
  int getSystemVersionInt() const override;
  void closeZVKDataOnly() override;
  QString getAppDataDir() const override;
  QString getAppInstallDir() const override;
  JavaProperties getAllPrefsProperties() const override;
  bool savePreferences(const JavaProperties& prefs) override;
  QStringList getLangNames() const override;
  QStringList getLangFiles() const override;
  QStringList getLangVersions() const override;
  std::optional<std::array<QString, 4>> getLangPromptInstallVersions() override;
  QString getConnectionString() const override;
  void setVRBProcessDlg(std::shared_ptr<VelloraProcessing> transfer) override;
  std::shared_ptr<VelloraProcessing> getVRBProcessDlg() const override;

 private:
  ZVKAdminApp& m_app;
  PortLookup m_portLookup;
  Informer m_informer;
  mutable std::mutex m_mutex;
  std::shared_ptr<VelloraProcessing> m_transfer;  // guarded by m_mutex
};

// "Connected over " and the link: "USB", "Ethernet:  " and the address, or the modem text.
QString velloraConnectionString(int connectionType, const QString& ipAddress);

}  // namespace zvk
