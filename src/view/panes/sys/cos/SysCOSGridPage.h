#pragma once
// A class-of-service grid page: one row per option of its program, one check box per class
// of service 1 to 15, and the "All" and "None" boxes that tick or clear the whole row. What
// differs between the nine pages (program, tab, options, the rows a model shows, whether
// the connected software greys rows) is data in SysCOSGrids; the named page classes below
// only give each page its own class name, which its log lines carry.
//
// Row rule: after every load and every click, a row's "All" box is ticked exactly when its
// 15 class boxes are, and its "None" box exactly when none is. A click is one undoable edit
// of its whole row, so undoing an "All" click puts back the classes it ticked too.
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "view/panes/ZVKPage.h"
#include "view/panes/sys/cos/SysCOSGrids.h"

class QCheckBox;
class QGroupBox;

namespace zvk {

class SysCOSGridPage : public ZVKPage {
  Q_OBJECT
 public:
  SysCOSGridPage(const SysCOSGridDesc& grid, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  const SysCOSGridDesc& grid() const { return m_grid; }
  // The system type the rows were built for (empty until built and after clearPage).
  QString systemType() const { return m_sysType; }
  // The field number (1-based) of each row.
  const QList<int>& rowFields() const { return m_rowFields; }
  int rowCount() const { return static_cast<int>(m_rowFields.size()); }
  // The box of a row (0-based) and grid column (1 to 15 classes, 16 All, 17 None); null
  // outside the grid or before the build.
  QCheckBox* box(int row, int column) const;
  // Height of the grid in pixels: 26 per row and 26 for the headings.
  int gridHeight() const { return 26 * rowCount() + 26; }

  // Sets each row's All and None boxes from its class boxes.
  void updateAllNoneCheckBox();
  void enablePage(bool enable) override;
  void clearPage() override;

  // Puts a row's 17 boxes (classes, All, None) as they were; used by undo and redo.
  void restoreRow(int row, const std::vector<bool>& states);

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void boxClicked(int row, int column);
  std::vector<bool> rowStates(int row) const;
  std::vector<cos::ClassValues> values() const;

  const SysCOSGridDesc& m_grid;
  QString m_sysType;
  QList<int> m_rowFields;
  // Per row, the boxes of columns 0 to 17 (column 0 holds none).
  std::vector<std::array<QCheckBox*, cos::kColumns>> m_checkBoxes;
  QGroupBox* m_cmpBdr = nullptr;
};

// The nine pages, in tab order, each made by its row of the grid table with that row.
class SysCOSFeaturesPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSStationsPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSSLTsPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSCallerIDPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSDistinctiveRingPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSCallForwardPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSPagingPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSLinesPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

class SysCOSTollRestrictionPage : public SysCOSGridPage {
  Q_OBJECT
 public:
  using SysCOSGridPage::SysCOSGridPage;
};

}  // namespace zvk
