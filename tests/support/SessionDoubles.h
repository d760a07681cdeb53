#pragma once
// Thread-safe recording stand-ins for the application controller and state machine, for
// tests in which the communication engine (or another worker) calls them from its own
// thread while the test thread reads what they recorded.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "model/IZVKAppState.h"
#include "model/IZVKController.h"

namespace zvk::test {

class SessionAppState : public IZVKAppState {
 public:
  bool updateState(int action) override {
    std::lock_guard lock(m_mutex);
    m_actions.push_back(action);
    return true;
  }
  void displaySerialErrorMsg() override {}
  int getAppState() const override { return state.load(); }
  void setAllDataState(bool) override {}
  void setUpdateConnect(bool on) override {
    std::lock_guard lock(m_mutex);
    m_updateConnect.push_back(on);
  }
  bool isEditOnline() const override { return editOnline.load(); }

  std::vector<int> actions() const {
    std::lock_guard lock(m_mutex);
    return m_actions;
  }
  int count(int action) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count(m_actions.begin(), m_actions.end(), action));
  }
  std::vector<bool> updateConnectCalls() const {
    std::lock_guard lock(m_mutex);
    return m_updateConnect;
  }

  std::atomic<int> state{APP_ONLINE_WAITING_ALL};
  std::atomic<bool> editOnline{false};

 private:
  mutable std::mutex m_mutex;
  std::vector<int> m_actions;
  std::vector<bool> m_updateConnect;
};

class SessionController : public IZVKController {
 public:
  IZVKAppState* getAppState() const override { return appState; }
  int getZVKCommPause() const override { return pause.load(); }
  int getCommRetryCount() const override { return retryCount.load(); }
  JavaProperties getAllPrefsProperties() const override {
    std::lock_guard lock(m_mutex);
    return prefs;
  }
  int getCommThreadSendEnq() const override { return 0; }
  void setTemplate() override {}
  QString getTemplateFileName() const override { return QStringLiteral("template.zvt"); }
  bool fileImport(const QString&, const QStringList&) override { return true; }
  void refreshConfigArea(bool) override {}
  void updateStationMappings(const ZVKProgItemPtr&) override {}
  bool retrieveGroupNext(const QString& groupName) override {
    std::lock_guard lock(m_mutex);
    m_retrieveNext.append(groupName);
    return retrieveNextResult;
  }
  void updateRetrieveProgress(const QString& groupName, int, int) override {
    std::lock_guard lock(m_mutex);
    m_progress.append(groupName);
  }

  QStringList retrieveNextCalls() const {
    std::lock_guard lock(m_mutex);
    return m_retrieveNext;
  }
  QStringList progressCalls() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
  }
  void setPreference(const QString& key, const QString& value) {
    std::lock_guard lock(m_mutex);
    prefs.setProperty(key, value);
  }

  IZVKAppState* appState = nullptr;
  std::atomic<int> pause{1};
  // Generous: the waits are counted in polls, and a loaded test machine (several peers and
  // engines at once) answers slowly. Tests of a silent or failing system set their own.
  std::atomic<int> retryCount{2000};
  bool retrieveNextResult = true;

 private:
  mutable std::mutex m_mutex;
  JavaProperties prefs;
  QStringList m_retrieveNext;
  QStringList m_progress;
};

}  // namespace zvk::test
