#pragma once
// A whole application object over a temporary install folder (with two small model
// templates named through the settings) and a temporary home folder, driven through a
// recording view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace zvk::test {

// What the view was asked to do, recorded; boxes may come from any thread.
class RecordingView : public IAppUi {
 public:
  void showErrorBox(const QString& title, const QString& message, bool withMainFrame) override {
    std::lock_guard lock(m_mutex);
    m_boxes.append(title + u'|' + message + (withMainFrame ? QStringLiteral("|frame") : QStringLiteral("|none")));
  }
  void createMainWindow(ZVKAdminApp& app) override {
    ++windows;
    if (onWindow) onWindow();
    // The window raises the closed-data action once it is shown.
    app.getZVKAppState()->updateState(ZVKAppState::ACTION_DATA_CLOSED);
  }
  Answer askQuestion(const QString& text) override {
    std::lock_guard lock(m_mutex);
    m_asked.append(QStringLiteral("question|") + text);
    return answer;
  }
  bool showWarningOk(const QString& title, const QString& text) override {
    std::lock_guard lock(m_mutex);
    m_asked.append(title + u'|' + text);
    return warningOk;
  }
  bool hasConfigArea() const override { return true; }
  void navigateTo(const QString& group, const QString& page) override { navigations.append(group + u'/' + page); }
  void showHardwareCompatibility(bool showAlways, const SlotReport& report, const QString& mode) override {
    ++hardwareDialogs;
    lastReport = report;
    (void)showAlways;
    (void)mode;
  }
  int getStationMappingByExtProgItem(int extension, const QString&) override {
    return extension >= 100 && extension < 100 + stationCount ? extension - 100 : -1;
  }
  int getNextStationByExtProgItem(int index, const QString&) override {
    return index + 1 < stationCount ? index + 1 : -1;
  }
  int getMappingNumber(int index) override { return index + 100; }
  // Lines 1 to lineCount are mapped in program 1313, wrapping after the last.
  int getNextMappingNumber(int number, const QString&) override {
    return number >= 1 && number <= lineCount ? number % lineCount + 1 : -1;
  }

  QStringList boxes() const {
    std::lock_guard lock(m_mutex);
    return m_boxes;
  }
  QStringList asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
  }
  void clearBoxes() {
    std::lock_guard lock(m_mutex);
    m_boxes.clear();
  }

  int windows = 0;
  // Run while the window is being built: after a command line's file started being read
  // ahead and before it is opened.
  std::function<void()> onWindow;
  Answer answer = Answer::Yes;
  bool warningOk = true;
  QStringList navigations;
  int hardwareDialogs = 0;
  SlotReport lastReport;
  int stationCount = 16;
  int lineCount = 64;

 private:
  mutable std::mutex m_mutex;
  QStringList m_boxes;
  QStringList m_asked;
};

// Small configurations of each model. The ZVK-40 one holds System Config (1011, 1031 with
// entries 0000 and 0002, 1102) and Line Config (3101); the ZVK-80/160 one System Config
// (1011, 1031 with 0000 and 0002) and Station Config (2101).
inline QByteArray template40() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-40\">\n"
         "<Prog-group name=\"System Config\" length=\"03\">\n"
         "<Prog-item name=\"1011\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"04\">34302d54</Prog-data>\n</Prog-entry>\n</Prog-item>\n"
         "<Prog-item name=\"1031\" length=\"02\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"01\">01</Prog-data>\n</Prog-entry>\n"
         "<Prog-entry name=\"0002\" length=\"01\">\n<Prog-data name=\"01\" length=\"01\">02</Prog-data>\n"
         "</Prog-entry>\n</Prog-item>\n"
         "<Prog-item name=\"1102\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"01\">00</Prog-data>\n</Prog-entry>\n</Prog-item>\n"
         "</Prog-group>\n"
         "<Prog-group name=\"Line Config\" length=\"01\">\n"
         "<Prog-item name=\"3101\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"01\">01</Prog-data>\n</Prog-entry>\n</Prog-item>\n"
         "</Prog-group>\n</Data-file>\n";
}

