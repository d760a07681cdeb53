#pragma once
// The "TIE Lines" tab of the line tab set (ZVK-80/160 only): one tie line's dialling (3141:
// dial-9 line group and operator extension), its access to each of the 64 lines (3142) and
// its line groups 90 to 98 (3143). The operator is kept as a station port and shown as the
// extension that the station numbering (1311) gives that port.
#include <QList>
#include <QString>

#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/lines/config/LinesRecordPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class StationMappingTable;

class LinesConfigTieLinePage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesConfigTieLinePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void clearPage() override;
  bool saveValues() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void stateChanged(const ChangeEvent& event) override;
  // The station numbering the operator is looked up in is not kept per line.
  bool isRecordProgram(const QString& prog) const override;

  // The operator's station port as last loaded (four hex digits), or "" for none.
  QString operatorPort() const { return m_operator.port; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void refreshNumbers() override;

 private:

  lines::PortField m_operator;
  QComboBox* m_dial9Box = nullptr;
  QList<QCheckBox*> m_groupChks;
  QList<QComboBox*> m_accessBoxes;
};

}  // namespace zvk
