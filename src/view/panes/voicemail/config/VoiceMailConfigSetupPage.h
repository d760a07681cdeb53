#pragma once
// The "Setup" page of the Voice Mail group: the voice-mail type and master extension (4101),
// the voice mail's name, class of service and toll levels (4111), and the dial-9 line group
// and operator it uses off hook (4112). Ports are shown as the extensions the numbering
// programs give them.
#include <QString>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class StationMappingTable;

class VoiceMailConfigSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  // Voice-mail type codes of 4101 field 01; the other voice-mail pages compare with them.
  static const int NONE_TYPE;
  static const int AUTOATTENDANT_TYPE;
  static const int VELLORA_TYPE;
  static const int MIRELTA_TYPE;

  VoiceMailConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  QString masterPortText() const { return m_masterPort; }
  int operatorPort() const { return m_operatorPort; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  bool isZVK40() const { return m_systemType == QLatin1String("ZVK-40"); }
  void showMasterPort();
  void showOperator();

  QString m_systemType;
  QComboBox* m_typeCoBox = nullptr;
  QLineEdit* m_masterFld = nullptr;
  QLineEdit* m_nameFld = nullptr;
  QComboBox* m_cosCoBox = nullptr;
  QComboBox* m_dayTollLevelCoBox = nullptr;
  QComboBox* m_nightTollLevelCoBox = nullptr;
  QComboBox* m_dial9GroupCoBox = nullptr;
  QLineEdit* m_operatorFld = nullptr;
  QString m_masterPort;     // hex text of 4101 field 02 as last loaded
  int m_operatorPort = -1;  // logical port of the operator station (0-based), -1 none
};

}  // namespace zvk