inline QByteArray template80() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
         "<Prog-group name=\"System Config\" length=\"02\">\n"
         "<Prog-item name=\"1011\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"04\">38302d54</Prog-data>\n</Prog-entry>\n</Prog-item>\n"
         "<Prog-item name=\"1031\" length=\"02\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"01\">01</Prog-data>\n</Prog-entry>\n"
         "<Prog-entry name=\"0002\" length=\"01\">\n<Prog-data name=\"01\" length=\"01\">02</Prog-data>\n"
         "</Prog-entry>\n</Prog-item>\n"
         "</Prog-group>\n"
         "<Prog-group name=\"Station Config\" length=\"01\">\n"
         "<Prog-item name=\"2101\" length=\"02\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
         "<Prog-data name=\"01\" length=\"01\">05</Prog-data>\n</Prog-entry>\n"
         "<Prog-entry name=\"0001\" length=\"01\">\n<Prog-data name=\"01\" length=\"01\">06</Prog-data>\n"
         "</Prog-entry>\n</Prog-item>\n"
         "</Prog-group>\n</Data-file>\n";
}

// Gives a program of the open configuration entries 0000 up to count - 1, each with a field
// "01" holding 07, where it has none: the small templates hold only the first one or two
// stations and lines, as on line before the other ports' pages were shown.
inline void holdEntries(ZVKAdminApp& app, const char* program, int count) {
  const ZVKProgItemPtr item = app.getProgItem(QString::fromLatin1(program));
  ASSERT_NE(item, nullptr) << program;
  for (int i = 0; i < count; ++i) {
    const QString number = QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0'));
    if (item->getProgEntry(number)) continue;
    const ZVKProgEntryPtr entry = ZVKProgEntry::create(number);
    const ZVKDataFieldPtr field = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("1"));
    field->addData(QStringLiteral("07"));
    entry->addDataField(field);
    item->addProgEntry(entry);
  }
}

class ControllerFixture : public ::testing::Test {
 protected:
  static constexpr const char* k40Template = "Small40.zvt";
  static constexpr const char* k80Template = "Small80.zvt";

  ControllerFixture() {
    writeSettings();
    install.write(QString::fromLatin1(k40Template), template40());
    install.write(QString::fromLatin1(k80Template), template80());
  }
  // The link's timing of the settings file. The waits are deadlines, so a loaded machine
  // does not lengthen them: a fixture that needs more writes its own values again from its
  // constructor (the base constructor cannot reach an override).
  virtual int retryCount() const { return 200; }
  virtual int pauseMs() const { return 1; }
  void writeSettings() {
    install.write(QStringLiteral("ZVKSysAdmin.properties"),
                  QByteArray("ZVK40TemplateFile=") + k40Template + "\nZVK180TemplateFile=" + k80Template +
                      "\nZVKCommPause=" + QByteArray::number(pauseMs()) +
                      "\nZVKCommRetryCount=" + QByteArray::number(retryCount()) + "\n");
  }

  ZVKAdminApp& makeApp(const QString& commandLine = QString()) {
    app = std::make_unique<ZVKAdminApp>(commandLine, &view);
    return *app;
  }
  // As the program starts: the file named first read from before the toolkit, then the
  // application object made for `commandLine` (the same name unless told otherwise).
  ZVKAdminApp& makeAppReadEarly(const QString& commandLine, const std::optional<QString>& readFirst = {}) {
    auto early = ZVKAdminApp::readAheadEarly(readFirst.value_or(commandLine));
    app = std::make_unique<ZVKAdminApp>(commandLine, &view, std::move(early));
    return *app;
  }

  static bool waitFor(const std::function<bool()>& cond, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!cond()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  TempDir install, home, work;
  ScopedEnv installEnv{"ZVK_INSTALL_DIR", install.path()};
  ScopedEnv homeEnv{"HOME", home.path()};
  RecordingView view;
  std::unique_ptr<ZVKAdminApp> app;
};

}  // namespace zvk::test
