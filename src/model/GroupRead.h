#pragma once
// One read of a group (entry -1) or of one entry of it, as the receive queue takes it.
#include <QList>
#include <QString>

namespace zvk {

struct GroupRead {
  QString groupName;
  int entryIndex = -1;
  int groupItemWeight = -1;
  int totalItemWeight = -1;
};
using GroupReads = QList<GroupRead>;

}  // namespace zvk
