#pragma once
// The page test bench: a real application object with a configuration loaded from the
// install folder's template, a real configuration area in a shown, active window, and a
// record of every fragment pages hand to the controller. Widgets are driven as a user would
// (Qt Test key and mouse events, never setters) and fragments are compared with golden
// texts, with a readable diff when they differ.
//
//   PageTestBench bench;                                  // ZVK-80/160 template
//   auto* page = bench.showPage<StnConfigSetupPage>("Station Config", "Setup");
//   bench.typeInto(page->findChild<QLineEdit*>("Name"), "Front desk");
//   bench.selectTab(page->tabSet(), 1);                   // leaving the tab saves
//   EXPECT_TRUE(bench.lastFragmentIs(R"(<?xml ...>...)"));
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "controller/ControllerFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace zvk {

class ZVKAdminApp;
class ZVKConfigurationArea;
class ZVKPage;
class ZVKTabbedPane;

namespace test {

class PageTestBench {
 public:
  struct Fragment {
    QStringList programs;
    QByteArray text;
    bool taken = false;
  };

  // systemType: "ZVK-80/160" or "ZVK-40"; the matching template of the install folder is
  // loaded as a new configuration (off line, state 5).
  explicit PageTestBench(const QString& systemType = QStringLiteral("ZVK-80/160"));
  // No configuration at all (state 4) when loadTemplate is false, e.g. to connect first.
  // The link's waits poll every millisecond, commRetryCount times: a request's first answer
  // is waited for that many milliseconds.
  PageTestBench(const QString& systemType, bool loadTemplate, int commRetryCount = 200);
  ~PageTestBench();
  PageTestBench(const PageTestBench&) = delete;
  PageTestBench& operator=(const PageTestBench&) = delete;

  ZVKAdminApp& app() { return *m_app; }
  ZVKConfigurationArea& area() { return *m_area; }
  QWidget& window() { return m_window; }
  // The recording view (questions asked of the controller, boxes).
  RecordingView& view() { return *m_view; }

  // Navigates to the group (and tab, when given), shows the window and returns the selected
  // page (null when the group has none).
  ZVKPage* navigate(const QString& group, const QString& tabTitle = QString());
  template <class P>
  P* showPage(const QString& group, const QString& tabTitle) {
    return dynamic_cast<P*>(navigate(group, tabTitle));
  }
  // Runs posted work (item loads from other threads, state listeners).
  void settle();

  // --- Acting as the user ---
  // Focuses the field, selects its text (when replacing) and types the text key by key.
  static void typeInto(QLineEdit* field, const QString& text, bool replace = true);
  static void pressEnter(QWidget* widget);
  static void click(QAbstractButton* button);
  // Chooses the item with that text with the keyboard (as the arrow keys do).
  static bool choose(QComboBox* box, const QString& text);
  // Clicks the tab at the index in the tab bar.
  static void selectTab(QTabWidget* tabs, int index);
  // Moves the focus on with the Tab key.
  static void tabAway(QWidget* from);
  // Edits the first visible, enabled text or number field of the page that takes a value
  // near the one it shows (a number one up or down, a short word), leaving it with Tab;
  // values it refuses are put back, their "Error" boxes forgotten. The field edited, or none.
  QLineEdit* editFirstTextField(QWidget* page);

  // --- Questions and boxes ---
  // The Yes/No questions of the tab sets are answered with `yes` and recorded as
  // "title|text"; "Error" boxes are recorded as "title|message".
  void answerQuestions(bool yes) { m_answer = yes; }
  const QStringList& questions() const { return m_questions; }
  const QStringList& errorBoxes() const { return m_errors; }
  // Forgets the boxes after the first `count`.
  void dropErrorBoxes(qsizetype count) {
    while (m_errors.size() > count) m_errors.removeLast();
  }

  // --- Fragments ---
  // Every retrieve request of the configuration area, as "group entry accepted|refused".
  const QStringList& retrieves() const { return m_retrieves; }
  void clearRetrieves() { m_retrieves.clear(); }
  // Waits (processing events) until the condition holds; false after the time.
  bool waitFor(const std::function<bool()>& condition, int ms = 10000);

  const QList<Fragment>& fragments() const { return m_fragments; }
  QByteArray lastFragment() const { return m_fragments.isEmpty() ? QByteArray() : m_fragments.last().text; }
  void clearFragments() { m_fragments.clear(); }
  // Compares the last fragment with a golden text; on a difference the message shows the
  // two, one element a line, with the first differing line marked.
  ::testing::AssertionResult lastFragmentIs(const QByteArray& golden) const;
  static ::testing::AssertionResult sameFragment(const QByteArray& expected, const QByteArray& actual);
  // One element a line, for reading.
  static QStringList fragmentLines(const QByteArray& fragment);

  // Takes every extension out of the numbering tables (1311 to 1318) and out of the station
  // mapping, before any page shows them: for cases that give the records they number
  // themselves, where a new file numbers every row.
  void emptyNumbering();

  // The value of a field in the configuration, as lower-case hex ("" when absent).
  QString fieldHex(const QString& prog, const QString& entry, const QString& field) const;

 private:
  TempDir m_install, m_home;
  std::unique_ptr<ScopedEnv> m_installEnv, m_homeEnv;
  std::unique_ptr<RecordingView> m_view;
  std::unique_ptr<ZVKAdminApp> m_app;
  QWidget m_window;
  ZVKConfigurationArea* m_area = nullptr;
  QList<Fragment> m_fragments;
  QStringList m_questions;
  QStringList m_retrieves;
  QStringList m_errors;
  bool m_answer = true;
};

}  // namespace test
}  // namespace zvk
