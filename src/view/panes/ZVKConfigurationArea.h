#pragma once
// The panel in which a configuration is edited: the action bar along the top and the card
// panel of the 24 group tab sets below it. Every move between configuration pages goes
// through navigate: it saves the page being left, asks the connected system for the group
// when its data is missing, builds the group's pages and points the action bar at them.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/tree/ZVKFwd.h"

namespace zvk {

class ConfigTabbedPanel;
class IStationMapping;
class PageStationMapping;
class ShownPageScrollArea;
class StationMappingTable;
class UndoMediator;
class ZVKActionArea;
class ZVKAdminApp;
class ZVKAppState;
class ZVKMenu;
class ZVKPage;
class ZVKTabbedPane;

class ZVKConfigurationArea : public QWidget {
  Q_OBJECT
 public:
  ZVKConfigurationArea(QWidget* frame, ZVKAdminApp* app, QWidget* parent = nullptr);
  ~ZVKConfigurationArea() override;

  // Shows a group and, when pageName is not empty, the tab of that title.
  void navigate(const QString& groupName, const QString& pageName);
  // Queues a read of a group (entry -1) or of one entry; true when a request was accepted.
  bool retrieveGroup(const QString& groupName, int entry, bool force);
  // Makes a group's tab set ready for pages that read its programs: a connected system is
  // asked for the group (its status group first, where it has one) unless it is read or
  // being read, and the tab set is built. Tab sets call it for the groups of
  // prerequisiteGroups before their own pages exist.
  void buildGroup(const QString& groupName);
  // The other groups whose programs a tab set's pages read, in the order they are built
  // (empty for a tab set that needs none).
  static QStringList prerequisiteGroups(const QString& groupName);
  // The status group read afresh whenever a group is shown (empty for most).
  static QString statusGroupOf(const QString& groupName);
  void enablePagesInPane(const QString& groupName, bool enable);
  void enableAllPages(bool enable);

  // Progress weights of a retrieve: one group, and every group of the receive list.
  static int getGroupItemLoadWeight(const QString& groupName);
  int getTotalItemLoadWeight() const;
  bool allGroupsRetrieved() const;
  // Requests every group not yet retrieved; the total weight, -1 when the state forbids it.
  int retrieveRemainingData();
  void clearRetrieve();
  void clearRetrieve(const QString& groupName);

  void toolButtonPressed(const QString& buttonName);

  static bool initReceiveList(QStringList* list);
  const QStringList& getReceiveList() const { return m_receiveList; }
  // The feature-key tables by key-type name; empty text for an unknown name.
  QString getKeyTypeCode(const QString& keyTypeName) const { return m_keyTypeCodes.value(keyTypeName); }
  QString getAbbrevKeyLabel(const QString& keyTypeName) const { return m_abbrevKeyLabels.value(keyTypeName); }
  // The key-type names in code order.
  const QStringList& keyTypeNames() const { return m_keyTypeNames; }

  ZVKActionArea* getActionArea() const { return m_actionArea; }
  ZVKAdminApp* getZVKAdminApp() const { return m_app; }
  QWidget* getFrame() const { return m_frame; }
  ConfigTabbedPanel* getTabbedPanel() const { return m_tabbedPanel; }
  ZVKTabbedPane* getCurrentPane() const { return m_currentPane; }
  ZVKTabbedPane* getPane(const QString& groupName) const;
  ZVKMenu* getMenu() const { return m_menu; }
  void setMenu(ZVKMenu* menu) { m_menu = menu; }
  UndoMediator* getUndoMediator() const { return m_sharedUndo ? m_sharedUndo : m_undoMediator.get(); }
  // The window's mediator, so the Edit menu's Undo and Redo act on the pages' edits; set
  // before the first page is built.
  void shareUndoMediator(UndoMediator* mediator) { m_sharedUndo = mediator; }
  StationMappingTable* getStationMappingTable() const { return m_mapping; }
  // The main window's table; without one the area keeps its own.
  void setStationMappingTable(StationMappingTable* table);
  // The table as the field documents see it.
  IStationMapping* getStationMapping() const;

  // --- Configuration open and closed ---
  // Every tab set's pages cleared and released.
  void clearAllPanes();
  void registerPageEvents();
  void unregisterAllPageEvents();

  // Pages hand their fragments to the controller here. An observer (the page test bench)
  // sees every fragment with the controller's answer.
  bool updateProgItem(const QStringList& progNumbers, const QByteArray& fragment);
  using FragmentObserver = std::function<void(const QStringList&, const QByteArray&, bool)>;
  void setFragmentObserver(FragmentObserver observer) { m_fragmentObserver = std::move(observer); }
  // Sees every retrieve request the area makes (group, entry, accepted).
  using RetrieveObserver = std::function<void(const QString&, int, bool)>;
  void setRetrieveObserver(RetrieveObserver observer) { m_retrieveObserver = std::move(observer); }

 private:
  void requestGroupData(const QString& groupName);
  // Reads asked for while a batch is open go to the system together when the outermost batch
  // closes, in the order asked, so a tab set's prerequisite groups are read before its own.
  friend class RetrieveBatch;
  void beginRetrieves() { ++m_retrieveDepth; }
  void endRetrieves();
  void queueRead(const QString& groupName, int entry);
  void linkActionBar(ZVKTabbedPane* pane);
  void unlinkActionBar(ZVKTabbedPane* pane);
  void loadKeyTypeCodes();
  void loadAbbrevKeyLabels();

  ConfigTabbedPanel* m_tabbedPanel = nullptr;
  QMap<QString, QString> m_abbrevKeyLabels;
  QMap<QString, QString> m_keyTypeCodes;
  QStringList m_keyTypeNames;
  ZVKActionArea* m_actionArea = nullptr;
  QWidget* m_frame;
  ZVKAdminApp* m_app;
  ZVKAppState* m_appState = nullptr;
  ZVKTabbedPane* m_currentPane = nullptr;
  ZVKMenu* m_menu = nullptr;
  QStringList m_receiveList;
  std::unique_ptr<UndoMediator> m_undoMediator;
  UndoMediator* m_sharedUndo = nullptr;
  std::unique_ptr<StationMappingTable> m_ownMapping;
  StationMappingTable* m_mapping = nullptr;
  std::unique_ptr<PageStationMapping> m_pageMapping;
  FragmentObserver m_fragmentObserver;
  RetrieveObserver m_retrieveObserver;
  ShownPageScrollArea* m_pageScroll = nullptr;  // scrolls the shown page where it is too large
  int m_retrieveDepth = 0;
  QList<std::pair<QString, int>> m_pendingReads;
  QStringList m_groupsBeingBuilt;
};

}  // namespace zvk
