#pragma once
// The "System Slots" tab set: which card sits in which slot and which station, trunk-line and
// SIP ports the cards use. Its port record keeps every port of the group's pages unique (the
// port documents ask it through IPortOwner); it runs the group's commands (Default, automatic
// card identification from program 1200, Init) and the Swap dialog's port swap.
#include <QPointer>
#include <QString>

#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/IPortOwner.h"
#include "view/panes/sys/slots/SysSlotsPortRegistry.h"

namespace zvk {

class ZVKAdminApp;

// What the tab set asks of its card pages (slot pages and the small-system card pages).
class ISlotsCardPage {
 public:
  virtual ~ISlotsCardPage() = default;
  // Forget the page's own record of assigned ports (the registry was emptied).
  virtual void clearPortFields() = 0;
  // Back to the initial port layout, then save.
  virtual void initPagePorts() = 0;
  // The number of slot entries of 1200 the page examines during the automatic identification.
  virtual int autoIdEntries() const { return 1; }
};

class SysSlotsTabbedPane : public ZVKTabbedPane, public IPortOwner {
  Q_OBJECT
 public:
  explicit SysSlotsTabbedPane(ZVKConfigurationArea* area);
  ~SysSlotsTabbedPane() override;

  static const QString& groupName();
  // The program group the automatic identification retrieves.
  static const QString& autoIdGroupName();
  // What the SwapDlg shows for a swap answer that has no text of its own.
  static const QString& swapNotSavedText();
  static const QString& swapRefusedText();

  SysSlotsPortRegistry& registry() { return m_registry; }
  const SysSlotsPortRegistry& registry() const { return m_registry; }
  int slotCount() const { return m_slotCount; }
  QString systemType() const { return m_systemType; }
  bool isSmallSystem() const { return m_systemType != QLatin1String("ZVK-80/160"); }
  bool sipLinesAllowed() const { return m_sipLines; }
  // The index of the SIP Lines tab (9 with eight slots, 3 on the small system).
  int sipLinesTab() const { return m_slotCount == 8 ? 9 : 3; }

  // --- IPortOwner (the port documents) ---
  QString findStationPortOfField(const QString& fieldLabel) const override;
  void releaseStationPort(const QString& port) override;
  QString assignStationPort(const QString& port, const QString& fieldLabel) override;
  QString findLinePortOfField(const QString& fieldLabel) const override;
  void releaseLinePort(const QString& port) override;
  QString assignLinePort(const QString& port, const QString& fieldLabel) override;
  // The type of a port is the name of the field that holds it ("Secondary Port 1 in slot 2",
  // "Line Port 3 in slot 1" ...), so the Swap dialog's fields can refuse a secondary port;
  // "" for a port no field holds. The record is the pages', built or not.
  QString stationPortType(const QString& port) const override;
  QString linePortType(const QString& port) const override;

  // --- Commands ---
  void releaseAllPortAssignments();
  void autoIDSlots();
  void initSlots();
  // The Swap dialog's swap (kind 1 stations, 2 lines); a refused or impossible swap shows
  // its text here, since the dialog has none for it.
  int swapPorts(int kind, int sourcePort, int destinationPort);

  // The automatic identification count: each card page that examined a slot entry of a
  // 1200 answer counts it down; when it reaches 0 later answers change no card type.
  bool autoIdPending() const;
  void autoIdEntryExamined();

  void releaseTabs() override;
  void enablePages(bool enable) override;
  void clearPages() override;
  // The 1200 answer reached every page: a count that is left (a slot page that could not
  // take its entry) must not change card types on a later load.
  void autoIdAnswerDelivered();
  // The session's state changed: a session that ended, or a retrieve that ended without the
  // answer (the system refused the read), leaves no count behind.
  void autoIdSessionState(int state);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
  void leftPagesMade() override;

 private:
  QList<ISlotsCardPage*> cardPages() const;
  void watchAutoIdAnswers(bool watch);

  // Hears program 1200 and the application state after the pages do (its work is queued
  // behind theirs).
  class AutoIdWatch : public ChangeListener {
   public:
    explicit AutoIdWatch(SysSlotsTabbedPane* set) : m_set(set) {}
    void stateChanged(const ChangeEvent& event) override;

   private:
    QPointer<SysSlotsTabbedPane> m_set;
  };
  AutoIdWatch m_autoIdWatch{this};
  bool m_watching = false;
  // An identification was asked for, and the session has since been retrieving.
  bool m_autoIdAsked = false;
  bool m_autoIdRetrieving = false;

  ZVKAdminApp* m_app = nullptr;
  SysSlotsPortRegistry m_registry;
  QString m_systemType;
  int m_slotCount = -1;
  bool m_sipLines = true;
};

// The slots tab set of the configuration area (none before it exists); the swap of the
// controller finds it by its group name.
SysSlotsTabbedPane* slotsTabSetOf(ZVKConfigurationArea* area);
// The same set for a consumer outside it (the Swap dialog, the controller's swap): a set
// only prepared for another group builds its pages first, since their loads are what fill
// its port record.
SysSlotsTabbedPane* slotsPortOwnerOf(ZVKConfigurationArea* area);

}  // namespace zvk
