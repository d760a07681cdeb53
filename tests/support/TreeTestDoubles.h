#pragma once
// Recording doubles for the program tree and configuration database tests: a listener that
// counts events, a writer that records the elements written, and stand-ins for the
// controller and the application state machine.
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/tree/IXMLDataWriter.h"
#include "model/IZVKAppState.h"
#include "model/IZVKController.h"

namespace zvk::treetest {

class CountingListener : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent& event) override {
    count.fetch_add(1);
    std::lock_guard lock(mutex);
    sources.push_back(event.getSource());
  }
  std::vector<ChangeNotifier*> seen() {
    std::lock_guard lock(mutex);
    return sources;
  }
  std::atomic<int> count{0};
  std::mutex mutex;
  std::vector<ChangeNotifier*> sources;
};

// Appends its name to a shared journal, to check notification order.
class OrderListener : public ChangeListener {
 public:
  OrderListener(QStringList* journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
  void stateChanged(const ChangeEvent&) override { m_journal->append(m_name); }

 private:
  QStringList* m_journal;
  QString m_name;
};

// Records "start tag name length", "text …" and "end tag" lines.
class RecordingWriter : public IXMLDataWriter {
 public:
  bool writeXMLStart(const QString& tag, const QString& name, int length) override {
    lines.append(QStringLiteral("start %1 %2 %3").arg(tag, name).arg(length));
    return true;
  }
  bool writeString(const QString& text) override {
    lines.append(QStringLiteral("text ") + text);
    return true;
  }
  bool writeXMLEnd(const QString& tag) override {
    lines.append(QStringLiteral("end ") + tag);
    return true;
  }
  QStringList lines;
};

class RecordingAppState : public IZVKAppState {
 public:
  bool updateState(int action) override {
    actions.push_back(action);
    return true;
  }
  void displaySerialErrorMsg() override {}
  int getAppState() const override { return state; }
  void setAllDataState(bool allData) override { allDataFlags.push_back(allData); }
  void setUpdateConnect(bool) override {}
  bool isEditOnline() const override { return false; }
  // Moves to a state and notifies the listeners, as the state machine does.
  void enter(int newState) {
    state = newState;
    fireStateChanged();
  }

  int state = 0;
  std::vector<int> actions;
  std::vector<bool> allDataFlags;
};

class RecordingController : public IZVKController {
 public:
  IZVKAppState* getAppState() const override { return appState; }
  int getZVKCommPause() const override { return 1; }
  int getCommRetryCount() const override { return 3; }
  JavaProperties getAllPrefsProperties() const override { return JavaProperties(); }
  int getCommThreadSendEnq() const override { return 0; }
  void setTemplate() override { ++templateCalls; }
  QString getTemplateFileName() const override { return QStringLiteral("template.zvt"); }
  bool fileImport(const QString& fileName, const QStringList& progNumbers) override {
    imports.append(fileName + QLatin1Char(':') + progNumbers.join(QLatin1Char(',')));
    return importResult;
  }
  void refreshConfigArea(bool flag) override { refreshes.push_back(flag); }
  void updateStationMappings(const ZVKProgItemPtr& item) override { mappedItems.push_back(item); }
  bool retrieveGroupNext(const QString&) override { return false; }
  void updateRetrieveProgress(const QString&, int, int) override {}

  IZVKAppState* appState = nullptr;
  int templateCalls = 0;
  QStringList imports;
  bool importResult = true;
  std::vector<bool> refreshes;
  std::vector<ZVKProgItemPtr> mappedItems;
};

}  // namespace zvk::treetest
