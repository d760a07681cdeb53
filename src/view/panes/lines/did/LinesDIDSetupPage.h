#pragma once
// The "Setup" tab of the DID tab set: how many digits of an incoming DID number the system
// uses and which name a DID call shows (3301), and the table of 100 DID translations (3302):
// incoming digits, day and night translation, name and schedule.
#include <QStringList>
#include <QVector>
#include <optional>

#include "view/panes/lines/LinesTablePage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class TextFieldCellEditor;

class LinesDIDSetupPage : public LinesTablePage {
  Q_OBJECT
 public:
  LinesDIDSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  static const QStringList& scheduleChoices();
  bool saveValues() override;
  void packTable() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  // The most characters the Incoming Digits editor takes now.
  int incomingDigitsLimit() const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DIDPackEdit;
  // A schedule code past the choices, with what its cell showed when it was loaded: the
  // code goes back as it was held while the cell still shows that. One per row, moved with
  // the row's texts when the table is packed.
  struct HeldSchedule {
    QString hex;
    QString shown;
  };
  using HeldSchedules = QVector<std::optional<HeldSchedule>>;
  void digitsFieldLeft();
  QString scheduleHex(int row) const;

  HeldSchedules m_heldSchedules;

  QLineEdit* m_digitsFld = nullptr;
  QComboBox* m_nameDisplayBox = nullptr;
  TextFieldCellEditor* m_incomingEditor = nullptr;
};

}  // namespace zvk
