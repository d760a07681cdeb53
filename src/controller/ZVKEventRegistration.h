#pragma once
// Connects pages to the program items they show. A page registers for a program number: if
// the item is in the configuration database the page becomes its listener and is told at
// once; otherwise it waits on the number's wish list and is attached the moment the
// database reports the item. The record-navigation bar (action area) registers the same way.
//
// Registrations come from the user-interface thread and arrivals from the thread that fills
// the database, so the wish lists are guarded by one re-entrant lock, held also while an
// arriving item's waiting pages are attached and told: once unregisterEvents returns, the
// page is neither on a wish list nor among the item's listeners, so it is never called
// again. Pages post their widget work to the user-interface thread and never block.
#include <QHash>
#include <QString>
#include <mutex>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class IZVKData;

class ZVKEventWishList {
 public:
  void addPage(ChangeListener* page) { m_wishPages.push_back(page); }
  void clearPages() { m_wishPages.clear(); }
  ChangeListener* getActionArea() const { return m_actionArea; }
  const std::vector<ChangeListener*>& getWishPages() const { return m_wishPages; }
  // Removes every occurrence of the page.
  void removePage(ChangeListener* page);
  void setActionArea(ChangeListener* actionArea) { m_actionArea = actionArea; }

 private:
  std::vector<ChangeListener*> m_wishPages;
  ChangeListener* m_actionArea = nullptr;
};

class ZVKEventRegistration {
 public:
  explicit ZVKEventRegistration(IZVKData* data);

  bool registerPageEvents(ChangeListener* page, const QString& itemNum);
  bool setActionArea(ChangeListener* actionArea, const QString& itemNum);
  // The database has added this item: attach whoever waits for it.
  bool stateChanged(const ZVKProgItemPtr& item);
  bool unregisterEvents(ChangeListener* page, const QString& itemNum);

  // For tests and diagnostics: the pages waiting for a number (empty when no wish list).
  std::vector<ChangeListener*> getWishPages(const QString& itemNum) const;
  bool hasWishList(const QString& itemNum) const;

 private:
  IZVKData* const m_data;
  mutable std::recursive_mutex m_mutex;
  QHash<QString, ZVKEventWishList> m_wishMap;  // guarded by m_mutex
};

}  // namespace zvk
