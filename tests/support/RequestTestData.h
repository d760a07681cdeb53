/*
 * Stands in for the program's database with three kinds of answer: public fields a test sets
 * directly, a small item store, and fixed values for the rest. The session setters write the same
 * public fields, so a test can also check what the code under test stored. Many other setters do
 * nothing, and their getters keep returning the same value. Groups come from group(), which ties
 * them to this object.
 */
#pragma once
// A configuration database for the request-builder tests: the session values and the
// software facts the builders read, settable per test, and an item map so that groups can
// hold items. Everything else answers plainly.
#include <QHash>
#include <QStringList>

#include "model/IZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk::test {

class RequestTestData : public IZVKData {
 public:
  QString sessionId;                 // null: no session yet
  QString sessionPassword;           // null: no session password
  QString pwdLevel;                  // the level of the login answer
  int version = 0;
  QStringList progsNotSupported;
  SoftwareSupport support;  // the fields the software lacks, per program

  // Lookup by name finds nothing, even for groups made with group(); a test keeps the pointer that
  // group() returned.
  ZVKProgGroupPtr getProgGroup(const QString&) const override { return nullptr; }
  // Reports success but stores nothing.
  bool addProgGroup(const ZVKProgGroupPtr&) override { return true; }
  // An unknown number gives a null pointer, the default value of the hash.
  ZVKProgItemPtr getProgItem(const QString& n) const override { return m_items.value(n); }
  bool addProgItem(const ZVKProgItemPtr& item) override {
    // A second item with the same number replaces the first.
    m_items.insert(item->getProgItemNumber(), item);
    return true;
  }
  void removeProgItem(const QString& n) override { m_items.remove(n); }
  ZVKProgItemPtr getNewestItem() const override { return nullptr; }
  void setNewestItem(const ZVKProgItemPtr&) override {}
  ZVKDataState& getDataState() override { return m_state; }

  QString getSystemType() const override { return QStringLiteral("ZVK-80/160"); }
  void setSystemType(const QString&) override {}
  int getSystemVersionInt() const override { return version; }
  // The match is exact, including case, so the list must spell a program as the caller asks for
  // it.
  bool isProgNotSupported(const QString& n) const override { return progsNotSupported.contains(n); }
  int getNumNewProgs() const override { return static_cast<int>(progsNotSupported.size()); }
  // Both overloads return the public member itself, so changes made by a test or by the caller are
  // seen by the other.
  SoftwareSupport& getSoftwareSupport() override { return support; }
  const SoftwareSupport& getSoftwareSupport() const override { return support; }
  void clearEntriesInGroup(const QString&) override {}

  void addImportProgramFailed(const QString&) override {}
  void addReceiveGroupFailed(const QString&) override {}
  void addSendMsgFailed(const QString&) override {}

  // Null and empty strings stay distinct through getter and setter, which matters because null is
  // what marks a missing session.
  QString getSessionId() const override { return sessionId; }
  void setSessionId(const QString& id) override { sessionId = id; }
  QString getSessionPassword() const override { return sessionPassword; }
  void setSessionPassword(const QString& password) override { sessionPassword = password; }
  QString getPwdLevel() const override { return pwdLevel; }
  void setPwdLevel(const QString& level) override { pwdLevel = level; }
  QString getConnectData() const override { return QString(); }
  void setConnectData(const QString&) override {}
  QString getSerialErrorMsg() const override { return QString(); }
  void setSerialErrorMsg(const QString&) override {}
  // Stays the same whatever setConnectResultCode() is given.
  QString getConnectResultCode() const override { return QStringLiteral("0F"); }
  void setConnectResultCode(const QString&) override {}
  QString getSystemStatus() const override { return QString(); }
  void setSystemStatus(const QString&) override {}
  int getReceiveEntry() const override { return -1; }
  void setReceiveEntry(int) override {}
  ZVKProgGroupPtr getReceiveGroup() const override { return nullptr; }
  void setReceiveGroup(const ZVKProgGroupPtr&) override {}
  int getCommThreadSendEnq() const override { return 0; }
  std::optional<int> getMsgSentCount() const override { return std::nullopt; }
  void setMsgSentCount(std::optional<int>) override {}
  void setSendMsgCount(int) override {}
  // From here the object looks idle: no operation runs, the send queue is not loaded, and clearing
  // that flag succeeds for any generation number.
  bool isOperationInProgress() const override { return false; }
  bool isSendMsgQueueLoaded() const override { return false; }
  void setSendMsgQueueLoaded(bool) override {}
  quint64 sendMsgQueueLoadedGeneration() const override { return 0; }
  bool clearSendMsgQueueLoadedIfUnchanged(quint64) override { return true; }
  bool sendChangedGroups(ISendBatchControl*) override { return false; }

  // The application state, the controller and the queues below are null, so only code that does
  // not dereference them can run on this database.
  IZVKAppState* getAppState() const override { return nullptr; }
  IZVKController* getAdminApp() const override { return nullptr; }

  SyncQueue* getSendQ() const override { return nullptr; }
  SyncQueue* getReceiveQ() const override { return nullptr; }
  SyncQueue* getSubMsgQ() const override { return nullptr; }
  SyncQueue* getL3MsgQ() const override { return nullptr; }
  SyncQueue* getXferQ() const override { return nullptr; }

  // A group of the catalogue, attached to this database.
  ZVKProgGroupPtr group(const QString& name) {
    ZVKProgGroupPtr g = ZVKProgGroup::create(name);
    // The group is given this object's address, so the database must outlive any use the group
    // makes of it. Calling again with the same name creates another group rather than returning
    // the first.
    g->setZVKData(this);
    m_groups.push_back(g);
    return g;
  }

 private:
  QHash<QString, ZVKProgItemPtr> m_items;
  // Keeps a copy of each pointer group() hands out; no lookup reads it.
  std::vector<ZVKProgGroupPtr> m_groups;
  // One state object for the database's whole life, so changes made through getDataState() persist
  // between calls.
  ZVKDataState m_state;
};

}  // namespace zvk::test
