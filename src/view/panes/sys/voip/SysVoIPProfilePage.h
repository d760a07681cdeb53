#pragma once
// One of the four VoIP codec profiles: its name (1811), six codecs in priority order with
// frame size, jitter buffer and silence compression (1812), jitter and gain settings (1813),
// the echo canceller (1814) and DTMF handling with the dynamic payload types (1815). Every
// program keeps one entry per profile; the page reads and writes only its own.
#include <QString>

#include "view/panes/ZVKPage.h"
#include "view/panes/fields/UnshownValues.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class FieldReader;

class SysTabWalkTable;
class UndoableTableModel;

class SysVoIPProfilePage : public ZVKPage {
  Q_OBJECT
 public:
  // profileNumber: "1" to "4".
  SysVoIPProfilePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& profileNumber);

  // The entry of every program this profile owns ("0000" to "0003").
  QString profileEntry() const;
  bool saveValues() override;
  bool stopTableEditing() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override;
  void clearPage() override;

  UndoableTableModel* codecModel() const { return m_model; }
  SysTabWalkTable* codecTable() const { return m_table; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void loadCodecs(const FieldReader& in);
  // A codec row's bytes as its cells would write them, and the cells' look.
  QString codecRowHex(int row) const;
  QString codecRowLook(int row) const;
  void lockRows(bool enable);
  QComboBox* addCombo(const char* name, const QStringList& items, int width);

  int m_profileIndex = 0;
  QLineEdit* m_profileNameFld = nullptr;
  UndoableTableModel* m_model = nullptr;
  SysTabWalkTable* m_table = nullptr;
  QComboBox* m_jitterModeCobox = nullptr;
  QComboBox* m_silenceThresholdCobox = nullptr;
  QComboBox* m_idleNoiseCobox = nullptr;
  QComboBox* m_txGainCobox = nullptr;
  QComboBox* m_rxGainCobox = nullptr;
  QComboBox* m_echoTailCobox = nullptr;
  QComboBox* m_nlpNoiseModeCobox = nullptr;
  QComboBox* m_autoGainCobox = nullptr;
  QComboBox* m_dtmfTypeCobox = nullptr;
  QCheckBox* m_echoCancelEnableChkbox = nullptr;
  QCheckBox* m_nlpEnableChkBox = nullptr;
  QLineEdit* m_DTMFPayloadFld = nullptr;
  QLineEdit* m_ILBCPayloadFld = nullptr;
  QLineEdit* m_g726PayloadFld = nullptr;
  // Codec rows held with codes their cells cannot show (a codec or frame size past the
  // lists, a silence flag other than on and off): kept whole while the row looks as loaded.
  UnshownCells m_codecRows;
};

}  // namespace zvk
