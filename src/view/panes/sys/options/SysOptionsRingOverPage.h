#pragma once
// "Ring Over Page" of the System Options group: ringing over the external paging (1531:
// ring type, the station used with the ring type "Station", volume, door chime, gain) and
// the ring-over control of every trunk line (1532; 16 lines on a ZVK-40, else 64).
#include <QList>

#include "view/panes/ZVKPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zvk {

class SysOptionsRingOverPage : public ZVKPage {
  Q_OBJECT
 public:
  SysOptionsRingOverPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  bool saveValues() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  int lineCount() const { return m_lines; }
  QComboBox* lineBox(int line) const { return m_lineBoxes.value(line - 1); }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  void ringTypeChanged();
  // Shows the stored port as its extension; one the numbering cannot name is kept for the save.
  void showPort();
  void disableAll();

  int m_lines = 64;
  QString m_port;  // the last loaded port of 1531 field 02; empty: none
  QCheckBox* m_doorChime = nullptr;
  QComboBox* m_ringType = nullptr;
  QComboBox* m_volume = nullptr;
  QComboBox* m_gain = nullptr;
  QLineEdit* m_extension = nullptr;
  QList<QComboBox*> m_lineBoxes;
  QPushButton* m_disableAll = nullptr;
};

}  // namespace zvk
