#pragma once
// The column at the left edge of the main window: a card panel showing one of three lists
// of tool buttons by application state. Start: connect, or create or open a file. Online:
// operations on the connected system. Prog: one button per program group.
#include <QStackedLayout>
#include <QString>
#include <QWidget>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"

namespace zvk {

class ZVKAdminApp;
class ZVKAppState;
class ZVKSplashArea;
class ZVKToolPanelButton;

// What the lists share: rows of headings and buttons from the top, one selected button.
class ZVKToolList : public QWidget {
  Q_OBJECT
 public:
  struct Row {
    QString text;           // heading when the command is empty
    QString toolTip;
    QString actionCommand;  // empty: a heading
  };
  ZVKToolList(ZVKAdminApp* app, const std::vector<Row>& rows, QWidget* parent = nullptr);

  const std::vector<ZVKToolPanelButton*>& buttons() const { return m_buttons; }
  ZVKToolPanelButton* button(const QString& actionCommand) const;
  ZVKToolPanelButton* selectedButton() const { return m_selected; }
  QString selectedCommand() const { return m_selectedCommand; }
  // Deselects the selected button and selects the first one, without running it.
  void selectHomeBtn();
  // Selects the button of the command without running it; false (and nothing changed) when
  // the list has no such button.
  bool selectCommand(const QString& actionCommand);
  void selectNone();
  void drainUi() { m_ui.drain(); }

 signals:
  // The Start and Online lists: the configuration area runs the command's handler.
  void toolButtonPressed(const QString& actionCommand);
  // The Prog list: the configuration area shows the group.
  void navigateToGroup(const QString& groupName);

 protected:
  void select(ZVKToolPanelButton* button);
  // A click: deselect, remember and select, then run the command.
  void clicked(ZVKToolPanelButton* button);
  virtual void runCommand(const QString& command) { emit toolButtonPressed(command); }

  ZVKAdminApp* m_app;
  UiQueue m_ui{this};

 private:
  std::vector<ZVKToolPanelButton*> m_buttons;
  ZVKToolPanelButton* m_selected = nullptr;
  QString m_selectedCommand;
};

class ZVKStartToolPanel : public ZVKToolList, public ChangeListener {
  Q_OBJECT
 public:
  explicit ZVKStartToolPanel(ZVKAdminApp* app, QWidget* parent = nullptr);
  void selectAddressBtn() { selectAndRun(QStringLiteral("System Directory")); }
  void selectConnectBtn() { selectAndRun(QStringLiteral("New Connection ")); }
  void selectRecentBtn() { selectAndRun(QStringLiteral("Recent Connections")); }
  void setButtonsEnabled(bool enabled);
  void stateChanged(const ChangeEvent& event) override;

 private:
  void selectAndRun(const QString& command);
};

class ZVKOnlineToolPanel : public ZVKToolList, public ChangeListener {
  Q_OBJECT
 public:
  explicit ZVKOnlineToolPanel(ZVKAdminApp* app, QWidget* parent = nullptr);
  void setButtonsEnabled(bool enabled);
  void stateChanged(const ChangeEvent& event) override;
};

class ZVKProgToolPanel : public ZVKToolList {
  Q_OBJECT
 public:
  explicit ZVKProgToolPanel(ZVKAdminApp* app, QWidget* parent = nullptr);
  void setAppState(int state);

 protected:
  void runCommand(const QString& command) override { emit navigateToGroup(command); }

 private:
  void setButtonsEnabled(bool enabled);
};

class ZVKToolPanel : public QWidget, public ChangeListener {
  Q_OBJECT
 public:
  ZVKToolPanel(ZVKAdminApp* app, ZVKSplashArea* splashArea, QWidget* parent = nullptr);
  ~ZVKToolPanel() override;

  void resetProgToolPanel();
  void selectAddressBtn();
  void selectConnectBtn();
  void selectRecentBtn();
  void stateChanged(const ChangeEvent& event) override;

  QString currentToolPanel() const { return m_currentToolPanel; }
  ZVKStartToolPanel* startPanel() const { return m_start; }
  ZVKOnlineToolPanel* onlinePanel() const { return m_online; }
  ZVKProgToolPanel* progPanel() const { return m_prog; }
  void drainForTest();
  // What a state event does, on the user-interface thread.
  void apply(int state, bool editOnline);

 private:
  void show(QWidget* card, const QString& name);

  ZVKAdminApp* m_app;
  ZVKAppState* m_appState;
  QStackedLayout* m_cards;
  ZVKProgToolPanel* m_prog;
  ZVKStartToolPanel* m_start;
  ZVKOnlineToolPanel* m_online;
  int m_state = 4;
  QString m_currentToolPanel;
  UiQueue m_ui{this};
};

}  // namespace zvk
