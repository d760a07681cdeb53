#pragma once
// The "System Timers" tab set: the feature, CO interface card and single-line interface card
// timers, and on a ZVK-80/160 the T1 card timers.
#include <QPointer>

#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysTimersT1CardPage;

class SysTimersTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysTimersTabbedPane(ZVKConfigurationArea* area);

  QString systemType() const { return m_systemType; }
  SysTimersT1CardPage* t1Page() const;
  void releaseTabs() override;

 protected:
  void createPages() override;

 private:
  QString m_systemType;
  QPointer<ZVKPage> m_t1Page;
};

}  // namespace zvk
