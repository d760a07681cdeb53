#pragma once
// The "Feature Keys" page: the 24 programmable keys of the station shown (program 2121). The
// user chooses a function and its data, then clicks keys; the data moves on after each key
// (line 1, 2, 3 ...). Keys keep the logical port of an extension from the moment they are
// assigned, so a later renumbering changes what they show, never which station they reach.
#include <QString>

#include "view/panes/stn/config/StnKeyAssignment.h"
#include "view/panes/stn/config/StnKeyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class StnConfigFeatureKeysPage : public StnKeyPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 24;

  StnConfigFeatureKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void clearPage() override;

  const StnFeatureKey& keyAt(int number) const { return m_assign.keyAt(number); }
  QComboBox* functionBox() const { return m_assign.function; }
  QLineEdit* dataField() const { return m_assign.data; }
  QCheckBox* mailboxBox() const { return m_assign.mailbox; }
  QComboBox* scheduleBox() const { return m_assign.schedule; }

 protected:
  void forgetKeys() override { m_assign.clearKeys(false); }
  void enableKeyControls(bool enable) override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void setFunctionDataControls();
  void setNextFunctionData(int code);
  bool nextExtension(const QStringList& programs);

  StnKeyAssignment m_assign;
  int m_lines = 64;
};

}  // namespace zvk
