#pragma once
// The "Soft Keys" page: the 12 soft keys beside the display of a Super Display telephone
// (program 2124), drawn as the telephone's face. A key takes a fixed function or one of the
// station's 20 personal speed dials (2151), shown by number or, with "Show Speed Dial Name",
// by name. The box follows the ShowSpeedDialNames preference; a save writes the preferences
// file only when the box no longer matches it.
#include <QList>
#include <QString>
#include <QStringList>

#include "view/panes/stn/config/StnKeyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class StnConfigSoftKeysPage : public StnKeyPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 12;
  static constexpr int SPEED_DIALS = 20;
  static const QStringList& functionTexts();

  StnConfigSoftKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  ~StnConfigSoftKeysPage() override;

  bool saveValues() override;
  // The type, number and name controls and the key buttons, on for the telephones that have
  // soft keys.
  void enablePage(bool enable) override;
  void clearPage() override;
  // Item loads as the base hears them; the controller's preference changes besides.
  void stateChanged(const ChangeEvent& event) override;
  QString getSpeedDialName(int number) const { return m_names.value(number - 1); }

  QComboBox* typeBox() const { return m_type; }
  QLineEdit* numberField() const { return m_number; }
  QCheckBox* namesBox() const { return m_showNames; }
  int codeOf(int key) const { return m_codes.value(key - 1, -1); }

 protected:
  void forgetKeys() override { m_codes = QList<int>(KEYS, -1); }
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void keyPressed(int key);
  void showKeyText(int key);
  void showSpeedDialTexts();
  void readPreference();
  void writePreferenceIfChanged();
  bool stationTypeAllows() const;

  QList<int> m_codes;
  QStringList m_names;
  QComboBox* m_type = nullptr;
  QLineEdit* m_number = nullptr;
  QCheckBox* m_showNames = nullptr;
  bool m_listening = false;
  bool m_preferenceShown = false;  // the preference's value as last read or written
};

}  // namespace zvk
