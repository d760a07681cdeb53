#pragma once
// The "Setup" tab of the line tab set: one trunk line's name and phone number, type and
// dialling, class of service and toll level, gains and loop settings, caller-ID set-up and
// caller-ID groups (programs 1313, 3101 to 3103, 3121 and 3122).
#include <QList>

#include "view/panes/lines/config/LinesRecordPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class LinesConfigSetupPage : public LinesRecordPage {
  Q_OBJECT
 public:
  static constexpr int ZVK80_NUMBER_LINES = 64;
  static constexpr int ZVK40_NUMBER_LINES = 16;

  LinesConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void clearPage() override;
  bool saveValues() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void changeEntryIndex(int index) override;

  // Where the phone number lives: 1313 field 03 (true) or 3101 field 07 (false).
  bool numberIn1313() const { return m_numberIn1313; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  bool isZVK80() const;
  void decideNumberPlace();
  void actionPerformed(QComboBox* source);
  void applyFormatRule();
  void disableAniControls(bool empty);
  void showCurrentValue();
  int typeCode() const;
  int callerIdCode() const;
  bool importFieldDefault(const QString& prog, const QString& entry, const QString& field);

  QString m_systemType;
  bool m_numberIn1313 = false;
  QString m_loopCurrValue = QStringLiteral("0");

  QComboBox* m_typeBox = nullptr;
  QLineEdit* m_nameFld = nullptr;
  QLineEdit* m_phoneFld = nullptr;
  QCheckBox* m_dtmfChk = nullptr;
  QCheckBox* m_pbxChk = nullptr;
  QComboBox* m_cosBox = nullptr;
  QComboBox* m_tollBox = nullptr;
  QComboBox* m_txGainBox = nullptr;
  QComboBox* m_rxGainBox = nullptr;
  QComboBox* m_loopLengthBox = nullptr;
  QLineEdit* m_currValueFld = nullptr;
  QComboBox* m_mohBox = nullptr;
  QCheckBox* m_tandemChk = nullptr;
  QComboBox* m_cidTypeBox = nullptr;
  QComboBox* m_formatBox = nullptr;
  QLineEdit* m_delimiterFld = nullptr;
  QLineEdit* m_aniDigitsFld = nullptr;
  QList<QCheckBox*> m_groupChks;
};

}  // namespace zvk
