// The on-line and maintenance commands of the menu bar: which need a session, the retrieve
// and stop questions, disconnect, the swap dialogs, the tool bar the menu drives, and the
// Edit menu's undo and redo.
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>
#include <QUndoCommand>

#include "MenuFixture.h"
#include "model/ZVKData.h"
#include "support/ConfigFragments.h"
#include "support/FrontEndTestSupport.h"
#include "support/LogCapture.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKToolbar.h"
#include "view/dialogs/SwapDlg.h"
#include "view/menus/IMenuConfigArea.h"
#include "view/undo/UndoMediator.h"

namespace zvk {
namespace {

// An engine that reports an open session and records the stops it is asked for.
class SessionEngine : public test::FrontEndEngine {
 public:
  // Each stop adds one word, so the list shows which queue was stopped, how often and in what
  // order.
  void stopReceiveZVK() override { stops << QStringLiteral("receive"); }
  void stopSendZVK() override { stops << QStringLiteral("send"); }
  QStringList stops;
};

// Stands in for the configuration area: it answers the menu's questions from plain fields a test
// sets, and writes each command down as text, in call order. Commands leave those fields alone, so
// after "clear group" the group still reads as the test set it.
class FakeConfigArea : public IMenuConfigArea {
 public:
  void navigate(const QString& group, const QString& page) override { calls << "navigate " + group + '/' + page; }
  void showStartPage() override { calls << QStringLiteral("start page"); }
  QString currentGroup() const override { return group; }
  QString currentPaneTitle() const override { return title; }
  void clearCurrentGroup() override { calls << QStringLiteral("clear group"); }
  bool isCurrentPaneUnrequested() const override { return unrequested; }
  void retrieveRemainingGroups() override { calls << QStringLiteral("retrieve remaining"); }
  // Records nothing, so a call here cannot upset the exact lists the tests compare.
  void unregisterAllPageListeners() override {}
  QString group, title;
  bool unrequested = false;
  QStringList calls;
};

class OnlineCommandsTest : public test::MenuFixture {
 protected:
  // This body runs before the base fixture is destroyed, so the window is taken down with an
  // engine that no longer reports a session. Tests that never call connect() have no engine to
  // reset.
  ~OnlineCommandsTest() override {
    if (engine) engine->connected = false;
  }
  // Gives the application an engine but raises no state action; a test that needs an on-line state
  // calls raise() afterwards. The fixture keeps its own share of the engine to read the stops
  // from.
  void connect() {
    engine = std::make_shared<SessionEngine>();
    app->getZVKData()->setCommEngine(engine);
  }
  // Applies the actions in order and ends at the first one refused. The failed assertion leaves
  // only this helper, not the calling test, so callers check the state they reached themselves.
  void raise(std::initializer_list<int> actions) {
    for (int action : actions) ASSERT_TRUE(app->getZVKAppState()->updateState(action)) << action;
    windowView.gui->drainForTest();
  }
  QString shownKey() const { return windowView.gui->getSplashArea()->getDialogArea()->currentKey(); }
  std::shared_ptr<SessionEngine> engine;
  FakeConfigArea area;
};

TEST_F(OnlineCommandsTest, OperationScreensNeedASessionAndConnectScreensNeedNone) {
  makeWindow();
  test::LogCapture log;
  menu().handlerOnlineOperation(QStringLiteral("DBInit"));
  menu().handlerBackupVellora();
  // Neither refused command has left a screen behind, so the key is still empty.
  EXPECT_EQ(shownKey(), QString());
  EXPECT_TRUE(log.contains(QStringLiteral("handlerOnlineOperation but not connected")));

  connect();
  struct Case {
    const char* word;
    const char* key;
  };
  // Command words and screen keys may differ: "InitDB" opens "DBInit". Since neighbouring rows
  // expect different keys, a command that did nothing would leave the former key shown and fail
  // its row.
  for (const Case& c : {Case{"InitDB", "DBInit"}, Case{"ResetStnPort", "ResetStnPort"}, Case{"VVCopy", "VelloraMove"},
                        Case{"VVInit", "VelloraInit"}, Case{"DBRestore", "DBRestore"}}) {
    menu().dispatch(QString::fromLatin1(c.word));
    EXPECT_EQ(shownKey(), QString::fromLatin1(c.key)) << c.word;
  }
  menu().handlerSystemStatus();
  EXPECT_EQ(shownKey(), QStringLiteral("SystemStatus"));
  // While connected the connect screens are refused and the state stays.
  const int state = app->getZVKAppState()->getAppState();
  choose(QStringLiteral("SystemNewConnect"));
  EXPECT_TRUE(log.contains(QStringLiteral("Already connected")));
  EXPECT_EQ(shownKey(), QStringLiteral("SystemStatus"));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), state);
}

