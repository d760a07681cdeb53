#pragma once
// The base of the group tab sets: one tab per configuration page of a program group.
// Leaving a tab saves its page (a page that refuses keeps its tab); the action bar's
// commands run on the selected page; tab sets with a record selector reload every page when
// the selector moves. A subclass names its group in its constructor, and the set takes its
// commands, record selector and way of building from the group's row of the tab-set
// catalogue (TabSetCatalogue.h); it makes its pages in createPages with addPage.
//
// A page's controls are made when its tab is first shown (or the page is first asked for
// as the selected page), not with the set: a page that was never shown holds no edits, so
// leaving, saving and undo only ever concern built pages, and a page built late registers
// for its programs then and loads them as the set's other pages did; until then the set
// shows the tab of a page that decides its own tab from data (ZVKPage::tabStatePrograms) as
// the page would. A set whose pages reach into each other's controls (ports taken over
// across slot pages, extensions across numbering pages) builds every page with the set
// instead (setPagesBuiltTogether); of those, a page that keeps its share from the data alone
// (ZVKPage::loadsUnbuilt) only hears its programs with the others and is built when shown.
//
//   StnConfigTabbedPane::StnConfigTabbedPane(ZVKConfigurationArea* area)
//       : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_STNCONFIG) {}
//   void StnConfigTabbedPane::createPages() { addPage(new StnConfigSetupPage(area(), this), "Setup"); }
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <functional>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class ZVKActionArea;
class ZVKConfigurationArea;
class ZVKPage;

class ZVKTabbedPane : public QTabWidget, public ChangeListener, public ChangeNotifier {
  Q_OBJECT
 public:
  // Which record of the action bar the pages of this set show.
  enum class RecordSelector { None, Station, Line, DepartmentGroup, TollLevel, RoutingMailbox, DialActionTable };

  explicit ZVKTabbedPane(ZVKConfigurationArea* area);
  // A set of the catalogue: the group's row gives its commands, selector and building.
  ZVKTabbedPane(ZVKConfigurationArea* area, const char* group);
  ~ZVKTabbedPane() override;

  // Builds the groups the pages read besides their own (prepareGroups), then makes the pages
  // once (createPages), registers them, enables them as the pages-enabled flag says and
  // selects the first tab; a page's controls wait for its first show (see above).
  void buildTabs();
  // What the configuration area runs for a group that another set's pages read: buildTabs,
  // except that a set whose pages are built together only because they reach into each
  // other's controls leaves them to its own first show (or the first page asked of it, or
  // buildLeftPages). No page of another set looks at them, and the set's programs are asked
  // for just the same.
  void prepareTabs();
  // A set built together that was only prepared builds the pages it left, all at once and in
  // the order buildTabs takes: every page's controls, then their listeners, then enabling;
  // the pages that load unbuilt as well (which its own first show leaves until they are
  // shown). Nothing for a set not built, not built together or already whole.
  void buildLeftPages();
  // Has the configuration area build each group of its prerequisite table for this set.
  void prepareGroups();
  // Clears every page, forgets the data request, removes the tabs; the next buildTabs makes
  // new pages.
  virtual void clearPages();
  // Drops the set's own extra state (base: previous tab index -1).
  virtual void releaseTabs();
  virtual void enablePages(bool enable);

  QString getGroupName() const { return m_groupName; }
  void setGroupName(const QString& name) { m_groupName = name; }
  int getPrevTabIndex() const { return m_prevTabIndex; }
  void setPrevTabIndex(int index) { m_prevTabIndex = index; }
  bool isBuilt() const { return m_built; }
  void setBuilt(bool built) { m_built = built; }
  bool isPagesEnabled() const { return m_pagesEnabled; }
  void setPagesEnabled(bool enabled) { m_pagesEnabled = enabled; }
  bool isDataRequested() const { return m_dataRequested; }
  // Every page built with the set rather than when its tab is first shown; set before the
  // set is built.
  bool arePagesBuiltTogether() const { return m_buildTogether; }
  void setPagesBuiltTogether(bool together) { m_buildTogether = together; }
  void setDataRequested(bool requested) { m_dataRequested = requested; }
  // True while a page is made after its set (its first show): the set kept the tab of a page
  // that decides its own tab (ZVKPage::tabStatePrograms) as the page would have, so the
  // page leaves it as it is.
  bool isMakingPageLate() const { return m_makingLate; }
  // True when the configuration area shows this set's group.
  bool isCurrentGroup() const;
  // Selects the selected tab again, so the set's own change handling runs.
  void reselectCurrentTab();
  // Whether every program of the group holds the entry (-1: false).
  virtual bool isEntryRetrieved(int entryIndex) const;
  // On line, whether the system has given every program of the set's group (off line,
  // always).
  bool isGroupHeld() const;
  // The entry of the group's first program, or none.
  ZVKProgEntryPtr findEntry(int entryIndex) const;

  void registerPageListeners();
  void unregisterPageListeners();

  // Selects the tab with that title; nothing for an empty or unknown title.
  virtual void selectPage(const QString& title);
  void setSelectedTab(ZVKPage* page);
  // The page of the selected tab, built if it was not yet.
  ZVKPage* getSelectedPage() const;
  ZVKPage* pageAt(int index) const;
  QList<ZVKPage*> pages() const;

