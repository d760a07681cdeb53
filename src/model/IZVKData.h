#pragma once
// The configuration database as the communication engine, the message objects, the answer
// parser, the program groups and the software-update thread reach it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/tree/ZVKFwd.h"

namespace zvk {

class IZVKAppState;
class IZVKController;
class ISendBatchControl;
class SoftwareSupport;
class SyncQueue;
class ZVKDataState;

class IZVKData {
 public:
  virtual ~IZVKData() = default;

  // --- Tree ---
  virtual ZVKProgGroupPtr getProgGroup(const QString& name) const = 0;
  virtual bool addProgGroup(const ZVKProgGroupPtr& group) = 0;
  virtual ZVKProgItemPtr getProgItem(const QString& progNumber) const = 0;
  virtual bool addProgItem(const ZVKProgItemPtr& item) = 0;
  virtual void removeProgItem(const QString& progNumber) = 0;
  virtual ZVKProgItemPtr getNewestItem() const = 0;
  virtual void setNewestItem(const ZVKProgItemPtr& item) = 0;
  virtual ZVKDataState& getDataState() = 0;

  // --- System ---
  virtual QString getSystemType() const = 0;
  virtual void setSystemType(const QString& typeOrCode) = 0;
  virtual int getSystemVersionInt() const = 0;
  // Programs that the connected system software does not have.
  virtual bool isProgNotSupported(const QString& progNumber) const = 0;
  virtual int getNumNewProgs() const = 0;
  // What the connected software lacks or changed (the login answer sets its versions; the
  // write builders leave out the fields it lacks).
  virtual SoftwareSupport& getSoftwareSupport() = 0;
  virtual const SoftwareSupport& getSoftwareSupport() const = 0;

  // --- Tree edits the engine makes ---
  virtual void clearEntriesInGroup(const QString& groupName) = 0;

  // --- Failure lists ---
  virtual void addImportProgramFailed(const QString& text) = 0;
  virtual void addReceiveGroupFailed(const QString& text) = 0;
  virtual void addSendMsgFailed(const QString& text) = 0;

  // --- Session values ---
  virtual QString getSessionId() const = 0;
  virtual void setSessionId(const QString& id) = 0;
  // The password typed for the login; the login, the reset and the update requests carry it.
  // A secret: never logged.
  virtual QString getSessionPassword() const = 0;
  virtual void setSessionPassword(const QString& password) = 0;
  // The two-character password level the system reported in its login answer ("01", "02",
  // "03"); empty before a login and after a disconnect.
  virtual QString getPwdLevel() const = 0;
  virtual void setPwdLevel(const QString& level) = 0;
  virtual QString getConnectData() const = 0;
  virtual void setConnectData(const QString& data) = 0;
  virtual QString getSerialErrorMsg() const = 0;
  virtual void setSerialErrorMsg(const QString& text) = 0;
  virtual QString getConnectResultCode() const = 0;
  virtual void setConnectResultCode(const QString& code) = 0;
  virtual QString getSystemStatus() const = 0;
  virtual void setSystemStatus(const QString& status) = 0;
  virtual int getReceiveEntry() const = 0;
  virtual void setReceiveEntry(int entry) = 0;
  virtual ZVKProgGroupPtr getReceiveGroup() const = 0;
  virtual void setReceiveGroup(const ZVKProgGroupPtr& group) = 0;
  // The controller's ENQ mode of the login without connect data.
  virtual int getCommThreadSendEnq() const = 0;
  virtual std::optional<int> getMsgSentCount() const = 0;
  virtual void setMsgSentCount(std::optional<int> count) = 0;
  virtual void setSendMsgCount(int count) = 0;
  // Set while a maintenance request runs.
  virtual bool isOperationInProgress() const = 0;

  // --- The send-ready flag: raised once a batch of writes is queued. The engine reads the
  // generation before it looks at the send queue and clears the flag only when no raise
  // came since. ---
  virtual bool isSendMsgQueueLoaded() const = 0;
  virtual void setSendMsgQueueLoaded(bool loaded) = 0;
  virtual quint64 sendMsgQueueLoadedGeneration() const = 0;
  virtual bool clearSendMsgQueueLoadedIfUnchanged(quint64 generation) = 0;
  // Queues the writes of every changed group (the send-batch thread runs it).
  virtual bool sendChangedGroups(ISendBatchControl* control) = 0;

  // --- Links ---
  virtual IZVKAppState* getAppState() const = 0;
  virtual IZVKController* getAdminApp() const = 0;

  // --- Queues (each bounded, created once) ---
  virtual SyncQueue* getSendQ() const = 0;
  virtual SyncQueue* getReceiveQ() const = 0;
  virtual SyncQueue* getSubMsgQ() const = 0;
  virtual SyncQueue* getL3MsgQ() const = 0;
  virtual SyncQueue* getXferQ() const = 0;
};

}  // namespace zvk