TEST_F(OnlineCommandsTest, ConnectScreensOpenTheConnectState) {
  makeWindow();
  // No engine is set here, so the connect screen opens without a session.
  choose(QStringLiteral("SystemRecentConnect"));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_CONNECT_START);
  EXPECT_EQ(shownKey(), QStringLiteral("RecentConnect"));
}

TEST_F(OnlineCommandsTest, DisconnectWithoutASessionDoesNothing) {
  makeWindow();
  test::LogCapture log;
  // False here means there was nothing to end: the state is unchanged and no problem is logged.
  EXPECT_FALSE(menu().handlerDisconnect());
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  EXPECT_FALSE(log.contains(QStringLiteral("Disconnect: problem")));
}

TEST_F(OnlineCommandsTest, StopAsksOnlyWhileEditingOnLineAndStopsTheRightQueue) {
  makeWindow();
  connect();
  raise({ZVKAppState::ACTION_CONNECT, ZVKAppState::ACTION_CONNECT_COMPLETE});
  // No answer is prepared, so a box opened by mistake would not be pressed by the test.
  menu().handlerStopRetrieveSend();  // editing off: nothing asked
  EXPECT_TRUE(engine->stops.isEmpty());

  raise({ZVKAppState::ACTION_EDIT});  // 10, editing on
  ASSERT_EQ(app->getZVKAppState()->getAppState(), 10);
  QString question;
  // The answer has to be prepared before the command, which does not return until its box is
  // closed. The question comes back as title, bar and text.
  test::answerBox(QMessageBox::No, &question);
  menu().handlerStopRetrieveSend();
  EXPECT_EQ(question, QStringLiteral("Stop Receiving?|Currently receiving data from the ZVK.  Are you sure you want to "
                                     "stop receiving? "));
  EXPECT_TRUE(engine->stops.isEmpty());
  test::answerBox(QMessageBox::Yes);
  menu().handlerStopRetrieveSend();
  EXPECT_EQ(engine->stops, QStringList{QStringLiteral("receive")});

  // The same handler now asks about sending, as the state has moved from 10 to 12.
  raise({ZVKAppState::ACTION_SEND});  // 12
  ASSERT_EQ(app->getZVKAppState()->getAppState(), 12);
  test::answerBox(QMessageBox::Yes, &question);
  menu().handlerStopRetrieveSend();
  EXPECT_EQ(question,
            QStringLiteral("Stop Sending?|Currently sending data to the ZVK.  Are you sure you want to stop sending?"));
  // The list runs on from the earlier step: "receive" was there already, and only "send" is new.
  EXPECT_EQ(engine->stops, (QStringList{QStringLiteral("receive"), QStringLiteral("send")}));
}

