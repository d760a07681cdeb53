#pragma once
// The timer pages of the "System Timers" group, all one class fed from the timer tables:
// each timer is a two-byte field of entry "0000" of its program, shown and typed in decimal in
// the unit printed beside it, stored as typed. The named subclasses only choose their table,
// so the save and default log lines carry the page's own class name.
#include <QList>
#include <QString>
#include <vector>

#include "view/panes/ZVKPage.h"

class QLineEdit;

namespace zvk {

struct TimerDesc {
  const char* label;  // caption and document name, trailing blank included
  const char* unit;   // unit text beside the field
  int low;
  int high;
  int digits;      // the most characters the field takes
  int emptyValue;  // what an empty field is saved as
  int altValue = -1;  // one accepted value outside low-high (-1: none)
};

struct TimerProgramDesc {
  const char* program;
  const char* title;
  int perRow;                    // timers side by side in a grid row
  std::vector<TimerDesc> timers;  // in field order: "01", "02", ...
  std::vector<int> screenOrder;   // field indexes in screen order (empty: field order)
};

struct TimerPageDesc {
  std::vector<TimerProgramDesc> programs;
};

class SysTimersPage : public ZVKPage {
  Q_OBJECT
 public:
  SysTimersPage(const TimerPageDesc& desc, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // The timer tables of the six pages.
  static const TimerPageDesc& featureDesc();
  static const TimerPageDesc& coiDesc();
  static const TimerPageDesc& singleLineDesc();
  static const TimerPageDesc& t1CardDesc();
  static const TimerPageDesc& e1CardDesc();
  static const TimerPageDesc& t1e1Desc();

  const TimerPageDesc& desc() const { return m_desc; }
  // The field of a program's timer (field index from 0), or null.
  QLineEdit* timerField(const QString& program, int index) const;

  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  // A value that its two bytes cannot hold would be written wider than its field.
  bool valuesFit();

  const TimerPageDesc& m_desc;
  QList<QList<QLineEdit*>> m_fields;  // per program, in field order
};

class SysTimersFeaturePage : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersFeaturePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void enableProgControls(bool enable, const QString& progNumber) override;
};

class SysTimersCOIPage : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersCOIPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet) : SysTimersPage(coiDesc(), area, tabSet) {}
};

class SysTimersSingleLineInterfaceCardPage : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersSingleLineInterfaceCardPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
      : SysTimersPage(singleLineDesc(), area, tabSet) {}
};

class SysTimersT1CardPage : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersT1CardPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
      : SysTimersPage(t1CardDesc(), area, tabSet) {}
};

// Complete pages that no tab set shows (no card of the systems served has them).
class SysTimersE1CardPage : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersE1CardPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
      : SysTimersPage(e1CardDesc(), area, tabSet) {}
};

class SysTimersT1E1Page : public SysTimersPage {
  Q_OBJECT
 public:
  SysTimersT1E1Page(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet) : SysTimersPage(t1e1Desc(), area, tabSet) {}
};

}  // namespace zvk
