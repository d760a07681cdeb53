#pragma once
// The base of the station pages. A station page reads the shown station's entry of the
// station programs and, beside them, programs that are not kept per station (the numbering
// tables, the VoIP profiles, the IP keyset table). Only the station programs make up the
// record (isRecordProgram): a missing entry of one of them clears and disables the page; the
// other programs load whole whatever station is shown.
// Default restores only the station's entry of defaultPrograms().
#include <QStringList>

#include "view/panes/ZVKPage.h"

namespace zvk {

class StnStationPage : public ZVKPage {
  Q_OBJECT
 public:
  using ZVKPage::ZVKPage;
  void loadDefaults() override;
  // Whether a program of the page is kept per station (base: the 21xx programs).
  bool isRecordProgram(const QString& prog) const override { return prog.startsWith(QLatin1String("21")); }

 protected:
  // The programs Default restores for the station (base: every program of the page).
  virtual QStringList defaultPrograms() const { return getProgNums(); }
};

}  // namespace zvk