TEST_F(OnlineCommandsTest, RetrieveOffersToSendFirstAndAsksTheAreaForTheRemainingGroups) {
  makeWindow();
  menu().setConfigArea(&area);
  choose(QStringLiteral("FileNew40"));
  // An edit made before connecting gives the session changes the ZVK has not received, which the
  // question below is about.
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), test::name1011("Unsent")));
  connect();
  raise({ZVKAppState::ACTION_CONNECT, ZVKAppState::ACTION_CONNECT_COMPLETE});
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_ONLINE_ALLDATA);
  ASSERT_FALSE(app->isZVKup2date());

  test::LogCapture log;
  QString question;
  test::answerBox(QMessageBox::Cancel, &question);
  // The item itself is off in this state (the tool bar and panels reach the handler too).
  EXPECT_FALSE(menu().itemAction(menus::Item::Retrieve)->isEnabled());
  // A disabled action ignores trigger(), so choose() would do nothing here; dispatch() goes to the
  // handler by its word.
  menu().dispatch(QStringLiteral("SystemRetrieve"));
  EXPECT_EQ(question, QStringLiteral("Select an Option|Changes have been made that have not been sent to the ZVK.  "
                                     "Retrieve will overwrite these changes. Send these changes first?"));
  EXPECT_TRUE(log.contains(QStringLiteral("Retrieve all option selected")));
  EXPECT_TRUE(log.contains(QStringLiteral("Cancelled Retrieve")));
  // Cancel ends the command before the area is asked for anything. The list being empty also shows
  // that the new file and the connection recorded no call.
  EXPECT_TRUE(area.calls.isEmpty());

  area.unrequested = true;
  test::answerBox(QMessageBox::No);
  menu().handlerConnectRetrieve();
  // No goes on without sending. With the shown pane unrequested the start page comes first and
  // then the remaining groups; with it requested, as at the end of this test, only the second call
  // is made.
  EXPECT_EQ(area.calls, (QStringList{QStringLiteral("start page"), QStringLiteral("retrieve remaining")}));

  // In state 19 nothing is asked.
  raise({ZVKAppState::ACTION_PROGRAM});
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_ONLINE_PARTDATA);
  area.calls.clear();
  area.unrequested = false;
  menu().handlerConnectRetrieve();
  EXPECT_EQ(area.calls, QStringList{QStringLiteral("retrieve remaining")});
}

TEST_F(OnlineCommandsTest, ExitWithUnsentChangesAsksInEveryStateAndNoKeepsTheSession) {
  makeWindow();
  int exits = 0;
  // Replaces the real exit with a counter, so that leaving can be checked without ending the test
  // program.
  menu().setExitApp([&exits]() { ++exits; });
  choose(QStringLiteral("FileNew40"));
  ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), test::name1011("Unsent")));
  connect();
  // Retrieving (state 10): Disconnect alone would not ask here; Exit does.
  raise({ZVKAppState::ACTION_CONNECT, ZVKAppState::ACTION_CONNECT_COMPLETE, ZVKAppState::ACTION_RETRIEVE});
  ASSERT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_ONLINE_WAITING_PART);
  QString question;
  test::answerBox(QMessageBox::No, &question);
  choose(QStringLiteral("FileExit"));
  EXPECT_EQ(question, QStringLiteral("Disconnect?|Changes have been made that have not been sent to the ZVK.\nAre you "
                                     "sure you want to Disconnect?"));
  // No stops the whole command: the exit function is not reached and the session stays open.
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(app->isConnected());
}

TEST_F(OnlineCommandsTest, StartEditReloadsTheShownGroupOrOpensTheStartPage) {
  makeWindow();
  menu().setConfigArea(&area);
  // With this group and no pane title, the command opens the start page and neither clears nor
  // navigates.
  area.group = QStringLiteral("Address Book");
  menu().dispatch(QStringLiteral("StartEdit"));
  EXPECT_EQ(area.calls, QStringList{QStringLiteral("start page")});
  area.calls.clear();
  area.group = QStringLiteral("Line Config");
  area.title = QStringLiteral("Options");
  menu().handlerStartEdit();
  // The order matters: the group is forgotten first, then the same group and page are opened
  // again.
  EXPECT_EQ(area.calls, (QStringList{QStringLiteral("clear group"), QStringLiteral("navigate Line Config/Options")}));
  // Page items go to the area too.
  area.calls.clear();
  // The word of a page item is its group and page run together without a separator; the area
  // receives them as two values.
  choose(QStringLiteral("System SlotsSIP Lines"));
  EXPECT_EQ(area.calls, QStringList{QStringLiteral("navigate System Slots/SIP Lines")});
}

