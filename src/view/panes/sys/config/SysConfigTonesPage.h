#pragma once
// The "Tones" page of the System Config group: DTMF times (1111), ring tones (1112), ring
// sets (1113) and door chimes (1114). Ring tones and ring sets belong to level "03" sessions:
// below that level they are hidden, never loaded into the page and never written.
#include <QList>
#include <QString>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace zvk {

class SysConfigTonesPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int NUMBER_RING_TONES = 4;
  static constexpr int NUMBER_RING_SETS = 10;
  static constexpr int NUMBER_DOOR_CHIMES = 3;
  static constexpr const char* PWD_LEVEL4 = "03";

  SysConfigTonesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  // Whether the session's level shows ring tones and ring sets.
  bool ringSectionsAllowed() const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool importPageDefaults() override;

 private:
  QComboBox* box(QWidget* parent, const QString& name, const QStringList& items, int width);
  QLineEdit* dtmfField(const QString& name, const QString& label);
  // Writes the box's choice as stored (position + offset), or the stored code it could not show.
  void writeBox(FieldWriter& w, const QString& field, const QComboBox* box, int offset) const;

  QList<QLineEdit*> m_dtmf;  // manual on, manual off, speed dial on, speed dial off
  QList<QComboBox*> m_freq1, m_freq2, m_mod;
  QList<QComboBox*> m_tone, m_cadence;
  QList<QComboBox*> m_chime;
  QGroupBox* m_RTGroup = nullptr;
  QGroupBox* m_RSGroup = nullptr;
};

}  // namespace zvk
