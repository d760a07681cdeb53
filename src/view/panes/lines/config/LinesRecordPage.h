#pragma once
// What the line pages share around the frame's page: their save, which writes the group
// with the page's own length text and names only the programs the fragment holds.
#include <QStringList>

#include "view/panes/ZVKPage.h"

namespace zvk {

class LinesRecordPage : public ZVKPage {
  Q_OBJECT
 public:
  using ZVKPage::ZVKPage;

 protected:
  // Verifies the fields, writes the fragment under "Line Config" with that length text and
  // hands it over for the programs; the undo history is dropped whatever the outcome.
  bool saveLinePrograms(const QString& groupLength, const QStringList& programs);
};

}  // namespace zvk
