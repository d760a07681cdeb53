#pragma once
// One line group (90 to 98) of program 3201: the ordered list of trunk lines that the group
// hunts through, shown as a grid of numbered positions ("line order") of 16 rows, one column
// pair on a ZVK-40 (16 lines), four on a ZVK-80/160 (64 lines).
#include <QList>
#include <QString>

#include "view/panes/lines/config/LinesRecordPage.h"

class QLineEdit;

namespace zvk {

class LinesGroupsGroupPage : public LinesRecordPage {
  Q_OBJECT
 public:
  // title: "Group 90" to "Group 98"; the group's entry of 3201 is the number minus 90.
  LinesGroupsGroupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& title);

  void clearPage() override;
  bool saveValues() override;
  void loadDefaults() override;
  void packTable() override;
  bool checkDuplicates() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

  int lineCount() const { return m_lineCount; }
  QString groupEntry() const;
  // The position field p (1-based), or none.
  QLineEdit* positionField(int position) const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  QString m_title;
  int m_groupIndex = 0;
  int m_lineCount = 64;
  QList<QLineEdit*> m_positions;
};

}  // namespace zvk
