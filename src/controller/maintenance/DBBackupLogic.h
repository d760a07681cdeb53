#pragma once
// The database backup and restore screen without widgets. A backup has every program group
// not yet held retrieved, then saves the whole configuration to a ".zvk" file (the save
// writes beside the target and renames on success, so a failed backup leaves the previous
// file whole). A retrieval that ends with a group still missing ends the backup "Failed",
// naming the groups whose read failed, and writes nothing. A restore opens such a file and
// sends all of it, counting the messages; it is complete only when every message was sent
// and the system stored every program.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "controller/maintenance/MaintScreenLogic.h"

namespace zvk {

class DBBackupLogic : public MaintScreenLogic {
 public:
  enum class OpenResult { Loaded, OtherSystemType, Problem };
  // What the screen asks of the controller and the window besides the requests.
  struct Ports {
    std::function<int()> retrieveRemaining;  // weight of the groups queued; -1 when none may be
    std::function<bool()> isAllData;
    std::function<bool(const QString&)> fileSave;
    std::function<OpenResult(const QString&)> fileOpen;  // only a file of the connected type loads
    std::function<QString()> fileError;  // why the last open failed, when it is known
    std::function<QString()> fileSystemType;
    std::function<QString()> connectedSystemType;
    std::function<bool()> sendData;  // false: the user declined
    std::function<void()> stopSend;
    std::function<void()> stopReceive;
    std::function<void(const QString& title, const QString& text)> errorBox;
    std::function<bool(const QString& file)> confirmOverwrite;
    std::function<void(const QString& folder)> storeFolder;  // the "DatabaseBackup" preference
    std::function<bool()> isRetrieving;        // the state machine is retrieving (states 9, 10)
    // No group read is queued or under way now (absent: taken as true). The end of a
    // retrieval is heard late, on the screen's thread: by then another may have begun.
    std::function<bool()> isRetrievalOver;
    std::function<QStringList()> failedGroups;  // the groups whose read failed, oldest first
    // Sets the data model's messages-queued and messages-sent counts to 0 and empties its
    // list of sends that failed.
    std::function<void()> resetSendCounts;
    // The groups whose send failed or whose programs the system refused, oldest first.
    std::function<QStringList()> sendFailures;
  };

  static constexpr int APP_NOACTIVE = 4;
  static constexpr int APP_OFFLINE = 5;
  static constexpr int APP_ONLINE_WAITING_PART = 9;
  static constexpr int APP_ONLINE_WAITING_ALL = 10;
  static constexpr int APP_ONLINE_ALLDATA = 11;
  static constexpr int APP_ONLINE_SENDING = 12;
  static constexpr int APP_ONLINE_PARTDATA = 19;

  DBBackupLogic(IMaintenanceRequests& app, bool restore, Ports ports);

  bool isRestore() const { return m_restore; }
  const QString& fieldText() const { return m_fileName; }
  const QString& folder() const { return m_folder; }
  // The restore's messages: queued for the system, and sent as last counted.
  int messagesQueued() const { return m_totalMsgCnt; }
  int messagesSent() const { return m_msgSentCnt; }

  // folder: the last folder used, else the documents folder.
  void create(const QString& folder, int totalLoadCount);
  // The user typed into the field.
  void typed(const QString& text);
  // A name chosen in the file chooser (the configuration-file filter adds ".zvk").
  void chosen(const QString& fileName, bool zvkFilter);
  // Completes and checks a name; true when usable (then it is the field's name).
  bool qualifyFileField(const QString& text);
  void start();
  void cancel();

  // The state machine moved to state with the all-data flag.
  void stateEvent(int state, bool allData);
  // Retrieval progress: weight received so far of the total to retrieve.
  void retrieveProgress(int weightReceived);
  // A group being retrieved has loaded this much of its weight (the count may restart at 0
  // when another listener resets it, so each group keeps the most it reached).
  void groupProgress(const QString& groupName, int loadedWeight, int groupWeight);
  // Restore progress: messages queued and sent.
  void sendProgress(int queued, int sent);

  // The percentage shown for p = received / total * 100 (halves up up to 99.5, 99 above,
  // the whole part above 100, which *over reports).
  static int percent(double received, double total, bool* over = nullptr);

 protected:
  void onTick(Timer t, int count) override;

 private:
  void enableCancelBtn();
  void resetTotalProgressBar();
  void setTotalProgressBarToMax();
  void settle();
  void save();
  void retrievalFailed();

  const bool m_restore;
  Ports m_ports;
  QString m_folder;
  QString m_fileName;
  bool m_manualFileEntry = false;
  bool m_cancel = false;
  bool m_fileSave = true;
  int m_totalItemsRetrieveCnt = 0;
  int m_totalMsgCnt = 0;
  int m_msgSentCnt = 0;
  QHash<QString, int> m_groupReceived;
  // The backup's retrieval has been seen under way, and the read failures there were before.
  bool m_retrieveSeen = false;
  qsizetype m_failedBefore = 0;
};

}  // namespace zvk