  // Tab changes (source: this set) and action-bar commands (source: the bar).
  void stateChanged(const ChangeEvent& event) override;

  // The commands the set carries out ("DefaultBtn" ...); others are only reset to "None".
  const QStringList& commands() const { return m_commands; }
  RecordSelector recordSelector() const { return m_recordSelector; }
  // The 0-based record the action bar shows for this set, -1 without a selector.
  int selectedRecord() const;
  // The record the pages show.
  int pagesRecord() const { return m_pagesRecord; }

  // The toll-restriction type chosen in the action bar ("US" or "Int'l"); the toll
  // restriction tab set relabels its tabs (base: nothing).
  virtual void tollTypeChanged(const QString& type) { (void)type; }

  bool confirmLoadDefaults();
  bool confirmNotUndoable();
  // Tests answer the Yes/No questions (title, text → Yes). Empty: real boxes.
  using QuestionPresenter = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
  static void setQuestionPresenter(QuestionPresenter presenter);
  static bool askYesNo(QWidget* parent, const QString& title, const QString& text);

  ZVKConfigurationArea* area() const { return m_area; }
  QWidget* frame() const { return m_frame; }

 protected:
  virtual void createPages() = 0;
  // Builds the page and adds it as a tab under the title.
  void addPage(ZVKPage* page, const QString& title);
  void setCommands(const QStringList& commands) { m_commands = commands; }
  void setRecordSelector(RecordSelector selector) { m_recordSelector = selector; }
  void showEvent(QShowEvent* event) override;
  // A click (or key, or wheel turn) on the tab bar that would leave the shown page saves that
  // page first: a refusal is shown over the page it belongs to, and the tab does not change.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs one offered command on the page (base: the page operation of the same name,
  // "DefaultBtn" after the "Default" question, "ClearBtn" after stopping table editing).
  virtual void runCommand(const QString& command, ZVKPage* page);
  // The selector moved: save the selected page (false keeps the old record), have the
  // record retrieved and reload every page.
  virtual bool changeRecord(int record);
  // buildLeftPages made the pages' controls and is about to register their listeners, or a
  // page that loads unbuilt was built on its own (base: nothing).
  virtual void leftPagesMade() {}

  // While one lives, pages decide their own tabs: a tab that comes forward because the shown
  // one was disabled is built only when the last ends, so no page not built yet decides its
  // tab in the middle of the others' decisions (as if it had been built with the set).
  class TabStateScope {
   public:
    explicit TabStateScope(ZVKTabbedPane* set);
    ~TabStateScope();
    TabStateScope(const TabStateScope&) = delete;
    TabStateScope& operator=(const TabStateScope&) = delete;

   private:
    ZVKTabbedPane* m_set;
  };

 private:
  void tabChanged();
  // The tab the event on the tab bar would bring forward; -1 when it brings none.
  int tabAskedFor(QEvent* event) const;
  // Whether a click on the widget moves the focus to it or to a widget round it.
  static bool takesClickFocus(const QWidget* clicked);
  void actionBarEvent(ZVKActionArea* bar);
  // A command that leaves the pages' data as it is, run even while the pages wait for it.
  static bool readsOnly(const QString& command);
  // Makes a page of a built set that is not built yet: its controls, its program listeners
  // (when the set's are registered, which loads it), its enabled state and its record.
  void buildPageNow(ZVKPage* page);
  void layOutShownPage();
  // The pages of a set built together that are not built yet, but for those that load
  // unbuilt (all: those too).
  void buildPagesWithSet(bool all);
  // Whether the page hears its programs before it is built.
  bool heardUnbuilt(const ZVKPage* page) const;
  void makeTabs(bool shown);
  // The program that decides pages' own tabs changed: each such page's tab follows it.
  void applyTabStates(const QString& program);
  void unwatchTabStates();

  // Hears the programs that decide pages' own tabs (ZVKPage::tabStatePrograms).
  class TabStateWatch : public ChangeListener {
   public:
    explicit TabStateWatch(ZVKTabbedPane* set) : m_set(set) {}
    void stateChanged(const ChangeEvent& event) override;

   private:
    ZVKTabbedPane* m_set;
  };

  QString m_groupName;
  int m_prevTabIndex = -1;
  ZVKConfigurationArea* m_area;
  QWidget* m_frame = nullptr;
  bool m_built = false;
  bool m_dataRequested = false;
  bool m_pagesEnabled = false;
  QStringList m_commands;
  RecordSelector m_recordSelector = RecordSelector::None;
  int m_pagesRecord = 0;
  bool m_building = false;
  bool m_buildTogether = false;
  // Set while a set only prepared for another makes its pages.
  bool m_preparing = false;
  bool m_listenersRegistered = false;
  // Pages not yet built when the record changed: they take the record when built.
  QSet<ZVKPage*> m_recordPending;
  TabStateWatch m_tabStateWatch{this};
  int m_tabStateScopes = 0;
  bool m_makingLate = false;
  // The tab shown when the outermost TabStateScope began.
  int m_tabBeforeScopes = -1;
  // The programs m_tabStateWatch is registered for.
  QStringList m_tabStatePrograms;
};

}  // namespace zvk
