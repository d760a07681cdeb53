#pragma once
// What the menu bar's commands ask of the configuration area: open a page, the start page,
// the group and tab on show, whether the shown tab set's data was asked for, and the retrieve
// of the groups not yet fetched. The configuration area implements it; without one the page
// commands go through the controller's view.
#include <QString>

namespace zvk {

class IMenuConfigArea {
 public:
  virtual ~IMenuConfigArea() = default;
  virtual void navigate(const QString& group, const QString& page) = 0;
  // "System Slots" reloaded, then "System Config" / "Setup" shown.
  virtual void showStartPage() = 0;
  // The group shown (empty: none) and the title of its selected tab.
  virtual QString currentGroup() const = 0;
  virtual QString currentPaneTitle() const = 0;
  // Forgets the group shown, so the next navigation builds and requests it afresh.
  virtual void clearCurrentGroup() = 0;
  // True when there is a current tab set whose data has not been asked for yet.
  virtual bool isCurrentPaneUnrequested() const = 0;
  // Asks for every group not yet retrieved (acts only in states 8, 9, 10 and 19).
  virtual void retrieveRemainingGroups() = 0;
  // The pages leave the program items' listener lists (before the data is replaced).
  virtual void unregisterAllPageListeners() = 0;
  // Writes what the action bar holds typed but not yet written (its emergency number).
  virtual void commitActionBarEdits() {}
};

}  // namespace zvk
