#pragma once
// What the card pages of the slot tab set share (the ZVK-80/160 slot pages and the ZVK-40
// station and line port pages): they follow the application state, read the cards the system
// reports (program 1200) whenever a session holds data, and during an automatic card
// identification take the reported card as if the user had chosen it, count the examined
// slot entries down through the tab set, and keep what changed at once.
#include <functional>

#include "view/panes/ZVKPage.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

class QComboBox;

namespace zvk {

class SysSlotsCardPage : public ZVKPage, public ISlotsCardPage {
  Q_OBJECT
 public:
  SysSlotsCardPage(int entryIndex, ZVKConfigurationArea* area, SysSlotsTabbedPane* tabSet);
  ~SysSlotsCardPage() override;

  void stateChanged(const ChangeEvent& event) override;
  void releasePage() override;
  void clearPage() override;

  // The application state the page last saw (4 until it sees one).
  int lastAppState() const { return m_appState; }

 protected:
  // Registers the page with the application state; buildControls calls it once.
  void followAppState();
  // A state other than the ones in which the page reads the slot report (9, 10, 11, 19).
  virtual void otherAppState(int state) = 0;

  // Whether a load of 1200 now takes part in an automatic identification.
  bool autoIdPending() const;
  // A slot entry of the report was examined: counts it down.
  void autoIdEntryExamined();
  // The report names card `reported` (list index, -1 none) for the list `box`: when it differs
  // from the selection, select it and run `choose` as for the user's choice (ports taken or
  // given back) and remember that the load changed the page.
  void adoptReportedCard(QComboBox* box, int reported, const std::function<void(int)>& choose);
  // The end of a load: a card the identification changed is saved at once.
  void keepAutoIdChange();

  SysSlotsTabbedPane* slotsTabSet() const { return m_slots; }

 private:
  void appStateChanged(int state);

  SysSlotsTabbedPane* m_slots;
  int m_appState = 4;
  bool m_autoIdChanged = false;
  bool m_listening = false;
};

}  // namespace zvk
