#pragma once
// The "SIP Stations" tab: the station port each of the 32 SIP stations uses (1221), with the
// extension and name of that port (1311) and what the system reports of the SIP station
// (1222: registration, address, remote use, MAC address). The port column shares the tab
// set's station record with the card pages.
#include "view/panes/sys/slots/SysSlotsSipTablePage.h"

namespace zvk {

class SysSlotsVoIPPage : public SysSlotsSipTablePage {
  Q_OBJECT
 public:
  static constexpr int kStations = 32;
  SysSlotsVoIPPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  QString savedItemCount() const override { return QStringLiteral("1"); }

 private:
  void showPortNames(int row);
  void loadStatus(const ZVKProgItemPtr& item);
  QList<DocumentCellEditor*> m_portEditors;
};

}  // namespace zvk
