#pragma once
// The six extension and name tables of the System Numbering group. Each page is the shared
// table page fed with its own tables; only the Lines page decides something at build time
// (its row count and whether its phone column is shown).
#include "view/panes/sys/numbering/SysNumberingTablePage.h"

namespace zvk {

class SysNumberingStationsPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingStationsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

// The voice-mail master (1318, extension only) and the eight ports (1312), whose names are
// made from the base name of program 4111 and are never typed.
class SysNumberingVoiceMailPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingVoiceMailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

class SysNumberingLinesPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void clearPage() override;
  int rowCount() const { return defs().first().rows; }
  bool showsPhone() const { return defs().first().phone; }

 protected:
  void prepareTables() override;

 private:
  // Whether the configuration still keeps line phone numbers in program 3101 (older
  // software with no system connected): then the phone column is hidden.
  bool phoneNumbersInLineSetup(int rows) const;
};

class SysNumberingRingUCDGroupsPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingRingUCDGroupsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

class SysNumberingModemPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingModemPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

class SysNumberingRoutingMailboxesPage : public SysNumberingTablePage {
  Q_OBJECT
 public:
  SysNumberingRoutingMailboxesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
};

}  // namespace zvk
