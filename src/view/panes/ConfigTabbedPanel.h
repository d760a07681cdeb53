#pragma once
// The card panel in the middle of the configuration area: the 24 group tab sets, made once
// and kept by group name, one shown at a time. It remembers which group is shown and
// forgets it when no configuration is open any more (state 4), so the next navigation
// saves no page of the closed configuration.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"

class QStackedLayout;

namespace zvk {

class ZVKConfigurationArea;
class ZVKTabbedPane;

class ConfigTabbedPanel : public QWidget, public ChangeListener {
  Q_OBJECT
 public:
  explicit ConfigTabbedPanel(ZVKConfigurationArea* area);

  // The card names (= group names) in the order the tab sets are made.
  static const QStringList& cardNames();
  ZVKTabbedPane* getTabSet(const QString& cardName) const { return m_tabSets.value(cardName, nullptr); }
  QList<ZVKTabbedPane*> tabSets() const { return m_tabSets.values(); }
  QString getCurrentGroup() const { return m_currentGroup; }
  void setCurrentGroup(const QString& group) { m_currentGroup = group; }
  // Puts a tab set under its card name in place of the one there (which is deleted).
  void setTabSet(const QString& cardName, ZVKTabbedPane* tabSet);
  // Shows the card of the group.
  void showCard(const QString& cardName);
  ZVKTabbedPane* shownTabSet() const;

  void stateChanged(const ChangeEvent& event) override;
  void drainForTest() { m_ui.drain(); }

  // Over every tab set.
  void clearAllPanes();
  void registerPageListeners();
  void unregisterPageListeners();

 private:
  ZVKConfigurationArea* m_area;
  QStackedLayout* m_cards;
  QString m_currentGroup;
  QMap<QString, ZVKTabbedPane*> m_tabSets;
  UiQueue m_ui{this};
};

}  // namespace zvk
