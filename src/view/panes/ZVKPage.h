#pragma once
// The base of every configuration page. It owns the page's life cycle, so a page only says
// which programs it shows, which controls it has and how fields map to controls and back.
//
// How a page is written
// ---------------------
//   class SysConfigSetupPage : public ZVKPage {
//    public:
//     SysConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
//         : ZVKPage(1, 0, area, tabSet) {
//       addProgNum("1011");            // the programs it shows, saves and defaults, in order
//       addProgNum("1012");
//     }
//    protected:
//     void buildControls() override;               // make the controls (called once)
//     void loadValues(const ZVKProgItemPtr& item) override;  // fill controls from one item
//     void writeValues(PageFragment& out) override;           // controls back to XML
//   };
// - buildControls: create and lay out the controls; register text fields, combo boxes and
//   check boxes with undoMediator() (registerDocument ...) so edits are undoable and mark
//   the page modified (give the documents no page: the mediator marks it on real edits,
//   while a document marks it on every check, the check on leaving a field included).
//   Take field lengths from ProgramLayout, never write them again.
// - loadValues runs on the user-interface thread with the loading count raised, so setting
//   controls never marks the page modified; the undo history is dropped after each load.
//   Read the entry entryNumber() (the record shown; "0000" for pages without records).
// - writeValues adds to the fragment, already opened on the page's group: for each program
//   writeRecord(out, prog).text("01", ...).number("02", ...) (widths from the program layout;
//   see view/panes/fields/PageFields.h; readers: recordFields(item)). The base's saveValues returns
//   true when the page is not modified, refuses (false, focus on the field, "Error" box)
//   when a field's verifier refuses, logs "Save XML: " with secret fields masked, hands the
//   fragment to the controller, logs "Saved values on <Class>" and clears the modified flag.
//   Override wantsSave() when the page must save without an edit.
// - loadDefaults imports the page's programs from the template of the system type (the
//   tab set asks the "Default" question first). Record pages import only their entry.
// - Record pages (a tab set with a record selector) are reloaded by changeEntryIndex; a
//   page whose record is not whole (a record program lacks its entry, isRecordProgram) is
//   cleared (clearControls), disabled and never saved until the last entry arrives; then
//   every program of the page loads, as a record change loads them.
// - enableProgControls(enable, prog) greys what a program's absence or a running retrieve
//   forbids; the base greys the whole page.
// - Tests: tests/support/PageTestBench.h loads the install template, builds the page in
//   its tab set, types into widgets with Qt Test events and compares the fragment handed
//   to the controller with a golden text (PageTestBench::expectFragment).
#include <QBoxLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <mutex>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"
#include "view/menus/IMenuPage.h"
#include "view/panes/fields/IModifiablePage.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/UnshownValues.h"

class QUndoStack;

namespace zvk {

class PageFragment;
class UndoMediator;
class ZVKAdminApp;
class ZVKAppState;
class ZVKConfigurationArea;
class ZVKTabbedPane;
class IStationMapping;
class StationMappingTable;

class ZVKPage;

// A page's own focus order: Tab and Shift+Tab visit the components added, in the order
// added, skipping disabled and hidden ones (one pass at most).
class PageTraversalPolicy {
 public:
  void addComponent(QWidget* component);
  void removeComponent(QWidget* component);
  void clear();
  int count() const;
  QWidget* getComponentAfter(QWidget* component) const;
  QWidget* getComponentBefore(QWidget* component) const;
  QWidget* getFirstComponent() const;
  QWidget* getLastComponent() const;
  QWidget* getDefaultComponent() const { return getFirstComponent(); }

