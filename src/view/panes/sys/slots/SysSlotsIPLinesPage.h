#pragma once
// The "SIP Lines" tab: the trunk-line port each SIP line uses (1231) and, per line (1232), the
// SIP provider, the fax/data flag and the line's own user name and password, which apply only
// while its provider registers every line on its own (1832 mode 2). It shows the port's name
// and number (1313), the provider's description (1831) and the registration state (1233).
// The password is masked on screen and in the save's log line, and never logged on a load.
#include "view/panes/sys/slots/SysSlotsSipTablePage.h"

namespace zvk {

class SysSlotsIPLinesPage : public SysSlotsSipTablePage {
  Q_OBJECT
 public:
  SysSlotsIPLinesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  int lineCount() const { return m_lines; }
  bool isPerLine(int row) const { return m_perLine.value(row); }
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  QString savedItemCount() const override { return QStringLiteral("2"); }

 private:
  void providerChosen();
  void keepTypedCredentials();
  void refreshNames();
  void refreshDescriptions();
  void refreshCredentials();
  void refreshRegistration();
  bool bigSystem() const;

  int m_lines = 16;
  QString m_systemType;
  QList<DocumentCellEditor*> m_lineEditors;
  QStringList m_users;
  QStringList m_passwords;
  QList<bool> m_perLine;
  // A provider code or fax flag the cells cannot show: written back as held while the cell
  // still shows what it showed.
  UnshownCells m_cells;
  // What a row's provider and fax cells write.
  QString providerHex(int row) const;
  QString faxHex(int row) const;
};

}  // namespace zvk
