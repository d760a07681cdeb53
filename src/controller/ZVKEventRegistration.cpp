/*
 * Turns a page's interest in a program number into a listener registration, now or later. Both
 * registering calls look the number up under the lock: an item found gets the listener through
 * attach, otherwise an entry in m_wishMap keeps it. stateChanged takes that entry out whole and
 * attaches its pages, then its action area, to the arrived item. Pages are held as raw pointers,
 * so a page must call unregisterEvents before it is destroyed.
 */
#include "controller/ZVKEventRegistration.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "model/IZVKData.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKEventRegistration")

namespace zvk {

namespace {
QString className(const ChangeListener* page) {
  const char* raw = typeid(*page).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence the free below, which also accepts the
  // null of a failed call; the raw name then serves instead.
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : raw);
  std::free(demangled);
  return name;
}

// Adds the page to the item's listeners and tells it alone.
void attach(const ZVKProgItemPtr& item, ChangeListener* page, bool withLog) {
  const QString number = item->getProgItemNumber();
  if (withLog) LOG4CXX_DEBUG(logger(), "Added page listener on item: " << number << " page: " << className(page));
  item->addChangeListener(page);
  if (withLog) LOG4CXX_DEBUG(logger(), "A progitem just added for this page: fireStateChanged for just this page");
  // The item was there before the page listened, so without this call the page would hear nothing
  // until the item's next change.
  item->fireStateChangedTo(page);
}
// Registration and removal refuse a missing page or number alike.
bool pageArgumentsGiven(const ChangeListener* page, const QString& itemNum) {
  if (!page) {
    LOG4CXX_ERROR(logger(), "Must have a page to register as a listener");
    return false;
  }
  if (itemNum.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a itemNum to register");
    return false;
  }
  return true;
}
}  // namespace

void ZVKEventWishList::removePage(ChangeListener* page) {
  m_wishPages.erase(std::remove(m_wishPages.begin(), m_wishPages.end(), page), m_wishPages.end());
}

ZVKEventRegistration::ZVKEventRegistration(IZVKData* data) : m_data(data) {
  // A null database is only logged: the look-ups below then count every number as absent, and
  // registrations go to the wish lists.
  if (!data) LOG4CXX_ERROR(logger(), "Must have access to ZVKData");
}

bool ZVKEventRegistration::registerPageEvents(ChangeListener* page, const QString& itemNum) {
  if (!pageArgumentsGiven(page, itemNum)) return false;
  // The look-up and the wish list change form one step against an arriving item.
  std::lock_guard lock(m_mutex);
  if (ZVKProgItemPtr item = m_data ? m_data->getProgItem(itemNum) : nullptr) {
    attach(item, page, true);
  } else {
    LOG4CXX_DEBUG(logger(), "Added page and item to wishlist:  " << itemNum << " page: " << className(page));
    // The index operator creates the entry for the number's first page. A page registered twice is
    // stored twice, and so attached twice on arrival.
    m_wishMap[itemNum].addPage(page);
  }
  return true;
}

bool ZVKEventRegistration::setActionArea(ChangeListener* actionArea, const QString& itemNum) {
  if (!actionArea) {
    LOG4CXX_ERROR(logger(), "Must have the ActionArea to register as a listener");
    return false;
  }
  if (itemNum.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a itemNum to register");
    return false;
  }
  std::lock_guard lock(m_mutex);
  // A wish list has one slot for the action area, so a second one set for the same waiting number
  // replaces the first.
  if (ZVKProgItemPtr item = m_data ? m_data->getProgItem(itemNum) : nullptr)
    attach(item, actionArea, false);
  else
    m_wishMap[itemNum].setActionArea(actionArea);
  return true;
}

bool ZVKEventRegistration::stateChanged(const ZVKProgItemPtr& item) {
  if (!item) {
    LOG4CXX_ERROR(logger(), "Must have an item to register");
    return false;
  }
  const QString number = item->getProgItemNumber();
  std::lock_guard lock(m_mutex);
  auto it = m_wishMap.find(number);
  if (it == m_wishMap.end()) return true;
  // The entry leaves the map before anyone is told: the lock is re-entrant, so a listener may
  // register again from its callback and change m_wishMap during the loop.
  ZVKEventWishList wish = std::move(it.value());
  m_wishMap.erase(it);
  for (ChangeListener* page : wish.getWishPages()) attach(item, page, true);
  if (ChangeListener* area = wish.getActionArea()) attach(item, area, false);
  LOG4CXX_DEBUG(logger(), "Removed item from wishList: " << number);
  return true;
}

bool ZVKEventRegistration::unregisterEvents(ChangeListener* page, const QString& itemNum) {
  if (!pageArgumentsGiven(page, itemNum)) return false;
  std::lock_guard lock(m_mutex);
  if (ZVKProgItemPtr item = m_data ? m_data->getProgItem(itemNum) : nullptr) {
    LOG4CXX_DEBUG(logger(), "Removed page listener on item: " << itemNum << " page: " << className(page));
    // Every registration: a page registered twice must not stay attached once.
    while (true) {
      // The loop ends at the first removal that changes nothing. With three listeners, two of them
      // this page, the count goes 3, 2, 1, and the third call leaves it at 1.
      const int before = item->getChangeListenerCount();
      item->removeChangeListener(page);
      if (item->getChangeListenerCount() == before) break;
    }
    // The item may have come into the tree before its arrival was announced: the page can
    // still be on the wish list that announcement is about to attach.
    if (auto it = m_wishMap.find(itemNum); it != m_wishMap.end()) it->removePage(page);
  } else if (auto it = m_wishMap.find(itemNum); it != m_wishMap.end()) {
    LOG4CXX_DEBUG(logger(), "Removed page and item from wishlist:  " << itemNum << " page: " << className(page));
    it->removePage(page);
  } else {
    LOG4CXX_DEBUG(logger(), "Removal of page for item in wishlist failed:  " << itemNum << " page: " << className(page));
  }
  return true;
}

std::vector<ChangeListener*> ZVKEventRegistration::getWishPages(const QString& itemNum) const {
  std::lock_guard lock(m_mutex);
  auto it = m_wishMap.find(itemNum);
  return it == m_wishMap.end() ? std::vector<ChangeListener*>{} : it->getWishPages();
}

// Tells whether an entry exists, not whether a page waits: an entry stays when its last page is
// removed, or may hold only an action area.
bool ZVKEventRegistration::hasWishList(const QString& itemNum) const {
  std::lock_guard lock(m_mutex);
  return m_wishMap.contains(itemNum);
}

}  // namespace zvk
