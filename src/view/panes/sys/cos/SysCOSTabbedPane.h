#pragma once
// The "Class of Service" tab set: the nine class-of-service grids, one tab each, in the
// order of the grid table. All nine are built when the tabs are, so an item that arrives
// always finds its grid; the rows follow the system type open at that time.
#include <QPointer>
#include <QString>

#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/cos/SysCOSGridPage.h"

namespace zvk {

class SysCOSTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysCOSTabbedPane(ZVKConfigurationArea* area);

  // Forgets the system type and the pages kept below, besides the base's previous tab.
  void releaseTabs() override;

  // The system type when the tabs were built (empty before and after release).
  QString systemType() const { return m_sysType; }
  SysCOSGridPage* featuresPage() const { return m_featuresPage; }
  SysCOSGridPage* sltsPage() const { return m_sltsPage; }

 protected:
  void createPages() override;

 private:
  QString m_sysType;
  QPointer<SysCOSGridPage> m_featuresPage;
  QPointer<SysCOSGridPage> m_sltsPage;
};

}  // namespace zvk
