#pragma once
// The "Options" tab of the "Toll Restriction" tab set, for the chosen toll level: the dial
// pad (3511) and, by the toll-restriction type, the domestic options (3512, type "US") or
// the international ones (3513: an action and a dialing offset for each digit after "0+").
#include <QList>
#include <QString>

#include "view/panes/lines/config/LinesRecordPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QVBoxLayout;

namespace zvk {

class LinesTollRestrictOptionsPage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesTollRestrictOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void clearPage() override;
  bool saveValues() override;
  void loadDefaults() override;
  void enablePage(bool enable) override;
  void enableProgControls(bool enable, const QString& progNumber) override;

  // Loads every program of the page for the shown level.
  void loadAllValues();
  // Shows the panel of the type: edits made on the panel shown go in first, then the new
  // panel is built and loaded.
  void updatePage(const QString& type);
  // The type whose panel is shown ("US" shows the domestic panel, any other the
  // international one).
  QString panelType() const { return m_panelType; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  bool showsDomestic() const { return m_panelType == QLatin1String("US"); }
  QString panelProgram() const;
  QString tabSetType() const;
  void buildPanel();
  void loadInternational(const FieldReader& in);

  QString m_panelType = QStringLiteral("US");
  bool m_enabled = true;
  bool m_forceLoad = false;
  QCheckBox* m_activeDialPadChkBox = nullptr;
  QVBoxLayout* m_panelHolder = nullptr;
  QGroupBox* m_panel = nullptr;
  QList<QCheckBox*> m_domesticChks;
  QList<QComboBox*> m_actionBoxes;
  QList<QLineEdit*> m_dialingOffsetFld;
};

}  // namespace zvk
