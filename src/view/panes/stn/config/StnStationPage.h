#pragma once
// The base of the station pages. A station page reads the shown station's entry of the
// station programs and, beside them, programs that are not kept per station (the numbering
// tables, the VoIP profiles, the IP keyset table). Only a missing entry of a station program
// clears and disables the page; the other programs load whole whatever station is shown.
// Default restores only the station's entry of defaultPrograms().
#include <QStringList>

#include "view/panes/ZVKPage.h"

namespace zvk {

class StnStationPage : public ZVKPage {
  Q_OBJECT
 public:
  using ZVKPage::ZVKPage;
  void loadDefaults() override;
  void changeEntryIndex(int index) override;
  void stateChanged(const ChangeEvent& event) override;

 protected:
  // The programs Default restores for the station (base: every program of the page).
  virtual QStringList defaultPrograms() const { return getProgNums(); }
  // Whether a program of the page is kept per station (base: the 21xx programs).
  virtual bool isStationProgram(const QString& prog) const { return prog.startsWith(QLatin1String("21")); }

 private:
  void loadWhole(const ZVKProgItemPtr& item);
};

}  // namespace zvk
