#pragma once
// The centre of the main window: one of three cards, the splash picture, the configuration
// area, or the dialog area that holds every operation screen. The splash area follows the
// application state; the menus and tool panels ask it for a particular operation screen.
#include <QMap>
#include <QStackedLayout>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"

namespace zvk {

class ZVKAdminApp;
class ZVKAppState;

// Every operation screen, created once under a fixed key; a screen is attached to the
// application's event sources only while it is the one shown.
class ZVKDialogArea : public QWidget {
  Q_OBJECT
 public:
  explicit ZVKDialogArea(ZVKAdminApp* app, QWidget* parent = nullptr);

  // The keys, in the order the screens are created.
  static const QStringList& screenKeys();
  QWidget* getDlg(const QString& key) const { return m_screens.value(key, nullptr); }
  // Puts a screen under its key in place of the one there (the screens of the operation
  // issues take the places of the empty ones built here).
  void setDlg(const QString& key, QWidget* screen);
  // Shows a screen, or with an empty key leaves the current one.
  void navigate2Dlg(const QString& key);
  void closeDialogs();
  QString currentKey() const { return m_currentKey; }
  QWidget* currentCard() const { return m_cards->currentWidget(); }

 private:
  void attach(QWidget* screen);
  void detach(QWidget* screen);

  ZVKAdminApp* m_app;
  ZVKAppState* m_appState = nullptr;
  QStackedLayout* m_cards;
  QMap<QString, QWidget*> m_screens;
  QWidget* m_currentScreen = nullptr;
  QString m_currentKey;  // empty: none
};

class ZVKSplashArea : public QWidget, public ChangeListener {
  Q_OBJECT
 public:
  ZVKSplashArea(ZVKAdminApp* app, QWidget* parent = nullptr);

  // The configuration area's card; an empty panel until the page frame provides one.
  QWidget* getZVKConfigArea() const { return m_configArea; }
  void setZVKConfigArea(QWidget* area);
  ZVKDialogArea* getDialogArea() const { return m_dialogArea; }
  QString getCurrentDialogName() const { return m_currentDialogName; }
  void setCurrentDialogName(const QString& name) { m_currentDialogName = name; }
  QString getShowingLayoutName() const { return m_showingLayoutName; }
  void setShowingLayoutName(const QString& name) { m_showingLayoutName = name; }
  void navigate2Dialog(const QString& key);
  // Off line with a configuration open, the connect screens come over the configuration
  // area: the screen is shown at once, not at the next state change.
  void showDialogOverConfigArea(const QString& key);
  // Off line, a page or group chosen while a screen is over the configuration area brings
  // the configuration area back; in every other state the state decides the card.
  void showConfigAreaOffLine();
  void stateChanged(const ChangeEvent& event) override;

  // The card on screen: "Splash", "ConfigArea" or "DialogArea".
  QString visibleCard() const;
  // Called with true or false where the configuration area's tab sets are enabled or
  // disabled (the page frame connects its tab sets here).
  void setTabSetsEnabler(std::function<void(bool)> enabler) { m_enableTabSets = std::move(enabler); }
  void drainForTest() { m_ui.drain(); }
  // What a state event does, on the user-interface thread.
  void apply(int state, bool editOnline);

 private:
  void showCard(QWidget* card, const QString& name);

  ZVKAdminApp* m_app;
  ZVKAppState* m_appState = nullptr;
  QStackedLayout* m_cards = nullptr;
  QWidget* m_configArea = nullptr;
  QWidget* m_splash = nullptr;
  ZVKDialogArea* m_dialogArea = nullptr;
  int m_lastState = 4;
  QString m_currentDialogName = QStringLiteral("SystemStatus");
  QString m_showingLayoutName = QStringLiteral("Splash");
  std::function<void(bool)> m_enableTabSets;
  UiQueue m_ui{this};
};

}  // namespace zvk
