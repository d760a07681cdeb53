#pragma once
// "Setup" of the System Options group: nine single-entry programs of system-wide options
// (operators 1501/1502, display 1511, calls 1512, intercom 1513, music 1521, audio sources
// 1522, SMDR 1541, account codes 1551). Operator and audio-source stations are typed as
// extensions and stored as ports; a renumbering of the stations (1311) refreshes them from
// the ports last loaded.
#include <QList>
#include <QMap>

#include "view/panes/ZVKPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class SysOptionsSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  SysOptionsSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  bool saveValues() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  // Operator field k (1 to 4) is enabled when k <= count; a count outside 0 to 4 changes nothing.
  void enableOperatorFields(int count);

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items);
  QCheckBox* check(QWidget* parent, const QString& text);
  QLineEdit* extensionField(QWidget* parent, const QString& name, const QString& label);
  bool fieldSupported(const QString& prog, const char* field) const;
  void temperatureChanged();
  // Shows a stored port as its extension; one the numbering cannot name is kept for the save.
  void showPort(QLineEdit* field, const QString& port);
  void loadOwnProgram(const QString& prog, const ZVKProgEntryPtr& entry);

  QMap<QString, QWidget*> m_controls;  // by object name
  QList<QLineEdit*> m_operators;        // operators 1 to 4
  QList<QLineEdit*> m_audio;            // audio #3 to #6
  QStringList m_ports;                  // remembered ports: operators 1-4, then audio #3-#6
};

}  // namespace zvk