TEST_F(OnlineCommandsTest, SwapItemsOpenTheSwapDialogWithTheirTitles) {
  makeWindow();
  choose(QStringLiteral("FileNew40"));
  for (const auto& [word, title] : {std::pair{"SwapLinePorts", "Swap Line Ports"},
                                    std::pair{"SwapStationPorts", "Swap Station Ports"}}) {
    QString seen;
    // The starting values, an empty title and 0, match no expected result, so a dialog that never
    // opened fails both checks.
    int largest = 0;
    test::onNextModal([&seen, &largest](QWidget* w) {
      auto* dialog = qobject_cast<SwapDlg*>(w);
      if (!dialog) return false;
      // Everything needed is copied out before Cancel closes the dialog.
      seen = dialog->windowTitle();
      largest = dialog->largestLineNumber();
      dialog->cancelButton()->click();
      return true;
    });
    choose(QString::fromLatin1(word));
    EXPECT_EQ(seen, QString::fromLatin1(title));
    // Both dialogs give 16 for the new file, the station swap as well as the line swap.
    EXPECT_EQ(largest, 16);
  }
}

TEST_F(OnlineCommandsTest, TheMenuDrivesTheToolBarAndTheToolBarRunsTheMenusHandlers) {
  makeWindow();
  ZVKToolbar* bar = windowView.gui->getToolBar();
  EXPECT_FALSE(bar->button(QStringLiteral("FileSaveAsBtn"))->isEnabled());
  EXPECT_FALSE(bar->multiPurposeButton()->isEnabled());
  choose(QStringLiteral("FileNew40"));
  EXPECT_TRUE(bar->button(QStringLiteral("FileSaveAsBtn"))->isEnabled());
  EXPECT_TRUE(bar->button(QStringLiteral("FileImportBtn"))->isEnabled());
  // A new file can be saved under a name at once, but plain Save stays off until the file state
  // becomes changed.
  EXPECT_FALSE(bar->button(QStringLiteral("FileSaveBtn"))->isEnabled());
  EXPECT_TRUE(bar->multiPurposeButton()->isEnabled());
  app->getFileState()->setFileState(ZVKFileState::FILE_CHANGED);
  // The state was set directly, not through a command, so the pending work is drained here before
  // the button is read.
  windowView.gui->drainForTest();
  EXPECT_TRUE(bar->button(QStringLiteral("FileSaveBtn"))->isEnabled());
  EXPECT_EQ(bar->button(QStringLiteral("FileSaveBtn"))->isEnabled(), menu().itemAction(menus::Item::Save)->isEnabled());

  // The Save As button opens the menu's chooser.
  bool chooser = false;
  test::onNextModal([&chooser](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return false;
    chooser = true;
    // Rejected, so the test writes no file.
    dialog->reject();
    return true;
  });
  bar->button(QStringLiteral("FileSaveAsBtn"))->click();
  EXPECT_TRUE(chooser);
}

// An edit already made, as the mediator records it.
class DoneEdit : public QUndoCommand {
 public:
  explicit DoneEdit(int* value) : m_value(value) {}
  void undo() override { --*m_value; }
  // Pushing a command on an undo stack calls redo() at once. That first call is swallowed because
  // the edit is already in the value; later calls apply it again.
  void redo() override {
    if (m_first) {
      m_first = false;
      return;
    }
    ++*m_value;
  }

 private:
  int* m_value;
  bool m_first = true;
};

TEST_F(OnlineCommandsTest, UndoAndRedoItemsActOnThePagesHistory) {
  makeWindow();
  // The items are found by position: Edit is the second menu, with undo and redo as its first two
  // entries. Reordering them breaks this test.
  QMenu* edit = menu().actions().at(1)->menu();
  QAction* undo = edit->actions().at(0);
  QAction* redo = edit->actions().at(1);
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
  int value = 1;
  // The stack takes ownership of the command. The value stays 1 on the push, goes to 0 on undo and
  // back to 1 on redo; without the skipped first redo it would already be 2 after the push.
  windowView.gui->getUndoMediator()->getUndoManager()->push(new DoneEdit(&value));
  undo->trigger();
  EXPECT_EQ(value, 0);
  redo->trigger();
  EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace zvk
