#pragma once
// The scrolled view of the configuration area's card panel. A page keeps the room its
// controls ask for: where it is taller or wider than the area, the area scrolls. Only the
// shown tab set's selected page sizes the panel; a hidden page or tab set would otherwise
// give every page the room of the largest one. The shown page's controls are grown to their
// content first (GrowToContent.h).
#include <QScrollArea>

namespace zvk {

class ConfigTabbedPanel;

class ShownPageScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  ShownPageScrollArea(ConfigTabbedPanel* panel, QWidget* parent);

  // Lets the shown page (and its tab set) alone ask for room; runs again on every tab change.
  void fitShownPage();

 private:
  // A tab picked in a tab set: the set's new page asks for room, and on a set already on
  // screen (a tab the user clicks) is laid out with it before the next paint.
  void tabPicked();

  ConfigTabbedPanel* m_panel;
};

}  // namespace zvk
