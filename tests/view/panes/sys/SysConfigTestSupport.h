#pragma once
// What the System Config page tests share: program values put into the configuration, the
// page's widgets by name, pictures of the pages, and for the live commands a stand-in
// engine with scripted answers and a command UI that records the boxes and runs the waits
// on a short tick.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "support/FrontEndTestSupport.h"
#include "support/PageTestBench.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/config/SysConfigCommandUi.h"

namespace zvk::test {

// The text's bytes as hex, then zero bytes up to the width.
inline QString padded(const QByteArray& text, int width) {
  QByteArray bytes = text;
  bytes.append(QByteArray(width - text.size(), '\0'));
  return QString::fromLatin1(bytes.toHex());
}

// Puts program values into the configuration before a page shows them.
inline void putConfig(PageTestBench& bench, const QStringList& progs, const QByteArray& items) {
  const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config">)" +
                         items + "</Prog-group></Data-file>";
  ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
  bench.settle();
}

// One program item of entry "0000" with its fields as hex texts, numbered from "01".
inline QByteArray item(const char* prog, const QStringList& fields) {
  QByteArray xml = QByteArray(R"(<Prog-item name=")") + prog + R"("><Prog-entry name="0000">)";
  for (int i = 0; i < fields.size(); ++i)
    xml += QStringLiteral(R"(<Prog-data name="%1">%2</Prog-data>)")
               .arg(i + 1, 2, 10, QLatin1Char('0'))
               .arg(fields[i])
               .toLatin1();
  return xml + "</Prog-entry></Prog-item>";
}

// With ZVK_PAGE_SHOTS set to a folder, the page is saved there as a picture for a look.
inline void shoot(QWidget* page, const char* name) {
  const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS");
  if (!dir.isEmpty()) page->window()->grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + ".png");
}

template <class W>
W* child(QWidget* page, const char* name) {
  W* w = page->findChild<W*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The engine of an open session whose operations are answered from a script. The result
// code a progress dialog polls appears as the engine would fetch it.
class SysConfigEngine : public FrontEndEngine {
 public:
  QString getOperationResultCode() const override { return getInitTollRestResultCode().value_or(QString()); }
  // The answers of the next one or two operations (or the request and its final answer).
  void answer(const std::vector<std::optional<QString>>& codes) {
    if (codes.size() == 1)
      script({codes[0]});
    else if (codes.size() >= 2)
      script({codes[0], codes[1]});
    else
      script({});
  }
};

// Records the boxes, waits and pauses of the live commands; the waits run the real dialogs
// on a short tick (or are closed by the user when told so).
class SysConfigRecordingUi : public SysConfigCommandUi {
 public:
  struct Shown {
    QString title;
    QString text;
    Box kind;
    bool icon;
  };
  SysConfigRecordingUi() { setInstance(this); }
  ~SysConfigRecordingUi() override { setInstance(nullptr); }

  void showBox(QWidget*, const QString& title, const QString& text, Box kind, const QIcon& icon) override {
    boxes.push_back({title, text, kind, !icon.isNull()});
  }
  int runWait(TimeoutDlg& dialog) override {
    waits << dialog.windowTitle();
    dialog.setTickInterval(tickMs);
    if (duringWait) duringWait();
    if (closeWaits) QTimer::singleShot(20, &dialog, [&dialog] { dialog.reject(); });
    return SysConfigCommandUi::runWait(dialog);
  }
  void pause(int ms) override { pauses << ms; }
  // Forgets what was shown and asked, for the next case.
  void reset() {
    boxes.clear();
    waits.clear();
    pauses.clear();
    urls.clear();
    closeWaits = false;
    duringWait = {};
  }
  void openUrl(const QUrl& url) override { urls << url; }
  QDateTime now() const override { return clock; }

  std::vector<Shown> boxes;
  QStringList waits;
  QList<int> pauses;
  QList<QUrl> urls;
  QDateTime clock = QDateTime::currentDateTime();
  bool closeWaits = false;
  std::function<void()> duringWait;
  // One "second" of a wait; against a real peer it must leave time for the answer to travel.
  int tickMs = 5;
};

// A fixture that shows one page of the group on its own bench.
template <class P>
class SysConfigPageFixture : public ::testing::Test {
 protected:
  P* showTab(const char* tab) {
    auto* page = bench.showPage<P>(QStringLiteral("System Config"), QLatin1String(tab));
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Leaves the page's tab for another one, which saves the page.
  void leave(ZVKPage* page, int toTab = 0) {
    PageTestBench::selectTab(page->tabSet(), toTab);
    bench.settle();
  }
  PageTestBench bench;
};

// One case of a live command: the link up, the system's scripted answers, the command UI
// fresh, and what the case does while the command waits.
template <class During>
void prepareCommand(SysConfigRecordingUi& ui, SysConfigEngine& engine, const std::vector<std::optional<QString>>& answers,
                    const During& during) {
  engine.connected = true;
  engine.answer(answers);
  ui.reset();
  if (during) ui.duringWait = [&ui, &engine, &during] { during(ui, engine); };
}

// Opens a session on the stand-in engine and brings the application to "on line with all
// data" (state 11).
inline void goOnline(PageTestBench& bench, const std::shared_ptr<SysConfigEngine>& engine) {
  bench.app().getZVKData()->setCommEngine(engine);
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT));
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_COMPLETE));
  ASSERT_EQ(bench.app().getZVKAppState()->getAppState(), ZVKAppState::APP_ONLINE_ALLDATA);
  bench.settle();
}

}  // namespace zvk::test
