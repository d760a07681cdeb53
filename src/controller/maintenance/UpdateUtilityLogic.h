#pragma once
// The USB update dialogue without widgets: the package is checked before anything is
// connected, the package is queued once the update connection stands (state 13), the
// sender's progress is shown per file entry, and after the transfer the updater's end is
// polled every 2000 ms until it reports completion, failure or the upgrade time-out, which
// ends the update session. The wait for a two-stage package's second stage is bounded by the
// same time-out.
#include <QString>
#include <functional>

namespace zvk {

class UpdateUtilityLogic {
 public:
  enum class PackageKind { Invalid, SingleStage, TwoStage };
  static constexpr int kPollMs = 2000;
  static constexpr int APP_ONLINE_NOACTIVE = 13;
  static constexpr int APP_XFER_INPROGRESS = 14;
  static constexpr int APP_XFER_COMPLETE = 15;
  static constexpr int APP_XFER_FAILED = 16;
  static constexpr int APP_UPDATE_CONNECT_FAILED = 17;
  static constexpr int APP_XFER_PARTIAL = 18;

  struct Ports {
    std::function<PackageKind(const QString& path, QString* why)> classify;
    std::function<bool()> connectForUpdate;  // starts the update connection
    std::function<void()> stopConnect;
    std::function<bool(const QString& path, bool twoStage)> xferZip;
    std::function<bool()> isUpdateComplete;
    std::function<bool()> isUpdateFail;
    std::function<int()> lastCheckPoint;
    std::function<void()> disconnect;
    // An update is already being sent or installed (one whose dialogue was closed).
    std::function<bool()> updateUnderWay;
    // Asked before the update connection is made; false: the user chose not to start.
    std::function<bool()> confirmStart;
  };

  UpdateUtilityLogic(Ports ports, int upgradeTimeoutMins);

  const QString& status() const { return m_status; }
  bool startEnabled() const { return m_startEnabled; }
  int percent() const { return m_percent; }
  bool polling() const { return m_polling; }
  bool running() const { return m_running; }
  const QString& packagePath() const { return m_path; }

  // A package was chosen or typed: checked at once, Start only for a usable one.
  void choose(const QString& path);
  void start();
  void stateEvent(int state);
  // The sender moved on: the entry being sent and its blocks sent of all.
  void progress(const QString& fileEntry, int blocksSent, int blocksTotal);
  // One poll tick (every kPollMs while polling()).
  void poll();

  std::function<void()> changed;

 private:
  void set(const QString& status);

  Ports m_ports;
  const int m_pollLimit;
  QString m_path;
  QString m_status;
  PackageKind m_kind = PackageKind::Invalid;
  bool m_startEnabled = false;
  bool m_running = false;
  bool m_queued = false;
  bool m_polling = false;
  // Start was refused for an update under way, and the status still says so.
  bool m_refusedForOther = false;
  int m_polls = 0;
  int m_percent = 0;
};

}  // namespace zvk
