#pragma once
// While a NotificationBatch lives, on its thread, the programs a load completes in its
// database tell the database's listeners and the station mappings once, when it ends,
// rather than once a program: the newest program is still kept program by program, each
// program of the station records (131x) completed maps once, in the order first
// completed, and the listeners hear once that anything changed. Other threads, and other
// databases, are told as ever. Batches of one database nest: the outermost tells.
#include <memory>
#include <vector>

#include "model/tree/ZVKFwd.h"

namespace zvk {

class ZVKData;

class NotificationBatch {
 public:
  explicit NotificationBatch(ZVKData& data);
  ~NotificationBatch();
  NotificationBatch(const NotificationBatch&) = delete;
  NotificationBatch& operator=(const NotificationBatch&) = delete;

  // For the database hearing a program completed in a group: true when a batch of it on
  // this thread holds the telling back (the item noted for mapping when `station`).
  static bool holdBack(const ZVKData* data, const ZVKProgItemPtr& item, bool station);

 private:
  ZVKData& m_data;
  NotificationBatch* m_enclosing;  // this thread's batch this one was made in, if any
  bool m_outer;                    // no batch of the same database encloses this one
  bool m_changed = false;
  std::vector<ZVKProgItemPtr> m_stationItems;
};

}  // namespace zvk