 private:
  friend class ZVKPage;
  // Gives the page a new, empty traversal order; made by ZVKPage::newPolicy.
  explicit PageTraversalPolicy(ZVKPage* page);
  QWidget* step(QWidget* component, bool forward) const;
  ZVKPage* m_page;
};

class ZVKPage : public QWidget,
                public ChangeListener,
                public ChangeNotifier,
                public IModifiablePage,
                public IMenuPage {
  Q_OBJECT
 public:
  // boxAxis: 0 lays the children out from left to right, 1 from top to bottom.
  ZVKPage(int boxAxis, int entryIndex, ZVKConfigurationArea* configArea, ZVKTabbedPane* tabSet);
  // Leaves the event registry first, so no item reaches a page being destroyed.
  ~ZVKPage() override;

  // --- Life cycle ---
  // Makes the controls once (buildControls) and adds the menu as change listener.
  void buildPage();
  bool isBuilt() const { return m_built; }
  void setBuilt(bool built) { m_built = built; }
  // A page that sets its own tab's state from data names the programs that decide it (base:
  // none) and decides it from the data alone (base: nothing). Its tab set hears those
  // programs for it, in tab order, built or not, and has a page not built yet decide when
  // the pages are enabled and when the record changes, as the page itself then does.
  virtual QStringList tabStatePrograms() const { return {}; }
  virtual void applyTabState() {}
  // Whether such a page decides its tab now: not while its tab set makes it after the set
  // (the set kept the tab as the page would have).
  bool decidesOwnTab() const;
  // A page of a set that builds its pages together which keeps its share of what the pages
  // hold in common from the data alone, without its controls (loadUnbuilt): the set has it
  // hear its programs with the other pages, in tab order, and builds it only when it is
  // first shown or everything is asked for (base: false).
  virtual bool loadsUnbuilt() const { return false; }
  bool isRegistered() const { return m_registered; }
  // Hears each of its programs the data holds, as registering for them does.
  void loadRegisteredPrograms();
  // Back to a page without controls, so a new configuration builds it again.
  virtual void clearPage();
  virtual void releasePage() {}

  // --- Loading ---
  void stateChanged(const ChangeEvent& event) override;
  // Runs loadValues on the user-interface thread: at once when already there, otherwise
  // posted (in arrival order) without waiting.
  void invokeLoadValues(const ZVKProgItemPtr& item);
  void setLoading(bool loading);
  int loadingCount() const;
  bool isLoading() const { return loadingCount() > 0; }

  // --- Change tracking ---
  bool isModified() const override { return m_modified; }
  // Ignored while loading and when unchanged; otherwise stored and the listeners told.
  void setModified(bool modified) override;

  // --- Saving and defaults ---
  bool saveValues() override;
  virtual void loadDefaults();

  // --- Commands of the action bar (base: nothing) ---
  virtual bool checkExtensionAssignment(const QString& extension) {
    (void)extension;
    return true;
  }
  virtual void clearValues() {}
  virtual void deleteEntry() {}
  virtual bool checkDuplicates() { return true; }
  virtual void editEntry(bool isNew) { (void)isNew; }
  virtual void moveEntryDown() {}
  virtual void moveEntryUp() {}
  virtual void packTable() {}
  virtual void sortTable() {}
  virtual bool stopTableEditing() { return true; }
  // Pages that run further action-bar commands (auto-id, init, refresh, import ...).
  virtual void runCommand(const QString& command) { (void)command; }

  // --- Enabling ---
  virtual void enableProgControls(bool enable, const QString& progNumber);
  virtual void enablePage(bool enable);

  // --- Records ---
  int getEntryIndex() const { return m_entryIndex; }
  void setEntryIndex(int index) { m_entryIndex = index; }
  // The entry number the page reads and writes (the index as four hex digits).
  QString entryNumber() const;
  // The record selector chose another record: store it and reload the page's programs.
  virtual void changeEntryIndex(int index);
  // True while the page's entry is missing from the configuration (page cleared, disabled).
  bool isEntryMissing() const { return m_entryMissing; }
  // Whether a program of the page is kept per record (base: every one), so that the shown
  // record is whole only when it holds that record's entry. The others (numbering tables
  // looked up, system-wide settings) load whatever record is shown.
  virtual bool isRecordProgram(const QString& progNumber) const {
    (void)progNumber;
    return true;
  }

  // --- Registration ---
  void registerProgListeners();
  void unregisterProgListeners();
  const QStringList& getProgNums() const { return m_progNums; }

  // --- Where it lives ---
  bool isSelectedPage() const override;
  QString pageText() const override;
  // The class name without namespace, as save logs name the page.
  QString className() const;
  ZVKTabbedPane* tabSet() const { return m_tabSet; }
  ZVKConfigurationArea* configArea() const { return m_configArea; }
  // The window's port and extension mapping; none on a page built without an area.
  StationMappingTable* stationMappingTable() const;
  IStationMapping* stationMapping() const;
  ZVKAdminApp* app() const { return m_app; }
  UndoMediator* undoMediator() const { return m_undoMediator; }
  QUndoStack* undoManager() const { return m_undoMgr; }
  QWidget* frame() const { return m_frame; }

  // Makes the page's own focus order (replacing any earlier one); the page keeps it.
  PageTraversalPolicy* newPolicy();
  // The page's own focus order (none until newPolicy).
  PageTraversalPolicy* traversalPolicy() const { return m_policy.get(); }
  QList<QPointer<QWidget>>* traversalOrder() const { return m_traversalOrder.get(); }

  void rowTypeChanged(int row, int column, const QString& value, int tableId) override {
    (void)row;
    (void)column;
    (void)value;
    (void)tableId;
  }

 protected:
  void addProgNum(const QString& progNumber) { m_progNums.append(progNumber); }
  // The fields of the record the page shows in one of its programs (see PageFields.h).
  FieldReader recordFields(const ZVKProgItemPtr& item) const { return FieldReader(item, entryNumber()); }
  // Opens the program and the page's record in the fragment and writes their fields.
  FieldWriter writeRecord(PageFragment& out, const QString& progNumber, LengthText lengthText = LengthText::Computed) const;
  // The box layout of the page, for buildControls.
  QBoxLayout* boxLayout() const { return m_box; }

  virtual void buildControls() = 0;
  virtual void loadValues(const ZVKProgItemPtr& item) = 0;
  // A program's values reached a page that loadsUnbuilt while it has no controls (base:
  // nothing).
  virtual void loadUnbuilt(const ZVKProgItemPtr& item) { (void)item; }
  virtual void writeValues(PageFragment& fragment) = 0;
  // Whether saveValues writes anything (base: the modified flag, never while the record is
  // not whole).
  virtual bool wantsSave() const { return isModified() && !m_entryMissing; }
  // Checks every enabled field that has a verifier, but for those skipsVerification leaves
  // out; shows the first refusal.
  virtual bool verifyFields();
  // A field verifyFields leaves unchecked. Base: one still showing a stored value it could
  // not show (a blank for a port the numbering cannot name), which writes that value back:
  // it is no entry of the user's to refuse.
  virtual bool skipsVerification(const QLineEdit* field) const;
  // Puts the controls back to neutral values (empty texts, nothing checked, first choice);
  // runs with the loading count raised.
  virtual void clearControls();
  // Stored values the controls could not show, written back as they are (see UnshownValues).
  UnshownValues& unshown() { return m_unshown; }
  const UnshownValues& unshown() const { return m_unshown; }
  // Hands a fragment to the controller, with the save log lines; true when it was taken.
  bool commitFragment(const PageFragment& fragment);
  // Imports programs (or one entry of them) from the system type's template.
  bool importDefaults(const QStringList& progNumbers, const QString& entry = QString());
  // What loadDefaults imports (base: the page's programs, or the record's entry of them); a
  // page that holds data it does not show imports less.
  virtual bool importPageDefaults();

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  friend class PageTraversalPolicy;
  void showControlsNow();
  void loadNow(const ZVKProgItemPtr& item);
  void loadItem(const ZVKProgItemPtr& item);
  // Loads every program of the page for the record shown and enables a page that was
  // cleared for it.
  void loadRecord();
  bool hasRecords() const;
  // Whether every record program holds the entry shown (the one just arrived included);
  // pages without records: always.
  bool isRecordHeld(const ZVKProgItemPtr& arrived) const;
  void showEntryMissing();

  bool m_built = false;
  mutable std::mutex m_loadingMutex;
  int m_loadingCount = 0;  // guarded by m_loadingMutex
  int m_entryIndex;
  QStringList m_progNums;
  ZVKConfigurationArea* m_configArea;
  ZVKAdminApp* m_app = nullptr;
  ZVKAppState* m_appState = nullptr;
  QUndoStack* m_undoMgr = nullptr;
  UndoMediator* m_undoMediator = nullptr;
  ZVKTabbedPane* m_tabSet;
  QWidget* m_frame = nullptr;
  QBoxLayout* m_box = nullptr;
  bool m_modified = false;
  bool m_entryMissing = false;
  bool m_registered = false;
  UnshownValues m_unshown;
  std::unique_ptr<QList<QPointer<QWidget>>> m_traversalOrder;
  std::unique_ptr<PageTraversalPolicy> m_policy;
};

}  // namespace zvk
