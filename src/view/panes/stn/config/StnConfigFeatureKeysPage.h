#pragma once
// The "Feature Keys" page: the 24 programmable keys of the station shown (program 2121). The
// user chooses a function and its data, then clicks keys; the data moves on after each key
// (line 1, 2, 3 ...). Keys keep the logical port of an extension from the moment they are
// assigned, so a later renumbering changes what they show, never which station they reach.
#include <QList>
#include <QString>
#include <memory>

#include "view/panes/stn/config/StnStationPage.h"
#include "view/panes/stn/config/StnFeatureKeyCodec.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zvk {

class StnKeyGrid;
class StationMappingTable;

class StnConfigFeatureKeysPage : public StnStationPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 24;

  StnConfigFeatureKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enablePage(bool enable) override;
  void clearPage() override;

  StnKeyGrid* keyGrid() const { return m_grid; }
  const StnFeatureKey& keyAt(int number) const { return m_keys.at(number - 1); }
  int stationType() const { return m_stationType; }
  QComboBox* functionBox() const { return m_function; }
  QLineEdit* dataField() const { return m_data; }
  QCheckBox* mailboxBox() const { return m_mailbox; }
  QComboBox* scheduleBox() const { return m_schedule; }

 protected:
  QStringList defaultPrograms() const override;
  // Also forgets the keys held, so nothing of the previous station is written.
  void clearControls() override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  int chosenCode() const;
  void setFunctionDataControls();
  void keyPressed(int number);
  void setNextFunctionData();
  bool nextExtension(const QStringList& programs);
  void setStationTypeKeys(int code);
  void showKey(int number);
  void refreshExtensionKeys();

  std::unique_ptr<StnKeyFunctions> m_functions;
  QList<StnFeatureKey> m_keys;
  int m_stationType = 0;
  int m_lines = 64;
  QComboBox* m_function = nullptr;
  QLabel* m_dataLabel = nullptr;
  QLineEdit* m_data = nullptr;
  QCheckBox* m_mailbox = nullptr;
  QLabel* m_scheduleLabel = nullptr;
  QComboBox* m_schedule = nullptr;
  StnKeyGrid* m_grid = nullptr;
};

}  // namespace zvk
